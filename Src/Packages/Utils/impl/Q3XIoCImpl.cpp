#include "Packages/Utils/impl/Q3XIoCImpl.h"

#include <algorithm>

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

namespace {

// The source and lines the manager's checks report.
constexpr const char* kIoCImplSource = "Src/Packages/Utils/impl/Q3XIoCImpl";
constexpr int kAddInjecterLine = 91;
constexpr int kInjectLine = 126;

std::mutex GManagerLock;
Ptr<IQ3XIoCManager> GManager;

}  // namespace

void TQ3XIoCManagerImpl::InjectDependencies(TObject* AObject) {
  if (!AObject) AssertionFailed("", kIoCImplSource, kInjectLine);
  size_t count;
  {
    std::lock_guard<std::mutex> lock(FLock);
    count = FDepsInjecters.size();
  }
  // Injecters are only ever added, so every index below the count read at
  // the start stays valid; each is fetched under the lock and called outside.
  for (size_t i = 0; i < count; ++i) {
    Ptr<IQ3XDependencyInjecter> injecter;
    {
      std::lock_guard<std::mutex> lock(FLock);
      injecter = FDepsInjecters[i];
    }
    injecter->InjectDependencies(AObject);
  }
}

void TQ3XIoCManagerImpl::AddDependencyInjecter(const Ptr<IQ3XDependencyInjecter>& ADepInjecter) {
  if (!ADepInjecter) AssertionFailed("", kIoCImplSource, kAddInjecterLine);
  std::lock_guard<std::mutex> lock(FLock);
  if (std::find(FDepsInjecters.begin(), FDepsInjecters.end(), ADepInjecter) == FDepsInjecters.end())
    FDepsInjecters.push_back(ADepInjecter);
}

Ptr<IQ3XIoCManager> GetIoCManager() {
  std::lock_guard<std::mutex> lock(GManagerLock);
  if (!GManager) GManager = Make<TQ3XIoCManagerImpl>();
  return GManager;
}

void FinalizeIoCManager() {
  Ptr<IQ3XIoCManager> old;
  {
    std::lock_guard<std::mutex> lock(GManagerLock);
    old.Swap(GManager);
  }
  // Released outside the lock: an injecter's destructor may ask for the manager.
}

}  // namespace q3x
