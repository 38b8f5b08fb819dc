// The factory of property sets; it also rebuilds a property set that
// travelled by content in a remote call.
#pragma once

#include "Packages/RemoteInterfaceCall/Q3XUnserializedObjectFactory.h"
#include "Packages/Utils/Q3XProperties.h"

namespace q3x {

struct IQ3XPropertiesFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XPropertiesFactory, IInterface, "{754CD282-D684-48DF-B556-2A8F3A0E0FF1}")
  // A new, empty property set at every call.
  virtual Ptr<IQ3XProperties> CreateProperties() = 0;
};

class TQ3XPropertiesFactory : public TInterfacedObject,
                              public IQ3XPropertiesFactory,
                              public IQ3XUnserializedObjectFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPropertiesFactory, IQ3XUnserializedObjectFactory)
  Ptr<IQ3XProperties> CreateProperties() override;
  // A new property set read from the content.
  IInterfacePtr CreateObject(const RawByteString& ASerializedContent) override;
  // IQ3XProperties.
  TGUID GetGUID() override { return IQ3XProperties::IID; }
};

}  // namespace q3x
