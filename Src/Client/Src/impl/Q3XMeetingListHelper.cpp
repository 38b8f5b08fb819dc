#include "Client/Src/Q3XMeetingListHelper.h"

#include <algorithm>

namespace q3x {

Ptr<IQ3XMeetingListingInfos> TQ3XMeetingListHelper::GetMeetingIfStarted(
    const Ptr<IInterfaceList>& AMeetingList, const std::string& AMeetingID,
    TQ3XMeetingListHelperErrorCase& ANoResultCase) {
  ANoResultCase = TQ3XMeetingListHelperErrorCase::ecNoMeetingAvailable;
  if (!AMeetingList) return nullptr;
  const int32_t count = AMeetingList->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    Ptr<IQ3XMeetingListingInfos> meeting = Query<IQ3XMeetingListingInfos>(AMeetingList->Get(i));
    if (!meeting || meeting->GetUniqueMeetingId() != AMeetingID) continue;
    if (!meeting->GetStarted()) {
      ANoResultCase = TQ3XMeetingListHelperErrorCase::ecMeetingAvailableButNotStartedYet;
      return nullptr;
    }
    ANoResultCase = TQ3XMeetingListHelperErrorCase::ecNone;
    return meeting;
  }
  return nullptr;
}

bool TQ3XMeetingListHelper::CheckUserInOrganizerList(const std::vector<std::string>& AOrganizersEmails,
                                                     const std::string& AUserEmail) {
  // Identical texts are equal and letter case counts.
  return std::find(AOrganizersEmails.begin(), AOrganizersEmails.end(), AUserEmail) != AOrganizersEmails.end();
}

}  // namespace q3x
