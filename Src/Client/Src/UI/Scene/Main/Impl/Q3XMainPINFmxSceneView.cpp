/*
 * Builds the frame's nested controls, wraps SceneLayout in a sub-stage view and passes clicks on
 * the settings button to the controller. BuildForm runs first in the constructor because the
 * sub-stage view is made on the layout it creates. The controller arrives later through
 * SetController.
 */
#include "Client/Src/UI/Scene/Main/Impl/Q3XMainPINFmxSceneViewImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

constexpr float kMainPINSettingsButtonSize = 70;

}  // namespace

TQ3XMainPINFmxSceneView::TQ3XMainPINFmxSceneView() : TInterfacedFrame(nullptr) {
  BuildForm();
  FFMXSubStageView = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(SceneLayout);
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
}

TQ3XMainPINFmxSceneView::~TQ3XMainPINFmxSceneView() {
  // Both references go here, while the frame base and its controls still exist; the sub-stage view
  // was built on SceneLayout.
  FMainPINSceneController.reset();
  FFMXSubStageView.reset();
}

void TQ3XMainPINFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XMainPINFmxSceneView");
  SetClientWidth(1024);
  SetClientHeight(640);
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("SecondStageInMeetingPanel");
  Background->setPadding({0, 0, 0, 16});
  SceneLayout = NewControl<ui::Layout>(this, Background, "SceneLayout", Align::Client);
  ButtonSettingPinCodeMode =
      NewControl<ui::StyledButton>(this, Background, "ButtonSettingPinCodeMode", Align::None);
  ButtonSettingPinCodeMode->setSize({kMainPINSettingsButtonSize, kMainPINSettingsButtonSize});
  ButtonSettingPinCodeMode->setStyleLookup("settings_buttonstyle_pincodemode");
  // Hidden by design: a room system joined by PIN has no settings of its own.
  ButtonSettingPinCodeMode->setVisible(false);
  ButtonSettingPinCodeMode->onClick = [this](ui::Control*) { ButtonSettingPinCodeModeClick(); };
  Background->onResize = [this](ui::Control*) { BackgroundResize(); };
  // Called once directly to place the button without waiting for a resize event; a background 1024
  // wide puts it at X 954.
  BackgroundResize();
}

void TQ3XMainPINFmxSceneView::BackgroundResize() {
  ButtonSettingPinCodeMode->setBounds({Background->width() - kMainPINSettingsButtonSize, 0,
                                       kMainPINSettingsButtonSize, kMainPINSettingsButtonSize});
}

void TQ3XMainPINFmxSceneView::SetController(const Ptr<IQ3XMainPINSceneController>& AMainPINSceneController) {
  Q3X_ASSERT(AMainPINSceneController != nullptr, "mc");
  // The controller keeps a strong reference to this view, so a strong one back would be a cycle
  // that frees neither.
  FMainPINSceneController = WeakRef(AMainPINSceneController);
}

void TQ3XMainPINFmxSceneView::ButtonSettingPinCodeModeClick() {
  Ptr<IQ3XMainPINSceneController> controller;
  // Without a live controller the click does nothing.
  if (WeakRefGetAs(FMainPINSceneController, controller)) controller->OpenSettings();
}

}  // namespace q3x
