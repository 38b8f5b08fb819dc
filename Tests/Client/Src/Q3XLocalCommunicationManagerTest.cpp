// The local communication manager against the loopback meeting server: one
// client stack logged in as session 5, its manager over a real video stage
// whose tiles take a video-presence mode, a stand-in rights manager and
// recording group colours. Video presence makes the bubble view once, the
// groups the server sends reach the tiles and the colours, losing both send
// rights takes the local user out of its group, a group list from another
// site or after finalization changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/impl/Q3XLocalCommunicationManagerImpl.h"
#include "Comm/Q3XMeetingClientHarness.h"
#include "Fixtures/MeetingServer/Q3XMeetingServerTcpClient.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXSubStageView.h"

namespace q3x::local_communication_manager_test {
namespace {

using meetingserver::TMeetingServer;
using meetingserver::TMeetingServerTcpClient;
using meetingserver::TMeetingServerTcpFrontEnd;
using test::TMeetingClient;
using TLines = std::vector<std::string>;

constexpr int32_t kMe = 5;

// A tile of the participant ASession: records its modes and, as the
// meeting's tiles do, takes the "bubble" tag outside the local group.
class TPresenceTile : public test::TRootScene, public IQ3XVideoPresence {
 public:
  Q3X_IMPLEMENTS(test::TRootScene, IQ3XVideoPresence)
  TPresenceTile(int32_t ASession, IQ3XBrivelStageController* AStage) : Session(ASession), Stage(AStage) {}
  void EnableVideoPresenceMode(int32_t AGroupId) override {
    Calls.push_back("Enable " + std::to_string(AGroupId));
    Stage->TagScene(Ptr<IQ3XSceneController>(this), "bubble");
  }
  void DisableVideoPresenceMode(int32_t AGroupId) override {
    Calls.push_back("Disable " + std::to_string(AGroupId));
    Stage->RemoveTagFromScene(Ptr<IQ3XSceneController>(this), "bubble");
  }
  int32_t SessionID() override { return Session; }
  std::string Last() const { return Calls.empty() ? "" : Calls.back(); }
  int32_t Session;
  IQ3XBrivelStageController* Stage;
  TLines Calls;
};

class TEventsListener : public TInterfacedObject, public IQ3EventsCommunicationManagerListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3EventsCommunicationManagerListener)
  void MeetingKindChanged(TQ3XMeetingKind AKind) override {
    Events.push_back("MeetingKindChanged " + std::to_string(int(AKind)));
  }
  void InComm() override { Events.push_back("InComm"); }
  void OutOfComm() override { Events.push_back("OutOfComm"); }
  TLines Events;
};

class TRecordingColors : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  void UpdateGroupsId(const IQ3XGroupIds& AGroupIds) override { Updates.push_back(AGroupIds); }
  std::string GetGroupColor(int32_t) override { return ""; }
  std::vector<IQ3XGroupIds> Updates;
};

// The local user is kMe; tells the rights of an attendee on demand.
class TRightsManager : public TInterfacedObject, public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingRightsManager)
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  void AskRight(TQ3XInMeetingRight) override {}
  TQ3XInMeetingRights GetMyRights() override { return {}; }
  Ptr<IQ3XAttendee> GetMyAttendee() override { return nullptr; }
  int32_t GetMyID() override { return kMe; }
  bool GiveRights(const Ptr<IQ3XAttendee>&, TQ3XInMeetingRights) override { return false; }
  TQ3XAttendees GetAttendeeList() override { return {}; }
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    Aware.push_back(A);
  }
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>& A) override {
    std::erase_if(Aware, [&](const auto& x) { return SameObject(x, A); });
  }
  void DisconnectAttendee(int32_t) override {}
  bool IsSpecialGatewayUser(int32_t) override { return false; }
  void Tell(int32_t ASession, TQ3XInMeetingRights ARights) {
    for (const auto& a : std::vector(Aware))
      a->OnRightsChange(MakeAs<IQ3XAttendee, TQ3XLocalAttendee>(ASession, "n", "l", ARights, false));
  }
  std::vector<Ptr<IQ3XInMeetingRightsChangeAware>> Aware;
};

class LocalCommunicationManager : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(ui::test::StartApp());
    server->SetLogin("ann", {"pw", 0, 0x1C});
    server->SetLogin("bo", {"pw", 0, 0x1C});
    Factory->MakeScene = [this] {
      auto tile = Make<TPresenceTile>(NextSession, Stage.get());
      Tiles.push_back(tile);
      return Ptr<IQ3XSceneController>(tile);
    };
    Stage = Make<TQ3XBrivelStageController>(Ptr<IQ3XFMXSubStageFactory>(Factory), test::NewStageList(),
                                            MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false),
                                            MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
    BubbleArea = std::make_unique<ui::Layout>();
    BubbleArea->setBounds({0, 0, 800, 200});
    Client = Join(kMe, "Ann", "ann");
    Manager = Make<TQ3XLocalCommunicationManager>(
        kMe, CommManager(*Client), Ptr<IQ3XBrivelStageController>(Stage),
        MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(BubbleArea.get()), Ptr<IQ3XBubbleGroupColors>(Colors),
        Ptr<IQ3XInMeetingRightsManager>(Rights));
    Manager->RegisterListener(Ptr<IQ3EventsCommunicationManagerListener>(Listener));
  }
  void TearDown() override {
    if (Manager && !Manager->IsFinalized()) Manager->Finalize();
    if (Stage) Stage->Finalize();
    for (auto& c : clients) c->Stop();
    front.Stop();
    Manager.reset();
    Tiles.clear();
    Stage.reset();
    BubbleArea.reset();
  }
  Ptr<TMeetingClient> Join(int32_t ASite, const std::string& ANickname, const std::string& ALogin) {
    server->SetNextSessionId(ASite);
    auto c = Make<TMeetingClient>(server, "abc@h", MakeAs<IQ3XNetworkClient, TMeetingServerTcpClient>(),
                                  front.Address());
    c->Nickname = ANickname;
    clients.push_back(c);
    EXPECT_TRUE(c->LogIn(ALogin)) << "site " << ASite;
    return c;
  }
  static Ptr<IQ3XCommunicationManager> CommManager(TMeetingClient& AClient) {
    return As<IQ3XCommunicationManager>(AClient.framework->GetProxyClientFactory()->CreateProxyClient(
        IQ3XCommunicationManager::IID, MakeCommAddress(0, cCommunicationManagerObjId), mpHigh));
  }
  void PushTiles(std::initializer_list<int32_t> ASessions) {
    for (int32_t s : ASessions) {
      NextSession = s;
      Stage->PushScene("audioVideoClientScene", test::ModelNamed("p" + std::to_string(s)), false);
    }
  }
  // Pumps until the colours were given AIds by the latest group list.
  bool WaitGroups(const IQ3XGroupIds& AIds) {
    const bool ok =
        WaitPumping([&] { return !Colors->Updates.empty() && Colors->Updates.back() == AIds; }, 20000);
    if (!ok) {
      for (const auto& u : Colors->Updates) {
        std::string t;
        for (int32_t i : u) t += std::to_string(i) + " ";
        ADD_FAILURE() << "ids [" << t << "]";
      }
      for (const std::string& c : server->Calls()) ADD_FAILURE() << c;
    }
    return ok;
  }
  bool WaitCall(const std::string& ACall) { return server->WaitForCall(ACall, 20000); }
  size_t CountCalls(const std::string& ACall) {
    size_t n = 0;
    for (const std::string& c : server->Calls()) n += c == ACall;
    return n;
  }
  // The manager's address as the server read it at registration.
  std::string ListenerAddress() {
    const std::string head = "5 0.119 RegisterListener(";
    for (const std::string& c : server->Calls())
      if (c.starts_with(head)) return c.substr(head.size(), c.size() - head.size() - 1);
    return "";
  }
  int32_t BubbleViews() { return Stage->GetViewList(TQ3XBrivelKindOfView::Bubble)->Count(); }
  TLines TileModes() {
    TLines out;
    for (const auto& t : Tiles) out.push_back(std::to_string(t->Session) + " " + t->Last());
    return out;
  }

  std::shared_ptr<TMeetingServer> server = std::make_shared<TMeetingServer>();
  TMeetingServerTcpFrontEnd front{server, "127.0.0.1", 0};
  std::vector<Ptr<TMeetingClient>> clients;
  Ptr<TMeetingClient> Client;
  Ptr<test::TRecordingSubStageFactory> Factory = Make<test::TRecordingSubStageFactory>();
  Ptr<TQ3XBrivelStageController> Stage;
  std::vector<Ptr<TPresenceTile>> Tiles;
  int32_t NextSession = 0;
  // Made once the display is there.
  std::unique_ptr<ui::Layout> BubbleArea;
  Ptr<TRecordingColors> Colors = Make<TRecordingColors>();
  Ptr<TRightsManager> Rights = Make<TRightsManager>();
  Ptr<TEventsListener> Listener = Make<TEventsListener>();
  Ptr<TQ3XLocalCommunicationManager> Manager;
};

// Sessions 7 to 13 need no connection: the server groups whatever session
// a request names. The requests build group 3 {5, 7} and group 5 {9, 11}.
TEST_F(LocalCommunicationManager, VideoPresenceMakesOneBubbleViewAndTheGroupsReachTilesAndColours) {
  PushTiles({kMe, 7, 9, 11, 13});
  EXPECT_FALSE(BubbleArea->visible()) << "hidden from the start";
  Manager->Init();
  // A standard meeting holds every participant in group 0.
  ASSERT_TRUE(WaitGroups({0}));
  EXPECT_EQ(Listener->Events, TLines{"InComm"}) << "the state at registration";
  EXPECT_EQ(TileModes(),
            (TLines{"5 Disable 0", "7 Enable -1", "9 Enable -1", "11 Enable -1", "13 Enable -1"}));
  EXPECT_EQ(BubbleViews(), 0);

  Manager->SwitchMeetingKind(cMkVideoPresence);
  ASSERT_TRUE(WaitPumping([&] { return Manager->GetMeetindKind() == cMkVideoPresence; }, 20000));
  const Ptr<IQ3XBrivelStageView> bubble = Manager->BubbleBrivelStageView();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->GetKindOfView(), TQ3XBrivelKindOfView::Bubble);
  EXPECT_TRUE(BubbleArea->visible());
  // The same kind again: the view stays the one made first.
  const size_t updates = Colors->Updates.size();
  Manager->NeedUpdate();
  ASSERT_TRUE(WaitPumping([&] { return Colors->Updates.size() > updates; }, 20000));
  EXPECT_EQ(BubbleViews(), 1);
  EXPECT_TRUE(SameObject(Manager->BubbleBrivelStageView(), bubble));
  EXPECT_EQ(Listener->Events, (TLines{"InComm", "MeetingKindChanged 1", "OutOfComm", "OutOfComm"}));

  // The local user may not be grouped without a send right; two others
  // may, whatever the local rights (the server decides).
  Manager->EnterInComm(kMe, 7);
  Manager->EnterInComm(7, 9);    // group 1
  Manager->EnterInComm(11, 13);  // group 2
  Manager->OutOfAllComm(7);
  Manager->OutOfAllComm(11);
  ASSERT_TRUE(WaitCall("5 0.119 OutOfAllComm(11)"));
  EXPECT_EQ(CountCalls("5 0.119 EnterInComm(5, 7)"), 0u) << "refused without a send right";
  Rights->Tell(kMe, {crCanSendVideo});
  Manager->EnterInComm(kMe, 7);  // group 3
  Manager->EnterInComm(9, 11);   // group 4
  Manager->OutOfAllComm(9);
  Manager->EnterInComm(9, 11);  // group 5
  ASSERT_TRUE(WaitGroups({3, 3, 5, 5}));
  EXPECT_EQ(TileModes(), (TLines{"5 Disable 3", "7 Disable 3", "9 Enable 5", "11 Enable 5", "13 Enable -1"}));
  EXPECT_TRUE(Manager->IsInComm());
  EXPECT_EQ(Listener->Events.back(), "InComm");
  // The tiles outside the local group stand in the bubble view.
  EXPECT_EQ(bubble->CountStage(), 3);

  // Leaving video presence removes the view and hides the area.
  Manager->SwitchMeetingKind(cMkStandard);
  ASSERT_TRUE(WaitPumping([&] { return Manager->GetMeetindKind() == cMkStandard; }, 20000));
  EXPECT_EQ(Manager->BubbleBrivelStageView(), nullptr);
  EXPECT_EQ(BubbleViews(), 0);
  EXPECT_FALSE(BubbleArea->visible());
  EXPECT_TRUE(As<IQ3XIsFinalized>(bubble)->IsFinalized());
}

TEST_F(LocalCommunicationManager, LosingBothSendRightsInAGroupLeavesIt) {
  PushTiles({kMe, 7});
  Manager->Init();
  Rights->Tell(kMe, {crCanSendAudio, crCanSendVideo});
  Manager->SwitchMeetingKind(cMkVideoPresence);
  ASSERT_TRUE(WaitPumping([&] { return Manager->GetMeetindKind() == cMkVideoPresence; }, 20000));
  Manager->EnterInComm(kMe, 7);
  ASSERT_TRUE(WaitGroups({1, 1}));
  // Another attendee's rights and one right left change nothing.
  Rights->Tell(7, {});
  Rights->Tell(kMe, {crCanSendAudio});
  Manager->NeedUpdate();
  ASSERT_TRUE(WaitCall("5 0.119 NeedUpdate(" + ListenerAddress() + ")"));
  Rights->Tell(kMe, {crCanChat});
  ASSERT_TRUE(WaitCall("5 0.119 OutOfAllComm(5)"));
  EXPECT_EQ(CountCalls("5 0.119 OutOfAllComm(5)"), 1u);
  ASSERT_TRUE(WaitGroups({}));
  EXPECT_FALSE(Manager->IsInComm());
  EXPECT_EQ(Listener->Events.back(), "OutOfComm");
  EXPECT_EQ(TileModes(), (TLines{"5 Enable -1", "7 Enable -1"}));
}

// A group list that another participant sends straight to the manager's
// address is dropped; only the server's counts.
TEST_F(LocalCommunicationManager, AGroupListFromAnotherSiteChangesNothing) {
  PushTiles({kMe, 7});
  Manager->Init();
  ASSERT_TRUE(WaitGroups({0}));
  const std::string address = ListenerAddress();
  const size_t dot = address.find('.');
  ASSERT_NE(dot, std::string::npos) << address;
  Ptr<TMeetingClient> other = Join(7, "Bo", "bo");
  auto forged = As<IQ3XCommunicationListener>(other->framework->GetProxyClientFactory()->CreateProxyClient(
      IQ3XCommunicationListener::IID,
      MakeCommAddress(std::stoi(address.substr(0, dot)), std::stoi(address.substr(dot + 1))), mpHigh));
  auto groups = Make<TQ3XGroupList>();
  groups->CreateAndAddNewGroup()->Add(kMe);
  groups->GetGroupById(1)->Add(7);
  forged->CommunicationChanged(cMkVideoPresence, Ptr<IQ3XGroupList>(groups));
  // The server's answer to a later request arrives after the forged call.
  const size_t updates = Colors->Updates.size();
  Manager->NeedUpdate();
  ASSERT_TRUE(WaitPumping([&] { return Colors->Updates.size() > updates; }, 20000));
  EXPECT_EQ(Manager->GetMeetindKind(), cMkStandard);
  EXPECT_EQ(Manager->BubbleBrivelStageView(), nullptr);
  EXPECT_TRUE(Manager->IsInComm()) << "in group 0 as the server says";
  for (const IQ3XGroupIds& ids : Colors->Updates)
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1), 0) << "the forged group never reached the colours";
}

TEST_F(LocalCommunicationManager, AGroupListAfterFinalizeChangesNothing) {
  PushTiles({kMe, 7});
  Manager->Init();
  ASSERT_TRUE(WaitGroups({0}));
  Manager->Finalize();
  ASSERT_TRUE(WaitCall("5 0.119 UnregisterListener(" + ListenerAddress() + ")"));
  EXPECT_TRUE(Rights->Aware.empty());
  const TLines events = Listener->Events, modes = TileModes();
  const size_t updates = Colors->Updates.size();
  auto groups = Make<TQ3XGroupList>();
  groups->CreateAndAddNewGroup()->Add(kMe);
  groups->GetGroupById(1)->Add(7);
  Manager->CommunicationChanged(cMkVideoPresence, Ptr<IQ3XGroupList>(groups));
  EXPECT_EQ(Manager->GetMeetindKind(), cMkStandard);
  EXPECT_EQ(Manager->BubbleBrivelStageView(), nullptr);
  EXPECT_EQ(BubbleViews(), 0);
  EXPECT_FALSE(BubbleArea->visible());
  EXPECT_EQ(Listener->Events, events);
  EXPECT_EQ(TileModes(), modes);
  EXPECT_EQ(Colors->Updates.size(), updates);
}

// From the standard kind to the webinar no bubble view is made; a listener
// whose OutOfComm fails still leaves every tile marked outside.
TEST_F(LocalCommunicationManager, WebinarMakesNoBubbleViewAndAFailingListenerStillMarksTheTiles) {
  auto groups = [](bool AWithMe) {
    auto list = Make<TQ3XGroupList>();
    auto g = list->CreateAndAddNewGroup();
    g->Add(7);
    g->Add(AWithMe ? kMe : 9);
    return Ptr<IQ3XGroupList>(list);
  };
  PushTiles({kMe, 7, 13});
  Manager->CommunicationChanged(cMkWebinar, groups(true));
  EXPECT_EQ(BubbleViews(), 0);
  EXPECT_EQ(Listener->Events, (TLines{"MeetingKindChanged 2", "InComm"}));
  EXPECT_EQ(TileModes(), (TLines{"5 Disable 1", "7 Disable 1", "13 Enable -1"}));

  struct TFailing : TInterfacedObject, IQ3EventsCommunicationManagerListener {
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3EventsCommunicationManagerListener)
    void MeetingKindChanged(TQ3XMeetingKind) override {}
    void InComm() override {}
    void OutOfComm() override { throw EListError("listener failed"); }
  };
  Manager->RegisterListener(MakeAs<IQ3EventsCommunicationManagerListener, TFailing>());
  EXPECT_THROW(Manager->CommunicationChanged(cMkWebinar, groups(false)), EListError);
  EXPECT_EQ(TileModes(), (TLines{"5 Enable -1", "7 Enable 1", "13 Enable -1"}));
  EXPECT_EQ(Colors->Updates.back(), (IQ3XGroupIds{1}));
}

// The tiles a webinar already marked outside (tagged "bubble" before any
// bubble view exists) move to the bubble view when it comes and back to
// the main view when it goes, also when it goes with the manager.
TEST_F(LocalCommunicationManager, TheBubbleViewTakesAndGivesBackTheTilesMarkedOutside) {
  auto main = Make<test::TRecordingStageView>(TQ3XBrivelKindOfView::Main);
  Stage->AddView(Ptr<IQ3XBrivelStageView>(main));
  auto others = [] {
    auto list = Make<TQ3XGroupList>();
    list->CreateAndAddNewGroup()->Add(9);
    return Ptr<IQ3XGroupList>(list);
  };
  PushTiles({kMe, 7});
  Manager->CommunicationChanged(cMkWebinar, others());
  ASSERT_EQ(TileModes(), (TLines{"5 Enable -1", "7 Enable -1"}));
  EXPECT_EQ(main->Names, (TLines{"p5", "p7"}));

  Manager->CommunicationChanged(cMkVideoPresence, others());
  const Ptr<IQ3XBrivelStageView> bubble = Manager->BubbleBrivelStageView();
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->CountStage(), 2);
  EXPECT_TRUE(main->Names.empty());

  Manager->CommunicationChanged(cMkWebinar, others());
  EXPECT_EQ(BubbleViews(), 0);
  EXPECT_EQ(main->Names, (TLines{"p5", "p7"}));

  Manager->CommunicationChanged(cMkVideoPresence, others());
  ASSERT_EQ(Manager->BubbleBrivelStageView()->CountStage(), 2);
  const Ptr<IQ3XBrivelStageView> second = Manager->BubbleBrivelStageView();
  Manager->Finalize();
  EXPECT_EQ(BubbleViews(), 0);
  EXPECT_TRUE(As<IQ3XIsFinalized>(second)->IsFinalized());
  EXPECT_FALSE(BubbleArea->visible());
  EXPECT_EQ(main->Names, (TLines{"p5", "p7"}));
}

}  // namespace
}  // namespace q3x::local_communication_manager_test
