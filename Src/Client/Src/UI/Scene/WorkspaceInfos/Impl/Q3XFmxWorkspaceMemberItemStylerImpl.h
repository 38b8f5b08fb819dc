// The row of the workspace member lists: the member's name and e-mail
// address (none for a guest), a moderator check box and a delete button,
// and the row's background as its only clickable part. Lists lower than
// 140 with more rows than fit go two columns.
#pragma once

#include <cstdint>

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericFmxSceneItemFactoryImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"

namespace q3x {

enum class TQ3XWorkspaceMemberItemOnClickNames : uint8_t { Background };

inline constexpr uint32_t kWorkspaceMemberItemHeight = 60;
inline constexpr const char* kWorkspaceMemberItemStyle =
    "contact_selected_withmoderator_listboxitemstyle_border";
// The row height the two-column rule counts with.
inline constexpr float kWorkspaceMemberColumnsRowHeight = 56;

class TQ3XFmxWorkspaceMemberItemStyler
    : public TQ3XGenericOnClickHandler<TQ3XWorkspaceMemberItemOnClickNames> {
 public:
  TQ3XFmxWorkspaceMemberItemStyler();

  // Asserts a sender ("s") that is a list box item ("i") whose data holds
  // the member's user infos ("ui").
  void DoApplyResourceOnItem(TObject* Sender) override;

 private:
  IQ3XUserInfosUtilPtr FUserInfosUtil;
};

}  // namespace q3x
