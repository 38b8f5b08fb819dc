// The order and the search of conversation entries (IQ3XConversationMessageInfos):
// by date, newest first for the conversation list and oldest first for the
// message list; a search text matches the message, the participants' names,
// the sender's e-mail and name or the conversation's name, with only A to Z
// folded.
#pragma once

#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XSceneModel.h"

namespace q3x {

class TQ3XMessageInfosFilter : public TInterfacedObject,
                               public virtual IQ3XIntfComparator,
                               public virtual IQ3XSceneModelInfosFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIntfComparator, IQ3XSceneModelInfosFilter)
  explicit TQ3XMessageInfosFilter(bool ANewestFirst) : FNewestFirst(ANewestFirst) {}

  // Both must be conversation entries ("cm1", "cm2"); equal dates give 0.
  int32_t Compare(const IInterfacePtr& ALeft, const IInterfacePtr& ARight) override;
  // The filter text without blanks up to U+0020 at either end; empty
  // matches every entry ("cm": not a conversation entry).
  bool MatchFilter(const IInterfacePtr& ASceneModel, const std::string& AFilterText) override;
  // Sorts the list in place and returns it ("l": no list).
  Ptr<IQ3XInterfaceList> Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) override;

 private:
  bool FNewestFirst;
};

}  // namespace q3x
