// The meeting information panel's view. The key transformation code lives
// in its masked edit only while the user types or the panel shows it: the
// controller reads it into a secure string, and the edit is emptied (GTK
// overwrites the freed text) when the panel goes.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/InMeetingInfos/Q3XInMeetingInfosController.h"
#include "Client/Src/UI/Scene/InMeetingInfos/Q3XInMeetingInfosView.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

// Holds what is displayed and leaves the decisions to the controller. It is a dialog manager
// itself, passing each request on to the one it was given, so code that has only the view can
// query it for dialogs.
class TQ3XInMeetingInfosFmxSceneView : public TFinalizableInterfacedFrame,
                                       public IQ3XInMeetingInfosView,
                                       public IQ3XFmxSceneView,
                                       public IQ3XSceneDialogManager {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XInMeetingInfosView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XSceneDialogManager)
  Q3X_CLASS_NAME(TQ3XInMeetingInfosFmxSceneView)
  // Assertions "gld" and "dm"; the texts come from the scene model
  // ("meetingName", "meetingCreator", "serverName", "NetworkLayer").
  TQ3XInMeetingInfosFmxSceneView(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                 const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                                 bool AAllowAdvancedCollaboration, bool AAllowWebinar,
                                 const Ptr<IQ3XSceneModelList>& ASceneModelList);
  ~TQ3XInMeetingInfosFmxSceneView() override;

  // Kept weakly; assertion "c".
  void SetController(const Ptr<IQ3XInMeetingInfosController>& AController);
  // The root of the visible content; the frame around it is only its host.
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  void UpdateMeetingKind(TQ3XMeetingKind AMeetingKind) override;
  void UpdateAudioOnly(bool AValue) override;
  void SetIsOrganizer(bool AValue) override { FIsOrganizer = AValue; }
  void SetIsModerator(bool AValue) override;
  // The stage view built on QOSSceneLayout, for the controller's network quality sub-stage.
  Ptr<IQ3XFmxStageView> GetQOSFMXSubStageView() override { return FFMXSubStageView; }
  void SetEncKeyModifier(const TQ3XSecureString& AValue) override;
  void WipeEncKeyModifier() override;

  // The dialogs, by the dialog manager.
  void ShowDialog(const std::string& AMessage, TQ3XMessageType AType, TQ3XMessageButtons AButtonKinds,
                  const Ptr<IQ3XSceneDialogCallback>& ACallBack) override;
  void ShowCustomDialog(const std::string& ACaption, const std::string& AMessage, TQ3XMessageType AType,
                        TQ3XMessageButtons AButtonKinds, const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                        const TQ3XMessageButtonsText& ACustomButtonNames) override;
  void CloseDialog() override;
  const Ptr<IQ3XFmxSceneDialogManager>& DialogManager() const { return FSceneDialogManager; }

  // Event handlers (public for the tests' clicks).
  void StandardRdButtonChange();
  void MeetingAudioOnlyCheckboxChange();
  void EncryptionKeyEditKeyDown(uint16_t& AKey);
  void ApplyNewKey(ui::Control* ASender);
  void UpdateLayout();

  // Wipes the key edit and finalizes the dialog manager; further calls do nothing.
  void Finalize() override;

  // The controls are created by BuildForm with this view as owner. The pointers have no value
  // before that, so nothing may use them ahead of it.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Label* TitleLabel;
  // Stays hidden: UpdateLayout shows the edit layout in either role and disables it for those who
  // may not change the mode.
  ui::Panel* MeetingKindDisplayLayout;
  ui::Label* MeetingKindLabel;
  ui::Panel* MeetingKindEditLayout;
  ui::RadioButton* StandardRdButton;
  ui::RadioButton* FusionRdButton;
  ui::RadioButton* WebinarRdButton;
  ui::Layout* MeetingInformationsLayout;
  ui::Label* MeetingNameValueLabel;
  ui::Label* MeetingCreatorValueLabel;
  ui::Label* MeetingServerValueLabel;
  ui::Label* NetworkLayerValueLabel;
  ui::Layout* MeetingAudioOnlyLayout;
  ui::Label* MeetingAudioOnlyLabel;
  ui::CheckBox* MeetingAudioOnlyCheckbox;
  // Positioned by UpdateLayout, not by alignment.
  ui::Layout* QOSSceneLayout;
  ui::Layout* SecurityInfoLayout;
  ui::Label* SecurityInfoLabel;
  ui::Label* EncryptionKeyLabel;
  ui::Edit* EncryptionKeyEdit;
  ui::Button* ShowKeyButton;
  ui::Button* ClearKeyButton;
  ui::Button* AddKeyButton;
  ui::Label* EncryptionKeyInfoLabel;

 private:
  // Called once, as the constructor's first step.
  void BuildForm();
  ui::Label* AddInfoRow(const std::string& AName, const std::string& ATitle, const std::string& AValue);
  void ApplyTexts();
  Ptr<IQ3XInMeetingInfosController> Controller();

  Ptr<IQ3XApplicationContext> FApplicationContext;
  // Also finalized by this view, so it must not be shared with another scene that outlives it.
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  // Fixed at construction. Advanced collaboration enables the Fusion button and webinar the
  // Conference button, each for moderators only.
  bool FAllowAdvancedCollaboration = false, FAllowWebinar = false;
  bool FIsOrganizer = false, FIsModerator = false;
  // True while the code is readable; the opposite of the edit's password flag, so change both
  // together.
  bool FKeyShown = false;
  // Weak, because the controller owns the view; read it through Controller(), which checks that
  // the target still exists.
  Ptr<IQ3XWeakRef> FInMeetingInfosController;
  // Above zero while UpdateMeetingKind sets a button. It is a count and not a flag, so that a
  // nested update does not end the outer one's muting.
  int FRadioGroupUpdating = 0;
  Ptr<IQ3XFmxStageView> FFMXSubStageView;
  std::string FMeetingName, FMeetingCreator, FServerName, FNetworkLayer;
  // The same kind of count for UpdateAudioOnly and the checkbox.
  int FMeetingAudioOnlyCheckboxNoChange = 0;
};

}  // namespace q3x
