/*
 * Keeps one generator and one mutex for the whole process, each created on first use. Seeding and
 * drawing both take the mutex, so threads may call them concurrently.
 */
#include "Packages/UI/impl/BrivelLayoutRandom.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace q3x {

namespace {

std::mutex& RandomLock() {
  static std::mutex m;
  return m;
}

std::mt19937& Generator() {
  static std::mt19937 g;
  return g;
}

}  // namespace

void ReseedBrivelRandom() {
  std::lock_guard g(RandomLock());
  Generator().seed(static_cast<std::mt19937::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

double BrivelRandom() {
  std::lock_guard g(RandomLock());
  const double r = std::uniform_real_distribution<double>(0.0, 1.0)(Generator());
  // Rounding in the distribution can yield exactly 1.0; the largest double below 1 replaces it to
  // keep the range half open.
  return r < 1.0 ? r : std::nextafter(1.0, 0.0);
}

uint32_t BrivelTickCount() {
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

bool IsLayoutArea(const TPointF& AEnvSize) {
  return std::isfinite(AEnvSize.X) && std::isfinite(AEnvSize.Y) && AEnvSize.X > 0 && AEnvSize.Y > 0;
}

}  // namespace q3x
