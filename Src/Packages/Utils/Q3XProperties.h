// The property bag: a thread-safe map from 8-bit names to variant values,
// passed between layers as a loose parameter set (media descriptions, filter
// parameters, the parameters of a web view). It is cloneable and
// serializable, so it also travels by content in remote calls.
//
// Names are compared byte for byte, case-sensitively. A value keeps the type
// it was set with until it passes through the serialized form: after
// Unserialize (and so in every Clone) each value is 8-bit text, which
// readers convert to the number or truth value they need.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XVariant.h"

namespace q3x {

struct IQ3XProperties : virtual IInterface {
  Q3X_INTERFACE(IQ3XProperties, IInterface, "{0DB2123E-40F4-4FF7-AD5C-42C3D7D2D8B2}")
  virtual void Clear() = 0;
  virtual bool ContainsParam(const RawByteString& AName) = 0;
  // EListError "Item not found" for an absent name.
  virtual TQ3XVariant GetParam(const RawByteString& AName) = 0;
  // The value under the name, else ADefault.
  virtual TQ3XVariant GetOptionalParam(const RawByteString& AName, const TQ3XVariant& ADefault) = 0;
  // Adds or replaces. The name, which is stored untrimmed, must keep a byte
  // above 32 once blanks and control bytes are trimmed from both ends.
  virtual void SetParam(const RawByteString& AName, const TQ3XVariant& AValue) = 0;
  // Every name, in enumeration order.
  virtual std::vector<std::string> GetParams() = 0;
};

// Chains SetParam calls on one bag:
//   NewProperties().Put("Format"_rb, f).Put("Width"_rb, w).FProperties
struct TQ3XPropertiesHelper {
  // Assertion "p" when AProperties is empty.
  explicit TQ3XPropertiesHelper(Ptr<IQ3XProperties> AProperties);
  // SetParam on the bag, then a copy of this helper.
  TQ3XPropertiesHelper Put(const RawByteString& AName, const TQ3XVariant& AValue) const;

  Ptr<IQ3XProperties> FProperties;
};

// The floating-point number a bag value holds. A value that came through the
// serialized form is text written with the sending side's decimal separator,
// which follows that side's UI language, so text is read with "." or "," as
// the separator, whatever the local settings say. Other values convert as
// TQ3XVariant::ToDouble does; what is no number raises its conversion error.
double PropertyToFloat(const TQ3XVariant& AValue);

}  // namespace q3x
