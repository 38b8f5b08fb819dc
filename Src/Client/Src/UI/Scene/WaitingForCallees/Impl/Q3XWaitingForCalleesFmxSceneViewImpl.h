// The outgoing call screen: the called attendees on the left (on top in a
// narrow window), "Call in progress..." with circles growing around the
// camera icon and the ring on the right, and "Hang up"; once nobody
// answered, "No one answered your call" with "Call again" and "Previous".
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Q3XCircleAnimationHelper.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/WaitingForCallees/Q3XWaitingForCalleesController.h"
#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

// From this width of the background on, the callees and the call stand
// side by side.
inline constexpr float kWaitingForCalleesWideFrom = 710;
inline constexpr float kWaitingForCalleesMaxWidth = 720;

class TQ3XWaitingForCalleesFmxSceneView : public TFinalizableInterfacedFrame,
                                          public IQ3XFmxSceneView,
                                          public IQ3XWaitingForCalleesView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView, IQ3XSceneView, IQ3XWaitingForCalleesView)
  Q3X_CLASS_NAME(TQ3XWaitingForCalleesFmxSceneView)
  // Asserts the list helper ("alh") and the translation dispatcher ("gld").
  TQ3XWaitingForCalleesFmxSceneView(const IQ3XItemListFmxSceneHelperPtr& AAttendeeListHelper,
                                    const std::string& ASoundPath,
                                    const Ptr<IQ3XSimpleWavePlayer>& ASimpleWavePlayer,
                                    const Ptr<IQ3XCircleAnimationHelper>& ACircleAnimationHelper);
  ~TQ3XWaitingForCalleesFmxSceneView() override;

  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetSceneState(TWaitingForCalleesViewState AState) override;
  void SetUserMsg(const std::string& AMsg) override;
  void SetCalledAttendees(const Ptr<IQ3XInterfaceList>& AAttendesList) override;
  void SetController(const Ptr<IQ3XWaitingForCalleesController>& AWaitingForCalleesCtrl) override;
  void SetConversationInfos(const Ptr<IQ3XConversationFullInfos>& AConversationInfos);
  void UpdateAttendeeList();
  void AdaptResponsiveUI();
  // Stops the ring.
  void Finalize() override;

  TWaitingForCalleesViewState ViewState() const { return FViewState; }

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::AniIndicator* waitingAniIndicator;
  ui::Layout* ConstraintedLayout;
  ui::Layout* HeaderLayout;
  ui::Panel* LogoPanel;
  ui::Label* titleLabel;
  ui::Panel* MeetingAttendeesPanel;
  ui::Panel* ErrorPanel;
  ui::Label* Errorlabel;
  ui::Layout* ButtonsLayout;
  ui::Button* previousBtn;
  ui::Button* HangUpButton;
  ui::Layout* AttendeesLayout;
  ui::Label* AttendeesLabel;
  ui::ListBox* CalleeListBox;
  ui::Layout* ProgressCallLayout;
  ui::Label* UserMsgLabel;
  ui::Panel* noResponsePanel;
  ui::Layout* CircelAnimLayout;
  ui::StyledControl* cameraCallPanel;

 private:
  void BuildForm();
  void Translate();
  void HangUpButtonClick();
  void previousBtnClick();
  void CalleeListBoxResized();
  void ConstraintedLayoutResized();
  void cameraCallPanelApplyStyleLookup();
  Ptr<IQ3XWaitingForCalleesController> Controller();
  bool RingMuted();

  Ptr<IQ3XConversationFullInfos> FConversationInfos;
  Ptr<IQ3XWeakRef> FController;
  Ptr<IQ3XInterfaceList> FAttendeeList;
  IQ3XItemListFmxSceneHelperPtr FAttendeeListHelper;
  Ptr<IQ3XSimpleWavePlayer> FSimpleWavePlayer;
  TWaitingForCalleesViewState FViewState = TWaitingForCalleesViewState::wcvsRinging;
  std::string FSoundPath;
  Ptr<IQ3XCircleAnimationHelper> FCircleAnimationHelper;
  bool FCirclesStarted = false;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
