// The view toolkit: the small operations every scene view needs on styled
// controls (find a named part of a control's style, recolour a text or a
// shape from a brush of the active style, swap an icon's path, show, hide
// or resize a styled part, focus, give an HTML label the theme's link
// colours, drive a form's OK button, measure a text), the list-item
// shortcut buttons shown while the pointer is over an item, the interface
// any UI object can carry (TagIntf) and scrolling a list to its end.
//
// Everything here runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIObject.h"
#include "Packages/UI/Q3XUITypes.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x::ui {
class ComboBox;
class Control;
class HtmlLabel;
class ListBox;
class StyledButton;
class StyledControl;
}  // namespace q3x::ui

namespace q3x {

// (the object worked on, the object found inside it or nil).
using TQ3XFMXHelperCallback = std::function<void(ui::Object* AObject, ui::Object* AFound)>;

struct IQ3XFMXHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XFMXHelper, IInterface, "{7C2E9A41-3B5D-4F86-A1C7-0E9D8B6F2A53}")
  // The part AChildname of AObject's style (applied first), or nil.
  virtual ui::Object* GetChild(ui::Object* AObject, const std::string& AChildname) = 0;
  // Looks AControl's style up again now.
  virtual void RaiseOnStyleLookup(ui::StyledControl* AControl) = 0;
  // The five child operations: AObject itself when AChildname is empty,
  // else its style part of that name, then the first object of the wanted
  // kind down the first-child chain. ACallback gets (target, found or nil);
  // nothing at all happens when AObject or the named part is missing.
  virtual void SetFontColor(ui::Object* AObject, const std::string& AChildname,
                            const std::string& ABrushStyleLookup, const TQ3XFMXHelperCallback& ACallback) = 0;
  virtual void SetBrushStyleLookup(ui::Object* AObject, const std::string& AChildname,
                                   const std::string& ABrushStyleLookup,
                                   const TQ3XFMXHelperCallback& ACallback) = 0;
  virtual void SetPath(ui::Object* AObject, const std::string& AChildname,
                       const std::string& APathStyleLookup, const TQ3XFMXHelperCallback& ACallback) = 0;
  virtual void SetVisible(ui::Object* AObject, const std::string& AChildname, bool AVisible,
                          const TQ3XFMXHelperCallback& ACallback) = 0;
  virtual void SetWidth(ui::Object* AObject, const std::string& AChildname, float AWidth,
                        const TQ3XFMXHelperCallback& ACallback) = 0;
  // The colour of the brush AStyleLookup of the active style; 0 when there
  // is none. A resource of that name that is not a brush raises EInvalidCast.
  virtual ui::AlphaColor GetBrushColor(const std::string& AStyleLookup) = 0;
  virtual void SetDefaultStyle(ui::ComboBox* ACombobox) = 0;
  virtual void SetFocus(ui::Control* AControl) = 0;
  virtual void SetFocusOnActivate(ui::Control* AControl) = 0;
  // ASceneView is accepted and not used.
  virtual void SetFocusOnActivate(const IInterfacePtr& ASceneView, ui::Control* AControl) = 0;
  // Adds the theme's body and link rule line to the label's styles.
  virtual void SetLinkCSS(ui::HtmlLabel* AHtLabel, int AFontSize, const std::string& ACustomCSS) = 0;
  virtual void InitializeOkButton(ui::StyledButton* AButton, bool AEnabled) = 0;
  virtual void SetOkButtonEnabled(ui::StyledButton* AButton, bool AValue) = 0;
  // The width of the control's text in its own font, without padding.
  virtual float GetTextWidth(ui::Control* AControl) = 0;
};

class TQ3XFMXHelper : public TInterfacedObject, public virtual IQ3XFMXHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFMXHelper)
  ui::Object* GetChild(ui::Object* AObject, const std::string& AChildname) override;
  void RaiseOnStyleLookup(ui::StyledControl* AControl) override;
  void SetFontColor(ui::Object* AObject, const std::string& AChildname, const std::string& ABrushStyleLookup,
                    const TQ3XFMXHelperCallback& ACallback) override;
  void SetBrushStyleLookup(ui::Object* AObject, const std::string& AChildname,
                           const std::string& ABrushStyleLookup,
                           const TQ3XFMXHelperCallback& ACallback) override;
  void SetPath(ui::Object* AObject, const std::string& AChildname, const std::string& APathStyleLookup,
               const TQ3XFMXHelperCallback& ACallback) override;
  void SetVisible(ui::Object* AObject, const std::string& AChildname, bool AVisible,
                  const TQ3XFMXHelperCallback& ACallback) override;
  void SetWidth(ui::Object* AObject, const std::string& AChildname, float AWidth,
                const TQ3XFMXHelperCallback& ACallback) override;
  ui::AlphaColor GetBrushColor(const std::string& AStyleLookup) override;
  void SetDefaultStyle(ui::ComboBox* ACombobox) override;
  void SetFocus(ui::Control* AControl) override;
  void SetFocusOnActivate(ui::Control* AControl) override;
  void SetFocusOnActivate(const IInterfacePtr& ASceneView, ui::Control* AControl) override;
  void SetLinkCSS(ui::HtmlLabel* AHtLabel, int AFontSize, const std::string& ACustomCSS) override;
  void InitializeOkButton(ui::StyledButton* AButton, bool AEnabled) override;
  void SetOkButtonEnabled(ui::StyledButton* AButton, bool AValue) override;
  float GetTextWidth(ui::Control* AControl) override;
};

// -- shortcut buttons of list items

struct IQ3XListboxShortcutItems;

struct IQ3XListboxShortcutItem : virtual IInterface {
  Q3X_INTERFACE(IQ3XListboxShortcutItem, IInterface, "{A4D61F38-92C7-4B0E-8E35-6F1B7C2D9A04}")
  virtual void SetListItems(const Ptr<IQ3XListboxShortcutItems>& Value) = 0;
  virtual Ptr<IQ3XListboxShortcutItems> GetListItems() = 0;
  virtual void SetChildName(const std::string& Value) = 0;
  virtual std::string GetChildName() = 0;
  virtual void SetGlyphStyle(const std::string& Value) = 0;
  virtual std::string GetGlyphStyle() = 0;
  virtual void SetOnInit(const TQ3XFMXHelperCallback& Value) = 0;
  virtual TQ3XFMXHelperCallback GetOnInit() = 0;
  virtual void SetOnClick(const TQ3XFMXHelperCallback& Value) = 0;
  virtual TQ3XFMXHelperCallback GetOnClick() = 0;
  virtual void SetControl(ui::Control* Value) = 0;
  virtual ui::Control* GetControl() = 0;
};

struct IQ3XListboxShortcutItems : virtual IInterface {
  Q3X_INTERFACE(IQ3XListboxShortcutItems, IInterface, "{5E8B2C17-D4A9-4F63-B0E1-9C7A3D5F8B26}")
  // The setters only store the name; the control is not restyled.
  virtual void SetNormalStyle(const std::string& Value) = 0;
  virtual std::string GetNormalStyle() = 0;
  virtual void SetOverStyle(const std::string& Value) = 0;
  virtual std::string GetOverStyleStyle() = 0;
  virtual Ptr<IQ3XListboxShortcutItem> AddAnItem(const std::string& AChildName,
                                                 const std::string& AGlyphStyle,
                                                 const TQ3XFMXHelperCallback& AOnInit,
                                                 const TQ3XFMXHelperCallback& AOnClick) = 0;
  virtual void RemoveAnItem(const Ptr<IQ3XListboxShortcutItem>& Value) = 0;
  virtual void ClearItems() = 0;
};

class TQ3XListboxShortcutItem : public TInterfacedObject, public IQ3XListboxShortcutItem {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XListboxShortcutItem)
  TQ3XListboxShortcutItem(const Ptr<IQ3XListboxShortcutItems>& AListboxShortcutItems,
                          const std::string& AChildname, const std::string& AGlyphStyle,
                          TQ3XFMXHelperCallback AOnInit, TQ3XFMXHelperCallback AOnClick);
  void SetListItems(const Ptr<IQ3XListboxShortcutItems>& Value) override { FListboxShortcutItems = Value; }
  Ptr<IQ3XListboxShortcutItems> GetListItems() override { return FListboxShortcutItems; }
  void SetChildName(const std::string& Value) override { FChildName = Value; }
  std::string GetChildName() override { return FChildName; }
  void SetGlyphStyle(const std::string& Value) override { FGlyphStyle = Value; }
  std::string GetGlyphStyle() override { return FGlyphStyle; }
  void SetOnInit(const TQ3XFMXHelperCallback& Value) override { FOnInit = Value; }
  TQ3XFMXHelperCallback GetOnInit() override { return FOnInit; }
  void SetOnClick(const TQ3XFMXHelperCallback& Value) override { FOnClick = Value; }
  TQ3XFMXHelperCallback GetOnClick() override { return FOnClick; }
  void SetControl(ui::Control* Value) override;
  ui::Control* GetControl() override;

 private:
  Ptr<IQ3XListboxShortcutItems> FListboxShortcutItems;
  std::string FChildName, FGlyphStyle;
  TQ3XFMXHelperCallback FOnInit, FOnClick;
  // The button in the style applied last; read as nil once it is gone.
  ui::WeakRef<ui::Control> FControl;
};

// Takes over the control's style-applied, mouse-enter and mouse-leave
// events and sets its style lookup to the normal style. The owner keeps
// the list as long as the control can raise them (a list that is gone
// leaves the events doing nothing).
class TQ3XListboxShortcutItems : public TInterfacedObject, public IQ3XListboxShortcutItems {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XListboxShortcutItems)
  TQ3XListboxShortcutItems(ui::StyledControl* AControl, const std::string& ANormalStyle,
                           const std::string& AOverStyle);
  ~TQ3XListboxShortcutItems() override;
  void SetNormalStyle(const std::string& Value) override { FNormalStyle = Value; }
  std::string GetNormalStyle() override { return FNormalStyle; }
  void SetOverStyle(const std::string& Value) override { FOverStyle = Value; }
  std::string GetOverStyleStyle() override { return FOverStyle; }
  Ptr<IQ3XListboxShortcutItem> AddAnItem(const std::string& AChildName, const std::string& AGlyphStyle,
                                         const TQ3XFMXHelperCallback& AOnInit,
                                         const TQ3XFMXHelperCallback& AOnClick) override;
  void RemoveAnItem(const Ptr<IQ3XListboxShortcutItem>& Value) override;
  void ClearItems() override;

  void StyleLookupEvent(ui::Control* Sender);
  void MouseEnterEvent(ui::Control* Sender);
  void MouseLeaveEvent(ui::Control* Sender);
  void ClickEvent(ui::Control* Sender);

 private:
  // Not owned: read as nil once the control is freed.
  ui::WeakRef<ui::StyledControl> FControl;
  std::string FNormalStyle, FOverStyle;
  std::vector<Ptr<IQ3XListboxShortcutItem>> FItems;
  // What the control's handlers reach the list through.
  std::shared_ptr<TQ3XListboxShortcutItems*> FSelf;
};

// The styled control that shows its over style now, or nil.
ui::Object* ShortcutHoveredControl();

// -- extensions of library classes

// A component that holds one interface for the object that owns it; the
// interface is released when that object is destroyed.
class TIntfHolder : public ui::Object {
 public:
  explicit TIntfHolder(ui::Object* AOwner) : ui::Object(AOwner) {}
  IInterfacePtr Intf;
};

// The interface held for AObject, or nil when it owns no holder.
IInterfacePtr GetTagIntf(const ui::Object* AObject);
// Stores AIntf in AObject's holder (made when it has none).
void SetTagIntf(ui::Object* AObject, const IInterfacePtr& AIntf);
// Sets the list's vertical bar to its maximum when the list has one.
void ScrollToBottom(ui::ListBox* AListBox);

namespace fmx_helper_detail {
// The colour of the brush AName of the active style: nothing when the style
// has no resource of that name; EInvalidCast when the resource is no brush.
std::optional<ui::AlphaColor> BrushResource(const std::string& AName);
// Starts the colour animation AName of the button's style, when it has one.
void StartColorAnimation(ui::StyledButton& AButton, const std::string& AName);
}  // namespace fmx_helper_detail

}  // namespace q3x
