#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

#include <algorithm>
#include <functional>
#include <thread>
#include <unordered_map>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The registry: object address to the object's weak reference (one counted
// reference each). Striped by address; each stripe's lock is held only to
// look up, insert or take out an entry, never while a weak reference is
// cleared. A set entry holds a counted reference to its object, so an object
// found here is alive for as long as the stripe's lock is held.
struct TRegistryStripe {
  std::mutex Lock;
  std::atomic<int32_t> Size{0};  // lets a release skip an empty stripe without locking
  std::unordered_map<const TQ3XWeakInterfacedObject*, TQ3XWeakRef*> Refs;
};

constexpr size_t KStripes = 256;

TRegistryStripe& StripeOf(const TQ3XWeakInterfacedObject* obj) {
  static TRegistryStripe* stripes = new TRegistryStripe[KStripes];  // never destroyed: releases may run late
  return stripes[(reinterpret_cast<uintptr_t>(obj) >> 4) % KStripes];
}

std::mutex& FactoryLock() {
  static std::mutex m;
  return m;
}
Ptr<IQ3XWeakRefFactory>& FactorySlot() {
  static Ptr<IQ3XWeakRefFactory>* slot = new Ptr<IQ3XWeakRefFactory>;
  return *slot;
}

// Reader announcements without a shared counter: each thread owns one slot
// (on its own cache line) in which GetAs publishes the weak reference it is
// reading, and Clear waits until no slot names its weak reference before it
// releases the target. Readers thus write no line that other readers write,
// which keeps GetAs close to the cost of the target's own AddRef/Release.
// Slots are never freed; a thread that ends hands its slot to later ones.
struct alignas(64) TReaderSlot {
  std::atomic<const void*> Reading{nullptr};
  std::atomic<bool> Taken{false};
  TReaderSlot* Next = nullptr;
};

std::atomic<TReaderSlot*> GReaderSlots{nullptr};

TReaderSlot* AcquireReaderSlot() {
  for (TReaderSlot* s = GReaderSlots.load(std::memory_order_seq_cst); s; s = s->Next) {
    bool expected = false;
    if (!s->Taken.load(std::memory_order_relaxed) &&
        s->Taken.compare_exchange_strong(expected, true, std::memory_order_acquire))
      return s;
  }
  auto* s = new TReaderSlot;  // never freed: Clear may walk the list at any time
  s->Taken.store(true, std::memory_order_relaxed);
  TReaderSlot* head = GReaderSlots.load(std::memory_order_relaxed);
  do {
    s->Next = head;
  } while (
      !GReaderSlots.compare_exchange_weak(head, s, std::memory_order_seq_cst, std::memory_order_relaxed));
  return s;
}

// Set once the thread's slot went back at its end: reads from later
// destructors of the thread use the shared counter.
thread_local bool tReaderSlotGone = false;

struct TThreadReaderSlot {
  TReaderSlot* Slot = AcquireReaderSlot();
  ~TThreadReaderSlot() {
    tReaderSlotGone = true;
    Slot->Taken.store(false, std::memory_order_release);
  }
};

TReaderSlot* ThisThreadReaderSlot() {
  if (tReaderSlotGone) return nullptr;
  thread_local TThreadReaderSlot slot;
  return slot.Slot;
}

// Waits until no thread's slot names AWeakRef.
void WaitForSlotReaders(const void* AWeakRef) noexcept {
  // Sequentially consistent, like the push of a new slot: a slot the walk
  // misses was added after the target was taken out, so its reader sees nil.
  for (TReaderSlot* s = GReaderSlots.load(std::memory_order_seq_cst); s; s = s->Next)
    while (s->Reading.load(std::memory_order_seq_cst) == AWeakRef) std::this_thread::yield();
}

void LogClearListenerEscape(const std::exception* e) noexcept {
  try {
    constexpr std::string_view kMsg = "Unhandled exception in a weak reference's clear listener";
    if (e)
      LogHook()->LogError(nullptr, e, kMsg);
    else
      LogHook()->LogError(nullptr, kMsg);
  } catch (...) {
  }
}

}  // namespace

// --- TQ3XWeakInterfacedObject ------------------------------------------------

int32_t TQ3XWeakInterfacedObject::Release() noexcept {
  int32_t n = DecRef();
  if (n == 1)
    RetireWeakRef(this);  // from here on only the registry may be consulted
  else if (n == 0)
    Destroy();
  return n;
}

void TQ3XWeakInterfacedObject::RetireWeakRef(const TQ3XWeakInterfacedObject* AObject) noexcept {
  TRegistryStripe& stripe = StripeOf(AObject);
  if (stripe.Size.load(std::memory_order_acquire) == 0) return;
  TQ3XWeakRef* w = nullptr;
  {
    std::lock_guard g(stripe.Lock);
    auto it = stripe.Refs.find(AObject);
    if (it == stripe.Refs.end()) return;
    // The entry keeps the object alive here. When another thread took a
    // reference meanwhile (a GetAs racing with this release), the count is
    // above one again and that holder retires the weak reference when it
    // lets go; the entry might even belong to a new object at a reused
    // address. Only the weak reference's own reference left means retire.
    if (it->first->RefCount() != 1) return;
    w = it->second;
    stripe.Refs.erase(it);
    stripe.Size.fetch_sub(1, std::memory_order_release);
  }
  Ptr<TQ3XWeakRef> weak = Ptr<TQ3XWeakRef>::Adopt(w);
  // Outside the lock: clearing destroys the object and may release others.
  weak->Clear();
}

Ptr<IQ3XWeakRef> TQ3XWeakInterfacedObject::GetWeakRef(bool ACanCreate) {
  TRegistryStripe& stripe = StripeOf(this);
  std::lock_guard g(stripe.Lock);
  auto it = stripe.Refs.find(this);
  if (it != stripe.Refs.end()) return Ptr<IQ3XWeakRef>(it->second);
  if (!ACanCreate) return nullptr;
  Ptr<TQ3XWeakRef> created = Make<TQ3XWeakRef>(IInterfacePtr(static_cast<IQ3XWeakInterfacedObject*>(this)));
  stripe.Refs.emplace(this, Ptr<TQ3XWeakRef>(created).Detach());  // the registry's reference
  stripe.Size.fetch_add(1, std::memory_order_release);
  return Ptr<IQ3XWeakRef>(created);
}

// --- TQ3XWeakRef ---------------------------------------------------------------

TQ3XWeakRef::TQ3XWeakRef(const IInterfacePtr& AIntf) {
  Q3X_ASSERT(AIntf, "i");
  FStrongRef.store(IInterfacePtr(AIntf).Detach());
}

TQ3XWeakRef::~TQ3XWeakRef() {
  if (IInterface* p = FStrongRef.exchange(nullptr)) p->Release();
  delete FClearListeners.load();
}

bool TQ3XWeakRef::GetAs(const TGUID& AIID, void** AIntf) {
  *AIntf = nullptr;
  // While announced, the target cannot be released: query it in place (the
  // query takes the caller's counted reference). The announcement goes into
  // this thread's slot; a query that reads another weak reference from
  // inside (the slot is busy) announces itself in the shared counter.
  TReaderSlot* slot = ThisThreadReaderSlot();
  const bool ownSlot = slot && slot->Reading.load(std::memory_order_relaxed) == nullptr;
  if (ownSlot)
    slot->Reading.store(this, std::memory_order_seq_cst);
  else
    FReaders.fetch_add(1, std::memory_order_seq_cst);
  bool found = false;
  if (IInterface* p = FStrongRef.load(std::memory_order_seq_cst))
    found = p->QueryInterface(AIID, AIntf) == S_OK;
  if (ownSlot)
    slot->Reading.store(nullptr, std::memory_order_release);
  else
    FReaders.fetch_sub(1, std::memory_order_release);
  return found;
}

TQ3XWeakRef::TListeners& TQ3XWeakRef::Listeners() {
  TListeners* l = FClearListeners.load(std::memory_order_acquire);
  if (l) return *l;
  auto* fresh = new TListeners;
  if (FClearListeners.compare_exchange_strong(l, fresh, std::memory_order_acq_rel)) return *fresh;
  delete fresh;  // another thread installed its list first
  return *l;
}

void TQ3XWeakRef::AddClearNotification(const Ptr<IQ3XWeakRefClearedNotification>& AReceiver) {
  Q3X_ASSERT(AReceiver, "r");
  TListeners& l = Listeners();
  std::lock_guard g(l.Lock);
  l.Items.push_back(AReceiver);
}

void TQ3XWeakRef::RemoveClearNotification(const Ptr<IQ3XWeakRefClearedNotification>& AReceiver) {
  Q3X_ASSERT(AReceiver, "r");
  TListeners* l = FClearListeners.load(std::memory_order_acquire);
  if (!l) return;
  Ptr<IQ3XWeakRefClearedNotification> removed;  // released after the lock is left
  std::lock_guard g(l->Lock);
  auto it = std::find(l->Items.begin(), l->Items.end(), AReceiver);
  if (it != l->Items.end()) {
    removed = std::move(*it);
    l->Items.erase(it);
  }
}

void TQ3XWeakRef::Clear() {
  IInterface* cleared = FStrongRef.exchange(nullptr, std::memory_order_seq_cst);
  if (!cleared) return;  // already cleared
  // A reader that loaded the target before the exchange holds its own
  // reference once it leaves; wait for it before dropping ours.
  // Sequentially consistent, like the reader's announcement and load: either
  // the reader sees nil or this load sees the reader.
  while (FReaders.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  WaitForSlotReaders(this);
  cleared->Release();  // normally destroys the target
  TListeners* l = FClearListeners.load(std::memory_order_acquire);
  if (!l) return;
  std::vector<Ptr<IQ3XWeakRefClearedNotification>> told;
  {
    std::lock_guard g(l->Lock);
    told.swap(l->Items);
  }
  Ptr<IQ3XWeakRef> self(static_cast<IQ3XWeakRef*>(this));
  // Clear runs inside the target's last Release, which is noexcept: each
  // listener is a dispatch boundary, so what escapes one is logged (a
  // silent abort is dropped) and the next one is still told.
  for (const auto& receiver : told) {
    try {
      receiver->WeakRefCleared(self);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      LogClearListenerEscape(&e);
    } catch (...) {
      LogClearListenerEscape(nullptr);
    }
  }
}

// --- TQ3XWeakRefList -----------------------------------------------------------

bool TQ3XWeakRefList::GetAs(int32_t AIndex, const TGUID& AIID, void** AIntf) {
  Ptr<IQ3XWeakRef> w;
  {
    std::lock_guard g(FLock);
    if (AIndex < 0 || AIndex >= static_cast<int32_t>(FWeakRefs.size()))
      throw EListError(ListIndexOutOfBoundsText(AIndex));
    w = FWeakRefs[AIndex];
  }
  return w->GetAs(AIID, AIntf);
}

int32_t TQ3XWeakRefList::Count() {
  std::lock_guard g(FLock);
  return static_cast<int32_t>(FWeakRefs.size());
}

int32_t TQ3XWeakRefList::IndexOf(const IInterfacePtr& Item) {
  Ptr<IQ3XWeakInterfacedObject> weakCapable;
  if (!Supports<IQ3XWeakInterfacedObject>(Item, weakCapable)) return -1;
  Ptr<IQ3XWeakRef> w = weakCapable->GetWeakRef(false);
  if (!w) return -1;
  std::lock_guard g(FLock);
  auto it = std::find(FWeakRefs.begin(), FWeakRefs.end(), w);
  return it == FWeakRefs.end() ? -1 : static_cast<int32_t>(it - FWeakRefs.begin());
}

void TQ3XWeakRefList::Add(const IInterfacePtr& AValue) {
  std::lock_guard g(FLock);
  if (IndexOf(AValue) >= 0) return;
  Ptr<IQ3XWeakRef> w = WeakRef(AValue);
  FWeakRefs.push_back(w);
  w->AddClearNotification(Ptr<IQ3XWeakRefClearedNotification>(this));
}

void TQ3XWeakRefList::Remove(const IInterfacePtr& AValue) {
  Ptr<IQ3XWeakRef> w;
  {
    std::lock_guard g(FLock);
    int32_t i = IndexOf(AValue);
    if (i < 0) return;
    w = FWeakRefs[i];
    w->RemoveClearNotification(Ptr<IQ3XWeakRefClearedNotification>(this));
    FWeakRefs.erase(FWeakRefs.begin() + i);
  }
}

void TQ3XWeakRefList::Clear() {
  std::vector<Ptr<IQ3XWeakRef>> moved;
  {
    std::lock_guard g(FLock);
    moved.swap(FWeakRefs);
  }
  Ptr<IQ3XWeakRefClearedNotification> self(this);  // keeps the list alive while it unregisters
  for (const auto& w : moved) w->RemoveClearNotification(self);
}

void TQ3XWeakRefList::WeakRefCleared(const Ptr<IQ3XWeakRef>& AWeakRef) {
  Ptr<IQ3XWeakRef> removed;
  std::lock_guard g(FLock);
  auto it = std::find(FWeakRefs.begin(), FWeakRefs.end(), AWeakRef);
  if (it != FWeakRefs.end()) {
    removed = std::move(*it);
    FWeakRefs.erase(it);
  }
}

std::vector<Ptr<IQ3XWeakRef>> TQ3XWeakRefList::Snapshot() {
  std::lock_guard g(FLock);
  return FWeakRefs;
}

bool TQ3XWeakRefList::Contains(const Ptr<IQ3XWeakRef>& AWeakRef) {
  std::lock_guard g(FLock);
  return std::find(FWeakRefs.begin(), FWeakRefs.end(), AWeakRef) != FWeakRefs.end();
}

// --- TQ3XWeakRefFactory --------------------------------------------------------

Ptr<IQ3XWeakRef> TQ3XWeakRefFactory::WeakRef(const IInterfacePtr& AIntf) {
  Ptr<IQ3XWeakInterfacedObject> weakCapable;
  Q3X_ASSERT(Supports<IQ3XWeakInterfacedObject>(AIntf, weakCapable), "must be TQ3XWeakInterfacedObject");
  Ptr<IQ3XWeakRef> w = weakCapable->GetWeakRef(true);
  Q3X_ASSERT(w, "wr");
  return w;
}

Ptr<IQ3XWeakRef> WeakRef(const IInterfacePtr& AIntf) {
  Ptr<IQ3XWeakRefFactory> f;
  {
    std::lock_guard g(FactoryLock());
    f = FactorySlot();
  }
  Q3X_ASSERT(f, "f");
  return f->WeakRef(AIntf);
}

void SetWeakRefFactory(const Ptr<IQ3XWeakRefFactory>& AFactory) {
  Ptr<IQ3XWeakRefFactory> old;
  std::lock_guard g(FactoryLock());
  old = std::move(FactorySlot());
  FactorySlot() = AFactory;
}

}  // namespace q3x
