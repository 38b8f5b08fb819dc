// A critical section wrapped in an object, and a 32-bit integer read and
// changed under it.
#pragma once

#include <cstdint>
#include <mutex>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// A plain (non-recursive) critical section.
class TQ3XThreadSafeCriticalSection {
 public:
  void Enter() { FMutex.lock(); }
  void Leave() { FMutex.unlock(); }

 private:
  std::mutex FMutex;
};

class TQ3XThreadSafe : public TObject {
 public:
  TQ3XThreadSafe() = default;
  ~TQ3XThreadSafe() override = default;
  TQ3XThreadSafe(const TQ3XThreadSafe&) = delete;
  TQ3XThreadSafe& operator=(const TQ3XThreadSafe&) = delete;

  void Lock() { FCriticalSection.Enter(); }
  void Unlock() { FCriticalSection.Leave(); }

 private:
  TQ3XThreadSafeCriticalSection FCriticalSection;
};

class TQ3XThreadSafeInteger : public TQ3XThreadSafe {
 public:
  int32_t Value() {
    Lock();
    const int32_t v = FValue;
    Unlock();
    return v;
  }
  void SetValue(int32_t AValue) {
    Lock();
    FValue = AValue;
    Unlock();
  }
  // Each answers the value from before the change (wrapping).
  int32_t Increment() { return Increment(1); }
  int32_t Increment(int32_t AValue) { return Change(AValue); }
  int32_t Decrement() { return Decrement(1); }
  int32_t Decrement(int32_t AValue) {
    return Change(static_cast<int32_t>(0u - static_cast<uint32_t>(AValue)));
  }

 private:
  int32_t Change(int32_t ADelta) {
    Lock();
    const int32_t before = FValue;
    FValue = static_cast<int32_t>(static_cast<uint32_t>(FValue) + static_cast<uint32_t>(ADelta));
    Unlock();
    return before;
  }
  int32_t FValue = 0;
};

}  // namespace q3x
