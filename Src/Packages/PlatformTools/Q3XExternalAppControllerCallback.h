// What a supervisor of a child program tells its owner: state changes and
// the lines the child writes.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

enum class TQ3XExternalAppControllerState : uint8_t {
  tsCreateProcessFailed,
  tsWriteFailed,
  tsTerminateFailed,
  tsTerminated
};
using enum TQ3XExternalAppControllerState;

struct IQ3XExternalAppStateCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XExternalAppStateCallback, IInterface, "{0E4B7C21-96D3-4A1F-8B5E-C7A2F3D81964}")
  // For tsTerminated the message is "result of <program>: <exit code>
  // (message: ...) - (exception: ...)".
  virtual void StateChanged(TQ3XExternalAppControllerState AState, const RawByteString& AMessage) = 0;
};

struct IQ3XExternalAppControllerCallback : virtual IQ3XExternalAppStateCallback {
  Q3X_INTERFACE(IQ3XExternalAppControllerCallback, IQ3XExternalAppStateCallback,
                "{B35D1E8A-7F20-4C69-A4D3-1E9C6B5F2A07}")
  virtual void OutputLineRead(const RawByteString& ALine) = 0;
  virtual void ErrorLineRead(const RawByteString& ALine) = 0;
};

}  // namespace q3x
