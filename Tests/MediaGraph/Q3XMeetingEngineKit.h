// Meeting engines over clients of the loopback meeting server, assembled in
// the engine factories' order from the client framework's proxy factories
// and service registry, with a connected-user list the test drives; a
// source filter factory ("MfTestSrc") and a sink whose records are safe
// to read while another site's calls arrive on the receiving thread.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Comm/Q3XMeetingClientHarness.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterListRemote.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"

namespace q3x::test {

// The meeting's participants as the test tells them.
class TFakeConnectedUserList : public TInterfacedObject, public IQ3XConnectedUserList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserList)
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) override {
    std::lock_guard g(FLock);
    FListeners.push_back(AListener);
  }
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) override {
    std::lock_guard g(FLock);
    // Identity compares the objects behind the pointers, which may have been obtained through
    // different interfaces. A listener registered twice is removed completely.
    std::erase_if(FListeners, [&](const auto& l) { return Identity(l) == Identity(AListener); });
  }
  void UnregisterAllChangeListeners() override { Clear(); }
  bool IsUserConnected(const std::string&) override { return false; }
  // The lookups find nobody, since the list keeps listeners and no users; what a test can tell
  // through it is a disconnection.
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t) override { return nullptr; }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }
  // Copies the listeners under the lock and calls them after releasing it. A listener may
  // unregister during the call, which would deadlock on FLock if it were still held. The copied
  // pointers keep the listeners alive meanwhile.
  void UserDisconnected(int32_t ASessionID) {
    std::vector<Ptr<IQ3XConnectedUserChangeAware>> listeners;
    {
      std::lock_guard g(FLock);
      listeners = FListeners;
    }
    for (const auto& l : listeners) l->UserDisconnected(ASessionID);
  }
  void Clear() {
    std::lock_guard g(FLock);
    FListeners.clear();
  }

 private:
  std::mutex FLock;
  std::vector<Ptr<IQ3XConnectedUserChangeAware>> FListeners;
};

// One output; counts the sync points its clients ask for (they register
// on the receiving thread).
class TMeetingSourceFilter : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamSource, IQ3XMediaStreamsSource)
  explicit TMeetingSourceFilter(const Ptr<IQ3XStreamServerFactory>& AFactory) {
    FOutput = As<IQ3XStreamClient>(AFactory->CreateStreamServer(0, this));
  }
  void AskSyncPoint(int32_t) override {
    // Atomic because the request may come on the receiving thread. The count rises before the
    // wake-up, so the woken main thread sees the new value.
    ++SyncAsked;
    WakeMainThread();
  }
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XStreamClient> GetOuput(int32_t) override {
    std::lock_guard g(FLock);
    // Returns its own reference, taken under the lock, so a SetOutput on another thread cannot
    // release the output while the caller uses it. The output number is ignored, as there is one.
    return FOutput;
  }
  void SetOutput(int32_t, const Ptr<IQ3XStreamClient>& AOutput) override {
    std::lock_guard g(FLock);
    FOutput = AOutput;
  }
  std::atomic<int> SyncAsked{0};

 private:
  std::mutex FLock;
  Ptr<IQ3XStreamClient> FOutput;
};

// Each call makes a new source over the one shared server factory; the properties passed in have
// no influence.
class TMeetingSourceFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  explicit TMeetingSourceFactory(Ptr<IQ3XStreamServerFactory> AServers) : FServers(std::move(AServers)) {}
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>&) override {
    return IQ3XMediaFilterPtr(Make<TMeetingSourceFilter>(FServers));
  }

 private:
  Ptr<IQ3XStreamServerFactory> FServers;
};

// What a sink input got: times, flags and bytes of each sample.
struct TReceivedSample {
  // Values copied out of the sample, so a record does not depend on the sample staying alive or
  // unchanged.
  int64_t SampleTime, EndTime;
  uint8_t Flags;
  std::string Bytes;
};

// Accepts each media change and copies each sample under a lock. The input client holds a pointer
// to this filter, so the destructor disconnects it first.
class TMeetingSinkFilter : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TMeetingSinkFilter() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  ~TMeetingSinkFilter() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    ++MediaChanges;
    WakeMainThread();
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& AMediaSample) override {
    {
      std::lock_guard g(FLock);
      FSamples.push_back({AMediaSample->SampleTime(), AMediaSample->EndTime(), AMediaSample->Flags(),
                          std::string(reinterpret_cast<const char*>(AMediaSample->Buffer()),
                                      size_t(AMediaSample->Length()))});
    }
    // Raised only after the record is stored, so a main thread that reads n here finds at least n
    // entries in Samples().
    ++Received;
    WakeMainThread();
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::vector<TReceivedSample> Samples() {
    // The caller gets a copy and can walk through it while further samples arrive.
    std::lock_guard g(FLock);
    return FSamples;
  }
  std::atomic<int> MediaChanges{0}, Received{0};

 private:
  Ptr<IQ3XStreamClient> FInput;
  std::mutex FLock;
  std::vector<TReceivedSample> FSamples;
};

// A meeting engine of one logged-in client, in the factories' order.
struct TMeetingEngine {
  // Builds from the bottom up: server factories, filter factory, published lists, connector,
  // engine. The remote list, the connector and the engine share the one Local list. Users already
  // exists here, because member initializers run before the constructor's body.
  explicit TMeetingEngine(TMeetingClient& AClient) {
    Ptr<IQ3XCommFramework> framework(AClient.framework);
    auto servers = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
    auto remoteServers = MakeAs<IQ3XRemoteStreamServerFactory, TQ3XRemoteStreamServerFactory>(
        framework->GetProxyClientFactory(), Ptr<IQ3XConnectedUserList>(Users));
    auto filters = Make<TQ3XGenericMediaFilterFactory>(servers, remoteServers);
    Local = MakeAs<IQ3XPublishedMediaFilterList, TQ3XPublishedMediaFilterListLocal>();
    // The site number is read once, at this point, so the client must have its site before the
    // engine is built.
    Remote = Make<TQ3XPublishedMediaFilterListRemote>(
        AClient.Site.load(), Local, framework->GetCommServiceRegistry(), framework->GetProxyServerFactory(),
        framework->GetProxyClientFactory(), MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>(),
        MakeAs<IQ3XPublishedOutPutNameManager, TQ3XPublishedOutputNameManager>());
    auto connector = MakeAs<IQ3XMediaFilterConnector, TQ3XMediaFilterConnector>(Local);
    Engine = MakeAs<IQ3XMediaGraphEngine, TQ3XMediaGraphEngine>(Ptr<IQ3XGenericMediaFilterFactory>(filters),
                                                                connector, Local,
                                                                Ptr<IQ3XPublishedMediaFilterList>(Remote));
    // Registered through the concrete type, as the engine holds the same factory only by its
    // interface. The factory is shared, so the engine can use the new name although it was built
    // earlier.
    filters->RegisterFactory("MfTestSrc", Make<TMeetingSourceFactory>(servers));
  }
  // The engine finalizes the connector and the remote list.
  void Release() {
    // The engine goes first so that it shuts down while the lists still exist. Clearing the users
    // last drops listeners that are still registered, which the list would otherwise keep alive.
    Engine = nullptr;
    Remote = nullptr;
    Local = nullptr;
    Users->Clear();
  }
  Ptr<TFakeConnectedUserList> Users = Make<TFakeConnectedUserList>();
  Ptr<IQ3XPublishedMediaFilterList> Local;
  // Held by its concrete type, while the engine gets it as a plain published list.
  Ptr<TQ3XPublishedMediaFilterListRemote> Remote;
  Ptr<IQ3XMediaGraphEngine> Engine;
};

}  // namespace q3x::test
