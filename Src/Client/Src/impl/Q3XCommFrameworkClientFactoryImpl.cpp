#include "Client/Src/impl/Q3XCommFrameworkClientFactoryImpl.h"

#include "Comm/impl/Q3XCommFrameworkImpl.h"
#include "Common/Media/MediaGraphEngine/Impl/Q3XMediaGraphEngineFactoryImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XCommunicationManager.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Security/MediaCrypto/Q3XKeyExchange.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"

namespace q3x {

TQ3XCommFrameworkClientFactory::TQ3XCommFrameworkClientFactory(Ptr<IQ3XApplicationContext> AAppCtx)
    : FAppCtx(std::move(AAppCtx)) {
  Q3X_ASSERT(FAppCtx != nullptr, "ac");
}

Ptr<IQ3XCommFramework> TQ3XCommFrameworkClientFactory::CreateCommFramework(
    const Ptr<IQ3XCommGateway>& AGateway) {
  return MakeAs<IQ3XCommFramework, TQ3XCommFrameworkClient>(
      FAppCtx, AGateway, MakeAs<IQ3XCommFrameworkDependant, TQ3XCommFrameworkDependantClient>(FAppCtx));
}

TQ3XCommFrameworkDependantClient::TQ3XCommFrameworkDependantClient(Ptr<IQ3XApplicationContext> AAppCtx)
    : FAppCtx(std::move(AAppCtx)) {
  Q3X_ASSERT(FAppCtx != nullptr, "FAppCtx");
}

void TQ3XCommFrameworkDependantClient::CommStarted(const Ptr<IQ3XCommFramework>& ACommFramework,
                                                   int32_t ASiteID) {
  Q3X_ASSERT(ACommFramework != nullptr, "cf");
  const IInterfacePtr communicationManager = ACommFramework->GetProxyClientFactory()->CreateProxyClient(
      IQ3XCommunicationManager::IID, MakeCommAddress(0, cCommunicationManagerObjId), mpHigh);
  FAppCtx->AddContextObject(cCtxCommunicationManager, communicationManager);

  FConnectedUserList = Make<TQ3XConnectedUserList>(ASiteID, ACommFramework->GetCommUserManager());
  FConnectedUserList->SetBus(Query<IQ3XBus>(FAppCtx->GetContextObjectIntf(cCtxInternalAppBus)));
  FAppCtx->AddContextObject(cCtxConnectedUserList,
                            IInterfacePtr(Ptr<IQ3XConnectedUserList>(FConnectedUserList)));

  const Ptr<IQ3XRandomDataGenerator> random =
      Query<IQ3XRandomDataGenerator>(FAppCtx->GetContextObjectIntf(cCtxRandomDataGenerator));
  auto serverKey = Make<TQ3XServerKey>(random);
  FAppCtx->AddContextObject(cCtxServerKey, IInterfacePtr(Ptr<IQ3XServerKey>(serverKey)));

  auto keysProvider = Make<TQ3XKeysProvider>(ACommFramework, random, MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>());
  {
    TQ3XSecureString key = serverKey->GetKey();
    keysProvider->AddKey(FAppCtx->LocalSessionID(), key);
  }
  FAppCtx->AddContextObject(cCtxKeysProvider, IInterfacePtr(Ptr<IQ3XKeysProvider>(keysProvider)));

  const Ptr<IQ3XMediaGraphEngine> engine =
      MakeAs<IQ3XMediaGraphEngineFactory, TQ3XMediaGraphEngineFactory>(
          ASiteID, ACommFramework->GetCommServiceRegistry(), ACommFramework->GetProxyServerFactory(),
          ACommFramework->GetProxyClientFactory(), Ptr<IQ3XConnectedUserList>(FConnectedUserList), FAppCtx)
          ->CreateMediaGraphEngine();
  FAppCtx->AddContextObject(cCtxMediaGraphEngine, IInterfacePtr(engine));
}

void TQ3XCommFrameworkDependantClient::CommEnded() {
  for (const char* name : {cCtxCommunicationManager, cCtxMediaGraphEngine, cCtxServerKey, cCtxKeysProvider})
    FAppCtx->RemoveContextObject(name);
  if (FConnectedUserList) {
    FAppCtx->RemoveContextObject(cCtxConnectedUserList);
    FConnectedUserList->UnregisterAllChangeListeners();
  }
}

}  // namespace q3x
