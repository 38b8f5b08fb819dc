// The view of the add contact scene: the address field (Enter sends), the
// "Add to my contacts" box, the invite and back buttons, the waiting
// indicator and the error panel.
#pragma once

#include <memory>

#include "Client/Src/UI/Scene/AddContact/Q3XAddContactScene.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

inline constexpr int kAddContactEmailMaxLength = 100;

class TQ3XAddContactView : public TFinalizableInterfacedFrame,
                           public IQ3XAddContactView,
                           public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XAddContactView, IQ3XSceneView, IQ3XFmxSceneView)
  // Asserts the translation dispatcher ("gld").
  TQ3XAddContactView();
  ~TQ3XAddContactView() override;

  // Kept weakly (asserted "c").
  void SetController(const Ptr<IQ3XAddContactController>& AController);
  void AddContactMode() override;
  void InviteUserMode() override;
  void SetState(TQ3XAddContactSceneState AState) override;
  void SetErrorMessage(const std::string& AMessage) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  TQ3XAddContactSceneState State() const { return FState; }

  void InviteButtonClick();

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Label* TitleLabel;
  ui::Label* InformationLabel;
  ui::Edit* EmailEdit;
  ui::Button* InviteButton;
  ui::AniIndicator* waitingAnimation;
  ui::Layout* ButtonsLayout;
  ui::Button* PrevButton;
  ui::CheckBox* RequestContactCheckBox;
  ui::Layout* HeaderLayout;
  ui::Panel* ErrorPanel;
  ui::Label* ErrorLabel;
  ui::Button* ImportContactsButton;
  ui::Layout* AddContactPanel;
  ui::Layout* ConstraintedLayout;

 private:
  void BuildForm();
  void Translate();
  Ptr<IQ3XAddContactController> Controller();

  Ptr<IQ3XWeakRef> FController;
  TQ3XAddContactSceneState FState = TQ3XAddContactSceneState::acssActive;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
