/*
 * Changes styled controls by finding a named style part, walking down to the first object of the
 * wanted kind and running a small effect on it. The shortcut lists build on this: when their
 * control gets a style applied, they set each item's glyph and hook up its button again, and enter
 * and leave events switch the control between two style names. One notifier shared by the lists
 * remembers the hovered control and forgets it when that control is destroyed.
 * UIFrameworkInitialize has to run before shortcut items can be wired, because style events do
 * nothing while there is no global helper.
 */
#include "UI/Q3XFMXHelper.h"

#include <algorithm>
#include <exception>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/Q3XUIServicesStart.h"

namespace q3x {

namespace fmx_helper_detail {

// The style part AName of AObject: a styled control's own style children,
// else the objects below AObject by style name.
ui::Object* FindStyleResource(ui::Object* AObject, const std::string& AName) {
  if (auto* styled = dynamic_cast<ui::StyledControl*>(AObject))
    return styled->findStyleResource<ui::Object>(AName);
  return AObject->findStyled(AName);
}

// The first object of the wanted kind down the first-child chain from ATarget.
template <class Pred>
ui::Object* FirstOfKind(ui::Object* ATarget, Pred AIsKind) {
  // The walk starts with ATarget itself and never looks at later siblings. With a target whose
  // children are an image and then a label, a search for a label tests the target, the image and
  // the image's first child, and misses the label.
  for (ui::Object* o = ATarget; o; o = o->childCount() > 0 ? o->children().front() : nullptr)
    if (AIsKind(o)) return o;
  return nullptr;
}

// The frame of the five child operations.
template <class Pred, class Effect>
void ChildOperation(ui::Object* AObject, const std::string& AChildname, bool ARelookupChild, Pred AIsKind,
                    Effect AEffect, const TQ3XFMXHelperCallback& ACallback) {
  if (!AObject) return;
  // The style is applied first so that its parts are there when they are searched by name.
  if (auto* styled = dynamic_cast<ui::StyledControl*>(AObject)) styled->applyStyleLookup();
  ui::Object* target = AObject;
  if (!AChildname.empty()) {
    target = FindStyleResource(AObject, AChildname);
    if (!target) return;
    if (auto* styled = dynamic_cast<ui::StyledControl*>(target)) {
      // Colour, shape and path changes pass true, so the part's own style is looked up afresh
      // before the search goes into it; SetVisible and SetWidth pass false and work with the style
      // as it is.
      if (ARelookupChild) styled->needStyleLookup();
      styled->applyStyleLookup();
    }
  }
  // The result may be nil and the effect still runs, so every effect has to test its argument.
  ui::Object* found = FirstOfKind(target, AIsKind);
  // An exception from the effect is held back until the callback has run, then thrown on to the
  // caller. In that case the callback gets the object found before the effect, as the assignment
  // never took place.
  std::exception_ptr error;
  try {
    found = AEffect(found);
  } catch (...) {
    error = std::current_exception();
  }
  if (ACallback) ACallback(target, found);
  if (error) std::rethrow_exception(error);
}

// SetFontColor casts the match to a label without a further check, so this test must not accept
// another type.
bool HasTextSettings(ui::Object* AObject) { return dynamic_cast<ui::Label*>(AObject) != nullptr; }
bool IsShape(ui::Object* AObject) {
  return dynamic_cast<ui::Shape*>(AObject) != nullptr || dynamic_cast<ui::Rectangle*>(AObject) != nullptr;
}

// The colour of the brush resource AName: nothing when the active style has
// no resource of that name; EInvalidCast when the resource is no brush.
std::optional<ui::AlphaColor> BrushResource(const std::string& AName) {
  const ui::StyleBook& style = ui::StyleBook::activeStyle();
  if (auto color = style.brush(AName)) return color;
  if (style.pathData(AName) || style.findTemplate(AName)) throw EInvalidCast("Invalid class typecast");
  return std::nullopt;
}

// The search goes on behind the inserted text, so a replacement that contains AFrom is not
// replaced again. AFrom must not be empty, since an empty text matches at every position.
std::string ReplacedAll(std::string AText, const std::string& AFrom, const std::string& ATo) {
  for (size_t at = AText.find(AFrom); at != std::string::npos; at = AText.find(AFrom, at + ATo.size()))
    AText.replace(at, AFrom.size(), ATo);
  return AText;
}

// The colour text of SetLinkCSS: empty when the resource is missing.
std::string LinkColorText(const std::string& ABrush) {
  const std::optional<ui::AlphaColor> color = BrushResource(ABrush);
  if (!color) return {};
  // Drops the alpha digits of an opaque colour: "#FF336699" becomes "#336699". Text that does not
  // start with "#FF" stays as it is.
  return ReplacedAll(ui::AlphaColorToString(*color), "#FF", "#");
}

void StartColorAnimation(ui::StyledButton& AButton, const std::string& AName) {
  if (auto* animation = AButton.findStyleResource<ui::ColorAnimation>(AName)) animation->start();
}

// The pointer-over state shared by every shortcut list: the control that
// shows its over style and the subscription to its destruction.
class TFmxNotifier : public ui::Object {
 public:
  void Subscribe(ui::Object* AControl) {
    // One control is watched at a time, so the handler on the former one goes before the new one
    // is stored.
    Unsubscribe();
    FWatched = AControl;
    FHandler = AControl->onDestroyed([this](ui::Object* AObject) { FreeNotification(AObject); });
  }
  void Unsubscribe() {
    // The handler holds a raw pointer to this notifier, so it has to be taken off before the
    // notifier is freed.
    if (FWatched && FHandler) FWatched->removeDestroyedHandler(FHandler);
    FWatched = nullptr;
    FHandler = 0;
  }
  ui::Object* Hovered = nullptr;

 private:
  void FreeNotification(ui::Object* AObject) {
    // Runs while the control is being destroyed. Afterwards neither Hovered nor FWatched points to
    // it, which keeps MouseEnterEvent from restyling a dead control.
    if (AObject != Hovered) return;
    Unsubscribe();
    Hovered = nullptr;
  }
  ui::Object* FWatched = nullptr;
  uint64_t FHandler = 0;
};

TFmxNotifier*& NotifierVar() {
  static TFmxNotifier* notifier = nullptr;
  return notifier;
}

TFmxNotifier& Notifier() {
  // Made on first use, so callers get a valid notifier even before UIFrameworkInitialize or after
  // FinalizeStylesHelper.
  if (!NotifierVar()) NotifierVar() = new TFmxNotifier();
  return *NotifierVar();
}

// Keeps the hovered control and the subscription in step: both refer to AControl afterwards, or to
// nothing when it is nil.
void SetHovered(ui::Object* AControl) {
  TFmxNotifier& n = Notifier();
  n.Unsubscribe();
  n.Hovered = AControl;
  if (AControl) n.Subscribe(AControl);
}

}  // namespace fmx_helper_detail

// ---------------------------------------------------------------- TQ3XFMXHelper

ui::Object* TQ3XFMXHelper::GetChild(ui::Object* AObject, const std::string& AChildname) {
  if (!AObject) return nullptr;
  if (auto* styled = dynamic_cast<ui::StyledControl*>(AObject)) styled->applyStyleLookup();
  return fmx_helper_detail::FindStyleResource(AObject, AChildname);
}

void TQ3XFMXHelper::RaiseOnStyleLookup(ui::StyledControl* AControl) {
  if (!AControl) return;
  AControl->needStyleLookup();
  AControl->applyStyleLookup();
}

void TQ3XFMXHelper::SetFontColor(ui::Object* AObject, const std::string& AChildname,
                                 const std::string& ABrushStyleLookup,
                                 const TQ3XFMXHelperCallback& ACallback) {
  using namespace fmx_helper_detail;
  ChildOperation(
      AObject, AChildname, true, HasTextSettings,
      [&](ui::Object* AFound) -> ui::Object* {
        const ui::StyleBook& style = ui::StyleBook::activeStyle();
        // With no active style the callback is told nil, even if a label was found.
        if (style.empty()) return nullptr;
        // A resource that is no brush throws here; ChildOperation still runs the callback before
        // the caller sees the exception.
        const std::optional<ui::AlphaColor> color = BrushResource(ABrushStyleLookup);
        // A missing brush leaves the label's colour unchanged, and the callback still receives the
        // label.
        if (AFound && color) static_cast<ui::Label*>(AFound)->setFontColor(*color);
        return AFound;
      },
      ACallback);
}

void TQ3XFMXHelper::SetBrushStyleLookup(ui::Object* AObject, const std::string& AChildname,
                                        const std::string& ABrushStyleLookup,
                                        const TQ3XFMXHelperCallback& ACallback) {
  using namespace fmx_helper_detail;
  ChildOperation(
      AObject, AChildname, true, IsShape,
      [&](ui::Object* AFound) {
        // A shape is given the name of the brush, a rectangle the colour the active style has for
        // it now. The brush is read directly here, so a name of another kind of resource changes
        // no rectangle and does not throw as it does in SetFontColor.
        if (auto* shape = dynamic_cast<ui::Shape*>(AFound)) shape->setFillStyleLookup(ABrushStyleLookup);
        if (auto* rect = dynamic_cast<ui::Rectangle*>(AFound))
          if (auto color = ui::StyleBook::activeStyle().brush(ABrushStyleLookup)) rect->setFillColor(*color);
        return AFound;
      },
      ACallback);
}

void TQ3XFMXHelper::SetPath(ui::Object* AObject, const std::string& AChildname,
                            const std::string& APathStyleLookup, const TQ3XFMXHelperCallback& ACallback) {
  using namespace fmx_helper_detail;
  ChildOperation(
      AObject, AChildname, true, [](ui::Object* o) { return dynamic_cast<ui::Path*>(o) != nullptr; },
      [&](ui::Object* AFound) {
        // The kind test passed to ChildOperation is what makes this cast valid.
        if (AFound) static_cast<ui::Path*>(AFound)->setDataStyleLookup(APathStyleLookup);
        return AFound;
      },
      ACallback);
}

void TQ3XFMXHelper::SetVisible(ui::Object* AObject, const std::string& AChildname, bool AVisible,
                               const TQ3XFMXHelperCallback& ACallback) {
  using namespace fmx_helper_detail;
  // The match is often the target itself, because any control will do.
  ChildOperation(
      AObject, AChildname, false, [](ui::Object* o) { return dynamic_cast<ui::Control*>(o) != nullptr; },
      [&](ui::Object* AFound) {
        if (AFound) static_cast<ui::Control*>(AFound)->setVisible(AVisible);
        return AFound;
      },
      ACallback);
}

void TQ3XFMXHelper::SetWidth(ui::Object* AObject, const std::string& AChildname, float AWidth,
                             const TQ3XFMXHelperCallback& ACallback) {
  using namespace fmx_helper_detail;
  ChildOperation(
      AObject, AChildname, false, [](ui::Object* o) { return dynamic_cast<ui::Control*>(o) != nullptr; },
      [&](ui::Object* AFound) {
        if (AFound) static_cast<ui::Control*>(AFound)->setWidth(AWidth);
        return AFound;
      },
      ACallback);
}

ui::AlphaColor TQ3XFMXHelper::GetBrushColor(const std::string& AStyleLookup) {
  if (ui::StyleBook::activeStyle().empty()) return 0;
  // A result of 0 can mean a missing brush as well as a brush whose colour is 0. A resource of
  // another kind still throws.
  return fmx_helper_detail::BrushResource(AStyleLookup).value_or(0);
}

void TQ3XFMXHelper::SetDefaultStyle(ui::ComboBox* ACombobox) {
  if (ACombobox) ACombobox->setItemHeight(40);
}

void TQ3XFMXHelper::SetFocus(ui::Control* AControl) {
  if (AControl) AControl->setFocus();
}

// Both overloads focus at once; nothing is put off until an activation.
void TQ3XFMXHelper::SetFocusOnActivate(ui::Control* AControl) { SetFocusOnActivate(nullptr, AControl); }

void TQ3XFMXHelper::SetFocusOnActivate(const IInterfacePtr& /*ASceneView*/, ui::Control* AControl) {
  SetFocus(AControl);
}

void TQ3XFMXHelper::SetLinkCSS(ui::HtmlLabel* AHtLabel, int AFontSize, const std::string& ACustomCSS) {
  if (!AHtLabel) return;
  using namespace fmx_helper_detail;
  // A missing brush gives an empty text. The declaration then has no value and CSS skips it, while
  // the rest of the line still counts.
  const std::string textColor = LinkColorText("link_textbrush");
  const std::string linkColor = LinkColorText("link_linkbrush");
  // With family F, size 12, text colour #336699, link colour #0000FF and no custom part, the line
  // reads: body {font-family: "F";color: #336699;text-align: center;font-size: 12px;}a:link
  // {color: #0000FF}
  std::string css = "body {";
  const std::string family = ui::TextLayout::defaultFontFamily();
  if (!family.empty()) css += "font-family: \"" + family + "\";";
  css += "color: " + textColor + ";";
  css += "text-align: center;";
  css += "font-size: " + std::to_string(AFontSize) + "px;";
  // Goes inside the body braces, so it has to be declarations and not whole rules. Being last it
  // wins over those above: "text-align: left;" undoes the centring.
  css += ACustomCSS;
  css += "}";
  css += "a:link {color: " + linkColor + "}";
  // Each call appends one more line and leaves the earlier ones in place. The label is notified
  // after the change.
  AHtLabel->styles().push_back(css);
  AHtLabel->stylesChanged();
}

void TQ3XFMXHelper::InitializeOkButton(ui::StyledButton* AButton, bool AEnabled) {
  if (!AButton) return;
  // Full opacity when disabled leaves it to the two button styles to show the state.
  AButton->setDisabledOpacity(1);
  // The tag serves as a flag, 1 meaning that the next style application must not animate. It has
  // to be set before SetOkButtonEnabled below, which may bring that application on. Other code
  // must not use the tag of such a button.
  AButton->setTag(1);
  // Captures nothing and finds its state on the button, so it does not depend on the helper
  // staying alive.
  AButton->onApplyStyleLookup = [](ui::Control* ASender) {
    auto* button = dynamic_cast<ui::StyledButton*>(ASender);
    if (!button) return;
    if (button->tag() != 0) {
      // The application that follows the initialization shows the state
      // without animating it.
      button->setTag(0);
      return;
    }
    fmx_helper_detail::StartColorAnimation(*button, "AnimateRectangle");
    fmx_helper_detail::StartColorAnimation(*button, "AnimateText");
  };
  // When the button already has this state the call changes nothing, and the flag waits for the
  // next style application.
  SetOkButtonEnabled(AButton, AEnabled);
}

void TQ3XFMXHelper::SetOkButtonEnabled(ui::StyledButton* AButton, bool AValue) {
  // An unchanged value returns early, so repeated calls, for instance on each keystroke of a form,
  // do not set the style again or replay the animations.
  if (!AButton || AValue == AButton->enabled()) return;
  AButton->setEnabled(AValue);
  AButton->setStyleLookup(AValue ? "validate_buttonstyle_enabled" : "validate_buttonstyle_disabled");
}

float TQ3XFMXHelper::GetTextWidth(ui::Control* AControl) {
  if (!AControl) return 0;
  // Stays empty for a control of none of the types below, and an empty text is then measured.
  std::string text;
  if (auto* label = dynamic_cast<ui::Label*>(AControl))
    text = label->text();
  else if (auto* button = dynamic_cast<ui::Button*>(AControl))
    text = button->text();
  else if (auto* styled = dynamic_cast<ui::StyledButton*>(AControl))
    text = styled->text();
  else if (auto* edit = dynamic_cast<ui::Edit*>(AControl))
    text = edit->text();
  else if (auto* box = dynamic_cast<ui::CheckBox*>(AControl))
    text = box->text();
  // Built from the control so that the text is measured in the control's font.
  ui::TextLayout layout(*AControl);
  layout.setText(text);
  return layout.textWidth();
}

// ---------------------------------------------------------------- shortcut items

TQ3XListboxShortcutItem::TQ3XListboxShortcutItem(const Ptr<IQ3XListboxShortcutItems>& AListboxShortcutItems,
                                                 const std::string& AChildname,
                                                 const std::string& AGlyphStyle,
                                                 TQ3XFMXHelperCallback AOnInit,
                                                 TQ3XFMXHelperCallback AOnClick)
    : FListboxShortcutItems(AListboxShortcutItems),
      FChildName(AChildname),
      FGlyphStyle(AGlyphStyle),
      FOnInit(std::move(AOnInit)),
      FOnClick(std::move(AOnClick)) {}

void TQ3XListboxShortcutItem::SetControl(ui::Control* Value) { FControl = Value; }
ui::Control* TQ3XListboxShortcutItem::GetControl() { return FControl.get(); }

TQ3XListboxShortcutItems::TQ3XListboxShortcutItems(ui::StyledControl* AControl,
                                                   const std::string& ANormalStyle,
                                                   const std::string& AOverStyle)
    : FControl(AControl),
      FNormalStyle(ANormalStyle),
      FOverStyle(AOverStyle),
      FSelf(std::make_shared<TQ3XListboxShortcutItems*>(this)) {
  // The handlers live in the control and can outlast the list. They hold a weak reference to a
  // small box with the list's address; the box goes with the list, and lock() then fails. A
  // successful lock keeps only the box alive, not the list.
  std::weak_ptr<TQ3XListboxShortcutItems*> self = FSelf;
  const auto route = [self](void (TQ3XListboxShortcutItems::*AEvent)(ui::Control*)) {
    return [self, AEvent](ui::Control* ASender) {
      if (auto list = self.lock()) ((*list)->*AEvent)(ASender);
    };
  };
  AControl->onApplyStyleLookup = route(&TQ3XListboxShortcutItems::StyleLookupEvent);
  AControl->onMouseEnter = route(&TQ3XListboxShortcutItems::MouseEnterEvent);
  AControl->onMouseLeave = route(&TQ3XListboxShortcutItems::MouseLeaveEvent);
  // Comes after the handlers are set, so the style application it leads to reaches
  // StyleLookupEvent.
  AControl->setStyleLookup(FNormalStyle);
}

TQ3XListboxShortcutItems::~TQ3XListboxShortcutItems() = default;

Ptr<IQ3XListboxShortcutItem> TQ3XListboxShortcutItems::AddAnItem(const std::string& AChildName,
                                                                 const std::string& AGlyphStyle,
                                                                 const TQ3XFMXHelperCallback& AOnInit,
                                                                 const TQ3XFMXHelperCallback& AOnClick) {
  // The item refers to the list and the list to the item. This cycle keeps both alive until
  // RemoveAnItem or ClearItems breaks it, so letting go of the list alone does not free it.
  Ptr<IQ3XListboxShortcutItem> item = MakeAs<IQ3XListboxShortcutItem, TQ3XListboxShortcutItem>(
      Ptr<IQ3XListboxShortcutItems>(static_cast<IQ3XListboxShortcutItems*>(this)), AChildName, AGlyphStyle,
      AOnInit, AOnClick);
  FItems.push_back(item);
  return item;
}

void TQ3XListboxShortcutItems::RemoveAnItem(const Ptr<IQ3XListboxShortcutItem>& Value) {
  // Compares object identity; an item that is not in the list is ignored. The button of a removed
  // item keeps its handlers, but ClickEvent no longer finds the item and does nothing.
  auto it = std::find_if(FItems.begin(), FItems.end(),
                         [&](const Ptr<IQ3XListboxShortcutItem>& i) { return SameObject(i, Value); });
  if (it != FItems.end()) FItems.erase(it);
}

void TQ3XListboxShortcutItems::ClearItems() {
  // Clears the back references, so an item still held elsewhere no longer keeps the list alive.
  for (const Ptr<IQ3XListboxShortcutItem>& item : FItems) item->SetListItems(nullptr);
  FItems.clear();
}

void TQ3XListboxShortcutItems::StyleLookupEvent(ui::Control* Sender) {
  // There is no helper before UIFrameworkInitialize or after FinalizeStylesHelper; the buttons
  // then stay unwired until a later style application.
  TQ3XStylesHelper* helper = GlobalStylesHelper();
  if (!helper) return;
  std::weak_ptr<TQ3XListboxShortcutItems*> self = FSelf;
  // A copy: an init callback may change the list.
  const std::vector<Ptr<IQ3XListboxShortcutItem>> items = FItems;
  for (const Ptr<IQ3XListboxShortcutItem>& item : items) {
    // The style's parts can be new objects after each application, so glyph, control and handlers
    // are set again every time. If the style has no part of this name, the callback does not run
    // and the item is skipped.
    helper->SetPath(Sender, item->GetChildName(), item->GetGlyphStyle(),
                    [self, item](ui::Object* AChild, ui::Object* APath) {
                      auto* control = dynamic_cast<ui::Control*>(AChild);
                      if (!control) return;
                      // ClickEvent finds the item by comparing the clicked button with this
                      // control.
                      item->SetControl(control);
                      control->onClick = [self](ui::Control* ASender) {
                        if (auto list = self.lock()) (*list)->ClickEvent(ASender);
                      };
                      // The pointer can leave the list's control through
                      // this button: the control itself saw its leave when
                      // the pointer moved onto the button.
                      // Handled on a later turn: restyling destroys this
                      // button, whose handler runs now.
                      control->onMouseLeave = [self](ui::Control*) {
                        ForceQueue([self] {
                          auto list = self.lock();
                          if (!list) return;
                          // The control may be freed before this runs.
                          if (ui::StyledControl* owner = (*list)->FControl.get())
                            (*list)->MouseLeaveEvent(owner);
                        });
                      };
                      // Runs last, so it can replace the handlers set above. APath is nil when the
                      // button holds no path along its first-child chain.
                      if (TQ3XFMXHelperCallback init = item->GetOnInit()) init(AChild, APath);
                    });
  }
}

void TQ3XListboxShortcutItems::MouseEnterEvent(ui::Control* Sender) {
  using namespace fmx_helper_detail;
  TFmxNotifier& notifier = Notifier();
  // Coming back from a shortcut button enters the control again; it is already in its over style,
  // and restyling would rebuild the buttons under the pointer.
  if (Sender == notifier.Hovered) return;
  if (ui::Object* previous = notifier.Hovered) {
    try {
      if (auto* styled = dynamic_cast<ui::StyledControl*>(previous)) styled->setStyleLookup(FNormalStyle);
    } catch (...) {
      // The control is forgotten even when restyling it fails; otherwise the next enter event
      // would try it again.
      SetHovered(nullptr);
      throw;
    }
    SetHovered(nullptr);
  }
  auto* styled = dynamic_cast<ui::StyledControl*>(Sender);
  if (!styled) return;
  // With equal names there is nothing to restyle, but the control is still recorded as hovered
  // below.
  if (FOverStyle != FNormalStyle) {
    styled->setStyleLookup(FOverStyle);
    // Applied at once, so that the new style's child exists for the lines below.
    styled->applyStyleLookup();
    if (styled->childCount() > 0)
      if (auto* first = dynamic_cast<ui::Control*>(styled->children().front())) {
        // Hiding and showing ends with the child visible, whatever it was before.
        first->setVisible(false);
        first->setVisible(true);
      }
  }
  // Recorded only after the style is in place: if applying it throws, no control counts as
  // hovered.
  SetHovered(Sender);
}

void TQ3XListboxShortcutItems::MouseLeaveEvent(ui::Control* Sender) {
  using namespace fmx_helper_detail;
  if (!Sender) return;
  // The test uses the pointer's present position. For a control at (100, 200) sized 300 by 40, a
  // pointer at (150, 220) is at (50, 20) inside it and the over style stays; at (150, 250) it is
  // at (50, 50), below the edge, and the normal style returns.
  const ui::PointF mouse = ui::Screen::mousePos();
  const ui::PointF origin = Sender->localToScreen({0, 0});
  const ui::PointF local{mouse.x - origin.x, mouse.y - origin.y};
  // Still inside: the pointer moved onto a child (a shortcut button).
  if (ui::RectF{0, 0, Sender->width(), Sender->height()}.contains(local)) return;
  // Another control may have been entered already, and its record must survive this late leave.
  // The sender gets its normal style back either way.
  if (Sender == Notifier().Hovered) SetHovered(nullptr);
  if (auto* styled = dynamic_cast<ui::StyledControl*>(Sender)) styled->setStyleLookup(FNormalStyle);
}

void TQ3XListboxShortcutItems::ClickEvent(ui::Control* Sender) {
  ui::StyledControl* owner = FControl.get();
  if (!owner) return;
  for (const Ptr<IQ3XListboxShortcutItem>& item : FItems) {
    // An item whose button is gone reports nil and so does not match a real sender.
    if (item->GetControl() != Sender) continue;
    if (TQ3XFMXHelperCallback click = item->GetOnClick()) click(owner, item->GetControl());
    // Leaving right after the callback matters, as the callback may have changed FItems and made
    // the loop's iterator invalid.
    return;
  }
}

ui::Object* ShortcutHoveredControl() {
  // Reads the variable directly, so that asking does not create a notifier.
  return fmx_helper_detail::NotifierVar() ? fmx_helper_detail::NotifierVar()->Hovered : nullptr;
}

// ---------------------------------------------------------------- extensions

namespace fmx_helper_detail {
// The last holder among AObject's owned components.
TIntfHolder* HolderOf(const ui::Object* AObject) {
  TIntfHolder* holder = nullptr;
  // The whole list is walked, so a later holder wins over an earlier one. Both functions below use
  // this search and therefore agree on the holder.
  for (ui::Object* component : AObject->components())
    if (auto* h = dynamic_cast<TIntfHolder*>(component)) holder = h;
  return holder;
}
}  // namespace fmx_helper_detail

IInterfacePtr GetTagIntf(const ui::Object* AObject) {
  if (!AObject) return nullptr;
  TIntfHolder* holder = fmx_helper_detail::HolderOf(AObject);
  return holder ? holder->Intf : nullptr;
}

void SetTagIntf(ui::Object* AObject, const IInterfacePtr& AIntf) {
  if (!AObject) return;
  TIntfHolder* holder = fmx_helper_detail::HolderOf(AObject);
  // The holder belongs to AObject, which frees it, so nothing here deletes it.
  if (!holder) holder = new TIntfHolder(AObject);
  // Storing nil releases the former interface but keeps the empty holder, and GetTagIntf then
  // returns nil.
  holder->Intf = AIntf;
}

void ScrollToBottom(ui::ListBox* AListBox) {
  if (AListBox && AListBox->showsScrollBars()) AListBox->scrollToBottom();
}

// ---------------------------------------------------------------- the instance

namespace fmx_helper_detail {
Ptr<IQ3XFMXHelper>& StylesHelperVar() {
  // The pointer variable lives on the heap and is never deleted, so no static destructor releases
  // the helper at program exit; FinalizeStylesHelper does that at a chosen moment.
  static auto* helper = new Ptr<IQ3XFMXHelper>();
  return *helper;
}
}  // namespace fmx_helper_detail

TQ3XStylesHelper* GlobalStylesHelper() {
  // Casting nil gives nil, so callers have to test the result before start-up and after shutdown.
  return dynamic_cast<TQ3XStylesHelper*>(fmx_helper_detail::StylesHelperVar().get());
}

void SetGlobalThemeChanger(const Ptr<IQ3XThemeChanger>& AThemeChanger) {
  // Without a helper the theme changer is dropped, not kept for later, so this has to follow
  // UIFrameworkInitialize.
  if (TQ3XStylesHelper* styles = GlobalStylesHelper()) styles->SetThemeChanger(AThemeChanger);
}

Ptr<IQ3XThemeChanger> GetGlobalThemeChanger() {
  TQ3XStylesHelper* styles = GlobalStylesHelper();
  return styles ? styles->GetThemeChanger() : nullptr;
}

void UIFrameworkInitialize() {
  // A second call does nothing. After FinalizeStylesHelper the variable is nil again and a new
  // start is possible.
  if (fmx_helper_detail::StylesHelperVar()) return;
  // Stored before the services start, so that they can already reach the helper through
  // GlobalStylesHelper.
  fmx_helper_detail::StylesHelperVar() = MakeAs<IQ3XFMXHelper, TQ3XStylesHelper>();
  fmx_helper_detail::Notifier();
  detail::InitializeUIServices();
}

namespace detail {
void FinalizeStylesHelper() {
  FinalizeSVGContainer();
  // From here on style events find no helper and return early.
  fmx_helper_detail::StylesHelperVar() = nullptr;
  if (fmx_helper_detail::TFmxNotifier* notifier = fmx_helper_detail::NotifierVar()) {
    // The destruction handler on the hovered control points to the notifier, so it is removed
    // before the delete; the notifier has no destructor that would do it.
    notifier->Unsubscribe();
    // Cleared before the delete, so ShortcutHoveredControl answers nil instead of reading freed
    // memory.
    fmx_helper_detail::NotifierVar() = nullptr;
    delete notifier;
  }
}
}  // namespace detail

}  // namespace q3x
