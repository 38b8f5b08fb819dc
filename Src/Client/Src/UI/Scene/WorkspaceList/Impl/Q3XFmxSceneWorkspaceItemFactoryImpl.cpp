/*
 * Fills one row of the workspace list when its item's style is applied. The constructor hands the
 * style name and row height to the generic click handler base and makes the string helper.
 * DoApplyResourceOnItem then finds the styled parts by name, takes the workspace from the
 * interface attached to the item, and writes the texts and the unread badge. A part the style
 * lacks is skipped.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XFmxSceneWorkspaceItemFactoryImpl.h"

#include <string>

#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

TQ3XFmxWorkspaceItemStyler::TQ3XFmxWorkspaceItemStyler()
    : TQ3XGenericOnClickHandler(kWorkspaceItemStyle, kWorkspaceItemHeight),
      FStringUtils(MakeAs<IQ3XStringUtils, TQ3XStringUtils>()) {}

void TQ3XFmxWorkspaceItemStyler::DoApplyResourceOnItem(TObject* Sender) {
  Q3X_ASSERT(Sender != nullptr, "s");
  auto* item = dynamic_cast<ui::ListBoxItem*>(Sender);
  Q3X_ASSERT(item != nullptr, "i");
  using enum TQ3XWorkspaceItemOnClickNames;
  if (auto* chat = item->findStyleResource<ui::Control>("chat_workspace_button"))
    BindClick(chat, item, WorkspaceChatButton);
  if (auto* join = item->findStyleResource<ui::Control>("join_meeting_button"))
    BindClick(join, item, JoinMeetingButton);
  // Hit testing follows the enabled state, so a disabled row is not itself a mouse target.
  item->setHitTest(item->enabled());
  Ptr<IWorkspace> workspace;
  Q3X_ASSERT(Supports<IWorkspace>(TFmxObjectHelper::GetIntf(item), workspace), "cm");
  // Names and topics come from other users: they are set as plain text
  // (our labels know no markup and no mnemonics).
  item->stylesData["name_label"] =
      FStringUtils->TruncText(workspace->GetName(), kWorkspaceNameMaxLength, "...");
  // With 3 of 12 members connected the text starts with "3/12 "; the limit applies to the whole
  // text, translated word included.
  item->stylesData["members_label"] = FStringUtils->TruncText(
      std::to_string(workspace->GetConnectedMembersCount()) + "/" +
          std::to_string(workspace->GetMembersCount()) + " " + GetRSText("RSWorkspaceOnlineMembers"),
      kWorkspaceMembersMaxLength, "...");
  // 0 hides the circle, 9 is written as "9", and 10 or more as "+9".
  const int64_t unread = workspace->GetUnreadMessagesCount();
  if (auto* circle = item->findStyleResource<ui::Circle>("CountCircle")) circle->setVisible(unread > 0);
  if (auto* count = item->findStyleResource<ui::Label>("Count"))
    count->setText(unread < 10 ? std::to_string(unread) : std::string("+9"));
  if (auto* background = item->findStyleResource<ui::Control>("Background"))
    BindClick(background, item, Background);
}

}  // namespace q3x
