/*
 * Moves one root control between its docked parent and a stage window, and keeps a button bar on
 * top of it. SetWindowed does the move and fires the change event; UndockClick and AttachAnnounced
 * wrap it and add the bus message that lets others count detached tiles. FPreviousParentFmxRoot
 * remembers where the root goes back to, for the window and the toolbar form alike. Whether the
 * bar shows is worked out in CheckLayoutVisibility, and its place and size in LayoutBar. Finalize
 * must run while the bus is still held, since it may have an attach to announce.
 */
#include "UI/Q3XWindowableFMXSubStageViewImpl.h"

#include <algorithm>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x {

namespace {
// Full height of the bar, also the height of the tile in its toolbar form.
constexpr float kBarHeight = 33;
}  // namespace

// The two rules meet at 165, as 165 / 5 = 33, so the bar does not jump while a tile is resized. A
// tile of 150 gets 30; one of 100 would get 20 and is raised to 25.
float SubStageBarHeight(float ATileHeight) {
  if (ATileHeight >= 165) return kBarHeight;
  return std::max(ATileHeight / 5, 25.0f);
}

TQ3XWindowableFMXSubStageView::TQ3XWindowableFMXSubStageView(
    const Ptr<IQ3XFmxStageView>& ASubStageView, const Ptr<IQ3XWindowedFmxStageView>& AWindowedStageView,
    const Ptr<IQ3XBus>& ABus) {
  Q3X_ASSERT(ASubStageView != nullptr, "stvnn");
  Q3X_ASSERT(AWindowedStageView != nullptr, "fwsv");
  FSubStageView = ASubStageView;
  FWindowedStageView = AWindowedStageView;
  FWindowedStageView->StayOnTop(true);
  // Closing the window docks the tile instead of losing it. The handler holds a plain this, so it
  // does not keep the view alive.
  FWindowedStageView->SetOnClose([this](TObject*) { AttachAnnounced(); });
  ui::Control* root = GetFmxRoot();
  FLayout = new ui::Layout();
  FLayout->setPadding({0, 2, 5, 2});
  FLayout->setParent(root);
  FLayout->setBounds({0, root->height() - kBarHeight, root->width(), kBarHeight});
  // Both root handlers capture this, and the root can outlive the view, so the destructor clears
  // them.
  root->onResize = [this](ui::Control*) { LayoutBar(); };
  // What joins the tile later (a scene shown in it) stands under the bar.
  root->onChildAdded = [this](ui::Control*, ui::Control* AChild) {
    if (FLayout && AChild != FLayout) FLayout->bringToFront();
  };
  FLayoutVisibilityOn = true;
  ShowUndockButton();
  ShowPodiumButton();
  FBus = ABus;
}

// Subscribing hands out a counted pointer to this, so it waits until construction is complete.
void TQ3XWindowableFMXSubStageView::AfterConstruction() {
  TFinalizableInterfacedObject::AfterConstruction();
  if (FBus) FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), cBusChannel_Gui_UserGatherAllWindows, true);
  CheckLayoutVisibility();
}

TQ3XWindowableFMXSubStageView::~TQ3XWindowableFMXSubStageView() {
  // Neither the bus nor a full-screen manager holds the view by now (each
  // would keep it alive): only a detached tile is left to announce.
  FWindowedChangeEvent = nullptr;
  if (!IsFinalized()) AttachAnnounced();
  // Has to run while FSubStageView is set: GetFmxRoot needs it to find the root and put it back.
  SetIsToolbar(false);
  delete FLayout;  // and the buttons on it
  // The root handlers test this pointer and are still installed at this point.
  FLayout = nullptr;
  FUndockButton = FDockButton = FPodiumButton = nullptr;
  if (ui::Control* root = GetFmxRoot()) {
    root->onResize = nullptr;
    root->onChildAdded = nullptr;
  }
  FSubStageView = nullptr;
  if (auto* viewer = dynamic_cast<TQ3XWindowedFmxStageViewer*>(FWindowedStageView.get())) viewer->Hide();
  FinalizeIntf(FWindowedStageView);
  FWindowedStageView = nullptr;
  FWindowedChangeEvent = nullptr;
  FPodiumEvent = nullptr;
  FFullScreenManager = nullptr;
  FBus = nullptr;
}

void TQ3XWindowableFMXSubStageView::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  // A tile that goes while detached is announced as attached, as if its
  // window had been closed.
  AttachAnnounced();
  SetFullScreenManager(nullptr);
  // Comes after AttachAnnounced and ends the bus's hold on the view. FBus itself is kept until the
  // destructor.
  if (FBus) FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
}

// ---------------------------------------------------------------- bar

ui::SpeedButton* TQ3XWindowableFMXSubStageView::MakeButton(const char* AStyle, ui::Align AAlign,
                                                           void (TQ3XWindowableFMXSubStageView::*AClick)()) {
  auto* button = new ui::SpeedButton(FLayout);
  button->setParent(FLayout);
  button->setStyleName(AStyle);
  button->setAlign(AAlign);
  // Makes the button square: a bar of 33 with 2 above and 2 below gives 29.
  const float side = FLayout->height() - FLayout->padding().top - FLayout->padding().bottom;
  button->setWidth(side > 0 ? side : kBarHeight);
  // The button goes with FLayout in the destructor, so this handler cannot run on a destroyed
  // view.
  button->onClick = [this, AClick](ui::Control*) { (this->*AClick)(); };
  return button;
}

// Made once, then only shown again when SetWindowed docks the tile.
void TQ3XWindowableFMXSubStageView::ShowUndockButton() {
  if (!FUndockButton)
    FUndockButton =
        MakeButton("undock_buttonstyle", ui::Align::MostRight, &TQ3XWindowableFMXSubStageView::UndockClick);
  FUndockButton->setVisible(true);
  FLayout->bringToFront();
}

void TQ3XWindowableFMXSubStageView::ShowDockButton() {
  if (!FDockButton)
    FDockButton =
        MakeButton("dock_buttonstyle", ui::Align::MostRight, &TQ3XWindowableFMXSubStageView::DockClick);
  FDockButton->setVisible(true);
  FLayout->bringToFront();
}

void TQ3XWindowableFMXSubStageView::ShowPodiumButton() {
  if (!FPodiumButton)
    FPodiumButton =
        MakeButton("out_podium_buttonstyle", ui::Align::Right, &TQ3XWindowableFMXSubStageView::PodiumClick);
  FPodiumButton->setVisible(true);
  FLayout->bringToFront();
}

// The bar shows only if the tile is not a toolbar, the screen is not full and the buttons are
// switched on. No manager counts as not full screen.
void TQ3XWindowableFMXSubStageView::CheckLayoutVisibility() {
  if (!FLayout) return;
  const bool fullScreen = FFullScreenManager && FFullScreenManager->GetFullScreen();
  FLayout->setVisible(!FIsToolbar && !fullScreen && FLayoutVisibilityOn);
}

// Runs at each resize of the root. For a tile 150 high the bar is 30 high and starts at 120, or at
// 0 once SetButtonsAtTop was called.
void TQ3XWindowableFMXSubStageView::LayoutBar() {
  ui::Control* root = GetFmxRoot();
  if (!FLayout || !root) return;
  const float h = root->height();
  const float barHeight = SubStageBarHeight(h);
  FLayout->setBounds({0, FLayoutAtTop ? 0 : h - barHeight, root->width(), barHeight});
  const float side = barHeight - FLayout->padding().top - FLayout->padding().bottom;
  if (FPodiumButton) FPodiumButton->setWidth(side);
  if (FUndockButton) FUndockButton->setWidth(side);
  if (FDockButton) FDockButton->setWidth(side);
}

void TQ3XWindowableFMXSubStageView::SetButtonsAtTop() {
  // Nothing sets this back, so the bar stays at the top for the rest of the view's life.
  FLayoutAtTop = true;
  LayoutBar();
  FLayout->bringToFront();
}

void TQ3XWindowableFMXSubStageView::ShowButtons() {
  FLayoutVisibilityOn = true;
  CheckLayoutVisibility();
}

void TQ3XWindowableFMXSubStageView::HideButtons() {
  FLayoutVisibilityOn = false;
  CheckLayoutVisibility();
}

void TQ3XWindowableFMXSubStageView::SetPodiumState(bool AOnPodium) {
  if (FPodiumButton)
    FPodiumButton->setStyleName(AOnPodium ? "in_podium_buttonstyle" : "out_podium_buttonstyle");
}

void TQ3XWindowableFMXSubStageView::SetIsToolbar(bool AIsToolbar) {
  ui::Control* root = GetFmxRoot();
  if (root) {
    if (AIsToolbar) {
      // Toolbar form lifts the root one level, from its parent to its grandparent, and remembers
      // the parent for the way back.
      FPreviousParentFmxRoot = root->parent();
      ui::Object* grandParent = FPreviousParentFmxRoot ? FPreviousParentFmxRoot->parent() : nullptr;
      root->setParent(nullptr);
      root->setAlign(ui::Align::Top);
      root->setHeight(kBarHeight);
      root->setParent(grandParent);
    } else if (FIsToolbar) {
      root->setAlign(ui::Align::None);
      root->setParent(FPreviousParentFmxRoot);
    }
  }
  FIsToolbar = AIsToolbar;
  CheckLayoutVisibility();
}

// ---------------------------------------------------------------- windowed

void TQ3XWindowableFMXSubStageView::SetWindowed(bool AWindowed) {
  // No change of state means no move and no event.
  if (AWindowed == FWindowed) return;
  ui::Control* root = GetFmxRoot();
  if (AWindowed) {
    FPreviousParentFmxRoot = root->parent();
    root->setParent(FWindowedStageView->GetFmxRoot());
    root->setAlign(ui::Align::Client);
    if (FPodiumButton) FPodiumButton->setVisible(false);
    if (FUndockButton) FUndockButton->setVisible(false);
    ShowDockButton();
    FWindowed = true;
    FWindowedStageView->Show();
  } else {
    root->setParent(FPreviousParentFmxRoot);
    root->setAlign(ui::Align::None);
    if (FDockButton) FDockButton->setVisible(false);
    ShowUndockButton();
    ShowPodiumButton();
    // Set before Hide, so a close handler that ran from it would find the tile docked and return
    // at once.
    FWindowed = false;
    FWindowedStageView->Hide();
  }
  // Fired last, so the handler sees the new state through IsWindowed.
  if (FWindowedChangeEvent) FWindowedChangeEvent(this);
}

void TQ3XWindowableFMXSubStageView::Announce(const char* AChannel) {
  if (FBus) FBus->Send(AChannel, Make<TQ3XString>(std::string()));
}

void TQ3XWindowableFMXSubStageView::UndockClick() {
  // Read before SetWindowed changes the flag: a click on a tile already detached must not be
  // announced again.
  const bool moved = !FWindowed;
  SetWindowed(true);
  if (moved) Announce(cBusChannel_Gui_UserDetachWindow);
}

void TQ3XWindowableFMXSubStageView::DockClick() { AttachAnnounced(); }

// Shared by the dock button, the window's close, full screen, Finalize and the destructor. The
// early return keeps it to one message per detached tile, whichever comes first.
void TQ3XWindowableFMXSubStageView::AttachAnnounced() {
  if (!FWindowed) return;
  SetWindowed(false);
  Announce(cBusChannel_Gui_UserAttachWindow);
}

void TQ3XWindowableFMXSubStageView::PodiumClick() {
  if (FPodiumEvent) FPodiumEvent(this);
}

// ---------------------------------------------------------------- full screen and bus

void TQ3XWindowableFMXSubStageView::SetFullScreenManager(const Ptr<IQ3XFullScreenManager>& Value) {
  // Setting the same manager again must not register the view twice.
  if (SameObject(Value, FFullScreenManager)) return;
  if (FFullScreenManager) FFullScreenManager->RemoveListener(Ptr<IQ3XFullScreenListener>(this));
  FFullScreenManager = Value;
  if (FFullScreenManager) {
    FFullScreenManager->AddListener(Ptr<IQ3XFullScreenListener>(this));
    CheckLayoutVisibility();
  }
}

void TQ3XWindowableFMXSubStageView::EnterFullScreenMode(int32_t, int32_t, int32_t, int32_t) {
  EnterFullScreenMode();
}

void TQ3XWindowableFMXSubStageView::EnterFullScreenMode() {
  // The meeting view counts detached tiles by these messages.
  AttachAnnounced();
  // Needed for a docked tile too, as AttachAnnounced then returns without touching the bar.
  CheckLayoutVisibility();
}

void TQ3XWindowableFMXSubStageView::QuitFullScreenMode() { CheckLayoutVisibility(); }

void TQ3XWindowableFMXSubStageView::BusMessageReceived(const IInterfacePtr&,
                                                       const std::string& ASourceChannel) {
  if (ASourceChannel != cBusChannel_Gui_UserGatherAllWindows) return;
  // The change event still fires when this docks the tile.
  SetWindowed(false);  // gathered: no message
  CheckLayoutVisibility();
}

// ---------------------------------------------------------------- forwarded

float TQ3XWindowableFMXSubStageView::GetWidth() { return FSubStageView->GetWidth(); }

// The size is the embedded view's, even while the tile is detached.
float TQ3XWindowableFMXSubStageView::GetHeight() { return FSubStageView->GetHeight(); }

// Show, Hide and SetPosition act on whichever view holds the tile at the moment.
void TQ3XWindowableFMXSubStageView::Show() {
  if (FWindowed)
    FWindowedStageView->Show();
  else
    FSubStageView->Show();
}

void TQ3XWindowableFMXSubStageView::Hide() {
  if (FWindowed)
    FWindowedStageView->Hide();
  else
    FSubStageView->Hide();
}

void TQ3XWindowableFMXSubStageView::Enable() { FSubStageView->Enable(); }

void TQ3XWindowableFMXSubStageView::Disable() {
  SetIsToolbar(false);
  FSubStageView->Disable();
}

// Goes to the window even while the tile is docked; the handler set in the constructor then does
// nothing.
void TQ3XWindowableFMXSubStageView::Close() { FWindowedStageView->Close(); }

void TQ3XWindowableFMXSubStageView::SetCaption(const std::string& ACaption) {
  FWindowedStageView->SetCaption(ACaption);
}

void TQ3XWindowableFMXSubStageView::SetPosition(float X, float Y) {
  if (FWindowed)
    FWindowedStageView->SetPosition(X, Y);
  else
    FSubStageView->SetPosition(X, Y);
}

void TQ3XWindowableFMXSubStageView::SetOnClose(TNotifyEvent AEvent) {
  FWindowedStageView->SetOnClose(std::move(AEvent));
}

// Nil once the destructor has released the embedded view.
ui::Control* TQ3XWindowableFMXSubStageView::GetFmxRoot() {
  return FSubStageView ? FSubStageView->GetFmxRoot() : nullptr;
}

void TQ3XWindowableFMXSubStageView::SetStageController(const Ptr<IQ3XStageController>& AStageController) {
  FWindowedStageView->SetStageController(AStageController);
}

void TQ3XWindowableFMXSubStageView::AskAsyncClose() { FWindowedStageView->AskAsyncClose(); }

void TQ3XWindowableFMXSubStageView::StayOnTop(bool AEnable) { FWindowedStageView->StayOnTop(AEnable); }

}  // namespace q3x
