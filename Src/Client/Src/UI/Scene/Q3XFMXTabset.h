// The tab set: a horizontal strip of radio-button tabs inside a parent
// control, one of them selected. The visible tabs share the strip's width
// equally, the last visible one taking what is left; the strip is laid out
// again on every resize. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

namespace ui {
class Control;
class RadioButton;
}  // namespace ui

struct IQ3XFMXTabset;

struct IQ3XFMXTabsetItem : virtual IInterface {
  Q3X_INTERFACE(IQ3XFMXTabsetItem, IInterface, "{AF8B62B8-D105-4928-9701-A51DF10FD663}")
  // The tab set given at creation; nil once that set is gone.
  virtual Ptr<IQ3XFMXTabset> GetTabset() = 0;
  // The tab's radio button; null once the strip that showed it is gone.
  virtual ui::RadioButton* GetRadioButton() = 0;
  virtual std::string GetKey() = 0;
  virtual void SetKey(const std::string& Value) = 0;
  virtual std::string GetCaption() = 0;
  virtual void SetCaption(const std::string& Value) = 0;
  // A glyph name the tab set only keeps for its owner.
  virtual std::string GetGlyph() = 0;
  virtual void SetGlyph(const std::string& Value) = 0;
  virtual bool GetEnabled() = 0;
  virtual void SetEnabled(bool Value) = 0;
  virtual bool GetVisible() = 0;
  virtual void SetVisible(bool Value) = 0;
};

struct IQ3XFMXTabsetListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XFMXTabsetListener, IInterface, "{FAB0C1E0-9124-445F-AEA3-9F00BB66A9EB}")
  virtual void SelectedChanged(const Ptr<IQ3XFMXTabset>& Sender) = 0;
};

struct IQ3XFMXTabset : virtual IInterface {
  Q3X_INTERFACE(IQ3XFMXTabset, IInterface, "{4E1C0E88-F8B8-4CB1-B419-FB6CB87D0F88}")
  virtual std::string GetGroup() = 0;
  virtual void SetGroup(const std::string& Value) = 0;
  virtual std::string GetStyleLookup() = 0;
  virtual void SetStyleLookup(const std::string& Value) = 0;
  // Read-only tabs take no mouse input; the selection still moves by code.
  virtual bool GetReadOnly() = 0;
  virtual void SetReadOnly(bool Value) = 0;
  virtual void AddItem(const Ptr<IQ3XFMXTabsetItem>& AItem) = 0;
  // Indexes outside the list raise EArgumentOutOfRangeException.
  virtual void InsertItem(int32_t AIndex, const Ptr<IQ3XFMXTabsetItem>& AItem) = 0;
  virtual void RemoveItem(int32_t AIndex) = 0;
  virtual Ptr<IQ3XFMXTabsetItem> GetItem(int32_t AIndex) = 0;
  // The first tab whose key is exactly AKey; -1 when none.
  virtual int32_t GetItemIndex(const std::string& AKey) = 0;
  virtual int32_t GetSelectedIndex() = 0;
  // Checks the tab (no check of its flags) and tells the listeners.
  virtual void SetSelectedIndex(int32_t AIndex) = 0;
  virtual std::string GetSelectedKey() = 0;
  virtual void SetSelectedKey(const std::string& Value) = 0;
  // The tab's flags; an index outside the list reads false and is ignored by the setters.
  virtual bool GetEnabled(int32_t AIndex) = 0;
  virtual void SetEnabled(int32_t AIndex, bool AValue) = 0;
  virtual bool GetVisible(int32_t AIndex) = 0;
  virtual void SetVisible(int32_t AIndex, bool AValue) = 0;
  virtual void AddListener(const Ptr<IQ3XFMXTabsetListener>& AListener) = 0;
  virtual void RemoveListener(const Ptr<IQ3XFMXTabsetListener>& AListener) = 0;
  virtual void BroadcastSelected(const Ptr<IQ3XFMXTabset>& ASender) = 0;
};

// Called for every tab at each layout pass, so that the owner restyles it.
using TQ3XFMXTabsetStyledCallback =
    std::function<void(const Ptr<IQ3XFMXTabset>& ATabset, int32_t AIndex, ui::RadioButton* ARadioButton)>;

// A new tab set whose strip fills AParentControl.
Ptr<IQ3XFMXTabset> CreateFMXTabset(ui::Control* AParentControl, const std::string& AGroup,
                                   const std::string& AStyleLookup, bool AReadOnly,
                                   TQ3XFMXTabsetStyledCallback AStyledCallback);
// A new tab of ATabset (added by the owner through AddItem or InsertItem).
Ptr<IQ3XFMXTabsetItem> CreateFMXTabsetItem(const Ptr<IQ3XFMXTabset>& ATabset, const std::string& AKey,
                                           const std::string& ACaption, const std::string& AGlyph);

}  // namespace q3x
