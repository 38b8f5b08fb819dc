// Inviting more people into the running meeting: the helper fetches the
// meeting's description, has the server validate it (which tells the seats
// left) and opens the meeting edition's invite page on the stage that
// asked. Main thread only.
#pragma once

#include <cstdint>

#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XStageController;

struct IQ3XInviteInMeetingHelper : virtual IInterface {
  Q3X_INTERFACE(IQ3XInviteInMeetingHelper, IInterface, "{3B7D9E25-1C48-4A6F-8E03-D5A2F7C19B64}")
  // Starts the flow; the invite page is pushed on AHostStageController (kept
  // weakly) once the server validated the meeting. Errors end it silently.
  virtual void ShowMeetingAttendeesSelection(const Ptr<IQ3XStageController>& AHostStageController) = 0;
  virtual void SetIsOrganizer(bool AValue) = 0;
  virtual bool IsOrganizer() = 0;
};

// The helper over the application context's connect infos and proxy
// settings ("connectInfos", "ProxySettingsRetrieverFactory",
// "proxySettingsCache"); AStageController is required ("mcs").
Ptr<IQ3XInviteInMeetingHelper> CreateInviteInMeetingHelper(
    const Ptr<IQ3XApplicationContext>& AApplicationContext, const Ptr<IQ3XStageController>& AStageController,
    int64_t AMeetingId, bool AIsOrganizer);

}  // namespace q3x
