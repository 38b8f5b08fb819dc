// Splits raw byte input, arriving in chunks of any size, into lines and hands
// each non-empty line to a callback. A carriage return or a line feed ends a
// line; the end characters that follow it are skipped, so CR LF and runs of
// empty lines give nothing more. The unfinished rest waits for more input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XRawByteString.h"

namespace q3x {

struct IQ3XLineReaderCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XLineReaderCallback, IInterface, "{8A3F2C61-4D7B-4E95-B0C8-1E6D9A2F5B73}")
  virtual void LineRead(const RawByteString& ALine) = 0;
};

// A callback that calls a bound method.
class TQ3XMethod2LineReaderCallback : public TInterfacedObject, public IQ3XLineReaderCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLineReaderCallback)
  using TMethod = std::function<void(const RawByteString&)>;
  explicit TQ3XMethod2LineReaderCallback(TMethod AMethod) : FMethod(std::move(AMethod)) {}
  void LineRead(const RawByteString& ALine) override { FMethod(ALine); }

 private:
  TMethod FMethod;
};
Ptr<IQ3XLineReaderCallback> Method2LineReaderCallback(TQ3XMethod2LineReaderCallback::TMethod AMethod);

struct IQ3XLineReader : virtual IInterface {
  Q3X_INTERFACE(IQ3XLineReader, IInterface, "{2E9B7D14-6C3A-4F58-A1E7-93D0B4C6F825}")
  // The callback of every line (assertion "cb" when nil).
  virtual void Init(const Ptr<IQ3XLineReaderCallback>& ACallback) = 0;
  // Appends AData and reports each line it completes.
  virtual void ProcessRawInput(const RawByteString& AData) = 0;
  // Drops the unfinished line.
  virtual void Reset() = 0;
};

// Every operation runs under the object's lock, the callback too: a callback
// must not wait for another thread that feeds the same reader. The lock is
// re-entrant: a callback may feed its own reader (the new bytes are taken up
// after the current line) or reset it (what was buffered is dropped).
class TQ3XLineReader : public TQ3XFinalizableLockable, public IQ3XLineReader {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableLockable, IQ3XLineReader)
  void Init(const Ptr<IQ3XLineReaderCallback>& ACallback) override;
  void ProcessRawInput(const RawByteString& AData) override;
  void Reset() override;
  // Drops the callback.
  void Finalize() override;

 private:
  Ptr<IQ3XLineReaderCallback> FCallback;
  std::string FBuffer;
  // A callback is running: bytes fed meanwhile wait for the running pass.
  bool FInCallback = false;
  // Counts Reset calls, so that a pass notices a reset made by its callback.
  uint64_t FResets = 0;
};

}  // namespace q3x
