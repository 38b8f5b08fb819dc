#include "Packages/Utils/Q3XMethod2Observer.h"

#include <mutex>
#include <unordered_map>

namespace q3x {

namespace detail {

namespace {

// The cache holds each observer weakly and is keyed by the method and the
// kind, so a strong request never returns a weak observer or the reverse.
struct TCacheKey {
  TMethod Method;
  bool Weak;
  friend bool operator==(const TCacheKey&, const TCacheKey&) = default;
};
struct TCacheKeyHash {
  size_t operator()(const TCacheKey& k) const noexcept { return TMethodHash()(k.Method) * 2 + k.Weak; }
};

struct TCache {
  std::mutex Lock;
  std::unordered_map<TCacheKey, Ptr<IQ3XWeakRef>, TCacheKeyHash> Entries;
};

TCache& Cache() {
  static TCache* c = new TCache;
  return *c;
}

}  // namespace

Ptr<IQ3XObserver> CachedMethodObserver(const TMethod& AKey, bool AWeak,
                                       const std::function<Ptr<IQ3XObserver>()>& AMake) {
  TCache& c = Cache();
  const TCacheKey key{AKey, AWeak};
  Ptr<IQ3XWeakRef> entry;
  {
    std::lock_guard g(c.Lock);
    auto it = c.Entries.find(key);
    if (it != c.Entries.end()) entry = it->second;
  }
  if (entry)
    if (Ptr<IQ3XObserver> alive = entry->GetAs<IQ3XObserver>()) return alive;
  // Two threads may both get here for one method; the later one stays cached.
  Ptr<IQ3XObserver> made = AMake();
  Ptr<IQ3XWeakRef> w = WeakRef(made);
  {
    std::lock_guard g(c.Lock);
    c.Entries[key] = w;
  }
  return made;
}

}  // namespace detail
}  // namespace q3x
