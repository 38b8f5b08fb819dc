// The loopback meeting server's own wire codec, written apart from the
// client's: framework blocks, keyed scrambling, fragments, call contents of
// the server's interfaces, TCP records and the session id packet. Every
// reader is bounded by the bytes it is given and reports malformed input
// by answering false (or an empty optional), never by reading past the end.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q3x::meetingserver {

using TWire = std::vector<uint8_t>;

// The largest framework message any front end reads (64 MiB).
inline constexpr int64_t cMaxMessageSize = int64_t(64) * 1024 * 1024;
// The largest connection query a Hello record may carry.
inline constexpr int64_t cMaxHelloSize = 64 * 1024;

struct TAddr {
  int32_t Site = 0;
  int32_t Obj = 0;
  int64_t Value() const { return (int64_t(Site) << 32) | uint32_t(Obj); }
  static TAddr Of(int64_t AValue) { return {int32_t(AValue >> 32), int32_t(uint32_t(AValue))}; }
  std::string Text() const { return std::to_string(Site) + "." + std::to_string(Obj); }
  friend bool operator==(const TAddr&, const TAddr&) = default;
  friend auto operator<=>(const TAddr&, const TAddr&) = default;
};

std::string Hex(const TWire& ABytes);
TWire FromHex(std::string_view AHex);

// Little-endian appenders.
void PutU8(TWire& AOut, uint8_t AValue);
void PutU16(TWire& AOut, uint16_t AValue);
void PutU32(TWire& AOut, uint32_t AValue);
void PutU64(TWire& AOut, uint64_t AValue);
void PutAddr(TWire& AOut, TAddr AAddr);

// A framework block: kind, sequence number, source, destinations, content.
struct TBlock {
  uint8_t Kind = 'T';
  uint32_t Seq = 0;
  TAddr Src;
  std::vector<TAddr> Dests;
  TWire Content;
};

inline bool IsHighKind(uint8_t AKind) { return AKind == 'T' || AKind == 'I'; }
inline bool IsReliableKind(uint8_t AKind) { return AKind == 'T' || AKind == 'f'; }
uint8_t KindOf(bool AHigh, bool AReliable);

TWire EncodeBlock(const TBlock& ABlock);
// False for a block that is too short, has an unknown kind, no or too many
// destinations for its size, or no content.
bool DecodeBlock(const TWire& AWire, TBlock& ABlock);

// The key of a meeting: the bytes of its id before the first "@",
// stretched by SHA-1 rounds to at least 4096 bytes.
TWire StretchKey(TWire AKey);
TWire MeetingKey(std::string_view AMeetingId);
// XOR of every byte from 13 on with key byte (index mod key length); an
// empty key leaves the block as it is. Its own inverse.
void Scramble(TWire& ABlock, const TWire& AKey);

// Fragments of 512-byte slices behind "x"/"y" (upper case unless the
// message starts with a lower-case letter); a message that fits travels
// alone, unmarked.
std::vector<TWire> SplitFragments(const TWire& AMsg, size_t ASlice = 512);
// One pending message per class of marker; a whole message when complete.
class TFragmentJoiner {
 public:
  std::optional<TWire> Add(const TWire& AUnit);

 private:
  TWire FHigh, FNormal;
};

// The first packet of a connection: the session id in decimal, UTF-16LE.
TWire SessionIdPacket(int32_t ASessionId);
TWire Utf16Packet(std::string_view AAscii);

// UTF-8 <-> UTF-16 (invalid UTF-8 bytes become U+FFFD).
std::u16string Utf16Of(std::string_view AUtf8);
std::string Utf8Of(const std::u16string& AUtf16);

// A GUID in its wire layout ("{8-4-4-4-12}" text; empty on a bad text).
TWire GuidBytes(std::string_view AText);
std::string GuidText(const uint8_t* ABytes);

// An interface argument: by reference ("a": address and interface id) or
// by content ("c": the serialized bytes).
struct TIface {
  uint8_t Form = 0;
  TAddr Addr;
  std::string Guid;
  TWire Content;
};

// Writes a call content: the method index, then the arguments.
class TCallWriter {
 public:
  explicit TCallWriter(int32_t AMethod) { PutU32(FOut, uint32_t(AMethod)); }
  TCallWriter& Int32(int32_t AValue);
  TCallWriter& Int64(int64_t AValue);
  TCallWriter& Byte(uint8_t AValue);
  TCallWriter& Text(std::string_view AUtf8);
  TCallWriter& Bytes8(const std::string& ABytes);
  TCallWriter& ByReference(TAddr AAddr, std::string_view AGuidText);
  TCallWriter& ByContent(const TWire& AContent);
  // An interface argument's payload given whole.
  TCallWriter& Payload(const TWire& APayload);
  const TWire& Bytes() const { return FOut; }

 private:
  TWire FOut;
};

// Reads a call content; every read answers false once the content ends
// early or holds a length that does not fit.
class TCallReader {
 public:
  explicit TCallReader(const TWire& AContent) : FData(AContent) {}
  bool Method(int32_t& AMethod) { return Int32(AMethod); }
  bool Int32(int32_t& AValue);
  bool Int64(int64_t& AValue);
  bool Byte(uint8_t& AValue);
  bool Text(std::string& AUtf8);
  bool Bytes8(std::string& ABytes);
  // The payload of an interface argument, kept whole and decoded.
  bool Iface(TIface& AIface, TWire* APayload = nullptr);

 private:
  bool Take(size_t ACount, const uint8_t*& AFrom);
  const TWire& FData;
  size_t FPos = 0;
};

// TCP records: a kind byte ("H", "D", "B"), a little-endian 32-bit length
// (the letters "BYE!" for Bye) and the body of Hello and Data.
TWire TcpRecord(uint8_t AKind, const TWire& ABody);
TWire TcpBye();

// The value of a key of a connection query ("?a=b&c=d", percent-escaped).
std::string QueryValue(std::string_view AQuery, std::string_view AKey);

}  // namespace q3x::meetingserver
