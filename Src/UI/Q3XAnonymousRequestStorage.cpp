/*
 * Holds the process-wide provider that callers ask for the storage of join requests, and
 * implements the token class such requests carry. Installing and asking go through the same
 * function-local variable, so an answer comes from the provider installed last. The token class
 * keeps its values in the base class's fields, and its constructors take no remember-me token.
 */
#include "UI/Q3XAnonymousRequestStorage.h"

#include <utility>

namespace q3x {

namespace {
// Main thread only, like its callers.
TQ3XAnonymousRequestStorageProvider& AnonymousRequestStorageProvider() {
  // Allocated once and not freed, so the provider can still be reached while other static objects
  // are destroyed at exit.
  static TQ3XAnonymousRequestStorageProvider* v = new TQ3XAnonymousRequestStorageProvider;
  return *v;
}
}  // namespace

Ptr<IQ3XAnonymousRequestStorage> GetAnonymousRequestStorage(const Ptr<IQ3XApplicationContext>& AContext) {
  const TQ3XAnonymousRequestStorageProvider& provider = AnonymousRequestStorageProvider();
  return provider ? provider(AContext) : nullptr;
}

void SetAnonymousRequestStorageProvider(TQ3XAnonymousRequestStorageProvider AProvider) {
  AnonymousRequestStorageProvider() = std::move(AProvider);
}

TQ3XJsonUserToken::TQ3XJsonUserToken(std::string ARefreshToken, int32_t ARefreshTokenExpiryDelay,
                                     std::string ASessionToken, int32_t ASessionTokenExpiryDelay)
    : TQ3XUserToken(std::move(ARefreshToken), ARefreshTokenExpiryDelay, std::move(ASessionToken),
                    ASessionTokenExpiryDelay, std::string()) {}

TQ3XJsonUserToken::TQ3XJsonUserToken(const IQ3XUserTokenPtr& AUserToken)
    : TQ3XUserToken(std::string(), 0, std::string(), 0, std::string()) {
  if (!AUserToken) return;
  SetSessionToken(AUserToken->GetSessionToken());
  SetSessionTokenExpiryDelay(AUserToken->GetSessionTokenExpiryDelay());
  SetRefreshToken(AUserToken->GetRefreshToken());
  SetRefreshTokenExpiryDelay(AUserToken->GetRefreshTokenExpiryDelay());
}

IInterfacePtr TQ3XJsonUserToken::Clone() {
  Ptr<TQ3XJsonUserToken> copy = Make<TQ3XJsonUserToken>(GetRefreshToken(), GetRefreshTokenExpiryDelay(),
                                                        GetSessionToken(), GetSessionTokenExpiryDelay());
  // The constructor has no parameter for the remember-me token, so a full copy has to set it
  // separately.
  copy->SetRememberMeToken(GetRememberMeToken());
  return IInterfacePtr(Ptr<IQ3XUserToken>(copy));
}

void TQ3XJsonUserToken::Clean() {
  SetSessionToken(std::string());
  SetRefreshToken(std::string());
  SetSessionTokenExpiryDelay(0);
  SetRefreshTokenExpiryDelay(0);
}

}  // namespace q3x
