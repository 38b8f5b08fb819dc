// The waiting-call tile made by its factory, in a real window under Xvfb
// and openbox: its caption, its sound (played once, shared by the tiles of
// one factory, silent with a debug line when the file is missing), its
// elapsed time every 30 s on the simulated clock, and the tile the
// waiting-call manager puts on a video stage for "Room SIP 12" until that
// participant joins.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/InMeeting/impl/Q3XWaitingCallManagerImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallFactoryImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallTestKit.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::waiting_call_scene_test {

namespace drv = ui::test;
using TNames = std::vector<std::string>;

// Records the elapsed times it hears and removes nothing.
class TElapsedListener : public TQ3XWeakInterfacedObject, public IQ3XElapsedTimeWaitingCall {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XElapsedTimeWaitingCall)
  void ElapsedTime(const std::string& ANickName) override { Heard.push_back(ANickName); }
  TNames Heard;
};

// Both entries hold the same name, so tiles made for different names also differ in their element
// id.
IInterfacePtr NicknameModel(const std::string& AName) {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("Nickname", Make<TQ3XString>(AName));
  model->AddSceneModel("BrivelElementID", Make<TQ3XString>(AName));
  return model;
}

class WaitingCallSceneTest : public testing::Test {
 protected:
  // The style book and the strings must be in place before a tile is made, since the tests compare
  // its English caption and its font size.
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    // The program directory is shared by the whole process, so the old value is kept for TearDown
    // to put back.
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    // Four bytes are enough: the recording player just notes the call, and what matters is that
    // the file exists.
    std::ofstream(Sounds.File("waitingcall.wav")) << "RIFF";
  }
  void TearDown() override {
    // Tiles are finalized first, while the stage, the form and the strings still exist. A tile the
    // test has finalized itself comes through here again, so finalizing twice must do no harm.
    for (const Ptr<IQ3XSceneController>& c : Scenes) FinalizeIntf(c);
    Scenes.clear();
    ui::Form::HideAll();
    FForm.reset();
    // Work still queued for the main thread runs before the strings are released, so it cannot
    // meet a missing string module.
    ProcessMainThreadQueue();
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }
  // Scenes keeps a reference, so the tile lives until TearDown even when the caller drops the
  // result, as the test with a second tile does.
  Ptr<IQ3XSceneController> NewTile(const Ptr<TQ3XWaitingCallFactory>& AFactory, const std::string& AName) {
    Scenes.push_back(AFactory->CreateScene(NicknameModel(AName), Ptr<IQ3XStageController>(Stage)));
    return Scenes.back();
  }
  // Gives null when the scene's view is of another class. The pointer is borrowed and holds good
  // as long as the scene keeps its view.
  static TQ3XWaitingCallFmxSceneView* ViewOf(const Ptr<IQ3XSceneController>& AScene) {
    return dynamic_cast<TQ3XWaitingCallFmxSceneView*>(Query<IQ3XFmxSceneView>(AScene->GetSceneView()).get());
  }
  // The form is a member, so the view stays in its window after this returns. A failed assertion
  // here leaves just this method, and the calling test goes on.
  void Show(TQ3XWaitingCallFmxSceneView* AView, const std::string& AShot) {
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(80, 80, 480, 300);
    AView->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    ASSERT_TRUE(drv::WaitFrame(*FForm));
    EXPECT_TRUE(drv::SaveShot(*FForm, AShot));
  }

  test::TTempDir Sounds;
  Ptr<test::TRecordingWavePlayer> Player = Make<test::TRecordingWavePlayer>();
  Ptr<test::TTestStageController> Stage = Make<test::TTestStageController>();
  std::vector<Ptr<IQ3XSceneController>> Scenes;
  std::unique_ptr<ui::Form> FForm;
  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
};

TEST_F(WaitingCallSceneTest, TheTileCallsByTheNameAsGivenAndRingsOnce) {
  auto factory =
      Make<TQ3XWaitingCallFactory>(Sounds.Path().string() + "/", Ptr<IQ3XSimpleWavePlayer>(Player));
  // The blanks around the name are deliberate: they must come through untouched, which is why the
  // caption below has two spaces after "Calling".
  const Ptr<IQ3XSceneController> tile = NewTile(factory, " Room SIP 12 ");
  EXPECT_EQ(tile->GetSceneName(), "waitingCall");
  EXPECT_EQ(As<IQ3XWaitingCallController>(tile)->GetNickName(), " Room SIP 12 ");
  TQ3XWaitingCallFmxSceneView* view = ViewOf(tile);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->MessageLabel->text(), "Calling  Room SIP 12 ");
  const std::string file = Sounds.File("waitingcall.wav");
  // Comparing the whole list shows that the sound was started once, without looping, and that
  // nothing else was asked of the player.
  EXPECT_EQ(Player->Calls, TNames{"Play " + file + " loop 0"});
  Show(view, "waiting_call_tile");
  // The caption's font follows the strip's height.
  EXPECT_FLOAT_EQ(view->MessageLabel->fontSize(), view->MessageLabel->height() / 2);

  // A second tile of the factory plays on the same player; finalizing a
  // tile stops the sound.
  NewTile(factory, "Phone 2");
  EXPECT_EQ(Player->Calls.size(), 2u);
  FinalizeIntf(tile);
  EXPECT_EQ(Player->Calls.back(), "Stop");
}

TEST_F(WaitingCallSceneTest, WithoutItsSoundFileTheTileIsSilentAndSaysWhichFile) {
  test::TLogCapture log(true);
  auto factory =
      Make<TQ3XWaitingCallFactory>(Sounds.Path().string() + "/none/", Ptr<IQ3XSimpleWavePlayer>(Player));
  const Ptr<IQ3XSceneController> tile = NewTile(factory, "Room SIP 12");
  EXPECT_TRUE(Player->Calls.empty());
  EXPECT_EQ(ViewOf(tile)->MessageLabel->text(), "Calling Room SIP 12");
  // The message must have debug level and this exact text, with the path made by appending the
  // file name to the directory. The directory given to the factory therefore ends in a slash.
  bool named = false;
  for (const auto& l : log->Lines())
    named |= l.Level == TQ3XLogLevel::lvDebug &&
             l.Text == "Media file \"" + Sounds.Path().string() + "/none/waitingcall.wav\" not found";
  EXPECT_TRUE(named);
}

TEST_F(WaitingCallSceneTest, TheElapsedTimeComesEveryThirtySecondsWhileTheTileLives) {
  // The simulated clock is installed before the tile exists, so the tile's timing runs on it from
  // the start.
  test::TSimulatedTime sim;
  auto factory =
      Make<TQ3XWaitingCallFactory>(Sounds.Path().string() + "/", Ptr<IQ3XSimpleWavePlayer>(Player));
  const Ptr<IQ3XSceneController> tile = NewTile(factory, "Room SIP 12");
  auto listener = Make<TElapsedListener>();
  As<IQ3XWaitingCallController>(tile)->SetElaspedTimeWaitinCall(Ptr<IQ3XElapsedTimeWaitingCall>(listener));
  // Advancing the clock is not enough: the main-thread queue has to run as well before the
  // listener's list is read.
  auto tick = [&](int64_t AMs) {
    sim->Advance(AMs);
    ProcessMainThreadQueue();
  };
  // One millisecond short of the interval nothing may be heard; the next tick reaches 30000
  // exactly. The following 30000 bring a second call, so the timer repeats.
  tick(29999);
  EXPECT_TRUE(listener->Heard.empty());
  tick(1);
  EXPECT_EQ(listener->Heard, TNames{"Room SIP 12"});
  tick(30000);
  EXPECT_EQ(listener->Heard, (TNames{"Room SIP 12", "Room SIP 12"}));
  // A listener that went is not called, and nothing breaks.
  listener = nullptr;
  // The clock reaches 90000 here, when a third call would be due, after the test has given up its
  // reference to the listener.
  tick(30000);
}

// The manager's tile on a video stage whose tiles the factory makes.
TEST_F(WaitingCallSceneTest, TheManagersTileRingsForTheRoomUntilItJoins) {
  auto factory =
      Make<TQ3XWaitingCallFactory>(Sounds.Path().string() + "/", Ptr<IQ3XSimpleWavePlayer>(Player));
  auto subStages = Make<test::TRecordingSubStageFactory>();
  // Runs when the stage asks for a scene and reads the model of the latest sub-stage, so Last must
  // be set by then. The lambda refers to locals of this test and must not outlive them.
  subStages->MakeScene = [&]() {
    return factory->CreateScene(subStages->Last->Model, Ptr<IQ3XStageController>(subStages->Last));
  };
  auto stage =
      Make<TQ3XBrivelStageController>(Ptr<IQ3XFMXSubStageFactory>(subStages), test::NewStageList(),
                                      MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false),
                                      MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
  auto operation = Make<test::TFullInfosOperation>();
  auto users = Make<test::TConnectedUsers>();
  auto manager = Make<TQ3XWaitingCallManager>(
      Ptr<IQ3XBrivelStageController>(stage), Ptr<IQ3XAsyncServicePeriodicOperation>(operation),
      Ptr<IQ3XMulticastCadencerController>(Make<test::TRefreshCadencer>()),
      Ptr<IQ3XConnectedUserList>(users));
  // Two people are reported, but the count of one below shows that Ann Lee gets no tile and the
  // room does.
  operation->Answer(
      test::FullInfos({{"ann@example.test", "Ann", "Lee"}, {"r12@example.test", "Room", "SIP 12"}}));
  ASSERT_EQ(stage->Count(), 1);
  // This reference keeps the tile alive after the stage has dropped it, so its finalized state can
  // still be checked.
  const Ptr<IQ3XSceneController> tile = stage->GetSceneByIndex(0);
  TQ3XWaitingCallFmxSceneView* view = ViewOf(tile);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->MessageLabel->text(), "Calling Room SIP 12");
  Show(view, "waiting_call_manager_tile");
  // The name is the first and last name from the answer, "Room" and "SIP 12", joined by a space.
  // Joining under it removes the tile, finalizes it and stops the sound.
  users->Join("Room SIP 12");
  EXPECT_EQ(stage->Count(), 0);
  EXPECT_TRUE(IsIntfFinalized(tile));
  EXPECT_EQ(Player->Calls.back(), "Stop");
  // These tiles are not in Scenes, so TearDown does not finalize them. The manager goes first
  // because it works on the stage.
  manager->Finalize();
  stage->Finalize();
}

}  // namespace q3x::waiting_call_scene_test
