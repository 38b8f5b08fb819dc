/*
 * Orders and searches workspaces for the list. Sort hands this object to the list as its
 * comparator, so the order comes from Compare.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceInfosFilterImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

int32_t TQ3XWorkspaceInfosFilter::Compare(const IInterfacePtr& AItem1, const IInterfacePtr& AItem2) {
  Ptr<IWorkspace> a, b;
  // The assertion also fills a, so its expression has to be evaluated.
  Q3X_ASSERT(Supports<IWorkspace>(AItem1, a), "cm1");
  Q3X_ASSERT(Supports<IWorkspace>(AItem2, b), "cm2");
  const int32_t result = CompareTextAscii(a->GetName(), b->GetName());
  // "Alpha" against "Beta" gives a negative result, kept when the flag is true and negated
  // otherwise.
  return FReverseDate ? result : -result;
}

bool TQ3XWorkspaceInfosFilter::MatchFilter(const IInterfacePtr& ASceneModel, const std::string& AFilterText) {
  Ptr<IWorkspace> workspace;
  Q3X_ASSERT(Supports<IWorkspace>(ASceneModel, workspace), "cm");
  const std::string filter = AsciiLowerCopy(TrimBlanks(AFilterText));
  if (filter.empty()) return true;
  // " Sales " finds "Presales"; beyond A to Z, case still counts.
  return AsciiLowerCopy(workspace->GetName()).find(filter) != std::string::npos ||
         AsciiLowerCopy(workspace->GetTopic()).find(filter) != std::string::npos;
}

Ptr<IQ3XInterfaceList> TQ3XWorkspaceInfosFilter::Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) {
  Q3X_ASSERT(ASceneModelList != nullptr, "l");
  ASceneModelList->Sort(Ptr<IQ3XIntfComparator>(this));
  return ASceneModelList;
}

}  // namespace q3x
