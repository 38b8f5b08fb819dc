// The value types of the message framework: the 64-bit address of an object
// (a site and an object number), address lists and sets, the byte content of
// a message with a read cursor over it, the errors that message handlers
// raise, the delivery modes and priorities, and the bound on the size of one
// message that every transport applies.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Packages/Utils/Q3XBytes.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

// The largest message (whole wire block, or the sum of its fragments) that
// any transport takes or hands on: 64 MiB.
inline constexpr int64_t cMaxCommMsgSize = int64_t(64) * 1024 * 1024;

// Where a communication receiver is called.
enum class TQ3XCommReceiverType : uint8_t { rtInThread = 0, rtInMainThread = 1, rtDirect = 2 };
using enum TQ3XCommReceiverType;

enum class TQ3XMsgPriority : uint8_t { mpNormal = 0, mpHigh = 1 };
using enum TQ3XMsgPriority;

// A shared, mutable byte array: copies of the pointer share the bytes, so a
// change in place is seen by every holder. It converts to the buffers'
// read-only TQ3XBytes for slicing.
using TQ3XByteArray = std::shared_ptr<TBytes>;

// Little-endian reads and writes of the wire's integers.
inline void WriteLE16(uint8_t* P, uint16_t V) {
  P[0] = static_cast<uint8_t>(V);
  P[1] = static_cast<uint8_t>(V >> 8);
}
inline void WriteLE32(uint8_t* P, uint32_t V) {
  for (int i = 0; i < 4; ++i) P[i] = static_cast<uint8_t>(V >> (8 * i));
}
inline void WriteLE64(uint8_t* P, uint64_t V) {
  for (int i = 0; i < 8; ++i) P[i] = static_cast<uint8_t>(V >> (8 * i));
}
inline uint16_t ReadLE16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | (P[1] << 8)); }
inline uint32_t ReadLE32(const uint8_t* P) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | P[i];
  return v;
}
inline uint64_t ReadLE64(const uint8_t* P) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | P[i];
  return v;
}

// The address of a framework object: the site in the high 32 bits, the
// object number in the low 32 bits, as one signed 64-bit value. On the wire
// it is 8 little-endian bytes: the object number first, then the site.
// Converts to and from int64_t; compared and hashed by that value.
struct TQ3XCommAddress {
  int64_t Value = 0;

  constexpr TQ3XCommAddress() = default;
  constexpr TQ3XCommAddress(int64_t AValue) : Value(AValue) {}
  constexpr operator int64_t() const { return Value; }

  constexpr int32_t ObjId() const {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(Value)));
  }
  constexpr int32_t SiteId() const { return static_cast<int32_t>(static_cast<uint64_t>(Value) >> 32); }
  constexpr void SetObjId(int32_t AObjId) { Value = Make(SiteId(), AObjId); }
  constexpr void SetSiteId(int32_t ASiteId) { Value = Make(ASiteId, ObjId()); }

  // Object number at least 1 and site at least 0.
  constexpr bool IsValid() const { return ObjId() >= 1 && SiteId() >= 0; }
  // "%d.%d", the site first.
  std::string ToString() const;

  void WriteTo(uint8_t* P) const { WriteLE64(P, static_cast<uint64_t>(Value)); }
  static TQ3XCommAddress ReadFrom(const uint8_t* P) { return static_cast<int64_t>(ReadLE64(P)); }

  static constexpr int64_t Make(int32_t ASiteID, int32_t AObjId) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(ASiteID)) << 32) |
                                static_cast<uint32_t>(AObjId));
  }
};

struct TQ3XCommAddressHash {
  size_t operator()(const TQ3XCommAddress& A) const noexcept { return std::hash<int64_t>()(A.Value); }
};

constexpr TQ3XCommAddress MakeCommAddress(int32_t ASiteID, int32_t AObjId) {
  return TQ3XCommAddress::Make(ASiteID, AObjId);
}

// Object numbers handed out by the framework.
inline constexpr int32_t cServiceObjectIdBase = 132072;
inline constexpr int32_t cMulticastObjectIdBase = 197608;
inline constexpr int32_t cMulticastObjectIdsPerSite = 20000;
inline constexpr int32_t cFirstGeneratedObjectId = 1310897609;

// Site ASiteID, object 132072 + AIndex.
constexpr TQ3XCommAddress ServiceObjectCommAddress(int32_t ASiteID, int32_t AIndex) {
  return MakeCommAddress(ASiteID, cServiceObjectIdBase + AIndex);
}
// A new multicast address: site 0, object 197608 + 20000 * ASiteID + k, k
// counted from 1 across the whole run of the program (atomically).
TQ3XCommAddress NewMulticastCommAddress(int32_t ASiteID);

using TQ3XCommAddressArray = std::vector<TQ3XCommAddress>;

// An ordered list of addresses; every operation is linear and unlocked.
struct TQ3XCommAddresses {
  TQ3XCommAddressArray Items;

  void Clear() { Items.clear(); }
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  bool Empty() const { return Items.empty(); }
  // The first equal item's index, -1 when none.
  int32_t IndexOf(TQ3XCommAddress AAddr) const;
  // Appends unless an equal item is there.
  void Add(TQ3XCommAddress AAddr);
  void AddArray(const TQ3XCommAddressArray& AArray);
  // Appends even when an equal item is there.
  void Append(TQ3XCommAddress AAddr) { Items.push_back(AAddr); }
  // Removes the first equal item.
  void Remove(TQ3XCommAddress AAddr);
  // Removes every item of the site, keeping the order of the rest.
  void RemoveAll(int32_t ASiteID);
};

// A set of addresses that remembers the order of insertion.
class TQ3XCommAddressDictionary {
 public:
  void Add(TQ3XCommAddress AAddr);
  void AddArray(const TQ3XCommAddressArray& AArray);
  void Remove(TQ3XCommAddress AAddr);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(FItemsInDict.size()); }
  bool Empty() const { return FItemsInDict.empty(); }
  // A copy of the addresses in insertion order.
  TQ3XCommAddressArray Elements() const { return FItemsInArray.Items; }

 private:
  std::unordered_map<int64_t, TQ3XCommAddress> FItemsInDict;
  TQ3XCommAddresses FItemsInArray;
};

// The byte content of a message. Copies share one array: a change in place
// through AsBytes is seen by every copy.
class TQ3XCommMsg {
 public:
  // An empty content.
  TQ3XCommMsg();
  // A new array with a copy of the string's bytes.
  explicit TQ3XCommMsg(const RawByteString& AData);
  // Takes AData itself (shared, no copy); nil is an empty content.
  explicit TQ3XCommMsg(TQ3XByteArray AData);

  int32_t Length() const { return static_cast<int32_t>(FBuffer->size()); }
  // The bytes as single-byte text, one character per byte.
  RawByteString AsString() const { return AsString(*FBuffer); }
  static RawByteString AsString(const TBytes& ABuffer);
  // Two upper-case hex digits per byte, no separators.
  std::string AsHexString() const;
  // The array itself (shared).
  const TQ3XByteArray& AsBytes() const { return FBuffer; }
  // Copies ACount bytes from APosition into ADest. ADest set (assertion
  // "d"), APosition >= 0 ("p"), ACount >= 0 ("c"); past the end raises
  // EAssertionFailed "not enough data" and copies nothing.
  void CopyTo(void* ADest, int32_t APosition, int32_t ACount) const;

 private:
  TQ3XByteArray FBuffer;
};

// A read cursor over a message content.
class TQ3XCommMsgReader {
 public:
  explicit TQ3XCommMsgReader(TQ3XCommMsg AMsg) : FMsg(std::move(AMsg)) {}

  int32_t Remaining() const { return FMsg.Length() - FPosition; }
  int32_t Position() const { return FPosition; }
  // Moves on, stopping at the end; a negative count is assertion "c".
  void Advance(int32_t ACount);
  // Copies ACount bytes at the cursor into ADest and moves on.
  void CopyTo(void* ADest, int32_t ACount);
  const TQ3XCommMsg& Msg() const { return FMsg; }

 private:
  TQ3XCommMsg FMsg;
  int32_t FPosition = 0;
};

// The run-time library's assertion-failure error: a failed check raised as
// an error that reaches the caller ("not enough data"), unlike the silent
// abort of Q3X_ASSERT.
Q3X_DECLARE_ERROR(EAssertionFailed, Exception)

// Errors raised by framework message handlers.
Q3X_DECLARE_ERROR(EQ3XUnknownMsgType, EQ3XException)
Q3X_DECLARE_ERROR(EQ3XUnknownMsgSubType, EQ3XException)
Q3X_DECLARE_ERROR(EQ3XUnsupportedMsgType, EQ3XException)
Q3X_DECLARE_ERROR(EQ3XUnsupportedMsgSubType, EQ3XUnsupportedMsgType)
Q3X_DECLARE_ERROR(EQ3XInvalidMsg, EQ3XException)
Q3X_DECLARE_ERROR(EQ3XInvalidMsgParameter, EQ3XException)
Q3X_DECLARE_ERROR(EQ3XBadMsgReceiver, EQ3XException)
Q3X_DECLARE_ERROR(EQ3XUnAuthorizedUser, EQ3XException)

// "Msg loop detected src=%s dst=%s" with the two addresses' text forms.
class EQ3XGatewayLoopDetected : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
  EQ3XGatewayLoopDetected(TQ3XCommAddress ASrc, TQ3XCommAddress ADst);
};

}  // namespace q3x
