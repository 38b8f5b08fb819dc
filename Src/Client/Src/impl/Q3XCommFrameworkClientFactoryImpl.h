// The framework factory and the framework's dependant of one client
// communicator. The factory makes the client framework with a new
// dependant; once the server has accepted the login, the dependant puts the
// meeting's objects into the application context ("CommunicationManager",
// "ConnectedUserListName", "ServerKey", "KeysProvider", "MediaGraphEngine",
// in this order) and takes them out when the framework ends.
#pragma once

#include "Comm/Q3XCommFramework.h"
#include "Common/Q3XApplicationContext.h"
#include "Communicator/impl/Q3XConnectedUserListImpl.h"

namespace q3x {

class TQ3XCommFrameworkClientFactory : public TInterfacedObject, public IQ3XCommFrameworkFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommFrameworkFactory)
  // Asserts the context ("ac").
  explicit TQ3XCommFrameworkClientFactory(Ptr<IQ3XApplicationContext> AAppCtx);
  Ptr<IQ3XCommFramework> CreateCommFramework(const Ptr<IQ3XCommGateway>& AGateway) override;

 private:
  Ptr<IQ3XApplicationContext> FAppCtx;
};

class TQ3XCommFrameworkDependantClient : public TInterfacedObject, public IQ3XCommFrameworkDependant {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommFrameworkDependant)
  // Asserts the context ("FAppCtx").
  explicit TQ3XCommFrameworkDependantClient(Ptr<IQ3XApplicationContext> AAppCtx);
  // Asserts the framework ("cf"). The local key goes into the keys provider
  // under the context's LocalSessionID.
  void CommStarted(const Ptr<IQ3XCommFramework>& ACommFramework, int32_t ASiteID) override;
  // The five names leave the context; the list keeps no change listener.
  void CommEnded() override;

 private:
  Ptr<IQ3XApplicationContext> FAppCtx;
  Ptr<TQ3XConnectedUserList> FConnectedUserList;
};

}  // namespace q3x
