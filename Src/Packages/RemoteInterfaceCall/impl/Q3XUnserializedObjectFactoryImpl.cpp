#include "Packages/RemoteInterfaceCall/impl/Q3XUnserializedObjectFactoryImpl.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

void TQ3XGenericUnSerializedObjectFactory::RegisterFactory(
    const RawByteString& AInterfaceName, const Ptr<IQ3XUnserializedObjectFactory>& AFactory) {
  Q3X_ASSERT(!AInterfaceName.empty(), "in");
  std::lock_guard g(FLock);
  FFactoryList[AInterfaceName] = AFactory;
}

IInterfacePtr TQ3XGenericUnSerializedObjectFactory::CreateObject(const RawByteString& AInterfaceName,
                                                                 const RawByteString& ASerializedContent) {
  Q3X_ASSERT(!ASerializedContent.empty(), "sc");
  Ptr<IQ3XUnserializedObjectFactory> factory;
  {
    std::lock_guard g(FLock);
    auto it = FFactoryList.find(AInterfaceName);
    if (it != FFactoryList.end()) factory = it->second;
  }
  if (!factory) return nullptr;
  IInterfacePtr object = factory->CreateObject(ASerializedContent);
  if (!object) return nullptr;
  void* pv = nullptr;
  if (object->QueryInterface(factory->GetGUID(), &pv) != S_OK) return nullptr;
  // The answer for the factory's interface, held as the base interface of
  // that answer (it is the object's identity or its delegate).
  object->Release();  // the query's reference: `object` still holds one
  return object;
}

namespace {
Ptr<IQ3XPluggableGenericUnserializedObjectFactory>& GlobalRegistry() {
  static Ptr<IQ3XPluggableGenericUnserializedObjectFactory> registry;
  return registry;
}
std::mutex& GlobalRegistryLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void SetGenericUnSerializedObjectFactory(const Ptr<IQ3XPluggableGenericUnserializedObjectFactory>& AFactory) {
  std::lock_guard g(GlobalRegistryLock());
  GlobalRegistry() = AFactory;
}

void RegisterUnserializedObjectFactory(const RawByteString& AInterfaceName,
                                       const Ptr<IQ3XUnserializedObjectFactory>& AFactory) {
  Ptr<IQ3XPluggableGenericUnserializedObjectFactory> registry;
  {
    std::lock_guard g(GlobalRegistryLock());
    if (!GlobalRegistry())
      GlobalRegistry() =
          MakeAs<IQ3XPluggableGenericUnserializedObjectFactory, TQ3XGenericUnSerializedObjectFactory>();
    registry = GlobalRegistry();
  }
  Q3X_ASSERT(registry != nullptr, "ns");
  registry->RegisterFactory(AInterfaceName, AFactory);
}

Ptr<IQ3XGenericUnserializedObjectFactory> GetGenericUnSerializedObjectFactory() {
  Ptr<IQ3XPluggableGenericUnserializedObjectFactory> registry;
  {
    std::lock_guard g(GlobalRegistryLock());
    registry = GlobalRegistry();
  }
  Q3X_ASSERT(registry != nullptr, "ns");
  return As<IQ3XGenericUnserializedObjectFactory>(registry);
}

}  // namespace q3x
