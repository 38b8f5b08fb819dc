// The chat manager: over fake services, its lists (removal of the first of
// an address, listeners in order, a listener leaving while it is called,
// refused addresses) and the forwarding both ways; across three sites of
// the harness with real keys, every text reaches the callback and then the
// listeners once, on the main thread, under the nickname that the
// receiver's user list gives the sending site.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <optional>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"
#include "Common/Media/MediaGraphEngine/Chat/Q3XChatTestKit.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::chat_manager_test {

using test::TChatCallsRecorder;
using test::TFakeFileTransfer;
using test::TMediaSites;
using TLog = std::vector<std::string>;

// A published chat output name of the site.
std::string ChatAddress(int32_t ASite, uint32_t AObject = 500) {
  return "EncryptedChatSender_" + std::to_string(MakeCommAddress(ASite, AObject).Value);
}

class TFakeLocalService : public TFinalizableInterfacedObject, public IQ3XLocalChatService {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XChatSender, IQ3XLocalChatService)
  explicit TFakeLocalService(TLog& ALog) : FLog(ALog) {}
  void SendText(const std::string& ANickname, const std::string& AText) override {
    FLog.push_back("Text " + ANickname + "|" + AText);
  }
  void SendAvailableFile(const Ptr<IQ3XFileTransfer>& A) override {
    FLog.push_back("File " + A->GetSenderNickName() + "|" + A->GetFilename() + "|" + A->GetUUID() + "|" +
                   std::to_string(A->GetSize()));
  }
  void SendAcceptFile(const std::string& AUUID, const std::string& ANick) override {
    FLog.push_back("Accept " + AUUID + "|" + ANick);
  }
  void SendCancel(const std::string& AUUID, const std::string& ANick) override {
    FLog.push_back("Cancel " + AUUID + "|" + ANick);
  }
  void SendUploadComplete(const std::string& AUUID) override { FLog.push_back("Complete " + AUUID); }
  std::string GetLocalAdressChatService() override { return ChatAddress(9); }
  void Finalize() override {
    TFinalizableInterfacedObject::Finalize();
    FLog.push_back("Finalize local");
  }

 private:
  TLog& FLog;
};

class TFakeRemoteService : public TFinalizableInterfacedObject,
                           public IQ3XRemoteChatService,
                           public IQ3XChatFileReceiver {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XChatReceiver, IQ3XRemoteChatService, IQ3XChatFileReceiver)
  TFakeRemoteService(TLog& ALog, std::string AAddress, int32_t ASite, int ANumber)
      : FLog(ALog), FAddress(std::move(AAddress)), Site(ASite), Number(ANumber) {}
  void SetChatCallBack(const Ptr<IQ3XChatCallBack>& A) override { ChatCallBack = A; }
  void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>& A) override { FileCallBack = A; }
  std::string GetAdressChatService() override { return FAddress; }
  void Finalize() override {
    TFinalizableInterfacedObject::Finalize();
    FLog.push_back("Finalize #" + std::to_string(Number));
    ChatCallBack = nullptr;
    FileCallBack = nullptr;
  }
  Ptr<IQ3XChatCallBack> ChatCallBack;
  Ptr<IQ3XChatFileCallBack> FileCallBack;

 private:
  TLog& FLog;
  std::string FAddress;

 public:
  int32_t Site;
  int Number;
};

class TFakeFactory : public TInterfacedObject, public IQ3XRemoteChatServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRemoteChatServiceFactory)
  explicit TFakeFactory(TLog& ALog) : FLog(ALog) {}
  Ptr<IQ3XRemoteChatService> CreateRemoteChatService(const std::string& AAdress, int32_t ASite) override {
    Made.push_back(Make<TFakeRemoteService>(FLog, AAdress, ASite, int(Made.size()) + 1));
    return Ptr<IQ3XRemoteChatService>(Made.back());
  }
  std::vector<Ptr<TFakeRemoteService>> Made;

 private:
  TLog& FLog;
};

// Notes each text with its own name; optionally leaves the manager while
// it is called.
class TListener : public TInterfacedObject, public IQ3XChatChangeAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatChangeAware)
  TListener(TLog& ALog, std::string AName) : FLog(ALog), FName(std::move(AName)) {}
  void OnReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) override {
    FLog.push_back(FName + ":" + std::to_string(ASiteID) + "|" + ANickname + "|" + AText);
    AllOnMainThread = AllOnMainThread && IsMainThread();
    if (LeaveFrom) LeaveFrom->UnRegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(this));
  }
  Ptr<IQ3XChatManager> LeaveFrom;
  bool AllOnMainThread = true;

 private:
  TLog& FLog;
  std::string FName;
};

// Notes each text in the shared log.
class TCallback : public TInterfacedObject, public IQ3XChatCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatCallBack)
  explicit TCallback(TLog& ALog) : FLog(ALog) {}
  void ReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) override {
    FLog.push_back("cb:" + std::to_string(ASiteID) + "|" + ANickname + "|" + AText);
  }

 private:
  TLog& FLog;
};

class TUser : public TInterfacedObject, public IQ3XConnectedUserEntry {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserEntry)
  TUser(int32_t ASession, std::string ANick) : FSession(ASession), FNick(std::move(ANick)) {}
  int32_t GetSessionID() override { return FSession; }
  std::string GetNickName() override { return FNick; }
  bool GetLocalUser() override { return false; }
  TQ3XInMeetingRights GetRights() override { return {}; }

 private:
  int32_t FSession;
  std::string FNick;
};

// Who is in the meeting, by session (= site) id.
class TUsers : public TInterfacedObject, public IQ3XConnectedUserList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserList)
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>&) override {}
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>&) override {}
  void UnregisterAllChangeListeners() override {}
  bool IsUserConnected(const std::string&) override { return false; }
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t ASessionID) override {
    auto it = Nicks.find(ASessionID);
    return it == Nicks.end() ? nullptr : MakeAs<IQ3XConnectedUserEntry, TUser>(ASessionID, it->second);
  }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }
  std::map<int32_t, std::string> Nicks;
};

struct ChatManagerLists : ::testing::Test {
  void SetUp() override {
    users->Nicks[4] = "Dee";
    manager = Make<TQ3XChatManager>(MakeAs<IQ3XLocalChatService, TFakeLocalService>(log),
                                    Ptr<IQ3XRemoteChatServiceFactory>(factory), "Me",
                                    Ptr<IQ3XConnectedUserList>(users));
  }
  void TearDown() override {
    if (!manager->IsFinalized()) manager->Finalize();
  }
  Ptr<IQ3XChatManager> Manager() { return Ptr<IQ3XChatManager>(manager); }
  TLog log;
  Ptr<TFakeFactory> factory = Make<TFakeFactory>(log);
  Ptr<TUsers> users = Make<TUsers>();
  Ptr<TQ3XChatManager> manager;
};

TEST_F(ChatManagerLists, RemovalTakesTheFirstServiceOfTheAddressOnlyAndAnUnknownAddressNothing) {
  manager->AddChatUserService(ChatAddress(2), 2);
  manager->AddChatUserService(ChatAddress(3), 3);
  manager->AddChatUserService(ChatAddress(2), 2);
  ASSERT_EQ(factory->Made.size(), 3u);
  // The manager is each service's callback of both kinds.
  for (const auto& s : factory->Made) {
    EXPECT_TRUE(SameObject(s->ChatCallBack, Manager()));
    EXPECT_TRUE(SameObject(s->FileCallBack, Manager()));
  }
  manager->RemoveChatUserService(ChatAddress(4));
  manager->RemoveChatUserService(ChatAddress(2, 501));
  EXPECT_EQ(manager->RemoteChatServiceCount(), 3u);
  EXPECT_TRUE(log.empty());
  manager->RemoveChatUserService(ChatAddress(2));
  EXPECT_EQ(log, TLog{"Finalize #1"});
  EXPECT_EQ(manager->RemoteChatServiceCount(), 2u);
  // Finalizing ends the rest in list order, then the local service.
  manager->Finalize();
  EXPECT_EQ(log, (TLog{"Finalize #1", "Finalize #2", "Finalize #3", "Finalize local"}));
  EXPECT_EQ(manager->RemoteChatServiceCount(), 0u);
}

TEST_F(ChatManagerLists, AnAddressOfAnotherSiteOrOfNoneIsRefusedWithAWarning) {
  for (const std::string& address : {ChatAddress(3), std::string("EncryptedChatSender"), std::string()}) {
    SCOPED_TRACE(address);
    test::TLogCapture capture;
    manager->AddChatUserService(address, 2);
    int warnings = 0;
    for (const auto& l : capture->Lines()) warnings += l.Level == lvWarning;
    EXPECT_EQ(warnings, 1);
  }
  EXPECT_TRUE(factory->Made.empty());
  EXPECT_EQ(manager->RemoteChatServiceCount(), 0u);
}

TEST_F(ChatManagerLists, TextsGoToTheCallbackThenToEveryListenerInOrderUnderTheListsNickname) {
  auto l1 = Make<TListener>(log, "L1"), l2 = Make<TListener>(log, "L2");
  manager->SetChatCallBack(MakeAs<IQ3XChatCallBack, TCallback>(log));
  manager->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(l1));
  manager->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(l2));
  manager->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(l1));
  // Site 4 is known as "Dee" whatever the sample says; site 5 is unknown.
  manager->ReceivedText(4, "Me", "hi");
  manager->ReceivedText(5, "Eve", "yo");
  EXPECT_EQ(log, (TLog{"cb:4|Dee|hi", "L1:4|Dee|hi", "L2:4|Dee|hi", "L1:4|Dee|hi", "cb:5|Eve|yo",
                       "L1:5|Eve|yo", "L2:5|Eve|yo", "L1:5|Eve|yo"}));
  // Without a callback the listeners still hear; unregistering takes the
  // first registration of a listener.
  log.clear();
  manager->SetChatCallBack(nullptr);
  manager->UnRegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(l1));
  manager->ReceivedText(4, "", "again");
  EXPECT_EQ(log, (TLog{"L2:4|Dee|again", "L1:4|Dee|again"}));
}

TEST_F(ChatManagerLists, AListenerThatLeavesWhileItIsCalledDoesNotStopTheOthers) {
  auto leaving = Make<TListener>(log, "Leaving"), after = Make<TListener>(log, "After");
  leaving->LeaveFrom = Manager();
  manager->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(leaving));
  manager->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(after));
  // The manager holds the last reference of the leaving listener.
  Ptr<IQ3XChatChangeAware> weak(leaving);
  leaving = nullptr;
  weak = nullptr;
  manager->ReceivedText(4, "", "one");
  manager->ReceivedText(4, "", "two");
  EXPECT_EQ(log, (TLog{"Leaving:4|Dee|one", "After:4|Dee|one", "After:4|Dee|two"}));
}

TEST_F(ChatManagerLists, SendsGoToTheLocalServiceAndFileSignalsToTheFileCallbackUnchanged) {
  manager->SendText("Ann", "hello");
  manager->SendAvailableFile(Make<TFakeFileTransfer>("Zoë", "a.pdf", "U1", 42));
  manager->SendAcceptFile("U2", "Bob");
  manager->SendCancel("U3", "");
  manager->SendUploadComplete("U4");
  EXPECT_EQ(log,
            (TLog{"Text Ann|hello", "File Zoë|a.pdf|U1|42", "Accept U2|Bob", "Cancel U3|", "Complete U4"}));
  EXPECT_EQ(manager->GetLocalAdressChatService(), ChatAddress(9));
  EXPECT_EQ(manager->GetLocalNickname(), "Me");

  // Without a file callback they are dropped; with one, passed on as they
  // came (the nickname of a file signal is not replaced).
  manager->ReceivedGetFile(4, "Bob", "U0");
  auto calls = Make<TChatCallsRecorder>();
  manager->SetChatFileCallBack(Ptr<IQ3XChatFileCallBack>(calls));
  manager->ReceivedSendFile(4, "Bob", "U1", "x.bin", 9000000000LL);
  manager->ReceivedGetFile(4, "Bob", "U2");
  manager->ReceivedCancelSendFile(4, "U3", "Bob");
  manager->ReceivedUploadComplete(4, "U4");
  EXPECT_EQ(calls->Calls(), (TLog{"SendFile(4|Bob|U1|x.bin|9000000000)", "GetFile(4|Bob|U2)",
                                  "Cancel(4|U3|Bob)", "Complete(4|U4)"}));
  manager->SetChatFileCallBack(nullptr);
  manager->ReceivedUploadComplete(4, "U5");
  EXPECT_EQ(calls->Count(), 4u);
}

// Three sites of one meeting, each with its chat manager over its own
// engine; site 2 receives from sites 1 and 3 with their real keys.
struct ChatManagerSites : ::testing::Test {
  void SetUp() override {
    A = &sites.Add(1);
    B = &sites.Add(2);
    C = &sites.Add(3);
    ASSERT_TRUE(B->FetchKeyOf(*A));
    ASSERT_TRUE(B->FetchKeyOf(*C));
    bUsers->Nicks = {{1, "Ann"}, {3, "Cyd"}};
    sim.emplace();
    a = MakeManager(*A, "Ann", nullptr);
    b = MakeManager(*B, "Bob", Ptr<IQ3XConnectedUserList>(bUsers));
    c = MakeManager(*C, "Cyd", nullptr);
    b->SetChatCallBack(Ptr<IQ3XChatCallBack>(calls));
    b->AddChatUserService(a->GetLocalAdressChatService(), 1);
    b->AddChatUserService(c->GetLocalAdressChatService(), 3);
    // Each sender's output reaches site 2 once it has subscribed; for
    // 200 ms after the first sync point a sample may come twice, so the
    // warm-up texts are left out of what the tests compare.
    for (auto* m : {&a, &c})
      ASSERT_TRUE(TMediaSites::PumpUntil([&] {
        (*m)->SendText("", "warm");
        return !calls->Calls().empty() && calls->Calls().back().ends_with("|warm)") &&
               calls->Calls().back().starts_with(m == &a ? "Text(1|" : "Text(3|");
      }));
    (*sim)->Advance(201);
  }
  void TearDown() override {
    for (auto* m : {&b, &a, &c})
      if (*m) (*m)->Finalize();
  }
  Ptr<TQ3XChatManager> MakeManager(test::TMediaSite& ASite, const std::string& ANick,
                                   const Ptr<IQ3XConnectedUserList>& AUsers) {
    return Make<TQ3XChatManager>(
        MakeAs<IQ3XLocalChatService, TQ3XLocalChatService>(ASite.Engine),
        MakeAs<IQ3XRemoteChatServiceFactory, TQ3XRemoteChatServiceFactory>(ASite.Engine), ANick, AUsers);
  }
  // What arrived, without the warm-up texts.
  TLog Calls() {
    TLog out;
    for (const auto& c : calls->Calls())
      if (!c.ends_with("|warm)")) out.push_back(c);
    return out;
  }
  bool WaitFor(const std::string& ALast) {
    return TMediaSites::PumpUntil([&] {
      const TLog c = Calls();
      return !c.empty() && c.back() == ALast;
    });
  }
  TMediaSites sites;
  test::TMediaSite *A = nullptr, *B = nullptr, *C = nullptr;
  // Put back before the sites go.
  std::optional<test::TSimulatedTime> sim;
  Ptr<TUsers> bUsers = Make<TUsers>();
  Ptr<TChatCallsRecorder> calls = Make<TChatCallsRecorder>();
  Ptr<TQ3XChatManager> a, b, c;
};

TEST_F(ChatManagerSites, EveryTextReachesTheCallbackThenTheListenersOnceUnderTheSendersListedNickname) {
  TLog heard;
  // What the listeners heard, without the warm-up texts.
  auto Heard = [&] {
    TLog out = heard;
    std::erase_if(out, [](const std::string& h) { return h.ends_with("|warm"); });
    return out;
  };
  auto l1 = Make<TListener>(heard, "L1"), l2 = Make<TListener>(heard, "L2");
  b->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(l1));
  b->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(l2));
  b->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(l1));
  a->SendText("Ann", "hello");
  a->SendText("Ann", "hand");
  a->SendText("Ann", "!hand");
  // The two sites' streams are not ordered with each other: site 3 sends
  // once site 1's texts are in. It claims to be Ann and is shown under its
  // own nickname.
  ASSERT_TRUE(WaitFor("Text(1|Ann|!hand)"));
  c->SendText("Ann", "I am Ann");
  ASSERT_TRUE(WaitFor("Text(3|Cyd|I am Ann)"));
  EXPECT_EQ(Calls(),
            (TLog{"Text(1|Ann|hello)", "Text(1|Ann|hand)", "Text(1|Ann|!hand)", "Text(3|Cyd|I am Ann)"}));
  EXPECT_TRUE(calls->AllOnMainThread());
  TLog expected;
  for (const std::string& t : {"1|Ann|hello", "1|Ann|hand", "1|Ann|!hand", "3|Cyd|I am Ann"})
    for (const char* l : {"L1:", "L2:", "L1:"}) expected.push_back(l + t);
  EXPECT_EQ(Heard(), expected);
  EXPECT_TRUE(l1->AllOnMainThread && l2->AllOnMainThread);

  // Without the callback the listeners still hear; a removed service
  // delivers nothing more.
  b->SetChatCallBack(nullptr);
  heard.clear();
  a->SendText("Ann", "after");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Heard().size() == 3; }));
  EXPECT_EQ(Heard(), (TLog{"L1:1|Ann|after", "L2:1|Ann|after", "L1:1|Ann|after"}));
  EXPECT_EQ(Calls().size(), 4u);
  b->RemoveChatUserService(a->GetLocalAdressChatService());
  EXPECT_EQ(b->RemoteChatServiceCount(), 1u);
  a->SendText("Ann", "gone");
  c->SendText("Cyd", "last");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return !Heard().empty() && Heard().back() == "L1:3|Cyd|last"; }));
  EXPECT_EQ(Heard().size(), 6u);
}

// Site 2 takes site 1's service again: its new input joins site 1's
// sending group, and for the next 200 ms (the clock stands still here)
// every sample goes to it twice. Each text is still shown once.
TEST_F(ChatManagerSites, ATextSentWhileAnInputJoinsIsShownOnce) {
  auto warm = [&] {
    const TLog all = calls->Calls();
    return std::count_if(all.begin(), all.end(), [](const std::string& t) {
      return t.starts_with("Text(1|") && t.ends_with("|warm)");
    });
  };
  const auto before = warm();
  b->RemoveChatUserService(a->GetLocalAdressChatService());
  b->AddChatUserService(a->GetLocalAdressChatService(), 1);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    a->SendText("", "warm");
    return warm() > before;
  }));
  a->SendText("Ann", "one");
  a->SendText("Ann", "one");
  a->SendText("Ann", "two");
  c->SendText("Cyd", "three");
  ASSERT_TRUE(WaitFor("Text(1|Ann|two)"));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    const TLog got = Calls();
    return std::find(got.begin(), got.end(), "Text(3|Cyd|three)") != got.end();
  }));
  // Site 1's copies would have come before its last text.
  TLog fromA = Calls();
  std::erase_if(fromA, [](const std::string& t) { return !t.starts_with("Text(1|"); });
  EXPECT_EQ(fromA, (TLog{"Text(1|Ann|one)", "Text(1|Ann|one)", "Text(1|Ann|two)"}));
}

}  // namespace q3x::chat_manager_test
