// A page of the meeting wizard with the contract TView and the controller
// TController: the page's frame and content with Previous and Next, the
// error panel, the controller (a weak reference), the edited meeting, and
// following the UI language. The mode and security pages are made of it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionViewParts.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

template <class TView, class TController>
class TQ3XMeetingPageView : public TFinalizableInterfacedFrame, public TView, public IQ3XFmxSceneView {
 public:
  ~TQ3XMeetingPageView() override {
    *FAlive = false;
    for (ui::Control* c : {static_cast<ui::Control*>(NextButton), static_cast<ui::Control*>(PrevButton),
                           static_cast<ui::Control*>(Background)}) {
      c->onClick = nullptr;
      c->onResize = nullptr;
    }
    FLanguageObserver.reset();
    FController.reset();
    FMeetingInfos.reset();
  }

  // Keeps a weak reference to the controller (assertion "mc").
  void SetController(const Ptr<TController>& AController) {
    Q3X_ASSERT(AController != nullptr, "mc");
    FController = WeakRef(AController);
  }
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  // The form's controls the pages share, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::Panel* WaitingPanel;
  ui::AniIndicator* waitingAnimation;
  ui::Panel* ContentPanel;
  ui::Layout* ButtonsLayout;
  ui::Button* PrevButton;
  ui::Button* NextButton;
  ui::Panel* ErrorPanel;
  ui::Label* Errorlabel;

  // Next hands the edited meeting to the controller; Previous goes back.
  void NextButtonClick(ui::Control*) {
    const Ptr<TController> c = Controller();
    if (c && FMeetingInfos) c->Validate(this->GetMeetingInfos());
  }
  void PrevButtonClick(ui::Control*) {
    if (const Ptr<TController> c = Controller()) c->Back();
  }

 protected:
  TQ3XMeetingPageView() : TFinalizableInterfacedFrame(nullptr) {}

  // The page's frame in the view; a click on its background focuses Next.
  void BuildPageFrame() {
    const TQ3XMeetingPageFrame frame = AddMeetingPageFrame(this, this, [this] { NextButton->setFocus(); });
    FMXScene = frame.FMXScene;
    Background = frame.Background;
    ContentLayout = frame.ContentLayout;
    WaitingPanel = frame.WaitingPanel;
    waitingAnimation = frame.waitingAnimation;
  }
  // The content panel on AParent with Previous, Next and the error panel.
  void BuildPageContent(ui::Control* AParent) {
    const TQ3XMeetingPageContent content = AddMeetingPageContent(
        this, AParent, [this](ui::Control* s) { PrevButtonClick(s); },
        [this](ui::Control* s) { NextButtonClick(s); });
    ContentPanel = content.ContentPanel;
    ButtonsLayout = content.ButtonsLayout;
    PrevButton = content.PrevButton;
    NextButton = content.NextButton;
    ErrorPanel = content.ErrorPanel;
    Errorlabel = content.Errorlabel;
  }
  // The captions of Previous and Next in ALanguage.
  void TranslatePageButtons(int ALanguage) {
    NextButton->setText(MeetingButtonText("NextButton", ALanguage));
    PrevButton->setText(MeetingButtonText("PrevButton", ALanguage));
  }

  Ptr<TController> Controller() const {
    Ptr<TController> c;
    WeakRefGetAs(FController, c);
    return c;
  }

  Ptr<IQ3XWeakRef> FController;
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
