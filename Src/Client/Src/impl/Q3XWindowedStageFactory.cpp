#include "Client/Src/impl/Q3XWindowedStageFactoryImpl.h"

#include "Client/Src/impl/Q3XClientWindowedFmxStageViewer.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x {

namespace windowed_stage_factory_detail {
// The largest frame of the main window: 4096 x 2160 pixels of 4 bytes.
constexpr uint32_t kMainWindowMaxFrameSize = 4096u * 2160u * 4u;
}  // namespace windowed_stage_factory_detail

TQ3XWindowedStageFactory::TQ3XWindowedStageFactory(const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory)
    : FGenericSceneFactory(AGenericSceneFactory ? WeakRef(AGenericSceneFactory) : nullptr) {
  Q3X_ASSERT(FGenericSceneFactory != nullptr, "gfna");
}

Ptr<TQ3XWindowedFmxStageViewer> TQ3XWindowedStageFactory::CreateViewer(
    const std::string&, const Ptr<IQ3XWindowPositionPersistence>&) {
  return Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
}

Ptr<IQ3XStageController> TQ3XWindowedStageFactory::CreateStage(
    const std::string& ACaption, int32_t APosX, int32_t APosY, int32_t AWidth, int32_t AHeight,
    bool ACentered, bool AClosable, bool AShow, TNotifyEvent OnCloseEvent, const std::string& AVideoBusID,
    const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence, ui::WindowState AWindowState) {
  auto sceneToShowFactory = MakeAs<IQ3XSceneToShowFactory, TQ3XSceneToShowFactory>();
  Ptr<IQ3XOSUITools> osUITools = TGDIComponentManager::Resolve<IQ3XOSUITools>();

  FWindowedStageViewer = CreateViewer(AVideoBusID, APositionPersistence);
  TQ3XWindowedFmxStageViewer& window = *FWindowedStageViewer;
  window.SetCaption(ACaption);
  window.SetClosable(AClosable);

  Ptr<IQ3XGenericSceneFactory> sceneFactory;
  if (!WeakRefGetAs(FGenericSceneFactory, sceneFactory)) return nullptr;

  Ptr<IQ3XStageView> view(FWindowedStageViewer);
  auto animator = MakeAs<IQ3XSceneTransitionAnimator, TQ3XFmxSceneTransitionAnimator>(
      Query<IQ3XFmxStageView>(IInterfacePtr(view)));
  auto transitioner = MakeAs<IQ3XSceneTransitioner, TQ3XSimpleSceneTransitioner>(
      animator, MakeAs<IQ3XSceneToShowQueue, TQ3XSceneToShowQueue>(sceneToShowFactory));
  auto stage = MakeAs<IQ3XStageController, TQ3XStageController>(
      view, MakeAs<IQ3XSceneStack, TQ3XSceneStack>(), sceneFactory, transitioner, true);
  stage->SetStackDebugName("Main");
  window.SetStageController(stage);

  // The work area's right and bottom edges serve as its width and height.
  const TRect workArea = osUITools ? osUITools->GetTaskbarParameters() : TRect{};
  const int32_t availableWidth = workArea.Right, availableHeight = workArea.Bottom;
  int32_t left = APosX, top = APosY, width = AWidth, height = AHeight;
  const bool fullScreen = AWindowState == ui::WindowState::Maximized;
  if (!fullScreen && (availableWidth < width || availableHeight < height)) {
    width = availableWidth;
    height = availableHeight;
    left = 0;
    top = 0;
  }
  window.setWidth(width);
  window.setHeight(height);
  window.setLeft(left);
  window.setTop(top);
  window.setFullScreen(fullScreen);
  window.SetOnClose(std::move(OnCloseEvent));
  if (ACentered) {
    // Integer division, towards zero.
    window.setLeft((availableWidth - width) / 2);
    window.setTop((availableHeight - height) / 2);
  }
  if (AShow) {
    window.Show();
    if (osUITools) osUITools->SetOnTop(window.gtkWindow());
  }
  return stage;
}

Ptr<IQ3XWindowedStageFormAccessor> TQ3XWindowedStageFactory::GetLastWindowedStageFormAccessor() {
  return FWindowedStageViewer ? Ptr<IQ3XWindowedStageFormAccessor>(FWindowedStageViewer) : nullptr;
}

void TQ3XWindowedStageFactory::Finalize() {
  if (FWindowedStageViewer) FWindowedStageViewer->SavePosition();
}

TQ3XClientWindowedStageFactory::TQ3XClientWindowedStageFactory(
    const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory, const Ptr<IQ3XApplicationContext>& AAppContext)
    : TQ3XWindowedStageFactory(AGenericSceneFactory), FAppContext(AAppContext) {}

Ptr<IQ3XStageController> TQ3XClientWindowedStageFactory::CreateStage(
    const std::string& ACaption, int32_t APosX, int32_t APosY, int32_t AWidth, int32_t AHeight,
    bool ACentered, bool AClosable, bool AShow, TNotifyEvent OnCloseEvent, const std::string& AVideoBusID,
    const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence, ui::WindowState AWindowState) {
  Ptr<IQ3XStageController> stage = TQ3XWindowedStageFactory::CreateStage(
      ACaption, APosX, APosY, AWidth, AHeight, ACentered, AClosable, AShow, std::move(OnCloseEvent),
      AVideoBusID, APositionPersistence, AWindowState);
  auto* params =
      FAppContext
          ? dynamic_cast<TQ3XClientLaunchParameters*>(FAppContext->GetContextObject(cCtxLaunchParameters))
          : nullptr;
  if (params && params->NoUIRendering() && LastWindow()) LastWindow()->setVisible(false);
  return stage;
}

Ptr<TQ3XWindowedFmxStageViewer> TQ3XClientWindowedStageFactory::CreateViewer(
    const std::string& AVideoBusID, const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence) {
  Ptr<IQ3XVideoBusWriter> writer;
  if (!AVideoBusID.empty()) {
    writer = CreateVideoBus();
    if (writer->Init(AVideoBusID, true, windowed_stage_factory_detail::kMainWindowMaxFrameSize)) {
      LogHook()->LogInfo(this, "VideoBusWriter initialized with ID:" + AVideoBusID);
    } else {
      LogHook()->LogError(this, "Initialization of VideoBusWriter failed, ID:" + AVideoBusID);
      writer = nullptr;
    }
  }
  // The process-wide audio/video meeting settings do not exist in this
  // program yet: the window receives video.
  const bool noReceiveVideo = false;
  return Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XClientWindowedFmxStageViewer>(
      writer, noReceiveVideo, APositionPersistence, 1.f, 1.f));
}

}  // namespace q3x
