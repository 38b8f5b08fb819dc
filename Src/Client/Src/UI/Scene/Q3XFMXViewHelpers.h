// Small view helpers the scene views share: the animated on/off switch, the
// combo-box entry helper and a group of alternative controls of which at
// most one is visible. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"

namespace q3x {

namespace ui {
class ComboBox;
class FloatAnimation;
class RoundRect;
}  // namespace ui

enum class TPMSwitchValue { SwitchLeft, SwitchRight };

// An on/off switch: a rounded outline with a round knob that slides in
// 0.2 s between a left and a right position. A click toggles it and raises
// OnChange; setting Value by code does not.
class TPMSwitch : public ui::Layout {
 public:
  explicit TPMSwitch(ui::Object* AOwner = nullptr);
  ~TPMSwitch() override;

  TPMSwitchValue Value() const { return FCurrentPos; }
  // Moves the knob to the value's position (animated).
  void SetValue(TPMSwitchValue AValue);
  ui::NotifyHandler OnChange;

  ui::RoundRect* CircleLimit() const { return FCircleLimit; }
  ui::RoundRect* CircleSwitch() const { return FCircleSwitch; }
  float PosLeft() const { return FPOSLEFT; }
  float PosRight() const { return FPOSRIGHT; }

  // Sizes the knob to the switch (min(width, height) − 2 × (stroke + 1)) and
  // moves it to the current value's position.
  void resized() override;

 private:
  void SwitchClick(ui::Control* ASender);

  TPMSwitchValue FCurrentPos = TPMSwitchValue::SwitchLeft;
  ui::RoundRect* FCircleLimit;
  ui::RoundRect* FCircleSwitch;
  ui::FloatAnimation* FKnobAnimation = nullptr;
  float FPOSLEFT = 0, FPOSRIGHT = 0;
};

// The entries of a combo box: each keeps its text, which the style
// "comboboxItemStyle" shows.
struct TComboboxHelper {
  // A styled drop-down list whose rows are AItemHeight high.
  static void Init(ui::ComboBox& ACombo, int AItemHeight);
  static void ItemsClear(ui::ComboBox& ACombo);
  static int ItemsCount(const ui::ComboBox& ACombo);
  static void ItemAdd(ui::ComboBox& ACombo, const std::string& Value);
  // The entry's text; empty when there is no entry at AIndex.
  static std::string ItemGet(const ui::ComboBox& ACombo, int AIndex);
};

// A group of alternative controls (not owned) of which at most the selected
// one is shown, with one visible and one enabled flag for the whole group.
class TOnlyOneFMXControlVisible {
 public:
  // Hides every control and gives it AEnabled, then selects ASelected.
  TOnlyOneFMXControlVisible(std::initializer_list<ui::Control*> AArgs, ui::Control* ASelected, bool AVisible,
                            bool AEnabled);

  int32_t ItemIndex() const { return FItemIndex; }
  // Hides the selected control and shows the new one when the group is visible.
  void SetItemIndex(int32_t AIndex);
  ui::Control* Selected() const;
  // A control outside the group selects none.
  void SetSelected(ui::Control* AControl);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AVisible);
  bool Enabled() const { return FEnabled; }
  // Reaches every control of the group, the hidden ones too.
  void SetEnabled(bool AEnabled);

 private:
  bool ValidIndex(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < static_cast<int32_t>(FItems.size());
  }
  std::vector<ui::WeakRef<ui::Control>> FItems;
  int32_t FItemIndex = -1;
  bool FVisible;
  bool FEnabled;
};

// The window may destroy a view's controls before the view goes: ADetach
// runs when AScene is destroyed while *AAlive holds (the view is still
// there), so the view's handlers go while every control is still whole.
void DetachWhenControlsGone(ui::Object* AScene, std::shared_ptr<bool> AAlive, std::function<void()> ADetach);

}  // namespace q3x
