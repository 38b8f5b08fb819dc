/*
 * Builds the client's application context: it registers the services that the rest of the program
 * looks up by name. FillClientApplicationContext works in a fixed order, in which later steps use
 * what earlier ones made: command line, OpenSSL, basic tools, configuration, connection data,
 * token manager and bus. It then calls CreateClientApplicationContextServices, which reads its
 * inputs back from the context and adds the services for connections and meetings.
 * InjectClientDependencies comes after that, as it needs an entry those services add. Required
 * objects are asserted, so a build that lacks one ends there.
 */
#include "Client/Src/Q3XClientApplicationContext.h"

#include <openssl/crypto.h>
#include <openssl/ssl.h>

#include <cstdio>
#include <vector>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/Q3XFullScreenManager.h"
#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XLocalUserMeetingContext.h"
#include "Client/Src/Q3XMeetingListHelper.h"
#include "Client/Src/UI/Scene/Contact/Impl/Q3XAsyncMeetingConnectionServiceImpl.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Client/Src/UI/Scene/StartMeeting/Impl/Q3XMeetingConnectionServiceImpl.h"
#include "Client/Src/impl/Q3XAnimatedSplashScreenImpl.h"
#include "Client/Src/impl/Q3XMeetingConnectorImpl.h"
#include "Client/Src/impl/Q3XPassiveRemoteRoomImpl.h"
#include "Client/Src/impl/Q3XPopsEvaluatorImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Common/Q3XApplicationContextAware.h"
#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XFileSystem.h"
#include "Common/Q3XFoundation.h"
#include "Common/Q3XIniConfig.h"
#include "Common/Q3XRetryOpenFile.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/Logging/Q3XLoggingToSysLog.h"
#include "Packages/Network/Core/Q3XClientConnectHelper.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Network/Security/Q3XRandomDataGenerator.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Network/Security/Q3XSecureSocket.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XIoC.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSecureHeap.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XOSUIToolsImpl.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XSceneDialogManager.h"
#include "WebServices/Async/Q3XAsyncLoginServiceREST.h"
#include "WebServices/Async/Q3XAsyncTokenService.h"
#include "WebServices/Async/Q3XAsyncUserService.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/Q3XQMDSComMgrFactory.h"
#include "WebServices/Async/Q3XTokenManager.h"
#include "WebServices/Async/impl/Q3XAsyncServiceFactoriesImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XTokenManagerImpl.h"
#include "WebServices/Q3XConnectInfosFactory.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x {

namespace {

// A context entry read back under its interface; a missing or wrong entry
// ends the build.
template <class I>
Ptr<I> ContextIntf(const Ptr<IQ3XApplicationContext>& AContext, const char* AName) {
  // The entry's name doubles as the assertion text, so a failure says which entry was absent or
  // had the wrong type.
  Ptr<I> result = ContextObjectAs<I>(AContext, AName);
  Q3X_ASSERT(result != nullptr, AName);
  return result;
}

// Needs the client configuration, so it must not be called before CreateClientConfig has run. Each
// call makes a new factory, but factories given the same cache share what it holds.
Ptr<IQ3XProxySettingsRetrieverFactory> ConfiguredRetrieverFactory(const Ptr<IQ3XProxySettingsCache>& ACache) {
  Ptr<IQ3XClientConfig> config = ClientConfig();
  Q3X_ASSERT(config != nullptr, "cfg");
  return CreateProxySettingsRetrieverFactory(config->GetProxySettings(), ACache);
}

void LoadOpenSSL() {
  // Key material is allocated from the secure heap from here on; it must
  // exist before the first key agreement.
  InitSecureHeap();
  // The folder is only used in the two log lines. A failed start-up is logged and does not end the
  // build.
  const std::string dir = GetProgramDir();
  // The library is the system's, linked into the program; its start-up
  // stands for the load.
  if (OPENSSL_init_ssl(0, nullptr) == 1)
    LogHook()->LogInfo(nullptr, OpenSSLLoadedLine(dir));
  else
    LogHook()->LogError(nullptr, "Failed to load OpenSSL from path: " + dir);
}

}  // namespace

std::string OpenSSLLoadedLine(const std::string& ADir) {
  // Sixteen hexadecimal digits and the closing zero byte. The padding keeps the width constant: a
  // number of 0x1F would be written as 000000000000001F.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(OpenSSL_version_num()));
  return "OpenSSL loaded from path: " + ADir + " version_hex=" + hex +
         " version=" + OpenSSL_version(OPENSSL_VERSION);
}

// Makes no context itself but fills the one the foundation holds, so the foundation has to be set
// up first. It is meant to run once, since each run adds the entries again.
Ptr<IQ3XApplicationContext> CreateClientApplicationContext() {
  // The foundation made the client's one context with its injecter.
  Ptr<IQ3XApplicationContextAware> aware = Query<IQ3XApplicationContextAware>(ApplicationContextInjecter());
  Q3X_ASSERT(aware != nullptr, "ac");
  Ptr<IQ3XApplicationContext> context = aware->GetApplicationContext();
  Q3X_ASSERT(context != nullptr, "ac");
  FillClientApplicationContext(context, GetCommandLineParameters());
  return context;
}

// Steps must keep their order: the configuration needs the proxy cache and config.ini, the token
// manager needs the configuration and the connection data, and the services at the end read the
// bus, the tools, the cache and the connection data from the context.
void FillClientApplicationContext(const Ptr<IQ3XApplicationContext>& AContext,
                                  const std::optional<TQ3XParameterList>& AArguments) {
  Q3X_ASSERT(AContext != nullptr, "ac");
  AContext->SetProgramType(ptVexlo);
  AContext->SetEdition(eNone);
  // The same instance that the senders consult when they start, so the global switches set below
  // reach them without being passed on.
  Ptr<TQ3XAudioVideoMeetingSettings> meetingSettings =
      TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance();

  // 1. The command line.
  TQ3XClientLaunchParameters* lp = RegisterClientLaunchParameters(AContext);
  // Null stands for no argument list at all, which differs from a list that is present but empty.
  lp->ParseParameters(AArguments ? &*AArguments : nullptr);
  // "/NoVideo" holds for the whole run, before any meeting exists.
  meetingSettings->SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope::Global, lp->NoVideo());
  // The global scope is separate from the meeting scope: with "/NoVideo", GetNoSendVideo stays
  // true even after the meeting flag has been set to false or its scope reset. The audio switches
  // are not touched.
  meetingSettings->SetNoSendVideo(EQ3XAudioVideoMeetingSettingsScope::Global, lp->NoVideo());
  meetingSettings->SetNoReceiveSharing(EQ3XAudioVideoMeetingSettingsScope::Global, lp->NoVideo());

  // OpenSSL, then the pinned certificates, before any connection.
  LoadOpenSSL();
  LoadPinnedCerts();

  // 2. to 8.
  Ptr<IQ3XOSTools> osTools = TGDIComponentManager::Resolve<IQ3XOSTools>();
  // Asserted before it is registered, because the web service errors and the output writer below
  // are given this same object.
  Q3X_ASSERT(osTools != nullptr, cCtxOSTools);
  AContext->AddContextObject(cCtxOSTools, IInterfacePtr(osTools));
  TQ3XWebServiceErrorImpl::SetSystemEventObservable(osTools);
  AContext->AddContextObject(cCtxOSUITools, IInterfacePtr(Make<TQ3XOSUITools>()));
  AContext->AddContextObject(cCtxOutputWriter,
                             IInterfacePtr(MakeAs<IQ3XOutputWriter, TQ3XStandardOutputWriter>(osTools)));
  AContext->AddContextObject(cCtxGatewayRemoteProxies,
                             IInterfacePtr(MakeAs<IQ3XGatewayRemoteProxies, TQ3XGatewayRemoteProxies>()));
  AContext->AddContextObject(cCtxRandomDataGenerator,
                             IInterfacePtr(MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>()));
  // One cache for the whole client: the configuration, the token manager and the later services
  // get this same object, so they work from the same stored proxy settings.
  Ptr<IQ3XProxySettingsCache> proxySettingsCache = CreateProxySettingsCache();
  AContext->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(proxySettingsCache));
  // Comes before the client configuration, which takes it as an argument, and before the syslog
  // sinks and the passive rooms, which read their values from it.
  Ptr<IQ3XIniConfig> iniConfig = TGDIComponentManager::Resolve<IQ3XIniConfig>();
  Q3X_ASSERT(iniConfig != nullptr, cCtxIniConfig);
  AContext->AddContextObject(cCtxIniConfig, IInterfacePtr(iniConfig));

  // The client configuration: Config.xml of the user's folder joined with
  // config.ini.
  CreateClientConfig(MakeAs<IQ3XRetryOpenFile, TQ3XRetryOpenFile>(MakeAs<IQ3XFileSystem, TQ3XFileSystem>()),
                     TQ3XPathManager::ConfigXmlFile, GetConvertDir(), proxySettingsCache, iniConfig);
  // The syslog sinks of config.ini, always from WARNING up.
  const PQ3XIniConfigSyslog syslog = iniConfig->Syslog();
  // The sinks are added only here because their addresses come from config.ini. What was logged
  // earlier, such as the OpenSSL line, was written before these sinks existed.
  AddSyslogSinks(syslog->UDPServer, syslog->TCPServer, syslog->TCPSSLServer, lvWarning);

  // 9.
  Ptr<IQ3XConnectInfos> connectInfos = Make<TQ3XConnectInfosFactory>()->CreateConnectInfos();
  // The same object is published in two ways, as a context entry and through SetConnectInfos, so
  // both kinds of reader see one set of connection data.
  AContext->AddContextObject(cCtxConnectInfos, IInterfacePtr(connectInfos));
  SetConnectInfos(connectInfos);

  // 10. to 14.
  AContext->AddContextObject(
      cCtxFeaturesManager,
      IInterfacePtr(MakeAs<IQ3XUserFeaturesManager, TQ3XUserFeaturesManager>(lp->SilentMode())));
  // Building it calls ConfiguredRetrieverFactory, which asserts "cfg" without a client
  // configuration. It must therefore stay below CreateClientConfig.
  AContext->AddContextObject(cCtxTokenManager,
                             CreateTokenManager(proxySettingsCache, connectInfos, AContext));
  AContext->AddContextObject(cCtxHelpService, IInterfacePtr(MakeAs<IQ3XHelpService, TQ3XHelpService>()));
  AContext->AddContextObject(cCtxFullScreenManager,
                             IInterfacePtr(MakeAs<IQ3XFullScreenManager, TQ3XFullScreenManager>(
                                 MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>())));
  // The bus has to be in the context before the next step, which starts by reading it and asserts
  // when it is not there.
  Ptr<IQ3XBus> bus = TGDIComponentManager::Resolve<IQ3XBus>();
  Q3X_ASSERT(bus != nullptr, cCtxInternalAppBus);
  AContext->AddContextObject(cCtxInternalAppBus, IInterfacePtr(bus));

  // 15. to 19.
  CreateClientApplicationContextServices(AContext);

  // 20.
  // The passive remote rooms of config.ini.
  AContext->AddContextObject(cCtxPassiveRemoteRoom, IInterfacePtr(CreatePassiveRemoteRoom(
                                                        AContext, *iniConfig->PassiveRemoteRooms())));
}

// Takes its four inputs from the context and not as parameters, so it can fill any context that
// already holds the bus, the tools, the proxy cache and the connection data. The client
// configuration must exist as well.
void CreateClientApplicationContextServices(const Ptr<IQ3XApplicationContext>& AContext) {
  Ptr<IQ3XBus> bus = ContextIntf<IQ3XBus>(AContext, cCtxInternalAppBus);
  Ptr<IQ3XOSTools> osTools = ContextIntf<IQ3XOSTools>(AContext, cCtxOSTools);
  Ptr<IQ3XProxySettingsCache> cache = ContextIntf<IQ3XProxySettingsCache>(AContext, cCtxProxySettingsCache);
  Ptr<IQ3XConnectInfos> connectInfos = ContextIntf<IQ3XConnectInfos>(AContext, cCtxConnectInfos);

  // InjectClientDependencies reads this entry later, so it can run only after this function.
  AContext->AddContextObject(cCtxProxySettingsRetrieverFactory,
                             IInterfacePtr(ConfiguredRetrieverFactory(cache)));
  AContext->AddContextObject(
      cCtxClientConnectHelperFactory,
      IInterfacePtr(MakeAs<IQ3XClientConnectHelperFactory, TQ3XClientConnectHelperFactory>()));
  // Comes before the evaluator, which gets its server service from this manager, and before the
  // joining service, which uses its periodic operation for the meetings to attend.
  Ptr<IQ3XQMDSComMgr> comMgr = CreateQMDSComMgr(
      AContext, MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), bus, osTools);
  AContext->AddContextObject(cCtxQMDSComMgr, IInterfacePtr(comMgr));
  IInterfacePtr popsEvaluator = CreatePopsEvaluator(cache, connectInfos, comMgr);
  AContext->AddContextObject(cCtxPopsEvaluator, popsEvaluator);

  // The meeting connection service, wrapped by the service that joins from
  // the list of meetings to attend, with its connector, the connector's
  // splash screen and dialogs.
  Ptr<IQ3XPopsEvaluator> pops = Query<IQ3XPopsEvaluator>(popsEvaluator);
  Ptr<IQ3XMeetingConnectionService> connection =
      MakeAs<IQ3XMeetingConnectionService, TQ3XMeetingConnectionService>(
          MakeAs<IQ3XLocalUserMeetingContext, TQ3XLocalUserMeetingContext>(), CreateSecurePasswordStore(),
          pops, MakeAs<IQ3XMeetingListHelper, TQ3XMeetingListHelper>());
  // The outer service receives the plain one and implements the same interface, so callers need
  // not know that there are two.
  Ptr<IQ3XMeetingConnectionService> service =
      MakeAs<IQ3XMeetingConnectionService, TQ3XAsyncMeetingConnectionService>(
          connection, MakeAs<IQ3XMeetingListHelper, TQ3XMeetingListHelper>(),
          comMgr->GetPeriodicOp_GetMyMeetingsToAttend(), ClientConfig());
  // The file name is appended without a separator, so the folder must come back with one at its
  // end.
  Ptr<IQ3XAnimatedSplashScreen> splash =
      MakeAs<IQ3XAnimatedSplashScreen, TQ3XAnimatedSplashScreen>(GetResourceDir() + "logo_picto.png");
  Ptr<IQ3XFmxSceneDialogManager> dialogs = MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>());
  // Kept under its concrete type because SetApplicationContext is called on it next. The context
  // is set before the service receives the connector, so the service never holds one without a
  // context.
  Ptr<TQ3XMeetingConnector> connector = Make<TQ3XMeetingConnector>(splash, pops, dialogs);
  connector->SetApplicationContext(AContext);
  service->SetMeetingConnector(Ptr<IQ3XMeetingConnector>(connector));
  // Registered last, when the connector is in place, so whoever looks the service up gets it
  // complete. The entry is the outer service; the inner one is reached only through it.
  AContext->AddContextObject(cCtxMeetingConnectionService, IInterfacePtr(service));
}

// Expects the communication manager to exist, since its factory supplies the server service that
// the evaluator queries.
IInterfacePtr CreatePopsEvaluator(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache,
                                  const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                  const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr) {
  Ptr<IQ3XProxySettingsRetrieverFactory> factory = ConfiguredRetrieverFactory(AProxySettingsCache);
  TQ3XPopsEvaluatorLimits limits;
  // Absent network settings are no error here: the limits then keep their defaults. A value
  // replaces its default only when it is positive, so 0 or a negative number in config.ini means
  // the default.
  if (Ptr<IQ3XIniConfig> ini = TGDIComponentManager::Resolve<IQ3XIniConfig>(); ini && ini->Network()) {
    if (ini->Network()->PopsMaxPingers > 0) limits.MaxPingers = ini->Network()->PopsMaxPingers;
    // The sign is tested before the conversion to unsigned; without the test, -1 would become a
    // wait of 4294967295 ms.
    if (ini->Network()->PopsUpdateWaitMs > 0)
      limits.UpdateWaitMs = static_cast<uint32_t>(ini->Network()->PopsUpdateWaitMs);
  }
  return IInterfacePtr(MakeAs<IQ3XPopsEvaluator, TQ3XPopsEvaluator>(
      AConnectInfos,
      As<IQ3XAsyncServerService>(AQMDSComMgr->GetAsyncServerServiceFactory()->CreateAsyncService()),
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
      factory->CreateProxySettingsRetriever(), limits));
}

// The retriever factory cannot be taken from the context, because that entry is added only by the
// later services step. A separate one is made from the same configuration and cache.
IInterfacePtr CreateTokenManager(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache,
                                 const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                 const Ptr<IQ3XApplicationContext>& AContext) {
  // Its three services over a retriever factory of its own.
  Ptr<IQ3XProxySettingsRetrieverFactory> factory = ConfiguredRetrieverFactory(AProxySettingsCache);
  // The token, user and login services are created from the same cache and factory, so they follow
  // the same proxy settings.
  auto token = As<IQ3XAsyncTokenService>(
      Make<TQ3XAsyncTokenServiceFactoryImpl>(AProxySettingsCache, factory)->CreateAsyncService());
  auto user = As<IQ3XAsyncUserService>(
      Make<TQ3XAsyncUserServiceServiceFactoryImpl>(AProxySettingsCache, factory)->CreateAsyncService());
  auto login = As<IQ3XAsyncLoginServiceREST>(
      Make<TQ3XAsyncLoginServiceRESTFactoryImpl>(AProxySettingsCache, factory)->CreateAsyncService());
  // The context is passed along while it is still being filled: the bus and the meeting services
  // are not in it yet at this point of the build.
  return IInterfacePtr(MakeAs<IQ3XTokenManager, TQ3XTokenManager>(
      AConnectInfos, token, user, login,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), CreateSecurePasswordStore(),
      MakeAs<IQ3XChronometer, TQ3XChronometer>(), AContext));
}

// Call it after the context has been filled; otherwise the assertion names the absent factory
// entry.
void InjectClientDependencies(const Ptr<IQ3XApplicationContext>& AContext) {
  Ptr<IQ3XProxySettingsRetrieverFactory> factory =
      ContextIntf<IQ3XProxySettingsRetrieverFactory>(AContext, cCtxProxySettingsRetrieverFactory);
  Ptr<TQ3XProxyManagerDepsInjecter> injecter = Make<TQ3XProxyManagerDepsInjecter>();
  // The retriever is set before the injecter is registered, so the manager never holds an injecter
  // that has nothing to inject.
  injecter->SetProxySettings(factory->CreateProxySettingsRetriever());
  // The IoC manager keeps it for the rest of the run.
  GetIoCManager()->AddDependencyInjecter(Ptr<IQ3XDependencyInjecter>(injecter));
}

}  // namespace q3x
