// The meeting edition wizard on a real stage under a private X server,
// with stand-in pages: the pages its feature switches and the record give,
// Next and Previous through the page set, the step strip following the
// selection (never the other way round), the header caption by width, and
// leaving, once, without touching the scene below.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingRecurrenceController.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x::meeting_edition_scene_test {

namespace drv = ui::test;

const std::vector<std::string> kAllPages = {kMeetingEditionGeneralSceneName, kMeetingEditionModeSceneName,
                                            kMeetingEditionSecuritySceneName, kMeetingEditionInviteSceneName};

using meeting_edition_fakes::TStandInPage;

class MeetingEditionSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  void TearDown() override {
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    Wizard.reset();
    Controller = nullptr;
    View = nullptr;
    ProcessMainThreadQueue();
    ui::Form::HideAll();
    Form.reset();
  }

  // A stage on a form AWidth wide holding a scene below the wizard, and the
  // wizard pushed on it with the switches and the scene model given.
  void Open(const std::map<std::string, std::string>& ASwitches, const IInterfacePtr& AModel = nullptr,
            int AWidth = 640) {
    Form = std::make_unique<ui::Form>();
    Form->setBounds(40, 40, AWidth, 520);
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory(
        kMeetingEditionSceneName,
        MakeAs<IQ3XSceneFactory, TQ3XMeetingEditionFactoryImpl>(
            meeting_edition_fakes::FeaturesContext(ASwitches),
            MakeAs<IQ3XAsyncServiceFactory, meeting_edition_fakes::TNoServiceFactory>()));
    meeting_edition_fakes::RegisterStandInPages(
        *registry,
        {"belowScene", kMeetingRecurrenceSceneName, kAllPages[0], kAllPages[1], kAllPages[2], kAllPages[3]});
    Stage = meeting_edition_fakes::NewFormStage(*Form, registry);
    Stage->PushScene("belowScene", nullptr, false);
    Model = AModel ? AModel : IInterfacePtr(MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>());
    Wizard = Stage->PushScene(kMeetingEditionSceneName, Model, false);
    ASSERT_NE(Wizard, nullptr);
    Controller = dynamic_cast<TQ3XMeetingEditionController*>(Wizard.get());
    View = dynamic_cast<TQ3XMeetingEditionFmxSceneView*>(Wizard->GetSceneView().get());
    ASSERT_NE(Controller, nullptr);
    ASSERT_NE(View, nullptr);
    ASSERT_TRUE(drv::ShowAndFocus(*Form));
    ASSERT_TRUE(drv::PumpUntil([this] { return View->ContentPanel->width() > 0; }));
  }

  Ptr<IQ3XPageSet> Pages() const { return Controller->SubStage()->GetPageset(); }
  std::string Top() const { return Controller->SubStage()->GetLastSceneName(); }
  std::vector<std::string> Tabs(bool AVisibleOnly = false) const {
    std::vector<std::string> keys;
    for (const std::string& page : kAllPages) {
      const int32_t i = View->Tabset()->GetItemIndex(page);
      if (i >= 0 && (!AVisibleOnly || View->Tabset()->GetVisible(i))) keys.push_back(page);
    }
    return keys;
  }
  std::string SelectedTab() const { return View->Tabset()->GetSelectedKey(); }

  TStringsModule FStrings;
  std::unique_ptr<ui::Form> Form;
  Ptr<TQ3XStageController> Stage;
  IInterfacePtr Model;
  Ptr<IQ3XSceneController> Wizard;
  TQ3XMeetingEditionController* Controller = nullptr;
  TQ3XMeetingEditionFmxSceneView* View = nullptr;
};

IQ3XMeetingEditingInfosPtr Record(bool AStarted) {
  auto record = MakeAs<IQ3XMeetingEditingInfos, TQ3XMeetingEditingInfos>();
  record->SetStarted(AStarted);
  return record;
}

IInterfacePtr ModelWith(const IQ3XMeetingEditingInfosPtr& ARecord) {
  auto models = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  models->AddSceneModel(kMeetingEditingInfosModelName, ARecord);
  return models;
}

TEST_F(MeetingEditionSceneTest, TheSwitchesAndTheRecordGiveThePages) {
  const std::string g = kAllPages[0], m = kAllPages[1], s = kAllPages[2], i = kAllPages[3];
  struct TCase {
    std::map<std::string, std::string> Switches;
    bool Started;
    std::vector<std::string> Tabs;
  };
  const TCase cases[] = {
      {{}, false, {g, i}},
      {{{"PinCode", "true"}}, false, {g, m, s, i}},
      {{{"Gateway_WebRTC", "true"}}, false, {g, m, s, i}},
      {{{"AdvancedCollaboration", "true"}}, false, {g, m, i}},
      {{{"Webinar", "true"}}, false, {g, m, i}},
      // Only the exact text switches on.
      {{{"PinCode", "True"}, {"Webinar", "1"}, {"Gateway_WebRTC", "yes"}}, false, {g, i}},
      // A started meeting: the general page and the invitations only.
      {{{"PinCode", "true"}, {"Webinar", "true"}}, true, {g, i}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Tabs.size());
    Open(c.Switches, c.Started ? ModelWith(Record(true)) : nullptr);
    EXPECT_EQ(Tabs(), c.Tabs);
    // The general page is the one scene of the wizard's stage, selected.
    EXPECT_EQ(Top(), g);
    EXPECT_EQ(Controller->SubStage()->GetStackCount(), 1);
    EXPECT_EQ(Pages()->GetSelectedKey(), g);
    EXPECT_EQ(SelectedTab(), g);
    // Next skips the disabled pages; every push sets the selection.
    std::vector<std::string> visited = {Top()};
    while (Pages()->NeedNextEnabled()) visited.push_back(Top());
    EXPECT_EQ(visited, c.Tabs);
    EXPECT_EQ(SelectedTab(), i);
    // Previous pops back over the same pages.
    std::vector<std::string> back = {Top()};
    while (Pages()->NeedPreviousEnabled()) back.push_back(Top());
    EXPECT_EQ(back, std::vector<std::string>(c.Tabs.rbegin(), c.Tabs.rend()));
    EXPECT_EQ(Controller->SubStage()->GetStackCount(), 1);
    TearDown();
  }
}

TEST_F(MeetingEditionSceneTest, TheStripFollowsTheSelectionAndNeverNavigates) {
  Open({{"PinCode", "true"}});
  ASSERT_TRUE(Pages()->NeedNextEnabled());
  ASSERT_EQ(Top(), kAllPages[1]);
  EXPECT_EQ(SelectedTab(), kAllPages[1]);
  EXPECT_EQ(View->TabsetLabel->text(), "- Method of collaboration");
  // A click on a tab changes nothing.
  const Ptr<IQ3XFMXTabsetItem> invite = View->Tabset()->GetItem(View->Tabset()->GetItemIndex(kAllPages[3]));
  ASSERT_NE(invite->GetRadioButton(), nullptr);
  drv::Click(*invite->GetRadioButton());
  drv::Pump(100);
  EXPECT_EQ(Top(), kAllPages[1]);
  EXPECT_EQ(Pages()->GetSelectedKey(), kAllPages[1]);
  EXPECT_EQ(SelectedTab(), kAllPages[1]);
  // A scene that is no page (the recurrence editor) keeps the selection.
  Controller->SubStage()->PushScene(kMeetingRecurrenceSceneName, nullptr, true);
  EXPECT_EQ(Pages()->GetSelectedKey(), kAllPages[1]);
  Controller->SubStage()->PopScene();
  EXPECT_EQ(Pages()->GetSelectedKey(), kAllPages[1]);
  // Resizing calls for the security page's flag again: the strip stays.
  for (int w : {420, 700, 640}) {
    Form->setBounds(40, 40, w, 520);
    ASSERT_TRUE(drv::PumpUntil([&] { return int(View->ContentPanel->width()) == w - 40; }));
  }
  EXPECT_EQ(Tabs(true), kAllPages);
}

// Each tab's caption lies whole inside its tab: at 600 wide the four equal
// shares (150) are narrower than "Method of collaboration", whose tab takes
// its caption's width while the others share the rest; with room for all,
// the tabs are equal.
TEST_F(MeetingEditionSceneTest, EachTabsCaptionLiesWholeInsideItsTab) {
  for (const int width : {640, 1040}) {
    SCOPED_TRACE(width);
    Open({{"PinCode", "true"}}, nullptr, width);
    ASSERT_EQ(Tabs(true), kAllPages);
    drv::Pump(100);
    std::vector<float> widths;
    for (const std::string& page : kAllPages) {
      SCOPED_TRACE(page);
      ui::RadioButton* tab = View->Tabset()->GetItem(View->Tabset()->GetItemIndex(page))->GetRadioButton();
      ASSERT_NE(tab, nullptr);
      auto* widget = static_cast<GtkWidget*>(tab->gtkWidget());
      GtkAllocation box, caption;
      gtk_widget_get_allocation(widget, &box);
      gtk_widget_get_allocation(gtk_bin_get_child(GTK_BIN(widget)), &caption);
      // Not wider than the tab (its rounded edges may take a pixel off).
      EXPECT_NEAR(box.width, tab->width(), 1.f);
      EXPECT_GE(caption.x, box.x);
      EXPECT_LE(caption.x + caption.width, box.x + box.width);
      EXPECT_GE(caption.y, box.y);
      EXPECT_LE(caption.y + caption.height, box.y + box.height);
      widths.push_back(tab->width());
    }
    float sum = 0;
    for (float w : widths) sum += w;
    EXPECT_NEAR(sum, View->Tabset()->GetItem(0)->GetRadioButton()->parentControl()->width(), 0.5f);
    if (width == 1040)
      for (float w : widths) EXPECT_NEAR(w, widths[0], 0.5f);
    EXPECT_TRUE(drv::SaveShot(*Form, "meeting-edition-tabs-" + std::to_string(width - 40)));
    TearDown();
  }
}

TEST_F(MeetingEditionSceneTest, TheSecurityTabHidesWithItsPageAndALatePageGetsNoTab) {
  Open({{"PinCode", "true"}});
  const Ptr<IQ3XPageSet> pages = Pages();
  pages->GetItem(2)->SetEnabled(false);
  EXPECT_EQ(Tabs(true), (std::vector<std::string>{kAllPages[0], kAllPages[1], kAllPages[3]}));
  pages->GetItem(2)->SetEnabled(true);
  EXPECT_EQ(Tabs(true), kAllPages);
  EXPECT_TRUE(View->Tabset()->GetEnabled(2));
  // Any other page's tab is only disabled.
  pages->GetItem(1)->SetEnabled(false);
  EXPECT_EQ(Tabs(true), kAllPages);
  EXPECT_FALSE(View->Tabset()->GetEnabled(1));
  TearDown();

  // The mode page disabled when the strip was built has no tab, and gets
  // none when enabled, yet Next visits it.
  Open({});
  Pages()->GetItem(1)->SetEnabled(true);
  EXPECT_EQ(Tabs(), (std::vector<std::string>{kAllPages[0], kAllPages[3]}));
  ASSERT_TRUE(Pages()->NeedNextEnabled());
  EXPECT_EQ(Top(), kAllPages[1]);
}

TEST_F(MeetingEditionSceneTest, TheStepCaptionGoesBesideTheTitleFrom500Wide) {
  // The content panel keeps 20 on each side.
  for (const auto& [width, beside] : {std::pair{539, false}, std::pair{540, true}}) {
    SCOPED_TRACE(width);
    Open({}, nullptr, width);
    ASSERT_TRUE(
        drv::PumpUntil([&, width = width] { return int(View->ContentPanel->width()) == width - 40; }));
    EXPECT_EQ(View->TabsetLabel->text(), beside ? "- Scheduling" : "");
    EXPECT_EQ(View->TabsetLabel2->text(), beside ? "" : "Scheduling");
    EXPECT_EQ(View->TabsetLabel->visible(), beside);
    EXPECT_EQ(View->TabsetLabel2->visible(), !beside);
    EXPECT_TRUE(drv::SaveShot(*Form, "meeting-edition-caption-" + std::to_string(width - 40)));
    TearDown();
  }
}

TEST_F(MeetingEditionSceneTest, LeavingPopsTheWizardOnceAndOnlyWhenOnTop) {
  // Two clicks on the close button before the main loop runs the first.
  Open({{"PinCode", "true"}});
  ASSERT_TRUE(Pages()->NeedNextEnabled());
  View->CloseButton->onClick(View->CloseButton);
  View->CloseButton->onClick(View->CloseButton);
  EXPECT_EQ(Stage->GetLastSceneName(), kMeetingEditionSceneName);
  ASSERT_TRUE(drv::PumpUntil([&] {
    ProcessMainThreadQueue();
    return Stage->GetLastSceneName() == "belowScene";
  }));
  drv::Pump(50);
  ProcessMainThreadQueue();
  EXPECT_EQ(Stage->GetStackCount(), 1);
  EXPECT_EQ(Stage->GetLastSceneName(), "belowScene");
  TearDown();

  // Previous on the first page: its stage pops its only scene and asks to
  // be left.
  Open({});
  auto* general = dynamic_cast<TStandInPage*>(Controller->SubStage()->GetLastScene().get());
  ASSERT_NE(general, nullptr);
  general->Back();
  ASSERT_TRUE(drv::PumpUntil([&] {
    ProcessMainThreadQueue();
    return Stage->GetLastSceneName() == "belowScene";
  }));
  EXPECT_EQ(Stage->GetStackCount(), 1);
  TearDown();

  // A scene pushed above the wizard before the leave ran stays, and so
  // does the wizard.
  Open({});
  Controller->Close();
  Stage->PushScene(kMeetingRecurrenceSceneName, nullptr, false);
  drv::Pump(50);
  ProcessMainThreadQueue();
  EXPECT_EQ(Stage->GetLastSceneName(), kMeetingRecurrenceSceneName);
  EXPECT_EQ(Stage->GetStackCount(), 3);
}

TEST_F(MeetingEditionSceneTest, TheFirstPageGetsTheWizardsSceneModel) {
  const IQ3XMeetingEditingInfosPtr record = Record(false);
  Open({}, ModelWith(record));
  auto* general = dynamic_cast<TStandInPage*>(Controller->SubStage()->GetLastScene().get());
  ASSERT_NE(general, nullptr);
  EXPECT_TRUE(SameObject(general->Model, Model));
}

}  // namespace q3x::meeting_edition_scene_test
