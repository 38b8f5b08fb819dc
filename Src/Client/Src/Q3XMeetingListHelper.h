// Questions about the user's meetings: whether a meeting of the list of
// meetings to attend is started, and whether an address is among a
// meeting's organizers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

enum class TQ3XMeetingListHelperErrorCase : uint8_t {
  ecNone,
  ecNoMeetingAvailable,
  ecMeetingAvailableButNotStartedYet
};

struct IQ3XMeetingListHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingListHelper, IInterface, "{8C3D1A57-E2B4-4F90-A6D7-1B5E9C2F4A83}")
  // The first listed meeting whose unique id equals AMeetingID (exactly),
  // when it is started; else none. ANoResultCase tells why: no such
  // meeting (also without a list), or listed but not started.
  virtual Ptr<IQ3XMeetingListingInfos> GetMeetingIfStarted(const Ptr<IInterfaceList>& AMeetingList,
                                                           const std::string& AMeetingID,
                                                           TQ3XMeetingListHelperErrorCase& ANoResultCase) = 0;
  // True when AUserEmail equals one of the addresses, the case of the
  // ASCII letters ignored; false for an empty list.
  virtual bool CheckUserInOrganizerList(const std::vector<std::string>& AOrganizersEmails,
                                        const std::string& AUserEmail) = 0;
};

class TQ3XMeetingListHelper : public TInterfacedObject, public IQ3XMeetingListHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingListHelper)
  Ptr<IQ3XMeetingListingInfos> GetMeetingIfStarted(const Ptr<IInterfaceList>& AMeetingList,
                                                   const std::string& AMeetingID,
                                                   TQ3XMeetingListHelperErrorCase& ANoResultCase) override;
  bool CheckUserInOrganizerList(const std::vector<std::string>& AOrganizersEmails,
                                const std::string& AUserEmail) override;
};

}  // namespace q3x
