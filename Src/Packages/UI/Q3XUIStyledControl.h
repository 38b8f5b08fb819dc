// A control whose look comes from a template of the active style book: the
// template's named parts are built as its style children, found again by
// name, and fed through the template's data slots.
//
// Looking a style up again (a new lookup name, or a theme switch) destroys
// the style children and builds them anew from the active book; children
// added by code stay. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"

namespace q3x::ui {

struct StylePart;
class StyledControl;

// stylesData["Slot"] or stylesData["Part.Property"]: a text goes to the part
// (a label's or button's text by default), a callback becomes a part's
// click. Slots the template does not know and parts it lacks are logged.
class StylesData {
 public:
  class Slot {
   public:
    Slot& operator=(const std::string& AText);
    Slot& operator=(const char* AText) { return *this = std::string(AText); }
    Slot& operator=(NotifyHandler AHandler);

   private:
    friend class StylesData;
    Slot(StyledControl& AControl, std::string AName) : FControl(AControl), FName(std::move(AName)) {}
    StyledControl& FControl;
    std::string FName;
  };
  explicit StylesData(StyledControl& AControl) : FControl(AControl) {}
  Slot operator[](const std::string& AName) { return Slot(FControl, AName); }

 private:
  StyledControl& FControl;
};

class StyledControl : public Control {
 public:
  explicit StyledControl(Object* AOwner = nullptr);
  ~StyledControl() override;

  const std::string& styleLookup() const { return FStyleLookup; }
  // Looks the template ALookup up now.
  void setStyleLookup(const std::string& ALookup);
  // Names the template ALookup without building it yet: its parts come at
  // the next applyStyleLookup (a findStyleResource, or the list that shows
  // the control as a row once the row comes into view).
  void deferStyleLookup(const std::string& ALookup) {
    FStyleLookup = ALookup;
    needStyleLookup();
  }
  // Marks the style for a new lookup at the next applyStyleLookup.
  void needStyleLookup() { FNeedLookup = true; }
  bool styleLookupPending() const { return FNeedLookup; }
  // When a lookup is due: builds the template as the style children, then
  // raises onApplyStyleLookup.
  void applyStyleLookup();

  // The style child named AName (depth-first); null when none or not a T.
  template <class T = Control>
  T* findStyleResource(const std::string& AName) {
    return dynamic_cast<T*>(findStyleObject(AName));
  }
  StylesData stylesData{*this};
  NotifyHandler onApplyStyleLookup;

 protected:
  // The style children were just built, before onApplyStyleLookup runs.
  virtual void styleApplied() {}

 private:
  friend class StylesData::Slot;
  Object* findStyleObject(const std::string& AName);
  // Builds APart under AParent; ABuilt gets each control made, in
  // document order, still in its update.
  void buildPart(const StylePart& APart, Control& AParent, const std::string& ATemplate,
                 std::vector<WeakRef<Control>>& ABuilt);
  void setSlot(const std::string& AName, const std::string* AText, const NotifyHandler* AHandler);

  std::string FStyleLookup;
  bool FNeedLookup = false;
  std::vector<WeakRef<Object>> FStyleChildren;
};

}  // namespace q3x::ui
