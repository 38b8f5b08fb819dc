// Frees objects a little later than asked: a box closed inside its own
// button's click is handed over here and freed once the click has
// returned. Main thread only.
#pragma once

#include <deque>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XDelayedObjectsDestructor : virtual IInterface {
  Q3X_INTERFACE(IQ3XDelayedObjectsDestructor, IInterface, "{B39E5D72-0F4A-4C18-9E6B-2A7D3C1F8E45}")
  // Takes AObject over; it is freed at the next DoDestruction.
  virtual void FreeObjectWithDelay(TObject* AObject) = 0;
  // Frees the objects handed over, oldest first (those handed over while
  // freeing too).
  virtual void DoDestruction() = 0;
};

class TQ3XDelayedObjectsDestructor : public TInterfacedObject, public IQ3XDelayedObjectsDestructor {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDelayedObjectsDestructor)
  ~TQ3XDelayedObjectsDestructor() override;
  void FreeObjectWithDelay(TObject* AObject) override;
  void DoDestruction() override;

 private:
  std::deque<TObject*> FObjects;
};

}  // namespace q3x
