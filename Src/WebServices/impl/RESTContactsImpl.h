// The classes of the contact search and of the captcha. Each lists its JSON
// keys once (JsonFields); Clone writes the object and reads it back (a
// search answer's clone keeps its items, not its filter and count, which
// are not part of the answer).
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/RESTCaptcha.h"
#include "WebServices/RESTContacts.h"

namespace q3x::rest_contacts {

class TContact : public TInterfacedObject, public IContact, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IContact, IQ3XCloneable)
  static Ptr<IContact> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  void SetFirstName(const std::string& AValue) override { FFirstName = AValue; }
  void SetLastName(const std::string& AValue) override { FLastName = AValue; }
  void SetEmail(const std::string& AValue) override { FEmail = AValue; }
  std::string GetFirstName() override { return FFirstName; }
  std::string GetLastName() override { return FLastName; }
  std::string GetEmail() override { return FEmail; }
  static auto JsonFields() {
    return std::tuple{JsonKey("firstName", &TContact::FFirstName), JsonKey("lastName", &TContact::FLastName),
                      JsonKey("email", &TContact::FEmail)};
  }

 private:
  std::string FFirstName;
  std::string FLastName;
  std::string FEmail;
};

class TContactList : public TInterfacedObject, public IContactList, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IContactList, IQ3XCloneable)
  using TContactsConv = TGQ3XListConverter<IContact, TContact>;
  TContactList();
  static Ptr<IContactList> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetFilter() override { return FFilter; }
  int32_t GetMaxResult() override { return FMaxResult; }
  int32_t GetCount() override { return FItems ? FItems->GetCount() : 0; }
  Ptr<IQ3XInterfaceList> GetItems() override;
  void SetFilter(const std::string& AValue) override { FFilter = AValue; }
  void SetMaxResult(int32_t AValue) override { FMaxResult = AValue; }
  static auto JsonFields() { return std::tuple{JsonKey<TContactsConv>("items", &TContactList::FItems)}; }

 private:
  Ptr<IQ3XInterfaceList> FItems;
  std::string FFilter;
  int32_t FMaxResult = 0;
};

}  // namespace q3x::rest_contacts

namespace q3x::rest_captcha {

class TCaptcha : public TInterfacedObject, public ICaptcha, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, ICaptcha, IQ3XCloneable)
  static Ptr<ICaptcha> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetCaptchaBase64() override { return FCaptchaBase64; }
  std::string GetChallenge() override { return FChallenge; }
  static auto JsonFields() {
    return std::tuple{JsonKey("captchaImageBase64", &TCaptcha::FCaptchaBase64),
                      JsonKey("challenge", &TCaptcha::FChallenge)};
  }

 private:
  std::string FCaptchaBase64;
  std::string FChallenge;
};

}  // namespace q3x::rest_captcha
