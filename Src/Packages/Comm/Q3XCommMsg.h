// The wire block of a framework message and the pieces that write and read
// it. All integers are little-endian:
//
//   offset 0       kind: "T" high reliable, "I" high unreliable,
//                        "f" normal reliable, "r" normal unreliable
//   offset 1       sequence number, 4 bytes, counted per priority
//   offset 5       source address, 8 bytes (object number, then site)
//   offset 13      destination count n, 2 bytes, 1 to 65535
//   offset 15      n destination addresses, 8 bytes each, in the given order
//   15 + 8n        content, at least one byte, to the end of the block
#pragma once

#include <cstdint>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

inline constexpr uint8_t cMsgKindHighReliable = 'T';
inline constexpr uint8_t cMsgKindHighUnreliable = 'I';
inline constexpr uint8_t cMsgKindNormalReliable = 'f';
inline constexpr uint8_t cMsgKindNormalUnreliable = 'r';
// Bytes before the destinations: kind, sequence number, source, count.
inline constexpr int32_t cCommMsgHeaderSize = 15;
// Bytes that stay readable in a scrambled block: kind, sequence, source.
inline constexpr int32_t cCommMsgClearHeaderSize = 13;
inline constexpr int32_t cMaxCommMsgDestinations = 65535;

// The kind byte of a priority and reliability.
uint8_t CommMsgKind(TQ3XMsgPriority APriority, bool AReliable);

// One message as an object sees it: its source and its content.
struct IQ3XCommReceivedMsg : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommReceivedMsg, IInterface, "{4B1E5A52-8C1B-4F3A-9A0B-2C6F3E7D8A11}")
  virtual TQ3XCommAddress GetSourceAddress() = 0;
  virtual TQ3XCommMsg GetMsg() = 0;
};

class TQ3XCommReceivedMsg : public TInterfacedObject, public IQ3XCommReceivedMsg {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommReceivedMsg)
  TQ3XCommReceivedMsg(TQ3XCommAddress ASourceAddress, TQ3XCommMsg AMsg)
      : FSourceAddress(ASourceAddress), FMsg(std::move(AMsg)) {}
  TQ3XCommAddress GetSourceAddress() override { return FSourceAddress; }
  TQ3XCommMsg GetMsg() override { return FMsg; }

 private:
  TQ3XCommAddress FSourceAddress;
  TQ3XCommMsg FMsg;
};

// A byte writer that is given its final size up front.
class TQ3XCommMsgBuilder {
 public:
  // AInitialLength >= 0 (assertion).
  explicit TQ3XCommMsgBuilder(int32_t AInitialLength);

  // Appends ACount bytes of AData (not null, assertion "d").
  void AddToMsg(const void* AData, int32_t ACount);
  void AddToMsg(const RawByteString& AData);
  void AddToMsg(const TQ3XCommMsg& AMsg);
  // The bytes written so far.
  int32_t Position() const { return FPosition; }
  // Once: the buffer must be filled exactly (assertions "d" and "m"); the
  // result takes the buffer itself.
  TQ3XCommMsg ExtractMsg();

 private:
  // Room for ACount more bytes (assertions "m" and "c"); the array grows to
  // exactly what is needed.
  uint8_t* MakeRoom(int32_t ACount);

  int32_t FPosition = 0;
  bool FDone = false;
  TQ3XByteArray FBuffer;
};

struct IQ3XRemoteGatewayMsgBuilder : virtual IInterface {
  Q3X_INTERFACE(IQ3XRemoteGatewayMsgBuilder, IInterface, "{9D4C2E17-3B6A-4C58-8E21-7F0A5B9C3D42}")
  // The wire block of AMsg for the destinations, numbered in its priority.
  virtual TQ3XCommMsg BuildMsg(const Ptr<IQ3XCommReceivedMsg>& AMsg,
                               const TQ3XCommAddressArray& ATargetAddressList, TQ3XMsgPriority AMsgPriority,
                               bool AMsgReliable) = 0;
};

// What a parsed block holds. A parser that exists holds a valid message.
struct IQ3XCommMsgParser : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommMsgParser, IInterface, "{E2A7C9B0-6D14-4F85-B3C2-1A9E8D7F6C53}")
  virtual Ptr<IQ3XCommReceivedMsg> GetMsg() = 0;
  virtual const TQ3XCommAddressArray& GetDestinations() = 0;
};

}  // namespace q3x
