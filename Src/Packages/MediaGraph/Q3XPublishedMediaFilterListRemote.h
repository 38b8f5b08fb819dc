// The published list of a meeting engine for the other sites: an output
// published here gets a proxy server at a fresh framework address, a name
// made of its base name and that address, an entry in the local list and
// an "OuputFilterService" entry in the meeting's service registry. The
// entries other sites announce there are mirrored into the local list as
// proxies of their stream servers, on the main thread; the registry's
// notifications are taken from the meeting server only.
#pragma once

#include <mutex>
#include <string>

#include "Comm/Q3XCommFramework.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"

namespace q3x {

// The service kind of a published output (spelt this way) and the key of
// its name in the service's properties.
inline constexpr std::string_view cOutputFilterServiceKind = "OuputFilterService";
inline constexpr std::string_view cPublishedOutputNameKey = "PublishedOutputName";

class TQ3XPublishedMediaFilterListRemote : public TQ3XUserFinalizableRemotableObject,
                                           public IQ3XCommServiceRegistryChangeAware,
                                           public IQ3XPublishedMediaFilterList,
                                           public IQ3XServerCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XUserFinalizableRemotableObject, IQ3XCommServiceRegistryChangeAware,
                 IQ3XPublishedMediaFilterList, IQ3XServerCallsOnly)
  // All required; registers with the service registry once constructed.
  TQ3XPublishedMediaFilterListRemote(
      int32_t ASiteID, Ptr<IQ3XPublishedMediaFilterList> APublishedMediaFilterListLocal,
      Ptr<IQ3XCommServiceRegistry> ACommServiceRegistry,
      Ptr<IQ3XInterfaceProxyCommServerFactory> AInterfaceProxyCommServerFactory,
      Ptr<IQ3XInterfaceProxyCommClientFactory> AInterfaceProxyCommClientFactory,
      Ptr<IQ3XPropertiesFactory> APropertiesFactory,
      Ptr<IQ3XPublishedOutPutNameManager> APublishedOutputNameManager);

  std::string Publish(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID,
                      const std::string& APublishedOutputBaseName) override;
  // "Not remote" for an output that other sites cannot reach; answers
  // the base name, "_" and the address of the output's proxy server.
  std::string Publish(const Ptr<IQ3XStreamServer>& AOutput,
                      const std::string& APublishedOutputBaseName) override;
  // The name must be published; its service is unregistered.
  bool UnPublish(const std::string& APublishedOutputName) override;
  // Own and mirrored outputs alike.
  Ptr<IQ3XStreamServer> GetMediaFilterOutput(const std::string& APublishedOutputName) override;

  // Another site's output is mirrored (unmirrored) only when its name
  // carries the address it is announced at; otherwise a warning.
  void ServiceRegistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                         const Ptr<IQ3XProperties>& AProperties) override;
  void ServiceUnregistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                           const Ptr<IQ3XProperties>& AProperties) override;

  // Releases the collaborators.
  void Finalize() override;

 protected:
  void AfterConstruction() override;

 private:
  // The announced name when the announcement is another site's output
  // whose name decodes to the announced address; empty otherwise.
  std::string MirroredName(int64_t ACommAddress, const RawByteString& AServiceKind,
                           const Ptr<IQ3XProperties>& AProperties);

  // The collaborators, all nil once finalized (assertion then).
  struct TParts {
    Ptr<IQ3XPublishedMediaFilterList> Local;
    Ptr<IQ3XCommServiceRegistry> Registry;
    Ptr<IQ3XInterfaceProxyCommServerFactory> Servers;
    Ptr<IQ3XInterfaceProxyCommClientFactory> Clients;
    Ptr<IQ3XPropertiesFactory> Properties;
    Ptr<IQ3XPublishedOutPutNameManager> Names;
  };
  TParts Parts();

  std::mutex FLock;
  int32_t FSiteID;
  Ptr<IQ3XPublishedMediaFilterList> FPublishedMediaFilterListLocal;
  Ptr<IQ3XCommServiceRegistry> FCommServiceRegistry;
  Ptr<IQ3XInterfaceProxyCommServerFactory> FInterfaceProxyCommServerFactory;
  Ptr<IQ3XInterfaceProxyCommClientFactory> FInterfaceProxyCommClientFactory;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
  Ptr<IQ3XPublishedOutPutNameManager> FPublishedOutputNameManager;
};

}  // namespace q3x
