// The client's composition root for everything that is not user interface:
// the command line, OpenSSL, the configuration, the syslog sinks and the
// shared services, published in the application context under fixed names
// (Common/Q3XClientApplicationContextIDs.h) in a fixed order, each built from
// those published before it. The launcher calls, in this order:
//
//   context = CreateClientApplicationContext();
//   InjectClientDependencies(context);
//   InitClientApplicationContextAudio(context);
#pragma once

#include <optional>
#include <string>

#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XApplicationContext.h"

namespace q3x {

struct IQ3XProxySettingsCache;
struct IQ3XConnectInfos;
struct IQ3XQMDSComMgr;

// The foundation's one context (program kind pkClient), filled by
// FillClientApplicationContext with this process's arguments.
Ptr<IQ3XApplicationContext> CreateClientApplicationContext();
// Fills AContext: type ptVexlo and edition eNone, the launch parameters
// parsed from AArguments (what GetCommandLineParameters gives), the Global
// no-video settings, OpenSSL's line, the pinned certificates, then the
// context objects from "OSTools" to "PassiveRemoteRoom". What raises ends the
// build.
void FillClientApplicationContext(const Ptr<IQ3XApplicationContext>& AContext,
                                  const std::optional<TQ3XParameterList>& AArguments);
// The second step: "ProxySettingsRetrieverFactory" to
// "meetingConnectionService".
void CreateClientApplicationContextServices(const Ptr<IQ3XApplicationContext>& AContext);
// The point-of-presence evaluator and the token manager, each over a proxy
// retriever factory of its own.
IInterfacePtr CreatePopsEvaluator(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache,
                                  const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                  const Ptr<IQ3XQMDSComMgr>& AQMDSComMgr);
IInterfacePtr CreateTokenManager(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache,
                                 const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                 const Ptr<IQ3XApplicationContext>& AContext);
// Registers the proxy-manager injecter with the IoC manager: from then on
// every proxy-aware HTTP client it prepares gets a retriever of
// "ProxySettingsRetrieverFactory".
void InjectClientDependencies(const Ptr<IQ3XApplicationContext>& AContext);
// The audio and device objects: "DeviceManager",
// "AudioDeviceManagerNameEnumerator", "VoEPlayDeviceSelector",
// "AudioVideoConfig" and "DeviceCadencer", and the voice engine.
void InitClientApplicationContextAudio(const Ptr<IQ3XApplicationContext>& AContext);
// Stops the device polling and lets the audio objects go, before the
// context is cleared.
void ReleaseClientApplicationContextAudio(const Ptr<IQ3XApplicationContext>& AContext);

// The INFO line of the linked OpenSSL: "OpenSSL loaded from path: <ADir>
// version_hex=<16 upper-case hex digits> version=<version text>".
std::string OpenSSLLoadedLine(const std::string& ADir);

}  // namespace q3x
