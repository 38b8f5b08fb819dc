#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingSenderQoSManagerFactory.h"

#include "Packages/Utils/Q3XHookSlot.h"

namespace q3x {

namespace {

TQ3XHookSlot<IQ3XSharingSenderQoSManagerFactory>& FactorySlot() {
  static auto* slot = new TQ3XHookSlot<IQ3XSharingSenderQoSManagerFactory>;  // never destroyed
  return *slot;
}

}  // namespace

void SetSharingSenderQoSManagerFactory(const Ptr<IQ3XSharingSenderQoSManagerFactory>& AFactory) {
  FactorySlot().Set(AFactory);
}

IQ3XSharingSenderQoSManagerFactory* GetSharingSenderQoSManagerFactory() { return FactorySlot().Get(); }

}  // namespace q3x
