// The file explorer dialog in a modal stage over a real main window under a
// private X server with a window manager: the local back end over a
// temporary home with user-dirs.dirs, rows made page by page, ticks, OK and
// cancel through XTest clicks, search and its cancel, the navigation bar's
// popup, a link out of Downloads refused at OK, and a cloud back end whose
// names and paths come from a server.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XFakeCloudFileDialog.h"
#include "Client/Src/UI/Scene/CustomFileDialog/Q3XLocalCustomFileDialog.h"
#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogSceneFactory.h"
#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogView.h"
#include "Client/Src/impl/Q3XModalStageManagerImpl.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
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

namespace q3x::custom_file_dialog_scene_test {

namespace fs = std::filesystem;
namespace drv = ui::test;
using namespace scene_test;

// The opener's scene: one colour.
class TOpenerView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TOpenerView() {
    // The outer rectangle is what GetFmxScene hands to the stage; the coloured one inside it fills
    // it through its client alignment.
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    auto* content = new ui::Rectangle(this);
    content->setParent(FRect);
    content->setAlign(ui::Align::Client);
    content->setFillColor(0xFF3060C0);
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }

 private:
  ui::Rectangle* FRect;
};

// Open() builds the window, a stage with an opener scene, and the dialog as a modal scene over it.
// Tests then drive the returned view through real input, and the modal callback copies the outcome
// into the members at the end of the class.
class CustomFileDialogSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    // The display session comes first, then the toolkit, then the strings; without any of them no
    // window can be tested, so each is an ASSERT that skips the test body.
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    test::ExpectWebEngineQuarkBlock();
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
    Home = Tmp.Path() / "home";
    fs::create_directories(Home / ".config");
    fs::create_directories(Home / "Documents");
    Downloads = Home / "Downloads";
    fs::create_directories(Downloads);
    // $HOME stays literal in this file. It resolves to the temporary home only because the tests
    // point HOME there before they open the dialog.
    Tmp.Write("home/.config/user-dirs.dirs",
              "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    // File i holds i * 100 bytes, so file000.txt is empty and each size follows from the name. The
    // three-digit numbers make name order equal number order.
    for (int i = 0; i < 120; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "file%03d.txt", i);
      std::ofstream(Downloads / name) << std::string(static_cast<size_t>(i) * 100, 'x');
    }
    Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "FileDialogScene");
  }
  // Goes from the outside in: the modal manager, the scenes and their stage, the window, then the
  // pool. The main queue runs last, for calls the workers posted before they ended. Stage and
  // Viewer are checked because a test may stop before Open() has made them.
  void TearDown() override {
    ReleaseModalStageManagerInstance();
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    if (Viewer) Viewer->Finalize();
    Viewer.reset();
    Query<IQ3XThreadPoolTerminator>(Pool)->Terminate();
    ProcessMainThreadQueue();
  }

  // Opens the main window and the dialog over its scene on ABackEnd; the view.
  TQ3XCustomFileDialogView* Open(const Ptr<IQ3XCustomFileDialog>& ABackEnd, bool ACloud = false) {
    // Returns nil when the modal scene or its view could not be made, so callers must assert on
    // the result before using it. ACloud only adds the flag entry; which back end is used depends
    // on ABackEnd alone.
    Viewer =
        Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
    Viewer->setBounds(60, 60, 1000, 760);
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory("opener", Make<TFakeSceneFactory>("opener", Log, [](const std::string&) {
                                return Ptr<IQ3XSceneView>(TInterfacedFrame::Create<TOpenerView>());
                              }));
    registry->RegisterFactory(kCustomFileDialogSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XCustomFileDialogSceneFactory>());
    auto view = Ptr<IQ3XFmxStageView>(Viewer);
    // The animator without a transition shows scenes directly, so no test has to wait for an
    // animation between scenes.
    Stage = Make<TQ3XStageController>(
        Ptr<IQ3XStageView>(Viewer), Make<TQ3XSceneStack>(), registry,
        Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
        false);
    Viewer->SetStageController(Stage);
    // The modal scene needs a calling scene to open over, which is the only use of the opener.
    Caller = Stage->PushScene("opener", nullptr, false);
    Manager = GetModalStageManagerInstance();
    Manager->SetItemFactory(Make<TQ3XFMXModalStageFactory>(Ptr<IQ3XStageView>(Viewer), Stage));
    // Clicks and keys sent through the X server reach the window only once it is shown and has the
    // focus.
    EXPECT_TRUE(drv::ShowAndFocus(*Viewer));
    // What the chat's opener does.
    auto list = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    list->AddSceneModel(kCustomFileDialogModelName, ABackEnd);
    if (ACloud) list->AddSceneModel(kCustomFileDialogIsNimbrelName, MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
    // Copies what the tests check into the fixture when the outcome is reported. Calls counts
    // every run, so a second callback would be noticed.
    Params = MakeAs<IQ3XModalParams, TQ3XModalParams>(list, [this](const Ptr<IQ3XModalParams>& AParams) {
      ++Calls;
      Success = AParams->GetSuccess();
      Ptr<IQ3XStringDynArray> out = Query<IQ3XStringDynArray>(AParams->GetParamOut());
      Returned = out && out->GetValue() ? *out->GetValue() : std::vector<std::string>{};
      // Returned is empty both for a missing output and for an empty list; this flag tells the two
      // apart.
      GotOutput = out != nullptr;
      // The scene asked to leave its stage before the callback; the modal
      // stage closes on a later pass of the main loop.
      ClosedAtCallback = !Manager->IsModal(Modal);
    });
    Modal = Manager->ShowModalScene(Caller, kCustomFileDialogSceneName, Params,
                                    MakeAs<IQ3XModalStagePosition, TQ3XModalStagePosition>(
                                        TQ3XModalStageAlignment::HorzCenter, 1024, 800, 8, 8, 8, 8));
    EXPECT_NE(Modal, nullptr);
    Ptr<IQ3XSceneController> scene = Modal ? Modal->GetLastScene() : nullptr;
    // The cast to the concrete view gives the tests its controls, which the scene interface does
    // not offer.
    auto* v = scene ? dynamic_cast<TQ3XCustomFileDialogView*>(scene->GetSceneView().get()) : nullptr;
    EXPECT_NE(v, nullptr);
    // Until the first layout the button has no width, and a click on it would have no area to hit.
    if (v) drv::PumpUntil([v] { return v->okButton->absoluteRect().width > 0; });
    return v;
  }
  Ptr<IQ3XCustomFileDialog> Local() { return MakeAs<IQ3XCustomFileDialog, TQ3XLocalCustomFileDialog>(Pool); }
  // Path index -1 is the root listing, 0 the folder below it, and so on. The count alone could
  // match while work is still going on, so the waiting animation must be hidden too.
  static bool Listed(TQ3XCustomFileDialogView* AView, int APathIndex, size_t ACount) {
    return drv::PumpUntil(
        [&] {
          return AView->PathIndex() == APathIndex && AView->CurrentList().size() == ACount &&
                 !AView->waitingAnimation->visible();
        },
        10000);
  }
  // Scrolls to the bottom (again once the rows are laid out) until the list
  // made ACount rows.
  static bool ScrollToBottomUntil(TQ3XCustomFileDialogView* AView, int ACount) {
    // The bar is set again on every pass because its maximum grows as rows are laid out. The count
    // must equal ACount exactly, so callers name each page in turn, such as 102 and then 120.
    return drv::PumpUntil([AView, ACount] {
      AView->ListBox1->setBarValue(AView->ListBox1->barMaximum());
      return AView->ListBox1->count() == ACount;
    });
  }
  // Writes labels as [text] and buttons as <text>, so a single comparison checks the order, the
  // captions and which parts can be clicked.
  static std::string NavTexts(TQ3XCustomFileDialogView* AView) {
    std::string s;
    for (ui::Control* c : AView->NavFolderItems()) {
      if (auto* l = dynamic_cast<ui::Label*>(c)) s += "[" + l->text() + "]";
      if (auto* b = dynamic_cast<ui::Button*>(c)) s += "<" + b->text() + ">";
    }
    return s;
  }
  // AIndex is used for the row and for the item behind it, so the row must already have been made
  // by scrolling. A failed ASSERT in this helper leaves the helper only, not the calling test.
  void ClickRow(TQ3XCustomFileDialogView* AView, int AIndex) {
    ui::ListBoxItem* row = AView->Row(AIndex);
    ASSERT_NE(row, nullptr);
    // Remembering the old tick and waiting for it to change lets the same helper tick and untick.
    const bool before = Query<IQ3XCustomFileDialogItem>(AView->CurrentList()[AIndex])->GetIsChecked();
    // The previous tick may have shown the selection line above the list:
    // the rows are where they are drawn only after the next frame.
    drv::WaitFrame(*Viewer);
    drv::Click(*row);
    ASSERT_TRUE(drv::PumpUntil([&] { return AView->CurrentList()[AIndex]->GetIsChecked() != before; }));
  }
  std::string Text(ui::ListBoxItem* ARow, const std::string& APart) {
    auto* l = ARow ? ARow->findStyleResource<ui::Label>(APart) : nullptr;
    return l ? l->text() : "<none>";
  }
  // For outcomes that are accepted: it waits for the callback and would time out on a refusal.
  // Running the queue afterwards lets the modal stage finish closing.
  void Confirm(TQ3XCustomFileDialogView* AView) {
    drv::Click(*AView->okButton);
    ASSERT_TRUE(drv::PumpUntil([this] { return Calls > 0; }));
    ProcessMainThreadQueue();
  }

  TStringsModule FStrings;
  test::TTempDir Tmp;
  fs::path Home, Downloads;
  Ptr<IQ3XThreadPool> Pool;
  TEventLog Log = std::make_shared<std::vector<std::string>>();
  Ptr<TQ3XWindowedFmxStageViewer> Viewer;
  Ptr<TQ3XStageController> Stage;
  Ptr<IQ3XSceneController> Caller;
  Ptr<TQ3XModalStageManager> Manager;
  Ptr<IQ3XModalParams> Params;
  Ptr<IQ3XStageController> Modal;
  int Calls = 0;
  // ClosedAtCallback starts as true, so the check that expects false fails if the callback never
  // ran.
  bool Success = false, GotOutput = false, ClosedAtCallback = true;
  std::vector<std::string> Returned;
};

TEST_F(CustomFileDialogSceneTest, OpensOnDownloadsPagesRowsAndConfirmsTwoTicks) {
  // HOME is set before the back end is made, and both guards stay in scope for the whole test.
  // Without XDG_CONFIG_HOME the configuration folder is $HOME/.config, where SetUp wrote
  // user-dirs.dirs.
  test::TEnvGuard home("HOME", Home.c_str());
  test::TEnvGuard config("XDG_CONFIG_HOME", nullptr);
  TQ3XCustomFileDialogView* v = Open(Local());
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Listed(v, 0, 120));
  EXPECT_TRUE(Manager->IsModal(Modal));
  EXPECT_EQ(v->Title->text(), "Your computer");
  EXPECT_EQ(NavTexts(v), "<Computer>[\\][Downloads]");
  // All 120 items are listed but only the first page has rows. Pages add 51 rows, so the count
  // goes 51, 102 and then 120, the last page being the remaining 18.
  EXPECT_EQ(v->ListBox1->count(), 51);
  EXPECT_FALSE(v->okButton->enabled());
  EXPECT_FALSE(v->LabSelected->visible());
  ui::ListBoxItem* row = v->Row(12);
  EXPECT_EQ(Text(row, "Text"), "file012.txt");
  // file012.txt holds 12 * 100 = 1200 bytes, shown with one decimal. Its date reads "Today"
  // because SetUp has just written it.
  EXPECT_EQ(Text(row, "Infos"), "1.2 Ko");
  EXPECT_EQ(Text(row, "Date"), "Today");
  // 1000 wide: the type column is there.
  EXPECT_EQ(Text(row, "Type"), "Text File");
  drv::WaitFrame(*Viewer);
  EXPECT_TRUE(drv::SaveShot(*Viewer, "file-dialog-downloads"));

  // Scrolled to the bottom, the list makes the next page.
  ASSERT_TRUE(ScrollToBottomUntil(v, 102));
  ASSERT_TRUE(ScrollToBottomUntil(v, 120));
  // Back to the top, since the rows clicked next must be in view.
  v->ListBox1->setBarValue(0);
  drv::WaitFrame(*Viewer);

  ClickRow(v, 1);
  EXPECT_EQ(v->LabSelected->text(), "1 file selected");
  EXPECT_EQ(v->okButton->text(), "Send the file");
  ClickRow(v, 3);
  EXPECT_EQ(v->LabSelected->text(), "2 files selected");
  EXPECT_EQ(v->okButton->text(), "Send the files");
  EXPECT_TRUE(v->okButton->enabled());
  auto* background = v->Row(3)->findStyleResource<ui::Rectangle>("backgroundLayout");
  ASSERT_NE(background, nullptr);
  // The top byte of the fill colour is its opacity: a ticked row has a solid background, while the
  // unticked row between the two ticks stays fully transparent.
  EXPECT_EQ(background->fillColor() >> 24, 0xFFu);
  EXPECT_EQ(v->Row(2)->findStyleResource<ui::Rectangle>("backgroundLayout")->fillColor() >> 24, 0u);
  Confirm(v);
  EXPECT_EQ(Calls, 1);
  EXPECT_TRUE(Success);
  // The callback runs while the modal stage is still open, so an opener must not expect the dialog
  // to be gone at that point. Confirm() has run the queue since, which is why the next check finds
  // it closed.
  EXPECT_FALSE(ClosedAtCallback) << "the modal stage closes after the callback, from the queue";
  EXPECT_FALSE(Manager->IsModal(Modal)) << "the scene's leave request closed its modal stage";
  // Full paths come back in list order.
  EXPECT_EQ(Returned, (std::vector<std::string>{(Downloads / "file001.txt").string(),
                                                (Downloads / "file003.txt").string()}));
  EXPECT_NE(Params->GetCustomFileDialog(), nullptr);
}

TEST_F(CustomFileDialogSceneTest, CancelReportsNothingOnce) {
  test::TEnvGuard home("HOME", Home.c_str());
  test::TEnvGuard config("XDG_CONFIG_HOME", nullptr);
  TQ3XCustomFileDialogView* v = Open(Local());
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Listed(v, 0, 120));
  // A ticked row makes sure that cancelling drops a choice already made, not merely an empty one.
  ClickRow(v, 0);
  drv::Click(*v->cancelButton);
  ASSERT_TRUE(drv::PumpUntil([this] { return Calls > 0; }));
  ProcessMainThreadQueue();
  EXPECT_EQ(Calls, 1);
  EXPECT_FALSE(Success);
  // No output object exists at all after a cancel, as opposed to an empty list of paths.
  EXPECT_FALSE(GotOutput);
  EXPECT_EQ(Params->GetCustomFileDialog(), nullptr);
}

TEST_F(CustomFileDialogSceneTest, ALinkOutOfDownloadsIsRefusedAndNamed) {
  Tmp.Write("home/.ssh/id_rsa", "secret");
  // The link has to exist before the dialog opens, because the listing is taken then; it makes 121
  // entries out of 120. Its own path lies in Downloads while its target does not.
  ASSERT_EQ(symlink((Home / ".ssh" / "id_rsa").c_str(), (Downloads / "photo.jpg").c_str()), 0);
  test::TEnvGuard home("HOME", Home.c_str());
  test::TEnvGuard config("XDG_CONFIG_HOME", nullptr);
  TQ3XCustomFileDialogView* v = Open(Local());
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Listed(v, 0, 121));
  // The link sorts after the files: show its page.
  ASSERT_TRUE(ScrollToBottomUntil(v, 102));
  ASSERT_TRUE(ScrollToBottomUntil(v, 121));
  // "photo.jpg" sorts after every "file" name, so it takes the last index.
  ASSERT_EQ(v->CurrentList()[120]->getName(), "photo.jpg");
  // Two ticks are set on the items themselves and the third by a click, so OK has to judge items
  // 5, 6 and 120.
  v->CurrentList()[120]->SetIsChecked(true);
  v->CurrentList()[5]->SetIsChecked(true);
  v->ListBox1->setBarValue(0);
  drv::WaitFrame(*Viewer);
  ClickRow(v, 6);
  // Clicked directly instead of through Confirm(), which would wait for a callback that a refusal
  // does not cause.
  drv::Click(*v->okButton);
  ASSERT_TRUE(drv::PumpUntil([v] { return v->LabRefused->visible(); }));
  EXPECT_EQ(Calls, 0) << "the dialog stays open";
  EXPECT_NE(v->LabRefused->text().find("photo.jpg"), std::string::npos) << v->LabRefused->text();
  // The refusal unticks only the offending entry. The two good files stay ticked, so a second OK
  // goes through without choosing again.
  EXPECT_FALSE(v->CurrentList()[120]->GetIsChecked());
  EXPECT_EQ(v->LabSelected->text(), "2 files selected");
  Confirm(v);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Returned, (std::vector<std::string>{(Downloads / "file005.txt").string(),
                                                (Downloads / "file006.txt").string()}));
}

TEST_F(CustomFileDialogSceneTest, TicksBeforeASearchComeBackWhenItIsCancelled) {
  test::TEnvGuard home("HOME", Home.c_str());
  test::TEnvGuard config("XDG_CONFIG_HOME", nullptr);
  TQ3XCustomFileDialogView* v = Open(Local());
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Listed(v, 0, 120));
  ClickRow(v, 2);
  // A tick beyond the first page.
  ASSERT_TRUE(ScrollToBottomUntil(v, 102));
  // Index 100 belongs to the second page, rows 51 to 101, so this tick is outside what the list
  // shows right after it is rebuilt.
  v->CurrentList()[100]->SetIsChecked(true);
  v->Edit1->setFocus();
  ASSERT_TRUE(drv::PumpUntil([v] { return v->Edit1->isFocused(); }));
  // Matches file110.txt to file119.txt, ten names. file011.txt does not match, as its digits read
  // 011.
  drv::Type("file11");
  ASSERT_TRUE(drv::PumpUntil([v] { return v->Edit1->text() == "file11"; }));
  EXPECT_FALSE(v->Searching()) << "typing starts nothing";
  drv::Key(GDK_KEY_Return);
  // Return starts the search. The wait covers the mode, the ten results and the hidden animation,
  // since the results arrive later.
  ASSERT_TRUE(drv::PumpUntil(
      [v] { return v->Searching() && v->CurrentList().size() == 10 && !v->waitingAnimation->visible(); },
      10000));
  EXPECT_EQ(v->CurrentList()[0]->getName(), "file110.txt");
  drv::WaitFrame(*Viewer);
  EXPECT_TRUE(drv::SaveShot(*Viewer, "file-dialog-search"));
  // Emptying the box restores the folder with its ticks.
  v->Edit1->setText("");
  ASSERT_TRUE(drv::PumpUntil([v] { return !v->Searching() && v->CurrentList().size() == 120; }));
  // Only the first page has rows again, yet both ticks count, including the one at index 100.
  // Ticks therefore belong to the items and not to the rows.
  EXPECT_EQ(v->ListBox1->count(), 51);
  EXPECT_EQ(v->LabSelected->text(), "2 files selected");
  Confirm(v);
  EXPECT_EQ(Returned, (std::vector<std::string>{(Downloads / "file002.txt").string(),
                                                (Downloads / "file100.txt").string()}));
}

TEST_F(CustomFileDialogSceneTest, DeepPathShortensAndItsPopupJumpsToALevel) {
  // Each pass appends one name and creates that folder, giving a chain of six below Downloads.
  // Only the first appears in the Downloads listing, hence 121 entries there.
  fs::path deep = Downloads;
  for (const char* d :
       {"alpha-folder-with-a-long-name", "beta-folder-with-a-long-name", "gamma-folder-with-a-long-name",
        "delta-folder-with-a-long-name", "epsilon-folder-with-a-long-name", "zeta-folder-with-a-long-name"})
    fs::create_directories(deep /= d);
  test::TEnvGuard home("HOME", Home.c_str());
  test::TEnvGuard config("XDG_CONFIG_HOME", nullptr);
  TQ3XCustomFileDialogView* v = Open(Local());
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Listed(v, 0, 121));
  // The folder is the first row of each level.
  for (int level = 1; level <= 6; ++level) {
    drv::WaitFrame(*Viewer);
    // Clicking a folder row opens it instead of ticking it, so the path index rises by one each
    // time, from 0 to 6.
    drv::Click(*v->Row(0));
    ASSERT_TRUE(drv::PumpUntil([&] { return v->PathIndex() == level && !v->waitingAnimation->visible(); }));
  }
  // Only the root, the parent and the current folder keep their names. Downloads and the alpha to
  // delta folders are folded into the "..." button.
  EXPECT_EQ(NavTexts(v),
            "<Computer>[\\]<...>[\\]<epsilon-folder-with-a-long-name>[\\][zeta-folder-with-a-long-name]");
  // Separators count as items: 0 is Computer, 1 the backslash and 2 the "..." button.
  ui::Control* dots = v->NavFolderItems()[2];
  drv::WaitFrame(*Viewer);
  drv::Click(*dots);
  ASSERT_TRUE(drv::PumpUntil(
      [v] { return v->NavFolderPopupPanel() && v->NavFolderPopupPanel()->absoluteRect().width > 0; }));
  EXPECT_EQ(v->NavFolderPopupPanel()->height(), 296);
  auto* entry = drv::Find<ui::Button>(*v->NavFolderPopupPanel(), "NavFolderPopupEntry2");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "alpha-folder-with-a-long-name");
  drv::WaitFrame(*Viewer);
  EXPECT_TRUE(drv::SaveShot(*Viewer, "file-dialog-popup"));
  drv::Click(*entry);
  // One click goes from level 6 straight to level 1. The path is then short enough to be written
  // out, so the "..." button disappears.
  ASSERT_TRUE(drv::PumpUntil([v] { return v->PathIndex() == 1 && !v->waitingAnimation->visible(); }));
  EXPECT_EQ(NavTexts(v), "<Computer>[\\]<Downloads>[\\][alpha-folder-with-a-long-name]");
  // The root entry goes home: the root listing.
  drv::Click(*v->NavFolderItems()[0]);
  ASSERT_TRUE(drv::PumpUntil([v] { return v->PathIndex() == -1 && !v->waitingAnimation->visible(); }));
  // At the root the only part is the current one, a label, so there is nothing left to click, and
  // the home button is off for the same reason.
  EXPECT_EQ(NavTexts(v), "[Computer]");
  EXPECT_FALSE(v->homeButton->enabled());
}

TEST_F(CustomFileDialogSceneTest, CloudNamesShowLiterallyAndPathsGoBackAsGiven) {
  // HOME is not set here, because the listing comes from the fake cloud back end and not from the
  // disk.
  TQ3XCustomFileDialogView* v = Open(MakeAs<IQ3XCustomFileDialog, test::TFakeCloudFileDialog>(), true);
  ASSERT_NE(v, nullptr);
  // The cloud dialog opens at its root, index -1, whereas the local one opens in Downloads at
  // index 0.
  ASSERT_TRUE(Listed(v, -1, 2));
  EXPECT_FALSE(v->FindLayout->visible()) << "the cloud offers no search";
  EXPECT_EQ(v->Title->text(), "Nimbrel work");
  EXPECT_EQ(NavTexts(v), "[Nimbrel]");
  EXPECT_EQ(Text(v->Row(0), "Text"), "<b>x</b>");
  auto* label = v->Row(0)->findStyleResource<ui::Label>("Text");
  ASSERT_NE(label, nullptr);
  // With markup on, GTK would take <b> as formatting and show a bold x. A name from a server must
  // appear letter by letter.
  EXPECT_FALSE(gtk_label_get_use_markup(GTK_LABEL(label->gtkWidget())));
  ClickRow(v, 0);
  ClickRow(v, 1);
  // Two entries are ticked and the caption stays the same, unlike the local dialog, which switches
  // from "file" to "files".
  EXPECT_EQ(v->okButton->text(), "Share the link");
  Confirm(v);
  EXPECT_TRUE(Success);
  // The strings are the back end's own paths in row order, neither resolved nor checked against a
  // local folder.
  EXPECT_EQ(Returned, (std::vector<std::string>{"/etc/passwd", "../../x"}));
}

}  // namespace q3x::custom_file_dialog_scene_test
