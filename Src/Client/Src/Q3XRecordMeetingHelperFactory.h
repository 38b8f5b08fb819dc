// Makes the recording helper of one meeting from the application context:
// "connectInfos", the proxy settings ("ProxySettingsRetrieverFactory",
// "proxySettingsCache", both asserted: "psrf", "psc") for a meeting service
// of its own, and the user's features ("FeaturesManager", asserted "ufm").
#pragma once

#include <cstdint>

#include "Client/Src/Q3XRecordMeetingHelper.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingView.h"
#include "Common/Q3XApplicationContext.h"

namespace q3x {

Ptr<IQ3XRecordMeetingHelper> CreateRecordMeetingHelper(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                                       const Ptr<IQ3XInMeetingView>& AInMeetingView,
                                                       int64_t AMeetingID);

}  // namespace q3x
