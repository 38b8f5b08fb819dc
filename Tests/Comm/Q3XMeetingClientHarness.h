// One client of the loopback meeting server, assembled as the client
// communicator assembles its stack: the scrambling builder and the client
// remote gateway over the fixture's in-process network client, the client
// framework with a recording dependant, and the message receiver. The
// first packet gives the site (and, when asked, sends the login).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Comm/impl/Q3XClientRemoteGatewayImpl.h"
#include "Comm/impl/Q3XCommFrameworkImpl.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerFrontEnds.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::test {

// Records what the framework tells, in order, with the thread it ran on.
class TRecordingCommEvents : public TInterfacedObject,
                             public IQ3XCommFrameworkDependant,
                             public IQ3XCommConnectionCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommFrameworkDependant, IQ3XCommConnectionCallBack)
  void CommStarted(const Ptr<IQ3XCommFramework>& ACommFramework, int32_t ASiteID) override {
    // A raw pointer takes no reference, so it is usable only while the framework itself is alive.
    Framework = ACommFramework.get();
    Note("CommStarted " + std::to_string(ASiteID));
  }
  void CommEnded() override { Note("CommEnded"); }
  void AuthenticateSuccess() override { Note("AuthenticateSuccess"); }
  void AuthenticationFail(TQ3XAuthErrCode ACode) override {
    Note("AuthenticationFail " + std::to_string(int(ACode)));
  }
  void NetworkInactivityDetected() override { Note("NetworkInactivityDetected"); }
  // Returns a copy made under the lock, so a caller can walk the list while other threads go on
  // noting events.
  std::vector<std::string> Events() {
    std::lock_guard g(FLock);
    return FEvents;
  }
  bool AllOnMain() {
    std::lock_guard g(FLock);
    return FAllOnMain;
  }
  bool WaitFor(size_t ACount) {
    return WaitPumping([&] { return Events().size() >= ACount; }, 20000);
  }
  IQ3XCommFramework* Framework = nullptr;

 private:
  void Note(std::string AEvent) {
    std::lock_guard g(FLock);
    FEvents.push_back(std::move(AEvent));
    // Once one event has come on another thread this stays false for good.
    FAllOnMain = FAllOnMain && IsMainThread();
  }
  std::mutex FLock;
  std::vector<std::string> FEvents;
  bool FAllOnMain = true;
};

// Forwards to the fixture's client and keeps every block it sends.
class TTappedNetworkClient : public TInterfacedObject, public IQ3XNetworkClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClient)
  explicit TTappedNetworkClient(Ptr<IQ3XNetworkClient> AInner) : FInner(std::move(AInner)) {}
  void SetProxytSettings(const Ptr<IQ3XProxySettingsCache>& A) override { FInner->SetProxytSettings(A); }
  void SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& A) override { FInner->SetNetworkMonitor(A); }
  void Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
               const Ptr<IQ3XNetworkClientCallback>& ACallback) override {
    FInner->Connect(AAddress, AParams, ACallback);
  }
  void Disconnect() override { FInner->Disconnect(); }
  // The two shorter overloads fill in channel 0 and, here, reliable delivery at high priority, and
  // both end in the four-argument Send, so a block is recorded once whichever overload the caller
  // used.
  void Send(const TQ3XByteArray& AData) override { Send(AData, 0, true, mpHigh); }
  void Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) override {
    Send(AData, 0, AReliable, APriority);
  }
  void Send(const TQ3XByteArray& AData, int64_t AChannel, bool AReliable,
            TQ3XMsgPriority APriority) override {
    {
      // The block is copied before it is forwarded, so it is already in Sent() when an answer to
      // it arrives. The inner scope releases the lock before the forward, so a callback made from
      // inside the inner Send can call Sent() without a deadlock.
      std::lock_guard g(FLock);
      FSent.push_back(*AData);
    }
    FInner->Send(AData, AChannel, AReliable, APriority);
  }
  std::string GetNetworkLayerName() override { return FInner->GetNetworkLayerName(); }
  std::vector<TBytes> Sent() {
    std::lock_guard g(FLock);
    return FSent;
  }

 private:
  Ptr<IQ3XNetworkClient> FInner;
  std::mutex FLock;
  std::vector<TBytes> FSent;
};

// Serves as the callback of its own network client: packets come in through Receive, and calls go
// out through the framework, the gateway and the tapped client. Nothing is sent until Start or
// LogIn is called, and LogIn calls Start itself.
struct TMeetingClient : TInterfacedObject, IQ3XNetworkClientCallback {
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNetworkClientCallback)
  // Over ATransport (connected to Address) when given, else in process.
  TMeetingClient(std::shared_ptr<meetingserver::TMeetingServer> AServer, std::string AMeetingId,
                 Ptr<IQ3XNetworkClient> ATransport = nullptr, std::string AAddress = "h")
      : MeetingId(std::move(AMeetingId)), Address(std::move(AAddress)) {
    // When a transport is given AServer goes unused, and the server is reached only through that
    // transport and Address.
    network = Make<TTappedNetworkClient>(
        ATransport
            ? std::move(ATransport)
            : MakeAs<IQ3XNetworkClient, meetingserver::TMeetingServerInProcessClient>(std::move(AServer)));
    // The same key goes to the builder for outgoing blocks and to the receiver for incoming ones.
    // It is derived from the meeting id, so a client with another id could not exchange readable
    // blocks with this one's meeting.
    const TBytes key = CommKeyOfMeetingAddress(MeetingId);
    builder->SetKey(key);
    remote = MakeAs<IQ3XCommGateway, TQ3XClientRemoteGateway>(Ptr<IQ3XNetworkClient>(network),
                                                              Ptr<IQ3XRemoteGatewayMsgBuilder>(builder));
    framework = Make<TQ3XCommFrameworkClient>(Ptr<IQ3XApplicationContext>(context), remote,
                                              Ptr<IQ3XCommFrameworkDependant>(events));
    receiver = Make<TQ3XCommMsgReceiver>(framework->GetGateway());
    receiver->SetKey(key);
  }
  ~TMeetingClient() override = default;

  // Connects; the session id then sets the site and, with ALogin, sends
  // the login on the receiving thread, as the communicator does.
  void Start(bool ALogin, std::string ALoginName = "al", std::string APassword = "pw") {
    // The login settings are stored before Connect because the first packet may arrive on another
    // thread at once, and Receive reads them there.
    LoginOnStart = ALogin;
    LoginName = std::move(ALoginName);
    Password = std::move(APassword);
    auto params = Make<TQ3XProperties>();
    params->SetParam(RawByteString("meetingid"), TQ3XVariant(MeetingId));
    network->Connect(Address, Ptr<IQ3XProperties>(params), Ptr<IQ3XNetworkClientCallback>(this));
  }
  bool WaitForSite() {
    return WaitPumping([&] { return Site.load() > 0; }, 20000);
  }
  // Logs in and waits for the answer (true for a success).
  bool LogIn(std::string ALoginName = "al", std::string APassword = "pw") {
    Start(true, std::move(ALoginName), std::move(APassword));
    // Either answer ends the wait, so a refused login returns promptly instead of running into the
    // time limit. The result is then taken from the latest event, which exists because an answer
    // was found.
    auto answered = [&] {
      for (const std::string& e : events->Events())
        if (e == "AuthenticateSuccess" || e.starts_with("AuthenticationFail")) return true;
      return false;
    };
    return WaitPumping(answered, 20000) && events->Events().back() == "AuthenticateSuccess";
  }
  void Stop() {
    // The exchange lets the shutdown run once, so a test may stop a client that the fixture stops
    // again in TearDown.
    if (stopped.exchange(true)) return;
    network->Disconnect();
    framework->Finalize();
  }

  void Receive(const TQ3XByteArray& AData) override {
    // Until a positive site is known, a packet is read as the session id: decimal digits in
    // little-endian UTF-16. The bytes 31 00 32 00 become "12", and the loop below builds 1, then 1
    // * 10 + 2 = 12.
    if (Site.load() <= 0) {
      std::u16string text;
      for (size_t i = 0; i + 1 < AData->size(); i += 2) text += char16_t((*AData)[i] | (*AData)[i + 1] << 8);
      int32_t id = 0;
      for (char16_t c : text) {
        // Anything but a digit is counted and Site stays 0, so the next packet is again tried as
        // the session id.
        if (c < u'0' || c > u'9') {
          ++NotANumber;
          return;
        }
        id = id * 10 + (c - u'0');
      }
      // The framework gets its site before Site is published, so a thread released by WaitForSite
      // finds it already set. Site in turn is stored before the login goes out, so that the answer
      // is passed to the receiver and not parsed as digits.
      framework->SetSiteID(id);
      Site = id;
      if (LoginOnStart)
        framework->Connect(LoginName, Password, Nickname, false, Ptr<IQ3XCommConnectionCallBack>(events));
      return;
    }
    receiver->HandleMsg(AData);
  }
  void Connected() override {}
  void ConnectionFail(TQ3XConnectionError, const std::string&) override {}
  void Disconnected() override { ++Disconnections; }

  std::string MeetingId, Address;
  std::string Nickname = "N";
  // Zero means that no session id has been taken yet. It is atomic because Receive writes it on
  // the receiving thread while the test thread polls it.
  std::atomic<int32_t> Site{0};
  std::atomic<int> NotANumber{0}, Disconnections{0};
  bool LoginOnStart = false;
  std::string LoginName, Password;
  std::atomic<bool> stopped{false};
  // The context, the events and the builder are created by their initializers, before the
  // constructor body that passes them to the gateway and the framework.
  Ptr<TQ3XApplicationContext> context = Make<TQ3XApplicationContext>();
  Ptr<TRecordingCommEvents> events = Make<TRecordingCommEvents>();
  Ptr<TTappedNetworkClient> network;
  Ptr<TQ3XCommObfuscatorAndMsgBuilder> builder = Make<TQ3XCommObfuscatorAndMsgBuilder>(
      MakeAs<IQ3XRemoteGatewayMsgBuilder, TQ3XRemoteGatewayMsgBuilder>());
  Ptr<IQ3XCommGateway> remote;
  Ptr<TQ3XCommFrameworkClient> framework;
  Ptr<TQ3XCommMsgReceiver> receiver;
};

}  // namespace q3x::test
