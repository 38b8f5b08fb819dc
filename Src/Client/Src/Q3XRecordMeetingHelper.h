// The recording of the running meeting, as the organizer drives it: the
// server is asked to bring a recorder participant in (and to take it out),
// and pause, resume and stop go to that recorder's gateway remote once the
// content manager hands it over. What it does shows in the meeting view.
// Main thread only.
#pragma once

#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XRecordMeetingHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XRecordMeetingHelper, IInterface, "{E2A7C614-5D38-4B9F-A0E1-7C3D9B25F486}")
  // The recorder participant's gateway remote; nil when it left.
  virtual void SetRecGatewayRemote(const Ptr<IQ3XGatewayRemote>& AGatewayRemote) = 0;
  virtual void StartRecord() = 0;
  virtual void StopRecord() = 0;
  // Both do nothing without a recorder.
  virtual void ResumeRecord() = 0;
  virtual void PauseRecord() = 0;
};

}  // namespace q3x
