// The scene contracts: a scene is a controller with a view, created by its
// factory for one stage and shown on that stage by the stage's transitioner.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XVariant.h"

namespace q3x {

// Marker of a scene view.
struct IQ3XSceneView : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneView, IInterface, "{6E3E9D5B-2F7A-4C1C-9B58-1A8E3F0C7D21}")
};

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

// Marker: a scene controller that does not bring the main window to the
// front when it is shown.
struct IQ3XSceneControllerCanPushToBackground : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneControllerCanPushToBackground, IInterface, "{0D7F2A61-93B4-4C5E-8E1A-6B4F2C9D3E87}")
};

// The scene controller a notification bag's value holds; nil when it holds
// no interface or one without the contract.
Ptr<IQ3XSceneController> AsSceneController(const TQ3XVariant& AValue);

}  // namespace q3x
