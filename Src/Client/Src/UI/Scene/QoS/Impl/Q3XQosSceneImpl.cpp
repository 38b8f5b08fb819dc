/*
 * Connects the network quality panel to the managers behind it. CreateScene looks the managers up
 * in the application context, builds the view, then the controller around it, and finally gives
 * the view its weak link back. From then on QoS results reach the view through the controller,
 * while CPU results go from the CPU manager straight to the view. Limits travel the other way,
 * from the sliders through the controller into the managers. Finalize ends the QoS side, and the
 * destructor ends the CPU registration.
 */
#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosSceneImpl.h"

#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosFmxSceneViewImpl.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Network/Qos/impl/Q3XQoSAwareInMainThreadImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"

namespace q3x {

TQ3XQosSceneController::TQ3XQosSceneController(const Ptr<IQ3XStageController>& AStageController,
                                               const Ptr<IQ3XQosSceneView>& AView,
                                               const Ptr<IQ3XQoSAwareInMainThreadFactory>& AQoSAwareFactory,
                                               const Ptr<IQ3XQoSAwareList>& AQoSAwareList,
                                               const Ptr<IQ3XBandwidthManager>& ABandwidthManager,
                                               const Ptr<IQ3XCPUManager>& ACPUManager,
                                               const Ptr<IQ3XCPUUsageManager>& ACPUUsageManager) {
  Q3X_ASSERT(AStageController != nullptr, "nasc");
  // Weak, so that the scene does not keep its stage alive.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AView != nullptr, "svna");
  FQosView = AView;
  Q3X_ASSERT(AQoSAwareFactory != nullptr, "qosawna");
  Q3X_ASSERT(AQoSAwareList != nullptr, "qosawlna");
  Q3X_ASSERT(ABandwidthManager != nullptr, "fbm");
  FBandwidthManager = ABandwidthManager;
  Q3X_ASSERT(ACPUManager != nullptr, "FCPUManager not nil");
  FCPUManager = ACPUManager;
  Q3X_ASSERT(ACPUUsageManager != nullptr, "FCPUUsageManager not nil");
  FCPUUsageManager = ACPUUsageManager;
  // Registration comes after the fields are set, because a result is handed straight to FQosView.
  // The cast chooses which of the object's interface bases is passed on.
  FQoSAwareInMainThread =
      AQoSAwareFactory->CreateQoSAware(IInterfacePtr(static_cast<IQ3XQoSAware*>(this)), AQoSAwareList);
  // A view without IQ3XCPUAware is simply not registered; the destructor makes the same query to
  // undo the step.
  if (const Ptr<IQ3XCPUAware> cpuAware = Query<IQ3XCPUAware>(FQosView)) FCPUManager->Add(cpuAware);
}

TQ3XQosSceneController::~TQ3XQosSceneController() {
  if (FCPUManager && FQosView)
    if (const Ptr<IQ3XCPUAware> cpuAware = Query<IQ3XCPUAware>(FQosView)) FCPUManager->Delete(cpuAware);
}

// Reads the limits afresh at each activation. A slider that moves reports back through SetCPULimit
// or SetMaxBw, so the limit is written to its manager again: 512000 puts the slider at 512, which
// returns 512000, and 0 goes to the right end, which returns 0. After Finalize there is no
// bandwidth manager and only the CPU limit is shown.
void TQ3XQosSceneController::Activate() {
  FQosView->SetCPULimit(FCPUUsageManager->GetMinCPUUsageLimit());
  if (FBandwidthManager) {
    FQosView->SetMaxBw(bwUpload, FBandwidthManager->GetMaxBw(bwUpload));
    FQosView->SetMaxBw(bwDownload, FBandwidthManager->GetMaxBw(bwDownload));
  }
}

// The expert flag has no field here: it is the video debug mode, so switching the panel switches
// that mode as well.
void TQ3XQosSceneController::SetExpertMode(bool AValue) { SetVideoDebugMode(AValue); }

bool TQ3XQosSceneController::GetExpertMode() { return VideoDebugMode(); }

void TQ3XQosSceneController::SetCPULimit(Q3XCPUUsageLimit ALimit) {
  FCPUUsageManager->SetMinCPUUsageLimit(ALimit);
}

void TQ3XQosSceneController::SetMaxBw(TQ3XBandwidthDirection AType, uint32_t ABw) {
  // A limit set after Finalize is dropped, since the manager has been let go.
  if (FBandwidthManager) FBandwidthManager->SetMaxBw(AType, ABw);
}

void TQ3XQosSceneController::HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload,
                                              const TQ3XNetworkFlowAnalysis& ADownload,
                                              int32_t ACurrentUpload, int32_t ACurrentDownload) {
  // A result that arrives after Finalize is dropped here.
  if (IsFinalized()) return;
  FQosView->HandleQoSResults(AUpload, ADownload, ACurrentUpload, ACurrentDownload);
}

void TQ3XQosSceneController::Finalize() {
  if (IsFinalized()) return;
  // The base class goes first so that IsFinalized already holds while the adapter is taken down,
  // and a result arriving meanwhile is ignored. The view and the CPU manager are kept, because the
  // destructor needs both to undo the registration.
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FinalizeAndNil(FQoSAwareInMainThread);
  FBandwidthManager.reset();
}

// ------------------------------------------------------------ TQ3XQosSceneFactory

TQ3XQosSceneFactory::TQ3XQosSceneFactory(const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                                         const Ptr<IQ3XApplicationContext>& AApplicationContext) {
  Q3X_ASSERT(AUINotificationManager != nullptr, "uina");
  FUINotificationManager = AUINotificationManager;
  Q3X_ASSERT(AApplicationContext != nullptr, "acna");
  FApplicationContext = AApplicationContext;
}

Ptr<IQ3XSceneController> TQ3XQosSceneFactory::CreateScene(const IInterfacePtr&,
                                                          const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController != nullptr, "sc");
  if (!FApplicationContext) return nullptr;
  // One context object serves as both listener list and bandwidth manager, so it is fetched once
  // and queried twice.
  const IInterfacePtr qos = FApplicationContext->GetContextObjectIntf(cCtxQoSManager);
  const Ptr<IQ3XQoSAwareList> list = Query<IQ3XQoSAwareList>(qos);
  const Ptr<IQ3XBandwidthManager> bandwidth = Query<IQ3XBandwidthManager>(qos);
  const Ptr<IQ3XCPUManager> cpu =
      Query<IQ3XCPUManager>(FApplicationContext->GetContextObjectIntf(cCtxCPUManager));
  const Ptr<IQ3XCPUUsageManager> usage =
      Query<IQ3XCPUUsageManager>(FApplicationContext->GetContextObjectIntf(cCtxCPUUsageManager));
  // Checked before anything is built: the controller's constructor asserts each of these, whereas
  // a null result merely means no panel.
  if (!list || !bandwidth || !cpu || !usage) return nullptr;
  auto* viewObject = TInterfacedFrame::Create<TQ3XQosFmxSceneView>(cpu);
  // The interface pointer holds the view from here on; viewObject is a plain pointer to the same
  // object, kept for SetController, which is called on the class itself.
  Ptr<IQ3XQosSceneView> view(static_cast<IQ3XQosSceneView*>(viewObject));
  auto controller = Make<TQ3XQosSceneController>(
      AStageController, view, MakeAs<IQ3XQoSAwareInMainThreadFactory, TQ3XQoSAwareInMainThreadFactory>(),
      list, bandwidth, cpu, usage);
  // Only possible now, as the controller needs the view in its constructor. This call also shows
  // or hides the sliders by the expert flag.
  viewObject->SetController(Ptr<IQ3XQosSceneController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

}  // namespace q3x
