#include "Common/Q3XFoundation.h"

#include "Client/Src/Q3XClientUnits.h"
#include "Comm/Q3XCommFramework.h"
#include "Comm/impl/Q3XCommUserManagerImpl.h"
#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Common/Q3XApplicationContextAware.h"
#include "Common/Q3XApplicationContextDepsInjecter.h"
#include "Common/Q3XClientFactoryBindings.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XInMeetingRights.h"
#include "Common/Q3XIniConfigProxy.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Communicator/Q3XClientCommunicatorFactory.h"
#include "Gateway/Q3XVideoBus.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/Logging/Q3XBugReportImpl.h"
#include "Packages/Logging/Q3XLoggingImpl.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/Network/Core/Client/Q3XNetworkClient.h"
#include "Packages/Network/HTTP1/Q3XIdAuthenticationDigest.h"
#include "Packages/Network/HTTP1/Q3XOcspFetch.h"
#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Network/Security/Q3XSecureSocket.h"
#include "Packages/PlatformTools/impl/Q3XTaskWardenImpl.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterfaceCallUnit.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XChronoTrigger.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XIoC.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLockable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"
#include "Packages/Utils/sgcQztHooks.h"
#include "Security/MediaCrypto/Q3XKeyExchange.h"
#include "WebServices/Async/Q3XWebServicesUnit.h"

namespace q3x {

namespace {
Ptr<IQ3XDependencyInjecter> GAppContextInjecter;
}  // namespace

void FoundationInitialize(int argc, char** argv) {
  // The do-nothing log and bug-report hooks, before any unit logs.
  SetLogHook(nullptr);
  SetBugReportHook(nullptr);
  // The assertion handler.
  InstallAssertionHandler();
  // The queue into the main thread, before anything hands work to it.
  AttachMainThreadQueue();
  // The weak-reference factory.
  SetWeakRefFactory(Make<TQ3XWeakRefFactory>());
  // The log dispatcher and its sinks replace the do-nothing hook.
  SetUpLogging(argc, argv);
  // The validated-certificate cache, before any connection, and the syslog
  // sink's TLS connector.
  InitializeSecureSocket();
  // The network layer's library-loader logger.
  SetIndyLogger(Make<TQ3XIndyLogger>());
  // The process-control library, loaded once and kept; without it no child
  // program can be started.
  InitializeTaskWardenBinding();
  // The root container and its facade, before anything binds or resolves.
  InitializeDIComponentManager();
  // Interface descriptions that later lookups by GUID need.
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XLockable>("Q3XLockable"));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XProperties>("Q3XProperties"));
  RegisterVideoBusInterfaces();
  // The network client contract (the transports register their creators in
  // its registry from their own start-up functions).
  InitializeNetworkClientUnit();
  // Remote interface calls: the object factories and interface tables.
  InitializeRemoteInterfaceCallUnit();
  // The login interfaces of the message framework, the participant record,
  // rights and group list factories and the communication manager's
  // interfaces.
  InitializeCommFrameworkUnit();
  InitializeCommUserManagerUnit();
  InitializeInMeetingRightsUnit();
  InitializeCommunicationManagerUnit();
  // The declaration of the user manager's network helper.
  InitializeClientCommunicatorFactoryUnit();
  // The media graph: samples and queues that travel by content, the stream
  // interfaces called across sites and the publication listener.
  RegisterMediaGraphTypes();
  // The generic filters' interfaces that other sites may call (the by-pass
  // filter and the frame-rate limiter).
  RegisterMediaFilterInterfaces();
  // The server and client keys of the media key exchange, called remotely.
  InitializeKeyExchangeUnit();
  // The client's interfaces called across sites (the main window manager,
  // the gateway remote and its callback, the sharing services and their
  // contracts) and what the sharing filters take from the client: the
  // sender's upload bandwidth consumers and the receiver's usage statistics.
  InitializeClientUnits();
  // The main window's frame-rate counter (its interface registered too).
  InitializeFrameRateCounterUnit();
  // The ports of the management server's SOAP services and the async facade
  // of meeting attendees, looked up by GUID by remote calls.
  InitializeWebServicesUnit();
  // The program paths (and the replacement of the user config.ini).
  TQ3XPathManager::ClassCreate(argc, argv);
  // The language routines with their change notifier, then the language
  // hook over the translation store (texts come once the strings module
  // exists).
  InitializeLang();
  InitializeLangUI();
  // The two async-call managers "ac" and "mac", started on the main thread.
  InitializeAsyncCallManagers();
  // The scheduler thread.
  StartSchedulerThread();
  // The root container's bindings: the bus, the named pools "Default",
  // "Webservice" and "AsyncFilter" (each with twice the number of online
  // processors), the operating-system services and the config.ini engine.
  InitializeClientFactoryBindings();
  SetThreadPoolResolver(ContainerThreadPoolResolver());
  // The config.ini password converters keep their passwords in the keyring.
  SetIniConfigPasswordStore(CreateSecurePasswordStore());
  // The bug report in force and the hooks that report unhandled exceptions.
  InitializeBugReport();
  // The HTTP client's Digest scheme in its registry of schemes.
  RegisterDigestAuthentication();
  // The certificate check's OCSP answers come through the HTTP client (and
  // the proxy settings).
  InstallHttpOcspFetcher();
  // Once the units are started: the client's application context and its
  // injecter, which hands the context to every context-aware object.
  GAppContextInjecter = CreateApplicationContextInjecter(pkClient);
}

void FoundationFinalize() {
  // The async-call managers are stopped, "ac" first, then "mac"; each
  // delivers the calls already queued and drops later ones.
  StopAsyncCallManagers();
  // The pools, terminated by their module, then released.
  TerminateThreadPools();
  SetThreadPoolResolver(nullptr);
  StopSchedulerThread();
  // The application context frees the objects registered in it and drops
  // its interface entries; the container releases its singletons after that.
  if (Ptr<IQ3XApplicationContextAware> aware = Query<IQ3XApplicationContextAware>(GAppContextInjecter))
    if (auto* context = dynamic_cast<TQ3XApplicationContext*>(aware->GetApplicationContext().get()))
      context->Clear();
  GAppContextInjecter = nullptr;
  // The process-wide connect infos and the SOAP password store.
  FinalizeWebServicesUnit();
  FinalizeAsyncCallManagers();
  FinalizeFrameRateCounterUnit();
  UninstallHttpOcspFetcher();
  UnregisterDigestAuthentication();
  ClearRememberedServerCredentials();
  SetIniConfigPasswordStore(nullptr);
  FinalizeBugReport();
  // Error objects stop following the system events before the tools go.
  DetachWebServiceErrorsFromSystemEvents();
  FinalizeOSTools();
  FreeStringsModule();
  FinalizeLangUI();
  FinalizeLang();
  TQ3XPathManager::ClassDestroy();
  // The IoC manager (created on first use, after the container) drops its
  // injecters, then the root container releases its singletons.
  FinalizeIoCManager();
  FinalizeDIComponentManager();
  SetIndyLogger(nullptr);
  FinalizeSecureSocket();
  FinalizeLogging();
  SetWeakRefFactory(nullptr);
  DetachMainThreadQueue();
  SetLogHook(nullptr);
}

Ptr<IQ3XDependencyInjecter> ApplicationContextInjecter() { return GAppContextInjecter; }

}  // namespace q3x
