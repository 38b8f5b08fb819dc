/*
 * Measures heap use by replacing the global operator new and delete and libxml2's allocator, while
 * the memory itself still comes from malloc. A block's size is asked of malloc_usable_size when it
 * is added and again just before it is freed, so nothing is stored beside it. The two measuring
 * functions reset shared atomics, switch their counting on around the work and then read the
 * result, so two runs of the same one must not overlap.
 */
#include "PeakHeap.h"

#include <libxml/xmlmemory.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace q3x::bench {

namespace {

std::atomic<bool> gPeakHeapCounting{false};
// Signed, because work that frees blocks made before counting began takes this below zero.
std::atomic<long long> gPeakHeapLive{0};
std::atomic<long long> gPeakHeapPeak{0};
std::atomic<size_t> gLargeMinSize{0};
std::atomic<size_t> gLargeCount{0};

void CountLarge(size_t ASize) {
  const size_t min = gLargeMinSize.load(std::memory_order_relaxed);
  // A minimum of 0 means off. The size compared is the one requested: with a minimum of 4096, a
  // request for 4095 is not counted even if malloc rounds it up.
  if (min && ASize >= min) gLargeCount.fetch_add(1, std::memory_order_relaxed);
}

void PeakHeapAdd(void* APtr) {
  if (!APtr || !gPeakHeapCounting.load(std::memory_order_relaxed)) return;
  const long long live =
      gPeakHeapLive.fetch_add(static_cast<long long>(malloc_usable_size(APtr)), std::memory_order_relaxed) +
      static_cast<long long>(malloc_usable_size(APtr));
  long long peak = gPeakHeapPeak.load(std::memory_order_relaxed);
  // A failed exchange reloads peak. With live 300 and peak 200, if another thread stores 350
  // first, peak becomes 350 and the loop ends.
  while (live > peak && !gPeakHeapPeak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
}

void PeakHeapRemove(void* APtr) {
  if (!APtr || !gPeakHeapCounting.load(std::memory_order_relaxed)) return;
  gPeakHeapLive.fetch_sub(static_cast<long long>(malloc_usable_size(APtr)), std::memory_order_relaxed);
}

void* PeakHeapMalloc(size_t ASize) {
  void* p = std::malloc(ASize);
  PeakHeapAdd(p);
  return p;
}

void PeakHeapFree(void* APtr) {
  PeakHeapRemove(APtr);
  std::free(APtr);
}

void* PeakHeapRealloc(void* APtr, size_t ASize) {
  // The old size has to be read before realloc, which may free the block.
  PeakHeapRemove(APtr);
  void* p = std::realloc(APtr, ASize);
  PeakHeapAdd(p ? p : APtr);
  return p;
}

char* PeakHeapStrdup(const char* AText) {
  const size_t n = std::strlen(AText) + 1;
  char* p = static_cast<char*>(PeakHeapMalloc(n));
  if (p) std::memcpy(p, AText, n);
  return p;
}

// libxml2 allocates through the counting functions from the start.
const int gPeakHeapXmlSetup = xmlMemSetup(PeakHeapFree, PeakHeapMalloc, PeakHeapRealloc, PeakHeapStrdup);

}  // namespace

size_t PeakHeapBytes(const std::function<void()>& AWork) {
  (void)gPeakHeapXmlSetup;
  gPeakHeapLive = 0;
  gPeakHeapPeak = 0;
  gPeakHeapCounting = true;
  AWork();
  gPeakHeapCounting = false;
  return static_cast<size_t>(gPeakHeapPeak.load());
}

size_t LargeAllocations(size_t AMinSize, const std::function<void()>& AWork) {
  gLargeCount = 0;
  gLargeMinSize = AMinSize;
  AWork();
  gLargeMinSize = 0;
  return gLargeCount.load();
}

}  // namespace q3x::bench

void* operator new(size_t ASize) {
  // malloc(0) may return null, which would look like a failure here, so an empty request takes one
  // byte.
  void* p = std::malloc(ASize ? ASize : 1);
  if (!p) throw std::bad_alloc();
  q3x::bench::PeakHeapAdd(p);
  q3x::bench::CountLarge(ASize);
  return p;
}
void* operator new[](size_t ASize) { return operator new(ASize); }
void operator delete(void* APtr) noexcept {
  q3x::bench::PeakHeapRemove(APtr);
  std::free(APtr);
}
void operator delete[](void* APtr) noexcept { operator delete(APtr); }
// The size passed in is dropped, since the count relies on malloc's own figure.
void operator delete(void* APtr, size_t) noexcept { operator delete(APtr); }
void operator delete[](void* APtr, size_t) noexcept { operator delete(APtr); }
// The nothrow forms allocate through the same functions: a library that
// makes an object with new (std::nothrow) and hands it to code that deletes
// it must meet the replaced delete on the other side.
void* operator new(size_t ASize, const std::nothrow_t&) noexcept {
  void* p = std::malloc(ASize ? ASize : 1);
  q3x::bench::PeakHeapAdd(p);
  if (p) q3x::bench::CountLarge(ASize);
  return p;
}
void* operator new[](size_t ASize, const std::nothrow_t& ATag) noexcept { return operator new(ASize, ATag); }
void operator delete(void* APtr, const std::nothrow_t&) noexcept { operator delete(APtr); }
void operator delete[](void* APtr, const std::nothrow_t&) noexcept { operator delete(APtr); }
