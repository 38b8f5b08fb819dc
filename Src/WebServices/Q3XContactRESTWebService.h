// Three small JSON clients: the directory search and contact requests, the
// captcha of a login, and the deletion of the signed-in user's account.
// Every call blocks and raises what fails.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Q3XRESTWebServiceHelper.h"
#include "WebServices/RESTCaptcha.h"
#include "WebServices/RESTContacts.h"

namespace q3x {

struct IQ3XContactRESTWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XContactRESTWebService, IQ3XWebService, "{D3FFE61F-B2F8-4E3F-8BFA-3D2003CEE3C5}")
  // Up to ACount people matching AFilter; a filter of fewer than 3
  // characters asks nothing and gives an empty list. The list carries the
  // filter and the count.
  virtual Ptr<rest_contacts::IContactList> Search(const std::string& AFilter, int32_t ACount) = 0;
  // A contact request to that address; a boxed true (IQ3XBoolean) once the
  // server took it.
  virtual IInterfacePtr AddContact(const std::string& ARecipientEmail) = 0;
};

struct IQ3XCaptchaWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XCaptchaWebService, IQ3XWebService, "{219A007C-E923-49A3-B084-D66730518870}")
  // Without credentials.
  virtual Ptr<rest_captcha::ICaptcha> GetCaptcha(const std::string& ALogin) = 0;
};

struct IQ3XDelUserWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XDelUserWebService, IQ3XWebService, "{3E523E66-EDAC-455C-B5BD-65DFD53ED367}")
  // Deletes the signed-in user's account, confirmed by the password, which
  // lives only in the request's body and is wiped with it.
  virtual void SendPassword(const TQ3XSecureString& Password) = 0;
};

Ptr<IQ3XContactRESTWebService> CreateContactRESTWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);
Ptr<IQ3XCaptchaWebService> CreateCaptchaWebService(const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);
Ptr<IQ3XDelUserWebService> CreateDelUserWebService(const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
