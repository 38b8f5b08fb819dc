// The stack of scenes a stage has shown, bottom first.
#pragma once

#include <string>

#include "UI/Q3XSceneController.h"

namespace q3x {

struct IQ3XSceneStack : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneStack, IInterface, "{37A9C5E2-8B1D-4F63-A4E7-9D2C6B1F8A54}")
  virtual void Push(const Ptr<IQ3XSceneController>& ASceneController) = 0;
  // The top scene, removed; nil on an empty stack.
  virtual Ptr<IQ3XSceneController> Pop() = 0;
  virtual int32_t Count() = 0;
  // The scene at AIndex (0 is the bottom); nil outside 0..Count-1.
  virtual Ptr<IQ3XSceneController> GetItem(int32_t AIndex) = 0;
  virtual void SetDebugName(const std::string& AName) = 0;
};

}  // namespace q3x
