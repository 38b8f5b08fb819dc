// The records of the plain TCP transport: a kind byte ("H" Hello, "D" Data,
// "B" Bye), a 32-bit little-endian length (the letters "BYE!" for Bye) and,
// for Hello and Data, that many bytes of body. Hello carries the connection
// query as UTF-8, Data one framework message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Utils/Q3XBytes.h"
#include "Packages/Utils/Q3XException.h"

namespace q3x {

// A record whose length is negative or larger than a framework message may
// be: nothing of its body is read or allocated.
class EQ3XTCPMsgBadLength : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};

struct TTCPMsg {
  static constexpr uint8_t cHello = 0x48;
  static constexpr uint8_t cData = 0x44;
  static constexpr uint8_t cBye = 0x42;
  static constexpr size_t cHeaderSize = 5;

  TBytes Data;
  uint8_t Kind = 0;
  int32_t Length = 0;

  static TTCPMsg NewHello(const std::string& AQuery);
  static TTCPMsg NewData(const TBytes& AData);
  static TTCPMsg NewBye();

  bool HasBody() const { return Kind == cHello || Kind == cData; }
  // The record as it goes on the wire.
  TBytes Serialize() const;
  // Reads exactly ACount bytes into AInto; false at the end of the stream.
  using TReadExactly = std::function<bool(uint8_t* AInto, size_t ACount)>;
  // One record; false when the stream ended before it was whole. The body
  // of a Hello or Data record is bounded by cMaxCommMsgSize:
  // EQ3XTCPMsgBadLength before anything is allocated. Any other kind is
  // the five header bytes alone.
  static bool Deserialize(const TReadExactly& ARead, TTCPMsg& AMsg);
  // The length field of a Hello or Data header, checked as Deserialize does.
  static int32_t CheckedBodyLength(const uint8_t (&AHeader)[cHeaderSize]);
};

}  // namespace q3x
