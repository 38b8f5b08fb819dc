// Fragments of wire messages for transports that carry bounded units over a
// byte stream. A message longer than the slice size travels as fragments of
// a marker byte and a slice: "x" while more follow, "y" for the last; "X"
// and "Y" when the message's first byte is not a lower-case ASCII letter
// (the high-priority kinds). A message that fits one slice travels as it
// is, without a marker.
#pragma once

#include <cstdint>
#include <vector>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

using TQ3XBytesArray = std::vector<TQ3XByteArray>;

inline constexpr int32_t cDefaultMsgFragmentSize = 512;

// Cuts one message at a time; keeps nothing between messages.
class TQ3XMsgSplitter {
 public:
  // AMaxMsgSize > 0 (assertion).
  void SetMaxMsgSize(int32_t AMaxMsgSize);
  int32_t MaxMsgSize() const { return FMaxMsgSize; }
  // The units to send, in order: nothing for an empty message, the message
  // itself when it fits one slice (its first byte must not be "x" or "X"),
  // otherwise the fragments.
  TQ3XBytesArray Split(const TQ3XByteArray& AMsg) const;

 private:
  int32_t FMaxMsgSize = cDefaultMsgFragmentSize;
};

// Glues fragments back together, per session of the transport, with one
// partly received message per priority class (upper- and lower-case
// markers).
struct IQ3XMsgCat : virtual IInterface {
  Q3X_INTERFACE(IQ3XMsgCat, IInterface, "{6F0B3D84-2A5C-4E19-9C7D-8B1E4A2F5D36}")
  // The complete message when AMsg is whole or completes one; otherwise an
  // empty array. Fragments of a session never added are dropped.
  virtual TQ3XByteArray HandleMsg(const TQ3XByteArray& AMsg, int32_t ASessionId) = 0;
  virtual void AddSession(int32_t ASessionId) = 0;
  virtual void RemoveSession(int32_t ASessionId) = 0;
};

}  // namespace q3x
