#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XSelfieSegmentationApi.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

bool LibraryFileExists(const std::string& APath) {
  struct stat st {};
  return !APath.empty() && ::stat(APath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool TSelfieSegmentationLibrary::Load() {
  LogHook()->LogDebug(nullptr, "LoadSelfieSegmentationApi -> LibName=%s", {FPath});
  // Only an absolute path: a relative one would be looked up in the working
  // directory or along the loader's search path.
  if (FPath.empty() || FPath[0] != '/' || !LibraryFileExists(FPath)) {
    LogHook()->LogDebug(nullptr, "LoadSelfieSegmentationApi -> Library \"%s\" does not exist, exiting",
                        {FPath});
    return false;
  }
  void* handle = ::dlopen(FPath.c_str(), RTLD_LAZY);
  if (!handle) {
    const char* error = ::dlerror();
    LogHook()->LogDebug(nullptr, "LoadSelfieSegmentationApi -> Error = %s",
                        {std::string(error ? error : "")});
    return false;
  }
  auto functions = std::make_shared<TSegmentationFunctions>();
  bool complete = true;
  auto resolve = [&](auto& AEntry, const char* AName) {
    AEntry = reinterpret_cast<std::remove_reference_t<decltype(AEntry)>>(::dlsym(handle, AName));
    if (!AEntry) {
      complete = false;
      LogHook()->LogDebug(nullptr, "LoadSelfieSegmentationApi: Symbol %s not found in library %s",
                          {std::string(AName), FPath});
    }
  };
  resolve(functions->CreateGraph, "vexlo_create_graph");
  resolve(functions->ReleaseGraph, "vexlo_release_graph");
  resolve(functions->SetLogCallback, "vexlo_setLogCallback");
  resolve(functions->SetResultCallback, "vexlo_setFluxCallback");
  resolve(functions->SendFrame, "vexlo_send_frame");
  resolve(functions->ProcessFrame, "vexlo_process_frame");
  resolve(functions->GetGraphInformations, "vexlo_get_graph_informations");
  if (!complete) {
    LogHook()->LogDebug(
        nullptr, "LoadSelfieSegmentationApi -> Library \"%s\" does not have all symbols, exiting", {FPath});
    return false;
  }
  // The library stays loaded for the rest of the process.
  FFunctions = std::move(functions);
  return true;
}

Ptr<ISelfieSegmentationApi> TSelfieSegmentationLibrary::GetApi() {
  LogHook()->LogDebug(nullptr, "GetSelfieSegmentationApi");
  if (!FLoaded && !FFailed) {
    FLoaded = Load();
    FFailed = !FLoaded;
  }
  if (!FLoaded) return nullptr;
  return Make<TSelfieSegmentationApi>(FFunctions);
}

std::string SelfieSegmentationLibraryPath() {
  const std::string dir = GetProgramDir();
  if (dir.empty()) return {};
  return dir + "/" VEXLO_SEGMENTATION_LIBRARY;
}

TSelfieSegmentationLibrary& ProcessSelfieSegmentationLibrary() {
  static TSelfieSegmentationLibrary* library =
      new TSelfieSegmentationLibrary(SelfieSegmentationLibraryPath());
  return *library;
}

Ptr<ISelfieSegmentationApi> GetSelfieSegmentationApi() { return ProcessSelfieSegmentationLibrary().GetApi(); }

std::string TSelfieSegmentationApi::GetResourcePath() { return GetProgramDir(); }

int32_t TSelfieSegmentationApi::CreateGraph(uint64_t aInstance, const std::string& Configuration) {
  // The text is UTF-8 already; the record's length counts the zero.
  TSegmentationApiString text{Configuration.c_str(), uint32_t(Configuration.size() + 1), 0};
  return FFunctions->CreateGraph(aInstance, &text, &FGraphID);
}

TGraphInformations TSelfieSegmentationApi::GetGraphInformations() {
  TGraphInformations info{};
  if (FFunctions->GetGraphInformations(FGraphID, &info) != 0) info = TGraphInformations{};
  return info;
}

}  // namespace q3x
