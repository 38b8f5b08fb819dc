// A user seen as a member of a group being edited (a workspace's members,
// the people offered by an attendee selection): the member's roles in the
// group, whether the member is connected, and the change pending for the
// member since the list was loaded. An attendee infos also answers as the
// user infos it wraps.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "WebServices/Q3XUserInfos.h"

namespace q3x {

#define Q3X_ROLE_TYPE_VALUES(X) X(ADMINISTRATOR) X(MODERATOR) X(PARTICIPANT)
Q3X_SOAP_ENUM(TQ3XRoleType, Q3X_ROLE_TYPE_VALUES)
#undef Q3X_ROLE_TYPE_VALUES

#define Q3X_OPERATION_STATUS_VALUES(X) \
  X(NOT_IN_ATTENDEES) X(ALREADY_IN_ATTENDEES) X(ADDED) X(REMOVED) X(UPDATED)
Q3X_SOAP_ENUM(TQ3XOperationStatus, Q3X_OPERATION_STATUS_VALUES)
#undef Q3X_OPERATION_STATUS_VALUES

// A set of roles: one bit per role, any combination.
class TQ3XSetOfTQ3XRoleType {
 public:
  constexpr TQ3XSetOfTQ3XRoleType() = default;
  constexpr TQ3XSetOfTQ3XRoleType(std::initializer_list<TQ3XRoleType> ARoles) {
    for (const TQ3XRoleType r : ARoles) Include(r);
  }
  constexpr bool Contains(TQ3XRoleType ARole) const { return (FBits & Bit(ARole)) != 0; }
  constexpr void Include(TQ3XRoleType ARole) { FBits |= Bit(ARole); }
  constexpr void Exclude(TQ3XRoleType ARole) { FBits &= static_cast<uint8_t>(~Bit(ARole)); }
  constexpr void Clear() { FBits = 0; }
  constexpr bool Empty() const { return FBits == 0; }
  friend constexpr bool operator==(TQ3XSetOfTQ3XRoleType, TQ3XSetOfTQ3XRoleType) = default;

 private:
  static constexpr uint8_t Bit(TQ3XRoleType ARole) {
    return static_cast<uint8_t>(1u << static_cast<int>(ARole));
  }
  uint8_t FBits = 0;
};

struct IQ3XAttendeeInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XAttendeeInfos, IInterface, "{6F1C2B8E-4A37-4D90-B5E2-8C3D7A1F0E64}")
  virtual bool HasRole(TQ3XRoleType ARoleType) = 0;
  // Both record UPDATED, also when the role was already there (or absent).
  virtual void AddRole(TQ3XRoleType ARoleType) = 0;
  virtual void RemoveRole(TQ3XRoleType ARoleType) = 0;
  // The pending change, or the initial status when nothing is pending.
  virtual TQ3XOperationStatus GetOperation() = 0;
  // Records a change: ADDED, REMOVED or UPDATED (the two initial statuses
  // change nothing).
  virtual void UpdateOperations(TQ3XOperationStatus AOperationType) = 0;
  virtual IQ3XUserInfosPtr GetUserInfos() = 0;
  virtual void SetUserInfos(const IQ3XUserInfosPtr& AUserInformations) = 0;
  virtual bool GetIsConnected() = 0;
};
using IQ3XAttendeeInfosPtr = Ptr<IQ3XAttendeeInfos>;

// "NOT_IN_ATTENDEES", "ALREADY_IN_ATTENDEES", "ADDED", "REMOVED", "UPDATED".
inline std::string OperationStatusToString(TQ3XOperationStatus AStatus) {
  return std::string(soap::EnumText(AStatus));
}

}  // namespace q3x
