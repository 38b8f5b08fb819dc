// The class of one person in a meeting or its waiting room, and the
// converters of one person and of a list of persons, shared by the models
// that carry them.
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/Q3XMeetingUser.h"
#include "WebServices/RESTCommon.h"

namespace q3x {

// A new empty interface list.
Ptr<IQ3XInterfaceList> NewRESTInterfaceList();

class TQ3XJsonMeetingUser : public TInterfacedObject, public IQ3XMeetingUser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingUser)
  TQ3XJsonMeetingUser() = default;
  TQ3XJsonMeetingUser(std::string AUserKey, std::string AFullname, bool AIsOrganizer, bool AIsAnonymous,
                      std::string ARequestUID);
  static Ptr<IQ3XMeetingUser> Deserialize(std::string_view AJSON);

  void Assign(const Ptr<IQ3XMeetingUser>& ASource) override;
  std::string GetUserKey() override { return FUserKey; }
  std::string GetFullname() override { return FFullname; }
  bool GetIsOrganizer() override { return FIsOrganizer; }
  bool GetIsAnonymous() override { return FIsAnonymous; }
  std::string GetRequestUID() override { return FRequestUID; }
  void SetUserKey(const std::string& AValue) { FUserKey = AValue; }
  void SetFullname(const std::string& AValue) { FFullname = AValue; }
  void SetIsOrganizer(bool AValue) { FIsOrganizer = AValue; }
  void SetIsAnonymous(bool AValue) { FIsAnonymous = AValue; }
  void SetRequestUID(const std::string& AValue) { FRequestUID = AValue; }

  static auto JsonFields() {
    using T = TQ3XJsonMeetingUser;
    return std::tuple{JsonKey("userKey", &T::FUserKey, jnOptional),
                      JsonKey("fullname", &T::FFullname, jnOptional),
                      JsonKey("organizer", &T::FIsOrganizer, jnOptional),
                      JsonKey("unauthenticated", &T::FIsAnonymous, jnOptional),
                      JsonKey("requestId", &T::FRequestUID, jnOptional)};
  }

 private:
  std::string FUserKey;
  std::string FFullname;
  bool FIsOrganizer = false;
  bool FIsAnonymous = false;
  std::string FRequestUID;
};

// A list of interfaces I of the mapped class T as a JSON array, one element
// per item in order (an item of another class as null); reading keeps the
// elements that are objects, in order, and gives an empty list for a value
// that is not an array.
template <Interface I, JsonMapped T>
struct TQ3XObjectListConv {
  static TJson ToJSON(const Ptr<IQ3XInterfaceList>& AValue) {
    TJson out = TJson::array();
    const int32_t n = AValue ? AValue->GetCount() : 0;
    for (int32_t i = 0; i < n; ++i) {
      Ptr<I> item;
      Supports<I>(AValue->Get(i), item);
      out.push_back(TInterfaceConv<I, T>::ToJSON(item));
    }
    return out;
  }
  static Ptr<IQ3XInterfaceList> FromJSON(const TJson& AJson) {
    const Ptr<IQ3XInterfaceList> list = NewRESTInterfaceList();
    if (!AJson.is_array()) return list;
    for (const TJson& element : AJson)
      if (element.is_object()) list->Add(TInterfaceConv<I, T>::FromJSON(element));
    return list;
  }
};

// One person: a TQ3XJsonMeetingUser as a JSON object, anything else as
// null; a JSON object read as a new person, anything else as none.
using TQ3XMeetingUserConv = TInterfaceConv<IQ3XMeetingUser, TQ3XJsonMeetingUser>;
using TQ3XMeetingUsersConv = TQ3XObjectListConv<IQ3XMeetingUser, TQ3XJsonMeetingUser>;

}  // namespace q3x
