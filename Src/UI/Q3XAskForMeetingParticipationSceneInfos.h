// The input of the join-request scene. Its content belongs to that scene;
// the UI framework only passes it through.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XAskForMeetingParticipationSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XAskForMeetingParticipationSceneInfos, IInterface,
                "{D7B3F1A5-4C8E-4A29-B6D2-9F1E3C5A7B84}")
};

}  // namespace q3x
