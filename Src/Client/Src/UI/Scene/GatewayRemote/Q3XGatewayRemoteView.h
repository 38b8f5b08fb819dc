// The gateway remote scene's view contract.
#pragma once

#include "Packages/MediaGraph/Q3XFFmpegControllerState.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XGatewayRemoteView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XGatewayRemoteView, IQ3XSceneView, "{7E15B3A9-2C64-4D8F-9A07-B1E5C3D2F846}")
  // Any thread: hands the gateway's recorder state to the tile on the main
  // thread.
  virtual void RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) = 0;
};

}  // namespace q3x
