// The view of the meeting security page: four rows of access without an
// account (no account, web browser, phone, SIP / H.323 room), each offered
// only where the server and the user's features allow it, and the
// security level they lead to as three gauges, a heading and three rows of
// what the level keeps.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingPageView.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionSecurity.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The level of a choice: low with access without account, medium with a
// gateway only, high with none.
MeetingSecurityLevel MeetingSecurityLevelOf(bool AUnauthenticatedUser, bool AWebrtc, bool APhone,
                                            bool AMeetingRoom);

class TQ3XMeetingEditionSecurityView
    : public TQ3XMeetingPageView<IQ3XMeetingEditionSecurityView, IQ3XMeetingEditionSecurityController> {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSceneView, IQ3XScenePageView,
                 IQ3XMeetingEditionSecurityView, IQ3XFmxSceneView)
  // Asserts the program's language dispatcher ("gld"); a new view shows
  // the high level.
  TQ3XMeetingEditionSecurityView(bool AAllowUnauthenticatedUser, bool AAllowWebrtc, bool AAllowPhone,
                                 bool AAllowMeetingRoom);
  ~TQ3XMeetingEditionSecurityView() override;

  void LayoutAsPage() override;
  void SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) override;
  IQ3XMeetingEditingInfosPtr GetMeetingInfos() override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetState(TQ3XMeetingEditionSecuritySceneState ASceneState) override;

  TQ3XMeetingEditionSecuritySceneState State() const { return FState; }
  MeetingSecurityLevel Level() const { return FLevel; }

  // The form's controls, named as their control names.
  ui::Layout* HeaderLayout;
  ui::Label* titleLabel;
  ui::Panel* LogoPanel;
  ui::Layout* EditionPanel;
  ui::Layout* EditionLayout;
  ui::Label* SecurityLabel;
  ui::Layout* AllowNoAccountLayout;
  ui::CheckBox* AllowNoAccountCheckBox;
  ui::Layout* AllowBrowserLayout;
  ui::CheckBox* AllowBrowserCheckBox;
  ui::Layout* AllowPhoneLayout;
  ui::CheckBox* AllowPhoneCheckBox;
  ui::Layout* AllowMeetingRoomLayout;
  ui::CheckBox* AllowMeetingRoomCheckbox;
  ui::Layout* ContextualLayout;
  ui::Panel* ContextualPanel;
  ui::Panel* InfoMeetingHeaderPanel;
  ui::Label* InfoMeetingHeaderText;   // the header's "text" element
  ui::Panel* InfoMeetingHeaderGlyph;  // the header's "glyph" element
  ui::Layout* SecurityLevelLayout;
  ui::Panel* SecurityLevelLeftPanel;
  ui::Panel* SecurityLevelCenterPanel;
  ui::Panel* SecurityLevelRightPanel;
  ui::Layout* HighSecurityLayout;
  ui::Panel* HightSecurityIconPanel;
  ui::Label* HighSecurityLabel;
  ui::Layout* EndToEndEncryptionLayout;
  ui::Panel* EndToEndEncryptionIconPanel;
  ui::Label* EndToEndEncryptionLabel;
  ui::Layout* FeaturesLayout;
  ui::Panel* FeaturesIconPanel;
  ui::Label* FeaturesLabel;

 private:
  void BuildForm();
  void siLangChangeLanguage();
  void AllowMeetingOptionsCheckboxChange(ui::Control* ASender);
  void RefreshLevel();
  void EditionPanelResize();
  void BackgroundResize();
  void SecurityLevelLayoutResize();
  void ContextualLayoutResize();
  std::array<ui::CheckBox*, 4> Boxes() const {
    return {AllowNoAccountCheckBox, AllowBrowserCheckBox, AllowPhoneCheckBox, AllowMeetingRoomCheckbox};
  }

  bool FInitValue = false;
  bool FAllowUnauthenticatedUser, FAllowWebrtc, FAllowPhone, FAllowMeetingRoom;
  bool FMeetingAllowUnauthenticatedUser = false, FMeetingAllowWebrtc = false, FMeetingAllowPhone = false,
       FMeetingAllowMeetingRoom = false;
  MeetingSecurityLevel FLevel = MeetingSecurityLevel::HIGH_LVL;
  TQ3XMeetingEditionSecuritySceneState FState = TQ3XMeetingEditionSecuritySceneState::megssWaiting;
};

}  // namespace q3x
