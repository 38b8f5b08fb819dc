/*
 * Fills one row of the workspace member list from the scene model stored on its list box item.
 * DoApplyResourceOnItem finds the user infos, writes the texts, sets up the check box and the
 * delete button, applies the column layout and binds the background click. A style may lack the
 * check box, the button or the background: each is used only if found.
 */
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XFmxWorkspaceMemberItemStylerImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

TQ3XFmxWorkspaceMemberItemStyler::TQ3XFmxWorkspaceMemberItemStyler()
    : TQ3XGenericOnClickHandler(kWorkspaceMemberItemStyle, kWorkspaceMemberItemHeight),
      FUserInfosUtil(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>()) {}

void TQ3XFmxWorkspaceMemberItemStyler::DoApplyResourceOnItem(TObject* Sender) {
  Q3X_ASSERT(Sender != nullptr, "s");
  auto* item = dynamic_cast<ui::ListBoxItem*>(Sender);
  Q3X_ASSERT(item != nullptr, "i");
  // Clicks go to the row's style objects.
  item->setHitTest(false);
  ui::ListBox* list = item->listBox();
  const IInterfacePtr data = TFmxObjectHelper::GetIntf(item);
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(data);
  // A missing model list and a missing user entry both end as null, so the assertion below covers
  // both and the later code reads model without a check.
  const IQ3XUserInfosPtr user =
      model ? Query<IQ3XUserInfos>(model->GetSceneModel(AttendeeUserInfosKey)) : nullptr;
  Q3X_ASSERT(user != nullptr, "ui");
  // Names come from other users: our labels show them as plain text (no
  // markup, no mnemonics).
  item->stylesData["ContactName"] = FUserInfosUtil->DisplayName(user);
  item->stylesData["Email"] =
      user->GetUserType() == EQ3XUserType::UNAUTHENTICATED ? std::string() : user->GetEmail();

  auto* check = item->findStyleResource<ui::CheckBox>("ModeratorCheck");
  if (check) {
    check->setEnabled(user->GetUserType() != EQ3XUserType::UNAUTHENTICATED);
    if (const auto moderator = Query<IQ3XBoolean>(model->GetSceneModel(AttendeeIsModeratorKey))) {
      // The rows are read-only here: the box reports no change.
      check->onChange = nullptr;
      check->setChecked(moderator->GetValue());
    } else {
      // Without a moderator entry in the model the role is unknown, so the box is hidden instead
      // of shown unchecked.
      check->setVisible(false);
    }
    // The check box carries the row's whole model, the delete button below only the user infos;
    // code reading them back must query accordingly.
    TFmxObjectHelper::SetIntf(check, data);
  }

  scene_item_factories::ApplyPersonColumns(list, item, kWorkspaceMemberColumnsRowHeight);

  auto* remove = item->findStyleResource<ui::Button>("DeleteButton");
  if (remove) {
    TFmxObjectHelper::SetIntf(remove, user);
    // A disabled item shows no delete button, and this choice feeds the margin below.
    remove->setVisible(item->enabled());
  }
  if (check && item->styleLookup() != "attendee_withmoderator_listboxitemstyle") {
    ui::Bounds margins = check->margins();
    // With a visible delete button the right margin is 15; with a hidden or missing one it is 52.
    margins.right = remove && remove->visible() ? 15 : 52;
    check->setMargins(margins);
  }
  // The click reaches the registered callback with the row's data.
  if (auto* background = item->findStyleResource<ui::Control>("Background")) {
    BindClick(background, item, TQ3XWorkspaceMemberItemOnClickNames::Background);
  }
}

}  // namespace q3x
