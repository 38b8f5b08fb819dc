// The stage windows under a private X server with openbox: the windowed
// viewer (position, animation, resize, exclusive keys, black-hole drops,
// sharing names, the on-screen keyboard), the popup window, the sub-stage
// view and the form displayer, with real stage controllers over recording
// scenes and XTest input.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "Packages/DI/DIComponentManager.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDragDrop.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "Support/Q3XLeakSuppressions.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XApplicationSharingNameInfos.h"
#include "UI/Q3XDragDropBlackHole.h"
#include "UI/Q3XExclusiveKeyboardAccess.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XFormDisplayer.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "UI/Q3XWindowedPopupFmxStageViewer.h"

namespace q3x::stage_windows_test {

using namespace scene_test;
namespace drv = ui::test;

// -- fakes

// OS UI tools whose main window is minimized when the test says so; the
// windows put on top are recorded.
struct TFakeOSUIState {
  bool Minimized = false;
  std::vector<void*> OnTop;
};
TFakeOSUIState& FakeOSUI() {
  static TFakeOSUIState state;
  return state;
}

class TFakeOSUITools : public TQ3XOSUITools {
 public:
  Q3X_DI_CLASS(TFakeOSUITools, TQ3XOSUITools, "Q3XStageWindowsTest") {
    b.Attributes(DIFactoryParentConstructorAttribute());
  }

 public:
  void SetOnTop(TQ3XFormHandle AForm) override { FakeOSUI().OnTop.push_back(AForm); }
  bool MainFormIsMinimized() override { return FakeOSUI().Minimized; }
};

class TSharingName : public TInterfacedObject, public IQ3XApplicationSharingNameInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationSharingNameInfos)
  TSharingName(std::string AId, std::string AName) : FId(std::move(AId)), FName(std::move(AName)) {}
  std::string GetBrivelElementID() override { return FId; }
  std::string GetName() override { return FName; }

 private:
  std::string FId, FName;
};

// A focusable view that asks for the keys while it says so.
class TExclusiveView : public TInterfacedFrame, public IQ3XExclusiveKeyboardAccess {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XExclusiveKeyboardAccess)
  TExclusiveView() { setCanFocus(true); }
  bool HasExclusiveKeyboardAccess() override { return Exclusive; }
  bool Exclusive = true;
};

// A chat-like view that swallows every drop aimed into it.
class TBlackHoleView : public TInterfacedFrame, public IQ3XDragDropBlackHole {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XDragDropBlackHole)
};

// A scene view: a rectangle whose first child is the content.
class TPlainSceneView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TPlainSceneView() {
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    Content = new ui::Rectangle(this);
    Content->setParent(FRect);
    Content->setAlign(ui::Align::Client);
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }
  ui::Rectangle* Content;

 private:
  ui::Rectangle* FRect;
};

// Counts the deferred repaints of the scroll box.
class TRepaintCountingViewer : public TQ3XWindowedFmxStageViewer {
 public:
  using TQ3XWindowedFmxStageViewer::TQ3XWindowedFmxStageViewer;
  int Repaints = 0;

 protected:
  void RepaintScrollBox() override {
    ++Repaints;
    TQ3XWindowedFmxStageViewer::RepaintScrollBox();
  }
};

class StageWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    // Every viewer's client area is a drop site: GTK's drag and drop interns
    // enough names to outgrow GLib's first quark table, which GLib then
    // drops on purpose, as under a web engine.
    test::ExpectWebEngineQuarkBlock();
    FakeOSUI() = {};
    TGDIComponentManager::Bind<IQ3XOSUITools, TFakeOSUITools>(TDIBindingScope::Transient);
  }
  void TearDown() override {
    if (Stage) {
      Stage->FlushAllScenes();
      Stage->Finalize();
    }
    Stage.reset();
    if (Viewer) Viewer->Finalize();
    Viewer.reset();
    ProcessMainThreadQueue();
    TGDIComponentManager::Bind<IQ3XOSUITools, TQ3XOSUITools>(TDIBindingScope::Transient);
    ui::AnimationClock::instance().setManual(false);
  }

  TQ3XWindowedFmxStageViewer* MakeViewer(const std::string& AElementID = "") {
    auto* v = TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, AElementID);
    Viewer = Ptr<TQ3XWindowedFmxStageViewer>(v);
    return v;
  }
  // A stage controller over AView whose scene "A" logs its lifecycle.
  void MakeStage(const Ptr<IQ3XStageView>& AView, bool ARealAnimator = false) {
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory("A", Make<TFakeSceneFactory>("A", Log, [](const std::string&) {
                                return Ptr<IQ3XSceneView>(TInterfacedFrame::Create<TPlainSceneView>());
                              }));
    Ptr<IQ3XSceneTransitioner> transitioner;
    if (ARealAnimator)
      transitioner = Make<TQ3XSimpleSceneTransitioner>(
          Make<TQ3XFmxSceneNoneTransitionAnimator>(Query<IQ3XFmxStageView>(AView)),
          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
    else
      transitioner = Make<TRecordingTransitioner>(Log);
    Stage = Make<TQ3XStageController>(AView, Make<TQ3XSceneStack>(), registry, transitioner, false);
  }
  // The frame origin of the window as the X server reports it.
  static ui::PointF ServerOrigin(ui::Form& AForm) {
    int x = 0, y = 0;
    gdk_window_get_root_origin(gtk_widget_get_window(static_cast<GtkWidget*>(AForm.gtkWindow())), &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
  }
  void Advance(double ASeconds) { ui::AnimationClock::instance().advance(ASeconds + 1e-9); }

  Ptr<TQ3XWindowedFmxStageViewer> Viewer;
  Ptr<TQ3XStageController> Stage;
  TEventLog Log = std::make_shared<std::vector<std::string>>();
};

// -- the windowed viewer

TEST_F(StageWindowsTest, ViewerDesignScaleAndPosition) {
  TQ3XWindowedFmxStageViewer* v = MakeViewer();
  EXPECT_EQ(v->width(), 640);
  EXPECT_EQ(v->height(), 480);
  EXPECT_EQ(v->caption(), "");
  EXPECT_FALSE(v->visible());
  EXPECT_EQ(v->styleName(), "empty_backgroundstyle");
  EXPECT_EQ(v->FakeBkgColorRectangle->styleLookup(), "main_backgroundstyle");
  EXPECT_EQ(v->FakeBkgColorRectangle->size(), (ui::SizeF{1, 1}));
  EXPECT_FALSE(v->FakeBkgColorRectangle->hitTest());
  EXPECT_EQ(v->VertScrollBox->align(), ui::Align::Client);
  EXPECT_EQ(v->VertScrollBoxLayout->align(), ui::Align::Top);
  EXPECT_EQ(v->GetFmxRoot(), v->FMXSceneContainer);
  EXPECT_EQ(v->GetNativeWindow(), static_cast<ui::Form*>(v));
  EXPECT_EQ(v->GetNotificationContainer(), nullptr);
  EXPECT_TRUE(Supports<IQ3XWindowedStageFormAccessor>(IInterfacePtr(Viewer)));
  EXPECT_FALSE(Supports<IQ3XShowInTaskbar>(IInterfacePtr(Viewer)));

  // Ties go to the even neighbour.
  v->SetPosition(10.5, 11.5);
  EXPECT_EQ(v->left(), 10);
  EXPECT_EQ(v->top(), 12);
  ASSERT_TRUE(drv::ShowAndFocus(*v));
  EXPECT_TRUE(drv::PumpUntil([&] {
    return ServerOrigin(*v) == (ui::PointF{10, 12});
  })) << ServerOrigin(*v).x
      << "," << ServerOrigin(*v).y;

  // Another scale: the outer size follows it, truncated, the contents stay
  // at scale 1 with a warning; the element id becomes the caption.
  test::TLogCapture capture;
  Ptr<TQ3XWindowedFmxStageViewer> scaled(
      TInterfacedForm::Create<TQ3XWindowedFmxStageViewerTaskbar>(1.5f, 1.25f, "tile-7"));
  EXPECT_EQ(scaled->width(), 960);
  EXPECT_EQ(scaled->height(), 600);
  EXPECT_EQ(scaled->caption(), "tile-7");
  EXPECT_TRUE(Supports<IQ3XShowInTaskbar>(IInterfacePtr(scaled)));
  bool warned = false;
  for (const test::TLoggedLine& l : capture->Lines())
    warned = warned || (l.Level == lvWarning && l.Text.find("scale") != std::string::npos);
  EXPECT_TRUE(warned);
  scaled->Finalize();
}

TEST_F(StageWindowsTest, ViewerAnimatesPositionAndKeepsLayoutAtClientHeight) {
  ui::AnimationClock::instance().setManual(true);
  TQ3XWindowedFmxStageViewer* v = MakeViewer();
  v->SetPosition(100, 100);
  v->AnimatePosition(200.5, 300.5);
  Advance(0.1);
  EXPECT_EQ(v->left(), 150);
  EXPECT_EQ(v->top(), 200);
  Advance(0.1);
  EXPECT_EQ(v->left(), 200);
  EXPECT_EQ(v->top(), 300);

  // The owner's resize handlers leave the layout tracking in place.
  int formResizes = 0, boxResizes = 0;
  v->onResize = [&](ui::Form*) { ++formResizes; };
  v->VertScrollBox->onResize = [&](ui::Control*) { ++boxResizes; };
  ASSERT_TRUE(drv::ShowAndFocus(*v));
  EXPECT_EQ(v->VertScrollBoxLayout->height(), 480);
  v->setBounds(v->left(), v->top(), 700, 520);
  EXPECT_TRUE(
      drv::PumpUntil([&] { return v->VertScrollBoxLayout->height() == 520 && v->GetWidth() == 700; }));
  EXPECT_EQ(v->GetHeight(), 520);
  EXPECT_EQ(v->GetWidth(), 700);
  EXPECT_GE(formResizes, 1);
  EXPECT_GE(boxResizes, 1);
}

// The main stage is sized before it is first shown (the stage factory
// sets its width, then its height): the scene container must take that
// size, or what lies below the design height is clipped and takes no click.
TEST_F(StageWindowsTest, AViewerSizedBeforeShowingLaysItsScenesOutAtThatSize) {
  TQ3XWindowedFmxStageViewer* v = MakeViewer();
  int formResizes = 0;
  v->onResize = [&](ui::Form*) { ++formResizes; };
  v->setWidth(1000);
  v->setHeight(760);
  EXPECT_EQ(formResizes, 2);
  EXPECT_EQ(v->VertScrollBoxLayout->height(), 760);
  auto* low = new ui::Button(v);
  low->setParent(v->FMXSceneContainer);
  low->setBounds({20, 700, 120, 30});
  int clicks = 0;
  low->onClick = [&](ui::Control*) { ++clicks; };
  ASSERT_TRUE(drv::ShowAndFocus(*v));
  ASSERT_TRUE(drv::PumpUntil([&] { return v->GetHeight() == 760 && v->GetWidth() == 1000; }))
      << v->GetWidth() << " x " << v->GetHeight();
  drv::Click(*low);
  EXPECT_TRUE(drv::PumpUntil([&] { return clicks == 1; }));
  // Setting the size it already has announces nothing.
  const int before = formResizes;
  v->setBounds(v->left(), v->top(), 1000, 760);
  EXPECT_EQ(formResizes, before);
}

TEST_F(StageWindowsTest, ExclusiveKeyboardAccessBypassesTheForm) {
  TQ3XWindowedFmxStageViewer* v = MakeViewer();
  Ptr<TExclusiveView> view(TInterfacedFrame::Create<TExclusiveView>());
  view->setParent(v->FMXSceneContainer);
  view->setBounds({10, 10, 200, 100});
  auto* ok = new ui::Button(v);
  ok->setParent(v->FMXSceneContainer);
  ok->setBounds({10, 150, 80, 30});
  ok->setDefault(true);
  int clicks = 0;
  ok->onClick = [&](ui::Control*) { ++clicks; };
  std::vector<uint16_t> viewKeys, formKeys;
  view->onKeyDown = [&](ui::Control*, uint16_t& AKey, char32_t&, ui::ShiftState) {
    viewKeys.push_back(AKey);
  };
  v->onKeyDown = [&](ui::Form*, uint16_t& AKey, char32_t&, ui::ShiftState) { formKeys.push_back(AKey); };
  ASSERT_TRUE(drv::ShowAndFocus(*v));
  view->setFocus();
  ASSERT_TRUE(drv::PumpUntil([&] { return view->isFocused(); }));

  drv::Key(GDK_KEY_Return);
  drv::Key(GDK_KEY_a);
  ASSERT_TRUE(drv::PumpUntil([&] { return viewKeys.size() == 2; }));
  drv::Pump(50);
  EXPECT_EQ(viewKeys, (std::vector<uint16_t>{ui::vk::Return, 'A'}));
  EXPECT_TRUE(formKeys.empty());
  EXPECT_EQ(clicks, 0);

  view->Exclusive = false;
  viewKeys.clear();
  drv::Key(GDK_KEY_Return);
  ASSERT_TRUE(drv::PumpUntil([&] { return clicks == 1; }));
  EXPECT_EQ(formKeys, (std::vector<uint16_t>{ui::vk::Return}));
  EXPECT_TRUE(viewKeys.empty());
  view->setParent(nullptr);
}

// What the source of a drag learns of its drops.
struct TDragSourceLog {
  int Ended = 0, Failed = 0, Deleted = 0;
};

// The source of drags: a button of the window ASource offering AText (a
// literal) for the actions AActions, whose drops are counted in ALog.
ui::Button* StageWindowsDragSource(ui::Form& ASource, const char* AText, GdkDragAction AActions,
                                   TDragSourceLog& ALog) {
  ASource.setBounds(20, 100, 200, 200);
  auto* handle = new ui::Button(&ASource);
  handle->setParent(&ASource);
  handle->setText(AText);
  handle->setBounds({20, 20, 150, 150});
  GtkWidget* w = static_cast<GtkWidget*>(handle->gtkWidget());
  gtk_drag_source_set(w, GDK_BUTTON1_MASK, nullptr, 0, AActions);
  gtk_drag_source_add_text_targets(w);
  g_signal_connect(
      w, "drag-data-get",
      G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* ASel, guint, guint, gpointer AUser) {
        gtk_selection_data_set_text(ASel, static_cast<const char*>(AUser), -1);
      }),
      const_cast<char*>(AText));
  g_signal_connect(w, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer AUser) {
                     ++static_cast<TDragSourceLog*>(AUser)->Ended;
                   }),
                   &ALog);
  g_signal_connect(w, "drag-failed",
                   G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkDragResult, gpointer AUser) -> gboolean {
                     ++static_cast<TDragSourceLog*>(AUser)->Failed;
                     return TRUE;
                   }),
                   &ALog);
  g_signal_connect(w, "drag-data-delete", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer AUser) {
                     ++static_cast<TDragSourceLog*>(AUser)->Deleted;
                   }),
                   &ALog);
  return handle;
}

TEST_F(StageWindowsTest, DropOnButtonInsideBlackHoleReachesTheBlackHole) {
  TQ3XWindowedFmxStageViewer* v = MakeViewer();
  v->setBounds(400, 100, 400, 300);
  Ptr<TBlackHoleView> chat(TInterfacedFrame::Create<TBlackHoleView>());
  chat->setParent(v->FMXSceneContainer);
  chat->setBounds({20, 20, 300, 200});
  auto* send = new ui::Button(chat.get());
  send->setParent(chat.get());
  send->setText("Send");
  send->setBounds({50, 50, 120, 60});
  auto* edit = new ui::Edit(chat.get());
  edit->setParent(chat.get());
  edit->setBounds({50, 130, 200, 30});
  // Outside the black hole, without a drop event.
  auto* plain = new ui::Button(v);
  plain->setParent(v->FMXSceneContainer);
  plain->setText("Plain");
  plain->setBounds({20, 235, 120, 50});
  std::vector<std::string> drops;
  ui::SetOnDragDrop(*chat, [&](ui::Control* ASender, const ui::DragData& AData, ui::PointF) {
    drops.push_back((ASender == chat.get() ? "chat:" : "other:") + AData.text);
  });
  ui::SetOnDragDrop(*send, [&](ui::Control*, const ui::DragData& AData, ui::PointF) {
    drops.push_back("button:" + AData.text);
  });

  // The source: a button of another window offering text to copy or move.
  ui::Form source;
  TDragSourceLog sourceLog;
  ui::Button* handle = StageWindowsDragSource(
      source, "report.pdf", static_cast<GdkDragAction>(GDK_ACTION_COPY | GDK_ACTION_MOVE), sourceLog);
  ASSERT_TRUE(drv::ShowAndFocus(source));
  // Shown by the form itself, not by the stage view's Show: the black hole
  // still takes drops.
  v->ui::Form::show();
  ASSERT_TRUE(drv::WaitFrame(*v));

  drv::Drag(*handle, *send, 20);
  ASSERT_TRUE(drv::PumpUntil([&] { return drops.size() == 1; }));
  EXPECT_TRUE(ui::IsDropTarget(*chat));
  drv::Drag(*handle, *edit, 20);
  ASSERT_TRUE(drv::PumpUntil([&] { return drops.size() == 2; }));
  EXPECT_EQ(drops, (std::vector<std::string>{"chat:report.pdf", "chat:report.pdf"}));
  EXPECT_EQ(edit->text(), "");
  ASSERT_TRUE(drv::PumpUntil([&] { return sourceLog.Ended == 2; }));
  EXPECT_EQ(sourceLog.Failed, 0);

  // Nothing takes a drop on the plain button: the window refuses it and the
  // source keeps its data.
  drv::Drag(*handle, *plain, 20);
  ASSERT_TRUE(drv::PumpUntil([&] { return sourceLog.Ended == 3; }));
  EXPECT_EQ(sourceLog.Failed, 1);
  EXPECT_EQ(sourceLog.Deleted, 0);
  EXPECT_EQ(drops.size(), 2u);

  // The search by the control tree gives the same target.
  ui::PointF at;
  EXPECT_EQ(v->FindTarget({20 + 60, 20 + 60}, &at), chat.get());
  EXPECT_EQ(at, (ui::PointF{60, 60}));
  chat->setParent(nullptr);
}

// A stage shows a scene by moving its view's controls onto the stage, the
// view staying out of the control tree: a drop from another window on any
// of those controls still reaches the view, which is a black hole.
TEST_F(StageWindowsTest, DropOnTheControlsOfABlackHoleShownByAStageReachesTheBlackHole) {
  TQ3XWindowedFmxStageViewer* v = MakeViewer();
  v->setBounds(400, 100, 400, 300);
  Ptr<TBlackHoleView> chat(TInterfacedFrame::Create<TBlackHoleView>());
  auto* scene = new ui::Rectangle(chat.get());
  scene->setParent(chat.get());
  auto* background = new ui::Panel(chat.get());
  background->setParent(scene);
  auto* list = new ui::ListBox(chat.get());
  list->setParent(background);
  list->setBounds({10, 10, 200, 120});
  auto* edit = new ui::Edit(chat.get());
  edit->setParent(background);
  edit->setBounds({10, 140, 200, 30});
  // As the stage attaches the view: its scene's first child moves over.
  background->reparent(v->FMXSceneContainer);
  background->setBounds({20, 20, 300, 200});
  std::vector<std::string> drops;
  ui::SetOnDragDrop(*chat, [&](ui::Control* ASender, const ui::DragData& AData, ui::PointF) {
    drops.push_back((ASender == chat.get() ? "chat:" : "other:") + AData.text);
  });

  ui::Form source;
  TDragSourceLog sourceLog;
  ui::Button* handle = StageWindowsDragSource(source, "minutes.txt", GDK_ACTION_COPY, sourceLog);
  ASSERT_TRUE(drv::ShowAndFocus(source));
  v->ui::Form::show();
  ASSERT_TRUE(drv::WaitFrame(*v));

  // On the list and on the text field (whose own drop target would take
  // the text): the view gets both, the source learns they were taken.
  drv::Drag(*handle, *list, 20);
  ASSERT_TRUE(drv::PumpUntil([&] { return sourceLog.Ended == 1; }));
  drv::Drag(*handle, *edit, 20);
  ASSERT_TRUE(drv::PumpUntil([&] { return sourceLog.Ended == 2; }));
  EXPECT_EQ(drops, (std::vector<std::string>{"chat:minutes.txt", "chat:minutes.txt"}));
  EXPECT_EQ(sourceLog.Failed, 0);
  EXPECT_EQ(edit->text(), "");
  // The point is given in the view's place, its moved controls' top left.
  ui::PointF at;
  EXPECT_EQ(v->FindTarget({20 + 30, 20 + 40}, &at), chat.get());
  EXPECT_EQ(at, (ui::PointF{30, 40}));
  background->reparent(scene);
}

TEST_F(StageWindowsTest, SharingNameAndControllerNotifications) {
  TQ3XWindowedFmxStageViewer* v = MakeViewer("screen-1");
  Ptr<IQ3XBus> bus = GetBus();
  bus->Send(cBusChannel_Gui_SharingNameChanged, Make<TSharingName>("SCREEN-1", "Other case"));
  bus->Send("Gui.SomethingElse", Make<TSharingName>("screen-1", "Other channel"));
  bus->Send(cBusChannel_Gui_SharingNameChanged, Make<TSharingName>("screen-1", "Slides"));
  // Delivered on the main thread, later.
  EXPECT_EQ(v->caption(), "screen-1");
  ASSERT_TRUE(drv::PumpUntil([&] { return v->caption() != "screen-1"; }));
  EXPECT_EQ(v->caption(), "Slides");

  // Finalized, the window hears nothing more.
  v->Finalize();
  bus->Send(cBusChannel_Gui_SharingNameChanged, Make<TSharingName>("screen-1", "Late"));
  drv::Pump(30);
  EXPECT_EQ(v->caption(), "Slides");

  MakeStage(Viewer);
  v->SetStageController(Stage);
  Stage->PushScene("A", nullptr, false);
  Log->clear();
  v->Show();
  v->Hide();
  EXPECT_EQ(*Log, (std::vector<std::string>{"A.StageShow", "A.StageHide"}));
  EXPECT_EQ(v->GetStageController().get(), static_cast<IQ3XStageController*>(Stage.get()));
  v->SetSubStageController(Stage);
  EXPECT_EQ(v->GetSubStageController().get(), static_cast<IQ3XStageController*>(Stage.get()));

  // Held weakly: a controller gone is not called.
  Stage->FlushAllScenes();
  Stage->Finalize();
  Stage.reset();
  EXPECT_EQ(v->GetStageController(), nullptr);
  EXPECT_EQ(v->GetSubStageController(), nullptr);
  Log->clear();
  v->Show();
  v->Hide();
  EXPECT_TRUE(Log->empty());

  test::TLogCapture capture;
  EXPECT_THROW(v->SetStageController(nullptr), EAbort);
  EXPECT_THROW(v->SetSubStageController(nullptr), EAbort);
  std::vector<std::string> tags;
  for (const std::string& t : capture->Texts()) tags.push_back(t.substr(0, t.find(" (File")));
  EXPECT_EQ(tags, (std::vector<std::string>{"[ASSERT] na", "[ASSERT] ssmc"}));
}

TEST_F(StageWindowsTest, CloseRunsTheCloseEventAndHides) {
  TQ3XWindowedFmxStageViewer* v = MakeViewer();
  std::vector<TObject*> closed;
  v->SetOnClose([&](TObject* ASender) { closed.push_back(ASender); });
  ASSERT_TRUE(drv::ShowAndFocus(*v));
  Ptr<IQ3XFormDisplayer> displayer = Make<TQ3XFormDisplayer>(v->GetNativeWindow());
  EXPECT_TRUE(displayer->Visible());
  // The window manager's close button.
  gtk_window_close(GTK_WINDOW(v->gtkWindow()));
  ASSERT_TRUE(drv::PumpUntil([&] { return !closed.empty(); }));
  EXPECT_EQ(closed, (std::vector<TObject*>{static_cast<ui::Object*>(v)}));
  EXPECT_FALSE(displayer->Visible());
  displayer->Show();
  EXPECT_TRUE(displayer->Visible());
  displayer->Hide();
  EXPECT_FALSE(v->visible());
  v->Show();
  v->Close();
  EXPECT_EQ(closed.size(), 2u);
  EXPECT_FALSE(displayer->Visible());
}

TEST_F(StageWindowsTest, OnScreenKeyboardKeepsTheFocusedControlVisible) {
  auto* v = TInterfacedForm::Create<TRepaintCountingViewer>(1.f, 1.f, "");
  Viewer = Ptr<TQ3XWindowedFmxStageViewer>(v);
  auto* low = new ui::Edit(v);
  low->setParent(v->FMXSceneContainer);
  low->setBounds({20, 400, 200, 30});  // bottom 430
  auto* high = new ui::Edit(v);
  high->setParent(v->FMXSceneContainer);
  high->setBounds({20, 240, 200, 30});  // bottom 270
  v->SetupVirtualKeyboard();
  ASSERT_TRUE(v->OnVirtualKeyboardShown && v->OnVirtualKeyboardHidden);
  ASSERT_TRUE(drv::ShowAndFocus(*v));
  const TRect keyboard{0, 200, 640, 480};  // 280 high: the box keeps 200

  struct TCase {
    ui::Edit* edit;
    float viewport;
  };
  for (const TCase& c : {TCase{low, 430 - (200 - 5)}, TCase{high, 270 - (200 - 5)}}) {
    v->VertScrollBox->setViewportPosition({0, 0});
    c.edit->setFocus();
    ASSERT_TRUE(drv::PumpUntil([&] { return c.edit->isFocused(); }));
    v->OnVirtualKeyboardShown(v, true, keyboard);
    EXPECT_EQ(v->VertScrollBox->align(), ui::Align::Top);
    EXPECT_EQ(v->VertScrollBox->height(), 200);
    drv::Pump(30);
    EXPECT_EQ(v->VertScrollBox->viewportPosition().y, c.viewport);
  }
  // An edit whose bottom lies 5 px or more above the visible bottom stays.
  high->setBounds({20, 100, 200, 30});
  v->VertScrollBox->setViewportPosition({0, 0});
  v->OnVirtualKeyboardShown(v, true, keyboard);
  drv::Pump(30);
  EXPECT_EQ(v->VertScrollBox->viewportPosition().y, 0);

  const auto hidden = std::chrono::steady_clock::now();
  v->OnVirtualKeyboardHidden(v, false, keyboard);
  EXPECT_EQ(v->VertScrollBox->align(), ui::Align::Client);
  EXPECT_EQ(v->VertScrollBox->height(), 480);
  ProcessMainThreadQueue();
  EXPECT_EQ(v->Repaints, 0);
  ASSERT_TRUE(drv::PumpUntil([&] { return v->Repaints == 1; }));
  EXPECT_GE(std::chrono::steady_clock::now() - hidden, std::chrono::milliseconds(50));
}

// -- the popup window

TEST_F(StageWindowsTest, PopupSlidesInAndClosesOnALaterTurn) {
  ui::AnimationClock::instance().setManual(true);
  Ptr<TQ3XWindowedPopupFmxStageViewer> popup(
      TInterfacedForm::Create<TQ3XWindowedPopupFmxStageViewer>(1.f, 1.f));
  TQ3XWindowedPopupFmxStageViewer* p = popup.get();
  EXPECT_EQ(p->width(), 370);
  EXPECT_EQ(p->height(), 125);
  EXPECT_EQ(p->GetWidth(), 370);
  EXPECT_EQ(p->constraints().maxWidth, 370);
  EXPECT_EQ(p->constraints().maxHeight, 125);
  EXPECT_EQ(p->borderStyle(), ui::FormBorderStyle::ToolWindow);
  EXPECT_TRUE(p->transparency());
  EXPECT_FALSE(p->visible());
  EXPECT_FALSE(p->Window->visible());
  EXPECT_EQ(p->GetFmxRoot(), p->FMXSceneContainer);
  EXPECT_TRUE(Supports<IQ3XNoMinimize>(IInterfacePtr(popup)));

  MakeStage(Ptr<IQ3XStageView>(popup));
  p->SetStageController(Stage);
  Stage->PushScene("A", nullptr, false);
  Log->clear();
  p->SetPosition(600.5, 99.5);
  p->Show();
  EXPECT_EQ(*Log, (std::vector<std::string>{"A.StageShow"}));
  EXPECT_EQ(p->formStyle(), ui::FormStyle::Popup);
  EXPECT_TRUE(FakeOSUI().OnTop.empty());
  ASSERT_TRUE(drv::WaitFrame(*p));
  EXPECT_EQ(p->Window->position().x, 310);
  Advance(1);
  const double half =
      310 + (1 - 310) * ui::Interpolate(ui::Interpolation::Exponential, ui::AnimationType::Out, 0.5);
  EXPECT_NEAR(p->Window->position().x, half, 0.01);
  drv::Pump(50);
  drv::SaveShot(*p, "popup_sliding_1s");
  Advance(1);
  EXPECT_EQ(p->Window->position().x, 1);

  // The caption shows in the styled frame at once.
  p->SetCaption("Anna is calling");
  auto* caption = p->Window->findStyleResource<ui::Label>("Caption");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Anna is calling");

  // The close button: hidden at once, the owner told after the click returned.
  std::vector<std::string> order;
  p->SetOnClose([&](TObject* ASender) {
    order.push_back(ASender == static_cast<ui::Object*>(p) ? "closed" : "closed by other");
  });
  auto* close = p->Window->findStyleResource<ui::Button>("CloseButton");
  ASSERT_NE(close, nullptr);
  g_signal_connect_after(close->gtkWidget(), "clicked", G_CALLBACK(+[](GtkWidget*, gpointer AOrder) {
                           static_cast<std::vector<std::string>*>(AOrder)->push_back("click returned");
                         }),
                         &order);
  drv::Click(*close);
  ASSERT_TRUE(drv::PumpUntil([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"click returned", "closed"}));
  EXPECT_FALSE(p->visible());
  EXPECT_FALSE(p->Window->visible());

  // Shown again it slides in anew; two closes tell the owner twice, and the
  // popup lives until the last of them ran.
  p->Show();
  EXPECT_EQ(p->Window->position().x, 310);
  order.clear();
  Stage->FlushAllScenes();
  Stage->Finalize();
  Stage.reset();
  p->Close();
  p->Close();
  EXPECT_TRUE(order.empty());
  ui::WeakRef<ui::Form> alive(p);
  popup.reset();
  EXPECT_TRUE(alive);
  ProcessMainThreadQueue();
  EXPECT_EQ(order, (std::vector<std::string>{"closed", "closed"}));
  EXPECT_TRUE(drv::PumpUntil([&] { return !alive; }));
}

TEST_F(StageWindowsTest, PopupOverMinimizedMainWindowIsPutOnTop) {
  ui::AnimationClock::instance().setManual(true);
  FakeOSUI().Minimized = true;
  Ptr<TQ3XWindowedPopupFmxStageViewer> popup(
      TInterfacedForm::Create<TQ3XWindowedPopupFmxStageViewer>(1.f, 1.f));
  TQ3XWindowedPopupFmxStageViewer* p = popup.get();
  // Visible as designed, a normal window.
  EXPECT_TRUE(p->visible());
  p->Show();
  EXPECT_EQ(p->formStyle(), ui::FormStyle::Normal);
  EXPECT_EQ(FakeOSUI().OnTop, (std::vector<void*>{p->gtkWindow()}));
  EXPECT_TRUE(p->Window->visible());
  Advance(2);
  EXPECT_EQ(p->Window->position().x, 1);
  EXPECT_THROW(p->SetStageController(nullptr), EAbort);
  p->Hide();
}

// -- the sub-stage view

TEST_F(StageWindowsTest, SubStageViewHostsScenesInItsControl) {
  ui::Form host;
  host.setBounds(100, 100, 400, 300);
  auto* panel = new ui::Rectangle(&host);
  panel->setParent(&host);
  panel->setBounds({50, 60, 250, 150});
  Ptr<IQ3XFmxStageView> view = Make<TQ3XFMXSubStageView>(panel);
  EXPECT_EQ(panel->position(), (ui::PointF{0, 0}));
  EXPECT_EQ(view->GetWidth(), 250);
  EXPECT_EQ(view->GetHeight(), 150);
  view->SetPosition(30, 40);
  view->AnimatePosition(30, 40);
  view->Hide();
  EXPECT_EQ(panel->position(), (ui::PointF{0, 0}));
  EXPECT_TRUE(panel->visible());
  EXPECT_EQ(view->GetFmxRoot(), panel);

  MakeStage(view, true);
  Ptr<IQ3XSceneController> scene = Stage->PushScene("A", nullptr, false);
  ASSERT_NE(scene, nullptr);
  auto* sceneView = dynamic_cast<TPlainSceneView*>(scene->GetSceneView().get());
  ASSERT_NE(sceneView, nullptr);
  ui::Control* c = sceneView->Content;
  while (c && c->parentControl() != panel) c = c->parentControl();
  EXPECT_NE(c, nullptr);

  scene = nullptr;
  Stage->FlushAllScenes();
  Stage->Finalize();
  Stage.reset();
  test::TLogCapture capture;
  EXPECT_THROW(Make<TQ3XFMXSubStageView>(nullptr), EAbort);
}

}  // namespace q3x::stage_windows_test
