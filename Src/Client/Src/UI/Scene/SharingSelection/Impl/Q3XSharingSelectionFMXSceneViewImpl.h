// The view of "sharingSelectionScene", a frame for the meeting's side
// stage: the title "Share", the office/video switch, and a scroll box with
// the desktop section ("Screen sharing") and the window section ("Window
// sharing"), each a two-column list of tiles under its subtitle; on Wayland
// only the title, the switch and the hint of the desktop's own share dialog.
// The switch sets the program-wide content style and tells every running
// sharing sender on the bus.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/SharingSelection/Q3XSharingSelectionContracts.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The form's text of control AName in the UI language ALanguage (1 to 9).
std::string SharingSelectionFormText(std::string_view AName, int ALanguage);

inline constexpr float kSharingDesktopTitleHeight = 40;
inline constexpr float kSharingApplicationTitleHeight = 41;
inline constexpr float kSharingApplicationListBottomMargin = 10;

// A section's height: its subtitle and one 120 high row per two tiles.
float SharingSectionHeight(float ASubtitleHeight, uint32_t ACount);

class TQ3XSharingSelectionFMXSceneView : public TFinalizableInterfacedFrame,
                                         public IQ3XSharingSelectionSceneView,
                                         public IQ3XFmxSceneView,
                                         public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSharingSelectionSceneView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XFmxSceneItemClickListener)
  Q3X_CLASS_NAME(TQ3XSharingSelectionFMXSceneView)
  // Asserts the list helper ("lh"); without a bus the switch tells no
  // sender.
  TQ3XSharingSelectionFMXSceneView(const IQ3XItemListFmxSceneHelperPtr& ASharingListHelper,
                                   const Ptr<IQ3XBus>& ABus, bool AAllowDesktopSharing,
                                   bool AAllowApplicationSharing);
  // Writes the debug line "TQ3XSharingSelectionFMXSceneView.Destroy".
  ~TQ3XSharingSelectionFMXSceneView() override;

  // Kept weakly ("c").
  void SetController(const Ptr<IQ3XSharingSelectionSceneController>& AController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // Finalizes the list helper.
  void Finalize() override;

  // IQ3XSharingSelectionSceneView
  void UpdateDesktopList(const Ptr<IQ3XInterfaceList>& ADesktopList) override;
  void UpdateApplicationList(const Ptr<IQ3XInterfaceList>& AApplicationList) override;
  void DisableSharingSelectionOnWayland() override;
  void SetAllowDesktopSharing(bool AAllowDesktopSharing) override;

  // A tile was clicked: the description takes the program-wide style and
  // goes to the controller ("aod").
  void ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) override;
  // The user toggled the switch.
  void SwitchChanged();

  uint32_t DesktopCount() const { return FNbDesktop; }
  uint32_t ApplicationCount() const { return FNbApp; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* TitleLayout;
  ui::Label* TitleLabel;
  ui::Layout* StyleLayout;
  ui::Label* OfficeLabel;
  TPMSwitch* FSwitch;
  ui::Label* VideoLabel;
  ui::Layout* HintLayout;
  ui::Label* HintLabel;
  ui::ScrollBox* SharingScrollBox;
  ui::Layout* DesktopLayout;
  ui::Label* DesktopTitleLabel;
  ui::AniIndicator* DesktopIndicator;
  ui::ListBox* DesktopListBox;
  ui::Layout* ApplicationLayout;
  ui::Label* ApplicationTitleLabel;
  ui::Label* EmptyListLabel;
  ui::AniIndicator* ApplicationIndicator;
  ui::ListBox* ApplicationListBox;

 private:
  void BuildForm();
  void Translate();
  // Centres the label, switch, label group in its row.
  void CentreStyleRow();
  // The sections' heights and places in the scroll box.
  void ResizeSections();

  Ptr<IQ3XWeakRef> FSharingSelectionSceneController;
  IQ3XItemListFmxSceneHelperPtr FSharingListHelper;
  Ptr<IQ3XBus> FBus;
  uint32_t FNbDesktop = 1;
  uint32_t FNbApp = 1;
  bool FAllowDesktopSharing = true;
  bool FAllowApplicationSharing = true;
};

}  // namespace q3x
