// The order and search-box match of contact lists: users by online status
// (online, busy, away, forced away, offline, forced offline, unknown), then
// by display name; a user matches when every word of the filter text is
// found in its e-mail, first or last name (accents and letter case aside).
#pragma once

#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"
#include "Packages/Utils/Q3XSceneModel.h"

namespace q3x {

class TQ3XContactInfosFilter : public TInterfacedObject,
                               public virtual IQ3XIntfComparator,
                               public virtual IQ3XSceneModelInfosFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIntfComparator, IQ3XSceneModelInfosFilter)
  explicit TQ3XContactInfosFilter(const IQ3XUserInfosUtilPtr& AUserInfosUtil);

  bool MatchFilter(const IInterfacePtr& ASceneModel, const std::string& AFilterText) override;
  // Sorts the list in place and returns it.
  Ptr<IQ3XInterfaceList> Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) override;
  int32_t Compare(const IInterfacePtr& AItem1, const IInterfacePtr& AItem2) override;

  // The rank of a status in the order above (0 first).
  static int StatusRank(UserOnlineStatusType AStatus);
  // Lower-cased (the same in every locale) and without accents.
  static std::string NormalizeText(std::string_view AText);

 private:
  IQ3XUserInfosUtilPtr FUserInfosUtil;
};

}  // namespace q3x
