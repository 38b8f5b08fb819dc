// The view of the meeting mode page: a row of three radio buttons (meeting,
// fusion, conference) and, below it, the chosen mode's title, themed icon
// and description. The fusion and conference buttons are offered only when
// the user's feature switches allow them.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingPageView.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionMode.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSVGComponent.h"

namespace q3x {

// A mode's row of the page's table, by the mode's value.
struct TQ3XMeetingModeInfo {
  const char* DescriptionKey;
  int Participants;
  const char* IconStyle;
  const char* PathStyle;
};
inline constexpr std::array<TQ3XMeetingModeInfo, 3> kMeetingModeInfos = {{
    {"RSMeetingAdvice", 20, "svg_meetingMode", "meetingMode_pathstyle"},
    {"RSFusionAdvice", 30, "svg_fusionMode", "fusionMode_pathstyle"},
    {"RSConferenceAdvice", 100, "svg_webinarMode", "webinarMode_pathstyle"},
}};

// The translated description of AMode with its number, its first "("
// moved to a line of its own.
std::string MeetingModeDescription(MeetingMode AMode);

class TQ3XMeetingEditionModeView
    : public TQ3XMeetingPageView<IQ3XMeetingEditionModeView, IQ3XMeetingEditionModeController> {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSceneView, IQ3XScenePageView, IQ3XMeetingEditionModeView,
                 IQ3XFmxSceneView)
  // Asserts the program's language dispatcher ("gld").
  TQ3XMeetingEditionModeView(bool AAllowAdvancedCollaboration, bool AAllowWebinar);
  ~TQ3XMeetingEditionModeView() override;

  void LayoutAsPage() override;
  void SetMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) override;
  IQ3XMeetingEditingInfosPtr GetMeetingInfos() override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetState(TQ3XMeetingEditionModeSceneState ASceneState) override;
  void SetLandscapeMode(bool Value) override;
  void Finalize() override;

  TQ3XMeetingEditionModeSceneState State() const { return FState; }
  // How often SetLandscapeMode was called, and its last value.
  int LandscapeCalls() const { return FLandscapeCalls; }
  bool LastLandscape() const { return FLastLandscape; }
  // The mode whose layout is shown.
  MeetingMode ShownMode() const { return FLastMode; }
  const std::array<Ptr<IQ3XSVGComponent>, 3>& Icons() const { return FSVGModeComponent; }

  // The form's controls, named as their control names.
  ui::Layout* ConstraintedLayout;
  ui::Layout* ModePanel;
  ui::Layout* ModeLayout;
  ui::Label* ModeLabel;
  ui::Layout* ModeSelectLayout;
  ui::Layout* ModeSelectPanel;
  ui::RadioButton* MeetingModeRadiobutton;
  ui::RadioButton* FusionModeRadioButton;
  ui::RadioButton* WebinarModeRadioButton;
  ui::Layout* ModeContextualLayout;
  ui::Panel* ModeContextualPanel;
  std::array<ui::Layout*, 3> FModeLayout;
  std::array<ui::Layout*, 3> FSVGModeLayout;
  std::array<ui::Label*, 3> TitleLabels;
  std::array<ui::Label*, 3> DescLabels;

 private:
  void BuildForm();
  void siLangChangeLanguage();
  void SelectMode(MeetingMode AMode);
  void ShowDescription();
  void ModeRadiobuttonChange(ui::Control* ASender);
  void ContentPanelResize();
  void ModeSelectPanelResize();
  void ModeContextualLayoutResize();
  void BackgroundResize();
  std::array<ui::RadioButton*, 3> Radios() const {
    return {MeetingModeRadiobutton, FusionModeRadioButton, WebinarModeRadioButton};
  }

  std::array<Ptr<IQ3XSVGComponent>, 3> FSVGModeComponent;
  bool FHasLastMode = false;
  MeetingMode FLastMode = MeetingMode::MEETING;
  TQ3XLayoutLimits FLayoutLimits{0, 0, 720, 600};
  TQ3XMeetingEditionModeSceneState FState = TQ3XMeetingEditionModeSceneState::megssWaiting;
  int FLandscapeCalls = 0;
  bool FLastLandscape = false;
};

}  // namespace q3x
