/*
 * Runs a share's toolbar by joining three inputs: the user's choices, viewer lists from outside
 * and the close message on the bus. A choice or a new list ends up in EntryChosen, which hands
 * control over through the weakly held controller and then updates the selection, the bus and the
 * toolbar's look. Stop button and bus message meet in CloseSharing. ReduceMainFormSize makes room
 * for the shared content and may record a window position that Finalize restores. The controller
 * has to be set before a choice or a close can reach it.
 */
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XSharingSenderFMXSceneViewImpl.h"

#include <algorithm>
#include <cmath>

#include "Client/Src/Q3XClientLauncher.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

constexpr float kSharingToolbarHeight = 33;

// Coordinates lose their fraction toward zero, so 1279.9 becomes 1279.
TQ3XSharingRect SharingRectOf(const ui::RectF& ARect) {
  return {static_cast<int32_t>(ARect.x), static_cast<int32_t>(ARect.y), static_cast<int32_t>(ARect.width),
          static_cast<int32_t>(ARect.height)};
}

TQ3XSharingRect SharingMainRect(const ui::Form& AMain) {
  return {AMain.left(), AMain.top(), AMain.width(), AMain.height()};
}

std::vector<TQ3XSharingDisplay> SharingDisplays() {
  std::vector<TQ3XSharingDisplay> displays;
  for (const ui::MonitorInfo& m : ui::Screen::monitors())
    displays.push_back({SharingRectOf(m.bounds), SharingRectOf(m.workArea)});
  return displays;
}

// A factor of zero or less counts as 1.0, since it would otherwise collapse the sizes multiplied
// by it.
double SharingScale() {
  const double s = qzt_get_scale_factor();
  return s > 0 ? s : 1.0;
}

}  // namespace

TQ3XSharingSenderFMXSceneView::TQ3XSharingSenderFMXSceneView(const Ptr<IQ3XSharingInfos>& ASharingInfos,
                                                             const Ptr<IQ3XMainFormManager>& AMainFormManager,
                                                             const Ptr<IQ3XMainMenuManager>& AMainMenuManager,
                                                             bool AAllowGiveControl, const Ptr<IQ3XBus>& ABus)
    : TFinalizableInterfacedFrame(nullptr),
      FSharingInfos(ASharingInfos),
      FMainFormManager(AMainFormManager),
      FMainMenuManager(AMainMenuManager),
      FAllowGiveControl(AAllowGiveControl),
      FBus(ABus) {
  // The controls must exist before ShowEntries and the layout changes below touch them.
  BuildForm();
  Q3X_ASSERT(FBus != nullptr, "bs");
  Q3X_ASSERT(FSharingInfos != nullptr, "si");
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  Q3X_ASSERT(FMainFormManager != nullptr, "mfm");
  Q3X_ASSERT(FMainMenuManager != nullptr, "mmm");
  // Index 0 is reserved for the entry with the empty user id, which EntryChosen reads as nobody in
  // control. Later code rewrites FEntries[0], so the list must never be empty.
  FEntries = {{GetRSText("RSSharingShareControlWith"), ""}};
  ShowEntries(0);
  // With a capture card, or when control may not be given, the control widgets are hidden, the
  // preview fills the background and the toolbar spans its top.
  if (FSharingInfos->GetType() == stCaptureCard || !FAllowGiveControl) {
    PreviewArea->setAlign(ui::Align::Client);
    Toolbar->setAlign(ui::Align::Top);
    ControlArea->setWidth(200);
    FarRightArea->setVisible(true);
    ControlComboBox->setVisible(false);
    MouseIcon->setVisible(false);
    ControlArea->setVisible(false);
  }
  FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), cBusChannel_CloseSharing, true);
  // Sizes the toolbar now instead of waiting for the first resize event.
  BackgroundResized();
}

// The handlers capture this, so they are detached before the view's members go away.
TQ3XSharingSenderFMXSceneView::~TQ3XSharingSenderFMXSceneView() {
  Background->onResize = nullptr;
  ControlComboBox->onChange = nullptr;
  StopSharingButton->onClick = nullptr;
}

void TQ3XSharingSenderFMXSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XSharingSenderFMXSceneView");
  setSize({668, 151});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("transparent_background_panelstyle");
  Toolbar = NewControl<ui::Panel>(this, Background, "Toolbar", Align::None);
  Toolbar->setStyleName("toolbar_panelstyle");
  Toolbar->setBounds({109, 0, 450, kSharingToolbarHeight});
  PreviewArea = NewControl<ui::Layout>(this, Background, "PreviewArea", Align::None);
  PreviewArea->setBounds({40, 42, 345, 95});
  ControlArea = NewControl<ui::Layout>(this, Toolbar, "ControlArea", Align::Left);
  ControlArea->setWidth(200);
  MouseIcon = NewControl<ui::Panel>(this, ControlArea, "MouseIcon", Align::Left);
  MouseIcon->setStyleName("colored_mouse_pathstyle");
  MouseIcon->setSize({30, 25});
  ControlComboBox = NewControl<ui::ComboBox>(this, ControlArea, "ControlComboBox", Align::Client);
  ControlComboBox->setStyleName("toolbar_comboboxstyle");
  FarRightArea = NewControl<ui::Layout>(this, Toolbar, "FarRightArea", Align::Right);
  FarRightArea->setWidth(70);
  FarRightArea->setVisible(false);
  StopSharingButton = NewControl<ui::Button>(this, Toolbar, "StopSharingButton", Align::Right);
  StopSharingButton->setStyleName("close_sharing_buttonstyle");
  StopSharingButton->setText("Stop sharing");
  StopSharingButton->setWidth(175);
  // Handlers are attached last, once the controls they use have been created.
  StopSharingButton->onClick = [this](ui::Control*) { StopSharingClicked(); };
  Background->onResize = [this](ui::Control*) { BackgroundResized(); };
}

// Gives null when no controller was set or when the weak reference no longer resolves, so callers
// test the result before using it.
Ptr<IQ3XApplicationSharingSenderSceneController> TQ3XSharingSenderFMXSceneView::Controller() {
  Ptr<IQ3XApplicationSharingSenderSceneController> c;
  if (FSceneController) FSceneController->GetAs(c);
  return c;
}

void TQ3XSharingSenderFMXSceneView::SetController(
    const Ptr<IQ3XApplicationSharingSenderSceneController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FSceneController = WeakRef(AController);
}

void TQ3XSharingSenderFMXSceneView::BackgroundResized() {
  // BuildForm attaches this handler before the constructor has asserted the share, so a resize may
  // come while it is still null.
  if (!FSharingInfos) return;
  // When keep is true the toolbar's own bounds stay as they are, and just the widths of the button
  // and the control area follow the geometry.
  const bool keep = FSharingInfos->GetType() == stCaptureCard && FAllowGiveControl;
  const TQ3XSharingToolbarGeometry g = SharingToolbarGeometry(
      Background->width(), keep, FarRightArea->width(), Toolbar->width(), Toolbar->position().x);
  if (!keep) Toolbar->setBounds({g.ToolbarLeft, Toolbar->position().y, g.ToolbarWidth, Toolbar->height()});
  StopSharingButton->setWidth(g.ButtonWidth);
  ControlArea->setWidth(g.ControlWidth);
}

// The handler is off while the list is rebuilt, because clearing it or setting the index could
// otherwise pass for a user's choice and hand control over. The index is clamped to the entries:
// with three entries, 5 selects 2 and -1 selects 0.
void TQ3XSharingSenderFMXSceneView::ShowEntries(int AIndex) {
  ControlComboBox->onChange = nullptr;
  ControlComboBox->clear();
  for (const TQ3XSharingControlEntry& e : FEntries) ControlComboBox->addItem(e.Text);
  ControlComboBox->setItemIndex(std::clamp(AIndex, 0, static_cast<int>(FEntries.size()) - 1));
  ControlComboBox->onChange = [this](ui::Control*) { EntryChosen(); };
}

void TQ3XSharingSenderFMXSceneView::UpdateAttendeesList(const TQ3XStrStrMap& AAttendeesList) {
  Q3X_ASSERT(IsMainThread(), "TQ3XSharingSenderFMXSceneView.UpdateAttendeesList");
  FAttendeesList = AAttendeesList;
  // The hand-over in progress may send a list of its own: it is shown once
  // the choice is complete.
  if (FChoosing) {
    // The newest list is already in FAttendeesList, so a flag is enough: several lists arriving
    // during one hand-over collapse into the last.
    FListPending = true;
    return;
  }
  ApplyAttendeesList();
}

void TQ3XSharingSenderFMXSceneView::ApplyAttendeesList() {
  // The first entry's text is carried over because it depends on who controls, which is not
  // settled until EntryChosen has run.
  const std::string first = FEntries.empty() ? GetRSText("RSSharingShareControlWith") : FEntries[0].Text;
  std::vector<TQ3XSharingControlEntry> entries = SharingControlEntries(FAttendeesList);
  FEntries.clear();
  FEntries.push_back({first, ""});
  FEntries.insert(FEntries.end(), entries.begin(), entries.end());
  int index = 0;
  // The viewer is found again by user id, not by position, since a new list can shift the order.
  // If viewer "7" moves from row 1 to row 3, row 3 is selected and EntryChosen sees no change. If
  // "7" is missing, index stays 0 and the empty id differs from "7", so control is taken back.
  for (size_t i = 1; i < FEntries.size(); ++i)
    if (!FSelectedUserID.empty() && FEntries[i].UserId == FSelectedUserID) index = static_cast<int>(i);
  ShowEntries(index);
  // As a user's choice: when the viewer in control is gone, control comes
  // back.
  EntryChosen();
}

// Turns the selected row into a user id and carries out the change of control. Row 0, no selection
// (-1) and an index past the entries give the empty id, which means nobody controls.
void TQ3XSharingSenderFMXSceneView::EntryChosen() {
  const int index = ControlComboBox->itemIndex();
  const std::string id = index > 0 && static_cast<size_t>(index) < FEntries.size()
                             ? FEntries[static_cast<size_t>(index)].UserId
                             : std::string();
  // Stops repeated work when the list is refreshed with the same viewer in control, and ends the
  // recursion through ApplyAttendeesList.
  if (id == FSelectedUserID) return;
  // ShareControlWith may call back into UpdateAttendeesList. While the flag is up such a list is
  // just stored, so FEntries and the selection do not change in the middle of this method.
  FChoosing = true;
  try {
    if (const auto controller = Controller()) controller->ShareControlWith(id);
  } catch (...) {
    // On a failed hand-over the flag drops, so later lists are applied again, and FSelectedUserID
    // still names the previous viewer.
    FChoosing = false;
    throw;
  }
  FChoosing = false;
  // Set after the controller has accepted the choice and before the list is shown again, because
  // ApplyAttendeesList compares against it.
  FSelectedUserID = id;
  FBus->Send(cBusChannel_Gui_UserSelectionChangeForSharingControl,
             IInterfacePtr(MakeAs<IQ3XString, TQ3XString>(id)));
  FEntries[0].Text = GetRSText(id.empty() ? "RSSharingShareControlWith" : "RSSharingCancelControlSharing");
  // The list is rebuilt because the text of its first entry has just changed.
  ShowEntries(index < 0 ? 0 : index);
  Toolbar->setStyleName(id.empty() ? "toolbar_panelstyle" : "toolbar_panelstyle_Green");
  if (FListPending) {
    // Cleared before applying, since ApplyAttendeesList can enter this method again and would
    // otherwise find the same list still pending.
    FListPending = false;
    ApplyAttendeesList();
  }
}

void TQ3XSharingSenderFMXSceneView::StopSharingClicked() { CloseSharing(); }

void TQ3XSharingSenderFMXSceneView::CloseSharing() {
  // One close per scene.
  if (FCloseAsked) return;
  FCloseAsked = true;
  StopSharingButton->onClick = nullptr;
  if (const auto controller = Controller()) controller->CloseSharing();
}

void TQ3XSharingSenderFMXSceneView::BusMessageReceived(const IInterfacePtr&,
                                                       const std::string& ASourceChannel) {
  if (ASourceChannel == cBusChannel_CloseSharing) CloseSharing();
}

void TQ3XSharingSenderFMXSceneView::SetIndicator(const Ptr<IQ3XSharedAppIndicator>& ASharedAppIndicator) {
  Q3X_ASSERT(ASharedAppIndicator != nullptr, "sai");
  FSharedAppIndicator = ASharedAppIndicator;
}

void TQ3XSharingSenderFMXSceneView::SetPreviewRenderer(const Ptr<IQ3XCrossVideoRenderer>& APreviewRenderer) {
  Q3X_ASSERT(APreviewRenderer != nullptr, "pr");
  // The view does not keep the renderer alive; Finalize detaches it from PreviewArea if it still
  // exists by then.
  FPreviewRenderer = WeakRef(APreviewRenderer);
  APreviewRenderer->SetParent(PreviewArea);
}

void TQ3XSharingSenderFMXSceneView::DisableRenderControl() {
  ControlComboBox->setVisible(false);
  MouseIcon->setVisible(false);
  ControlArea->setVisible(false);
}

// Source id "0" reduces the main window without a display test. Otherwise a display is encoded as
// the bitwise complement of its index: "-1" gives 0 and "-2" gives 1. The main window is then
// reduced if it overlaps that display. A positive id gives a negative index and an index past the
// displays matches none, so both leave the window alone.
void TQ3XSharingSenderFMXSceneView::ReduceForDesktop(ui::Form& AMain) {
  bool reduce = FSharingInfos->GetSourceId() == "0";
  if (!reduce) {
    const std::optional<int32_t> source = SharingSourceNumber(FSharingInfos->GetSourceId());
    Q3X_ASSERT(source.has_value(), "source id");
    const int32_t index = ~*source;
    const std::vector<TQ3XSharingDisplay> displays = SharingDisplays();
    if (index >= 0 && static_cast<size_t>(index) < displays.size())
      reduce = SharingRectsIntersect(SharingMainRect(AMain), displays[static_cast<size_t>(index)].Bounds);
  }
  if (!reduce) return;
  ControlComboBox->setFocus();
  FMainFormManager->Reduce(TQ3XMainFormReduceState::rsBottom);
  FMainFormManager->StayOnTop(true);
}

void TQ3XSharingSenderFMXSceneView::ReduceForApplication(ui::Form& AMain) {
  // Placing another application's window relies on X11 calls, so under Wayland nothing is reduced
  // or moved.
  if (qzt_is_wayland_session()) return;
  const std::optional<int32_t> source = SharingSourceNumber(FSharingInfos->GetSourceId());
  Q3X_ASSERT(source.has_value(), "source id");
  const TQztWindow window = static_cast<TQztWindow>(static_cast<uint32_t>(*source));
  TQ3XSharingRect inner;
  // Cleared before the early returns, so that Finalize restores nothing unless this call gets as
  // far as moving the window.
  FRestoreSharedAppPos = false;
  if (qzt_get_window_rect(window, &inner.X, &inner.Y, &inner.Width, &inner.Height) != 0) return;
  LogHook()->LogDebug(this, "qzt_get_window_rect((" + std::to_string(inner.X) + "," +
                                std::to_string(inner.Y) + "," + std::to_string(inner.Width) + "," +
                                std::to_string(inner.Height));
  // The window's rectangle is its frame's: the window manager places a
  // moved window by its frame.
  int32_t l = 0, r = 0, t = 0, b = 0;
  qzt_get_frame_extents(window, &l, &r, &t, &b);
  // Grows the inner rectangle by the borders. An inner window at (100,130) of 800x600 with borders
  // of 4 left, right and bottom and 30 on top gives a frame at (96,100) of 808x634.
  const TQ3XSharingRect frame{inner.X - l, inner.Y - t, inner.Width + l + r, inner.Height + t + b};
  if (!SharingRectsIntersect(frame, SharingMainRect(AMain))) return;
  LogHook()->LogDebug(this, "if Q3XIntersectsWith=true");
  FMainMenuManager->Hide();
  ControlComboBox->setFocus();
  FMainFormManager->StayOnTop(true);
  // Comes before the move, because the target is computed from the main window's bounds as they
  // are after this call.
  FMainFormManager->Reduce(TQ3XMainFormReduceState::rsSide);
  MoveSharedWindowBesideMain(frame, AMain);
}

void TQ3XSharingSenderFMXSceneView::MoveSharedWindowBesideMain(const TQ3XSharingRect& AWindow,
                                                               ui::Form& AMain) {
  FRestoreSharedAppPos = true;
  // The frame is stored, not the inner size, so Finalize can place the window by it and subtract
  // the borders again.
  FSharedAppOrigBounds = AWindow;
  const std::vector<TQ3XSharingDisplay> displays = SharingDisplays();
  // A negative monitor index becomes display 0, which then serves as the fallback when the shared
  // window overlaps no display.
  const size_t mainDisplay = static_cast<size_t>(std::max(
      0, ui::Screen::monitorAt({static_cast<float>(AMain.left()), static_cast<float>(AMain.top())})));
  const std::optional<size_t> display = SharingDisplayOf(AWindow, displays, mainDisplay);
  if (!display) return;
  const TQ3XSharingRect target =
      SharingWindowBesideMain(displays[*display], SharingMainRect(AMain), SharingScale());
  // The number can be read without a test because ReduceForApplication has already asserted that
  // the source id parses.
  const TQztWindow window =
      static_cast<TQztWindow>(static_cast<uint32_t>(*SharingSourceNumber(FSharingInfos->GetSourceId())));
  int32_t l = 0, r = 0, t = 0, b = 0;
  qzt_get_frame_extents(window, &l, &r, &t, &b);
  // Unmaximized first, as window managers commonly ignore a new position or size for a maximized
  // window.
  qzt_unmaximize_window(window);
  // Position is the frame's, but size is the inner window's, so the borders are taken off: a
  // target width of 1620 with borders of 4 and 4 asks for 1612.
  qzt_move_resize_window(window, target.X, target.Y, target.Width - l - r, target.Height - t - b);
  qzt_activate_window(window);
}

void TQ3XSharingSenderFMXSceneView::ReduceMainFormSize(bool AReduce) {
  ui::Form* main = ui::App::mainForm();
  if (main && AReduce) {
    // A window that is already reduced is left alone, so a repeated request does not store the
    // moved position as the original one.
    if (FMainFormManager->GetReduceState() == TQ3XMainFormReduceState::rsNone) {
      if (FSharingInfos->GetType() == stDesktop) ReduceForDesktop(*main);
      if (FSharingInfos->GetType() == stApplication) ReduceForApplication(*main);
      main->setCaption(ApplicationTitle());
    }
  } else if (main) {
    if (FMainFormManager->GetReduceState() != TQ3XMainFormReduceState::rsNone) {
      FMainFormManager->Reduce(TQ3XMainFormReduceState::rsNone);
      FMainFormManager->StayOnTop(false);
      main->setCaption(ApplicationTitle());
    } else if (main->windowState() == ui::WindowState::Maximized) {
      // With nothing to undo, the window is toggled to normal and back, or narrowed and widened by
      // one pixel below, which forces a new layout and ends at the same size.
      main->setWindowState(ui::WindowState::Normal);
      main->setWindowState(ui::WindowState::Maximized);
    } else {
      main->setWidth(main->width() - 1);
      main->setWidth(main->width() + 1);
    }
  }
  // Applies to both directions and even without a main form: the container is held to the
  // toolbar's height.
  if (ui::Control* container = FMXScene->parentControl()) container->setHeight(kSharingToolbarHeight);
}

// Undoes what the view did outside itself. The guard at the top lets a repeated call pass without
// moving the window or leaving the bus twice.
void TQ3XSharingSenderFMXSceneView::Finalize() {
  if (IsFinalized()) return;
  TFinalizableInterfacedFrame::Finalize();
  Ptr<IQ3XCrossVideoRenderer> renderer;
  if (FPreviewRenderer && FPreviewRenderer->GetAs(renderer)) renderer->SetParent(nullptr);
  if (FSharingInfos && FSharingInfos->GetType() == stApplication && FRestoreSharedAppPos) {
    FRestoreSharedAppPos = false;
    const std::optional<int32_t> source = SharingSourceNumber(FSharingInfos->GetSourceId());
    if (source) {
      const TQztWindow window = static_cast<TQztWindow>(static_cast<uint32_t>(*source));
      int32_t l = 0, r = 0, t = 0, b = 0;
      // Borders are read anew, as they may have changed since the move; they stay zero if the call
      // fills in nothing.
      qzt_get_frame_extents(window, &l, &r, &t, &b);
      const TQ3XSharingRect& o = FSharedAppOrigBounds;
      qzt_move_resize_window(window, o.X, o.Y, o.Width - l - r, o.Height - t - b);
    }
  }
  if (FSharedAppIndicator) FinalizeIntf(FSharedAppIndicator);
  FSharedAppIndicator = nullptr;
  FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
}

}  // namespace q3x
