#include "WebServices/impl/RESTContactsImpl.h"

#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x::rest_contacts {

Ptr<IContact> TContact::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TContact, IContact>(AJSON);
}
IInterfacePtr TContact::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

TContactList::TContactList() : FItems(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()) {}

Ptr<IContactList> TContactList::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TContactList, IContactList>(AJSON);
}
IInterfacePtr TContactList::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XInterfaceList> TContactList::GetItems() {
  const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i) list->Add(FItems->Get(i));
  return list;
}

}  // namespace q3x::rest_contacts

namespace q3x::rest_captcha {

Ptr<ICaptcha> TCaptcha::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TCaptcha, ICaptcha>(AJSON);
}
IInterfacePtr TCaptcha::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

}  // namespace q3x::rest_captcha
