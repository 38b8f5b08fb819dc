#include "Packages/Comm/impl/Q3XCommMsgImpl.h"

#include <cstring>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

uint8_t CommMsgKind(TQ3XMsgPriority APriority, bool AReliable) {
  if (APriority == mpHigh) return AReliable ? cMsgKindHighReliable : cMsgKindHighUnreliable;
  return AReliable ? cMsgKindNormalReliable : cMsgKindNormalUnreliable;
}

TQ3XCommMsgBuilder::TQ3XCommMsgBuilder(int32_t AInitialLength) {
  Q3X_ASSERT(AInitialLength >= 0);
  FBuffer = std::make_shared<TBytes>(static_cast<size_t>(AInitialLength));
}

uint8_t* TQ3XCommMsgBuilder::MakeRoom(int32_t ACount) {
  Q3X_ASSERT(!FDone, "m");
  Q3X_ASSERT(ACount >= 0, "c");
  const size_t needed = static_cast<size_t>(FPosition) + static_cast<size_t>(ACount);
  if (FBuffer->size() < needed) FBuffer->resize(needed);
  uint8_t* at = FBuffer->data() + FPosition;
  FPosition += ACount;
  return at;
}

void TQ3XCommMsgBuilder::AddToMsg(const void* AData, int32_t ACount) {
  Q3X_ASSERT(AData != nullptr || ACount == 0, "d");
  uint8_t* at = MakeRoom(ACount);
  if (ACount > 0) std::memcpy(at, AData, static_cast<size_t>(ACount));
}

void TQ3XCommMsgBuilder::AddToMsg(const RawByteString& AData) {
  if (!AData.empty()) AddToMsg(AData.data(), static_cast<int32_t>(AData.size()));
}

void TQ3XCommMsgBuilder::AddToMsg(const TQ3XCommMsg& AMsg) {
  if (AMsg.Length() > 0) AddToMsg(AMsg.AsBytes()->data(), AMsg.Length());
}

TQ3XCommMsg TQ3XCommMsgBuilder::ExtractMsg() {
  Q3X_ASSERT(!FDone, "d");
  Q3X_ASSERT(static_cast<size_t>(FPosition) == FBuffer->size(), "m");
  TQ3XCommMsg result(std::move(FBuffer));
  FBuffer = nullptr;
  FDone = true;
  return result;
}

TQ3XCommMsg TQ3XRemoteGatewayMsgBuilder::BuildMsg(const Ptr<IQ3XCommReceivedMsg>& AMsg,
                                                  const TQ3XCommAddressArray& ATargetAddressList,
                                                  TQ3XMsgPriority AMsgPriority, bool AMsgReliable) {
  Q3X_ASSERT(AMsg, "m");
  const TQ3XCommMsg content = AMsg->GetMsg();
  Q3X_ASSERT(content.Length() >= 1, "l");
  Q3X_ASSERT(!ATargetAddressList.empty(), "t");
  Q3X_ASSERT(ATargetAddressList.size() <= size_t(cMaxCommMsgDestinations), "tt");
  const int32_t n = static_cast<int32_t>(ATargetAddressList.size());
  TQ3XCommMsgBuilder builder(8 * n + cCommMsgHeaderSize + content.Length());

  uint8_t header[cCommMsgHeaderSize];
  header[0] = CommMsgKind(AMsgPriority, AMsgReliable);
  std::atomic<uint32_t>& counter =
      AMsgPriority == mpHigh ? FHighPrioritySequenceNumber : FNormalPrioritySequenceNumber;
  WriteLE32(header + 1, counter.fetch_add(1, std::memory_order_relaxed) + 1);
  AMsg->GetSourceAddress().WriteTo(header + 5);
  WriteLE16(header + 13, static_cast<uint16_t>(n));
  builder.AddToMsg(header, cCommMsgHeaderSize);
  for (TQ3XCommAddress a : ATargetAddressList) {
    uint8_t bytes[8];
    a.WriteTo(bytes);
    builder.AddToMsg(bytes, 8);
  }
  builder.AddToMsg(content);
  return builder.ExtractMsg();
}

bool TQ3XCommMsgParser::IsCommMsg(const TBytes& AMsg, TQ3XMsgPriority& AMsgPriority, bool& AMsgReliable) {
  if (AMsg.empty()) return false;
  switch (AMsg[0]) {
    case cMsgKindHighReliable:
      AMsgPriority = mpHigh;
      AMsgReliable = true;
      return true;
    case cMsgKindHighUnreliable:
      AMsgPriority = mpHigh;
      AMsgReliable = false;
      return true;
    case cMsgKindNormalReliable:
      AMsgPriority = mpNormal;
      AMsgReliable = true;
      return true;
    case cMsgKindNormalUnreliable:
      AMsgPriority = mpNormal;
      AMsgReliable = false;
      return true;
    default:
      return false;
  }
}

uint32_t TQ3XCommMsgParser::ExtractSequenceNumber(const TBytes& AMsg) {
  TQ3XMsgPriority priority;
  bool reliable;
  if (!IsCommMsg(AMsg, priority, reliable)) return 0;
  Q3X_ASSERT(AMsg.size() > 5, "not enough data");
  return ReadLE32(AMsg.data() + 1);
}

TQ3XCommAddress TQ3XCommMsgParser::ExtractSourceID(const TBytes& AMsg) {
  TQ3XMsgPriority priority;
  bool reliable;
  if (!IsCommMsg(AMsg, priority, reliable)) return -1;
  Q3X_ASSERT(AMsg.size() > 13, "not enough data to extract sourceid");
  return TQ3XCommAddress::ReadFrom(AMsg.data() + 5);
}

TQ3XCommMsgParser::TQ3XCommMsgParser(const TQ3XByteArray& AMsg) {
  const TQ3XCommMsg block(AMsg);
  const TBytes& bytes = *block.AsBytes();
  TQ3XMsgPriority priority;
  bool reliable;
  if (!IsCommMsg(bytes, priority, reliable)) throw EQ3XException("Bad header: %s", {block.AsString()});

  TQ3XCommMsgReader reader(block);
  reader.Advance(5);
  uint8_t raw[8];
  reader.CopyTo(raw, 8);
  const TQ3XCommAddress source = TQ3XCommAddress::ReadFrom(raw);
  if (!source.IsValid()) throw EQ3XException("Invalid src %s: %s", {source.ToString(), block.AsString()});

  reader.CopyTo(raw, 2);
  const int32_t n = ReadLE16(raw);
  if (n < 1 || int64_t(8) * n >= reader.Remaining())
    throw EQ3XException("Bad nb dest %d: %s", {n, block.AsString()});

  FTargetAddressList.resize(static_cast<size_t>(n));
  const uint8_t* at = bytes.data() + reader.Position();
  for (int32_t i = 0; i < n; ++i) {
    const TQ3XCommAddress dst = TQ3XCommAddress::ReadFrom(at + 8 * i);
    if (!dst.IsValid()) throw EQ3XException("Invalid dst %s: %s", {dst.ToString(), block.AsString()});
    FTargetAddressList[static_cast<size_t>(i)] = dst;
  }
  reader.Advance(8 * n);
  auto content = std::make_shared<TBytes>(bytes.begin() + reader.Position(), bytes.end());
  FReceivedMsg = MakeAs<IQ3XCommReceivedMsg, TQ3XCommReceivedMsg>(source, TQ3XCommMsg(std::move(content)));
}

}  // namespace q3x
