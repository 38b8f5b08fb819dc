// The user-infos utility: stateless, one instance per caller.
#pragma once

#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"

namespace q3x {

// Has no fields of its own, so results depend on the arguments and, in DisplayName, on the gateway
// suffixes in force at the call. Contains holds the list's lock while it searches.
class TQ3XUserInfosUtil : public TInterfacedObject, public virtual IQ3XUserInfosUtil {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserInfosUtil)
  bool Contains(const Ptr<IInterfaceList>& AUserInfosList, const std::string& AUserEmail) override;
  std::string DisplayName(const IQ3XUserInfosPtr& AUser) override;
  IQ3XUserInfosPtr CreateUserInfos(EQ3XUserType AUserType, const std::string& AEmail,
                                   const std::string& AFirstName, const std::string& ALastName) override;
};

}  // namespace q3x
