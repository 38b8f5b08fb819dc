// Modal stages over a real main stage window under Xvfb: the popup panel
// and its box size, the caller's deactivation, the close a modal scene asks
// for on a later pass of the main loop, and the UI modality switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Client/Src/Q3XUIModalityManager.h"
#include "Client/Src/impl/Q3XModalStageManagerImpl.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XColourSceneView.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::modal_stage_manager_test {

using namespace scene_test;
namespace drv = ui::test;

using test::TColourSceneView;

// The name and log go into the fake, whose events the tests read back as strings such as
// "A.Deactivate". The view lambda ignores the scene name and holds the colour by value, because it
// runs long after this call has returned.
Ptr<IQ3XSceneFactory> ColourScenes(const std::string& AName, const TEventLog& ALog, ui::AlphaColor AColour) {
  return Make<TFakeSceneFactory>(AName, ALog, [AColour](const std::string&) {
    return Ptr<IQ3XSceneView>(TInterfacedFrame::Create<TColourSceneView>(AColour));
  });
}

class ModalStageManagerTest : public testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body but still run TearDown, so TearDown must
  // cope with a Stage and Viewer that were never made.
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    // The main window is a drop site: GTK's drag and drop interns enough
    // names to outgrow GLib's first quark table, which GLib then drops.
    test::ExpectWebEngineQuarkBlock();
  }
  // Runs twice in the box test, once by hand and once by gtest, so each step tolerates null
  // pointers. The manager goes first, while the stage and viewer given to its factory still exist.
  void TearDown() override {
    ReleaseModalStageManagerInstance();
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    if (Viewer) Viewer->Finalize();
    Viewer.reset();
    // Drained last, so that work queued during the teardown runs now and not in the next test.
    ProcessMainThreadQueue();
  }

  // A shown main window AWidth wide with scene "A" and the manager's factory.
  void MakeMainWindow(int AWidth) {
    Viewer =
        Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
    // The height of 500 stays below the box's maximum of 800, so a default box is limited in
    // height by its margins at every width used here.
    Viewer->setBounds(100, 100, AWidth, 500);
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory("A", ColourScenes("A", Log, 0xFF3060C0));
    registry->RegisterFactory("M1", ColourScenes("M1", Log, 0xFFF0F0F0));
    registry->RegisterFactory("M2", ColourScenes("M2", Log, 0xFF40A040));
    auto view = Ptr<IQ3XFmxStageView>(Viewer);
    auto transitioner =
        Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
    Stage = Make<TQ3XStageController>(Ptr<IQ3XStageView>(Viewer), Make<TQ3XSceneStack>(), registry,
                                      transitioner, false);
    // Controller and viewer refer to each other: the controller gets the viewer when it is built,
    // and the viewer learns of the controller here, before the first scene is pushed.
    Viewer->SetStageController(Stage);
    Caller = Stage->PushScene("A", nullptr, false);
    Manager = GetModalStageManagerInstance();
    Manager->SetItemFactory(Make<TQ3XFMXModalStageFactory>(Ptr<IQ3XStageView>(Viewer), Stage));
    ASSERT_TRUE(drv::ShowAndFocus(*Viewer));
    // Drops the events of pushing "A", so the tests see only what the modals cause. The vector is
    // emptied and not replaced, because the scene factories share it.
    Log->clear();
  }

  // The box of the modal whose stage is AStage (its sub-stage view's root).
  static ui::Control* BoxOf(const Ptr<IQ3XStageController>& AStage) {
    return Query<IQ3XFmxStageView>(AStage->GetStageView())->GetFmxRoot();
  }

  TEventLog Log = std::make_shared<std::vector<std::string>>();
  Ptr<TQ3XWindowedFmxStageViewer> Viewer;
  Ptr<TQ3XStageController> Stage;
  Ptr<IQ3XSceneController> Caller;
  Ptr<TQ3XModalStageManager> Manager;
};

TEST_F(ModalStageManagerTest, BoxKeepsItsMarginsOrItsMaximum) {
  // At 600 the box keeps its margins: 600 - 16 = 584. At 805 it takes its maximum of 800, although
  // 805 - 16 would give only 789.
  for (const auto& [window, box] : {std::pair{600, 584.f}, std::pair{805, 800.f}}) {
    SCOPED_TRACE(window);
    MakeMainWindow(window);
    Ptr<IQ3XStageController> modal = Manager->ShowModalScene(Caller, "M1", nullptr, nullptr);
    ASSERT_TRUE(Manager->IsModal(modal));
    EXPECT_FALSE(Manager->IsModal(Stage)) << "the main stage is no modal";
    EXPECT_NE(std::find(Log->begin(), Log->end(), "A.Deactivate"), Log->end());
    // The layout settles while the main loop runs. The wait's result is not checked, since the
    // next line reports the real width. The init-capture is there because some compilers reject a
    // structured binding captured by [&].
    drv::PumpUntil([&, box = box] { return BoxOf(modal)->width() == box; });
    EXPECT_EQ(BoxOf(modal)->width(), box);
    auto* background = dynamic_cast<ui::StyledControl*>(BoxOf(modal)->parentControl());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->width(), Viewer->GetFmxRoot()->width()) << "the panel fills the scene root";
    EXPECT_EQ(BoxOf(modal)->height(), background->height() - 16.f) << "the window is less tall than 800";
    EXPECT_EQ(background->styleLookup(), "background_popup_panelstyle");
    EXPECT_EQ(background->parentControl(), Viewer->GetFmxRoot()) << "over the main window's scenes";
    drv::WaitFrame(*Viewer);
    drv::SaveShot(*Viewer, "modal-stage-" + std::to_string(window));

    // A direct close takes effect within the call, unlike a scene's own request to leave. The
    // caller's activation must be the last event logged.
    Manager->CloseModal(modal);
    EXPECT_FALSE(Manager->IsModal(modal));
    EXPECT_EQ(Log->back(), "A.Activate");
    // The next pass overwrites Stage and Viewer, so this window has to be taken down here first.
    TearDown();
    Log->clear();
  }
}

TEST_F(ModalStageManagerTest, SceneAskingToLeaveClosesItsModalOnALaterPass) {
  MakeMainWindow(700);
  Ptr<IQ3XStageController> first = Manager->ShowModalScene(Caller, "M1", nullptr, nullptr);
  Ptr<IQ3XSceneController> firstScene = first->GetLastScene();
  auto narrow =
      Make<TQ3XModalStagePosition>(TQ3XModalStageAlignment::Center, 300.f, 200.f, 4.f, 10.f, 4.f, 0.f);
  // The caller is the first modal's scene and not "A", so closing this modal must wake M1 alone.
  // The window of 700 by 500 leaves room for the full 300 by 200.
  Ptr<IQ3XStageController> second = Manager->ShowModalScene(firstScene, "M2", nullptr, narrow);
  EXPECT_EQ(Manager->GetPosition(second).get(), static_cast<IQ3XModalStagePosition*>(narrow.get()));
  drv::PumpUntil([&] { return BoxOf(second)->width() == 300.f; });
  EXPECT_EQ(BoxOf(second)->height(), 200.f);
  drv::WaitFrame(*Viewer);
  drv::SaveShot(*Viewer, "modal-stage-two");
  Log->clear();

  // The request only queues the close. The modal therefore survives until the queue is processed
  // below, which keeps the stage alive under the handler that asked.
  second->AskToLeaveTheStage();
  EXPECT_TRUE(Manager->IsModal(second)) << "not while the scene's handler runs";
  ProcessMainThreadQueue();
  EXPECT_FALSE(Manager->IsModal(second));
  EXPECT_TRUE(Manager->IsModal(first)) << "the first modal stays open";
  EXPECT_NE(std::find(Log->begin(), Log->end(), "M1.Activate"), Log->end()) << "its caller is back";
  EXPECT_EQ(std::find(Log->begin(), Log->end(), "A.Activate"), Log->end()) << "the main scene still waits";

  // A stage that is no modal: nothing happens.
  Log->clear();
  Manager->CloseModal(Stage);
  Manager->SetPosition(Stage, narrow);
  EXPECT_EQ(Manager->GetPosition(Stage), nullptr);
  EXPECT_TRUE(Log->empty());
  Manager->CloseModal(first);
}

TEST(ModalStageManagerInstanceTest, OneProcessInstanceUntilReleased) {
  Ptr<TQ3XModalStageManager> manager = GetModalStageManagerInstance();
  EXPECT_EQ(GetModalStageManagerInstance(), manager);
  // Identity lets one object be compared through two different interface types.
  EXPECT_EQ(Identity(ModalStageManager()), Identity(Ptr<IQ3XModalStageManager>(manager)))
      << "published for the scenes";
  test::TLogCapture log;
  EXPECT_ANY_THROW(manager->SetItemFactory(nullptr));
  ReleaseModalStageManagerInstance();
  EXPECT_EQ(ModalStageManager(), nullptr);
  // The local pointer still holds the old manager, so the new one cannot reuse its address and the
  // comparison means something.
  EXPECT_NE(GetModalStageManagerInstance(), manager) << "a new one after the release";
  ReleaseModalStageManagerInstance();
}

TEST(UIModalityManagerTest, VisionFirstThenTheWholeSetReplaced) {
  auto modality = Make<TQ3XUIModalityManager>();
  EXPECT_EQ(modality->GetModalities(), TQ3XUIModalities{TQ3XUIModality::uimVision});
  // Setting replaces the whole set: vision is gone afterwards because it is not in the new one.
  modality->SetUIModality({TQ3XUIModality::uimAudition});
  EXPECT_FALSE(modality->GetModalities().Contains(TQ3XUIModality::uimVision));
  EXPECT_TRUE(modality->GetModalities().Contains(TQ3XUIModality::uimAudition));
}

}  // namespace q3x::modal_stage_manager_test
