// The contacts, captcha and account-deletion JSON clients: one request per
// call on a client of its own, no state.
#pragma once

#include "WebServices/Q3XContactRESTWebService.h"

namespace q3x {

// What the three clients share: the helper given at creation.
class TQ3XRESTWebServiceBase : public TInterfacedObject, public virtual IQ3XWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebService)
  explicit TQ3XRESTWebServiceBase(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper);
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }

 protected:
  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
};

class TQ3XContactRESTWebService final : public TQ3XRESTWebServiceBase, public IQ3XContactRESTWebService {
 public:
  Q3X_IMPLEMENTS(TQ3XRESTWebServiceBase, IQ3XContactRESTWebService)
  using TQ3XRESTWebServiceBase::GetWebServiceHelper;
  using TQ3XRESTWebServiceBase::TQ3XRESTWebServiceBase;
  Ptr<rest_contacts::IContactList> Search(const std::string& AFilter, int32_t ACount) override;
  IInterfacePtr AddContact(const std::string& ARecipientEmail) override;
};

class TQ3XCaptchaWebService final : public TQ3XRESTWebServiceBase, public IQ3XCaptchaWebService {
 public:
  Q3X_IMPLEMENTS(TQ3XRESTWebServiceBase, IQ3XCaptchaWebService)
  using TQ3XRESTWebServiceBase::TQ3XRESTWebServiceBase;
  Ptr<rest_captcha::ICaptcha> GetCaptcha(const std::string& ALogin) override;
};

class TQ3XDelUserWebService final : public TQ3XRESTWebServiceBase, public IQ3XDelUserWebService {
 public:
  Q3X_IMPLEMENTS(TQ3XRESTWebServiceBase, IQ3XDelUserWebService)
  using TQ3XRESTWebServiceBase::TQ3XRESTWebServiceBase;
  void SendPassword(const TQ3XSecureString& Password) override;
};

}  // namespace q3x
