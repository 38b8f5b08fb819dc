// The view of the meeting edition wizard: the header with the title, the
// caption of the current step and the close button, the strip of step tabs
// (indicators only: a click on them does nothing) and the place of the
// wizard's own stage.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Client/Src/UI/Scene/Q3XFMXTabset.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

class TQ3XMeetingEditionFmxSceneView : public TFinalizableInterfacedFrame,
                                       public IQ3XMeetingEditionView,
                                       public IQ3XFmxSceneView,
                                       public IQ3XFMXTabsetListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSceneView, IQ3XMeetingEditionView, IQ3XFmxSceneView,
                 IQ3XFMXTabsetListener)
  // Asserts the program's language dispatcher ("gld").
  TQ3XMeetingEditionFmxSceneView();
  ~TQ3XMeetingEditionFmxSceneView() override;

  // Keeps a weak reference to the controller (assertion "mc").
  void SetController(const Ptr<IQ3XMeetingEditionController>& AMeetingEditionController);

  void SetState(TQ3XMeetingEditionSceneState) override {}
  Ptr<IQ3XFmxStageView> GetFMXSubStageView() override { return FFMXSubStageView; }
  void SetMeetingInfos(const IQ3XMeetingEditingInfosPtr&) override {}
  void BuildTabset(const Ptr<IQ3XPageSet>& Sender) override;
  void ChangeSelectedTab(const Ptr<IQ3XPageSet>& Sender) override;
  void ChangeEnabledTab(const Ptr<IQ3XPageSet>& Sender, const Ptr<IQ3XPageSetItem>& AItem) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void SelectedChanged(const Ptr<IQ3XFMXTabset>& Sender) override;
  void Finalize() override;

  Ptr<IQ3XFMXTabset> Tabset() const { return FTabset; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* HeaderLayout;
  ui::Label* titleLabel;
  ui::AniIndicator* waitingAnimation;
  ui::Layout* ContentLayout;
  ui::Layout* ConstraintedLayout;
  ui::Panel* ContentPanel;
  ui::Layout* SceneLayout;
  ui::Panel* TabsetPanel;
  ui::Label* TabsetLabel;
  ui::Label* TabsetLabel2;
  ui::Button* CloseButton;

 private:
  void BuildForm();
  void Translate();
  void UpdateTabsetLabel();
  Ptr<IQ3XMeetingEditionController> Controller() const;

  Ptr<IQ3XWeakRef> FMeetingEditionController;
  Ptr<IQ3XFmxStageView> FFMXSubStageView;
  Ptr<IQ3XFMXTabset> FTabset;
  int32_t FTabCount = 0;
  TQ3XLayoutLimits FLayoutLimits{0, 0, 1100, 0};
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The language-string key of a page's tab caption, and its glyph style;
// empty for a key that is no page of the wizard.
std::string MeetingEditionTabCaptionKey(const std::string& APageKey);
std::string MeetingEditionTabGlyph(const std::string& APageKey);

}  // namespace q3x
