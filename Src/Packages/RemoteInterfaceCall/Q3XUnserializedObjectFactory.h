// Objects that travel by content in remote calls are rebuilt on the
// receiving site by a factory found under the interface type name of the
// parameter ("IQ3XProperties") in one process-wide registry.
#pragma once

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XSerializable.h"

namespace q3x {

struct IQ3XUnserializedObjectFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XUnserializedObjectFactory, IInterface, "{8F3B6D21-4A7C-4E95-B2D8-1C6E9A0F5B73}")
  // A new object read from ASerializedContent.
  virtual IInterfacePtr CreateObject(const RawByteString& ASerializedContent) = 0;
  // The interface under which the new object is handed out.
  virtual TGUID GetGUID() = 0;
};

struct IQ3XGenericUnserializedObjectFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XGenericUnserializedObjectFactory, IInterface, "{2D7A9E4C-6B13-4F58-A0C7-9E5D3B1F8A26}")
  // ASerializedContent not empty (assertion "sc"); nil for an unknown name
  // or an object that lacks its factory's interface.
  virtual IInterfacePtr CreateObject(const RawByteString& AInterfaceName,
                                     const RawByteString& ASerializedContent) = 0;
};

struct IQ3XPluggableGenericUnserializedObjectFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XPluggableGenericUnserializedObjectFactory, IInterface,
                "{B5E1C8A3-7D42-4B69-9F0E-3A6C2D8B4E17}")
  // AInterfaceName not empty (assertion "in"); replaces an earlier factory.
  virtual void RegisterFactory(const RawByteString& AInterfaceName,
                               const Ptr<IQ3XUnserializedObjectFactory>& AFactory) = 0;
};

void SetGenericUnSerializedObjectFactory(const Ptr<IQ3XPluggableGenericUnserializedObjectFactory>& AFactory);
// Installs a registry first when none is installed.
void RegisterUnserializedObjectFactory(const RawByteString& AInterfaceName,
                                       const Ptr<IQ3XUnserializedObjectFactory>& AFactory);
// The installed registry (assertion "ns" without one).
Ptr<IQ3XGenericUnserializedObjectFactory> GetGenericUnSerializedObjectFactory();

}  // namespace q3x
