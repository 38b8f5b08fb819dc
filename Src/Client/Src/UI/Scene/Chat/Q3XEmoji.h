// The emoji that the chat view offers: one code point each, in a fixed
// order (faces, hands, a person, transport, animals, drinks, food, sports
// and games).
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XEmoji : virtual IInterface {
  Q3X_INTERFACE(IQ3XEmoji, IInterface, "{86D95EE8-F36F-4058-85F0-0EC0812AAB67}")
  // The code point.
  virtual int32_t GetDecimalValue() = 0;
  // The code point in upper-case hexadecimal without leading zeros.
  virtual std::string GetHexValue() = 0;
};

}  // namespace q3x
