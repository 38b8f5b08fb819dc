// The meeting notifier over lists of meeting listings: what it joins by
// itself and when it warns of a strict meeting's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/Notification/Impl/Q3XMeetingNotifierImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XTestStageController.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x::meeting_notifier_test {

// One notification as the notifier pushed it, kept so that a test can compare it afterwards.
struct TPushed {
  std::string Scene;
  std::string Message;
  int LifeTime;
};

// Stands in for the notification manager: it shows nothing, records the pushes and counts the
// flushes.
class TToasts : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string& AScene, const IInterfacePtr& AModel, int ALifeTime) override {
    // The text is read out of the model at once. A model that is no property bag is recorded as
    // "?", so a wrong model shows up as a failed text comparison instead of a crash.
    Ptr<IQ3XProperties> bag = Query<IQ3XProperties>(AModel);
    Pushed.push_back({AScene, bag ? bag->GetParam(RawByteString("Message")).ToString() : "?", ALifeTime});
  }
  // Data pushes are dropped without a trace, so no test here can tell whether one was made.
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override { ++Flushes; }
  std::vector<TPushed> Pushed;
  int Flushes = 0;
};

// The connection service as far as the notifier reads it: connected or
// not, to which meeting, and the joins it is asked for.
class TConnection : public TInterfacedObject, public IQ3XMeetingConnectionService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectionService)
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return nullptr; }
  void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  std::string GetMeetingName() override { return {}; }
  std::string GetMeetingCreator() override { return {}; }
  bool GetIsOrganizer() override { return false; }
  bool GetAudioOnly() override { return false; }
  void RegisterObserver(const Ptr<IQ3XObserver>&) override {}
  void UnregisterObserver(const Ptr<IQ3XObserver>&) override {}
  void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>&) override {}
  void SetMeetingInfos(int64_t, const std::string&, const std::string&, const std::vector<std::string>&,
                       const std::string&, const std::string&, bool, bool) override {}
  void Connect(const std::string&, const std::string&) override {}
  // The overload whose calls are recorded, as "uid|pin": joining "m1" with an empty pin gives
  // "m1|". The other Connect and AsyncConnect overloads record nothing, so a join made through
  // them would fail the tests.
  void AsyncConnect(const std::string& AUid, const std::string& APin) override {
    Joins.push_back(AUid + "|" + APin);
  }
  void Retry() override {}
  bool GetIsCall() override { return false; }
  // Plain test data: a recorded join does not set it. A second join of the same meeting would
  // therefore reach Joins, which is what lets the tests prove that a meeting is joined once.
  bool GetConnected() override { return Connected; }
  bool GetConnecting() override { return false; }
  std::string GetUniqueMeetingId() override { return ConnectedTo; }
  int64_t GetMeetingId() override { return 0; }
  bool Disconnect() override { return true; }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>&) override {}
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>&) override {}
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>&) override {}
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override { return nullptr; }
  bool Connected = false;
  std::string ConnectedTo;
  std::vector<std::string> Joins;
};

// The cases fill this by position, so the order of the fields matters: {"c1", true, true} is a
// started call. What a case leaves out describes a started meeting that is no call, created by
// someone else, with no strict end and an hour left (3600000 ms).
struct TMeeting {
  std::string Uid;
  bool Started = true;
  bool Call = false;
  std::string Creator = "host@vexlo.invalid";
  bool Strict = false;
  int64_t RemainingMs = 3600000;
};

// Builds new objects on every call, so two refreshes with the same meeting have only its values in
// common. The notifier has to recognise it by its id, not by the object.
Ptr<IQ3XInterfaceList> Listing(const std::vector<TMeeting>& AMeetings) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const TMeeting& m : AMeetings) {
    // Kept as the concrete class while it is filled in, and converted to the interface only when
    // it goes into the list.
    auto infos = Make<TQ3XMeetingListingInfosImpl>();
    infos->SetUniqueMeetingId(m.Uid);
    infos->SetStarted(m.Started);
    infos->SetCall(m.Call);
    infos->SetCreatorEmail(m.Creator);
    infos->SetStrictDuration(m.Strict);
    infos->SetRemainingTime(m.RemainingMs);
    list->Add(IInterfacePtr(Ptr<IQ3XMeetingListingInfos>(infos)));
  }
  return list;
}

// Each test gets new fakes, strings and context from the fixture, but the cases looped over inside
// one test share them and must reset what they use.
class MeetingNotifierTest : public testing::Test {
 protected:
  MeetingNotifierTest() {
    // An EXPECT, because the fatal ASSERT macros cannot be used in a constructor. The strings and
    // the language are set up first, since the end notices are compared as English text.
    EXPECT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    Ptr<IQ3XConnectInfos> me = CreateConnectInfos();
    me->SetEmail("me@vexlo.invalid");
    // Tells the notifier who the user is. The case of the user's own call depends on this e-mail
    // being equal to the meeting's creator.
    FContext->AddContextObject(cCtxConnectInfos, IInterfacePtr(me));
  }
  // A new notifier has handled no meeting yet, so making one per case keeps the cases apart even
  // though the fakes are shared.
  Ptr<TQ3XMeetingNotifier> NewNotifier(bool AAutoAnswer) {
    return Make<TQ3XMeetingNotifier>(
        Ptr<IQ3XUINotificationManager>(FToasts), Ptr<IQ3XMeetingConnectionService>(FConnection),
        MakeAs<IQ3XStageController, test::TTestStageController>(), FContext, AAutoAnswer);
  }
  TStringsModule FStrings;
  Ptr<TToasts> FToasts = Make<TToasts>();
  Ptr<TConnection> FConnection = Make<TConnection>();
  // Created by its initializer before the constructor body runs, which already adds the user's
  // connect infos to it.
  Ptr<IQ3XApplicationContext> FContext = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
};

// Who is joined at a meeting's start, over two refreshes of the list.
TEST_F(MeetingNotifierTest, AutoAnswerJoinsStartedMeetingsAndOthersCallsOnceUnlessConnected) {
  struct TCase {
    const char* What;
    bool AutoAnswer;
    bool Connected;
    TMeeting Meeting;
    std::vector<std::string> Joins;
  } cases[] = {
      {"auto-answer off", false, false, {"m1"}, {}},
      {"a started meeting", true, false, {"m1"}, {"m1|"}},
      {"a meeting not started", true, false, {"m1", false}, {}},
      {"already connected", true, true, {"m1"}, {}},
      {"someone's call", true, false, {"c1", true, true}, {"c1|"}},
      {"the user's own call", true, false, {"c1", true, true, "me@vexlo.invalid"}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The connection outlives the case, so joins left from the previous one would be counted
    // again.
    FConnection->Joins.clear();
    FConnection->Connected = c.Connected;
    Ptr<TQ3XMeetingNotifier> notifier = NewNotifier(c.AutoAnswer);
    notifier->Update(IInterfacePtr(Listing({c.Meeting})));
    // Handled once: the connection ending later does not join it either.
    FConnection->Connected = false;
    notifier->Update(IInterfacePtr(Listing({c.Meeting})));
    EXPECT_EQ(FConnection->Joins, c.Joins);
    // Being handled depends on the start alone: with auto-answer off or a connection already up,
    // nothing is joined, yet the meeting counts as notified.
    EXPECT_EQ(notifier->StartNotified(c.Meeting.Uid), c.Meeting.Started);
  }
}

// A meeting that leaves the list is handled again when it comes back; one
// cancelled before the list shows it is never joined; ids match without
// regard to case; anything but a list is ignored.
TEST_F(MeetingNotifierTest, TheHandledMeetingsFollowTheListAndCancellations) {
  Ptr<TQ3XMeetingNotifier> notifier = NewNotifier(true);
  notifier->Update(IInterfacePtr(Listing({{"AbC"}})));
  notifier->Update(IInterfacePtr(Listing({{"abc"}})));
  // "AbC" and "abc" are one meeting, joined under the spelling that was listed first.
  EXPECT_EQ(FConnection->Joins, std::vector<std::string>{"AbC|"});
  // An empty list is still a list: it makes the notifier forget the meeting, so the next listing
  // joins it a second time.
  notifier->Update(IInterfacePtr(Listing({})));
  EXPECT_FALSE(notifier->StartNotified("abc"));
  notifier->Update(IInterfacePtr(Listing({{"AbC"}})));
  EXPECT_EQ(FConnection->Joins.size(), 2u);

  // Cancelled as "X9" and listed as "x9": the count of joins stays at 2, so cancellation ignores
  // case too.
  notifier->CancelNotification("X9");
  notifier->Update(IInterfacePtr(Listing({{"x9"}})));
  EXPECT_EQ(FConnection->Joins.size(), 2u);
  // Neither a property bag nor null may be taken for an empty list; that would clear the handled
  // meetings, and "x9" would no longer be notified below.
  notifier->Update(IInterfacePtr(MakeAs<IQ3XProperties, TQ3XProperties>()));
  notifier->Update(nullptr);
  EXPECT_TRUE(notifier->StartNotified("x9"));

  notifier->FlushAllNotifications();
  EXPECT_EQ(FToasts->Flushes, 1);
}

// The end notice of the connected strict meeting, by the time left.
TEST_F(MeetingNotifierTest, TheEndNoticeComesOnceAtFiveMinutesOrLess) {
  // The minutes in the text are whole ones, rounded down: 300000 / 60000 = 5 and 59999 / 60000 =
  // 0. The limit is tested on the milliseconds, so 300001 gives no notice although it would also
  // round down to 5.
  struct TCase {
    const char* What;
    TMeeting Meeting;
    std::string ConnectedTo;
    std::vector<std::string> Toasts;
  } cases[] = {
      {"300000 ms",
       {"s1", true, false, "", true, 300000},
       "s1",
       {"Meeting ends. Disconnection in 5 minute(s)."}},
      {"300001 ms", {"s1", true, false, "", true, 300001}, "s1", {}},
      {"59999 ms",
       {"s1", true, false, "", true, 59999},
       "s1",
       {"Meeting ends. Disconnection in 0 minute(s)."}},
      {"no strict end", {"s1", true, false, "", false, 1000}, "s1", {}},
      {"another meeting connected", {"s1", true, false, "", true, 1000}, "s2", {}},
      {"not started", {"s1", false, false, "", true, 1000}, "s1", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    FToasts->Pushed.clear();
    FConnection->Connected = true;
    // The notice is meant for the meeting the user is in, so the id must match the listed one;
    // "s2" against "s1" gives none.
    FConnection->ConnectedTo = c.ConnectedTo;
    // Auto-answer is off, which leaves the end notice as the only thing under test.
    Ptr<TQ3XMeetingNotifier> notifier = NewNotifier(false);
    notifier->Update(IInterfacePtr(Listing({c.Meeting})));
    // The same listing again: a notice repeated on each refresh would make the vector below one
    // entry too long.
    notifier->Update(IInterfacePtr(Listing({c.Meeting})));
    std::vector<std::string> toasts;
    for (const TPushed& p : FToasts->Pushed) {
      EXPECT_EQ(p.Scene, "informationNotificationScene");
      EXPECT_EQ(p.LifeTime, 12500);
      toasts.push_back(p.Message);
    }
    EXPECT_EQ(toasts, c.Toasts);
  }
}

}  // namespace q3x::meeting_notifier_test
