// The contact scene's view, built in code: a header with the back button and
// the title, a busy indicator, an error panel, and the contact (status
// glyph, name, e-mail) with its five action buttons. Each call or invite
// button is disabled for 5 s after a click by its own timer, so clicking
// both call buttons brings both back.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Contact/Q3XContactSceneController.h"
#include "Client/Src/UI/Scene/Contact/Q3XContactView.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

// How long a call or invite button stays disabled after a click.
inline constexpr uint32_t kContactButtonReenableMs = 5000;

class TQ3XContactFmxSceneView : public TFinalizableInterfacedFrame,
                                public IQ3XContactView,
                                public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XContactView, IQ3XFmxSceneView, IQ3XSceneView)
  Q3X_CLASS_NAME(TQ3XContactFmxSceneView)
  // Asserts the translation dispatcher ("gld") and the dialog manager
  // ("dm"); the message button shows only with AWithMessageFeature.
  TQ3XContactFmxSceneView(bool AWithMessageFeature,
                          const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager);
  ~TQ3XContactFmxSceneView() override;

  // Kept weakly ("cc").
  void SetController(const Ptr<IQ3XContactSceneController>& AContactController);

  void SetContactInfos(const Ptr<IQ3XContactInfos>& AContactInfos) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetState(TQ3XContactSceneState ASceneState) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void OnDeleteConfirmationClose(TModalResult AResult);
  void Finalize() override;

  TQ3XContactSceneState State() const { return FState; }
  const Ptr<IQ3XFmxSceneDialogManager>& DialogManager() const { return FSceneDialogManager; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* headerLayout;
  ui::StyledButton* backToListButton;
  ui::Label* titleLbl;
  ui::AniIndicator* waitingAnimation;
  ui::Panel* errorPanel;
  ui::Label* errorlabel;
  ui::Panel* ContentPanel;
  ui::Layout* infosLayout;
  ui::Layout* UserStatusLayout;
  ui::StyledControl* UserStatusPanel;
  ui::Label* contactNameLbl;
  ui::Label* contactEmailLbl;
  ui::Layout* actionsLayout;
  ui::StyledButton* inviteBtn;
  ui::StyledButton* callBtn;
  ui::StyledButton* AudioCallBtn;
  ui::StyledButton* messageBtn;
  ui::StyledButton* deleteBtn;

 protected:
  const char* DestroyTag() const override { return "TQ3XContactFmxSceneView.Destroy"; }

 private:
  void BuildForm();
  void Translate();
  Ptr<IQ3XContactSceneController> Controller();
  // Disables AButton and starts ATimer (made on first use) to enable it
  // again in kContactButtonReenableMs.
  void DisableFor5s(ui::StyledButton* AButton, std::unique_ptr<ui::Timer>& ATimer);
  void ButtonApplyStyleLookup(ui::StyledButton* AButton, const char* APathStyle);
  void UserStatusPanelApplyStyleLookup();
  void deleteBtnClick();

  Ptr<IQ3XWeakRef> FContactController;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  Ptr<IQ3XContactInfos> FContactInfos;
  std::unique_ptr<ui::Timer> FInviteTimer;
  std::unique_ptr<ui::Timer> FCallTimer;
  std::unique_ptr<ui::Timer> FAudioCallTimer;
  TQ3XContactSceneState FState = TQ3XContactSceneState::cssWaiting;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
