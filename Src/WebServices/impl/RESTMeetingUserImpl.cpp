#include "WebServices/impl/RESTMeetingUserImpl.h"

#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

TQ3XJsonMeetingUser::TQ3XJsonMeetingUser(std::string AUserKey, std::string AFullname, bool AIsOrganizer,
                                         bool AIsAnonymous, std::string ARequestUID)
    : FUserKey(std::move(AUserKey)),
      FFullname(std::move(AFullname)),
      FIsOrganizer(AIsOrganizer),
      FIsAnonymous(AIsAnonymous),
      FRequestUID(std::move(ARequestUID)) {}

Ptr<IQ3XMeetingUser> TQ3XJsonMeetingUser::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJsonMeetingUser, IQ3XMeetingUser>(AJSON);
}

void TQ3XJsonMeetingUser::Assign(const Ptr<IQ3XMeetingUser>& ASource) {
  if (!ASource) return;
  FUserKey = ASource->GetUserKey();
  FFullname = ASource->GetFullname();
  FIsOrganizer = ASource->GetIsOrganizer();
  FIsAnonymous = ASource->GetIsAnonymous();
  FRequestUID = ASource->GetRequestUID();
}

Ptr<IQ3XInterfaceList> NewRESTInterfaceList() { return MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>(); }

}  // namespace q3x
