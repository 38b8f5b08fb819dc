/*
 * Shows a control as a popup over a stage window by moving it into a hidden panel that fills the
 * window's root. Public calls go through a check that makes this panel on demand, so a popup may
 * be built before its anchor stands in a window; until then they have no effect. A click on the
 * panel closes the popup and is passed on to the anchor's own click handler. The derived kind adds
 * an inner panel with a sub-stage view, so that whole scenes can live in the popup.
 */
#include "Client/Src/UI/Scene/Impl/Q3XFMXPopupMenuImpl.h"

#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XWindowedFmxStageView.h"

namespace q3x {

namespace popup_menu_detail {
inline constexpr const char* BackgroundStyle = "background_popup_panelstyle";

// The object above AObject in the window: its parent, or for a scroll box's
// content (which has none) the box that owns it.
ui::Object* ContainerOf(ui::Object* AObject) {
  if (ui::Object* p = AObject->parent()) return p;
  auto* box = dynamic_cast<ui::ScrollBox*>(AObject->owner());
  return box && &box->content() == AObject ? box : nullptr;
}

// The form that holds AControl; null when it stands in none.
ui::Form* FormOf(ui::Control* AControl) {
  // The walk starts at the control itself, so a form passed in is its own answer.
  for (ui::Object* o = AControl; o; o = ContainerOf(o))
    if (auto* form = dynamic_cast<ui::Form*>(o)) return form;
  return nullptr;
}
}  // namespace popup_menu_detail

TQ3XFMXPopupMenu::TQ3XFMXPopupMenu(ui::Control* AControl, ui::Control* AControlSite, bool AAutoMargin)
    : FControl(AControl), FControlSite(AControlSite), FAutoMargin(AAutoMargin) {
  CheckBackground();
}

TQ3XFMXPopupMenu::~TQ3XFMXPopupMenu() {
  // The content goes with the background that holds it.
  if (ui::Panel* background = FBackground.get()) {
    // The handler captures this, so it is cleared before the panel is torn down.
    background->onClick = nullptr;
    delete background;
  }
}

// The checks run from anchor to form to stage to root, and the panel is allocated after the last
// of them, so a failed attempt leaves nothing behind and can be repeated.
bool TQ3XFMXPopupMenu::CheckBackground() {
  if (FBackground) return true;
  ui::Control* site = FControlSite.get();
  ui::Form* form = site ? popup_menu_detail::FormOf(site) : nullptr;
  auto* stage = dynamic_cast<IQ3XWindowedFmxStageView*>(form);
  if (!stage) return false;
  ui::Control* root = stage->GetFmxRoot();
  if (!root) return false;
  auto* background = new ui::Panel();
  background->setStyleName(popup_menu_detail::BackgroundStyle);
  background->setAlign(ui::Align::Client);
  background->setParent(root);
  background->setHitTest(true);
  // The background lives no longer than the popup.
  background->onClick = [this](ui::Control*) { BackgroundClick(); };
  background->setVisible(false);
  FBackground = background;
  // From here on the content's position is relative to the background, which is why the position
  // setters convert into its coordinates.
  if (ui::Control* content = FControl.get()) content->setParent(background);
  return true;
}

void TQ3XFMXPopupMenu::Show() {
  if (!CheckBackground()) return;
  if (ui::Control* content = FControl.get()) content->setVisible(true);
  FBackground->setVisible(true);
  FBackground->bringToFront();
}

void TQ3XFMXPopupMenu::Hide() {
  if (!CheckBackground()) return;
  FBackground->setVisible(false);
}

// Asking may itself make the background; a new one is hidden, so the answer is then false.
bool TQ3XFMXPopupMenu::IsOpened() { return CheckBackground() && FBackground->visible(); }

// Value is in the anchor's coordinates. It goes through absolute coordinates because anchor and
// background have different parents.
void TQ3XFMXPopupMenu::SetPosition(ui::PointF Value) {
  if (!CheckBackground()) return;
  ui::Control* content = FControl.get();
  ui::Control* site = FControlSite.get();
  if (!content || !site) return;
  content->setPosition(FBackground->absoluteToLocal(site->localToAbsolute(Value)));
  AutoMargin();
}

void TQ3XFMXPopupMenu::SetAbsPosition(ui::PointF Value) {
  if (!CheckBackground()) return;
  ui::Control* content = FControl.get();
  if (!content) return;
  content->setPosition(FBackground->absoluteToLocal(Value));
  AutoMargin();
}

// Callers must have checked that content and background exist. The content's height is read here,
// so a later SetSize does not move the popup again.
void TQ3XFMXPopupMenu::AutoMargin() {
  if (!FAutoMargin) return;
  ui::Control* content = FControl.get();
  const long double y = content->position().y;
  const long double h = content->height();
  // Half a content height is kept free below. With H 600, h 200 and button height 30, y 350 gives
  // 650 > 600 and moves to 350 - 200 - 30 = 120; y 300 gives exactly 600 and stays.
  const long double H = FBackground->height();
  // Flips above the anchor only; x stays.
  if (y + 1.5L * h > H) content->setY(static_cast<float>(y - h - FButtonHeight));
}

void TQ3XFMXPopupMenu::SetSize(ui::SizeF Value) {
  if (!CheckBackground()) return;
  if (ui::Control* content = FControl.get()) content->setSize(Value);
}

ui::SizeF TQ3XFMXPopupMenu::GetSize() {
  ui::Control* content = FControl.get();
  return content ? content->size() : ui::SizeF{};
}

void TQ3XFMXPopupMenu::BackgroundClick() {
  // The popup may be released by the handler: keep it alive through the call.
  const Ptr<IQ3XFMXPopupMenu> self(static_cast<IQ3XFMXPopupMenu*>(this));
  Hide();
  ui::Control* site = FControlSite.get();
  if (site && site->onClick) {
    // A copy is called, so the handler may replace or clear the anchor's onClick while it runs.
    // Its sender is null, which tells nothing about the control clicked.
    const ui::NotifyHandler handler = site->onClick;
    handler(nullptr);
  }
}

// ---------------------------------------------------------------- stage-hosting kind

TQ3XFMXPopupMenuStageView::TQ3XFMXPopupMenuStageView(ui::Control* AControl, ui::Control* AControlSite,
                                                     bool AAutoMargin)
    : TQ3XFMXPopupMenu(AControl, AControlSite, AAutoMargin) {
  auto* content = new ui::Panel();
  content->setParent(AControl);
  content->setAlign(ui::Align::Client);
  content->setMargins({4, 4, 4, 4});
  FContent = content;
  FStageView = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(content);
}

TQ3XFMXPopupMenuStageView::~TQ3XFMXPopupMenuStageView() {
  // The stage view goes before the panel it was built on. The base destructor runs afterwards and
  // deletes the background; if the inner panel has already gone, the weak reference gives null and
  // the delete does nothing.
  FStageView.reset();
  delete FContent.get();
}

// ---------------------------------------------------------------- factories

Ptr<IQ3XFMXPopupMenu> CreateFMXPopupMenu(ui::Control* AControl, ui::Control* AControlSite, bool AAutoMargin) {
  return MakeAs<IQ3XFMXPopupMenu, TQ3XFMXPopupMenu>(AControl, AControlSite, AAutoMargin);
}

Ptr<IQ3XFMXPopupMenuStageView> CreateFMXPopupMenuStageView(ui::Control* AControl, ui::Control* AControlSite,
                                                           bool AAutoMargin) {
  return MakeAs<IQ3XFMXPopupMenuStageView, TQ3XFMXPopupMenuStageView>(AControl, AControlSite, AAutoMargin);
}

}  // namespace q3x
