// The users JSON client and the user service of both halves.
#pragma once

#include "WebServices/Q3XUserWebServiceEx.h"
#include "WebServices/impl/Q3XRestSoapWrapperImpl.h"

namespace q3x {

class TQ3XUserWebServiceEx : public TInterfacedObject, public IQ3XUserWebServiceEx {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserWebServiceEx)
  explicit TQ3XUserWebServiceEx(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper);
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  Ptr<rest_users::IUserMe> GetMe() override;
  Ptr<rest_users::IUserSharingToken> GetFileSharingToken(const std::string& ARememberMeToken) override;
  Ptr<rest_users::IUser> GetUser(const std::string& AEMail) override;
  Ptr<rest_users::IPrivacy> GetPrivacy() override;
  void SetOnlineStatus(UserOnlineStatusType AStatus) override;

 private:
  Ptr<IQ3XRESTWebServiceHelper> FWebServiceHelper;
};

// The wrapper of the user-service factory: IQ3XUserWebService is its SOAP
// half, IQ3XUserWebServiceEx its JSON half, every other interface its own.
class TQ3XUserRestSoapWrapper final : public TQ3XRestSoapWrapper<IQ3XUserWebService, IQ3XUserWebServiceEx> {
 public:
  using TQ3XRestSoapWrapper::TQ3XRestSoapWrapper;
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;
};

}  // namespace q3x
