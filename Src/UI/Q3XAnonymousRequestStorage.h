// The stored join requests of guests, one per server and meeting, kept
// across runs so that a guest who opens the same meeting link again resumes
// the request instead of asking anew; and the JSON-storable copy of a user
// token that such a request carries.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XMeetingConnectInfos.h"
#include "WebServices/Q3XUserInfos.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

struct IQ3XAnonymousRequestStorage : virtual IInterface {
  Q3X_INTERFACE(IQ3XAnonymousRequestStorage, IInterface, "{71042E47-F936-4564-8E5B-9D821A2CB688}")
  // The stored request of that server and meeting; nil when none.
  virtual Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos(const std::string& AQMDSAddress,
                                                              const std::string& AMeetingUID) = 0;
  // Stores Value as the request of that server and of Value's meeting,
  // replacing an earlier one.
  virtual void AddMeetingConnectInfos(const std::string& AQMDSAddress,
                                      const Ptr<IQ3XMeetingConnectInfos>& Value) = 0;
};

// Where the process finds its storage of join requests.
using TQ3XAnonymousRequestStorageProvider =
    std::function<Ptr<IQ3XAnonymousRequestStorage>(const Ptr<IQ3XApplicationContext>& AContext)>;

// The process's storage of join requests, or nil when it has none (then
// callers store nothing). Without a provider the answer is nil. Main thread.
Ptr<IQ3XAnonymousRequestStorage> GetAnonymousRequestStorage(const Ptr<IQ3XApplicationContext>& AContext);
// Installs the provider GetAnonymousRequestStorage asks; nil removes it.
void SetAnonymousRequestStorageProvider(TQ3XAnonymousRequestStorageProvider AProvider);

// A user token of a stored request. It carries the session and refresh
// tokens with their delays; a remember-me token is never copied into it.
class TQ3XJsonUserToken final : public TQ3XUserToken {
 public:
  TQ3XJsonUserToken(std::string ARefreshToken, int32_t ARefreshTokenExpiryDelay, std::string ASessionToken,
                    int32_t ASessionTokenExpiryDelay);
  // Copies the session and refresh tokens and their delays of AUserToken; an
  // empty token for nil.
  explicit TQ3XJsonUserToken(const IQ3XUserTokenPtr& AUserToken);

  IInterfacePtr Clone() override;
  // Empties the session and refresh tokens and sets both delays to 0; the
  // remember-me token stays.
  void Clean() override;
};

}  // namespace q3x
