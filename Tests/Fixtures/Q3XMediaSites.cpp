/*
 * Builds the sites of a media test, each a meeting client whose outgoing data passes a gate that
 * can drop it or hold it back. Constructing a site makes the gate and the client; Join then logs
 * in and fills the client's context up to the media engine, which publishing and connecting need.
 * One site reads another's media key through the server key that the other published. TMediaSites
 * owns the sites and their common server, and tells those remaining when one leaves.
 */
#include "Fixtures/Q3XMediaSites.h"

#include <gtest/gtest.h>

#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthManagerImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"

namespace q3x::test {

// The thread uses the lock, the queue and the stop flag at once, so those members must be declared
// before FThread.
TSiteGate::TSiteGate(Ptr<IQ3XNetworkClient> AInner) : FInner(std::move(AInner)), FThread([this] { Run(); }) {}

TSiteGate::~TSiteGate() { StopThread(); }

// Discards what is still held instead of sending it. Both Disconnect and the destructor come here;
// the later call returns at the flag. The lock is given up before the join because Run needs it to
// see the flag.
void TSiteGate::StopThread() {
  {
    std::lock_guard g(FLock);
    if (FStopping) return;
    FStopping = true;
    FQueue.clear();
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

// The thread ends first, so no held send reaches the inner client after its Disconnect.
void TSiteGate::Disconnect() {
  StopThread();
  FInner->Disconnect();
}

void TSiteGate::Send(const TQ3XByteArray& AData, int64_t AChannel, bool AReliable,
                     TQ3XMsgPriority APriority) {
  // Drops new sends only: what is already queued still goes out. The caller sees no error, just
  // the count.
  if (FDrop) {
    ++FDropped;
    return;
  }
  // Read once, so the check and the due time below agree even if the delay is changed meanwhile.
  const int64_t delay = FDelayMs;
  {
    std::lock_guard g(FLock);
    // Behind what is held already, so the order stays.
    if (delay > 0 || !FQueue.empty()) {
      // No thread would deliver it any more. An undelayed send finds the queue empty after the
      // stop and goes straight through.
      if (FStopping) return;
      if (delay > 0) ++FDelayed;
      // With a 200 ms delay at time 0 and a send without delay at 50, the second is due at 50 but
      // leaves after the first, at about 200. FDelayed counts only the first.
      FQueue.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delay), AData, AChannel,
                        AReliable, APriority});
      FWake.notify_all();
      return;
    }
  }
  FInner->Send(AData, AChannel, AReliable, APriority);
}

void TSiteGate::Run() {
  std::unique_lock lock(FLock);
  while (!FStopping) {
    if (FQueue.empty()) {
      FWake.wait(lock);
      continue;
    }
    // Only the front entry's time matters, as the queue is in sending order, not sorted by due
    // time. Every wake-up goes back to the loop's head, which checks the stop flag and the queue
    // again.
    const auto due = FQueue.front().Due;
    if (std::chrono::steady_clock::now() < due) {
      FWake.wait_until(lock, due);
      continue;
    }
    TPending next = std::move(FQueue.front());
    FQueue.pop_front();
    // Sent without the lock, so other threads can queue meanwhile and an inner client that calls
    // back into Send does not deadlock.
    lock.unlock();
    // An exception leaving the thread function would end the whole test program, so it becomes a
    // test failure.
    try {
      FInner->Send(next.Data, next.Channel, next.Reliable, next.Priority);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "delayed send: " << e.what();
    }
    lock.lock();
  }
}

TMediaSite::TMediaSite(const std::shared_ptr<meetingserver::TMeetingServer>& AServer, int32_t ASite,
                       const std::string& AMeetingId)
    : TMediaSite(AServer, ASite, AMeetingId, "N") {}

TMediaSite::TMediaSite(const std::shared_ptr<meetingserver::TMeetingServer>& AServer, int32_t ASite,
                       const std::string& AMeetingId, const std::string& ANickname)
    : FSite(ASite) {
  FGate = Make<TSiteGate>(MakeAs<IQ3XNetworkClient, meetingserver::TMeetingServerInProcessClient>(AServer));
  // Join uses the site number as the local session id, so the server is asked to give out the same
  // one.
  AServer->SetNextSessionId(ASite);
  Client = Make<TMeetingClient>(AServer, AMeetingId, Ptr<IQ3XNetworkClient>(FGate));
  Client->Nickname = ANickname;
  Context = Client->context;
}

TMediaSite::TMediaSite(Ptr<IQ3XNetworkClient> ATransport, const std::string& AAddress, int32_t ASite)
    : FSite(ASite) {
  FGate = Make<TSiteGate>(std::move(ATransport));
  Client = Make<TMeetingClient>(nullptr, "media@h", Ptr<IQ3XNetworkClient>(FGate), AAddress);
  Context = Client->context;
}

TMediaSite::~TMediaSite() { Release(); }

// A refused login returns before anything is created: Engine, KeysProvider and PublishedServerKey
// are usable only after true.
bool TMediaSite::Join(const std::string& ALogin) {
  if (!Client->LogIn(ALogin)) return false;
  Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  CPUUsageManager = MakeAs<IQ3XCPUUsageManager, TQ3XCPUUsageManager>();
  QoSManager = IInterfacePtr(MakeAs<IQ3XBandwidthManager, TQ3XBandwidthManager>());
  Context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(Bus));
  Context->AddContextObject(cCtxCPUUsageManager, IInterfacePtr(CPUUsageManager));
  Context->AddContextObject(cCtxQoSManager, QoSManager);
  Context->AddContextObject(cCtxConnectedUserList, IInterfacePtr(Users));
  Context->SetLocalSessionID(FSite);
  Ptr<IQ3XCommFramework> framework(Client->framework);
  // As the framework's dependant does: the site's own key in a new keys
  // provider, the server key published for the other sites.
  Random = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
  ServerKey = Make<TQ3XServerKey>(Random);
  PublishedServerKey = framework->GetProxyServerFactory()->CreateProxyServer(
      IInterfacePtr(Ptr<IQ3XServerKey>(ServerKey)), IQ3XServerKey::IID, TQ3XCommAddress());
  KeysProvider = Make<TQ3XKeysProvider>(framework, Random, MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>());
  KeysProvider->AddKey(FSite, ServerKey->GetKey());
  Context->AddContextObject(cCtxRandomDataGenerator, IInterfacePtr(Random));
  Context->AddContextObject(cCtxServerKey, IInterfacePtr(Ptr<IQ3XServerKey>(ServerKey)));
  Context->AddContextObject(cCtxKeysProvider, IInterfacePtr(Ptr<IQ3XKeysProvider>(KeysProvider)));
  // As the meeting session does once the framework has started: one
  // factory, one engine, the factory dropped.
  Engine = MakeAs<IQ3XMediaGraphEngineFactory, TQ3XMediaGraphEngineFactory>(
               FSite, framework->GetCommServiceRegistry(), framework->GetProxyServerFactory(),
               framework->GetProxyClientFactory(), Ptr<IQ3XConnectedUserList>(Users), Context)
               ->CreateMediaGraphEngine();
  Context->AddContextObject(cCtxMediaGraphEngine, IInterfacePtr(Engine));
  return true;
}

std::string TMediaSite::Publish(const IQ3XMediaFilterPtr& AFilter, int32_t AOutputID,
                                const std::string& ABaseName) {
  return Engine->PublishRemote(AFilter, AOutputID, ABaseName);
}

void TMediaSite::ConnectByName(const std::string& APublishedName, const IQ3XMediaFilterPtr& AFilter,
                               int32_t AInputID) {
  Engine->ConnectAsync(APublishedName, AFilter, AInputID);
}

// Needs a successful Join, and no longer works after Release, which clears PublishedServerKey.
TQ3XCommAddress TMediaSite::ServerKeyAddress() const { return PublishedServerKey->GetCommAddress(); }

bool TMediaSite::FetchKeyOf(const TMediaSite& ASender) {
  return FetchKeyOf(ASender.Site(), ASender.ServerKeyAddress());
}

bool TMediaSite::FetchKeyOf(int32_t ASenderSite, TQ3XCommAddress AServerKeyAddress) {
  KeysProvider->AddServerKey(AServerKeyAddress);
  TQ3XSecureString key;
  // Asks again until the key is there or 20000 ms have passed. The key itself is discarded; the
  // call only makes sure the provider has it.
  return WaitPumping([&] { return KeysProvider->GetKey(ASenderSite, key); }, 20000);
}

void TMediaSite::Leave() {
  if (FLeft) return;
  FLeft = true;
  Release();
}

// Runs a second time from the destructor after Leave, and also after a refused login, so each step
// must bear repeating and finding nothing. The names go in the reverse of Join's order, and the
// client stops last, after the engine and the keys provider are let go.
void TMediaSite::Release() {
  if (Context)
    for (const char* name : {cCtxMediaGraphEngine, cCtxKeysProvider, cCtxServerKey, cCtxRandomDataGenerator,
                             cCtxConnectedUserList, cCtxQoSManager, cCtxCPUUsageManager, cCtxInternalAppBus})
      Context->RemoveContextObject(name);
  Engine = nullptr;
  KeysProvider = nullptr;
  PublishedServerKey = nullptr;
  Users->Clear();
  if (Client) Client->Stop();
}

TMediaSites::TMediaSites() : Server(std::make_shared<meetingserver::TMeetingServer>()) {}

TMediaSites::~TMediaSites() {
  // Calls each site's own Leave, so nobody is notified, and all have left before the first is
  // destroyed.
  for (auto& s : FSites) s->Leave();
  FSites.clear();
}

TMediaSite& TMediaSites::Add(int32_t ASite) {
  // Held by pointer, so the returned reference stays valid when the vector grows. A failed Join
  // marks the test as failed but still returns the site.
  FSites.push_back(std::make_unique<TMediaSite>(Server, ASite));
  EXPECT_TRUE(FSites.back()->Join()) << "site " << ASite;
  return *FSites.back();
}

// With sites 1, 2 and 3, where 3 has left already, the leaving of 2 is told to 1 alone. The site
// stays in FSites, so references to it remain valid.
void TMediaSites::Leave(TMediaSite& ASite) {
  ASite.Leave();
  for (auto& s : FSites)
    if (s.get() != &ASite && !s->Left()) s->Users->UserDisconnected(ASite.Site());
}

bool TMediaSites::PumpUntil(const std::function<bool()>& ADone, uint32_t AMs) {
  return WaitPumping(ADone, AMs);
}

Ptr<IQ3XMediaSample> MediaSiteSample(int64_t ATime, uint8_t AFlags, const std::string& ABytes) {
  // Each sample spans 400000 time units: ATime 1000000 gives an end of 1400000. The buffer is
  // sized to the bytes, so the copy fills it exactly.
  Ptr<IQ3XMediaSample> s =
      TQ3XMediaSampleFactory().CreateMediaSample(int32_t(ABytes.size()), ATime, ATime + 400000, AFlags);
  std::copy(ABytes.begin(), ABytes.end(), s->Buffer());
  return s;
}

}  // namespace q3x::test
