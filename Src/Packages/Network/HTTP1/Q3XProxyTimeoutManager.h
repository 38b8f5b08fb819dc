// The round-trip timer of the HTTP tunnel: the read time-out becomes twice
// the last measured round trip of a GET answered with 200, never below
// 1750 ms, and 35000 ms until a first measurement.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

class TQ3XProxyTimeoutManager : public TObject {
 public:
  TQ3XProxyTimeoutManager() = default;
  virtual ~TQ3XProxyTimeoutManager() = default;
  virtual uint32_t GetResponseTimeOut() const { return FResponseTimeOut != 0 ? FResponseTimeOut : 35000; }
  void SetResponseTimeOut(uint32_t AValue) { FResponseTimeOut = AValue; }
  // A GET goes out now.
  void SendingRequest();
  // Its answer came now.
  void GotResponse();

 private:
  uint32_t FRequestTime = 0;
  uint32_t FResponseTimeOut = 0;
};

}  // namespace q3x
