// The binding of the person-segmentation library: found beside the program
// (by the program's own folder, never by the path it was started with),
// loaded once per library state and never unloaded nor retried, its seven
// functions resolved by name. Each binding object owns one graph id and
// passes every library status back unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XSegmentationFrames.h"
#include "Packages/MediaGraph/VexloSelfieSegmentation.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

using TGraphInformations = VexloGraphInformations;
using TSegmentationApiString = VexloSegmentationString;
using TSegmentationApiLogCallback = VexloSegmentationLogCallback;
using TSegmentationApiResultCallback = VexloSegmentationResultCallback;

struct ISelfieSegmentationApi : virtual IInterface {
  Q3X_INTERFACE(ISelfieSegmentationApi, IInterface, "{7ED1AFC7-B6C1-407B-88FE-B97E62167CEB}")
  virtual std::string GetResourcePath() = 0;
  virtual int32_t SendFrame(TFrameData* aFrame) = 0;
  virtual int32_t ProcessFrame(TFrameData* aFrameIn, TFrameData* aFrameOut) = 0;
  virtual int32_t ReleaseGraph() = 0;
  virtual int32_t CreateGraph(uint64_t aInstance, const std::string& Configuration) = 0;
  virtual int32_t SetCallbackLog(TSegmentationApiLogCallback aCallBack) = 0;
  virtual int32_t SetResultCallBack(TSegmentationApiResultCallback aCallback) = 0;
  virtual uint64_t GetGraphID() = 0;
  virtual TGraphInformations GetGraphInformations() = 0;
};

// The seven functions of a loaded library.
struct TSegmentationFunctions {
  VexloCreateGraph CreateGraph = nullptr;
  VexloReleaseGraph ReleaseGraph = nullptr;
  VexloSetLogCallback SetLogCallback = nullptr;
  VexloSetResultCallback SetResultCallback = nullptr;
  VexloSendFrame SendFrame = nullptr;
  VexloProcessFrame ProcessFrame = nullptr;
  VexloGetGraphInformations GetGraphInformations = nullptr;
};

// One library file's load state. The process has one (beside the program);
// tests make others over libraries of their own.
class TSelfieSegmentationLibrary {
 public:
  explicit TSelfieSegmentationLibrary(std::string APath) : FPath(std::move(APath)) {}
  // DEBUG "GetSelfieSegmentationApi"; the first call loads; a new binding
  // object while the library is loaded with all seven functions, else nil.
  Ptr<ISelfieSegmentationApi> GetApi();
  const std::string& Path() const { return FPath; }

 private:
  bool Load();

  const std::string FPath;
  bool FLoaded = false, FFailed = false;
  std::shared_ptr<const TSegmentationFunctions> FFunctions;
};

// "<program folder>/libvexlo_selfie_segmentation_api.so" (empty when the
// program's folder is unknown).
std::string SelfieSegmentationLibraryPath();
// The process's library state, made on first use over that path.
TSelfieSegmentationLibrary& ProcessSelfieSegmentationLibrary();
Ptr<ISelfieSegmentationApi> GetSelfieSegmentationApi();

class TSelfieSegmentationApi : public TInterfacedObject, public ISelfieSegmentationApi {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, ISelfieSegmentationApi)
  explicit TSelfieSegmentationApi(std::shared_ptr<const TSegmentationFunctions> AFunctions)
      : FFunctions(std::move(AFunctions)) {}
  std::string GetResourcePath() override;
  int32_t SendFrame(TFrameData* aFrame) override { return FFunctions->SendFrame(FGraphID, aFrame); }
  int32_t ProcessFrame(TFrameData* aFrameIn, TFrameData* aFrameOut) override {
    return FFunctions->ProcessFrame(FGraphID, aFrameIn, aFrameOut);
  }
  int32_t ReleaseGraph() override { return FFunctions->ReleaseGraph(FGraphID); }
  int32_t CreateGraph(uint64_t aInstance, const std::string& Configuration) override;
  int32_t SetCallbackLog(TSegmentationApiLogCallback aCallBack) override {
    return FFunctions->SetLogCallback(FGraphID, aCallBack);
  }
  int32_t SetResultCallBack(TSegmentationApiResultCallback aCallback) override {
    return FFunctions->SetResultCallback(FGraphID, aCallback);
  }
  uint64_t GetGraphID() override { return FGraphID; }
  TGraphInformations GetGraphInformations() override;

 private:
  std::shared_ptr<const TSegmentationFunctions> FFunctions;
  uint64_t FGraphID = 0;
};

}  // namespace q3x
