// A stage controller that does nothing: tests derive from it and override
// what they watch.
#pragma once

#include <string>

#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"

namespace q3x::test {

class TTestStageController : public TQ3XWeakInterfacedObject, public IQ3XStageController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XStageController)
  Ptr<IQ3XSceneController> PushScene(const std::string&, const IInterfacePtr&, bool) override {
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopScene() override { return nullptr; }
  Ptr<IQ3XSceneController> PopAllAndPush(const std::string&, const IInterfacePtr&, bool) override {
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string&, const IInterfacePtr&, bool) override {
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopUntil(const std::string&, bool) override { return nullptr; }
  Ptr<IQ3XSceneController> PopUntilAndPush(const std::string&, const IInterfacePtr&, const std::string&,
                                           bool) override {
    return nullptr;
  }
  Ptr<IQ3XSceneController> PopToFirst() override { return nullptr; }
  void FlushAllScenes() override {}
  Ptr<IQ3XSceneController> GetLastScene() override { return nullptr; }
  std::string GetLastSceneName() override { return {}; }
  std::string GetBehindSceneName() override { return {}; }
  Ptr<IQ3XStageView> GetStageView() override { return nullptr; }
  void Showing() override {}
  void Hidden() override {}
  void SetObserver(const Ptr<IQ3XObserver>&) override {}
  void SendNotification(const IInterfacePtr&) override {}
  Ptr<IQ3XPageSet> GetPageset() override { return nullptr; }
  void SetPageset(const Ptr<IQ3XPageSet>&) override {}
  void AskToLeaveTheStage() override {}
  int32_t GetStackCount() override { return 0; }
  void SetStackDebugName(const std::string&) override {}
  bool IsSceneExists(const std::string&) override { return false; }
};

}  // namespace q3x::test
