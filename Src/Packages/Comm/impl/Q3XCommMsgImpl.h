// The plain message builder with its two sequence counters and the parser
// of received blocks.
#pragma once

#include <atomic>

#include "Packages/Comm/Q3XCommMsg.h"

namespace q3x {

class TQ3XRemoteGatewayMsgBuilder : public TInterfacedObject, public IQ3XRemoteGatewayMsgBuilder {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRemoteGatewayMsgBuilder)
  // AMsg set ("m") with at least one content byte ("l"); 1 to 65535
  // destinations ("t", "tt"). The block is allocated once at its final size.
  TQ3XCommMsg BuildMsg(const Ptr<IQ3XCommReceivedMsg>& AMsg, const TQ3XCommAddressArray& ATargetAddressList,
                       TQ3XMsgPriority AMsgPriority, bool AMsgReliable) override;

 private:
  std::atomic<uint32_t> FHighPrioritySequenceNumber{0};
  std::atomic<uint32_t> FNormalPrioritySequenceNumber{0};
};

class TQ3XCommMsgParser : public TInterfacedObject, public IQ3XCommMsgParser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommMsgParser)
  // Parses AMsg; a malformed block raises EQ3XException ("Bad header: %s",
  // "Invalid src %s: %s", "Bad nb dest %d: %s", "Invalid dst %s: %s", the
  // last text the whole block) or EAssertionFailed "not enough data".
  explicit TQ3XCommMsgParser(const TQ3XByteArray& AMsg);
  Ptr<IQ3XCommReceivedMsg> GetMsg() override { return FReceivedMsg; }
  const TQ3XCommAddressArray& GetDestinations() override { return FTargetAddressList; }

  // True when AMsg starts with a kind byte; then sets the priority and
  // reliability of that kind (left untouched otherwise).
  static bool IsCommMsg(const TBytes& AMsg, TQ3XMsgPriority& AMsgPriority, bool& AMsgReliable);
  // Bytes 1 to 4; 0 for a block that is not a framework message. At least 6
  // bytes (assertion "not enough data").
  static uint32_t ExtractSequenceNumber(const TBytes& AMsg);
  // Bytes 5 to 12; -1 for a block that is not a framework message. At least
  // 14 bytes (assertion "not enough data to extract sourceid").
  static TQ3XCommAddress ExtractSourceID(const TBytes& AMsg);

 private:
  Ptr<IQ3XCommReceivedMsg> FReceivedMsg;
  TQ3XCommAddressArray FTargetAddressList;
};

}  // namespace q3x
