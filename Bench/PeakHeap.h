// The peak of the heap while a piece of work runs: bytes allocated through
// operator new and through libxml2's allocator and not yet freed, at their
// highest, above what was held when the work started. Counting is on only
// inside PeakHeapBytes, so the other benchmarks pay a relaxed load per
// allocation.
#pragma once

#include <cstddef>
#include <functional>

namespace q3x::bench {

size_t PeakHeapBytes(const std::function<void()>& AWork);
// How many blocks of at least AMinSize bytes operator new hands out, on any
// thread, while AWork runs.
size_t LargeAllocations(size_t AMinSize, const std::function<void()>& AWork);

}  // namespace q3x::bench
