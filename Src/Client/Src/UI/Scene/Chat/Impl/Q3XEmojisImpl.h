// The process-wide emoji table, built on first use (main thread only).
#pragma once

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Chat/Q3XEmoji.h"

namespace q3x {

class TQ3XEmoji : public TInterfacedObject, public IQ3XEmoji {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XEmoji)
  // AHexValue is kept in upper case.
  TQ3XEmoji(int32_t ADecimalValue, const std::string& AHexValue);
  int32_t GetDecimalValue() override { return FDecimalValue; }
  std::string GetHexValue() override { return FHexValue; }

 private:
  int32_t FDecimalValue;
  std::string FHexValue;
};

class TQ3XEmojis {
 public:
  static TQ3XEmojis& Instance();
  int32_t Count() const { return int32_t(FList.size()); }
  // Raises EArgumentOutOfRangeException outside 0..Count-1.
  Ptr<IQ3XEmoji> Items(int32_t AIndex) const;
  // The first entry of that code point, or nil.
  Ptr<IQ3XEmoji> Get(int32_t ADecimalValue) const;
  // The first entry whose hexadecimal text, or "&#x0" + that text + ";",
  // equals AHexValue ignoring case; nil when none does.
  Ptr<IQ3XEmoji> Get(const std::string& AHexValue) const;

 private:
  TQ3XEmojis();
  std::vector<Ptr<IQ3XEmoji>> FList;
};

}  // namespace q3x
