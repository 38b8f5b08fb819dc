// The responsive toolbar over the view layer: the toolbar panel, the "more"
// button it owns, the sub-menu panel in a popup sited in the meeting's main
// layout. See Q3XResponsiveToolbar.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/InMeeting/Q3XResponsiveToolbar.h"
#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

namespace ui {
class StyledButton;
class StyledControl;
}  // namespace ui

// The style names the toolbar itself uses.
inline constexpr char cSubmenuButtonStyle[] = "submenu_buttonstyle";
inline constexpr char cSubmenuHighlightedButtonStyle[] = "submenu_highlighted_buttonstyle";
inline constexpr char cSubMenuToolbarPanelStyle[] = "SubMenuToolbarPanel";
inline constexpr char cFullscreenButtonStyle[] = "fullscreen_buttonstyle";

// One added control (not owned).
class TQ3XToolBarElement : public TInterfacedObject {
 public:
  ui::WeakRef<ui::Control> Control;
  TQ3XSqueezableType Squeezable = stNever;
  ui::Align Align = ui::Align::None;
  float OriginalWidth = 0;
  std::string OriginalStyle;
  std::string SqueezableStyle;
  std::string HighlightedStyle;
  std::string HighlightedSqueezableStyle;
  bool Highlighted = false;
  ui::NotifyHandler OriginalOnClick;
  ui::NotifyHandler OriginalOnApplyStyleLookup;
  std::vector<TQ3XToolBarElement*> GluedElements;
  // What OriginalWidth was measured for (captioned controls).
  bool Measured = false;
  std::string MeasuredCaption, MeasuredStyle;
};

class TQ3XResponsiveToolbar : public TInterfacedObject, public IQ3XResponsiveToolbar {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XResponsiveToolbar)
  // AMainMenu: the toolbar panel ("FMainPanel <> nil"); ALayout: the
  // meeting's main layout ("FParentLayout <> nil"); AAlignToolbar: MostBottom,
  // anything else is MostTop.
  TQ3XResponsiveToolbar(ui::Panel* AMainMenu, ui::Layout* ALayout, ui::Align AAlignToolbar);
  ~TQ3XResponsiveToolbar() override;

  void AddButton(ui::Control* AControl, TQ3XSqueezableType ASqueezable, ui::Align AAlign,
                 const std::string& ASqueezableStyle, const std::string& AHighLightedStyle,
                 const std::string& AHighlightedSqueezableStyle) override;
  void AddGlueLink(ui::Control* ALeftControl, ui::Control* ARightControl) override;
  void LayoutElements() override;
  void OpenSubMenu() override;
  void CloseSubMenu() override;
  void ChangeButtonStyles(ui::Control* AControl, const std::string& AOriginalStyle,
                          const std::string& ASqueezableStyle) override;
  void HighlightButton(ui::Control* AButton, bool AHighlight) override;

  // For the view and the tests.
  ui::StyledButton* SubmenuButton() const { return FSubmenuButton; }
  ui::Panel* SubmenuPanel() const { return FSubmenuPanel; }
  const Ptr<IQ3XFMXPopupMenu>& PopupMenu() const { return FPopupMenu; }
  bool IsHighlighted() const { return FIsHighlighted; }
  bool InSubMenu(const ui::Control* AControl) const;
  // How many captions were measured so far.
  int MeasureCount() const { return FMeasureCount; }

 private:
  TQ3XToolBarElement* ElementOf(const ui::Control* AControl) const;
  // A captioned control's OriginalWidth := its text's width + 30, measured
  // when its caption or style changed since the last time.
  void Measure(TQ3XToolBarElement& AElement);
  void ReapplyStyle(TQ3XToolBarElement& AElement);
  void ElementClick(TQ3XToolBarElement* AElement);
  void ElementApplyStyleLookup(TQ3XToolBarElement* AElement, ui::Control* ASender);
  void SubmenuButtonApplyStyleLookup();
  void SetMoreHighlighted(bool AHighlighted);
  void PositionSubMenu();
  void LayoutOnce();

  ui::Layout* FParentLayout = nullptr;
  std::vector<Ptr<TQ3XToolBarElement>> FElements;
  ui::StyledButton* FSubmenuButton = nullptr;
  ui::Panel* FMainPanel = nullptr;
  ui::Panel* FSubmenuPanel = nullptr;
  Ptr<IQ3XFMXPopupMenu> FPopupMenu;
  ui::Align FAlignToolbar = ui::Align::MostTop;
  ui::NotifyHandler FOnCloseSubMenu;
  bool FIsHighlighted = false;
  bool FLayingOut = false, FRelayoutWanted = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  Ptr<IQ3XObserver> FLanguageObserver;
  int FMeasureCount = 0;
  // What may go before the toolbar does: the panel (with the "more"
  // button it owns) and the layout belong to the view.
  ui::WeakRef<ui::Control> FMainPanelRef, FParentLayoutRef, FSubmenuButtonRef, FSubmenuPanelRef;
};

// Applies AStyle to a styled control when it is not empty and differs from
// its current style; nothing for other controls.
void ApplyToolbarStyle(ui::Control* AControl, const std::string& AStyle);
// The control's caption (a styled button's or a check box's text); empty
// for controls without one.
std::string ToolbarCaption(const ui::Control* AControl);

}  // namespace q3x
