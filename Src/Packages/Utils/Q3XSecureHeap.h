// OpenSSL's secure heap for the process's key material: the private keys and
// shared secrets of the key agreement (allocated there by OpenSSL itself) and
// the blocks of TQ3XSecureString. The heap is one mapping locked in memory
// and left out of core dumps; until it is set up, OpenSSL's secure
// allocations come from the ordinary heap.
#pragma once

#include <cstddef>

namespace q3x {

// The heap's size and its smallest block (powers of two, as OpenSSL wants).
// One key pair with its context takes about 3.5 KiB while it lives: three
// quarters of the heap hold some 900 exchanges at once.
inline constexpr size_t cSecureHeapSize = size_t(4) << 20;
inline constexpr size_t cSecureHeapMinBlock = 32;
// Secret texts take at most this share of the heap, so that they never
// crowd out the key agreement's numbers (which have nowhere else to go);
// beyond it they get mappings of their own, also left out of core dumps.
inline constexpr size_t cSecureHeapTextShare = cSecureHeapSize / 4;

// Sets the heap up once per process (later calls return the first answer):
// true when it exists. Logs a warning when it cannot be set up (key material
// then stays in the ordinary heap) or when it is not locked in memory.
bool InitSecureHeap();

}  // namespace q3x
