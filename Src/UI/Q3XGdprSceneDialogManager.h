// The in-scene dialog manager of the signed-in scenes: the plain message
// boxes of the scene dialog manager, with what a GDPR consent dialog needs
// kept beside them (the scene's stage, the connect infos and a disclaimer
// factory). The boxes are asked for through IQ3XFmxSceneDialogManager.
#pragma once

#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

struct IQ3XGdprSceneDialogManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XGdprSceneDialogManager, IInterface, "{A61B2CDB-58E0-4B96-BB5A-255F4D197C92}")
};

}  // namespace q3x
