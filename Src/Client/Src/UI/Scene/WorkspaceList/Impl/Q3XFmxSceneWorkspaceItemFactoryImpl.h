// The row of the workspace list: the workspace's name, its members online,
// its unread count, and three clickable parts (the row, the join button and
// the discussions button).
#pragma once

#include <cstdint>

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericFmxSceneItemFactoryImpl.h"
#include "Packages/Utils/Q3XStringUtils.h"

namespace q3x {

enum class TQ3XWorkspaceItemOnClickNames : uint8_t { Background, JoinMeetingButton, WorkspaceChatButton };

inline constexpr uint32_t kWorkspaceItemHeight = 60;
inline constexpr const char* kWorkspaceItemStyle = "workspacelist_element";
inline constexpr int32_t kWorkspaceNameMaxLength = 40;
inline constexpr int32_t kWorkspaceMembersMaxLength = 70;

class TQ3XFmxWorkspaceItemStyler : public TQ3XGenericOnClickHandler<TQ3XWorkspaceItemOnClickNames> {
 public:
  TQ3XFmxWorkspaceItemStyler();

  // Asserts a sender ("s") that is a list box item ("i") holding a
  // workspace ("cm").
  void DoApplyResourceOnItem(TObject* Sender) override;

 private:
  Ptr<IQ3XStringUtils> FStringUtils;
};

}  // namespace q3x
