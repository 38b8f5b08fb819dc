#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Packages/Comm/Q3XCommTestSupport.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteCallTestSupport.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterfaceCallUnit.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {

#define Q3X_IQ3XRemoteCallEcho_METHODS(M) M(Echo, Q3X_PARAM(int32_t, AValue))
Q3X_REMOTE_INTERFACE(IQ3XRemoteCallEcho, "{4A1C9E27-5B3D-4F86-A0E2-7C9D1B5F3E48}",
                     Q3X_IQ3XRemoteCallEcho_METHODS)

#define Q3X_IQ3XRemoteCallProbe_METHODS(M)                                                               \
  M(TakeInteger, Q3X_PARAM(int32_t, AValue))                                                             \
  M(TakeTexts, Q3X_PARAM(std::string, AText) Q3X_PARAM(RawByteString, ABytes))                           \
  M(TakeSmall, Q3X_PARAM(bool, AFlag) Q3X_PARAM(int16_t, AShort) Q3X_PARAM(char, AChar))                 \
  M(TakeFloats, Q3X_PARAM(double, ADouble) Q3X_PARAM(float, ASingle) Q3X_PARAM(TQ3XCurrency, ACurrency)) \
  M(TakeEcho, Q3X_PARAM(Ptr<IQ3XRemoteCallEcho>, AEcho))                                                 \
  M(TakeBag, Q3X_PARAM(Ptr<IQ3XProperties>, ABag))                                                       \
  M(Login, Q3X_PARAM(std::string, ALogin) Q3X_SECRET(std::string, APassword))
Q3X_REMOTE_INTERFACE(IQ3XRemoteCallProbe, "{9E3B7A15-2C6D-4E08-B1F4-6A8D0C3E5B92}",
                     Q3X_IQ3XRemoteCallProbe_METHODS)

namespace remote_call_test {

using test::TLoopbackRelay;
using test::TRemoteCallSite;

void RegisterProbes() {
  RegisterRemoteInterface<IQ3XRemoteCallEcho>("Q3XRemoteCallTest");
  RegisterRemoteInterface<IQ3XRemoteCallProbe>("Q3XRemoteCallTest");
}

class TEcho : public TQ3XRemotableObject, public IQ3XRemoteCallEcho {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XRemoteCallEcho)
  void Echo(int32_t AValue) override {
    std::lock_guard g(FLock);
    Values.push_back(AValue);
  }
  size_t Count() {
    std::lock_guard g(FLock);
    return Values.size();
  }
  std::mutex FLock;
  std::vector<int32_t> Values;
};

// Records every call, its thread and its caller.
class TProbe : public TQ3XRemotableObject, public IQ3XRemoteCallProbe {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XRemoteCallProbe)
  explicit TProbe(TQ3XCommReceiverType AType = rtDirect) { SetRemoteCallType(AType); }
  void TakeInteger(int32_t AValue) override { Note("i" + std::to_string(AValue)); }
  void TakeTexts(const std::string& AText, const RawByteString& ABytes) override {
    Note("t" + AText + "|" + ABytes.str());
  }
  void TakeSmall(bool AFlag, int16_t AShort, char AChar) override {
    Note("s" + std::to_string(AFlag) + std::to_string(AShort) + AChar);
  }
  void TakeFloats(double ADouble, float ASingle, TQ3XCurrency ACurrency) override {
    Note("f" + std::to_string(ADouble) + std::to_string(ASingle) + std::to_string(ACurrency.Scaled));
  }
  void TakeEcho(const Ptr<IQ3XRemoteCallEcho>& AEcho) override {
    Echo = AEcho;
    Note("e");
  }
  void TakeBag(const Ptr<IQ3XProperties>& ABag) override {
    Bag = ABag;
    Note("b");
  }
  void Login(const std::string& ALogin, const std::string&) override {
    Note("l" + ALogin);
    throw EQ3XException("login refused");
  }
  void Note(const std::string& AWhat) {
    std::lock_guard g(FLock);
    Calls.push_back(AWhat);
    Callers.push_back(GetLastRemoteCallerAddress());
    Remote.push_back(RemoteCaller().has_value());
    Threads.push_back(std::this_thread::get_id());
    OnMain.push_back(IsMainThread());
  }
  size_t Count() {
    std::lock_guard g(FLock);
    return Calls.size();
  }
  std::mutex FLock;
  std::vector<std::string> Calls;
  std::vector<TQ3XCommAddress> Callers;
  std::vector<bool> Remote;
  std::vector<std::thread::id> Threads;
  std::vector<bool> OnMain;
  Ptr<IQ3XRemoteCallEcho> Echo;
  Ptr<IQ3XProperties> Bag;
};

// Passes each integer on to another probe, a local call inside the call.
class TRelayProbe : public TProbe {
 public:
  using TProbe::TProbe;
  void TakeInteger(int32_t AValue) override {
    TProbe::TakeInteger(AValue);
    Inner->TakeInteger(AValue);
  }
  Ptr<TProbe> Inner = Make<TProbe>();
};

// Takes calls from the server only.
class TServerOnlyProbe : public TProbe, public IQ3XServerCallsOnly {
 public:
  Q3X_IMPLEMENTS(TProbe, IQ3XServerCallsOnly)
};

std::string Hex(std::string_view ASpaced) {
  std::string out;
  for (char c : ASpaced)
    if (c != ' ') out += c;
  return out;
}

struct TwoSites : ::testing::Test {
  void SetUp() override { RegisterProbes(); }
  void TearDown() override { relay->Clear(); }
  Ptr<TLoopbackRelay> relay = Make<TLoopbackRelay>();
  TRemoteCallSite a{3, relay};
  TRemoteCallSite b{5, relay};
};

TEST_F(TwoSites, EachArgumentKindHasItsWireBytes) {
  auto probe = Make<TProbe>();
  Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
  Ptr<IQ3XRemoteCallProbe> proxy = a.ProxyOf<IQ3XRemoteCallProbe>(server->GetCommAddress());
  proxy->TakeInteger(258);
  proxy->TakeTexts("ab", RawByteString("ab"));
  proxy->TakeTexts("", RawByteString());
  proxy->TakeSmall(true, -2, 'A');
  proxy->TakeFloats(1.0, 1.0f, TQ3XCurrency{15000});
  const std::vector<std::string> expected = {
      Hex("03000000 02010000"),
      Hex("04000000 02000000 61006200 02000000 6162"),
      Hex("04000000 00000000 00000000"),
      Hex("05000000 01 FEFF 4100"),
      Hex("06000000 01 000000000000F03F 00 0000803F 04 983A000000000000"),
  };
  EXPECT_EQ(relay->Contents(), expected);
  EXPECT_EQ(probe->Calls,
            (std::vector<std::string>{"i258", "tab|ab", "t|", "s1-2A",
                                      "f" + std::to_string(1.0) + std::to_string(1.0f) + "15000"}));
  for (TQ3XCommAddress caller : probe->Callers)
    EXPECT_EQ(caller.SiteId(), 3) << "the source is the last caller";
}

TEST_F(TwoSites, AReferenceArgumentTravelsAsAProxyServerAddressAndComesBackAsAProxy) {
  auto probe = Make<TProbe>();
  Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
  Ptr<IQ3XRemoteCallProbe> proxy = a.ProxyOf<IQ3XRemoteCallProbe>(server->GetCommAddress());
  auto echo = Make<TEcho>();
  proxy->TakeEcho(Ptr<IQ3XRemoteCallEcho>(echo));
  proxy->TakeEcho(Ptr<IQ3XRemoteCallEcho>(echo));
  const std::vector<std::string> sent = relay->Contents();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], sent[1]) << "the same object goes at the same address";
  // 19 00 00 00, "a", 8 address bytes, 16 ID bytes.
  ASSERT_EQ(sent[0].size(), 2u * (4 + 29));
  EXPECT_EQ(sent[0].substr(8, 10), "1900000061");
  uint8_t idBytes[16];
  IQ3XRemoteCallEcho::IID.ToBytes(idBytes);
  EXPECT_EQ(sent[0].substr(2 * 4 + 2 * 13), TQ3XCommMsg(RawByteString(idBytes, 16)).AsHexString());
  ASSERT_TRUE(probe->Echo);
  probe->Echo->Echo(41);
  ASSERT_TRUE(WaitPumping([&] { return echo->Count() == 1; }, 20000));
  EXPECT_EQ(echo->Values, std::vector<int32_t>{41}) << "the proxy reaches the original object";
  EXPECT_EQ(relay->Sent().back().Targets[0].SiteId(), 3);
}

TEST_F(TwoSites, CallsRunOnTheThreadTheTargetChoseInArrivalOrder) {
  for (TQ3XCommReceiverType type : {rtDirect, rtInThread, rtInMainThread}) {
    SCOPED_TRACE(static_cast<int>(type));
    auto probe = Make<TProbe>(type);
    Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
    Ptr<IQ3XRemoteCallProbe> proxy = a.ProxyOf<IQ3XRemoteCallProbe>(server->GetCommAddress());
    for (int i = 0; i < 20; ++i) proxy->TakeInteger(i);
    ASSERT_TRUE(WaitPumping([&] { return probe->Count() == 20; }, 20000));
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(probe->Calls[i], "i" + std::to_string(i));
      EXPECT_EQ(probe->Callers[i].SiteId(), 3);
      if (type != rtDirect) {
        EXPECT_EQ(probe->OnMain[i], type == rtInMainThread);
      }
      if (type == rtDirect) {
        EXPECT_EQ(probe->Threads[i], std::this_thread::get_id());
      }
      if (type == rtInThread) {
        EXPECT_NE(probe->Threads[i], std::this_thread::get_id());
      }
    }
    FinalizeIntf(server);
  }
}

// A caller's address is the object's for the one call it makes: a local
// call after it, and the object a remote call goes on to, have no remote
// caller, whichever thread performs the call.
TEST_F(TwoSites, TheCallerIsKnownToTheObjectCalledForThatCallOnly) {
  for (TQ3XCommReceiverType type : {rtDirect, rtInThread, rtInMainThread}) {
    SCOPED_TRACE(static_cast<int>(type));
    auto probe = Make<TRelayProbe>(type);
    Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
    Ptr<IQ3XRemoteCallProbe> proxy = a.ProxyOf<IQ3XRemoteCallProbe>(server->GetCommAddress());
    proxy->TakeInteger(1);
    ASSERT_TRUE(WaitPumping([&] { return probe->Inner->Count() == 1; }, 20000));
    probe->TakeInteger(2);
    EXPECT_EQ(probe->Calls, (std::vector<std::string>{"i1", "i2"}));
    EXPECT_EQ(probe->Callers[0].SiteId(), 3);
    EXPECT_EQ(probe->Remote, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe->Callers[1], TQ3XCommAddress()) << "a local call after a remote one";
    EXPECT_EQ(probe->Inner->Remote, (std::vector<bool>{false, false}));
    EXPECT_EQ(probe->Inner->Callers, (std::vector<TQ3XCommAddress>{TQ3XCommAddress(), TQ3XCommAddress()}));
    EXPECT_FALSE(probe->RemoteCaller());
    FinalizeIntf(server);
  }
}

TEST_F(TwoSites, ARaisingCallLogsItsArgumentsWithoutTheSecretAndTheNextCallRuns) {
  test::TLogCapture log;
  auto probe = Make<TProbe>();
  Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
  Ptr<IQ3XRemoteCallProbe> proxy = a.ProxyOf<IQ3XRemoteCallProbe>(server->GetCommAddress());
  proxy->Login("alice", "hunter2-secret");
  proxy->TakeInteger(7);
  EXPECT_EQ(probe->Calls, (std::vector<std::string>{"lalice", "i7"}));
  std::string invoke;
  for (const std::string& t : log->Texts()) {
    EXPECT_EQ(t.find("hunter2"), std::string::npos) << t;
    if (t.starts_with("[INVOKE]")) invoke = t;
  }
  EXPECT_EQ(invoke,
            "[INVOKE] EQ3XException: login refused\nTProbe.Login(    ALogin:    alice\n    APassword: "
            "<secret, 14 bytes>)");
}

TEST_F(TwoSites, AQueuedCallToAReleasedTargetIsLoggedAsVanished) {
  test::TLogCapture log;
  auto probe = Make<TProbe>(rtInMainThread);
  Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
  const TQ3XCommAddress address = server->GetCommAddress();
  Ptr<IQ3XRemoteCallProbe> proxy = a.ProxyOf<IQ3XRemoteCallProbe>(address);
  Ptr<IQ3XCommReceiver> entry = b.receivers->Find(address);
  proxy->TakeInteger(1);  // queued for the main thread
  probe = nullptr;        // the target goes: the address is given up at once
  EXPECT_FALSE(b.receivers->Find(address));
  EXPECT_EQ(server->GetCommAddress(), TQ3XCommAddress());
  ASSERT_TRUE(WaitPumping([&] { return test::CountLogLines(log, "vanished") == 1; }, 20000));
  std::string line;
  for (const std::string& t : log->Texts())
    if (t.find("vanished") != std::string::npos) line = t;
  EXPECT_EQ(line, "Msg not recvd, IQ3XRemoteCallProbe vanished: " + relay->Sent()[0].Source.ToString() + " " +
                      relay->Contents()[0]);
}

TEST_F(TwoSites, UnknownInterfaceUnreliableFlagAndServerOnlyTargets) {
  const TGUID unknown = TGUID::Parse("{11111111-2222-3333-4444-555555555555}");
  try {
    b.clients->CreateProxyClient(unknown, MakeCommAddress(3, 9), mpNormal);
    ADD_FAILURE() << "no proxy of an unknown interface";
  } catch (const EQ3XException& e) {
    EXPECT_EQ(std::string(e.what()), "ccpc unknown interface={11111111-2222-3333-4444-555555555555}");
  }

  auto probe = Make<TServerOnlyProbe>();
  Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
  Ptr<IQ3XRemoteCallProbe> proxy = a.ProxyOf<IQ3XRemoteCallProbe>(server->GetCommAddress());
  test::TLogCapture log;
  Query<IQ3XNetworkLayerControl>(proxy)->NextCallIsUnreliable();
  proxy->TakeInteger(1);
  proxy->TakeInteger(2);
  const std::vector<test::TRelayedMsg> sent = relay->Sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FALSE(sent[0].Reliable);
  EXPECT_TRUE(sent[1].Reliable);
  EXPECT_TRUE(probe->Calls.empty()) << "site 3 is not the server";
  EXPECT_EQ(test::CountLogLines(log, "takes calls from the server only"), 2);
  // The same call from site 0 runs.
  Ptr<IQ3XCommReceiver> entry = b.receivers->Find(server->GetCommAddress());
  entry->Receive(MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(
      MakeCommAddress(0, 100), TQ3XCommMsg(RawByteString("\x03\0\0\0\x05\0\0\0", 8))));
  EXPECT_EQ(probe->Calls, std::vector<std::string>{"i5"});
}

TEST_F(TwoSites, ABagTravelsByContentAndComesBackEqual) {
  auto probe = Make<TProbe>();
  Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
  Ptr<IQ3XRemoteCallProbe> proxy = a.ProxyOf<IQ3XRemoteCallProbe>(server->GetCommAddress());
  Ptr<IQ3XProperties> bag = Make<TQ3XPropertiesFactory>()->CreateProperties();
  bag->SetParam(RawByteString("Format"), TQ3XVariant(std::string("VP8")));
  proxy->TakeBag(bag);
  ASSERT_TRUE(probe->Bag);
  EXPECT_NE(probe->Bag.get(), bag.get());
  EXPECT_EQ(As<IQ3XSerializable>(probe->Bag)->Serialize().str(),
            As<IQ3XSerializable>(bag)->Serialize().str());
  EXPECT_EQ(relay->Contents()[0].substr(16, 2), "63") << "form c";
}

// Hostile contents, each refused with its text before anything runs.
TEST_F(TwoSites, MalformedContentsFailTheCall) {
  auto probe = Make<TProbe>();
  Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
  Ptr<IQ3XCommReceiver> entry = b.receivers->Find(server->GetCommAddress());
  struct TCase {
    std::string Bytes;
    std::string Error;
  };
  auto le = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  const TCase cases[] = {
      {le(2) + le(1), "idx"},
      {le(10) + le(1), "i<l"},
      {le(3) + std::string("\x01\x02", 2), "not enough data"},
      {le(4) + le(5) + "ab", "s"},
      {le(4) + le(-1), "z"},
      {le(4) + le(0x7FFFFFFF) + "abcd", "s"},
      {le(4) + le(0) + le(0x7FFFFFFF), "s"},
      {le(6) + std::string("\x07", 1) + std::string(8, '\0'), "fk ADouble"},
      {le(6) + std::string("\x02", 1) + std::string(10, '\0'), "x ADouble"},
      // what() ends at the payload's first zero byte.
      {le(7) + le(6) + "c" + le(1) + "x", std::string("na i=IQ3XRemoteCallEcho v=c\x01")},
      {le(7) + le(3) + "zzz", "nsm"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Error);
    try {
      entry->Receive(MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(MakeCommAddress(3, 1),
                                                                      TQ3XCommMsg(RawByteString(c.Bytes))));
      ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.Error);
    }
  }
  EXPECT_TRUE(probe->Calls.empty());
}

// The server's group manager, recording the calls it gets.
class TRecordingGroupManager : public TQ3XRemotableObject, public IQ3XCommMulticastAddressManager {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XCommMulticastAddressManager)
  void CreateVirtualAddress(int64_t A) override {
    Calls.push_back("create " + TQ3XCommAddress(A).ToString());
  }
  void RemoveVirtualAddress(int64_t A) override {
    Calls.push_back("remove " + TQ3XCommAddress(A).ToString());
  }
  void AddAddressToGroup(int64_t A, int64_t D) override {
    Calls.push_back("add " + TQ3XCommAddress(A).ToString() + " " + TQ3XCommAddress(D).ToString());
  }
  void RemoveAddressFromGroup(int64_t A, int64_t D) override {
    Calls.push_back("del " + TQ3XCommAddress(A).ToString() + " " + TQ3XCommAddress(D).ToString());
  }
  void RemoveAllAddressesFromGroupRelatedToSite(int64_t A, int32_t S) override {
    Calls.push_back("site " + TQ3XCommAddress(A).ToString() + " " + std::to_string(S));
  }
  std::vector<std::string> Calls;
};

TEST_F(TwoSites, AMulticastProxyReachesANewMemberDirectlyForTwoHundredMilliseconds) {
  test::TSimulatedTime sim;
  EXPECT_THROW(a.clients->CreateMultiCastProxyClient(IQ3XRemoteCallProbe::IID, mpNormal), EAbort) << "namcm";
  auto manager = Make<TRecordingGroupManager>();
  a.clients->SetMultiCastAddressManager(Ptr<IQ3XCommMulticastAddressManager>(manager));
  Ptr<IQ3XRemoteCallProbe> proxy =
      As<IQ3XRemoteCallProbe>(a.clients->CreateMultiCastProxyClient(IQ3XRemoteCallProbe::IID, mpNormal));
  ASSERT_EQ(manager->Calls.size(), 1u);
  const std::string group = manager->Calls[0].substr(7);
  TQ3XCommAddress groupAddress;
  {
    const int32_t obj = std::stoi(group.substr(2));
    EXPECT_EQ(group.substr(0, 2), "0.");
    EXPECT_GE(obj - (197608 + 20000 * 3), 1) << "197608 + 20000 s + k, k from 1";
    groupAddress = MakeCommAddress(0, obj);
  }
  Ptr<IQ3XInterfaceProxyMultiCastCommClient> group_ = As<IQ3XInterfaceProxyMultiCastCommClient>(proxy);
  Ptr<IQ3XCommSiteDependant> dependant = As<IQ3XCommSiteDependant>(proxy);
  EXPECT_FALSE(dependant->DependsOnSite(5)) << "no member";
  proxy->TakeInteger(1);
  EXPECT_TRUE(relay->Sent().empty()) << "no member, nothing sent";

  auto probe = Make<TProbe>();
  Ptr<IQ3XInterfaceProxyCommServer> server = b.Expose(Ptr<IQ3XRemoteCallProbe>(probe));
  group_->AddProxyServerAddress(server->GetCommAddress());
  EXPECT_EQ(manager->Calls.back(), "add " + group + " " + server->GetCommAddress().ToString());
  EXPECT_TRUE(dependant->DependsOnSite(5));
  proxy->TakeInteger(2);
  sim->Advance(199);
  proxy->TakeInteger(3);
  sim->Advance(2);
  proxy->TakeInteger(4);
  const std::vector<test::TRelayedMsg> sent = relay->Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].Targets, (TQ3XCommAddressArray{groupAddress, server->GetCommAddress()}));
  EXPECT_EQ(sent[1].Targets, (TQ3XCommAddressArray{groupAddress, server->GetCommAddress()}));
  EXPECT_EQ(sent[2].Targets, TQ3XCommAddressArray{groupAddress}) << "through the group only";
  EXPECT_EQ(probe->Calls, (std::vector<std::string>{"i2", "i3"})) << "site 0 forwards nothing here";

  group_->AddProxyServerAddress(MakeCommAddress(3, 77));
  EXPECT_FALSE(dependant->DependsOnSite(5)) << "members on sites 5 and 3";
  group_->RemoveAll(3);
  EXPECT_EQ(manager->Calls.back(), "site " + group + " 3");
  EXPECT_TRUE(dependant->DependsOnSite(5));
  sim->Advance(300);
  group_ = nullptr;
  dependant = nullptr;
  proxy = nullptr;
  EXPECT_EQ(manager->Calls.back(), "remove " + group);
}

}  // namespace remote_call_test
}  // namespace q3x
