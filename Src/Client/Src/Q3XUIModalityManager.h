// Which senses the user interface addresses: vision, audition or both. One
// shared switch, published in the application context as "modalityManager".
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

enum class TQ3XUIModality : uint8_t { uimVision, uimAudition };

// A set of modalities, one bit per value.
struct TQ3XUIModalities {
  uint8_t Bits = 0;
  TQ3XUIModalities() = default;
  TQ3XUIModalities(std::initializer_list<TQ3XUIModality> AValues) {
    for (TQ3XUIModality m : AValues) Bits |= static_cast<uint8_t>(1u << static_cast<unsigned>(m));
  }
  bool Contains(TQ3XUIModality AValue) const { return Bits & (1u << static_cast<unsigned>(AValue)); }
  bool operator==(const TQ3XUIModalities&) const = default;
};

struct IQ3XUIModalityManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XUIModalityManager, IInterface, "{3F8A1D5C-7E29-4B64-9C0A-5D2E8F1B6A47}")
  virtual TQ3XUIModalities GetModalities() = 0;
  // Replaces the whole set.
  virtual void SetUIModality(TQ3XUIModalities AModalities) = 0;
};

// Vision only until told otherwise.
class TQ3XUIModalityManager : public TInterfacedObject, public IQ3XUIModalityManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUIModalityManager)
  TQ3XUIModalities GetModalities() override { return FModalities; }
  void SetUIModality(TQ3XUIModalities AModalities) override { FModalities = AModalities; }

 private:
  TQ3XUIModalities FModalities{TQ3XUIModality::uimVision};
};

}  // namespace q3x
