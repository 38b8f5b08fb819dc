// The view of a discussion group's name and topic: the name field (its
// prompt is the default name), the topic field, the logo of a new or an
// existing group, the error panel, and Previous and Next.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/ConversationList/Q3XConversationEditionGeneralController.h"
#include "Client/Src/UI/Scene/ConversationList/Q3XConversationEditionGeneralView.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The longest name and topic the fields take, in characters.
inline constexpr int kConversationNameMaxLength = 100;
inline constexpr int kConversationTopicMaxLength = 500;
// The form area is never wider than this.
inline constexpr float kConversationEditionMaxWidth = 800;
// The logo of an existing group; a new group keeps the form's own.
inline constexpr const char* kConversationModifyLogoStyle = "discussion_modify_panelstyle";
inline constexpr const char* kConversationNewLogoStyle = "discussion_new_panelstyle";

class TQ3XConversationEditionGeneralFmxSceneView : public TInterfacedFrame,
                                                   public I3XConversationEditionGeneralView,
                                                   public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XSceneView, I3XConversationEditionGeneralView, IQ3XFmxSceneView)
  // Asserts the program's language dispatcher ("gld").
  TQ3XConversationEditionGeneralFmxSceneView();
  ~TQ3XConversationEditionGeneralFmxSceneView() override;

  // Kept weakly (assertion "mc").
  void SetController(const IQ3XConversationEditionGeneralControllerPtr& AController);

  void SetErrorMessage(const std::string& AMessage) override;
  void SetNormalState() override;
  void SetConversationInfos(const IQ3XConversationFullInfosPtr& AConversationInfos) override;
  void SetDefaultName(const std::string& AName) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  const std::string& DefaultName() const { return FDefaultName; }

  // The button handlers and the width rule of the form area.
  void nextButtonClick(ui::Control* ASender);
  void previousBtnClick(ui::Control* ASender);
  void ConstraintedLayoutResized(ui::Control* ASender);

  // The form's controls, named as their control names.
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::Layout* ConstraintedLayout;
  ui::Layout* ButtonsLayout;
  ui::Button* previousBtn;
  ui::Button* nextButton;
  ui::Panel* MeetingAttendeesPanel;
  ui::Panel* ErrorPanel;
  ui::Label* Errorlabel;
  ui::Layout* HeaderLayout;
  ui::Label* titleLabel;
  ui::AniIndicator* waitingAniIndicator;
  ui::Layout* subjectLayout;
  ui::Edit* subjectEdit;
  ui::Label* subtitleLabel;
  ui::Rectangle* FMXScene;
  ui::Layout* TopicLayout;
  ui::Edit* TopicEdit;
  ui::Label* TopicLabel;
  ui::Panel* LogoPanel;

 private:
  void BuildForm();
  void Translate();
  IQ3XConversationEditionGeneralControllerPtr Controller() const;

  IQ3XConversationFullInfosPtr FConversationInfos;
  Ptr<IQ3XWeakRef> FController;
  std::string FDefaultName;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
