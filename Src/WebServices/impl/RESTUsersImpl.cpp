#include "WebServices/impl/RESTUsersImpl.h"

namespace q3x::rest_users {

Ptr<IUser> TUser::Deserialize(std::string_view AJSON) { return JsonDeserialize<TUser, IUser>(AJSON); }
IInterfacePtr TUser::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IUserMe> TUserMe::Deserialize(std::string_view AJSON) { return JsonDeserialize<TUserMe, IUserMe>(AJSON); }
IInterfacePtr TUserMe::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IPrivacy> TPrivacy::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TPrivacy, IPrivacy>(AJSON);
}
IInterfacePtr TPrivacy::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IUserSharingToken> TUserSharingToken::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TUserSharingToken, IUserSharingToken>(AJSON);
}
IInterfacePtr TUserSharingToken::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

}  // namespace q3x::rest_users
