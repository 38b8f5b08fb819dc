// The scene contracts: a scene is a controller with a view, created by its
// factory for one stage and shown on that stage by the stage's transitioner.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XVariant.h"
#include "UI/Q3XSceneControllerCanPushToBackground.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XSceneController : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneController, IInterface, "{B1C9A43E-7D52-4E86-A0F3-5C2D8E6B9F10}")
  // Called once by the scene's factory before the new controller is returned.
  virtual void Initialize() = 0;
  // The scene became the visible, current scene of its stage.
  virtual void Activate() = 0;
  // The scene stops being the current scene, and when its stage is flushed.
  virtual void Deactivate() = 0;
  // The stage holding the scene as its top scene was shown / hidden.
  virtual void StageShow() = 0;
  virtual void StageHide() = 0;
  virtual Ptr<IQ3XSceneView> GetSceneView() = 0;
  // The name the scene's factory is registered under ("mainScene").
  virtual std::string GetSceneName() = 0;
};

// The declarations of the steps a scene controller writes its own way
// (Initialize, Activate, Deactivate) for a controller with nothing to do
// when its stage shows or hides; written once for the controllers' bodies.
#define Q3X_SCENE_CONTROLLER_STEPS \
  void Initialize() override;      \
  void Activate() override;        \
  void Deactivate() override;      \
  void StageShow() override {}     \
  void StageHide() override {}

// The scene controller a notification bag's value holds; nil when it holds
// no interface or one without the contract.
Ptr<IQ3XSceneController> AsSceneController(const TQ3XVariant& AValue);

}  // namespace q3x
