/*
 * Queues objects for deletion and frees them in order, at the latest in the destructor.
 */
#include "UI/Q3XDelayedObjectsDestructor.h"

namespace q3x {

TQ3XDelayedObjectsDestructor::~TQ3XDelayedObjectsDestructor() { DoDestruction(); }

void TQ3XDelayedObjectsDestructor::FreeObjectWithDelay(TObject* AObject) {
  if (AObject) FObjects.push_back(AObject);
}

void TQ3XDelayedObjectsDestructor::DoDestruction() {
  while (!FObjects.empty()) {
    TObject* object = FObjects.front();
    // Unlinked before the delete, as a destructor may hand over more.
    FObjects.pop_front();
    delete object;
  }
}

}  // namespace q3x
