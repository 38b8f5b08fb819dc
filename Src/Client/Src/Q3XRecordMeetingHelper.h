// The meeting's recording helper as the in-meeting content manager calls it:
// the user's four recording actions, and the gateway remote of the meeting's
// recorder participant (nil when there is none) that they are sent to.
#pragma once

#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"

namespace q3x {

struct IQ3XRecordMeetingHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XRecordMeetingHelper, IInterface, "{3B8E1F27-6C4D-4A95-B0E2-9D7A5C1F8E36}")
  virtual void StartRecord() = 0;
  virtual void StopRecord() = 0;
  virtual void ResumeRecord() = 0;
  virtual void PauseRecord() = 0;
  virtual void SetRecGatewayRemote(const Ptr<IQ3XGatewayRemote>& AGatewayRemote) = 0;
};

}  // namespace q3x
