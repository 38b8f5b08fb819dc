/*
 * Orders and searches conversation entries. Sort passes the object itself to the list as
 * comparator, so the direction fixed at construction decides each Compare; MatchFilter is
 * independent of it.
 */
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XMessageInfosFilterImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

int32_t TQ3XMessageInfosFilter::Compare(const IInterfacePtr& ALeft, const IInterfacePtr& ARight) {
  Ptr<IQ3XConversationMessageInfos> left, right;
  Q3X_ASSERT(Supports<IQ3XConversationMessageInfos>(ALeft, left), "cm1");
  Q3X_ASSERT(Supports<IQ3XConversationMessageInfos>(ARight, right), "cm2");
  const double l = left->GetDate(), r = right->GetDate();
  const int32_t newestFirst = l > r ? -1 : (l < r ? 1 : 0);
  // Dates 10.5 (left) and 10.0 (right) give -1, left first, when newest comes first; otherwise the
  // sign flips to 1.
  return FNewestFirst ? newestFirst : -newestFirst;
}

bool TQ3XMessageInfosFilter::MatchFilter(const IInterfacePtr& ASceneModel, const std::string& AFilterText) {
  Ptr<IQ3XConversationMessageInfos> entry;
  Q3X_ASSERT(Supports<IQ3XConversationMessageInfos>(ASceneModel, entry), "cm");
  const std::string filter = AsciiLowerCopy(TrimBlanks(AFilterText));
  if (filter.empty()) return true;
  // The filter must lie whole within one field: " Bob " becomes "bob" and matches "Bobby", but
  // words spread over two fields don't match.
  for (const std::string& text : {entry->GetMessage(), entry->GetUsersName(), entry->GetSenderEmail(),
                                  entry->GetSenderName(), entry->GetConversationName()})
    if (AsciiLowerCopy(text).find(filter) != std::string::npos) return true;
  return false;
}

Ptr<IQ3XInterfaceList> TQ3XMessageInfosFilter::Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) {
  Q3X_ASSERT(ASceneModelList != nullptr, "l");
  ASceneModelList->Sort(Ptr<IQ3XIntfComparator>(static_cast<IQ3XIntfComparator*>(this)));
  return ASceneModelList;
}

}  // namespace q3x
