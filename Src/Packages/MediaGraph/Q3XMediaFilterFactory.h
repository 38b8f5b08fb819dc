// Filters made by name: one factory per filter kind, registered under the
// filter's name in the generic factory of an engine, which makes a filter
// for local use or, replacing its outputs by remote stream servers, for
// use by other sites.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "Packages/MediaGraph/Q3XMediaStreams.h"

namespace q3x {

struct IQ3XMediaFilterFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaFilterFactory, IInterface, "{6B4DDB77-9014-4D77-8243-DE815DD782F4}")
  virtual IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) = 0;
};

struct IQ3XGenericMediaFilterFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XGenericMediaFilterFactory, IInterface, "{4C0E1B60-51B2-4AE0-8386-2927A6933E25}")
  // Nil for a name nobody registered.
  virtual IQ3XMediaFilterPtr CreateFilter(const std::string& AFilterName,
                                          const Ptr<IQ3XProperties>& AMediaDescription) = 0;
  // Every output of the new filter is a remote stream server at the priority.
  virtual IQ3XMediaFilterPtr CreateRemoteFilter(const std::string& AFilterName,
                                                const Ptr<IQ3XProperties>& AMediaDescription,
                                                TQ3XMsgPriority AMsgPriority) = 0;
};

struct IQ3XPluggableGenericFilterFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XPluggableGenericFilterFactory, IInterface, "{2079694F-09AF-4246-B573-AD5E1D585787}")
  // Replaces a factory registered under the same (case-sensitive) name.
  virtual void RegisterFactory(const std::string& AFilterName,
                               const Ptr<IQ3XMediaFilterFactory>& AFactory) = 0;
};

struct IQ3XMediaFilterFactoryGetter : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaFilterFactoryGetter, IInterface, "{E034F762-0AED-4E76-88EB-1148D40BA9AE}")
  virtual Ptr<IQ3XGenericMediaFilterFactory> GetMediaFilterFactory() = 0;
};

class TQ3XGenericMediaFilterFactory : public TInterfacedObject,
                                      public IQ3XPluggableGenericFilterFactory,
                                      public IQ3XGenericMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPluggableGenericFilterFactory, IQ3XGenericMediaFilterFactory)
  // ARemoteStreamServerFactory is nil in an engine for local graphs only.
  TQ3XGenericMediaFilterFactory(Ptr<IQ3XStreamServerFactory> ALocalStreamServerFactory,
                                Ptr<IQ3XRemoteStreamServerFactory> ARemoteStreamServerFactory);
  void RegisterFactory(const std::string& AFilterName, const Ptr<IQ3XMediaFilterFactory>& AFactory) override;
  IQ3XMediaFilterPtr CreateFilter(const std::string& AFilterName,
                                  const Ptr<IQ3XProperties>& AMediaDescription) override;
  // "Remote stream server missing" without a remote stream server factory.
  IQ3XMediaFilterPtr CreateRemoteFilter(const std::string& AFilterName,
                                        const Ptr<IQ3XProperties>& AMediaDescription,
                                        TQ3XMsgPriority AMsgPriority) override;

 private:
  std::mutex FLock;
  std::unordered_map<std::string, Ptr<IQ3XMediaFilterFactory>> FFactoryList;
  Ptr<IQ3XStreamServerFactory> FLocalStreamServerFactory;
  Ptr<IQ3XRemoteStreamServerFactory> FRemoteStreamServerFactory;
};

// The generic factory of an object that answers IQ3XMediaFilterFactoryGetter
// (an engine); assertion when there is none.
Ptr<IQ3XGenericMediaFilterFactory> GetGenericMediaFilterFactory(const IInterfacePtr& AObject);

}  // namespace q3x
