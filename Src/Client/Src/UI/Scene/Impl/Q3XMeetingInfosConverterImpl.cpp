/*
 * Gives editing infos as a clone of the full infos, or null when the source cannot be cloned or
 * the clone lacks that interface.
 */
#include "Client/Src/UI/Scene/Impl/Q3XMeetingInfosConverterImpl.h"

#include "Packages/Utils/Q3XCloneable.h"

namespace q3x {

IQ3XMeetingEditingInfosPtr TQ3XMeetingInfosConverter::ConvertMeetingFullInfosToMeetingEditingInfos(
    const IQ3XMeetingFullInfosPtr& AMeetingFullInfos) {
  const Ptr<IQ3XCloneable> cloneable = Query<IQ3XCloneable>(AMeetingFullInfos);
  if (!cloneable) return nullptr;
  return Query<IQ3XMeetingEditingInfos>(cloneable->Clone());
}

}  // namespace q3x
