// The registry of unserialized-object factories.
#pragma once

#include <mutex>
#include <unordered_map>
#include "Packages/RemoteInterfaceCall/Q3XUnserializedObjectFactory.h"

namespace q3x {

class TQ3XGenericUnSerializedObjectFactory : public TInterfacedObject,
                                             public IQ3XPluggableGenericUnserializedObjectFactory,
                                             public IQ3XGenericUnserializedObjectFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPluggableGenericUnserializedObjectFactory,
                 IQ3XGenericUnserializedObjectFactory)
  void RegisterFactory(const RawByteString& AInterfaceName,
                       const Ptr<IQ3XUnserializedObjectFactory>& AFactory) override;
  IInterfacePtr CreateObject(const RawByteString& AInterfaceName,
                             const RawByteString& ASerializedContent) override;

 private:
  std::mutex FLock;
  // Interface type name -> factory.
  std::unordered_map<RawByteString, Ptr<IQ3XUnserializedObjectFactory>> FFactoryList;
};

}  // namespace q3x
