#include "Packages/Utils/Q3XLineReader.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

Ptr<IQ3XLineReaderCallback> Method2LineReaderCallback(TQ3XMethod2LineReaderCallback::TMethod AMethod) {
  return Make<TQ3XMethod2LineReaderCallback>(std::move(AMethod));
}

void TQ3XLineReader::Init(const Ptr<IQ3XLineReaderCallback>& ACallback) {
  std::lock_guard g(FLock);
  Q3X_ASSERT(ACallback != nullptr, "cb");
  FCallback = ACallback;
}

void TQ3XLineReader::ProcessRawInput(const RawByteString& AData) {
  std::lock_guard g(FLock);
  FBuffer += AData.view();
  // Fed again from a callback: the running pass goes on with the new bytes.
  if (FInCallback) return;
  // Lines are taken from a start offset and the buffer is cut once at the
  // end, so a chunk of many lines is not moved again for each of them.
  size_t start = 0;
  while (true) {
    const size_t end = FBuffer.find_first_of("\r\n", start);
    if (end == std::string::npos) break;
    RawByteString line(std::string_view(FBuffer).substr(start, end - start));
    start = FBuffer.find_first_not_of("\r\n", end);
    if (start == std::string::npos) start = FBuffer.size();
    if (line.empty() || !FCallback) continue;
    const uint64_t resets = FResets;
    Ptr<IQ3XLineReaderCallback> callback = FCallback;
    FInCallback = true;
    try {
      callback->LineRead(line);
    } catch (...) {
      FInCallback = false;
      if (resets == FResets) FBuffer.erase(0, start);
      throw;
    }
    FInCallback = false;
    // Reset by the callback: what was buffered is gone.
    if (resets != FResets) start = 0;
  }
  FBuffer.erase(0, start);
}

void TQ3XLineReader::Reset() {
  std::lock_guard g(FLock);
  FBuffer.clear();
  ++FResets;
}

void TQ3XLineReader::Finalize() {
  std::lock_guard g(FLock);
  TQ3XFinalizableLockable::Finalize();
  FCallback = nullptr;
}

}  // namespace q3x
