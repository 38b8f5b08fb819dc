// TQ3XSingleton<T>: a lazy process-wide instance of T, made with T's
// parameterless constructor on the first GetInstance (from any thread; one
// lock keeps two threads from making two) and kept until ReleaseInstance or
// the end of the program. A counted T is held by a counted reference and
// handed out as Ptr<T>; any other T is owned and handed out as T*. When the
// constructor raises, nothing is kept and the next GetInstance tries again.
#pragma once

#include <memory>
#include <mutex>
#include <type_traits>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

template <class T>
class TQ3XSingleton {
  static constexpr bool KCounted = std::is_base_of_v<TInterfacedObject, T>;
  using THolder = std::conditional_t<KCounted, Ptr<T>, std::unique_ptr<T>>;

 public:
  static auto GetInstance() {
    std::lock_guard guard(Lock());
    THolder& held = Held();
    if (!held) {
      if constexpr (KCounted)
        held = Make<T>();
      else
        held = std::make_unique<T>();
    }
    if constexpr (KCounted)
      return Ptr<T>(held);
    else
      return held.get();
  }
  // Drops the instance (a counted one lives on while others hold it); the
  // next GetInstance makes a new one.
  static void ReleaseInstance() {
    THolder old;
    {
      std::lock_guard guard(Lock());
      std::swap(old, Held());
    }
  }

 private:
  static std::mutex& Lock() {
    static std::mutex m;
    return m;
  }
  static THolder& Held() {
    static THolder h;
    return h;
  }
};

}  // namespace q3x
