// What a list item styler tells the generic item factory: the height and
// style of every item, and how an item is filled once its style is applied.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XGenericItemStyler : virtual IInterface {
  Q3X_INTERFACE(IQ3XGenericItemStyler, IInterface, "{0C5E9A27-4B81-4F3D-9E62-7A1D3B8C5F04}")
  virtual uint32_t GetItemHeight() = 0;
  virtual std::string GetStyleResource() = 0;
  // Fills the list box item ASender from its attached data object.
  virtual void DoApplyResourceOnItem(TObject* Sender) = 0;
};
using IQ3XGenericItemStylerPtr = Ptr<IQ3XGenericItemStyler>;

}  // namespace q3x
