// The services around the toast stack: the delayed manager and its away
// summary, the stage sound owner, the toasts' wave player, the visual
// notification service, the message and warning notifiers and the bubble
// group colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Packages/PlatformTools/impl/Q3XSimpleWavePlayerCrossImpl.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "UI/Q3XSceneDialogManager.h"
#include "WebServices/Q3XConversationInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {
namespace notification_services_test {

// What a notification manager was asked, in order.
struct TPushed {
  // Holds the literal "data" for a PushData call, so both kinds of push share one list and keep
  // their order.
  std::string Scene;
  // Keeps the model alive, so a test can read its parameters after the call that pushed it.
  IInterfacePtr Model;
  int LifeTime;
};

// Shows nothing. Pushes and control calls go into separate lists, so the order between a push and
// a Start, Stop or Flush is not recorded.
class TRecordingManager : public TQ3XWeakInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string& AScene, const IInterfacePtr& AModel, int ALifeTime) override {
    Pushed.push_back({AScene, AModel, ALifeTime});
  }
  void PushData(const IInterfacePtr& AData, int ALifeTime) override {
    Pushed.push_back({"data", AData, ALifeTime});
  }
  void Start() override { Calls.push_back("Start"); }
  void Stop() override { Calls.push_back("Stop"); }
  void FlushAllNotifications() override { Calls.push_back("Flush"); }
  std::vector<TPushed> Pushed;
  std::vector<std::string> Calls;
};

// The bag a pushed model carries (itself, or its "Message" entry).
Ptr<IQ3XProperties> BagOf(const IInterfacePtr& AModel) {
  // The list is tried first: toasts with callbacks carry their bag under "Message" beside the
  // callback entries, while a plain toast is the bag itself.
  if (Ptr<IQ3XSceneModelList> list = Query<IQ3XSceneModelList>(AModel))
    return Query<IQ3XProperties>(list->GetSceneModel("Message"));
  return Query<IQ3XProperties>(AModel);
}

// For models that carry a bag. Numbers and flags are read through BagOf directly, since this turns
// the value into text.
std::string Param(const IInterfacePtr& AModel, const char* AName) {
  return BagOf(AModel)->GetParam(RawByteString(AName)).ToString();
}

// The program's texts in English, for the scope.
struct TEnglishTexts {
  // The module is loaded before the language is chosen. EXPECT is used because gtest's ASSERT
  // cannot return from a constructor. Tests declare this first, so the texts outlive the objects
  // that read them.
  TEnglishTexts() {
    EXPECT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  TStringsModule Strings;
};

TEST(DelayedUINotificationManagerTest, OneSummaryAfterAnAbsenceWithToastsAndNoneOtherwise) {
  TEnglishTexts texts;
  auto stack = Make<TRecordingManager>();
  auto delayed = Make<TQ3XDelayedUINotificationManager>(
      Ptr<IQ3XUINotificationManager>(stack), MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>());
  // Away, nothing pushed, back: no summary.
  delayed->SetDelayed(true);
  // Coming back alone is no reason for a summary; something must have been pushed in between.
  delayed->SetDelayed(false);
  EXPECT_TRUE(stack->Pushed.empty());

  // Away, two pushes that show at once, back: one summary; a second "back"
  // adds none.
  delayed->SetDelayed(true);
  delayed->PushNotification("informationNotificationScene", nullptr, 10000);
  delayed->PushData(nullptr, 10000);
  // Delayed mode holds nothing back: both pushes have already reached the stack. The manager only
  // remembers that there were some.
  ASSERT_EQ(stack->Pushed.size(), 2u);
  delayed->SetDelayed(true);  // still away: still pending
  // Repeating "away" above did not clear the pending state, so this return adds the one summary, 2
  // + 1 = 3 pushes. The second return finds nothing pending.
  delayed->SetDelayed(false);
  delayed->SetDelayed(false);
  ASSERT_EQ(stack->Pushed.size(), 3u);
  EXPECT_EQ(stack->Pushed[2].Scene, "informationNotificationScene");
  // The summary has a lifetime of its own, not the 10000 of the toasts it stands for.
  EXPECT_EQ(stack->Pushed[2].LifeTime, 12500);
  EXPECT_EQ(Param(stack->Pushed[2].Model, "Message"), "You have received some messages while you were away");
  // The title must be absent from the bag, not merely empty.
  EXPECT_FALSE(BagOf(stack->Pushed[2].Model)->ContainsParam(RawByteString("MessageTitle")));

  delayed->Start();
  delayed->Stop();
  delayed->FlushAllNotifications();
  EXPECT_EQ(stack->Calls, (std::vector<std::string>{"Start", "Stop", "Flush"}));
  delayed.reset();
  EXPECT_EQ(stack->Calls.back(), "Flush") << "destruction flushes";

  // Silent mode: nothing to forward to, no summary either.
  auto silent =
      Make<TQ3XDelayedUINotificationManager>(nullptr, MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>());
  silent->SetDelayed(true);
  // With no manager behind it the push is dropped and must leave no pending summary, as the last
  // check confirms.
  silent->PushNotification("x", nullptr, 1);
  silent->SetDelayed(false);
  EXPECT_FALSE(silent->DelayedMode());
  EXPECT_FALSE(silent->ActiveDelayedNotifications());
}

// -- the stage sound owner

class TRecordingPlayer : public TInterfacedObject, public IQ3XSimpleWavePlayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSimpleWavePlayer)
  void Play(const std::string& AFileName, bool ALoop, int32_t ALoopDuration) override {
    // Gives entries such as "Play /s/ring.wav loop 3333" or "Play /s/ring.wav once 0", so one
    // string comparison covers file, loop flag and interval.
    Log.push_back("Play " + AFileName + (ALoop ? " loop " : " once ") + std::to_string(ALoopDuration));
  }
  void Stop() override { Log.push_back("Stop"); }
  std::vector<std::string> Log;
};

TEST(StagePlaySoundTest, OneOwnerAtATimeUnderTheMutingSetting) {
  std::optional<TQ3XMuteNotifications> mute;
  // The setting is read through a callback, so changing the local variable is enough to switch the
  // muting on the same sound object.
  auto sound = Make<TQ3XStagePlaySound>([&] { return mute; });
  auto player = Make<TRecordingPlayer>();
  Ptr<IQ3XSimpleWavePlayer> p(player);
  auto first = MakeAs<IQ3XStageController, test::TTestStageController>();
  auto second = MakeAs<IQ3XStageController, test::TTestStageController>();

  // The setting: no configuration, never, in meeting (out of and in one),
  // always.
  struct TCase {
    std::optional<TQ3XMuteNotifications> Mute;
    bool InMeeting;
    bool Plays;
  };
  // Being in a meeting matters for mnInMeeting alone: mnNever plays even in one, and mnAlways is
  // silent even outside one. Without a configuration the sound plays.
  const std::vector<TCase> cases = {{std::nullopt, true, true},
                                    {TQ3XMuteNotifications::mnNever, true, true},
                                    {TQ3XMuteNotifications::mnInMeeting, false, true},
                                    {TQ3XMuteNotifications::mnInMeeting, true, false},
                                    {TQ3XMuteNotifications::mnAlways, false, false}};
  for (const TCase& c : cases) {
    mute = c.Mute;
    // The previous case's stop may have left an entry, and the comparison below covers the whole
    // log.
    player->Log.clear();
    sound->PlaySound(first, p, "/s/ring.wav", c.InMeeting, true, 3333);
    EXPECT_EQ(player->Log,
              c.Plays ? std::vector<std::string>{"Play /s/ring.wav loop 3333"} : std::vector<std::string>{});
    // Ownership is taken only when the sound really plays. A muted request must leave the owner
    // empty, or it would block the next toast.
    EXPECT_EQ(sound->Owner() != nullptr, c.Plays);
    sound->PlayStop(first, p);
    EXPECT_EQ(sound->Owner(), nullptr);
  }

  // A second toast neither cuts nor queues behind the first; its stop stops
  // nothing; after the owner's stop the next sound plays.
  mute.reset();
  player->Log.clear();
  sound->PlaySound(first, p, "/s/ring.wav", false, true, 3333);
  // The first stage owns the sound, so this request is dropped and not kept for later. The stop
  // after it comes from a stage that is not the owner and must not silence the ring.
  sound->PlaySound(second, p, "/s/notification.wav", false, false, 0);
  sound->PlayStop(second, p);
  EXPECT_EQ(player->Log, std::vector<std::string>{"Play /s/ring.wav loop 3333"});
  sound->PlayStop(first, p);
  sound->PlaySound(second, p, "/s/notification.wav", false, false, 0);
  EXPECT_EQ(player->Log, (std::vector<std::string>{"Play /s/ring.wav loop 3333", "Stop",
                                                   "Play /s/notification.wav once 0"}));
  // Gives the sound back, so that the owner check after the empty path starts from no owner.
  sound->PlayStop(second, p);
  // An empty path never takes the sound.
  player->Log.clear();
  sound->PlaySound(first, p, "", false, false, 0);
  EXPECT_TRUE(player->Log.empty());
  EXPECT_EQ(sound->Owner(), nullptr);
}

// -- the toasts' wave player over a recording media player, simulated clock

TEST(MediaWavePlayerTest, LoopedPlaysThreeTimesApartAndStopCancelsTheRest) {
  // Declared before the player and so destroyed after it: the replays run on this clock.
  test::TSimulatedTime sim;
  test::TTempDir dir;
  // The file has to exist, since the player plays nothing for a missing one. The inner block
  // closes the stream, so the content is on disk before the first Play.
  const std::string file = dir.File("ring.wav");
  { std::ofstream(file) << "RIFF"; }
  auto media = Make<TRecordingPlayer>();
  auto player = Make<media_player::TQ3XSimpleWavePlayer>(Ptr<IQ3XSimpleWavePlayer>(media));
  // Counts the Play entries only, because the media player may log stops in between.
  auto plays = [&] {
    return std::count_if(media->Log.begin(), media->Log.end(),
                         [](const std::string& l) { return l.starts_with("Play"); });
  };

  // With an interval of 3333 the plays fall at 0, 3333 and 6666. The repeats are made by this
  // player, which asks the media player for a single play each time.
  player->Play(file, true, 3333);
  EXPECT_EQ(plays(), 1);
  EXPECT_EQ(media->Log.back(), "Play " + file + " once 0") << "the media player plays once";
  // One step short of the interval nothing may happen yet; the next single step triggers the
  // second play.
  sim->Advance(3332);
  EXPECT_EQ(plays(), 1);
  sim->Advance(1);
  EXPECT_EQ(plays(), 2);
  sim->Advance(3333);
  EXPECT_EQ(plays(), 3);
  // Long enough for three more intervals, so a fourth play would show up.
  sim->Advance(10000);
  EXPECT_EQ(plays(), 3);
  EXPECT_EQ(player->ReplayTodo(), 0);

  // Stop after the first ring ended by itself still cancels the next two.
  media->Log.clear();
  player->Play(file, true, 3333);
  // 2000 is less than 3333, so both replays are still to come when Stop is called, and the count
  // must stay at 1.
  sim->Advance(2000);
  player->Stop();
  sim->Advance(10000);
  EXPECT_EQ(plays(), 1);

  // Once only: no loop, or a loop without an interval; a missing file plays
  // nothing; a second Play cancels the first one's replays.
  for (const auto& [loop, interval] : std::vector<std::pair<bool, int>>{{true, 0}, {false, 9000}}) {
    media->Log.clear();
    player->Play(file, loop, interval);
    // More than three times 9000, so an interval given without the loop flag would show any wrong
    // replay.
    sim->Advance(30000);
    EXPECT_EQ(plays(), 1);
  }
  media->Log.clear();
  player->Play(dir.File("none.wav"), true, 100);
  sim->Advance(1000);
  EXPECT_EQ(plays(), 0);
  player->Play(file, true, 3333);
  player->Play(file, false, 0);
  // Each of the two calls plays once at once, which makes 2. Replays left over from the first call
  // would raise the count to 4.
  sim->Advance(10000);
  EXPECT_EQ(plays(), 2);
}

// -- the visual notification service

class TCountingTask : public TInterfacedObject, public IQ3XThreadPoolTask {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThreadPoolTask)
  void Execute() override { ++Runs; }
  int Runs = 0;
};

TEST(VisualNotificationTest, ShowFromAPoolThreadReturnsAtOnceAndToastsComeInCallOrder) {
  auto manager = Make<TRecordingManager>();
  // Two layers: the inner one turns a call into a push on the manager, and the published one
  // carries the call over to the main thread.
  auto inner =
      MakeAs<IQ3XVisualNotification, TQ3XVisualNotification>(Ptr<IQ3XUINotificationManager>(manager));
  auto published = MakeAs<IQ3XVisualNotification, TQ3XVisualNotificationInMainThread>(inner);
  SetVisualNotification(published);
  auto task = MakeAs<IQ3XThreadPoolTask, TCountingTask>();
  // The main thread does not process its queue before the join, so a Show that waited for the main
  // thread would hang here.
  std::thread worker([&] {
    GetVisualNotification()->Show("first", "T1", TQ3XVisualNotificationType::vntChat, true, nullptr, task);
    GetVisualNotification()->Show("second", "", TQ3XVisualNotificationType::vntError, false, task, nullptr);
  });
  worker.join();
  EXPECT_TRUE(manager->Pushed.empty()) << "nothing shows before the main thread's turn";
  // Also a call made on the main thread goes through the queue.
  published->Show("third", "", TQ3XVisualNotificationType::vntConfigNow, false, nullptr, nullptr);
  EXPECT_EQ(manager->Pushed.size(), 0u);
  // Repeated until a pass handles nothing, so that work queued by other queued work is run too.
  while (ProcessMainThreadQueue() > 0) {
  }
  ASSERT_EQ(manager->Pushed.size(), 3u);
  const std::vector<std::string> messages = {"first", "second", "third"};
  // The expected message types, in the order of the three calls: each notification type maps to
  // its own scene constant.
  const std::vector<int> types = {sdMessageChat, sdMessageError, sdConfigNow};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(manager->Pushed[i].Scene, "informationNotificationScene");
    EXPECT_EQ(manager->Pushed[i].LifeTime, 10000);
    EXPECT_EQ(Param(manager->Pushed[i].Model, "Message"), messages[i]);
    EXPECT_EQ(BagOf(manager->Pushed[i].Model)->GetParam(RawByteString("MessageType")).ToInteger(), types[i]);
  }
  EXPECT_EQ(Param(manager->Pushed[0].Model, "MessageTitle"), "T1");
  EXPECT_TRUE(BagOf(manager->Pushed[0].Model)->GetParam(RawByteString("MessageSoundFlag")).ToBoolean());
  Ptr<IQ3XSceneModelList> first = Query<IQ3XSceneModelList>(manager->Pushed[0].Model);
  // The last argument of Show is the button's callback and the one before it the background's. The
  // first call passed only the button's, so the other entry reads as null.
  EXPECT_TRUE(SameObject(first->GetSceneModel("ActionButtonCallback"), task));
  EXPECT_EQ(first->GetSceneModel("ActionBackgroundCallback"), nullptr);
  // The published service is shared by the whole process, so it is withdrawn for later tests.
  // Asking for it then throws instead of returning null.
  SetVisualNotification(nullptr);
  EXPECT_ANY_THROW(GetVisualNotification());
}

// -- the notifiers

class TMessage : public TInterfacedObject, public IQ3XConversationMessageInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConversationMessageInfos)
  TMessage(int64_t AConversation, std::string AText, double ADate, bool ARead, std::string ASender)
      : FConversation(AConversation),
        FText(std::move(AText)),
        FDate(ADate),
        FRead(ARead),
        FSender(std::move(ASender)) {}
  int64_t GetConversationId() override { return FConversation; }
  // The same id for every message, so the notifier gets no help from ids in telling them apart.
  int64_t GetMessageId() override { return 1; }
  std::string GetMessage() override { return FText; }
  // A larger number is a later date, so the test's values 1.0 to 4.0 put its messages in time
  // order.
  TDateTime GetDate() override { return TDateTime(FDate); }
  bool GetIsRead() override { return FRead; }
  std::string GetSenderEmail() override { return {}; }
  std::string GetSenderName() override { return FSender; }
  std::string GetUsersName() override { return {}; }
  std::string GetConversationName() override { return {}; }

 private:
  int64_t FConversation;
  std::string FText;
  double FDate;
  bool FRead;
  std::string FSender;
};

class TTaskFactory : public TInterfacedObject, public IQ3XMessageListDisplayerCallFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMessageListDisplayerCallFactory)
  Ptr<IQ3XThreadPoolTask> CreateTask(int64_t AConversationId) override {
    // Records which conversation a callback was requested for, so the test can also see that none
    // was made for a message that shows no toast.
    Asked.push_back(AConversationId);
    return MakeAs<IQ3XThreadPoolTask, TCountingTask>();
  }
  std::vector<int64_t> Asked;
};

TEST(ConversationMessageNotifierTest, UnreadNewerMessagesOnceEachInListOrderWithCutTexts) {
  TEnglishTexts texts;
  auto manager = Make<TRecordingManager>();
  auto tasks = Make<TTaskFactory>();
  auto factory = MakeAs<IQ3XNotifierFactory, TQ3XConversationMessageNotifierFactory>(
      Ptr<IQ3XUINotificationManager>(manager), Ptr<IQ3XMessageListDisplayerCallFactory>(tasks));
  Ptr<IQ3XNotifier> notifier = factory->CreateNotifier();
  // One character over the limit and exactly at it. The longer text is cut to 97 characters plus
  // "...", which makes 100 again; the other stays whole.
  const std::string long101(101, 'a'), long100(100, 'b');
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(IInterfacePtr(MakeAs<IQ3XConversationMessageInfos, TMessage>(11, long101, 1.0, false, "Ann")));
  list->Add(IInterfacePtr(MakeAs<IQ3XConversationMessageInfos, TMessage>(12, long100, 2.0, false, "Bob")));
  // Markup in the text and in the sender's name must reach the toast's message unchanged.
  list->Add(IInterfacePtr(
      MakeAs<IQ3XConversationMessageInfos, TMessage>(13, "<b>x</b>", 3.0, false, "<i>Eve</i>")));
  // The newest message is already read: it must show no toast, yet its date still counts as seen.
  list->Add(IInterfacePtr(MakeAs<IQ3XConversationMessageInfos, TMessage>(14, "read", 4.0, true, "Dan")));
  notifier->Update(IInterfacePtr(list));
  ASSERT_EQ(manager->Pushed.size(), 3u);
  EXPECT_EQ(Param(manager->Pushed[0].Model, "Message"), "Ann\n\n" + std::string(97, 'a') + "...");
  EXPECT_EQ(Param(manager->Pushed[1].Model, "Message"), "Bob\n\n" + long100);
  EXPECT_EQ(Param(manager->Pushed[2].Model, "Message"), "<i>Eve</i>\n\n<b>x</b>");
  for (const TPushed& p : manager->Pushed) {
    EXPECT_EQ(p.Scene, "informationNotificationScene");
    EXPECT_EQ(p.LifeTime, 12500);
    EXPECT_EQ(Param(p.Model, "MessageTitle"), "New message");
    EXPECT_EQ(BagOf(p.Model)->GetParam(RawByteString("MessageType")).ToInteger(), 4);
    EXPECT_TRUE(BagOf(p.Model)->GetParam(RawByteString("MessageSoundFlag")).ToBoolean());
    EXPECT_NE(Query<IQ3XSceneModelList>(p.Model)->GetSceneModel("ActionBackgroundCallback"), nullptr);
  }
  EXPECT_EQ(tasks->Asked, (std::vector<int64_t>{11, 12, 13}));
  auto* concrete = dynamic_cast<TQ3XConversationMessageNotifier*>(notifier.get());
  EXPECT_EQ(concrete->LastMsgDate().Value, 4.0) << "the read message's date counts too";
  // The same list again: no date is later than the 4.0 remembered from the first pass, so nothing
  // is pushed a second time.
  notifier->Update(IInterfacePtr(list));
  EXPECT_EQ(manager->Pushed.size(), 3u);
  // A null list is accepted and does nothing, while the flush is passed on to the manager.
  notifier->Update(nullptr);
  notifier->FlushAllNotifications();
  EXPECT_EQ(manager->Calls, (std::vector<std::string>{"Flush"}));
}

class TWSError : public TInterfacedObject, public IQ3XWebServiceError {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceError, IQ3XCloneable)
  TWSError(std::string AClass, std::string AMessage)
      : FClass(std::move(AClass)), FMessage(std::move(AMessage)) {}
  IInterfacePtr Clone() override { return nullptr; }
  // Only wseNone gives the server's own text. A notifier that asked in another context would show
  // "translated" and fail the message check.
  std::string GetExceptionMsg(TQ3XWebServiceErrorTranslationContext AContext) override {
    return AContext == wseNone ? FMessage : "translated";
  }
  int32_t GetExceptionJSonCode() override { return -1; }
  std::string GetExceptionClass() override { return FClass; }
  bool IsNetworkException() override { return false; }
  bool IsAuthenticationException() override { return false; }

 private:
  std::string FClass, FMessage;
};

TEST(WebServiceWarningNotifierTest, OnlyTheTwoWarningClassesShowTheServersText) {
  auto manager = Make<TRecordingManager>();
  auto notifier = Make<TQ3XWebServiceWarningNotifier>(Ptr<IQ3XUINotificationManager>(manager));
  struct TCase {
    const char* Class;
    bool Handled;
  };
  // The first name has spaces around it and is all lower case, so matching must ignore both. The
  // last is just the beginning of a handled name, and a partial match must not count.
  for (const TCase& c :
       {TCase{" emailsendingfailedexception ", true}, TCase{"UnableToAddConfcallException", true},
        TCase{"ObjectNotFoundException", false}, TCase{"EmailSendingFailed", false}}) {
    SCOPED_TRACE(c.Class);
    manager->Pushed.clear();
    // The result tells the caller whether the error was dealt with; an error that was not must
    // push nothing.
    EXPECT_EQ(notifier->HandleError(MakeAs<IQ3XWebServiceError, TWSError>(c.Class, "Mail server down")),
              c.Handled);
    ASSERT_EQ(manager->Pushed.size(), c.Handled ? 1u : 0u);
    if (!c.Handled) continue;
    EXPECT_EQ(manager->Pushed[0].LifeTime, 7000);
    EXPECT_EQ(manager->Pushed[0].Scene, "informationNotificationScene");
    EXPECT_EQ(Param(manager->Pushed[0].Model, "Message"), "Mail server down");
    EXPECT_FALSE(BagOf(manager->Pushed[0].Model)->ContainsParam(RawByteString("MessageTitle")));
  }
}

// -- the bubble group colours

TEST(BubbleGroupColorsTest, GroupsKeepTheirColourAndFreedColoursAreReused) {
  auto colors = Make<TQ3XBubbleGroupColors>();
  // The id -1 has a fixed colour of its own, while an id that was never registered, such as 5,
  // gets the fallback colour.
  EXPECT_EQ(colors->GetGroupColor(-1), "$FF444444");
  EXPECT_EQ(colors->GetGroupColor(5), "$FFFFFFFF");
  // Colours are handed out in list order: 7 takes the first and 3 the second. The -1 and the
  // repeated 7 are there to show that neither disturbs this.
  colors->UpdateGroupsId({7, 3, -1, 7});
  EXPECT_EQ(colors->GetGroupColor(7), "$FFFF9E56");
  EXPECT_EQ(colors->GetGroupColor(3), "$FF67B3F4");
  // The list replaces the previous groups: 3 is still in it and keeps its colour, 7 is gone and
  // frees the first one, and 9 picks that up. Group 7 then reads as unknown.
  colors->UpdateGroupsId({3, 9});
  EXPECT_EQ(colors->GetGroupColor(3), "$FF67B3F4");
  EXPECT_EQ(colors->GetGroupColor(9), "$FFFF9E56");
  EXPECT_EQ(colors->GetGroupColor(7), "$FFFFFFFF");

  IQ3XGroupIds many;
  // Ids 100 to 116 are 17 groups for 16 colours. Groups 3 and 9 are not among them, so the whole
  // palette is free and is dealt out from its start.
  for (int32_t i = 100; i < 117; ++i) many.push_back(i);
  colors->UpdateGroupsId(many);
  const std::vector<std::string> palette = {
      "$FFFF9E56", "$FF67B3F4", "$FF99F9B4", "$FFFAD749", "$FFF97481", "$FF7DFAE7", "$FFF78BF6", "$FFAA94FB",
      "$FFE0C494", "$FFB5EDFF", "$FFD2FEC3", "$FFFFF6A7", "$FFFFDAD5", "$FFCFFFF3", "$FFF1C8FF", "$FFC1CCFC"};
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(colors->GetGroupColor(100 + i), palette[size_t(i)]);
  // The seventeenth group finds no colour left and gets the same fallback as an unknown id, rather
  // than sharing one from the palette.
  EXPECT_EQ(colors->GetGroupColor(116), "$FFFFFFFF");
  test::TLogCapture capture;
  colors->GetGroupColor(100);
}

}  // namespace notification_services_test
}  // namespace q3x
