// The message list controller over a recording view and held services: long
// texts sent in chunks of 255 UTF-16 units one after the other (a failed
// chunk stops the rest, a surrogate pair at the cut stays whole), the title
// and the moderator rights from the conversation, a conversation that no
// longer exists closing the scene, deletions, the refresh shown only while
// active, and the call actions stopped after a warning of the call helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ConversationList/Q3XConversationTestFakes.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListSceneControllerImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x::message_list_controller_test {

using namespace conversation_test;

// Every call as a line: "SetState 2", "SetTitle A, B|", "SetError boom".
class TView : public TFinalizableInterfacedObject, public IQ3XMessageListSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XMessageListSceneView, IQ3XSceneView)
  explicit TView(TLog* ALog) : FLog(ALog) {}
  void SetConversationTitle(const std::string& ATitle, const std::string& ATopic) override {
    FLog->push_back("SetTitle " + ATitle + "|" + ATopic);
  }
  void UpdateMessagesList(const Ptr<IQ3XInterfaceList>& AMessages) override {
    FLog->push_back("UpdateMessagesList " + std::to_string(AMessages ? AMessages->GetCount() : -1));
  }
  void SetState(TQ3XMessageListSceneState AState) override {
    FLog->push_back("SetState " + std::to_string(static_cast<int>(AState)));
  }
  void SetError(const std::string& AError) override { FLog->push_back("SetError " + AError); }
  void SetCanModify(bool ACan) override { FLog->push_back(ACan ? "SetCanModify 1" : "SetCanModify 0"); }
  void GiveFocus() override {}

 private:
  TLog* FLog;
};

class TCallHelper : public TInterfacedObject, public IQ3XInstantMeetingHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInstantMeetingHelper)
  explicit TCallHelper(TLog* ALog) : FLog(ALog) {}
  void Initialize() override {}
  void InviteToAnInstantMeeting(bool, const Ptr<IQ3XInterfaceList>&, bool) override {}
  void VideoCall(bool AAudioOnly, const Ptr<IQ3XInterfaceList>& AUsers) override {
    FLog->push_back(std::string(AAudioOnly ? "AudioCall " : "VideoCall ") +
                    std::to_string(AUsers ? AUsers->GetCount() : -1));
  }
  void SetInstantMeetingProcessListener(const Ptr<IQ3XInstantMeetingProcessListener>&) override {}

 private:
  TLog* FLog;
};

class MessageListControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    Controller = Make<TQ3XMessageListSceneController>(
        Ptr<IQ3XStageController>(Stage), Ptr<IQ3XMessageListSceneView>(View),
        SignedIn("me@x.org", "My", "Self"), 4294967297LL,
        Ptr<IQ3XAsyncMessageService>(Make<TMessageService>(&Calls)),
        Ptr<IQ3XAsyncMeetingService>(Make<TMeetingService>(&Calls)), Ptr<IQ3XQMDSComMgr>(ComMgr),
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        Ptr<IQ3XMeetingConnectionService>(Make<meeting_list_test::TRecordingConnectionService>(&Log)),
        Ptr<IQ3XInstantMeetingHelper>(Make<TCallHelper>(&Log)),
        Ptr<IQ3XAsyncConversationService>(Make<TConversationService>(&Calls)),
        Ptr<IQ3XConversationHelper>(Make<TNoHelper>()), Ptr<IQ3XStageController>(MainStage));
    Controller->Initialize();
    Controller->Activate();
  }
  void TearDown() override {
    if (Controller) Controller->Finalize();
  }
  // The conversation read at Initialize, answered with AConversation.
  void AnswerConversation(const IInterfacePtr& AConversation) {
    ASSERT_EQ(Calls.Names().at(0), "GetConversationById 4294967297");
    Calls.Held.at(0)->Answer(AConversation);
  }
  static IInterfacePtr Conversation(const std::string& AName, std::vector<std::string> AModerators,
                                    std::vector<IInterfacePtr> AMembers) {
    auto c = MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>();
    c->SetConversationName(AName);
    c->SetModeratorsEmails(AModerators);
    auto members = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (auto& m : AMembers) members->Add(m);
    c->SetConversationMembers(members);
    return IInterfacePtr(c);
  }
  // The texts sent so far, in order.
  std::vector<std::string> Sent() {
    std::vector<std::string> texts;
    for (const auto& c : Calls.Starting("SendMessage 4294967297 ")) texts.push_back(c->Name.substr(23));
    return texts;
  }

  class TNoHelper : public TInterfacedObject, public IQ3XConversationHelper {
   public:
    Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConversationHelper)
    void ViewConversation(int64_t) override {}
    void SendNewContactsRequests(const Ptr<IQ3XInterfaceList>&) override {}
  };

  TLog Log, StageLog, MainLog;
  TCalls Calls;
  Ptr<TView> View = Make<TView>(&Log);
  Ptr<TComMgr> ComMgr = Make<TComMgr>(&Log);
  Ptr<TRecordingStage> Stage = Make<TRecordingStage>(&StageLog);
  Ptr<TRecordingStage> MainStage = Make<TRecordingStage>(&MainLog);
  Ptr<TQ3XMessageListSceneController> Controller;
};

TEST_F(MessageListControllerTest, LongTextsGoInChunksOneAfterTheOtherAndAFailureStopsTheRest) {
  EXPECT_EQ(Log.at(0), "StartConversationRefresh 4294967297");
  const std::string text = std::string(255, 'a') + std::string(255, 'b') + std::string(90, 'c');
  Controller->SendTextMessage(text);
  ASSERT_EQ(Sent(), (std::vector<std::string>{std::string(255, 'a')}));
  Calls.Last("SendMessage 4294967297 " + std::string(255, 'a'))->Answer(Success());
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], std::string(255, 'b'));
  Calls.Held.back()->Answer(Success());
  ASSERT_EQ(Sent().size(), 3u);
  EXPECT_EQ(Sent()[2], std::string(90, 'c'));
  const int refreshes = ComMgr->Refresh->Refreshes;
  Log.clear();
  Calls.Held.back()->Answer(Success());
  EXPECT_EQ(Log, TLog{"SetState 4"});
  EXPECT_EQ(ComMgr->Refresh->Refreshes, refreshes + 1);

  // The second chunk fails: the error shows and the third is never sent.
  Calls.Held.clear();
  Log.clear();
  Controller->SendTextMessage(text);
  Calls.Held.back()->Answer(Success());
  Calls.Held.back()->Answer(Failure("Server down"));
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Log, TLog{"SetError Server down"});

  // Exactly 255 units: one message.
  Calls.Held.clear();
  Controller->SendTextMessage(std::string(255, 'x'));
  Calls.Held.back()->Answer(Success());
  EXPECT_EQ(Sent(), (std::vector<std::string>{std::string(255, 'x')}));
}

TEST_F(MessageListControllerTest, ASurrogatePairAtTheCutStaysWhole) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 units
  // The pair at units 255 and 256 (counted from 1) goes whole to the second
  // message; an ill-formed byte becomes U+FFFD.
  Controller->SendTextMessage(std::string(254, 'a') + emoji + "tail\xFF");
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0], std::string(254, 'a'));
  Calls.Held.back()->Answer(Success());
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_EQ(Sent()[1], emoji + "tail\xEF\xBF\xBD");
  EXPECT_EQ(Utf16Length(FirstMessageChunk(std::string(253, 'a') + emoji)), 255u);
}

TEST_F(MessageListControllerTest, TitleModeratorRightsAndAConversationThatIsGone) {
  // Without a name: the other members' names joined, the signed-in user left
  // out whatever the letter case of his name; a moderator entry in another
  // letter case gives no rights.
  Log.clear();
  AnswerConversation(Conversation(
      "", {"ME@x.org", "z@x.org"},
      {User("a@x.org", 1, "A", ""), User("me@x.org", 2, "my", "SELF"), User("b@x.org", 3, "B", "")}));
  EXPECT_EQ(Log, (TLog{"SetTitle A, B|", "SetCanModify 0"}));

  Log.clear();
  Controller->VideoCall(true);
  EXPECT_EQ(Log, TLog{"AudioCall 3"});
  Controller->ViewParticipants();
  EXPECT_EQ(StageLog, TLog{"PushScene conversationEditionInviteScene"});
  const auto model = Query<IQ3XSceneModelList>(Stage->Model);
  ASSERT_TRUE(model);
  const auto readOnly = Query<IQ3XBoolean>(model->GetSceneModel("IsAttendeeViewReadOnly"));
  ASSERT_TRUE(readOnly);
  EXPECT_TRUE(readOnly->GetValue());

  test::TLogCapture logs;
  Controller->Initialize();  // a second read of the conversation
  Calls.Held.back()->Answer(Failure("gone", "ObjectNotFoundException"));
  std::vector<std::string> lines;
  for (const auto& line : logs->Lines())
    if (line.Category == "TQ3XMessageListSceneController")
      lines.push_back(std::to_string(static_cast<int>(line.Level)) + " " + line.Text);
  EXPECT_EQ(lines, std::vector<std::string>{std::to_string(static_cast<int>(lvInfo)) +
                                            " Conversation no longer exists [Update_GetConversationByID, "
                                            "ObjectNotFoundException]"});
  EXPECT_EQ(StageLog.back(), "PopScene");
}

TEST_F(MessageListControllerTest, ANamedConversationOfAModerator) {
  Log.clear();
  AnswerConversation(Conversation("Team", {"a@x.org", "me@x.org"}, {User("a@x.org", 1, "A", "")}));
  EXPECT_EQ(Log, (TLog{"SetTitle Team|", "SetCanModify 1"}));
  Controller->EditConversation();
  EXPECT_EQ(MainLog, TLog{"PopToFirstAndPush conversationGeneralEdition"});
  EXPECT_EQ(Controller->GetSceneName(), "messageListScene");
}

TEST_F(MessageListControllerTest, BeforeTheConversationIsReadEditAndViewDoNothing) {
  Controller->EditConversation();
  Controller->ViewParticipants();
  EXPECT_TRUE(StageLog.empty());
  EXPECT_TRUE(MainLog.empty());
}

TEST_F(MessageListControllerTest, RefreshDeletionsAndWarnings) {
  Log.clear();
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(Entry({}));
  ComMgr->Refresh->Deliver(list);
  EXPECT_EQ(Log, (TLog{"UpdateMessagesList 1", "SetState 2"}));

  Log.clear();
  Controller->DeleteMessage(9);
  const int refreshes = ComMgr->Refresh->Refreshes;
  Calls.Last("DeleteMessage 9")->Answer(Success());
  EXPECT_EQ(ComMgr->Refresh->Refreshes, refreshes + 1);

  Controller->DeleteConversation();
  Calls.Last("DeleteConversation 4294967297")->Answer(Failure("refused"));
  EXPECT_EQ(Log, TLog{"SetError refused"});
  EXPECT_TRUE(StageLog.empty());
  Controller->DeleteConversation();
  Calls.Held.back()->Answer(Success());
  EXPECT_EQ(StageLog, TLog{"PopScene"});

  // After a warning of the call helper: no calls, refreshes without them.
  Log.clear();
  Controller->WarningCallBack();
  Controller->VideoCall(false);
  Controller->ScheduleMeeting();
  ComMgr->Refresh->Deliver(list);
  EXPECT_EQ(Log, (TLog{"SetState 1", "UpdateMessagesList 1", "SetState 1"}));
  EXPECT_TRUE(Calls.Starting("GetMyDefaultMeetingInfos").empty());

  // Inactive: the refresh reaches the scene no more; Finalize stops it.
  Controller->Deactivate();
  Log.clear();
  ComMgr->Refresh->Deliver(list);
  EXPECT_TRUE(Log.empty());
  Controller->Finalize();
  EXPECT_EQ(Log, TLog{"StopConversationRefresh"});
}

}  // namespace q3x::message_list_controller_test
