#include "Packages/MediaGraph/Q3XPublishedMediaFilterListRemote.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XPublishedMediaFilterListRemote::TQ3XPublishedMediaFilterListRemote(
    int32_t ASiteID, Ptr<IQ3XPublishedMediaFilterList> APublishedMediaFilterListLocal,
    Ptr<IQ3XCommServiceRegistry> ACommServiceRegistry,
    Ptr<IQ3XInterfaceProxyCommServerFactory> AInterfaceProxyCommServerFactory,
    Ptr<IQ3XInterfaceProxyCommClientFactory> AInterfaceProxyCommClientFactory,
    Ptr<IQ3XPropertiesFactory> APropertiesFactory,
    Ptr<IQ3XPublishedOutPutNameManager> APublishedOutputNameManager)
    : FSiteID(ASiteID),
      FPublishedMediaFilterListLocal(std::move(APublishedMediaFilterListLocal)),
      FCommServiceRegistry(std::move(ACommServiceRegistry)),
      FInterfaceProxyCommServerFactory(std::move(AInterfaceProxyCommServerFactory)),
      FInterfaceProxyCommClientFactory(std::move(AInterfaceProxyCommClientFactory)),
      FPropertiesFactory(std::move(APropertiesFactory)),
      FPublishedOutputNameManager(std::move(APublishedOutputNameManager)) {
  Q3X_ASSERT(FPublishedMediaFilterListLocal, "PublishedMediaFilterListLocal");
  Q3X_ASSERT(FCommServiceRegistry, "CommServiceRegistry");
  Q3X_ASSERT(FInterfaceProxyCommServerFactory, "InterfaceProxyCommServerFactory");
  Q3X_ASSERT(FInterfaceProxyCommClientFactory, "InterfaceProxyCommClientFactory");
  Q3X_ASSERT(FPropertiesFactory, "PropertiesFactory");
  Q3X_ASSERT(FPublishedOutputNameManager, "PublishedOutputNameManager");
  // The registry's notifications run on the main thread.
  SetRemoteCallType(rtInMainThread);
}

void TQ3XPublishedMediaFilterListRemote::AfterConstruction() {
  TQ3XUserFinalizableRemotableObject::AfterConstruction();
  FCommServiceRegistry->RegisterChangeListener(Ptr<IQ3XCommServiceRegistryChangeAware>(this));
}

TQ3XPublishedMediaFilterListRemote::TParts TQ3XPublishedMediaFilterListRemote::Parts() {
  std::lock_guard g(FLock);
  Q3X_ASSERT(FPublishedMediaFilterListLocal, "Finalized");
  return {FPublishedMediaFilterListLocal,   FCommServiceRegistry, FInterfaceProxyCommServerFactory,
          FInterfaceProxyCommClientFactory, FPropertiesFactory,   FPublishedOutputNameManager};
}

std::string TQ3XPublishedMediaFilterListRemote::Publish(const IQ3XMediaFilterPtr& AMediaFilter,
                                                        int32_t AOutputID,
                                                        const std::string& APublishedOutputBaseName) {
  return Publish(StreamServerOfFilter(AMediaFilter, AOutputID), APublishedOutputBaseName);
}

std::string TQ3XPublishedMediaFilterListRemote::Publish(const Ptr<IQ3XStreamServer>& AOutput,
                                                        const std::string& APublishedOutputBaseName) {
  Q3X_ASSERT(AOutput, "Output");
  if (!Supports<IQ3XRemoteStreamServer>(AOutput)) throw EQ3XException("Not remote");
  Q3X_ASSERT(!IsBlankPublishedName(APublishedOutputBaseName), "Empty name");
  const TParts parts = Parts();
  // Address 0: the factory takes a fresh address of this site.
  Ptr<IQ3XInterfaceProxyCommServer> proxyServer =
      parts.Servers->CreateProxyServer(IInterfacePtr(AOutput), IQ3XStreamServer::IID, TQ3XCommAddress());
  const TQ3XCommAddress address = proxyServer->GetCommAddress();
  std::string name;
  try {
    name = parts.Local->Publish(AOutput, parts.Names->Encode(APublishedOutputBaseName, address));
  } catch (...) {
    // Nothing published: the address goes back.
    if (Ptr<IQ3XFinalizable> f = Query<IQ3XFinalizable>(proxyServer)) f->Finalize();
    throw;
  }
  Ptr<IQ3XProperties> properties = parts.Properties->CreateProperties();
  properties->SetParam(RawByteString(cPublishedOutputNameKey), TQ3XVariant(name));
  parts.Registry->RegisterService(address.Value, RawByteString(cOutputFilterServiceKind), properties);
  return name;
}

bool TQ3XPublishedMediaFilterListRemote::UnPublish(const std::string& APublishedOutputName) {
  Q3X_ASSERT(!IsBlankPublishedName(APublishedOutputName), "Empty name");
  const TParts parts = Parts();
  Q3X_ASSERT(parts.Local->GetMediaFilterOutput(APublishedOutputName), "Name not published");
  parts.Local->UnPublish(APublishedOutputName);
  std::string base;
  TQ3XCommAddress address;
  parts.Names->Decode(APublishedOutputName, base, address);
  parts.Registry->UnregisterService(address.Value, RawByteString(cOutputFilterServiceKind));
  return true;
}

Ptr<IQ3XStreamServer> TQ3XPublishedMediaFilterListRemote::GetMediaFilterOutput(
    const std::string& APublishedOutputName) {
  return Parts().Local->GetMediaFilterOutput(APublishedOutputName);
}

std::string TQ3XPublishedMediaFilterListRemote::MirroredName(int64_t ACommAddress,
                                                             const RawByteString& AServiceKind,
                                                             const Ptr<IQ3XProperties>& AProperties) {
  const TQ3XCommAddress address(ACommAddress);
  // Own publications are in the local list already.
  if (AServiceKind.str() != cOutputFilterServiceKind || address.SiteId() == FSiteID) return {};
  Q3X_ASSERT(AProperties, "Properties");
  const std::string name =
      AProperties->GetOptionalParam(RawByteString(cPublishedOutputNameKey), TQ3XVariant(std::string()))
          .ToString();
  Q3X_ASSERT(!IsBlankPublishedName(name), "Empty name");
  // Names are predictable: a name that carries another address than the
  // announced one would capture the connections waiting for that output.
  std::string base;
  TQ3XCommAddress named;
  try {
    Parts().Names->Decode(name, base, named);
  } catch (const EConvertError&) {
    named = TQ3XCommAddress();
  }
  if (named == address) return name;
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogWarning(this, "Published output %s announced at %s ignored: its name names another address",
                     {name, address.ToString()});
  return {};
}

void TQ3XPublishedMediaFilterListRemote::ServiceRegistered(int64_t ACommAddress,
                                                           const RawByteString& AServiceKind,
                                                           const Ptr<IQ3XProperties>& AProperties) {
  const std::string name = MirroredName(ACommAddress, AServiceKind, AProperties);
  if (name.empty()) return;
  const TParts parts = Parts();
  Ptr<IQ3XStreamServer> proxy = As<IQ3XStreamServer>(
      parts.Clients->CreateProxyClient(IQ3XStreamServer::IID, TQ3XCommAddress(ACommAddress), mpHigh));
  // The local listeners complete the connections waiting for the name.
  parts.Local->Publish(proxy, name);
}

void TQ3XPublishedMediaFilterListRemote::ServiceUnregistered(int64_t ACommAddress,
                                                             const RawByteString& AServiceKind,
                                                             const Ptr<IQ3XProperties>& AProperties) {
  const std::string name = MirroredName(ACommAddress, AServiceKind, AProperties);
  // Inputs connected to the mirror stay connected to its proxy.
  if (!name.empty()) Parts().Local->UnPublish(name);
}

void TQ3XPublishedMediaFilterListRemote::Finalize() {
  TQ3XUserFinalizableRemotableObject::Finalize();
  std::lock_guard g(FLock);
  FPublishedMediaFilterListLocal = nullptr;
  FCommServiceRegistry = nullptr;
  FInterfaceProxyCommServerFactory = nullptr;
  FInterfaceProxyCommClientFactory = nullptr;
  FPropertiesFactory = nullptr;
  FPublishedOutputNameManager = nullptr;
}

}  // namespace q3x
