// One point of presence as the server web service reports it to the
// management server (setListPingableQSV): its host name and its ping time in
// milliseconds. The point-of-presence evaluator of the client makes them.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XPingableQSV : virtual IInterface {
  Q3X_INTERFACE(IQ3XPingableQSV, IInterface, "{F01A4BAB-C9CD-47F2-B264-655359D254B3}")
  virtual std::string GetName() = 0;
  virtual int32_t GetPingTime_ms() = 0;
  virtual void SetName(const std::string& AValue) = 0;
  virtual void SetPingTime_ms(int32_t AValue) = 0;
};
using IQ3XPingableQSVPtr = Ptr<IQ3XPingableQSV>;

}  // namespace q3x
