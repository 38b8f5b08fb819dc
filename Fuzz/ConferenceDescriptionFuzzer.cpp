// Feeds a conference sender's description from another site (a serialized
// property bag) to the relay that follows site 1: whatever the names and
// flags say (names without an address, addresses past 64 bits, values of
// the wrong kind, missing keys), the relay either refuses with a warning
// or passes on a description of site 1; a failed check is a fine outcome.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceRelay/Q3XVideoConferenceRelayMediaFilterImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSerializable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace {

using namespace q3x;

constexpr int32_t cFollowedSite = 1;

// Makes no filter; what the relay would publish gets a name of site 2.
class TNoFilterEngine : public TInterfacedObject, public IQ3XMediaGraphEngine {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterConnector, IQ3XMediaGraphEngine)
  void Connect(const IQ3XMediaFilterPtr&, int32_t, const IQ3XMediaFilterPtr&, int32_t) override {}
  void Connect(const std::string&, const IQ3XMediaFilterPtr&, int32_t) override {}
  void ConnectAsync(const std::string&, const IQ3XMediaFilterPtr&, int32_t) override {}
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
    return ABase + "_" + std::to_string(int64_t(MakeCommAddress(2, 7)));
  }
};

class TNoCPUManager : public TInterfacedObject, public IQ3XCPUUsageManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCPUUsageManager)
  void Add(const Ptr<IQ3XCPUUsageLimiter>&) override {}
  void Remove(const Ptr<IQ3XCPUUsageLimiter>&) override {}
  Q3XCPUUsageLimit GetMinCPUUsageLimit() override { return cuNoLimit; }
  void SetMinCPUUsageLimit(Q3XCPUUsageLimit) override {}
  void SetQosCPU(bool) override {}
};

// Checks what the relay passes on: always of the followed site or of none.
class TSiteCheck : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  void Receive(const Ptr<IQ3XMediaSample>&) override {}
  void ChangeMedia(const Ptr<IQ3XProperties>& ADescription, const Ptr<IQ3XMediaSampleQueue>&) override {
    const int32_t site = ADescription->GetParam(RawByteString("SiteID")).ToInteger();
    if (site != -1 && site != cFollowedSite) __builtin_trap();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  Ptr<IQ3XProperties> description = Make<TQ3XProperties>();
  try {
    As<IQ3XSerializable>(description)->Unserialize(RawByteString(AData, ASize));
  } catch (const EReadError&) {
    return 0;
  } catch (const EAbort&) {
    return 0;
  }
  auto relay = Make<TQ3XVideoConferenceRelayMediaFilter>(
      Ptr<IQ3XMediaSampleQueueFactory>(Make<TQ3XMediaSampleQueueFactory>()),
      Ptr<IQ3XMediaGraphEngine>(Make<TNoFilterEngine>()), Ptr<IQ3XCPUUsageManager>(Make<TNoCPUManager>()),
      cFollowedSite);
  relay->SetOutput(0, Make<TSiteCheck>());
  try {
    relay->ChangeMedia(0, description, TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
    relay->LimitBitrate(int32_t(ASize));
  } catch (const EAbort&) {
  }
  return 0;
}
