#include "Common/Q3XApplicationContextAware.h"

#include "Packages/Utils/Q3XIoC.h"

namespace q3x {

TQ3XInterfacedApplicationContextAware::TQ3XInterfacedApplicationContextAware() {
  // The count is already 1 here, so references the injecters take and drop
  // on the object do not destroy it.
  GetIoCManager()->InjectDependencies(this);
}

}  // namespace q3x
