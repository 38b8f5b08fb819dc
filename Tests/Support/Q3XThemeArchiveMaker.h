// Theme archives and their signatures made at test time: zip files written
// with minizip (plain members, folders, links and members with any name),
// an RSA key pair made with OpenSSL, and the Base64 signature a server
// publishes beside its archive.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase64.h"

namespace q3x::test {

struct TZipMember {
  std::string Name;
  std::string Data;
  // A Unix mode recorded for the member (0: none recorded).
  unsigned Mode = 0;
  bool Stored = false;
};

// Writes the members into a new zip file APath.
inline void WriteZip(const std::string& APath, const std::vector<TZipMember>& AMembers) {
  zipFile zip = zipOpen64(APath.c_str(), APPEND_STATUS_CREATE);
  if (!zip) throw std::runtime_error("zipOpen64 " + APath);
  for (const TZipMember& m : AMembers) {
    zip_fileinfo info{};
    info.external_fa = static_cast<uLong>(m.Mode) << 16;
    // Made by Unix, so that the recorded mode is read.
    const uLong madeBy = (3u << 8) | 20u;
    if (zipOpenNewFileInZip4_64(zip, m.Name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                m.Stored ? 0 : Z_DEFLATED, m.Stored ? 0 : 6, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 1) != ZIP_OK)
      throw std::runtime_error("zipOpenNewFileInZip " + m.Name);
    // Written in pieces: zlib's counts are 32-bit.
    for (size_t at = 0; at < m.Data.size(); at += 1 << 20) {
      const size_t n = std::min<size_t>(1 << 20, m.Data.size() - at);
      zipWriteInFileInZip(zip, m.Data.data() + at, static_cast<unsigned>(n));
    }
    zipCloseFileInZip(zip);
  }
  zipClose(zip, nullptr);
}

// The whole file (empty when it cannot be read), in one block copy: the
// archives of the size limit are ten megabytes.
inline std::string ReadWholeFile(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  return bytes.str();
}

// An RSA-2048 key pair; PublicPem() is what "capubkey.pem" holds.
class TThemeSigningKey {
 public:
  TThemeSigningKey() : FKey(EVP_RSA_gen(2048), EVP_PKEY_free) {
    if (!FKey) throw std::runtime_error("EVP_RSA_gen");
  }
  std::string PublicPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), FKey.get());
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(n));
  }
  // The standard Base64 of the SHA-256 signature over AData.
  std::string Sign(const std::string& AData) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t size = 0;
    if (EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, FKey.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(AData.data()),
                       AData.size()) != 1)
      throw std::runtime_error("EVP_DigestSign");
    std::string signature(size, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(AData.data()), AData.size()) != 1)
      throw std::runtime_error("EVP_DigestSign");
    signature.resize(size);
    return EncodeBase64(signature);
  }

 private:
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> FKey;
};

}  // namespace q3x::test
