// Feeds a layer table from another site (a serialized property bag, the
// "SVC_VP8" description of a scalable VP8 sender) to the layered bitrate
// adjuster that follows site 1, then moves its budget, CPU limit and shown
// size. Whatever the table says (no enabled layer, sizes out of order,
// names of another site or without an address, values of the wrong kind,
// missing keys), the adjuster refuses it or follows a layer of site 1, and
// no later choice fails.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSerializable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace {

using namespace q3x;

constexpr int32_t cFollowedSite = 1;

// Makes and publishes nothing; every layer the adjuster asks for must be
// one of the followed site.
class TLayerCheckEngine : public TInterfacedObject, public IQ3XMediaGraphEngine {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterConnector, IQ3XMediaGraphEngine)
  void Connect(const IQ3XMediaFilterPtr&, int32_t, const IQ3XMediaFilterPtr&, int32_t) override {}
  void Connect(const std::string&, const IQ3XMediaFilterPtr&, int32_t) override {}
  void ConnectAsync(const std::string& APublishedOutputName, const IQ3XMediaFilterPtr&, int32_t) override {
    int32_t site = -1;
    if (!SiteOfPublishedName(APublishedOutputName, site) || site != cFollowedSite) __builtin_trap();
  }
  void Disconnect(const IQ3XMediaFilterPtr&, int32_t, const IQ3XMediaFilterPtr&, int32_t) override {}
  void Disconnect(const std::string&, const IQ3XMediaFilterPtr&, int32_t) override {}
  void DisconnectSafe(const std::string&, const IQ3XMediaFilterPtr&, int32_t) override {}
  IQ3XMediaFilterPtr CreateFilter(const std::string&, const Ptr<IQ3XProperties>&) override { return nullptr; }
  IQ3XMediaFilterPtr CreateRemoteFilter(const std::string&, const Ptr<IQ3XProperties>&,
                                        TQ3XMsgPriority) override {
    return nullptr;
  }
  void PublishLocal(const IQ3XMediaFilterPtr&, int32_t, const std::string&) override {}
  std::string PublishRemote(const IQ3XMediaFilterPtr&, int32_t, const std::string& ABase) override {
    return ABase;
  }
};

// An output that cannot tell its clients: the adjuster takes it as watched.
class TOutput : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>&) override {}
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  // The adjuster's layer inputs hold it weakly.
  q3x::SetWeakRefFactory(q3x::Make<q3x::TQ3XWeakRefFactory>());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  Ptr<IQ3XProperties> table = Make<TQ3XProperties>();
  try {
    As<IQ3XSerializable>(table)->Unserialize(RawByteString(AData, ASize));
  } catch (const EReadError&) {
    return 0;
  } catch (const EAbort&) {
    return 0;
  }
  auto adjuster = Make<TQ3XSvcVp8VideoBitrateAdjusterMediaFilter>(
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
      Ptr<IQ3XMediaGraphEngine>(Make<TLayerCheckEngine>()), cFollowedSite);
  adjuster->SetOutput(0, Make<TOutput>());
  try {
    adjuster->ChangeMedia(0, table, TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
  } catch (const std::exception&) {
    // A missing key, a value of the wrong kind or no layer at all (the
    // assertion "l"): refused before anything changed.
  }
  // Taken or refused, every choice after it works.
  adjuster->VideoRendererSizeChanged(int32_t(ASize % 2000), int32_t(ASize % 1000));
  adjuster->SetCPUUsageLimit(Q3XCPUUsageLimit(ASize % 5));
  adjuster->LimitBitrate(int32_t(ASize * 7));
  adjuster->AskSyncPoint(0);
  adjuster->Finalize();
  return 0;
}
