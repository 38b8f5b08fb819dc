// The instant-meeting helper's converter of full infos to editing infos.
#pragma once

#include "Client/Src/UI/Scene/Q3XMeetingInfosConverter.h"

namespace q3x {

class TQ3XMeetingInfosConverter : public TInterfacedObject, public IQ3XMeetingInfosConverter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingInfosConverter)
  IQ3XMeetingEditingInfosPtr ConvertMeetingFullInfosToMeetingEditingInfos(
      const IQ3XMeetingFullInfosPtr& AMeetingFullInfos) override;
};

}  // namespace q3x
