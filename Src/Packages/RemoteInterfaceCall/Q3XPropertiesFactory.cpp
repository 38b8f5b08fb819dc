/*
 * Makes property sets, either empty or filled from serialized content through their
 * IQ3XSerializable interface.
 */
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"

#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

Ptr<IQ3XProperties> TQ3XPropertiesFactory::CreateProperties() {
  return MakeAs<IQ3XProperties, TQ3XProperties>();
}

IInterfacePtr TQ3XPropertiesFactory::CreateObject(const RawByteString& ASerializedContent) {
  Ptr<IQ3XProperties> properties = CreateProperties();
  // As gives another interface of the same object, so the set filled here is the one returned.
  As<IQ3XSerializable>(properties)->Unserialize(ASerializedContent);
  return properties;
}

}  // namespace q3x
