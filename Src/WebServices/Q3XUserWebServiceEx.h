// The JSON client of the server's user resources: the signed-in user with
// tokens and feature switches, another user by e-mail, the privacy texts, a
// file-sharing token and the signed-in user's online status; and the user
// service that one object hands out with both halves, the SOAP user service
// and this one. Every call carries the user's credentials, blocks and
// raises what fails.
#pragma once

#include <string>

#include "WebServices/Q3XRESTWebServiceHelper.h"
#include "WebServices/Q3XUserWebServices.h"
#include "WebServices/RESTUsers.h"

namespace q3x {

struct IQ3XUserWebServiceEx : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XUserWebServiceEx, IQ3XWebService, "{A30DF0A8-37C0-4A8A-8889-F542B74B542D}")
  virtual Ptr<rest_users::IUserMe> GetMe() = 0;
  virtual Ptr<rest_users::IUserSharingToken> GetFileSharingToken(const std::string& ARememberMeToken) = 0;
  // AEMail travels as one path segment.
  virtual Ptr<rest_users::IUser> GetUser(const std::string& AEMail) = 0;
  // In the UI language (the desktop session's when the system language is
  // chosen).
  virtual Ptr<rest_users::IPrivacy> GetPrivacy() = 0;
  virtual void SetOnlineStatus(UserOnlineStatusType AStatus) = 0;
};
using IQ3XUserWebServiceExPtr = Ptr<IQ3XUserWebServiceEx>;

IQ3XUserWebServiceExPtr CreateUserWebServiceEx(const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);

// One object that answers IQ3XUserWebService with ASoap and
// IQ3XUserWebServiceEx with ARest (ask it for either), and as their helper
// (IQ3XWebServiceHelper, also what its GetWebServiceHelper returns): the
// proxy-settings retriever set on it reaches the helpers of both halves, the
// service port the SOAP half's.
Ptr<IQ3XWebService> CreateUserRestSoapWebService(const IQ3XUserWebServicePtr& ASoap,
                                                 const IQ3XUserWebServiceExPtr& ARest);

// The two-letter code of the UI language, lower case: the chosen language,
// the desktop session's when the system language is chosen.
std::string RESTLanguageCode();

}  // namespace q3x
