/*
 * Builds attendee rows from scene model lists, each holding the user infos and perhaps a moderator
 * flag. CreateItem adds the row with a style handler, and DoApplyResourceOnAttendeeItem later
 * reads the model back from the row to fill its texts, check box and delete button. A changed
 * check box goes through ModeratorChanged, which writes the model and then tells the click
 * listener. The handlers capture the factory as a bare pointer, so it has to outlive the controls
 * that can call them.
 */
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneAttendeetItemFactoryImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"

namespace q3x {

TQ3XFmxSceneAttendeeItemFactory::TQ3XFmxSceneAttendeeItemFactory(const IQ3XUserInfosUtilPtr& AUserInfosUtil,
                                                                 const std::string& ADefaultResource)
    : FUserInfosUtil(AUserInfosUtil),
      FResource(ADefaultResource.empty() ? AttendeeItemDefaultStyle : ADefaultResource) {
  Q3X_ASSERT(FUserInfosUtil, "uiu");
}

void TQ3XFmxSceneAttendeeItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                 const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                 bool AIsEnabled, int32_t /*AInsertIndex*/) {
  // Headings are taken out first, as the assertion below accepts nothing but a scene model list.
  if (CreateDelimiterItem(AListBox, AItemInfos, AListener, AIsEnabled)) return;
  const IQ3XFmxSceneItemFactoryPtr self(this);
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(AItemInfos), "iil");
  scene_item_factories::AddFactoryItem(
      AListBox, self, scene_item_factories::PersonItemHeight, FResource, AIsEnabled, AItemInfos,
      [this](ui::Control* ASender) { DoApplyResourceOnAttendeeItem(ASender); });
}

void TQ3XFmxSceneAttendeeItemFactory::UpdateItem(ui::ListBox* AListBox, int32_t AIndex,
                                                 const IInterfacePtr& AItemInfos,
                                                 const IQ3XFmxSceneItemClickListenerPtr& /*AListener*/,
                                                 bool AIsEnabled) {
  // An index without a row is ignored before the infos are checked.
  if (!AListBox || !AListBox->item(AIndex)) return;
  Q3X_ASSERT(Supports<IQ3XSceneModelList>(AItemInfos), "iil");
  scene_item_factories::RestyleItem(AListBox, AIndex, AIsEnabled, AItemInfos);
}

void TQ3XFmxSceneAttendeeItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  scene_item_factories::AddTooManyPersonsItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), FResource);
}

void TQ3XFmxSceneAttendeeItemFactory::DoApplyResourceOnAttendeeItem(ui::Control* Sender) {
  Q3X_ASSERT(Sender, "s");
  auto* item = dynamic_cast<ui::ListBoxItem*>(Sender);
  Q3X_ASSERT(item, "i");
  item->setHitTest(false);
  const IInterfacePtr data = TFmxObjectHelper::GetIntf(item);
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(data);
  const IQ3XUserInfosPtr user =
      model ? Query<IQ3XUserInfos>(model->GetSceneModel(AttendeeUserInfosKey)) : nullptr;
  Q3X_ASSERT(user, "ui");
  scene_item_factories::SetPersonTexts(item, *FUserInfosUtil, user);

  auto* check = item->findStyleResource<ui::CheckBox>("ModeratorCheck");
  if (check) {
    check->setEnabled(user->GetUserType() != EQ3XUserType::UNAUTHENTICATED);
    if (auto moderator = Query<IQ3XBoolean>(model->GetSceneModel(AttendeeIsModeratorKey))) {
      // The handler is off while the stored value is shown. Otherwise setting the box could run
      // ModeratorChanged and report a change the user didn't make.
      check->onChange = nullptr;
      check->setChecked(moderator->GetValue());
      check->onChange = [this](ui::Control* ASender) { ModeratorChanged(ASender); };
    } else {
      check->setVisible(false);
    }
    // The check box carries the whole model, because ModeratorChanged writes the flag into it. The
    // delete button carries only the user, so the listener gets a different kind of object from
    // each.
    TFmxObjectHelper::SetIntf(check, data);
  }

  scene_item_factories::ApplyPersonColumns(item->listBox(), item, scene_item_factories::PersonItemHeight);

  auto* remove = item->findStyleResource<ui::Button>("DeleteButton");
  if (remove) {
    TFmxObjectHelper::SetIntf(remove, user);
    remove->onClick = [this](ui::Control* ASender) {
      DispatchItemClick(FClickListener, ASender, ClickedControlBackground);
    };
    remove->setVisible(item->enabled());
  }

  // Runs after the delete button's visibility is set, since the margin depends on it: 15 beside a
  // visible button, 52 when the button is hidden or the style has none.
  if (check && item->styleLookup() != "attendee_withmoderator_listboxitemstyle") {
    ui::Bounds margins = check->margins();
    margins.right = remove && remove->visible() ? 15 : 52;
    check->setMargins(margins);
  }
}

void TQ3XFmxSceneAttendeeItemFactory::ModeratorChanged(ui::Control* Sender) {
  auto* check = dynamic_cast<ui::CheckBox*>(Sender);
  Q3X_ASSERT(check);
  // The new flag is stored before the dispatch, so a listener that reads the model sees the value
  // just chosen.
  if (auto model = Query<IQ3XSceneModelList>(TFmxObjectHelper::GetIntf(check)))
    model->AddSceneModel(AttendeeIsModeratorKey, MakeAs<IQ3XBoolean, TQ3XBoolean>(check->isChecked()));
  DispatchItemClick(FClickListener, check, ClickedControlModerator);
}

}  // namespace q3x
