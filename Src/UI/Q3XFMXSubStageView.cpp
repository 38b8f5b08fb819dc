#include "UI/Q3XFMXSubStageView.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XFMXSubStageView::TQ3XFMXSubStageView(ui::Control* AFmxRoot) : FFmxRoot(AFmxRoot) {
  // Refused before the control is touched.
  Q3X_ASSERT(AFmxRoot != nullptr);
  FFmxRoot->setPosition({0, 0});
}

}  // namespace q3x
