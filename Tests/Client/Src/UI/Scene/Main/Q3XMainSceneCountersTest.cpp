// The main scene's controller keeping the unread counters from the periodic
// look-ups, the user's own online status with its listeners, the away check
// and the points-of-presence refresh on the simulated clock, over recording
// stand-ins.
#include <gtest/gtest.h>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/Utils/Q3XCadencerUI.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Q3XMainSceneControllerFakes.h"
#include "Support/Q3XSimulatedClock.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"
#include "WebServices/impl/RESTActivitiesImpl.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x::main_scene_test {

namespace {

using S = UserOnlineStatusType;

IInterfacePtr Meeting(bool AStarted) {
  auto m = MakeAs<IQ3XMeetingListingInfos, TQ3XMeetingListingInfosImpl>();
  m->SetStarted(AStarted);
  return IInterfacePtr(m);
}

IInterfacePtr Message(bool ARead) {
  return IInterfacePtr(MakeAs<IQ3XConversationMessageInfos, TQ3XConversationMessageInfosImpl>(
      1, 1, "hi", TDateTime(0), ARead, "a@vexlo.invalid", "A", "A", ""));
}

IInterfacePtr ListOf(std::initializer_list<IInterfacePtr> AItems) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const IInterfacePtr& i : AItems) list->Insert(list->GetCount(), i);
  return IInterfacePtr(list);
}

// A listener that writes its name into a shared log when told, and may
// remove itself from the controller then.
class TNamedListener : public TInterfacedObject, public IQ3XOnlineStatusListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOnlineStatusListener)
  TNamedListener(std::string AName, TLog* ALog, bool ARemovesItself = false)
      : FName(std::move(AName)), FLog(ALog), FRemovesItself(ARemovesItself) {}
  void OnlineStatusChanged(const Ptr<IQ3XMainSceneController>& Sender, UserOnlineStatusType) override {
    FLog->push_back(FName);
    if (FRemovesItself) Sender->RemoveListener(Ptr<IQ3XOnlineStatusListener>(this));
  }

 private:
  std::string FName;
  TLog* FLog;
  bool FRemovesItself;
};

}  // namespace

class MainSceneCountersTest : public testing::Test {
 protected:
  void TearDown() override { SetMainSceneController(nullptr); }
  TMainSceneRig::TScene Scene() {
    TMainSceneRig::TScene s = Rig.NewScene(nullptr);
    s.Controller->Initialize();
    s.Controller->Activate();
    return s;
  }
  void End(TMainSceneRig::TScene& s) {
    s.Controller->Deactivate();
    s.Controller->Finalize();
  }
  // Hands AAnswer to every observer of the communication manager's
  // periodic operation AGetter, as the operation does.
  void Deliver(const std::string& AGetter, const IInterfacePtr& AAnswer) {
    const auto observers = Rig.ComMgr->Periodic.at(AGetter)->Observers;
    for (const Ptr<IQ3XObserver>& o : observers) o->Update(AAnswer);
  }
  TMainSceneRig Rig;
};

// Each look-up's answer gives its badge a new value; an error, or any
// subject of another kind, leaves the badges alone.
TEST_F(MainSceneCountersTest, EachLookUpRecountsItsBadgeFromTheWholeAnswer) {
  const IInterfacePtr error =
      IInterfacePtr(MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>("down", "", false, false, -1));
  struct TCase {
    const char* What;
    const char* Getter;
    IInterfacePtr Answer;
    const char* Badge;
    std::vector<int32_t> Told;
  } cases[] = {
      {"one started meeting of three",
       "GetPeriodicOp_GetMyMeetingsToAttend",
       ListOf({Meeting(false), Meeting(true), Meeting(false)}),
       "meetings",
       {1}},
      {"an item that is no meeting is skipped, the others count",
       "GetPeriodicOp_GetMyMeetingsToAttend",
       ListOf({Meeting(true), IInterfacePtr(Make<TQ3XString>(std::string("x"))), Meeting(true)}),
       "meetings",
       {2}},
      {"three unread messages and a read one",
       "GetPeriodicOp_GetMyLastMessages",
       ListOf({Message(false), Message(true), Message(false), Message(false)}),
       "messages",
       {3}},
      {"items that are no messages",
       "GetPeriodicOp_GetMyLastMessages",
       ListOf({Meeting(true), IInterfacePtr(Make<TQ3XString>(std::string("x")))}),
       "messages",
       {0}},
      {"an empty pending list", "GetPeriodicOp_GetMyPendingReceivedContact", ListOf({}), "contacts", {0}},
      {"two pending requests",
       "GetPeriodicOp_GetMyPendingReceivedContact",
       ListOf({Meeting(false), Message(false)}),
       "contacts",
       {2}},
      {"the unread activities, through the bus",
       "GetPeriodicOp_GetMyUnreadActivities",
       IInterfacePtr(
           rest_activities::TActivitiesInfo::Deserialize(R"({"nbActivities":20,"nbActivitiesNotRead":12})")),
       "activities",
       {12}},
      {"the workspaces' total as its low 32 bits",
       "GetPeriodicOp_GetMyWorkspacesInformations",
       IInterfacePtr(TWorkspacesInformations::Deserialize(R"({"totalUnreadMessages":4294967301})")),
       "workspaces",
       {5}},
      {"an error changes no badge", "GetPeriodicOp_GetMyMeetingsToAttend", error, "meetings", {}},
      {"an error sends nothing on the bus", "GetPeriodicOp_GetMyUnreadActivities", error, "activities", {}},
      {"a list is no workspaces information",
       "GetPeriodicOp_GetMyWorkspacesInformations",
       ListOf({}),
       "workspaces",
       {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TMainSceneRig::TScene s = Scene();
    s.View->Counts.clear();
    Rig.Bus->Sent.clear();
    Deliver(c.Getter, c.Answer);
    EXPECT_EQ(s.View->Counts[c.Badge], c.Told);
    if (std::string_view(c.Badge) == "activities") {
      // The controller counts what it hears on the bus, like every other
      // subscriber.
      ASSERT_EQ(Rig.Bus->Sent.size(), c.Told.size());
      if (!c.Told.empty()) EXPECT_EQ(Rig.Bus->Sent[0].first, "Activity.Infos");
    }
    End(s);
  }
}

// The user's choice of away or offline is kept, told and sent in its
// forced form; every listener hears it, the controller's view first.
TEST_F(MainSceneCountersTest, TheUsersChoiceIsStoredToldAndSentInItsForcedForm) {
  struct TCase {
    S Chosen, Stored;
  } cases[] = {
      {S::OFFLINE, S::FORCE_OFFLINE}, {S::AWAY, S::FORCE_AWAY}, {S::BUSY, S::BUSY}, {S::ONLINE, S::ONLINE}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Chosen));
    TMainSceneRig::TScene s = Scene();
    Rig.ComMgr->Statuses.clear();
    TLog heard;
    s.Controller->AddListener(MakeAs<IQ3XOnlineStatusListener, TNamedListener>("scene", &heard));
    s.Controller->SetMyOnlineStatus(c.Chosen);
    EXPECT_EQ(s.Controller->GetMyOnlineStatus(), c.Stored);
    EXPECT_EQ(s.View->Statuses, std::vector<S>{c.Stored});
    EXPECT_EQ(heard, TLog{"scene"});
    EXPECT_EQ(Rig.ComMgr->Statuses, std::vector<S>{c.Stored});
    End(s);
  }
}

// The listener list: never one listener twice, insertion by index, a freed
// entry that keeps its place, and listeners that leave while told.
TEST_F(MainSceneCountersTest, TheListenerListKeepsItsOrderAndSurvivesChangesWhileTelling) {
  struct TCase {
    const char* What;
    std::function<void(TQ3XMainSceneController&, TLog&)> Arrange;
    TLog FirstTold, SecondTold;
    size_t ViewTold;  // times the controller's own entry told its view
  } cases[] = {
      {"adding a listener again moves it to the end",
       [](TQ3XMainSceneController& c, TLog& l) {
         auto a = MakeAs<IQ3XOnlineStatusListener, TNamedListener>("a", &l);
         c.AddListener(a);
         c.AddListener(MakeAs<IQ3XOnlineStatusListener, TNamedListener>("b", &l));
         c.AddListener(a);
       },
       {"b", "a"},
       {"b", "a"},
       2},
      {"insert before the first, and at the end",
       [](TQ3XMainSceneController& c, TLog& l) {
         c.InsertListener(0, MakeAs<IQ3XOnlineStatusListener, TNamedListener>("first", &l));
         c.InsertListener(2, MakeAs<IQ3XOnlineStatusListener, TNamedListener>("last", &l));
       },
       {"first", "last"},
       {"first", "last"},
       2},
      {"a freed entry keeps its place and is skipped",
       [](TQ3XMainSceneController& c, TLog& l) {
         c.AddListener(MakeAs<IQ3XOnlineStatusListener, TNamedListener>("a", &l));
         c.FreeListener(0);
         // [nil, a]: index 1 goes before a.
         c.InsertListener(1, MakeAs<IQ3XOnlineStatusListener, TNamedListener>("b", &l));
       },
       {"b", "a"},
       {"b", "a"},
       0},
      {"a listener that removes itself while told; the one after it is still told",
       [](TQ3XMainSceneController& c, TLog& l) {
         c.AddListener(MakeAs<IQ3XOnlineStatusListener, TNamedListener>("leaving", &l, true));
         c.AddListener(MakeAs<IQ3XOnlineStatusListener, TNamedListener>("after", &l));
       },
       {"leaving", "after"},
       {"after"},
       2},
      {"nil is neither added nor inserted",
       [](TQ3XMainSceneController& c, TLog&) {
         c.AddListener(nullptr);
         c.InsertListener(0, nullptr);
         c.RemoveListener(nullptr);
       },
       {},
       {},
       2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TMainSceneRig::TScene s = Scene();
    TLog heard;
    c.Arrange(*s.Controller, heard);
    s.Controller->SetMyOnlineStatus(S::BUSY);
    EXPECT_EQ(heard, c.FirstTold);
    heard.clear();
    s.Controller->SetMyOnlineStatus(S::ONLINE);
    EXPECT_EQ(heard, c.SecondTold);
    EXPECT_EQ(s.View->Statuses.size(), c.ViewTold);
    End(s);
  }
}

class MainSceneClockTest : public MainSceneCountersTest {
 protected:
  void SetUp() override {
    Rig.Detector = Make<TAwayDetector>();
    Rig.AwayCadencer = MakeAs<IQ3XCadencer, TQ3XTimerCadencer>();
    Rig.PopsCadencer = MakeAs<IQ3XCadencer, TQ3XTimerCadencer>();
  }
  void Advance(int64_t AMs) {
    Sim->Advance(AMs);
    ProcessMainThreadQueue();
  }
  test::TSimulatedTime Sim;
};

// The away check every 3000 ms: only a status it set itself, or ONLINE,
// follows the detector; notifications are delayed once per flip of the
// detector's answer.
TEST_F(MainSceneClockTest, TheAwayCheckFollowsTheDetectorOnlyFromOnlineOrItsOwnAway) {
  struct TStep {
    bool Away;
    std::optional<S> ChosenBefore;  // the user's choice before the tick
    S Status;
    std::vector<S> Sent;  // to the communication manager at this step
    std::vector<bool> Delayed;
  };
  struct TCase {
    const char* What;
    std::vector<TStep> Steps;
  } cases[] = {
      {"away and back",
       {{true, {}, S::AWAY, {S::AWAY}, {true}},
        {true, {}, S::AWAY, {}, {}},
        {false, {}, S::ONLINE, {S::ONLINE}, {false}}}},
      {"busy chosen while away automatically stays",
       {{true, {}, S::AWAY, {S::AWAY}, {true}},
        {true, S::BUSY, S::BUSY, {S::BUSY}, {}},
        {false, {}, S::BUSY, {}, {false}}}},
      {"away chosen by the user stays when the detector says back",
       {{false, S::AWAY, S::FORCE_AWAY, {S::FORCE_AWAY}, {}},
        {true, {}, S::FORCE_AWAY, {}, {true}},
        {false, {}, S::FORCE_AWAY, {}, {false}}}},
      {"an unchanged answer calls nothing", {{false, {}, S::ONLINE, {}, {}}, {false, {}, S::ONLINE, {}, {}}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Rig.Toasts = Make<TDelayedToasts>();
    TMainSceneRig::TScene s = Scene();
    int tick = 0;
    for (const TStep& step : c.Steps) {
      SCOPED_TRACE(++tick);
      Rig.ComMgr->Statuses.clear();
      Rig.Toasts->Delayed.clear();
      if (step.ChosenBefore) s.Controller->SetMyOnlineStatus(*step.ChosenBefore);
      Rig.Detector->Away = step.Away;
      Advance(3000);
      EXPECT_EQ(s.Controller->GetMyOnlineStatus(), step.Status);
      EXPECT_EQ(Rig.ComMgr->Statuses, step.Sent);
      EXPECT_EQ(Rig.Toasts->Delayed, step.Delayed);
    }
    End(s);
  }
}

// The points of presence are refreshed once every ten minutes, and not
// after Finalize, which lets the cadencers release the controller.
TEST_F(MainSceneClockTest, PopsAreRefreshedEveryTenMinutesAndFinalizeReleasesTheController) {
  TMainSceneRig::TScene s = Scene();
  Advance(599999);
  EXPECT_EQ(Rig.Pops->Updates, 0);
  Advance(1);
  EXPECT_EQ(Rig.Pops->Updates, 1);
  Advance(600000);
  EXPECT_EQ(Rig.Pops->Updates, 2);
  EXPECT_TRUE(Rig.AwayCadencer->IsActive());
  Ptr<IQ3XWeakRef> weak = WeakRef(Ptr<IQ3XMainSceneController>(s.Controller));
  End(s);
  EXPECT_FALSE(Rig.AwayCadencer->IsActive());
  EXPECT_FALSE(Rig.PopsCadencer->IsActive());
  s = {};
  Advance(600000);
  EXPECT_EQ(Rig.Pops->Updates, 2);
  Ptr<IQ3XMainSceneController> alive;
  EXPECT_FALSE(WeakRefGetAs(weak, alive)) << "something still holds the controller";
}

}  // namespace q3x::main_scene_test
