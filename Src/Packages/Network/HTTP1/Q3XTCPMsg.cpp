#include "Packages/Network/HTTP1/Q3XTCPMsg.h"

#include "Packages/Comm/Q3XCommTypes.h"

namespace q3x {

TTCPMsg TTCPMsg::NewHello(const std::string& AQuery) {
  TTCPMsg msg;
  msg.Kind = cHello;
  msg.Data.assign(AQuery.begin(), AQuery.end());
  msg.Length = int32_t(msg.Data.size());
  return msg;
}

TTCPMsg TTCPMsg::NewData(const TBytes& AData) {
  TTCPMsg msg;
  msg.Kind = cData;
  msg.Data = AData;
  msg.Length = int32_t(AData.size());
  return msg;
}

TTCPMsg TTCPMsg::NewBye() {
  TTCPMsg msg;
  msg.Kind = cBye;
  // The length field spells "BYE!" in little-endian order.
  msg.Length = int32_t(uint32_t('B') | uint32_t('Y') << 8 | uint32_t('E') << 16 | uint32_t('!') << 24);
  return msg;
}

TBytes TTCPMsg::Serialize() const {
  TBytes out;
  out.reserve(cHeaderSize + (HasBody() ? Data.size() : 0));
  out.push_back(Kind);
  const uint32_t length = uint32_t(Length);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(length >> shift));
  if (HasBody()) out.insert(out.end(), Data.begin(), Data.begin() + std::min<size_t>(Data.size(), length));
  return out;
}

int32_t TTCPMsg::CheckedBodyLength(const uint8_t (&AHeader)[cHeaderSize]) {
  const int32_t length = int32_t(uint32_t(AHeader[1]) | uint32_t(AHeader[2]) << 8 |
                                 uint32_t(AHeader[3]) << 16 | uint32_t(AHeader[4]) << 24);
  if (length < 0 || int64_t(length) > cMaxCommMsgSize)
    throw EQ3XTCPMsgBadLength("TCP record length %d out of range", {length});
  return length;
}

bool TTCPMsg::Deserialize(const TReadExactly& ARead, TTCPMsg& AMsg) {
  uint8_t header[cHeaderSize];
  if (!ARead(header, cHeaderSize)) return false;
  AMsg.Kind = header[0];
  AMsg.Data.clear();
  AMsg.Length = int32_t(uint32_t(header[1]) | uint32_t(header[2]) << 8 | uint32_t(header[3]) << 16 |
                        uint32_t(header[4]) << 24);
  if (!AMsg.HasBody()) return true;
  AMsg.Length = CheckedBodyLength(header);
  AMsg.Data.resize(size_t(AMsg.Length));
  return AMsg.Length == 0 || ARead(AMsg.Data.data(), AMsg.Data.size());
}

}  // namespace q3x
