// TQ3XProperties: the property bag over a locked dictionary, and the two
// factories that hand it out in a chaining helper.
//
// Serialized form (all integers signed 32-bit little-endian, nothing else
// around it):
//   count, then per entry: name length, name bytes, value length, value text
// in the dictionary's enumeration order. Values are written as their 8-bit
// text (see TQ3XVariant::ToRawByteString); an empty bag is 00 00 00 00.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XSerializable.h"
#include "Packages/Utils/Q3XVariant.h"

namespace q3x {

class TQ3XProperties : public TInterfacedObject,
                       public IQ3XCloneable,
                       public IQ3XSerializable,
                       public IQ3XProperties {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable, IQ3XSerializable, IQ3XProperties)

 public:
  TQ3XProperties();

  // A new bag made from this bag's serialized form, so every value of the
  // copy is 8-bit text.
  IInterfacePtr Clone() override;

  // Holds the dictionary's lock for the whole walk. A value that has no text
  // (null, interface) raises the variant conversion error.
  RawByteString Serialize() override;
  // Adds the entries of AData to the bag (replacing values of equal names)
  // under one hold of the lock. AData comes from other sites and is checked:
  // a negative length, a name or value longer than what is left, or a count
  // more entries than the rest can hold raises EReadError "Stream read
  // error", as does input that ends inside a length field. Entries loaded
  // before the error stay. Empty input fails the assertion "se".
  void Unserialize(const RawByteString& AData) override;

  void Clear() override;
  bool ContainsParam(const RawByteString& AName) override;
  TQ3XVariant GetParam(const RawByteString& AName) override;
  TQ3XVariant GetOptionalParam(const RawByteString& AName, const TQ3XVariant& ADefault) override;
  void SetParam(const RawByteString& AName, const TQ3XVariant& AValue) override;
  std::vector<std::string> GetParams() override;

 protected:
  ~TQ3XProperties() override;

 private:
  IQ3XDictionaryPtr<RawByteString, TQ3XVariant> FPropertiesMap;
};

// A new empty bag in a helper.
TQ3XPropertiesHelper NewProperties();
// A helper around AProperties (assertion "p" when it is empty).
TQ3XPropertiesHelper WrapProperties(const Ptr<IQ3XProperties>& AProperties);

}  // namespace q3x
