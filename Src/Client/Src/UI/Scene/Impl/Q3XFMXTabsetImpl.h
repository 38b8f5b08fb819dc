// The tab set and its tabs. The set holds its tabs and listeners and owns
// the strip; a tab refers to its set weakly (the set and its tabs go
// together when the last outside reference to the set goes) and owns its
// radio button. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Q3XFMXTabset.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XFMXTabset : public TQ3XFinalizableWeakInterfacedObject, public IQ3XFMXTabset {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XFMXTabset)
  TQ3XFMXTabset(ui::Control* AParentControl, std::string AGroup, std::string AStyleLookup, bool AReadOnly,
                TQ3XFMXTabsetStyledCallback AStyledCallback);
  ~TQ3XFMXTabset() override;

  std::string GetGroup() override { return FGroup; }
  void SetGroup(const std::string& Value) override;
  std::string GetStyleLookup() override { return FStyleLookup; }
  void SetStyleLookup(const std::string& Value) override;
  bool GetReadOnly() override { return FReadOnly; }
  void SetReadOnly(bool Value) override;
  void AddItem(const Ptr<IQ3XFMXTabsetItem>& AItem) override;
  void InsertItem(int32_t AIndex, const Ptr<IQ3XFMXTabsetItem>& AItem) override;
  void RemoveItem(int32_t AIndex) override;
  Ptr<IQ3XFMXTabsetItem> GetItem(int32_t AIndex) override;
  int32_t GetItemIndex(const std::string& AKey) override;
  int32_t GetSelectedIndex() override { return FSelectedIndex; }
  void SetSelectedIndex(int32_t AIndex) override;
  std::string GetSelectedKey() override;
  void SetSelectedKey(const std::string& Value) override;
  bool GetEnabled(int32_t AIndex) override;
  void SetEnabled(int32_t AIndex, bool AValue) override;
  bool GetVisible(int32_t AIndex) override;
  void SetVisible(int32_t AIndex, bool AValue) override;
  void AddListener(const Ptr<IQ3XFMXTabsetListener>& AListener) override;
  void RemoveListener(const Ptr<IQ3XFMXTabsetListener>& AListener) override;
  void BroadcastSelected(const Ptr<IQ3XFMXTabset>& ASender) override;

  // The strip: fills the parent control, parent of every tab's radio button.
  ui::Layout* Strip() const { return FLayout.get(); }
  // Lays the tabs out over the strip's width and runs the styled callback.
  void UpdateTabsLayout();

 private:
  bool ValidIndex(int32_t AIndex) const {
    return AIndex >= 0 && AIndex < static_cast<int32_t>(FItems.size());
  }
  template <class F>
  void ForEachRadio(F ACall);

  std::string FGroup;
  std::string FStyleLookup;
  bool FReadOnly;
  std::vector<Ptr<IQ3XFMXTabsetItem>> FItems;
  int32_t FSelectedIndex = -1;
  std::vector<Ptr<IQ3XFMXTabsetListener>> FListeners;
  // Destroyed by the set, or before it with its parent control.
  ui::WeakRef<ui::Layout> FLayout;
  TQ3XFMXTabsetStyledCallback FStyledCallback;
};

class TQ3XFMXTabsetItem : public TQ3XFinalizableWeakInterfacedObject, public IQ3XFMXTabsetItem {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XFMXTabsetItem)
  // Makes the radio button with the set's group, style lookup and read-only
  // flag; the caption reaches it at the next layout pass.
  TQ3XFMXTabsetItem(const Ptr<IQ3XFMXTabset>& ATabset, std::string AKey, std::string ACaption,
                    std::string AGlyph);
  ~TQ3XFMXTabsetItem() override;

  Ptr<IQ3XFMXTabset> GetTabset() override;
  ui::RadioButton* GetRadioButton() override { return FRadioButton.get(); }
  std::string GetKey() override { return FKey; }
  void SetKey(const std::string& Value) override { FKey = Value; }
  std::string GetCaption() override { return FCaption; }
  void SetCaption(const std::string& Value) override;
  std::string GetGlyph() override { return FGlyph; }
  void SetGlyph(const std::string& Value) override { FGlyph = Value; }
  bool GetEnabled() override { return FEnabled; }
  void SetEnabled(bool Value) override;
  bool GetVisible() override { return FVisible; }
  void SetVisible(bool Value) override;

 private:
  // The radio button's change: a click that checked it selects the tab.
  void RadioButtonChange(ui::Control* ASender);

  Ptr<IQ3XWeakRef> FTabset;
  std::string FKey, FCaption, FGlyph;
  bool FEnabled = true, FVisible = true;
  // Owned; it goes earlier when the strip that holds it is destroyed.
  ui::WeakRef<ui::RadioButton> FRadioButton;
};

}  // namespace q3x
