// The order and the search of the workspace list: by name, ignoring the
// case of A to Z; a search text matches the name, or else the topic.
#pragma once

#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XSceneModel.h"

namespace q3x {

class TQ3XWorkspaceInfosFilter : public TInterfacedObject,
                                 public virtual IQ3XIntfComparator,
                                 public virtual IQ3XSceneModelInfosFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIntfComparator, IQ3XSceneModelInfosFilter)
  // AReverseDate: names from A to Z (otherwise from Z to A).
  explicit TQ3XWorkspaceInfosFilter(bool AReverseDate) : FReverseDate(AReverseDate) {}

  // Both must be workspaces ("cm1", "cm2"); a name that is the start of the
  // other comes first.
  int32_t Compare(const IInterfacePtr& AItem1, const IInterfacePtr& AItem2) override;
  // The filter text without blanks up to U+0020 at either end; empty
  // matches every workspace ("cm": not a workspace).
  bool MatchFilter(const IInterfacePtr& ASceneModel, const std::string& AFilterText) override;
  // Sorts the list in place and returns it ("l": no list).
  Ptr<IQ3XInterfaceList> Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) override;

 private:
  bool FReverseDate;
};

}  // namespace q3x
