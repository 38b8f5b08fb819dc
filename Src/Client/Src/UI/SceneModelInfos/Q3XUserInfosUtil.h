// Finds users by e-mail in a list, builds the name shown for a user and
// creates user records from an address and optional names.
#pragma once

#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

struct IQ3XUserInfosUtil : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserInfosUtil, IInterface, "{6A1C0E5B-7B7E-4E3B-9C55-0B7B2B5F1C21}")
  // True when a user of the list has AUserEmail, ASCII letter case ignored.
  virtual bool Contains(const Ptr<IInterfaceList>& AUserInfosList, const std::string& AUserEmail) = 0;
  // The e-mail for a user made from an address alone, the first name for a
  // gateway pseudo-user, else "First Last".
  virtual std::string DisplayName(const IQ3XUserInfosPtr& AUser) = 0;
  // A user record with user id 0, OFFLINE, no token and no features; the
  // names come from the address when either is blank.
  virtual IQ3XUserInfosPtr CreateUserInfos(EQ3XUserType AUserType, const std::string& AEmail,
                                           const std::string& AFirstName, const std::string& ALastName) = 0;
};
using IQ3XUserInfosUtilPtr = Ptr<IQ3XUserInfosUtil>;

}  // namespace q3x
