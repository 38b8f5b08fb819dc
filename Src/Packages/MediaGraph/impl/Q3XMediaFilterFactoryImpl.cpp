/*
 * Creates filters by name through registered factories, and can give a new filter remote stream
 * servers as its outputs. CreateRemoteFilter builds on CreateFilter and then sets one remote
 * server for each output of the source. The name table is guarded by FLock.
 */
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XException.h"

namespace q3x {

TQ3XGenericMediaFilterFactory::TQ3XGenericMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> ALocalStreamServerFactory,
    Ptr<IQ3XRemoteStreamServerFactory> ARemoteStreamServerFactory)
    : FLocalStreamServerFactory(std::move(ALocalStreamServerFactory)),
      FRemoteStreamServerFactory(std::move(ARemoteStreamServerFactory)) {
  Q3X_ASSERT(FLocalStreamServerFactory, "LocalStreamServerFactory");
  FFactoryList.reserve(50);
}

void TQ3XGenericMediaFilterFactory::RegisterFactory(const std::string& AFilterName,
                                                    const Ptr<IQ3XMediaFilterFactory>& AFactory) {
  std::lock_guard g(FLock);
  // A second registration under the same name replaces the first.
  FFactoryList[AFilterName] = AFactory;
}

IQ3XMediaFilterPtr TQ3XGenericMediaFilterFactory::CreateFilter(const std::string& AFilterName,
                                                               const Ptr<IQ3XProperties>& AMediaDescription) {
  Q3X_ASSERT(!AFilterName.empty(), "FilterName");
  Q3X_ASSERT(AMediaDescription, "MediaDescription");
  Ptr<IQ3XMediaFilterFactory> factory;
  {
    std::lock_guard g(FLock);
    auto it = FFactoryList.find(AFilterName);
    // An unknown name yields null here, while CreateRemoteFilter asserts on it.
    if (it == FFactoryList.end()) return nullptr;
    factory = it->second;
  }
  // Called outside the lock, so a factory may itself register or create by name; the local Ptr
  // keeps it alive if its entry is replaced meanwhile.
  return factory->CreateFilter(AMediaDescription);
}

IQ3XMediaFilterPtr TQ3XGenericMediaFilterFactory::CreateRemoteFilter(
    const std::string& AFilterName, const Ptr<IQ3XProperties>& AMediaDescription,
    TQ3XMsgPriority AMsgPriority) {
  // The constructor accepts a null remote factory, so its absence shows only here, before a filter
  // is built.
  if (!FRemoteStreamServerFactory) throw EQ3XException("Remote stream server missing");
  IQ3XMediaFilterPtr filter = CreateFilter(AFilterName, AMediaDescription);
  Q3X_ASSERT(filter, "Unknown filter");
  Ptr<IQ3XMediaStreamsSource> source = Query<IQ3XMediaStreamsSource>(filter);
  Q3X_ASSERT(source, "Not a stream source");
  for (int32_t i = 0; i < source->GetOutputCount(); ++i)
    source->SetOutput(i, As<IQ3XStreamClient>(
                             FRemoteStreamServerFactory->CreateRemoteStreamServer(i, source, AMsgPriority)));
  return filter;
}

Ptr<IQ3XGenericMediaFilterFactory> GetGenericMediaFilterFactory(const IInterfacePtr& AObject) {
  Ptr<IQ3XMediaFilterFactoryGetter> getter = Query<IQ3XMediaFilterFactoryGetter>(AObject);
  // An object without the getter and a getter that returns null end in the same assertion.
  Ptr<IQ3XGenericMediaFilterFactory> r = getter ? getter->GetMediaFilterFactory() : nullptr;
  Q3X_ASSERT(r, "GenericMediaFilterFactory");
  return r;
}

}  // namespace q3x
