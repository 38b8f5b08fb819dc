/*
 * Small view controls and helpers: a sliding two-state switch, thin wrappers around a combo box, a
 * group that shows at most one of its controls, and a hook for a scene's destruction. The switch
 * turns clicks and size changes into a target position and lets an animation carry the knob there.
 * The group holds its controls weakly, so they may be destroyed before it, and leads each change
 * of selection through one index setter.
 */
#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"

namespace q3x {

namespace view_helpers_detail {
inline constexpr ui::AlphaColor SwitchWhite = 0xFFFFFFFF;
inline constexpr const char* ComboboxItemStyle = "comboboxItemStyle";
}  // namespace view_helpers_detail

// ---------------------------------------------------------------- switch

TPMSwitch::TPMSwitch(ui::Object* AOwner) : ui::Layout(AOwner) {
  setClipChildren(true);
  // The outline first, so that the knob is drawn above it.
  FCircleLimit = new ui::RoundRect();
  FCircleLimit->setParent(this);
  FCircleSwitch = new ui::RoundRect();
  FCircleSwitch->setParent(this);
  FCircleLimit->setHitTest(false);
  FCircleLimit->setFilled(false);
  FCircleLimit->setStrokeThickness(3);
  FCircleLimit->setAlign(ui::Align::Client);
  FCurrentPos = TPMSwitchValue::SwitchLeft;
  // The switch itself takes the clicks; both shapes have their hit test off so that they do not
  // catch them.
  setHitTest(true);
  onClick = [this](ui::Control* ASender) { SwitchClick(ASender); };
  FCircleSwitch->setFillColor(view_helpers_detail::SwitchWhite);
  FCircleSwitch->setStrokeColor(view_helpers_detail::SwitchWhite);
  FCircleLimit->setFillColor(view_helpers_detail::SwitchWhite);
  FCircleLimit->setStrokeColor(view_helpers_detail::SwitchWhite);
  FCircleSwitch->setHitTest(false);
  // Needs both shapes and the stroke thickness set above; it sizes the knob, works out its two
  // stops and places it.
  resized();
}

TPMSwitch::~TPMSwitch() {
  // The handler captures this, so it is cleared before the shapes are destroyed.
  onClick = nullptr;
  destroyContents();
}

// The margin is the stroke plus 1. At 60 by 30 with stroke 3 it is 4, so the knob is 30 - 8 = 22
// wide and its stops are 4 and 60 - 4 - 22 = 34. A switch taller than wide takes the knob from its
// width instead.
void TPMSwitch::resized() {
  ui::Layout::resized();
  const float m = FCircleLimit->strokeThickness() + 1;
  float knob = height() - 2 * m;
  if (height() > width()) knob = width() - 2 * m;
  FCircleSwitch->setSize({knob, knob});
  FCircleSwitch->setY(m);
  FPOSLEFT = m;
  FPOSRIGHT = width() - m - knob;
  // The stops have moved, so the current state is applied again to send the knob to its new place.
  SetValue(FCurrentPos);
}

// Setting the value in code does not call OnChange; a click does.
void TPMSwitch::SetValue(TPMSwitchValue AValue) {
  FCurrentPos = AValue;
  const float target = AValue == TPMSwitchValue::SwitchRight ? FPOSRIGHT : FPOSLEFT;
  if (!FKnobAnimation) {
    // The knob is the animation's parent and target; it goes with the knob.
    FKnobAnimation = new ui::FloatAnimation();
    FKnobAnimation->setParent(FCircleSwitch);
    FKnobAnimation->setPropertyName("Position.X");
    FKnobAnimation->setDuration(0.2);
    FKnobAnimation->setAnimationType(ui::AnimationType::In);
    FKnobAnimation->setInterpolation(ui::Interpolation::Linear);
    FKnobAnimation->setStartFromCurrent(true);
  }
  // Stopping where the knob stands and starting from there lets a change in mid-slide turn back
  // without a jump.
  FKnobAnimation->stopAtCurrent();
  FKnobAnimation->setStopValue(target);
  FKnobAnimation->start();
  repaint();
}

void TPMSwitch::SwitchClick(ui::Control*) {
  SetValue(FCurrentPos == TPMSwitchValue::SwitchLeft ? TPMSwitchValue::SwitchRight
                                                     : TPMSwitchValue::SwitchLeft);
  // Called after the new value is stored, so the handler sees the switched state.
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------- combo box

void TComboboxHelper::Init(ui::ComboBox& ACombo, int AItemHeight) { ACombo.setItemHeight(AItemHeight); }

void TComboboxHelper::ItemsClear(ui::ComboBox& ACombo) { ACombo.clear(); }

int TComboboxHelper::ItemsCount(const ui::ComboBox& ACombo) { return ACombo.count(); }

void TComboboxHelper::ItemAdd(ui::ComboBox& ACombo, const std::string& Value) {
  // The entry keeps its own text; the style gives the entries their look.
  if (ACombo.styleName() != view_helpers_detail::ComboboxItemStyle)
    ACombo.setStyleName(view_helpers_detail::ComboboxItemStyle);
  ACombo.addItem(Value);
}

// An index outside the entries, such as -1, gives an empty string.
std::string TComboboxHelper::ItemGet(const ui::ComboBox& ACombo, int AIndex) {
  if (AIndex < 0 || AIndex >= ACombo.count()) return {};
  return ACombo.itemText(AIndex);
}

// ---------------------------------------------------------------- one-visible group

TOnlyOneFMXControlVisible::TOnlyOneFMXControlVisible(std::initializer_list<ui::Control*> AArgs,
                                                     ui::Control* ASelected, bool AVisible, bool AEnabled)
    : FVisible(AVisible), FEnabled(AEnabled) {
  // With -1 as the start, a null or foreign ASelected leaves the index unchanged and all controls
  // hidden.
  FItemIndex = -1;
  for (ui::Control* c : AArgs) {
    // A null argument keeps its slot, so indexes match the positions in the argument list.
    FItems.emplace_back(c);
    if (!c) continue;
    c->setVisible(false);
    c->setEnabled(AEnabled);
  }
  SetSelected(ASelected);
}

// Hides the old control before showing the new one. An index outside the list is stored as well
// and leaves nothing shown; Selected then gives null.
void TOnlyOneFMXControlVisible::SetItemIndex(int32_t AIndex) {
  if (AIndex == FItemIndex) return;
  if (ValidIndex(FItemIndex))
    if (ui::Control* c = FItems[FItemIndex].get()) c->setVisible(false);
  FItemIndex = AIndex;
  // While the group is hidden, the new control stays hidden until SetVisible(true) shows it.
  if (ValidIndex(AIndex))
    if (ui::Control* c = FItems[AIndex].get()) c->setVisible(FVisible);
}

ui::Control* TOnlyOneFMXControlVisible::Selected() const {
  return ValidIndex(FItemIndex) ? FItems[FItemIndex].get() : nullptr;
}

// The null test matters: a destroyed control's weak reference is null too and would otherwise
// match a null argument.
void TOnlyOneFMXControlVisible::SetSelected(ui::Control* AControl) {
  int32_t index = -1;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (AControl && FItems[i].get() == AControl) {
      index = static_cast<int32_t>(i);
      break;
    }
  SetItemIndex(index);
}

void TOnlyOneFMXControlVisible::SetVisible(bool AVisible) {
  if (AVisible == FVisible) return;
  FVisible = AVisible;
  if (ValidIndex(FItemIndex))
    if (ui::Control* c = FItems[FItemIndex].get()) c->setVisible(AVisible);
}

// Reaches every living control, shown or not, so a later selection already has the right state.
void TOnlyOneFMXControlVisible::SetEnabled(bool AEnabled) {
  if (AEnabled == FEnabled) return;
  FEnabled = AEnabled;
  for (const ui::WeakRef<ui::Control>& item : FItems)
    if (ui::Control* c = item.get()) c->setEnabled(AEnabled);
}

// The flag is read when the scene is destroyed, not now: if it is false by then, ADetach is not
// called. Shared ownership keeps the flag readable even after the caller has gone.
void DetachWhenControlsGone(ui::Object* AScene, std::shared_ptr<bool> AAlive, std::function<void()> ADetach) {
  AScene->onDestroyed([alive = std::move(AAlive), detach = std::move(ADetach)](ui::Object*) {
    if (*alive) detach();
  });
}

}  // namespace q3x
