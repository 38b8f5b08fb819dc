// A stage controller keeps the stack of scenes a stage has shown and
// navigates it by push and pop; the transitioner brings each shown scene
// onto the stage. Its observer hears "PushScene", "PopScene" and
// "AskToLeaveTheStage" as property bags. Main thread only.
#pragma once

#include <string>

#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XVariant.h"
#include "UI/Q3XPageSet.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStageView.h"

namespace q3x {

// Keys of the notification bags.
inline constexpr const char* kStageNotifyPushScene = "PushScene";
inline constexpr const char* kStageNotifyPopScene = "PopScene";
inline constexpr const char* kStageNotifyAskToLeaveTheStage = "AskToLeaveTheStage";
inline constexpr const char* kStageNotifySenderStageController = "SenderStageController";
inline constexpr const char* kStageNotifySceneController = "SceneController";

// Every operation returning a scene returns nil when it shows none.
struct IQ3XStageController : virtual IInterface {
  Q3X_INTERFACE(IQ3XStageController, IInterface, "{1B7E5C3D-9A2F-4D68-B4E1-8C3A6F2D9E17}")
  // Creates the scene and puts it on top; AShowTransition picks seIncoming,
  // else seSilentIncoming.
  virtual Ptr<IQ3XSceneController> PushScene(const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                             bool AShowTransition) = 0;
  // Removes the top scene and shows the one below (the result).
  virtual Ptr<IQ3XSceneController> PopScene() = 0;
  virtual Ptr<IQ3XSceneController> PopAllAndPush(const std::string& ASceneName,
                                                 const IInterfacePtr& ASceneModel, bool AShowTransition) = 0;
  virtual Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string& ASceneName,
                                                     const IInterfacePtr& ASceneModel,
                                                     bool AShowTransition) = 0;
  virtual Ptr<IQ3XSceneController> PopUntil(const std::string& ASceneToName, bool AShowTransition) = 0;
  virtual Ptr<IQ3XSceneController> PopUntilAndPush(const std::string& ASceneName,
                                                   const IInterfacePtr& ASceneModel,
                                                   const std::string& ASceneToName, bool AShowTransition) = 0;
  virtual Ptr<IQ3XSceneController> PopToFirst() = 0;
  // Deactivates and removes every scene, top first, and cancels pending
  // transitions.
  virtual void FlushAllScenes() = 0;
  virtual Ptr<IQ3XSceneController> GetLastScene() = 0;
  virtual std::string GetLastSceneName() = 0;
  virtual std::string GetBehindSceneName() = 0;
  virtual Ptr<IQ3XStageView> GetStageView() = 0;
  // The stage view became visible / was hidden: StageShow / StageHide on
  // the top scene.
  virtual void Showing() = 0;
  virtual void Hidden() = 0;
  virtual void SetObserver(const Ptr<IQ3XObserver>& AObserver) = 0;
  virtual void SendNotification(const IInterfacePtr& AObservable) = 0;
  virtual Ptr<IQ3XPageSet> GetPageset() = 0;
  virtual void SetPageset(const Ptr<IQ3XPageSet>& Value) = 0;
  // Sends "AskToLeaveTheStage" with the current top scene.
  virtual void AskToLeaveTheStage() = 0;
  virtual int32_t GetStackCount() = 0;
  virtual void SetStackDebugName(const std::string& AName) = 0;
  virtual bool IsSceneExists(const std::string& ASceneName) = 0;
};

// The stage controller a notification bag's value holds; nil when it holds
// no interface or one without the contract.
Ptr<IQ3XStageController> AsStageController(const TQ3XVariant& AValue);

}  // namespace q3x
