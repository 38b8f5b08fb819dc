// What a communicator of the communicator factory reads from its context in
// the tests: "IniConfig" naming the TCP layer (unencrypted logins allowed on
// loopback), the proxy cache, the in-process bus and the random data.
#pragma once

#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Security/Q3XRandomDataGenerator.h"
#include "Packages/Utils/Q3XBus.h"

namespace q3x::test {

inline void AddTcpMeetingContextObjects(const Ptr<IQ3XApplicationContext>& AContext,
                                        const Ptr<IQ3XBus>& ABus) {
  auto ini = Make<TQ3XIniConfig>("/nonexistent/config.ini", "/nonexistent/master.ini");
  ini->Network()->Layer = "TCP";
  ini->Network()->AllowUnencryptedLogin = true;
  AContext->AddContextObject(cCtxIniConfig, IInterfacePtr(ini));
  AContext->AddContextObject(cCtxProxySettingsCache, IInterfacePtr(CreateProxySettingsCache()));
  AContext->AddContextObject(cCtxInternalAppBus, IInterfacePtr(ABus));
  AContext->AddContextObject(cCtxRandomDataGenerator,
                             IInterfacePtr(MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>()));
}

}  // namespace q3x::test
