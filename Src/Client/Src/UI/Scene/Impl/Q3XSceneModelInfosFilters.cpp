/*
 * Two filters that accept every model whatever the filter text and keep the order as it is; the
 * second also asserts that a model is a meeting.
 */
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

bool TQ3XDummySceneModelInfosFilter::MatchFilter(const IInterfacePtr& /*ASceneModel*/,
                                                 const std::string& /*AFilterText*/) {
  return true;
}

Ptr<IQ3XInterfaceList> TQ3XDummySceneModelInfosFilter::Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) {
  // This is the caller's own list, not a copy, so later changes to it show through both
  // references.
  return ASceneModelList;
}

bool TQ3XCurrentSceneModelInfosFilter::MatchFilter(const IInterfacePtr& ASceneModel,
                                                   const std::string& /*AFilterText*/) {
  Q3X_ASSERT(Supports<IQ3XMeetingBaseInfos>(ASceneModel), "info");
  return true;
}

Ptr<IQ3XInterfaceList> TQ3XCurrentSceneModelInfosFilter::Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) {
  return ASceneModelList;
}

}  // namespace q3x
