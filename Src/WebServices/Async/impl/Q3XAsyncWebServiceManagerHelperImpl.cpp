/*
 * Runs web-service calls for one facade and turns a failure into an error object that travels the
 * same way as a result. ExecuteWS copies the connect infos, creates a client, runs the callback on
 * it and passes the outcome to HandOver, which sends the observer and a clone through the
 * async-call sender; ReceiveAsyncCall unpacks them on the other side. FSettingsLock is held only
 * while the connect infos are read or replaced, so SetUp does not wait for a call in progress.
 */
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/VariantsUtil.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"

namespace q3x {

TQ3XAsyncWebServiceManagerHelperImpl::TQ3XAsyncWebServiceManagerHelperImpl(
    Ptr<IQ3XWebServiceErrorFactory> AWebServiceErrorFactory, Ptr<IQ3XWebServiceFactory> AWebServiceFactory,
    Ptr<IQ3XProxySettingsCache> AProxySettingsCache, Ptr<IQ3XAsyncCallSender> AAsyncCallSender)
    : FWSErrorFactory(std::move(AWebServiceErrorFactory)),
      FWebServiceFactory(std::move(AWebServiceFactory)),
      FProxySettingsCache(std::move(AProxySettingsCache)),
      FAsyncCallSender(std::move(AAsyncCallSender)),
      FBaseConnectInfos(CreateConnectInfos()) {
  Q3X_ASSERT(FWSErrorFactory, "ef");
  Q3X_ASSERT(FWebServiceFactory, "sf");
  Q3X_ASSERT(FProxySettingsCache, "psc");
  Q3X_ASSERT(FAsyncCallSender, "ac");
}

void TQ3XAsyncWebServiceManagerHelperImpl::SetUp(const std::string& ALogin, const TQ3XSecureString& APassword,
                                                 const std::string& AQMDSAddress) {
  std::lock_guard g(FSettingsLock);
  FBaseConnectInfos->SetLogin(ALogin);
  FBaseConnectInfos->SetPassword(APassword);
  FBaseConnectInfos->SetQMDSAddress(AQMDSAddress);
}

void TQ3XAsyncWebServiceManagerHelperImpl::SetUp(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) {
  Q3X_ASSERT(ABaseConnectInfos, "ABaseConnectInfos");
  // Declared before the lock so that it is destroyed after it: the old connect infos are released
  // with FSettingsLock already free.
  Ptr<IQ3XBaseConnectInfos> previous;
  std::lock_guard g(FSettingsLock);
  previous = std::move(FBaseConnectInfos);
  FBaseConnectInfos = ABaseConnectInfos;
}

void TQ3XAsyncWebServiceManagerHelperImpl::ExecuteWS(const Ptr<IQ3XAsyncWSCall>& AExecCallback,
                                                     const Ptr<IQ3XObserver>& AResultCallback) {
  Q3X_ASSERT(AExecCallback, "AExecCallback");
  Q3X_ASSERT(AResultCallback, "AResultCallback");
  // The password copy outlives the lock: it is wiped when it goes, last.
  TQ3XSecureString password;
  std::lock_guard execute(FExecuteWSLock);

  std::string login, address, captcha, challenge;
  {
    // All five values are read under one lock, so a concurrent SetUp cannot pair one user's login
    // with another user's address.
    std::lock_guard settings(FSettingsLock);
    login = FBaseConnectInfos->GetLogin();
    password = FBaseConnectInfos->GetPassword();
    address = FBaseConnectInfos->GetQMDSAddress();
    captcha = FBaseConnectInfos->GetCaptcha();
    challenge = FBaseConnectInfos->GetChallenge();
  }

  IInterfacePtr result;
  try {
    FWebService = FWebServiceFactory->CreateWebService(login, password, captcha, challenge, address);
    // Thrown inside the try, so a nil client becomes an error object in the same way as an
    // exception from the factory.
    if (!FWebService) throw EQ3XWebServiceCreationFailed(address);
  } catch (const std::exception& E) {
    result = FWSErrorFactory->CreateWebServiceError(E);
  }

  if (FWebService) {
    try {
      result = AExecCallback->CallWS(FWebService);
    } catch (const std::exception& E) {
      FWebService = nullptr;
      result = FWSErrorFactory->CreateWebServiceError(E);
      // The next call looks the proxy up again.
      FProxySettingsCache->Clear();
    }
  }
  // Each call has a client of its own.
  FWebService = nullptr;

  if (result) HandOver(result, AResultCallback);
}

void TQ3XAsyncWebServiceManagerHelperImpl::HandOver(const IInterfacePtr& AResult,
                                                    const Ptr<IQ3XObserver>& AResultCallback) {
  Q3X_ASSERT(AResult, "o");
  Ptr<IQ3XCloneable> cloneable;
  // A result that cannot be cloned fails here, so whatever a callback returns must implement
  // IQ3XCloneable.
  Q3X_ASSERT(Supports<IQ3XCloneable>(AResult, cloneable), "c");
  // The main thread never sees the object built on the pool thread.
  const IInterfacePtr copy = cloneable->Clone();
  // The order of the two values is the contract with ReceiveAsyncCall: observer at 0, copy at 1.
  FAsyncCallSender->SendAsyncCall(Ptr<IQ3XAsyncCallReceiver>(this), {AResultCallback, copy});
}

void TQ3XAsyncWebServiceManagerHelperImpl::ReceiveAsyncCall(const TVariantArray& AParams) {
  if (AParams.size() < 2) return;
  Ptr<IQ3XObserver> observer;
  if (!Supports<IQ3XObserver>(VarToIntf(AParams[0]), observer)) return;
  observer->Update(VarToIntf(AParams[1]));
}

}  // namespace q3x
