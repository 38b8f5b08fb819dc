// What the application shell needs of a stage window beyond the stage
// contract, and the factory of stage windows it implements.
#pragma once

#include <string>

#include "Client/Src/Q3XMainFormManager.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClosure.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XWindowPositionPersistence.h"

namespace q3x::ui {
class Layout;
}

namespace q3x {

struct IQ3XWindowedStageFormAccessor : virtual IInterface {
  Q3X_INTERFACE(IQ3XWindowedStageFormAccessor, IInterface, "{2F7B4E91-8A3C-4D56-B1E8-6C9D3A2F7B05}")
  // The window itself.
  virtual ui::Form* GetNativeWindow() = 0;
  virtual Ptr<IQ3XMainFormManager> GetMainformManager() = 0;
  virtual void SetMainFormManager(const Ptr<IQ3XMainFormManager>& AMainFormManager) = 0;
  // Turns on the on-screen keyboard handling.
  virtual void SetupVirtualKeyboard() = 0;
  // The layout in-window notifications go into; nil for windows without one.
  virtual ui::Layout* GetNotificationContainer() = 0;
};

struct IQ3XWindowedStageFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XWindowedStageFactory, IInterface, "{7A1C9E5D-3B6F-4E28-9D4A-8F2B6C1E3D79}")
  // Builds a stage window with its own scene stack, transitioner and stage
  // controller, and returns the controller.
  virtual Ptr<IQ3XStageController> CreateStage(const std::string& ACaption, int32_t APosX, int32_t APosY,
                                               int32_t AWidth, int32_t AHeight, bool ACentered,
                                               bool AClosable, bool AShow, TNotifyEvent OnCloseEvent,
                                               const std::string& AVideoBusID,
                                               const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence,
                                               ui::WindowState AWindowState) = 0;
  // The accessor of the window made by the last CreateStage.
  virtual Ptr<IQ3XWindowedStageFormAccessor> GetLastWindowedStageFormAccessor() = 0;
};

}  // namespace q3x
