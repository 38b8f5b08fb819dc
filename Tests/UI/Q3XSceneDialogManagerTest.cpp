// The in-scene message boxes on a private X server: their look and layout
// from the client's style, the buttons' order, defaults and widths, clicks
// and keys through XTest, and the delayed freeing of a closed box.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x::scene_dialog_test {

namespace drv = ui::test;

// The results a box reported, and whether its panel was still alive then.
struct TReport {
  // Both lists get one entry for each callback, so their length is also the number of reports. The
  // recorder writes here by reference, so a TReport must outlive the box it was passed to.
  std::vector<TModalResult> results;
  std::vector<bool> panelAliveInCallback;
};

class SceneDialogManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    // The button texts and captions compared in the tests are the English ones, so the strings are
    // loaded and the language set before a box is shown.
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(80, 80, 600, 400);
    FScene = new ui::Panel(FForm.get());
    FScene->setParent(FForm.get());
    FScene->setAlign(ui::Align::Client);
    FManager = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
    // Boxes go into this panel and not straight into the form, which lets a test change the
    // parent's width without touching the window.
    FManager->SetParent(FScene);
  }
  void TearDown() override {
    // The manager is finalized while the form and the scene panel still exist. It is null when
    // SetUp stopped early, since TearDown runs in that case too.
    if (FManager) Query<IQ3XFinalizable>(FManager)->Finalize();
    FManager = nullptr;
    ui::Form::HideAll();
    FForm.reset();
  }
  TQ3XSceneDialogManager& Manager() { return dynamic_cast<TQ3XSceneDialogManager&>(*FManager); }
  // Null when no box is shown. It turns null as soon as a box is closed, which is earlier than the
  // panel's end.
  ui::StyledControl* Box() { return Manager().Dialog(); }
  Ptr<IQ3XSceneDialogCallback> Recorder(TReport& AReport) {
    return Method2SceneDialogCallback([this, &AReport](TModalResult AResult) {
      AReport.results.push_back(AResult);
      // Reads the weak reference at the moment of the report, which tells whether the panel was
      // freed before or after the callback ran.
      AReport.panelAliveInCallback.push_back(FWatchedPanel.get() != nullptr);
    });
  }
  // The box's buttons from left to right.
  std::vector<ui::Button*> Buttons() {
    std::vector<ui::Button*> out;
    auto* layout = Box()->findStyleResource<ui::Control>("DialogButtons");
    for (ui::Object* o : layout->children())
      if (auto* b = dynamic_cast<ui::Button*>(o)) out.push_back(b);
    // The order of the children need not be the order on screen, so the buttons are sorted by
    // their x position. Index 0 is the leftmost one.
    std::sort(out.begin(), out.end(),
              [](ui::Button* a, ui::Button* b) { return a->position().x < b->position().x; });
    return out;
  }
  void Show(const std::string& AMessage, TQ3XMessageType AType, TQ3XMessageButtons AButtons,
            TReport& AReport) {
    FManager->ShowDialog(AMessage, AType, AButtons, Recorder(AReport));
    ASSERT_NE(Box(), nullptr);
    // Set after the box exists, and needed before the click: both the recorder and the waits in
    // the tests look at this reference.
    FWatchedPanel = Box();
  }

  TStringsModule FStrings;
  std::unique_ptr<ui::Form> FForm;
  ui::Panel* FScene = nullptr;
  Ptr<IQ3XFmxSceneDialogManager> FManager;
  // Turns empty when the panel is destroyed, without keeping it alive. The tests wait on it to
  // learn when the delayed freeing has happened.
  ui::WeakRef<ui::Object> FWatchedPanel;
};

TEST_F(SceneDialogManagerTest, OkBoxReportsOnceAndIsFreedOnTheNextTick) {
  TReport report;
  Show("Saved", sdMessageInformation, {sdButtonOK}, report);
  EXPECT_EQ(Box()->findStyleResource<ui::Label>("DialogCaption")->text(), "Information");
  EXPECT_EQ(Box()->findStyleResource<ui::Label>("DialogMsg")->text(), "Saved");
  EXPECT_EQ(Box()->findStyleResource<ui::Control>("DialogIcon")->styleName(), "icon_info_panelstyle");
  std::vector<ui::Button*> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->text(), "OK");
  EXPECT_FLOAT_EQ(buttons[0]->width(), 70);
  // A single OK button takes both roles, so Return and Escape are both bound to it.
  EXPECT_TRUE(buttons[0]->isDefault());
  EXPECT_TRUE(buttons[0]->isCancel());
  EXPECT_EQ(buttons[0]->styleName(), "shelldefaultbuttonstyle");
  EXPECT_TRUE(Box()->findStyleResource<ui::Control>("DialogBox")->visible());

  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  drv::SaveShot(*FForm, "scene-dialog-ok");
  drv::Click(*buttons[0]);
  // Two separate waits: the report comes during the click, the freeing on a later turn of the
  // event loop.
  ASSERT_TRUE(drv::PumpUntil([&] { return !report.results.empty(); }));
  ASSERT_TRUE(drv::PumpUntil([&] { return !FWatchedPanel; }));
  // Keeps the loop running a little longer, so that a second report would show up in the list
  // below.
  drv::Pump(50);
  EXPECT_EQ(report.results, std::vector<TModalResult>{mrOk});
  // Freed by the timer, not inside the click that reported.
  EXPECT_EQ(report.panelAliveInCallback, std::vector<bool>{true});
  EXPECT_EQ(Box(), nullptr);
}

TEST_F(SceneDialogManagerTest, YesNoOrderAndTheKeysOfTheDefaultAndCancelButtons) {
  struct TCase {
    uint32_t key;
    TModalResult expected;
  } cases[] = {{GDK_KEY_Return, mrYes}, {GDK_KEY_Escape, mrNo}};
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.expected);
    // A fresh report for each key, so the second round does not see the result of the first.
    TReport report;
    // The buttons are named No first, yet Yes must come out on the left: the box sets the order,
    // not the caller.
    Show("Delete the file?", sdMessageConfirmation, {sdButtonNo, sdButtonYes}, report);
    std::vector<ui::Button*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->text(), "Yes");
    EXPECT_EQ(buttons[1]->text(), "No");
    EXPECT_LT(buttons[0]->absoluteRect().x, buttons[1]->absoluteRect().x);
    EXPECT_TRUE(buttons[0]->isDefault());
    EXPECT_EQ(buttons[0]->styleName(), "shelldefaultbuttonstyle");
    EXPECT_TRUE(buttons[1]->isCancel());
    EXPECT_EQ(buttons[1]->styleName(), "shellbuttonstyle");
    // Gives the new box time to appear and take part in the key handling before the key is sent.
    drv::Pump(50);
    drv::Key(c.key);
    // The old box must be gone before the next round, because a request made while a box is shown
    // is dropped.
    ASSERT_TRUE(drv::PumpUntil([&] { return !FWatchedPanel; }));
    EXPECT_EQ(report.results, std::vector<TModalResult>{c.expected});
  }
}

TEST_F(SceneDialogManagerTest, NoAloneHasNoDefaultAndTheCloseButtonReportsClose) {
  TReport report;
  Show("Stop?", sdMessageWarning, {sdButtonNo}, report);
  std::vector<ui::Button*> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_FALSE(buttons[0]->isDefault());
  EXPECT_TRUE(buttons[0]->isCancel());
  EXPECT_EQ(buttons[0]->styleName(), "shellbuttonstyle");
  EXPECT_EQ(Box()->findStyleResource<ui::Control>("DialogIcon")->styleName(), "icon_warn_panelstyle");

  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  // The close button gives mrClose, not the mrNo of the cancel button, so a caller can tell the
  // two apart.
  drv::Click(*Box()->findStyleResource<ui::Control>("CloseButton"));
  ASSERT_TRUE(drv::PumpUntil([&] { return !FWatchedPanel; }));
  EXPECT_EQ(report.results, std::vector<TModalResult>{mrClose});
  EXPECT_EQ(Box(), nullptr);
}

TEST_F(SceneDialogManagerTest, ASecondRequestWhileShownIsDroppedAndCloseDialogReportsNothing) {
  TReport first, second;
  Show("First", sdMessageError, {sdButtonOK}, first);
  ui::StyledControl* shown = Box();
  // This request is not queued: the shown box keeps its text and its single button, and the second
  // callback is never called.
  FManager->ShowDialog("Second", sdMessageWarning, {sdButtonYes, sdButtonNo}, Recorder(second));
  EXPECT_EQ(Box(), shown);
  EXPECT_EQ(shown->findStyleResource<ui::Label>("DialogMsg")->text(), "First");
  EXPECT_EQ(Buttons().size(), 1u);

  // The manager lets go of the box at once, so Box() is null on the next line, while the panel
  // itself waits for the delayed freeing.
  FManager->CloseDialog();
  EXPECT_EQ(Box(), nullptr);
  ASSERT_TRUE(drv::PumpUntil([&] { return !FWatchedPanel; }));
  EXPECT_TRUE(first.results.empty());
  EXPECT_TRUE(second.results.empty());
}

TEST_F(SceneDialogManagerTest, TextsWidthsCaptionsAndHeights) {
  // Button widths by the characters of their texts; blank texts take the default.
  TQ3XMessageButtonsText names;
  names[sdButtonYes] = "Accept";        // 6
  names[sdButtonNo] = "Postpone";       // 8
  names[sdButtonCancel] = "Abandon!!";  // 9
  names[sdButtonOK] = "  ";
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  TReport report;
  // The blank title is treated like the blank OK text: the box falls back to the standard caption
  // of the message type, here "File transfer".
  FManager->ShowCustomDialog("   ", "One\nTwo\nThree", sdMessageFileTransfer,
                             {sdButtonYes, sdButtonNo, sdButtonOK, sdButtonCancel}, Recorder(report), names);
  ASSERT_NE(Box(), nullptr);
  std::vector<ui::Button*> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 4u);
  // In the box's own order from left to right. Six characters and two characters both get 70, the
  // least width seen here; 8 give 85 and 9 give 93.
  const std::pair<std::string, float> expected[] = {
      {"Accept", 70}, {"Postpone", 85}, {"OK", 70}, {"Abandon!!", 93}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i]->text(), expected[i].first);
    EXPECT_FLOAT_EQ(buttons[i]->width(), expected[i].second) << expected[i].first;
    EXPECT_FLOAT_EQ(buttons[i]->margins().left, 6);
  }
  EXPECT_EQ(Box()->findStyleResource<ui::Label>("DialogCaption")->text(), "File transfer");

  // Three lines: three line heights plus 1.
  auto* msg = Box()->findStyleResource<ui::Label>("DialogMsg");
  // The line height is measured on the label itself, so the check holds for whatever font the
  // machine has. If a line were 17 high, the message would have to be 52.
  const float line = ui::CalcTextHeight(*msg, "One", msg->width());
  EXPECT_FLOAT_EQ(msg->height(), 3 * line + 1);
  // The box: title, message and buttons with their margins, plus 10.
  const auto withMargins = [](ui::Control* c) {
    return c->height() + c->margins().top + c->margins().bottom;
  };
  auto* boxPart = Box()->findStyleResource<ui::Control>("DialogBox");
  const float h = withMargins(Box()->findStyleResource<ui::Control>("DialogTitle")) + withMargins(msg) +
                  withMargins(Box()->findStyleResource<ui::Control>("DialogButtons")) + 10;
  EXPECT_FLOAT_EQ(boxPart->height(), h);
  // The panel has the same height as the visible part inside it, so no empty strip is left around
  // the box.
  EXPECT_FLOAT_EQ(Box()->height(), h);
  FManager->CloseDialog();

  // sdConfigNow has no caption of its own.
  FManager->ShowDialog("x", sdConfigNow, {sdButtonOK}, nullptr);
  // The box must be closed before each new ShowDialog, or the caption read here would belong to
  // the previous one.
  EXPECT_EQ(Box()->findStyleResource<ui::Label>("DialogCaption")->text(), "");
  FManager->CloseDialog();
}

TEST_F(SceneDialogManagerTest, BoxWidthIsTheParentsAtMost500AndCentred) {
  // Pairs of parent width and expected box width. At 400 the box fills the parent and x is 0; at
  // 900 it stops at 500 and x is (900 - 500) / 2 = 200.
  const std::pair<float, float> cases[] = {{400, 400}, {900, 500}};
  for (auto [parent, box] : cases) {
    // With Client alignment the form would set the panel's size, so the alignment goes off before
    // the bounds are given.
    FScene->setAlign(ui::Align::None);
    FScene->setBounds({0, 0, parent, 400});
    FManager->ShowDialog("Width", sdMessageInformation, {sdButtonOK}, nullptr);
    ASSERT_NE(Box(), nullptr);
    EXPECT_FLOAT_EQ(Box()->width(), box) << parent;
    EXPECT_FLOAT_EQ(Box()->position().x, (parent - box) / 2) << parent;
    FManager->CloseDialog();
  }
}

TEST_F(SceneDialogManagerTest, ACallbackThatRaisesStillClosesTheBox) {
  test::TLogCapture log;
  int calls = 0;
  FManager->ShowDialog("Raise", sdMessageError, {sdButtonOK}, Method2SceneDialogCallback([&](TModalResult) {
                         ++calls;
                         // Thrown after the count goes up, so one call is recorded even though the
                         // callback never returns normally. The exception must not get past the
                         // click handling, or the box would stay open.
                         throw Exception("from the callback");
                       }));
  // These tests call ShowDialog directly instead of Show, so the watched panel has to be set by
  // hand.
  FWatchedPanel = Box();
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  drv::Click(*Buttons()[0]);
  ASSERT_TRUE(drv::PumpUntil([&] { return !FWatchedPanel; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Box(), nullptr);
}

TEST_F(SceneDialogManagerTest, ACallbackThatClosesAndShowsAnotherBoxKeepsTheNewBox) {
  TReport second;
  int calls = 0;
  FManager->ShowDialog("First", sdMessageInformation, {sdButtonOK},
                       Method2SceneDialogCallback([&](TModalResult) {
                         ++calls;
                         // Closing first frees the place for the second box; without it the next
                         // request would be dropped. When the callback returns, the first box's
                         // click handling is still under way and must not close the box that has
                         // just replaced its own.
                         FManager->CloseDialog();
                         FManager->ShowDialog("Second", sdMessageWarning, {sdButtonOK}, Recorder(second));
                       }));
  FWatchedPanel = Box();
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  drv::Click(*Buttons()[0]);
  // The reference still points to the first panel, since the callback does not change it. The wait
  // ends with that panel's freeing, while the second box stays.
  ASSERT_TRUE(drv::PumpUntil([&] { return !FWatchedPanel; }));
  EXPECT_EQ(calls, 1);
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->findStyleResource<ui::Label>("DialogMsg")->text(), "Second");
  EXPECT_TRUE(Box()->findStyleResource<ui::Control>("DialogBox")->visible());

  // The second box still reports to its own callback. It is new: its button
  // must be on screen before the pointer clicks it.
  FWatchedPanel = Box();
  ASSERT_TRUE(drv::PumpUntil([&] {
    auto* button = static_cast<GtkWidget*>(Buttons()[0]->gtkWidget());
    // Being mapped is not enough: GTK gives a widget that has not been laid out yet a width of 1,
    // and a click aimed at it would miss.
    return gtk_widget_get_mapped(button) && gtk_widget_get_allocated_width(button) > 1;
  }));
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  drv::Click(*Buttons()[0]);
  ASSERT_TRUE(drv::PumpUntil([&] { return !FWatchedPanel; }));
  EXPECT_EQ(second.results, std::vector<TModalResult>{mrOk});
  EXPECT_EQ(Box(), nullptr);
}

TEST(DelayedObjectsDestructorTest, FreesOldestFirstAndWhatIsAddedWhileFreeing) {
  // Declared before the destructor, because probes write their id here while they are being freed,
  // up to the very last release.
  std::vector<int> order;
  auto destructor = MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>();
  struct TProbe : TObject {
    TProbe(std::vector<int>& AOrder, int AId, IQ3XDelayedObjectsDestructor* AMore)
        : order(AOrder), id(AId), more(AMore) {}
    ~TProbe() override {
      order.push_back(id);
      // Adds a new object from inside a destructor, while the list is being worked through. The
      // child gets ten times the id and no pointer of its own, so the chain ends there.
      if (more) more->FreeObjectWithDelay(new TProbe(order, id * 10, nullptr));
    }
    std::vector<int>& order;
    int id;
    IQ3XDelayedObjectsDestructor* more;
  };
  // Freeing 1 queues 10 behind the waiting 2, so one DoDestruction call gives 1, 2, 10. The empty
  // check in between shows that queuing alone frees nothing.
  destructor->FreeObjectWithDelay(new TProbe(order, 1, destructor.get()));
  destructor->FreeObjectWithDelay(new TProbe(order, 2, nullptr));
  EXPECT_TRUE(order.empty());
  destructor->DoDestruction();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 10}));
  // This probe gets a null pointer because it is freed while the destructor object itself is going
  // away, when nothing more may be queued.
  destructor->FreeObjectWithDelay(new TProbe(order, 3, nullptr));
  destructor = nullptr;  // the last release frees what waits
  EXPECT_EQ(order, (std::vector<int>{1, 2, 10, 3}));
}

}  // namespace q3x::scene_dialog_test
