// One interface attached to any UI object: list items and their clickable
// parts carry their data object this way, and click handlers read it back.
// Both calls go to the object's interface holder (TagIntf).
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

namespace ui {
class Object;
}

struct TFmxObjectHelper {
  // Attaches AIntf to AObject (nil detaches); the object keeps it until it
  // is replaced, detached or the object is destroyed.
  static void SetIntf(ui::Object* AObject, const IInterfacePtr& AIntf);
  // The attached interface; nil when none.
  static IInterfacePtr GetIntf(const ui::Object* AObject);
};

}  // namespace q3x
