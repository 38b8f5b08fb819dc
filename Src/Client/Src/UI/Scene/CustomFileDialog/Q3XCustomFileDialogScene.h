// The file explorer dialog scene ("customFileDialogScene"): a modal file
// chooser over a back end handed in with the modal parameters. The opener
// puts a scene model list into the parameters' input, with the back end
// under "CustomFileDialog" and, for the cloud, a boxed true under
// "isNimbrel"; it gets back the chosen paths as a string array, the back
// end beside them and the success flag, through one call of its callback,
// made after the scene left its stage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialog.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStageController.h"

namespace q3x {

inline constexpr const char* kCustomFileDialogSceneName = "customFileDialogScene";
inline constexpr const char* kCustomFileDialogModelName = "CustomFileDialog";
inline constexpr const char* kCustomFileDialogIsNimbrelName = "isNimbrel";

enum class TQ3XCustomFileDialogSceneState : uint8_t { cfdsWaiting = 0, cfdsActive = 1, cfdsError = 2 };

struct IQ3XCustomFileDialogController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XCustomFileDialogController, IQ3XSceneController, "{98CF7BEF-52EE-4128-AD2E-E3A366C4DDB3}")
  // The back end of the parameters, read anew on each call; nil when any
  // step fails.
  virtual Ptr<IQ3XCustomFileDialog> GetCustomFileDialog() = 0;
  // Closes the scene and reports a cancelled outcome.
  virtual void Cancel() = 0;
  // Closes the scene and reports the paths as confirmed.
  virtual void SelectFilenames(const std::vector<std::string>& Value) = 0;
  // Nil once the stage is gone.
  virtual Ptr<IQ3XStageController> GetStageController() = 0;
};

struct IQ3XCustomFileDialogView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XCustomFileDialogView, IQ3XSceneView, "{32E08601-EE93-46E1-A985-679011627274}")
  virtual void SetState(TQ3XCustomFileDialogSceneState ASceneState) = 0;
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetProperties(const Ptr<IQ3XCustomFileDialogProperties>& Properties) = 0;
};

}  // namespace q3x
