/*
 * Looks up a meeting by its id in a listing, telling an unknown meeting from one not yet started,
 * and checks an e-mail address against a list of organizers.
 */
#include "Client/Src/Q3XMeetingListHelper.h"

#include <algorithm>

#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x {

// The first entry with the id decides, even if a later duplicate has started. Null is returned
// with a reason in ANoResultCase; ecNone comes only with a meeting.
Ptr<IQ3XMeetingListingInfos> TQ3XMeetingListHelper::GetMeetingIfStarted(
    const Ptr<IInterfaceList>& AMeetingList, const std::string& AMeetingID,
    TQ3XMeetingListHelperErrorCase& ANoResultCase) {
  ANoResultCase = TQ3XMeetingListHelperErrorCase::ecNoMeetingAvailable;
  if (!AMeetingList) return nullptr;
  const int32_t count = AMeetingList->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    Ptr<IQ3XMeetingListingInfos> meeting = Query<IQ3XMeetingListingInfos>(AMeetingList->Get(i));
    // Entries that are not meeting listings are skipped, not treated as errors.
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

// An empty organizer list gives false.
bool TQ3XMeetingListHelper::CheckUserInOrganizerList(const std::vector<std::string>& AOrganizersEmails,
                                                     const std::string& AUserEmail) {
  return std::any_of(AOrganizersEmails.begin(), AOrganizersEmails.end(),
                     [&](const std::string& AEmail) { return SameTextAscii(AEmail, AUserEmail); });
}

}  // namespace q3x
