// The reactions popup made by its factory, in a real window under Xvfb and
// openbox, over two real chat managers of one loopback meeting with real
// keys: XTest clicks on the four reaction icons reach the other site's chat
// as "clap", "+1", "<3" and ":')"; the hand goes through the in-meeting
// controller's RaiseHand, which toggles it (also after the toolbar raised
// it); the separator and the background send nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"
#include "Client/Src/UI/Scene/InMeeting/InMeetingViewDoubles.h"
#include "Client/Src/UI/Scene/Reactions/Panel/Impl/Q3XReactionsSceneImpl.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::reactions_panel_test {

namespace drv = ui::test;

// What the receiving site's chat hears.
class TChatHeard : public TInterfacedObject, public IQ3XChatChangeAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatChangeAware)
  void OnReceivedText(int32_t, const std::string&, const std::string& AText) override {
    Texts.push_back(AText);
  }
  std::vector<std::string> Texts;
};

// The in-meeting controller's hand as the meeting does it: the reaction's
// chat text, then the bus message the tiles (and the popup) follow.
class THandController : public test::TRecordingInMeetingController {
 public:
  void RaiseHand(bool AValue) override {
    test::TRecordingInMeetingController::RaiseHand(AValue);
    Chat->SendText(Chat->GetLocalNickname(), TQ3XReactionsHelper{rHand}.ToString(AValue));
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("reaction", MakeAs<IQ3XInteger, TQ3XInteger>(static_cast<int32_t>(rHand)));
    model->AddSceneModel("reactionValue", MakeAs<IQ3XBoolean, TQ3XBoolean>(AValue));
    GetBus()->Send(cBusChannel_SendReaction, IInterfacePtr(model));
  }
  Ptr<IQ3XChatManager> Chat;
};

TEST(ReactionsPanelTest, IconsSendTheirReactionsAndTheHandTogglesThroughTheMeeting) {
  ASSERT_TRUE(test::GtkSession().Session.Ready());
  ASSERT_TRUE(drv::StartApp());
  UIFrameworkInitialize();
  test::TMediaSites sites;
  test::TMediaSite& A = sites.Add(1);
  test::TMediaSite& B = sites.Add(2);
  ASSERT_TRUE(B.FetchKeyOf(A));
  std::optional<test::TSimulatedTime> sim;
  sim.emplace();
  auto manager = [](test::TMediaSite& ASite, const std::string& ANick) {
    return Make<TQ3XChatManager>(
        MakeAs<IQ3XLocalChatService, TQ3XLocalChatService>(ASite.Engine),
        MakeAs<IQ3XRemoteChatServiceFactory, TQ3XRemoteChatServiceFactory>(ASite.Engine), ANick, nullptr);
  };
  auto ann = manager(A, "Ann");
  auto bob = manager(B, "Bob");
  bob->AddChatUserService(ann->GetLocalAdressChatService(), 1);
  auto heard = Make<TChatHeard>();
  bob->RegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(heard));
  // Ann's output reaches Bob once he has subscribed: warm up first.
  ASSERT_TRUE(test::TMediaSites::PumpUntil([&] {
    ann->SendText("", "warm");
    return !heard->Texts.empty();
  }));
  // For 200 ms after the first sync point a sample may come twice; warm-up
  // texts still on their way are left out of what is compared.
  (*sim)->Advance(201);
  heard->Texts.clear();

  auto meeting = Make<THandController>();
  meeting->Chat = Ptr<IQ3XChatManager>(ann);
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("chatmanager", IInterfacePtr(Ptr<IQ3XChatManager>(ann)));
  model->AddSceneModel("InMeetingController", IInterfacePtr(Ptr<IQ3XInMeetingController>(meeting)));
  auto stage = Make<test::TTestStageController>();
  auto factory = Make<TQ3XReactionsSceneFactory>();
  Ptr<IQ3XSceneController> scene = factory->CreateScene(model, Ptr<IQ3XStageController>(stage));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetSceneName(), "reactionsScene");
  auto* view = dynamic_cast<TQ3XReactionsFmxSceneView*>(Query<IQ3XFmxSceneView>(scene->GetSceneView()).get());
  ASSERT_NE(view, nullptr);
  auto form = std::make_unique<ui::Form>();
  form->setBounds(120, 120, 292, 60);
  view->GetFmxScene()->setParent(form.get());
  ASSERT_TRUE(drv::ShowAndFocus(*form));
  ASSERT_TRUE(drv::WaitFrame(*form));
  EXPECT_TRUE(drv::SaveShot(*form, "reactions-popup"));
  // Tags by reaction, and left to right like, laughter, heart, applause, hand.
  for (int r = 0; r <= 4; ++r) EXPECT_EQ(view->Icons[r]->tag(), r);
  EXPECT_LT(view->LayoutOf(rLike)->position().x, view->LayoutOf(rLaugh)->position().x);
  EXPECT_LT(view->LayoutOf(rApplaud)->position().x, view->Separator->position().x);
  EXPECT_LT(view->Separator->position().x, view->LayoutOf(rHand)->position().x);

  auto waitHeard = [&](const std::vector<std::string>& AExpected) {
    return test::TMediaSites::PumpUntil([&] {
      ProcessMainThreadQueue();
      std::erase(heard->Texts, "warm");
      return heard->Texts == AExpected;
    });
  };
  std::vector<std::string> expected;
  for (TQ3XReactions r : {rApplaud, rLike, rHeart, rLaugh}) {
    SCOPED_TRACE(static_cast<int>(r));
    drv::Click(*view->Icon(r));
    expected.push_back(TQ3XReactionsHelper{r}.ToString(true));
    ASSERT_TRUE(waitHeard(expected));
  }
  EXPECT_EQ(expected, (std::vector<std::string>{"clap", "+1", "<3", ":')"}));
  EXPECT_TRUE(meeting->Calls.empty());

  // The hand: raised, lowered, through the meeting.
  drv::Click(*view->Icon(rHand));
  expected.push_back("hand");
  ASSERT_TRUE(waitHeard(expected));
  drv::Click(*view->Icon(rHand));
  expected.push_back("!hand");
  ASSERT_TRUE(waitHeard(expected));
  EXPECT_EQ(meeting->Calls, (std::vector<std::string>{"RaiseHand true", "RaiseHand false"}));
  // Raised from the toolbar, the popup's next click lowers it.
  meeting->RaiseHand(true);
  expected.push_back("hand");
  ASSERT_TRUE(waitHeard(expected));
  drv::Click(*view->Icon(rHand));
  expected.push_back("!hand");
  ASSERT_TRUE(waitHeard(expected));
  EXPECT_EQ(meeting->Calls.back(), "RaiseHand false");

  // The separator and the background send nothing.
  const size_t calls = meeting->Calls.size();
  drv::Click(*view->Separator);
  // The background's own edge, outside the icons' layouts.
  const ui::PointF edge{1, 1};
  drv::ClickAt(drv::ScreenPoint(*view->Background, &edge));
  view->ReactionClick(view->Separator);
  ann->SendText("", "marker");
  expected.push_back("marker");
  ASSERT_TRUE(waitHeard(expected));
  EXPECT_EQ(meeting->Calls.size(), calls);

  FinalizeIntf(scene);
  scene.reset();
  ui::Form::HideAll();
  form.reset();
  bob->UnRegisterAsChatChangeAware(Ptr<IQ3XChatChangeAware>(heard));
  ann->Finalize();
  bob->Finalize();
  ProcessMainThreadQueue();
  sim.reset();
}

TEST(ReactionsPanelTest, TheFactoryNeedsAModelWithTheChatManager) {
  auto factory = Make<TQ3XReactionsSceneFactory>();
  auto stage = Make<test::TTestStageController>();
  EXPECT_ANY_THROW(factory->CreateScene(nullptr, Ptr<IQ3XStageController>(stage)));
  EXPECT_ANY_THROW(factory->CreateScene(MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>(),
                                        Ptr<IQ3XStageController>(stage)));
  ProcessMainThreadQueue();
}

}  // namespace q3x::reactions_panel_test
