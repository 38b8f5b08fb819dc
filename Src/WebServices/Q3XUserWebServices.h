// The clients of the management server's user, token, PIN-code and
// device-token services: the signed-in user's own description, other users
// by e-mail, new users, profile and presence; new tokens for a refresh
// token; entry to a meeting by its meeting ID and PIN code; push tokens of
// devices. Every operation blocks until the answer is decoded; whatever the
// SOAP runtime raises reaches the caller.
#pragma once

#include <string>

#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/Q3XUserInfos.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

struct IQ3XUserWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XUserWebService, IQ3XWebService, "{0E5A7C31-9B2D-4F68-8A14-6C3E2D1F0B97}")
  // Sends the device description along; nil when the server answers none.
  virtual IQ3XUserInfosPtr GetMyUserInfos() = 0;
  virtual void AddUser(const IQ3XUserBaseInfosPtr& AUserInfos) = 0;
  // Nil when no user has that e-mail.
  virtual IQ3XUserInfosPtr GetUserInfosIfExists(const std::string& AEmail) = 0;
  virtual void UpdateMyOnlineStatus(UserOnlineStatusType AOnlineStatus) = 0;
  virtual void UpdateUser(const IQ3XUserEditingInfosPtr& AUserEditingInfos) = 0;
};
using IQ3XUserWebServicePtr = Ptr<IQ3XUserWebService>;

struct IQ3XTokenWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XTokenWebService, IQ3XWebService, "{5C2F8E10-7A3B-4D96-B1E4-2F9A8C7D6E05}")
  // Nil when the server answers none.
  virtual IQ3XUserTokenPtr refreshMyToken(const std::string& refreshToken, const std::string& username) = 0;
};
using IQ3XTokenWebServicePtr = Ptr<IQ3XTokenWebService>;

// What a PIN code opens: the guest's description (with the guest's tokens)
// and the meeting's listing.
struct IQ3XPinCodeAuth : virtual IInterface {
  Q3X_INTERFACE(IQ3XPinCodeAuth, IInterface, "{A7D3B9E2-4C1F-4E80-9D5A-3B6C2E1F7A48}")
  virtual IQ3XUserInfosPtr GetUserInfos() = 0;
  virtual IQ3XMeetingListingInfosPtr GetMeetingInfos() = 0;
};
using IQ3XPinCodeAuthPtr = Ptr<IQ3XPinCodeAuth>;

struct IQ3XPinCodeWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XPinCodeWebService, IQ3XWebService, "{3B8E1D6F-2A5C-4F07-8E93-D4C1B0A9F862}")
  // Never nil: an incomplete answer (or no port) fails its assertion.
  virtual IQ3XPinCodeAuthPtr RequestAuth(const std::string& AMeetingID, const std::string& APinCode) = 0;
};
using IQ3XPinCodeWebServicePtr = Ptr<IQ3XPinCodeWebService>;

// The device kinds of push tokens; each maps to the wire value of the same
// ordinal (ANDROID, IOS, IOS_VOIP).
enum class TDeviceType { Android, iOS, iOS_voip };

struct IQ3XDeviceTokenWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XDeviceTokenWebService, IQ3XWebService, "{E4A09C72-6D1B-4B35-A8F0-9C2D7E3B1F56}")
  virtual void SendToken(TDeviceType ADeviceType, const std::string& AToken) = 0;
};
using IQ3XDeviceTokenWebServicePtr = Ptr<IQ3XDeviceTokenWebService>;

// The clients over their helpers. The user, token and PIN-code clients
// assert their helper (tags "h", "h", "web service helper").
IQ3XUserWebServicePtr CreateUserWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
IQ3XTokenWebServicePtr CreateTokenWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
IQ3XPinCodeWebServicePtr CreatePinCodeWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
IQ3XDeviceTokenWebServicePtr CreateDeviceTokenWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
