// The network quality panel's controller and factory. The controller hears
// the connection's QoS results on the main thread (through its adapter in
// the QoS manager's listener list) and hands them to the view; it writes
// the sliders' limits into the bandwidth and CPU usage managers.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/QoS/Q3XQosScene.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Network/Qos/Q3XQoSAwareInMainThread.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XUINotificationManager.h"

namespace q3x {

class TQ3XQosSceneController : public TQ3XFinalizableWeakInterfacedObject,
                               public IQ3XQosSceneController,
                               public IQ3XQoSAware {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XQosSceneController,
                 IQ3XQoSAware)
  Q3X_CLASS_NAME(TQ3XQosSceneController)
  // Assertions "nasc", "svna", "qosawna", "qosawlna", "fbm",
  // "FCPUManager not nil", "FCPUUsageManager not nil". Registers its
  // main-thread adapter in the list and the view with the CPU manager.
  TQ3XQosSceneController(const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XQosSceneView>& AView,
                         const Ptr<IQ3XQoSAwareInMainThreadFactory>& AQoSAwareFactory,
                         const Ptr<IQ3XQoSAwareList>& AQoSAwareList,
                         const Ptr<IQ3XBandwidthManager>& ABandwidthManager,
                         const Ptr<IQ3XCPUManager>& ACPUManager,
                         const Ptr<IQ3XCPUUsageManager>& ACPUUsageManager);
  // Takes the view out of the CPU manager.
  ~TQ3XQosSceneController() override;

  void Initialize() override {}
  // The sliders show the limits in force.
  void Activate() override;
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FQosView); }
  std::string GetSceneName() override { return kQosSceneName; }

  void SetExpertMode(bool AValue) override;
  bool GetExpertMode() override;
  void SetCPULimit(Q3XCPUUsageLimit ALimit) override;
  void SetMaxBw(TQ3XBandwidthDirection AType, uint32_t ABw) override;
  void HandleQoSResults(const TQ3XNetworkFlowAnalysis& AUpload, const TQ3XNetworkFlowAnalysis& ADownload,
                        int32_t ACurrentUpload, int32_t ACurrentDownload) override;

  // Unregisters from the QoS results and lets the bandwidth manager go.
  void Finalize() override;

 private:
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XQosSceneView> FQosView;
  Ptr<IQ3XQoSAwareInMainThread> FQoSAwareInMainThread;
  Ptr<IQ3XBandwidthManager> FBandwidthManager;
  Ptr<IQ3XCPUManager> FCPUManager;
  Ptr<IQ3XCPUUsageManager> FCPUUsageManager;
};

// Builds the panel from the context's "QoSManager" (its listener list and
// bandwidth manager), "CPUManager" and "CPUUsageManager"; without any of
// them no scene is made. The scene model is not used.
class TQ3XQosSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Assertions "uina" and "acna".
  TQ3XQosSceneFactory(const Ptr<IQ3XUINotificationManager>& AUINotificationManager,
                      const Ptr<IQ3XApplicationContext>& AApplicationContext);
  // Assertion "sc" without a stage.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

}  // namespace q3x
