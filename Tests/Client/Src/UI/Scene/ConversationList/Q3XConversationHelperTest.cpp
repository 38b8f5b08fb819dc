// The conversation helper and the conversation entry filter: the message
// list pushed with the whole 64-bit id and a main stage only when there is
// one, nothing once the stage is gone; contact requests only for new people
// (user id 0) other than the signed-in user, in list order, a refusal logged
// as a warning; entries ordered by date either way and matched with only A
// to Z folded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XMessageInfosFilterImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Q3XConversationTestFakes.h"
#include "Client/Src/UI/Scene/Impl/Q3XConversationHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XMessageListSceneContract.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"

namespace q3x::conversation_helper_test {

using namespace conversation_test;

// The fixture gives the list's own stage and the main stage separate logs, so a push onto the
// wrong one shows up as an entry in the other log.
class ConversationHelperTest : public testing::Test {
 protected:
  // A fresh helper is built on each call, but the stages, operations and contact service are the
  // fixture's own. What they record therefore adds up when one test builds several helpers.
  Ptr<IQ3XConversationHelper> NewHelper(bool AWithMainStage) {
    return MakeAs<IQ3XConversationHelper, TQ3XConversationHelper>(
        Ptr<IQ3XStageController>(Stage), Operations, SignedIn("Me@X.org", "My", "Self"),
        Ptr<IQ3XAsyncContactService>(Contacts),
        AWithMainStage ? Ptr<IQ3XStageController>(MainStage) : nullptr);
  }
  // Wraps the items in an interface list in the order given, which is the order the contact
  // requests are later checked against.
  Ptr<IQ3XInterfaceList> List(std::vector<IInterfacePtr> AItems) {
    auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (auto& i : AItems) l->Add(i);
    return l;
  }

  // The logs and Calls are declared before the fakes that keep raw pointers to them, so they are
  // destroyed after those fakes.
  TLog Log, MainLog;
  TCalls Calls;
  Ptr<TRecordingStage> Stage = Make<TRecordingStage>(&Log);
  Ptr<TRecordingStage> MainStage = Make<TRecordingStage>(&MainLog);
  Ptr<IQ3XAsyncServiceOperationList> Operations =
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  Ptr<TContactService> Contacts = Make<TContactService>(&Calls);
};

TEST_F(ConversationHelperTest, OpensTheMessageListWithTheWholeIdAndTheMainStageWhenThereIsOne) {
  for (bool withMain : {true, false}) {
    SCOPED_TRACE(withMain ? "main stage" : "no main stage");
    Log.clear();
    auto helper = NewHelper(withMain);
    // Contacts is shared by both passes and its counter is not cleared with Log, so it reads 1
    // after the first helper and 2 after the second. Each helper is thus expected to set the
    // service up once.
    EXPECT_EQ(Contacts->SetUps, withMain ? 1 : 2);
    // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1, which is still a plausible id, so
    // only the exact comparison below reveals a narrowing.
    helper->ViewConversation(4294967297LL);
    ASSERT_EQ(Log, TLog{"PushScene messageListScene"});
    const auto model = Query<IQ3XSceneModelList>(Stage->Model);
    ASSERT_TRUE(model);
    int64_t id = 0;
    ASSERT_TRUE(ConversationIdOf(model, id));
    EXPECT_EQ(id, 4294967297LL);
    // ConversationIdOf yields only the value; this also pins the stored type of the model entry to
    // a 64-bit integer object.
    EXPECT_TRUE(Query<IQ3XInt64>(model->GetSceneModel("ConversationId")));
    const auto prev = Query<IQ3XBoolean>(model->GetSceneModel("PrevPossible"));
    ASSERT_TRUE(prev);
    EXPECT_TRUE(prev->GetValue());
    EXPECT_TRUE(Query<IQ3XConnectInfos>(model->GetSceneModel("ConnectInfos")));
    EXPECT_EQ(model->GetSceneModel("MainStageController") != nullptr, withMain);
  }
  // The main stage is only handed on inside the model; opening a conversation must not push
  // anything onto it.
  EXPECT_TRUE(MainLog.empty());
}

TEST_F(ConversationHelperTest, AGoneStageOpensNothingAndSendsNothing) {
  auto helper = NewHelper(true);
  // This drops the fixture's reference to the stage. The expectations below hold only if the
  // helper does not keep the stage alive itself.
  Stage.reset();
  helper->ViewConversation(3);
  // A new person with id 0 would normally get a request, so the empty call list comes from the
  // missing stage and not from the filter on people.
  helper->SendNewContactsRequests(List({User("new@x.org", 0)}));
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(Calls.Held.empty());
}

TEST_F(ConversationHelperTest, RequestsGoToNewPeopleOtherThanTheSignedInUserInOrder) {
  // The capture starts before the helper exists, so warnings from any later step are collected.
  test::TLogCapture logs;
  auto helper = NewHelper(false);
  helper->SendNewContactsRequests(nullptr);
  // Only the signed-in user, in another letter case: nothing.
  helper->SendNewContactsRequests(List({User("me@x.ORG", 0)}));
  EXPECT_TRUE(Calls.Held.empty());

  helper->SendNewContactsRequests(
      List({User("first@x.org", 0), User("known@x.org", 12), User("ME@x.org", 0), User("second@x.org", 0)}));
  EXPECT_EQ(Calls.Names(),
            (std::vector<std::string>{"RequestContact first@x.org", "RequestContact second@x.org"}));
  // Each answer on its own: a refusal is a warning with the server's text.
  Calls.Held[1]->Answer(Failure("No such user"));
  // The answers arrive in the reverse order of the requests. A plain false is a normal answer and
  // must add no warning, so exactly one is expected below.
  Calls.Held[0]->Answer(IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)));
  std::vector<std::string> warnings;
  for (const auto& line : logs->Lines())
    if (line.Level == lvWarning) warnings.push_back(line.Category + ": " + line.Text);
  // The log category names the helper while the text names the list controller. Both are compared
  // in full, so changing either string breaks this test.
  EXPECT_EQ(warnings, (std::vector<std::string>{"TQ3XConversationHelper: "
                                                "TQ3XConversationListController.OnRequestContact error: "
                                                "No such user"}));
}

TEST(MessageInfosFilterTest, OrdersByDateEitherWayAndFoldsOnlyAToZ) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // The dates go in neither rising nor falling, so both sorts have to move something. Each id is
  // its date as a whole number, which lets the ids show the order.
  for (double date : {45001.0, 45003.0, 45002.0})
    list->Add(Entry({.MessageId = int64_t(date), .Date = date}));
  auto ids = [&list] {
    std::vector<int64_t> r;
    for (int32_t i = 0; i < list->GetCount(); ++i)
      r.push_back(Query<IQ3XConversationMessageInfos>(list->Get(i))->GetMessageId());
    return r;
  };
  auto newest = Make<TQ3XMessageInfosFilter>(true);
  auto oldest = Make<TQ3XMessageInfosFilter>(false);
  // Sort hands back the very list it was given, and ids() reads that same list, so the sorting is
  // done in place.
  EXPECT_EQ(newest->Sort(list), list);
  EXPECT_EQ(ids(), (std::vector<int64_t>{45003, 45002, 45001}));
  oldest->Sort(list);
  EXPECT_EQ(ids(), (std::vector<int64_t>{45001, 45002, 45003}));
  // A negative result puts the first argument first: with newest first, 6 against 5 gives -1. The
  // signs are checked as exact values, not merely as below or above zero.
  EXPECT_EQ(newest->Compare(Entry({.Date = 5}), Entry({.Date = 5})), 0);
  EXPECT_EQ(newest->Compare(Entry({.Date = 6}), Entry({.Date = 5})), -1);
  EXPECT_EQ(oldest->Compare(Entry({.Date = 6}), Entry({.Date = 5})), 1);

  // Every searchable text is distinct, so each matching non-blank filter below hits one known
  // field: LUNCH the message, BOB@MAIL the e-mail, Ébène the sender, carol the users and TEAM the
  // conversation name.
  const auto entry = Entry({.Message = "Lunch?",
                            .SenderEmail = "bob@mail.org",
                            .SenderName = "Bob Ébène",
                            .UsersName = "Bob, Carol",
                            .ConversationName = "Team"});
  struct TCase {
    const char* Filter;
    bool Matches;
  };
  // Blanks around the filter are ignored, and a blank filter matches everything. In "ÉBÈNE" the B,
  // N and E fold, but È stays different from è, so it fails just as "ébène" does.
  for (const TCase& c : {TCase{"", true}, TCase{"  \t ", true}, TCase{"  LUNCH ", true}, TCase{"carol", true},
                         TCase{"BOB@MAIL", true}, TCase{"Ébène", true}, TCase{"ébène", false},
                         TCase{"ÉBÈNE", false}, TCase{"TEAM", true}, TCase{"dave", false}}) {
    SCOPED_TRACE(c.Filter);
    EXPECT_EQ(newest->MatchFilter(entry, c.Filter), c.Matches);
  }
}

}  // namespace q3x::conversation_helper_test
