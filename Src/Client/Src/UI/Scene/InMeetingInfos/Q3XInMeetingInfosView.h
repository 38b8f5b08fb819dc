// The meeting information panel's view contract.
#pragma once

#include "Common/Q3XEnum.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "UI/Q3XFmxStageView.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XInMeetingInfosView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XInMeetingInfosView, IQ3XSceneView, "{6E1A3F58-2B7C-4D94-A05E-8C4B1D9F3A27}")
  // Checks the kind's radio button without reporting it as the user's.
  virtual void UpdateMeetingKind(TQ3XMeetingKind AMeetingKind) = 0;
  virtual void UpdateAudioOnly(bool AValue) = 0;
  virtual void SetIsOrganizer(bool AValue) = 0;
  virtual void SetIsModerator(bool AValue) = 0;
  virtual Ptr<IQ3XFmxStageView> GetQOSFMXSubStageView() = 0;
  // Shows the code in force in the masked edit.
  virtual void SetEncKeyModifier(const TQ3XSecureString& AValue) = 0;
  // Empties the key edit (its buffer is overwritten) while the panel is not
  // shown.
  virtual void WipeEncKeyModifier() = 0;
};

}  // namespace q3x
