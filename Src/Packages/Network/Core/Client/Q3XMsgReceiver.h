// The receiving end of whole messages handed over by a transport.
#pragma once

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XMsgReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XMsgReceiver, IInterface, "{0F6D2A94-C35B-4E17-9A8E-1B4C7D3F5E62}")
  // One received packet: one whole message.
  virtual void Receive(const TQ3XByteArray& AData) = 0;
};

}  // namespace q3x
