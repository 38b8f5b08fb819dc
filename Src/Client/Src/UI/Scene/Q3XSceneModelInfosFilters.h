// The two pass-through filters of the lists that are neither contacts nor
// attendees: every model matches, and the list keeps the caller's order.
#pragma once

#include "Packages/Utils/Q3XSceneModel.h"

namespace q3x {

// Every model matches; Sort returns the very list it is given.
class TQ3XDummySceneModelInfosFilter : public TInterfacedObject, public virtual IQ3XSceneModelInfosFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneModelInfosFilter)
  bool MatchFilter(const IInterfacePtr& ASceneModel, const std::string& AFilterText) override;
  Ptr<IQ3XInterfaceList> Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) override;
};

// The same for lists of meetings only: a model that is not a meeting fails
// the assertion.
class TQ3XCurrentSceneModelInfosFilter : public TInterfacedObject, public virtual IQ3XSceneModelInfosFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneModelInfosFilter)
  bool MatchFilter(const IInterfacePtr& ASceneModel, const std::string& AFilterText) override;
  Ptr<IQ3XInterfaceList> Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) override;
};

}  // namespace q3x
