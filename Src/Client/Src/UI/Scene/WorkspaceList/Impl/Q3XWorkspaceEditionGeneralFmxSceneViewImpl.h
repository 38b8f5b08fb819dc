// The workspace wizard's first page: the name (at most 100 characters,
// the default name as its prompt) and the description (at most 500),
// an error panel and the Previous and Next buttons.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceEditionGeneralController.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceEditionGeneralView.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// Limits typing only. The workspace list has its own, shorter limit of 40, so a name of 60
// characters is accepted here and shortened there.
inline constexpr int kWorkspaceNameEditMaxLength = 100;
inline constexpr int kWorkspaceTopicEditMaxLength = 500;

// The page is usable once both SetController and SetWorkspaceInfos have been called; until then
// Next returns without doing anything. Previous needs only the controller.
class TQ3XWorkspaceEditionGeneralFmxSceneView : public TFinalizableInterfacedFrame,
                                                public IQ3XWorkspaceEditionGeneralView,
                                                public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XWorkspaceEditionGeneralView, IQ3XSceneView,
                 IQ3XFmxSceneView)
  // Asserts the language dispatcher ("gld").
  TQ3XWorkspaceEditionGeneralFmxSceneView();
  ~TQ3XWorkspaceEditionGeneralFmxSceneView() override;

  // Keeps a weak reference (assertion "mc").
  void SetController(const IQ3XWorkspaceEditionGeneralControllerPtr& AController);

  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetNormalState() override;
  void SetWorkspaceInfos(const Ptr<IWorkspace>& AWorkspaceInfos) override;
  void SetDefaultName(const std::string& ADefaultName) override;
  // The outermost rectangle, which holds all the other controls; it is created with this frame as
  // its owner, so callers should not delete it.
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  // The button's handler does nothing but call this, so a direct call takes the same path as a
  // click.
  void nextButtonClick();
  void previousBtnClick();
  // A reference to the view's own field: it changes with the next SetDefaultName and must not be
  // used after the view is gone.
  const std::string& DefaultName() const { return FDefaultName; }

  // These pointers have no initializers and get their values in BuildForm, so nothing may read
  // them before the constructor has called it.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::Layout* ConstraintedLayout;
  ui::Layout* HeaderLayout;
  ui::Panel* LogoPanel;
  ui::Label* titleLabel;
  ui::Panel* MeetingAttendeesPanel;
  ui::Label* subtitleLabel;
  ui::Layout* subjectLayout;
  ui::Edit* subjectEdit;
  ui::Layout* TopicLayout;
  ui::Edit* TopicEdit;
  ui::Panel* ErrorPanel;
  ui::Label* Errorlabel;
  ui::Layout* ButtonsLayout;
  ui::Button* previousBtn;
  ui::Button* nextButton;
  ui::AniIndicator* waitingAniIndicator;

 private:
  void BuildForm();
  IQ3XWorkspaceEditionGeneralControllerPtr Controller() const;

  // The same object the controller holds, not a copy; what Next writes into it is what the members
  // page receives.
  Ptr<IWorkspace> FWorkspaceInfos;
  // Empty until SetController is called.
  Ptr<IQ3XWeakRef> FController;
  std::string FDefaultName;
};

}  // namespace q3x
