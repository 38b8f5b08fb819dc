// Media across sites in one test process: N client stacks (sites) logged in
// to one meeting of the loopback meeting server, each with its own
// application context ("InternalAppBus", "CPUUsageManager", "QoSManager",
// "ConnectedUserListName", "RandomDataGeneratorCtxObj", "ServerKey",
// "KeysProvider", "MediaGraphEngine") and the engine that the meeting's
// engine factory builds with its filter catalogue. Each site's server key
// is published on the meeting; playing the content manager, a test hands
// one site's address to another's keys provider (FetchKeyOf). Helpers
// publish on one site, connect by name on another and pump the main-thread
// queue until a condition holds; switches drop or delay what a site sends,
// or make it leave the meeting.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MediaGraph/Q3XMeetingEngineKit.h"
#include "Packages/Network/Qos/Q3XCPUUsageManager.h"
#include "Packages/Utils/Q3XBus.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"

namespace q3x::test {

// The network client of one site: passes what the site sends to the
// meeting server unless a switch drops it or holds it back for a while (in
// order, on a thread of its own).
class TSiteGate : public TInterfacedObject, public IQ3XNetworkClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient)
  explicit TSiteGate(Ptr<IQ3XNetworkClient> AInner);
  ~TSiteGate() override;

  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>& A) override { FInner->SetProxytSettings(A); }
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& A) override { FInner->SetNetworkMonitor(A); }
  void Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
               const Ptr<IQ3XNetworkClientCallback>& ACallback) override {
    FInner->Connect(AAddress, AParams, ACallback);
  }
  // Ends the delay thread (what it holds is dropped), then disconnects.
  void Disconnect() override;
  void Send(const TQ3XByteArray& AData) override { Send(AData, 0, true, mpHigh); }
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override {
    Send(AData, 0, AReliable, APriority);
  }
  void Send(const TQ3XByteArray& AData, int64_t AChannel, bool AReliable, TQ3XMsgPriority APriority) override;
  std::string GetNetworkLayerName() override { return FInner->GetNetworkLayerName(); }

  // Everything sent while on is lost.
  void SetDrop(bool AOn) { FDrop = AOn; }
  // Everything sent while set reaches the server no earlier than ADelay
  // later; 0 ends the delay for what follows.
  void SetDelay(std::chrono::milliseconds ADelay) { FDelayMs = ADelay.count(); }
  int Dropped() const { return FDropped; }
  int Delayed() const { return FDelayed; }

 private:
  struct TPending {
    std::chrono::steady_clock::time_point Due;
    TQ3XByteArray Data;
    int64_t Channel;
    bool Reliable;
    TQ3XMsgPriority Priority;
  };
  void Run();
  void StopThread();

  Ptr<IQ3XNetworkClient> FInner;
  std::atomic<bool> FDrop{false};
  std::atomic<int64_t> FDelayMs{0};
  std::atomic<int> FDropped{0}, FDelayed{0};
  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<TPending> FQueue;
  bool FStopping = false;
  std::thread FThread;
};

// One client stack in the meeting.
class TMediaSite {
 public:
  // In process, in the meeting of AMeetingId (the connection's meeting id:
  // "uid@host", the uid keys the meeting's traffic).
  TMediaSite(const std::shared_ptr<meetingserver::TMeetingServer>& AServer, int32_t ASite,
             const std::string& AMeetingId = "media@h");
  // The same with ANickname as what the login gives the other participants.
  TMediaSite(const std::shared_ptr<meetingserver::TMeetingServer>& AServer, int32_t ASite,
             const std::string& AMeetingId, const std::string& ANickname);
  // A site of another process: reaches the meeting server at AAddress
  // through ATransport (its TCP front end); the server must give it ASite.
  TMediaSite(Ptr<IQ3XNetworkClient> ATransport, const std::string& AAddress, int32_t ASite);
  ~TMediaSite();
  TMediaSite(const TMediaSite&) = delete;
  TMediaSite& operator=(const TMediaSite&) = delete;

  // Logs in as ALogin (the server gives the site its number), then builds
  // the context and the engine as the meeting session does. False when the
  // login failed.
  bool Join(const std::string& ALogin = "al");
  int32_t Site() const { return FSite; }

  // Publishes output AOutputID of the filter for the meeting; the name.
  std::string Publish(const IQ3XMediaFilterPtr& AFilter, int32_t AOutputID, const std::string& ABaseName);
  // Connects input AInputID of the filter to the output published under
  // the name, now or once this site learns of it.
  void ConnectByName(const std::string& APublishedName, const IQ3XMediaFilterPtr& AFilter, int32_t AInputID);

  // The address of this site's published server key.
  TQ3XCommAddress ServerKeyAddress() const;
  // Starts the key exchange with ASender's server key and pumps until this
  // site's keys provider holds its key (false when it did not come).
  bool FetchKeyOf(const TMediaSite& ASender);
  // The same for a sender known by its site and server key address.
  bool FetchKeyOf(int32_t ASenderSite, TQ3XCommAddress AServerKeyAddress);

  // Switches on what this site sends.
  void DropSamples(bool AOn) { FGate->SetDrop(AOn); }
  void DelaySamples(std::chrono::milliseconds ADelay) { FGate->SetDelay(ADelay); }
  // The site's connection ends and its objects go; the sites told hear of
  // it from their participant lists.
  void Leave();
  bool Left() const { return FLeft; }

  Ptr<TMeetingClient> Client;
  Ptr<IQ3XApplicationContext> Context;
  Ptr<TFakeConnectedUserList> Users = Make<TFakeConnectedUserList>();
  Ptr<IQ3XBus> Bus;
  Ptr<IQ3XCPUUsageManager> CPUUsageManager;
  IInterfacePtr QoSManager;
  Ptr<IQ3XMediaGraphEngine> Engine;
  Ptr<IQ3XRandomDataGenerator> Random;
  Ptr<TQ3XServerKey> ServerKey;
  Ptr<IQ3XInterfaceProxyCommServer> PublishedServerKey;
  Ptr<TQ3XKeysProvider> KeysProvider;
  Ptr<TSiteGate> FGate;

 private:
  void Release();
  int32_t FSite;
  bool FLeft = false;
};

// The meeting: its server and its sites.
class TMediaSites {
 public:
  TMediaSites();
  ~TMediaSites();

  // A new site that has joined (an assertion of the test fails otherwise).
  TMediaSite& Add(int32_t ASite);
  TMediaSite& operator[](size_t AIndex) { return *FSites.at(AIndex); }
  size_t Count() const { return FSites.size(); }
  // The site leaves; every other site's participant list tells its
  // listeners.
  void Leave(TMediaSite& ASite);
  // Pumps the main-thread queue until ADone holds or AMs pass (real time).
  static bool PumpUntil(const std::function<bool()>& ADone, uint32_t AMs = 20000);

  std::shared_ptr<meetingserver::TMeetingServer> Server;

 private:
  std::vector<std::unique_ptr<TMediaSite>> FSites;
};

// A sample of the given bytes, 40 ms long.
Ptr<IQ3XMediaSample> MediaSiteSample(int64_t ATime, uint8_t AFlags, const std::string& ABytes);

}  // namespace q3x::test
