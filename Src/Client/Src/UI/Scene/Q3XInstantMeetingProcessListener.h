// Told of the progress of an instant call or invitation started through
// the instant-meeting helper.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XInstantMeetingProcessListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XInstantMeetingProcessListener, IInterface, "{01AEFBB0-6971-497B-B131-BECE94B139E5}")
  // A request went to the server.
  virtual void InviteProcessCallBack() = 0;
  // The users were invited into the meeting in progress.
  virtual void ConnectCallBack() = 0;
  virtual void CallCallBack() = 0;
  virtual void WarningCallBack() = 0;
  // A server call failed; AErrorMsg is the error's message.
  virtual void ErrorCallBack(const std::string& AErrorMsg) = 0;
};

}  // namespace q3x
