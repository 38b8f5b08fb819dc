#include "Fixtures/MeetingServer/Q3XMeetingServerCodec.h"

#include <openssl/sha.h>

#include <cstring>

namespace q3x::meetingserver {

std::string Hex(const TWire& ABytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  out.reserve(ABytes.size() * 2);
  for (uint8_t b : ABytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t GetU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
TAddr GetAddr(const uint8_t* p) { return {int32_t(GetU32(p + 4)), int32_t(GetU32(p))}; }
}  // namespace

TWire FromHex(std::string_view AHex) {
  TWire out;
  int high = -1;
  for (char c : AHex) {
    const int d = HexDigit(c);
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(uint8_t(high << 4 | d));
      high = -1;
    }
  }
  return out;
}

void PutU8(TWire& AOut, uint8_t AValue) { AOut.push_back(AValue); }
void PutU16(TWire& AOut, uint16_t AValue) {
  AOut.push_back(uint8_t(AValue));
  AOut.push_back(uint8_t(AValue >> 8));
}
void PutU32(TWire& AOut, uint32_t AValue) {
  for (int i = 0; i < 4; ++i) AOut.push_back(uint8_t(AValue >> (8 * i)));
}
void PutU64(TWire& AOut, uint64_t AValue) {
  for (int i = 0; i < 8; ++i) AOut.push_back(uint8_t(AValue >> (8 * i)));
}
void PutAddr(TWire& AOut, TAddr AAddr) {
  PutU32(AOut, uint32_t(AAddr.Obj));
  PutU32(AOut, uint32_t(AAddr.Site));
}

uint8_t KindOf(bool AHigh, bool AReliable) {
  if (AHigh) return AReliable ? 'T' : 'I';
  return AReliable ? 'f' : 'r';
}

TWire EncodeBlock(const TBlock& ABlock) {
  TWire out;
  out.reserve(15 + 8 * ABlock.Dests.size() + ABlock.Content.size());
  PutU8(out, ABlock.Kind);
  PutU32(out, ABlock.Seq);
  PutAddr(out, ABlock.Src);
  PutU16(out, uint16_t(ABlock.Dests.size()));
  for (TAddr d : ABlock.Dests) PutAddr(out, d);
  out.insert(out.end(), ABlock.Content.begin(), ABlock.Content.end());
  return out;
}

bool DecodeBlock(const TWire& AWire, TBlock& ABlock) {
  if (AWire.size() < 15) return false;
  const uint8_t kind = AWire[0];
  if (kind != 'T' && kind != 'I' && kind != 'f' && kind != 'r') return false;
  const size_t count = GetU16(&AWire[13]);
  const size_t rest = AWire.size() - 15;
  // At least one destination and at least one content byte after them.
  if (count == 0 || 8 * count >= rest) return false;
  ABlock.Kind = kind;
  ABlock.Seq = GetU32(&AWire[1]);
  ABlock.Src = GetAddr(&AWire[5]);
  ABlock.Dests.clear();
  ABlock.Dests.reserve(count);
  for (size_t i = 0; i < count; ++i) ABlock.Dests.push_back(GetAddr(&AWire[15 + 8 * i]));
  ABlock.Content.assign(AWire.begin() + 15 + 8 * count, AWire.end());
  return true;
}

TWire StretchKey(TWire AKey) {
  do {
    uint8_t digest[SHA_DIGEST_LENGTH];
    SHA1(AKey.data(), AKey.size(), digest);
    AKey.insert(AKey.end(), 20, 0);
    AKey.insert(AKey.end(), digest, digest + 20);
    for (size_t i = 0; i < AKey.size(); ++i) AKey[i] ^= digest[i % 20];
  } while (AKey.size() < 4096);
  return AKey;
}

TWire MeetingKey(std::string_view AMeetingId) {
  const std::string_view uid = AMeetingId.substr(0, AMeetingId.find('@'));
  return StretchKey(TWire(uid.begin(), uid.end()));
}

void Scramble(TWire& ABlock, const TWire& AKey) {
  if (AKey.empty()) return;
  for (size_t i = 13; i < ABlock.size(); ++i) ABlock[i] ^= AKey[i % AKey.size()];
}

std::vector<TWire> SplitFragments(const TWire& AMsg, size_t ASlice) {
  if (AMsg.empty()) return {};
  if (AMsg.size() <= ASlice) return {AMsg};
  const bool lower = AMsg[0] >= 'a' && AMsg[0] <= 'z';
  std::vector<TWire> out;
  for (size_t at = 0; at < AMsg.size(); at += ASlice) {
    const size_t n = std::min(ASlice, AMsg.size() - at);
    const bool last = at + n == AMsg.size();
    TWire unit;
    unit.reserve(n + 1);
    unit.push_back(uint8_t(last ? (lower ? 'y' : 'Y') : (lower ? 'x' : 'X')));
    unit.insert(unit.end(), AMsg.begin() + at, AMsg.begin() + at + n);
    out.push_back(std::move(unit));
  }
  return out;
}

std::optional<TWire> TFragmentJoiner::Add(const TWire& AUnit) {
  if (AUnit.empty()) return std::nullopt;
  const uint8_t marker = AUnit[0];
  const bool more = marker == 'x' || marker == 'X';
  const bool last = marker == 'y' || marker == 'Y';
  if (!more && !last) return AUnit;
  TWire& pending = (marker == 'X' || marker == 'Y') ? FHigh : FNormal;
  if (int64_t(pending.size() + AUnit.size() - 1) > cMaxMessageSize) {
    pending.clear();
    return std::nullopt;
  }
  pending.insert(pending.end(), AUnit.begin() + 1, AUnit.end());
  if (more) return std::nullopt;
  TWire whole;
  whole.swap(pending);
  return whole;
}

TWire Utf16Packet(std::string_view AAscii) {
  TWire out;
  for (char c : AAscii) PutU16(out, uint8_t(c));
  return out;
}

TWire SessionIdPacket(int32_t ASessionId) { return Utf16Packet(std::to_string(ASessionId)); }

std::u16string Utf16Of(std::string_view AUtf8) {
  std::u16string out;
  size_t i = 0;
  while (i < AUtf8.size()) {
    const uint8_t c = uint8_t(AUtf8[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6 || (c >> 4) == 14 || (c >> 3) == 30) {
      len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
      if (i + len <= AUtf8.size()) {
        cp = c & (0x7F >> len);
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
          const uint8_t n = uint8_t(AUtf8[i + k]);
          if ((n >> 6) != 2) ok = false;
          cp = cp << 6 | (n & 0x3F);
        }
        if (!ok || cp > 0x10FFFF) {
          cp = 0xFFFD;
          len = 1;
        }
      } else {
        len = 1;
      }
    }
    i += len;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += char16_t(0xD800 + (cp >> 10));
      out += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

std::string Utf8Of(const std::u16string& AUtf16) {
  std::string out;
  for (size_t i = 0; i < AUtf16.size(); ++i) {
    uint32_t cp = AUtf16[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < AUtf16.size() && AUtf16[i + 1] >= 0xDC00 &&
        AUtf16[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (AUtf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp < 0xE000) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | cp >> 6);
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | cp >> 12);
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | cp >> 18);
      out += char(0x80 | (cp >> 12 & 0x3F));
      out += char(0x80 | (cp >> 6 & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

TWire GuidBytes(std::string_view AText) {
  std::string digits;
  for (char c : AText)
    if (HexDigit(c) >= 0) digits += c;
  if (digits.size() != 32) return {};
  const TWire raw = FromHex(digits);
  // The first three groups are stored little-endian.
  return {raw[3], raw[2], raw[1],  raw[0],  raw[5],  raw[4],  raw[7],  raw[6],
          raw[8], raw[9], raw[10], raw[11], raw[12], raw[13], raw[14], raw[15]};
}

std::string GuidText(const uint8_t* B) {
  const TWire order{B[3], B[2], B[1],  B[0],  B[5],  B[4],  B[7],  B[6],
                    B[8], B[9], B[10], B[11], B[12], B[13], B[14], B[15]};
  const std::string h = Hex(order);
  return "{" + h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
         h.substr(20) + "}";
}

TCallWriter& TCallWriter::Int32(int32_t AValue) {
  PutU32(FOut, uint32_t(AValue));
  return *this;
}
TCallWriter& TCallWriter::Int64(int64_t AValue) {
  PutU64(FOut, uint64_t(AValue));
  return *this;
}
TCallWriter& TCallWriter::Byte(uint8_t AValue) {
  PutU8(FOut, AValue);
  return *this;
}
TCallWriter& TCallWriter::Text(std::string_view AUtf8) {
  const std::u16string t = Utf16Of(AUtf8);
  PutU32(FOut, uint32_t(t.size()));
  for (char16_t c : t) PutU16(FOut, uint16_t(c));
  return *this;
}
TCallWriter& TCallWriter::Bytes8(const std::string& ABytes) {
  PutU32(FOut, uint32_t(ABytes.size()));
  FOut.insert(FOut.end(), ABytes.begin(), ABytes.end());
  return *this;
}
TCallWriter& TCallWriter::ByReference(TAddr AAddr, std::string_view AGuidText) {
  TWire payload{'a'};
  PutAddr(payload, AAddr);
  const TWire guid = GuidBytes(AGuidText);
  payload.insert(payload.end(), guid.begin(), guid.end());
  return Payload(payload);
}
TCallWriter& TCallWriter::ByContent(const TWire& AContent) {
  TWire payload{'c'};
  PutU32(payload, uint32_t(AContent.size()));
  payload.insert(payload.end(), AContent.begin(), AContent.end());
  return Payload(payload);
}
TCallWriter& TCallWriter::Payload(const TWire& APayload) {
  PutU32(FOut, uint32_t(APayload.size()));
  FOut.insert(FOut.end(), APayload.begin(), APayload.end());
  return *this;
}

bool TCallReader::Take(size_t ACount, const uint8_t*& AFrom) {
  if (ACount > FData.size() - FPos) return false;
  AFrom = FData.data() + FPos;
  FPos += ACount;
  return true;
}

bool TCallReader::Int32(int32_t& AValue) {
  const uint8_t* p;
  if (!Take(4, p)) return false;
  AValue = int32_t(GetU32(p));
  return true;
}

bool TCallReader::Int64(int64_t& AValue) {
  const uint8_t* p;
  if (!Take(8, p)) return false;
  AValue = int64_t(uint64_t(GetU32(p)) | uint64_t(GetU32(p + 4)) << 32);
  return true;
}

bool TCallReader::Byte(uint8_t& AValue) {
  const uint8_t* p;
  if (!Take(1, p)) return false;
  AValue = *p;
  return true;
}

bool TCallReader::Text(std::string& AUtf8) {
  int32_t count;
  const uint8_t* p;
  if (!Int32(count) || count < 0 || !Take(size_t(count) * 2, p)) return false;
  std::u16string t(size_t(count), u'\0');
  for (int32_t i = 0; i < count; ++i) t[size_t(i)] = char16_t(GetU16(p + 2 * i));
  AUtf8 = Utf8Of(t);
  return true;
}

bool TCallReader::Bytes8(std::string& ABytes) {
  int32_t count;
  const uint8_t* p;
  if (!Int32(count) || count < 0 || !Take(size_t(count), p)) return false;
  ABytes.assign(reinterpret_cast<const char*>(p), size_t(count));
  return true;
}

bool TCallReader::Iface(TIface& AIface, TWire* APayload) {
  int32_t count;
  const uint8_t* p;
  if (!Int32(count) || count < 1 || !Take(size_t(count), p)) return false;
  if (APayload) APayload->assign(p, p + count);
  AIface = {};
  AIface.Form = p[0];
  if (p[0] == 'a') {
    if (count != 25) return false;
    AIface.Addr = GetAddr(p + 1);
    AIface.Guid = GuidText(p + 9);
    return true;
  }
  if (p[0] == 'c') {
    if (count < 5) return false;
    const uint32_t m = GetU32(p + 1);
    if (m != uint32_t(count - 5)) return false;
    AIface.Content.assign(p + 5, p + count);
    return true;
  }
  return false;
}

TWire TcpRecord(uint8_t AKind, const TWire& ABody) {
  TWire out{AKind};
  PutU32(out, uint32_t(ABody.size()));
  out.insert(out.end(), ABody.begin(), ABody.end());
  return out;
}

TWire TcpBye() { return {'B', 'B', 'Y', 'E', '!'}; }

std::string QueryValue(std::string_view AQuery, std::string_view AKey) {
  if (!AQuery.empty() && AQuery[0] == '?') AQuery.remove_prefix(1);
  while (!AQuery.empty()) {
    const size_t amp = AQuery.find('&');
    const std::string_view pair = AQuery.substr(0, amp);
    const size_t eq = pair.find('=');
    if (pair.substr(0, eq) == AKey && eq != std::string_view::npos) {
      std::string out;
      const std::string_view v = pair.substr(eq + 1);
      for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '%' && i + 2 < v.size() && HexDigit(v[i + 1]) >= 0 && HexDigit(v[i + 2]) >= 0) {
          out += char(HexDigit(v[i + 1]) << 4 | HexDigit(v[i + 2]));
          i += 2;
        } else {
          out += v[i];
        }
      }
      return out;
    }
    if (amp == std::string_view::npos) break;
    AQuery.remove_prefix(amp + 1);
  }
  return {};
}

}  // namespace q3x::meetingserver
