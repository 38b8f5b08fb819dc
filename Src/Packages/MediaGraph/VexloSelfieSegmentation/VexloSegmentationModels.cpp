/*
 * Turns a configuration into a checked, shared model, or into null so that the caller can segment
 * without one. The path chosen from the configuration is looked up in a process-wide cache, and
 * only on a miss is the file sized, read, hashed, parsed and checked for shape. The outcome, good
 * or bad, is then kept under that path, and one lock covers the whole sequence.
 */
#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloSegmentationModels.h"

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

// The models' SHA-256, from Res/Models/SHA256SUMS (set by the build).
#ifndef VEXLO_NORMAL_MODEL_SHA256
#define VEXLO_NORMAL_MODEL_SHA256 ""
#endif
#ifndef VEXLO_LANDSCAPE_MODEL_SHA256
#define VEXLO_LANDSCAPE_MODEL_SHA256 ""
#endif

namespace vexlo_segmentation {

namespace {

std::string Sha256Hex(const std::vector<uint8_t>& ABytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // EVP_Digest returns 1 on success. A failure gives an empty string, which cannot equal the
  // non-empty digest the caller requires, so the file is refused.
  if (EVP_Digest(ABytes.data(), ABytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char cHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    // High nibble first, in lower case: byte 0xA7 becomes "a7". The comparison with the expected
    // digest is case-sensitive.
    hex += cHex[digest[i] >> 4];
    hex += cHex[digest[i] & 15];
  }
  return hex;
}

struct TModelCache {
  std::mutex Lock;
  // Per path: the model read, or nothing after a fault (logged then).
  std::map<std::string, std::shared_ptr<const inference::TModel>> Models;
};

TModelCache& Cache() {
  static TModelCache* cache = new TModelCache;  // lives until the process ends
  return *cache;
}

}  // namespace

std::string ModelPath(const TSegmenterConfig& AConfig) {
  if (AConfig.ResourcePath.empty()) return {};
  return (std::filesystem::path(AConfig.ResourcePath) / "Res" / "Models" /
          (AConfig.Landscape ? LandscapeModelFile : NormalModelFile))
      .string();
}

std::shared_ptr<const inference::TModel> ReadModelFile(const std::string& APath,
                                                       const std::string& AExpectedSha256, int32_t AWidth,
                                                       int32_t AHeight, std::string& AError) {
  // With an error code, a missing file is an ordinary result instead of an exception.
  std::error_code ec;
  const auto size = std::filesystem::file_size(APath, ec);
  if (ec) {
    AError = "not installed";
    return nullptr;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > inference::MaxModelBytes) {
    AError = "larger than a model may be";
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream file(APath, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) {
    AError = "cannot be read";
    return nullptr;
  }
  // The hash covers the same bytes that are parsed below, and parsing starts only after it
  // matches. An empty expected digest refuses every file.
  if (AExpectedSha256.empty() || Sha256Hex(bytes) != AExpectedSha256) {
    AError = "differs from the model shipped (SHA-256)";
    return nullptr;
  }
  std::optional<inference::TModel> model = inference::ReadModel(bytes.data(), bytes.size(), AError);
  if (!model) return nullptr;
  const inference::TShape in = model->Shapes[size_t(model->Input)];
  const inference::TShape out = model->Shapes[size_t(model->Output)];
  // Shapes put height before width: landscape needs {144, 256, 3} in and {144, 256, 1} out.
  if (in != inference::TShape{AHeight, AWidth, 3} || out != inference::TShape{AHeight, AWidth, 1}) {
    AError = "works at another size than " + std::to_string(AWidth) + "x" + std::to_string(AHeight);
    return nullptr;
  }
  return std::make_shared<const inference::TModel>(std::move(*model));
}

std::shared_ptr<const inference::TModel> LoadSegmentationModel(
    const TSegmenterConfig& AConfig, const std::function<void(const std::string&)>& ALog) {
  const std::string path = ModelPath(AConfig);
  if (path.empty()) return nullptr;
  TModelCache& cache = Cache();
  // Held through reading and logging, so simultaneous callers read a file once. ALog must not load
  // a model itself, as this mutex is not recursive.
  std::lock_guard g(cache.Lock);
  const auto known = cache.Models.find(path);
  // May be null: an earlier failure counts as known and is not retried.
  if (known != cache.Models.end()) return known->second;
  std::string error;
  std::shared_ptr<const inference::TModel> model =
      ReadModelFile(path, AConfig.Landscape ? VEXLO_LANDSCAPE_MODEL_SHA256 : VEXLO_NORMAL_MODEL_SHA256,
                    AConfig.Width(), AConfig.Height(), error);
  if (model)
    ALog("model " + path + " loaded: " + std::to_string(model->Operations.size()) + " operations");
  else
    ALog("model " + path + " " + error + ": the classical method segments");
  cache.Models[path] = model;
  return model;
}

}  // namespace vexlo_segmentation
