// The names the client's context build publishes, in their order, before
// the audio objects.
#pragma once

#include <string>
#include <vector>

namespace q3x::test {

inline const std::vector<std::string> kClientContextNames = {
    "LaunchParameters",
    "OSTools",
    "OSUITools",
    "outputWriter",
    "GatewayRemoteProxies",
    "RandomDataGeneratorCtxObj",
    "proxySettingsCache",
    "IniConfig",
    "connectInfos",
    "FeaturesManager",
    "TokenManager",
    "helpService",
    "fullScreenManager",
    "InternalAppBus",
    "ProxySettingsRetrieverFactory",
    "ClientConnectHelperFactory",
    "QMDSComMgr",
    "PopsEvaluator",
    "meetingConnectionService",
    "PassiveRemoteRoom",
};

}  // namespace q3x::test
