// The serialization contract of objects that travel by content: the
// remote-call layer ships the bytes Serialize gives, and the other end
// rebuilds an object of the same kind from them with Unserialize.
#pragma once

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

struct IQ3XSerializable : virtual IInterface {
  Q3X_INTERFACE(IQ3XSerializable, IInterface, "{79AEEB55-75CD-4541-A800-84F68F180DC8}")
  virtual RawByteString Serialize() = 0;
  virtual void Unserialize(const RawByteString& AData) = 0;
};

}  // namespace q3x
