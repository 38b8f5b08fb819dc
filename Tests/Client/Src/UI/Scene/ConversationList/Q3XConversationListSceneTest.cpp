// The conversation list scene made by its factory in a real window under
// Xvfb, fed by a periodic list of the test: newest conversation first, the
// title and message cuts, the search box typed through XTest (blank text
// shows all, only A to Z folded), the 200-row cap and its "too many" row
// counted against the unfiltered list, a clicked row opening the message
// list with the whole 64-bit id, New opening the first page of a group, and
// a failed refresh keeping the rows.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Contacts/Q3XContactSceneTestBase.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationListSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/ConversationList/Q3XConversationTestFakes.h"
#include "Client/Src/UI/Scene/Q3XConversationHelper.h"
#include "Client/Src/UI/Scene/Q3XMessageListSceneContract.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"

namespace q3x::conversation_list_scene_test {

namespace drv = ui::test;
using namespace conversation_test;

class TNoStageFactory : public TInterfacedObject, public IQ3XWindowedStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWindowedStageFactory)
  Ptr<IQ3XStageController> CreateStage(const std::string&, int32_t, int32_t, int32_t, int32_t, bool, bool,
                                       bool, TNotifyEvent, const std::string&,
                                       const Ptr<IQ3XWindowPositionPersistence>&, ui::WindowState) override {
    return nullptr;
  }
  Ptr<IQ3XWindowedStageFormAccessor> GetLastWindowedStageFormAccessor() override { return nullptr; }
};

// Each test gets a complete scene built by the real factory, with its data source, services and
// stages replaced by fakes. Rows arrive only when a test calls Deliver on LastMessages.
class ConversationListSceneTest : public test::TContactSceneTest {
 protected:
  ConversationListSceneTest() : TContactSceneTest(480, 560) {}
  void SetUp() override {
    TContactSceneTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // scene would be built on a half-prepared fixture.
    if (HasFatalFailure()) return;
    // The three services share one Calls, so an empty Calls.Held proves that none of them was
    // asked for anything.
    auto factory = MakeAs<IQ3XSceneFactory, TQ3XConversationListSceneFactory>(
        Ptr<IQ3XAsyncServicePeriodicOperation>(LastMessages),
        MakeAs<IQ3XWindowedStageFactory, TNoStageFactory>(),
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(IInterfacePtr(Make<TMessageService>(&Calls))),
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(IInterfacePtr(Make<TContactService>(&Calls))),
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(
            IInterfacePtr(Make<TConversationService>(&Calls))));
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("ConnectInfos", IInterfacePtr(SignedIn("me@x.org", "My", "Self")));
    // The main stage travels in the model under "StageController", while the stage the list itself
    // lives on is the second argument of CreateScene. Swapping them would send row clicks and the
    // New button to each other's log.
    model->AddSceneModel("StageController", IInterfacePtr(Ptr<IQ3XStageController>(MainStage)));
    Controller = factory->CreateScene(model, Ptr<IQ3XStageController>(Stage));
    View = ShowView<TQ3XConversationListFmxSceneView>();
    // A fatal failure here keeps the test body from running, so the tests can use View without
    // checking it again.
    ASSERT_NE(View, nullptr);
  }
  // The texts of a row's part, in row order.
  std::vector<std::string> Texts(const char* APart) {
    std::vector<std::string> texts;
    for (int i = 0; i < View->ConversationMessageListBox->count(); ++i) {
      auto* label = View->ConversationMessageListBox->item(i)->findStyleResource<ui::Label>(APart);
      texts.push_back(label ? label->text() : "<none>");
    }
    return texts;
  }
  // The first AMatching entries carry "match" and are also the oldest, since the date rises with
  // i. Sorted newest first, the matching rows therefore come after all the others.
  static Ptr<IQ3XInterfaceList> Many(int ACount, int AMatching) {
    auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (int i = 0; i < ACount; ++i)
      l->Add(Entry({.ConversationId = i,
                    .Message = i < AMatching ? "match" : "other",
                    .Date = 45000.0 + i,
                    .UsersName = "U" + std::to_string(i)}));
    return l;
  }

  TCalls Calls;
  // The same object is handed to the scene factory in SetUp, so what a test delivers here reaches
  // the scene as a refresh result.
  Ptr<TTestPeriodicList> LastMessages = Make<TTestPeriodicList>();
  TLog StageLog, MainLog;
  Ptr<TRecordingStage> Stage = Make<TRecordingStage>(&StageLog);
  Ptr<TRecordingStage> MainStage = Make<TRecordingStage>(&MainLog);
  TQ3XConversationListFmxSceneView* View = nullptr;
};

TEST_F(ConversationListSceneTest, NewestFirstWithTheTitleAndMessageCutsAndASearchThatFoldsOnlyAToZ) {
  Controller->Activate();
  // Activating the scene asks for one refresh at once, and the wait indicator stays on until the
  // first list is delivered.
  EXPECT_EQ(LastMessages->Refreshes, 1);
  EXPECT_TRUE(View->WaitAniIndicator->visible());
  // The lengths sit at the cuts: a 41-character title becomes 37 characters plus three dots, 40 in
  // all, while one of exactly 40 stays whole. A 71-character message becomes 67 plus the dots, 70
  // in all.
  const std::string title41(41, 't'), title40(40, 'u'), message71(71, 'm');
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // The ampersand and the tags are expected back unchanged, so message text must be shown as it is
  // and not read as markup.
  list->Add(
      Entry({.ConversationId = 1, .Message = "Old & <b>tagged</b>", .Date = 45001, .UsersName = title40}));
  // Added second but with the latest date, so it must move to the top. It also has a conversation
  // name, which is shown as the title instead of the default users' names.
  list->Add(Entry({.ConversationId = 2,
                   .Message = message71,
                   .Date = 45003,
                   .IsRead = false,
                   .SenderEmail = "carol@x.org",
                   .ConversationName = title41}));
  list->Add(Entry({.ConversationId = 3, .Message = "Middle", .Date = 45002, .UsersName = "Émile, Bob"}));
  LastMessages->Deliver(list);
  EXPECT_FALSE(View->WaitAniIndicator->visible());
  EXPECT_TRUE(View->ContentPanel->visible());
  EXPECT_FALSE(View->NoConversationLabel->visible());
  EXPECT_EQ(Texts("UsersName"),
            (std::vector<std::string>{title41.substr(0, 37) + "...", "Émile, Bob", title40}));
  EXPECT_EQ(Texts("Message"),
            (std::vector<std::string>{message71.substr(0, 67) + "...", "Middle", "Old & <b>tagged</b>"}));
  // Only the entry made with IsRead false gets the unread style; the next row relies on the
  // default of true in TEntry.
  EXPECT_EQ(View->ConversationMessageListBox->item(0)->styleLookup(),
            "not_Read_conversation_Message_listboxitemstyle");
  EXPECT_EQ(View->ConversationMessageListBox->item(1)->styleLookup(),
            "conversation_Message_listboxitemstyle");
  drv::WaitFrame(*FForm);
  drv::SaveShot(*FForm, "conversation-list");

  // Typed through XTest: capitals find the lower-case e-mail; an accented
  // capital is not its lower-case form; blanks alone show everything.
  drv::Click(*View->SearchBox);
  // The keys go to whatever has the focus, which is why the box is clicked first. Only the second
  // entry contains carol, in its sender's e-mail.
  drv::Type("CAROL");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->ConversationMessageListBox->count() == 1; }));
  EXPECT_EQ(Texts("Message"), (std::vector<std::string>{message71.substr(0, 67) + "..."}));
  // The only name close to this is "Émile, Bob", whose capital É does not fold, so the list must
  // become empty.
  View->SearchBox->setText("émile");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->ConversationMessageListBox->count() == 0; }));
  View->SearchBox->setText("");
  drv::Type("   ");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->ConversationMessageListBox->count() == 3; }));
  EXPECT_TRUE(Calls.Held.empty());  // no server call for a search

  // A failed refresh keeps the rows.
  LastMessages->Deliver(Failure("down"));
  EXPECT_EQ(View->ConversationMessageListBox->count(), 3);
  EXPECT_TRUE(View->ContentPanel->visible());
}

TEST_F(ConversationListSceneTest, TwoHundredRowsThenTheTooManyRowComparedWithTheUnfilteredCount) {
  Controller->Activate();
  // Rows counts conversations only; the extra "too many" row is added separately when the count is
  // checked.
  struct TCase {
    int Count, Matching;
    const char* Filter;
    int Rows;
    bool TooMany;
  };
  // With 250 entries and 150 matches, capping first would keep entries 50 to 249, of which only
  // 100 match, so 150 rows prove that filtering comes before the cap. The last case shows all 200
  // matches and still gets the extra row, because 250 entries exist.
  for (const TCase& c : {TCase{250, 250, "", 200, true}, TCase{250, 150, "match", 150, false},
                         TCase{200, 200, "", 200, false}, TCase{250, 200, "match", 200, true}}) {
    SCOPED_TRACE(std::to_string(c.Count) + "/" + std::to_string(c.Matching) + " " + c.Filter);
    View->SearchBox->setText(c.Filter);
    LastMessages->Deliver(Many(c.Count, c.Matching));
    // The count is read straight after Deliver without pumping events, so the rows have to be
    // filled within that call.
    const int rows = View->ConversationMessageListBox->count();
    // A wrong count stops the test here, before titles.back() could be called on an empty vector.
    ASSERT_EQ(rows, c.Rows + (c.TooMany ? 1 : 0));
    const std::vector<std::string> titles = Texts("UsersName");
    // The extra row carries its text in the same part as a conversation title and must be the last
    // one.
    EXPECT_EQ(titles.back() == GetRSText("RSTooMuchItems"), c.TooMany);
  }
}

TEST_F(ConversationListSceneTest, EmptyListRowClickAndNewGroup) {
  Controller->Activate();
  // An empty list is a valid answer, unlike a failure: it clears the rows and shows the label.
  LastMessages->Deliver(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
  EXPECT_TRUE(View->NoConversationLabel->visible());
  EXPECT_EQ(View->ConversationMessageListBox->count(), 0);

  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // The id is 2^32 + 1; narrowed to 32 bits anywhere between the row and the pushed model, it
  // would arrive as 1.
  list->Add(Entry({.ConversationId = 4294967297LL, .UsersName = "Big id"}));
  LastMessages->Deliver(list);
  ASSERT_EQ(View->ConversationMessageListBox->count(), 1);
  drv::WaitFrame(*FForm);
  drv::Pump(400);  // past the click guard of a scroll the fill may have made
  drv::Click(*View->ConversationMessageListBox->item(0));
  // The click is handled through the event loop, so the test has to pump until the stage has
  // logged the push.
  ASSERT_TRUE(drv::PumpUntil([&] { return !StageLog.empty(); }));
  EXPECT_EQ(StageLog, TLog{"PushScene messageListScene"});
  int64_t id = 0;
  ASSERT_TRUE(ConversationIdOf(Query<IQ3XSceneModelList>(Stage->Model), id));
  EXPECT_EQ(id, 4294967297LL);
  EXPECT_TRUE(View->WaitAniIndicator->visible());

  drv::Click(*View->NewMessageButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return !MainLog.empty(); }));
  // The group page goes to the main stage and replaces whatever was above its first page, whereas
  // the row click above pushed onto the list's own stage.
  EXPECT_EQ(MainLog, TLog{"PopToFirstAndPush conversationGeneralEdition"});
  const auto model = Query<IQ3XSceneModelList>(MainStage->Model);
  ASSERT_TRUE(model);
  EXPECT_TRUE(Query<IQ3XConnectInfos>(model->GetSceneModel("ConnectInfos")));
  EXPECT_TRUE(Query<IQ3XInterfaceList>(model->GetSceneModel("AttendeesList")));
  EXPECT_TRUE(Query<IQ3XConversationHelper>(model->GetSceneModel("cConversationHelper")));
  // A new group has no existing conversation to describe, so this entry must be absent while the
  // other three are supplied.
  EXPECT_EQ(model->GetSceneModel("ConversationInfos"), nullptr);
}

}  // namespace q3x::conversation_list_scene_test
