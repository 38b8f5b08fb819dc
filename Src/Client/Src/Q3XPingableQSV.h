// One point of presence as the point-of-presence evaluator measured it: its
// host name and its ping time in milliseconds, reported to the management
// server.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Packages/Utils/Q3XBase.h"
#include "WebServices/Q3XPingableQSVIntf.h"

namespace q3x {

class TQ3XPingableQSV final : public TInterfacedObject, public IQ3XPingableQSV {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPingableQSV)
  TQ3XPingableQSV(std::string AName, int32_t APingTime_ms)
      : FName(std::move(AName)), FPingValue(APingTime_ms) {}
  std::string GetName() override { return FName; }
  int32_t GetPingTime_ms() override { return FPingValue; }
  void SetName(const std::string& AValue) override { FName = AValue; }
  void SetPingTime_ms(int32_t AValue) override { FPingValue = AValue; }

 private:
  std::string FName;
  int32_t FPingValue;
};

}  // namespace q3x
