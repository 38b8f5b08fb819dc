// The token manager keeps the signed-in user's session and refresh tokens
// valid: it writes the session token into the connect infos, where every
// SOAP and REST service reads it, checks both expiry times every 20 seconds,
// renews the session token through the token service a minute before it
// expires, and obtains a new token set (remember-me login, else the kept
// password) a minute before the refresh token expires or after a renewal
// failed. With neither, it declares the credentials expired on the bus.
//
// Main thread only: the sign-in scenes call StartManage after a login and
// StopManage on sign-out.
#pragma once

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XClosure.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

// Runs once per StartManage, at the first successful load of a token set.
using TQ3XTokenManagerUpdateCallBack = TProc;

struct IQ3XTokenManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XTokenManager, IInterface, "{C4E2A913-6B7D-4F08-9E51-3A8D2C7B64F0}")
  // Starts managing AUserToken (required); a management in progress is
  // stopped first. With ARememberPassword the connect infos' current
  // password is kept for signing in again; AIsAnonymous selects the token
  // prefix "jwt_unauthenticated:" in place of "jwt:".
  virtual void StartManage(const IQ3XUserTokenPtr& AUserToken, bool ARememberPassword, bool AIsAnonymous,
                           TQ3XTokenManagerUpdateCallBack ACallBack) = 0;
  // Ends the management: the checks stop, the kept secrets are wiped and
  // the token set is cleaned. Answers still on their way are handled.
  virtual void StopManage() = 0;
  virtual bool IsManaging() = 0;
};

}  // namespace q3x
