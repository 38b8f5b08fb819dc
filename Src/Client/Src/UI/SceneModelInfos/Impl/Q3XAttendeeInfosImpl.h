// The attendee value class: a user infos with the member's roles, connected
// flag and a stack of operation statuses (the initial status at the bottom,
// at most one pending change on top). Every user operation is answered by
// the wrapped user infos.
#pragma once

#include <vector>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/Q3XAttendeeInfos.h"

namespace q3x {

class TQ3XAttendeeInfos : public TInterfacedObject,
                          public IQ3XCloneable,
                          public virtual IQ3XAttendeeInfos,
                          public virtual IQ3XUserInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable, IQ3XAttendeeInfos, IQ3XUserInfos)

  // The status starts as ALREADY_IN_ATTENDEES when AIsAlreadyInAttendees,
  // else NOT_IN_ATTENDEES.
  TQ3XAttendeeInfos(IQ3XUserInfosPtr AUserInfos, bool AIsAlreadyInAttendees, bool AIsConnected,
                    TQ3XSetOfTQ3XRoleType ARoles);

  // A new attendee infos over a clone of the user infos (which must be
  // cloneable), with the same roles, connected flag and status stack.
  IInterfacePtr Clone() override;

  bool HasRole(TQ3XRoleType ARoleType) override { return FRoles.Contains(ARoleType); }
  void AddRole(TQ3XRoleType ARoleType) override;
  void RemoveRole(TQ3XRoleType ARoleType) override;
  TQ3XOperationStatus GetOperation() override { return FOperationStatus.back(); }
  void UpdateOperations(TQ3XOperationStatus AOperationType) override;
  IQ3XUserInfosPtr GetUserInfos() override { return FUserInfos; }
  void SetUserInfos(const IQ3XUserInfosPtr& AUserInformations) override { FUserInfos = AUserInformations; }
  bool GetIsConnected() override { return FIsConnected; }

  // Forwarded to the user infos; Assign changes neither roles, status nor
  // connected flag.
  void Assign(const IQ3XUserBaseInfosPtr& ASource) override { FUserInfos->Assign(ASource); }
  EQ3XUserType GetUserType() override { return FUserInfos->GetUserType(); }
  void SetUserType(EQ3XUserType AValue) override { FUserInfos->SetUserType(AValue); }
  std::string GetEmail() override { return FUserInfos->GetEmail(); }
  void SetEmail(const std::string& AEmail) override { FUserInfos->SetEmail(AEmail); }
  std::string GetFirstName() override { return FUserInfos->GetFirstName(); }
  std::string GetLastName() override { return FUserInfos->GetLastName(); }
  std::string GetLanguage() override { return FUserInfos->GetLanguage(); }
  std::string GetTimeZoneID() override { return FUserInfos->GetTimeZoneID(); }
  std::string GetFullName() override { return FUserInfos->GetFullName(); }
  uint32_t GetUserId() override { return FUserInfos->GetUserId(); }
  void SetUserId(uint32_t AUserId) override { FUserInfos->SetUserId(AUserId); }
  UserOnlineStatusType GetOnlineStatus() override { return FUserInfos->GetOnlineStatus(); }
  IQ3XFeaturesPtr GetFeatures() override { return FUserInfos->GetFeatures(); }
  IQ3XUserTokenPtr GetUserToken() override { return FUserInfos->GetUserToken(); }
  void SetUserToken(const IQ3XUserTokenPtr& AUserToken) override { FUserInfos->SetUserToken(AUserToken); }
  bool GetCanAddAsContact() override { return FUserInfos->GetCanAddAsContact(); }
  void SetCanAddAsContact(bool AValue) override { FUserInfos->SetCanAddAsContact(AValue); }

  TQ3XSetOfTQ3XRoleType GetRoles() const { return FRoles; }

 private:
  IQ3XUserInfosPtr FUserInfos;
  TQ3XSetOfTQ3XRoleType FRoles;
  bool FIsConnected = false;
  std::vector<TQ3XOperationStatus> FOperationStatus;
};

}  // namespace q3x
