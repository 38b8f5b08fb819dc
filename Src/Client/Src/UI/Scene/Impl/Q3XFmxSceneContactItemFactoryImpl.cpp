/*
 * Builds contact rows with a status glyph and, if asked for, shortcut buttons over the background.
 * A row carries the user infos, even when the caller passes a scene model list around them. Each
 * style pass runs DoApplyResourceOnContactItem, which fills texts and glyph, lets ApplyBackground
 * renew the click handlers and the shortcut set, and then fits the row to the list's columns. The
 * set lives in a holder component of the row, so it can be found again by the next pass, by
 * ShortcutSetOf and on removal.
 */
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneContactItemFactoryImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace contact_item_factory_detail {

// Codes that the shortcut buttons pass to ClickOnItem. They have a meaning only for contact rows:
// meeting rows use 1 to 3 for other actions, so a listener must know which factory made the row.
constexpr int32_t ChatCode = 1;
constexpr int32_t VideoCallCode = 2;
constexpr int32_t AudioCallCode = 3;
constexpr int32_t AddContactCode = 4;

// Holds the shortcut set of the item that owns it: the set goes with the
// item, and a new style pass of the item replaces it.
class TShortcutSetHolder : public ui::Object {
 public:
  explicit TShortcutSetHolder(ui::Object* AOwner) : ui::Object(AOwner) {}
  ~TShortcutSetHolder() override { Reset(nullptr); }
  // The old set is emptied before it is let go, because others may still hold a reference to it
  // and would keep its items. Null just clears the holder.
  void Reset(const Ptr<IQ3XListboxShortcutItems>& ASet) {
    if (Set) Set->ClearItems();
    Set = ASet;
  }
  Ptr<IQ3XListboxShortcutItems> Set;
};

// Returns the first holder among the item's components, or null when there is none or no item.
// ApplyBackground makes a new holder only after this finds none, which keeps it at one per item.
TShortcutSetHolder* HolderOf(const ui::Object* AItem) {
  if (!AItem) return nullptr;
  for (ui::Object* component : AItem->components())
    if (auto* holder = dynamic_cast<TShortcutSetHolder*>(component)) return holder;
  return nullptr;
}

// The application's helper is looked up on each call, so it takes over from the fallback as soon
// as it exists. The fallback is never deleted and thus stays usable during program exit.
EOnlineStatusDisplayType OnlineDisplayType(UserOnlineStatusType AStatus) {
  if (TQ3XStylesHelper* helper = GlobalStylesHelper()) return helper->GetOnlineStatusDisplayType(AStatus);
  // Without the application's helper, one of our own: made once, not per row.
  static auto* fallback = new Ptr<TQ3XStylesHelper>(Make<TQ3XStylesHelper>());
  return (*fallback)->GetOnlineStatusDisplayType(AStatus);
}

// The status glyph of a person: colour and icon.
void ApplyOnlineStatus(ui::Object* AOnlineStatus, const IQ3XUserInfosPtr& AUser) {
  const EOnlineStatusDisplayType d = OnlineDisplayType(AUser->GetOnlineStatus());
  auto* glyph = dynamic_cast<ui::Path*>(AOnlineStatus->findByName("glyph"));
  if (!glyph) return;
  // The display type is the index into the brush names, so that array must follow the order of the
  // enum. Without a matching brush the glyph keeps its colour.
  if (auto colour = fmx_helper_detail::BrushResource(OnlineStatusBrushStyles[static_cast<size_t>(d)]))
    glyph->setFillColor(*colour);
  // Later tests win over earlier ones. An unknown status gives the question mark, a room or phone
  // name replaces it, and user id 0 replaces them all: a user with id 0 and last name "Phone" gets
  // the circle with the plus. Room names match in any ASCII case, "Phone" only as written.
  std::string path = "user_pathstyle";
  if (d == EOnlineStatusDisplayType::osdtUNKNOWN) path = "question_pathstyle";
  const std::string last = AUser->GetLastName();
  if (SameTextAscii(last, "Room SIP") || SameTextAscii(last, "Room H.323"))
    path = "roomip_light_pathstyle";
  else if (last == "Phone")
    path = "phone_light_pathstyle";
  if (AUser->GetUserId() == 0) path = "fill_user_circle_plus_pathstyle";
  glyph->setDataStyleLookup(path);
}

// The narrow look when the item's list shows two columns.
void ApplyContactLayout(ui::Control* AItem) {
  auto* item = dynamic_cast<ui::ListBoxItem*>(AItem);
  // A row not built yet takes the look with its parts.
  if (!item || item->styleLookupPending()) return;
  // An item that reports no list box may still be owned by one, so the owner is tried next. With
  // neither, the row takes the look for a single column.
  auto* list = item->listBox() ? item->listBox() : dynamic_cast<ui::ListBox*>(item->owner());
  scene_item_factories::SetPersonColumnsLook(item, list && list->columns() == 2);
}

}  // namespace contact_item_factory_detail

using namespace contact_item_factory_detail;

TQ3XFmxSceneContactItemFactory::TQ3XFmxSceneContactItemFactory(
    const IQ3XUserInfosUtilPtr& AUserInfosUtil, const std::string& ADefaultResource, bool AHasShortcut,
    const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager)
    : FUserInfosUtil(AUserInfosUtil),
      FResource(ADefaultResource.empty() ? ContactItemDefaultStyle : ADefaultResource),
      FUserFeaturesManager(AUserFeaturesManager),
      FHasShortcut(AHasShortcut) {
  Q3X_ASSERT(FUserInfosUtil, "uiu");
}

Ptr<IQ3XListboxShortcutItems> TQ3XFmxSceneContactItemFactory::ShortcutSetOf(const ui::Object* AItem) {
  TShortcutSetHolder* holder = HolderOf(AItem);
  return holder ? holder->Set : nullptr;
}

void TQ3XFmxSceneContactItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                bool AIsEnabled, int32_t /*AInsertIndex*/) {
  if (CreateDelimiterItem(AListBox, AItemInfos, AListener, AIsEnabled)) return;
  const IQ3XFmxSceneItemFactoryPtr self(this);
  IInterfacePtr user = AItemInfos;
  // A scene model list is unwrapped here, as the style pass expects to read user infos straight
  // from the row.
  if (auto model = Query<IQ3XSceneModelList>(AItemInfos)) user = model->GetSceneModel(AttendeeUserInfosKey);
  Q3X_ASSERT(Supports<IQ3XUserInfos>(user), "ui");
  TListBoxItemFactoryAlive* item = scene_item_factories::AddFactoryItem(
      AListBox, self, scene_item_factories::PersonItemHeight, FResource, AIsEnabled, user,
      [this](ui::Control* ASender) { DoApplyResourceOnContactItem(ASender); }, true);
  // A resize can follow a change of the column count, so the layout is chosen again then, not only
  // in the style pass.
  item->onResize = ApplyContactLayout;
}

bool TQ3XFmxSceneContactItemFactory::RefillItem(ui::ListBoxItem* AItem, const IInterfacePtr& AItemInfos,
                                                const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                bool AIsEnabled) {
  // Each false return means the row didn't take the new person and the caller must deal with the
  // item in another way. Headings are refused because they need a different kind of row.
  if (Supports<IQ3XString>(AItemInfos)) return false;
  IInterfacePtr user = AItemInfos;
  if (auto model = Query<IQ3XSceneModelList>(AItemInfos)) user = model->GetSceneModel(AttendeeUserInfosKey);
  if (!Supports<IQ3XUserInfos>(user)) return false;
  // A new look of the background destroys the shortcuts shown over it.
  for (ui::Object* o = ShortcutHoveredControl(); o; o = o->parent())
    if (o == AItem) return false;
  // The listener is set before the refill because a style pass run by it reads FClickListener:
  // ApplyBackground makes the row clickable or plain by it. If the refill fails, the previous
  // listener comes back for the rows that still use it.
  const IQ3XFmxSceneItemClickListenerPtr previous = FClickListener;
  FClickListener = AListener;
  if (scene_item_factories::RefillFactoryItem(AItem, this, scene_item_factories::PersonItemHeight, FResource,
                                              AIsEnabled, user))
    return true;
  FClickListener = previous;
  return false;
}

void TQ3XFmxSceneContactItemFactory::UpdateItem(ui::ListBox* AListBox, int32_t AIndex,
                                                const IInterfacePtr& AItemInfos,
                                                const IQ3XFmxSceneItemClickListenerPtr& /*AListener*/,
                                                bool AIsEnabled) {
  if (!AListBox || !AListBox->item(AIndex)) return;
  if (auto model = Query<IQ3XSceneModelList>(AItemInfos)) {
    scene_item_factories::RestyleItem(AListBox, AIndex, AIsEnabled,
                                      model->GetSceneModel(AttendeeUserInfosKey));
    return;
  }
  // Plain user infos: checked, and the item stays as it is.
  Q3X_ASSERT(Supports<IQ3XUserInfos>(AItemInfos), "ui");
}

void TQ3XFmxSceneContactItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  scene_item_factories::AddTooManyPersonsItem(AListBox, IQ3XFmxSceneItemFactoryPtr(this), FResource);
}

void TQ3XFmxSceneContactItemFactory::RemoveAndFinalizeItem(ui::ListBoxItem* AItem) {
  RemoveAndFinalizeListItem(AItem);
  // The call above takes the row out of its list but doesn't free it, so the holder would live on
  // with the row. Deleting it empties the shortcut set now; with no holder this deletes null,
  // which does nothing.
  delete HolderOf(AItem);
}

void TQ3XFmxSceneContactItemFactory::DoApplyResourceOnContactItem(ui::Control* Sender) {
  Q3X_ASSERT(Sender, "s");
  auto* item = dynamic_cast<ui::ListBoxItem*>(Sender);
  Q3X_ASSERT(item, "i");
  item->beginUpdate();
  // Pairs beginUpdate with endUpdate on every way out, an exception included; a row left in the
  // update state would not be redrawn properly.
  struct TEndUpdate {
    ui::Control* c;
    ~TEndUpdate() { c->endUpdate(); }
  } endUpdate{item};
  item->setHitTest(item->enabled());
  const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(item));
  Q3X_ASSERT(user, "u");
  scene_item_factories::SetPersonTexts(item, *FUserInfosUtil, user);

  // The status glyph is built with the item: its handlers run now.
  if (ui::Object* status = item->findStyleResource<ui::Object>("Status"))
    if (ui::Object* online = status->findByName("onlinestatus")) ApplyOnlineStatus(online, user);

  ApplyBackground(item, user);
  ApplyContactLayout(item);
}

// Gives the background one of three forms: plain without a listener, clickable without shortcuts,
// or clickable with a new shortcut set. It runs again on each style pass, so it must replace what
// the last pass left, not add to it.
void TQ3XFmxSceneContactItemFactory::ApplyBackground(ui::ListBoxItem* AItem, const IQ3XUserInfosPtr& AUser) {
  auto* panel = dynamic_cast<ui::StyledControl*>(FindItemBackground(AItem));
  TShortcutSetHolder* holder = HolderOf(AItem);
  // The set of the previous style pass went with its panel.
  if (holder) holder->Reset(nullptr);
  if (!panel) return;
  if (!FClickListener) {
    panel->setStyleLookup("listboxitem_background_noanim_panelstyle");
    return;
  }
  TFmxObjectHelper::SetIntf(panel, AUser);
  // A person who can still be added has no background click, just the add button. The null
  // assignment also removes the handler left from a contact shown earlier in the same row.
  const bool canAdd = AUser->GetCanAddAsContact();
  if (canAdd)
    panel->onClick = nullptr;
  else
    panel->onClick = [this](ui::Control* ASender) {
      DispatchItemClick(FClickListener, ASender, ClickedControlBackground);
    };
  if (!FHasShortcut) {
    panel->setStyleLookup("listboxitem_background_panelstyle");
    return;
  }
  Ptr<IQ3XListboxShortcutItems> set = MakeAs<IQ3XListboxShortcutItems, TQ3XListboxShortcutItems>(
      panel, "listboxitem_background_noanim_panelstyle",
      canAdd ? "directory_contact_shortcut_panelstyle" : "contact_shortcut_panelstyle");
  // The item owns the holder, which is why it is created with new and not stored here. Later
  // passes find it with HolderOf and only change the set inside.
  if (!holder) holder = new TShortcutSetHolder(AItem);
  holder->Reset(set);

  // Without a features manager, messages count as available.
  const bool messages = !FUserFeaturesManager || FUserFeaturesManager->IsFeatureOn("Messages", false);
  // Makes the setup function for one button. The user is captured by value, so the function may
  // run long after this pass, whenever the set builds the button. A disabled shortcut is hidden as
  // well.
  const auto init = [AUser](bool AEnabled) {
    return [AUser, AEnabled](ui::Object* AControl, ui::Object*) {
      auto* control = dynamic_cast<ui::Control*>(AControl);
      if (!control) return;
      // The click reads the user back from the button.
      TFmxObjectHelper::SetIntf(control, AUser);
      control->setEnabled(AEnabled);
      control->setVisible(AEnabled);
    };
  };
  const auto click = [this](int32_t ACode) {
    return [this, ACode](ui::Object*, ui::Object* AControl) {
      DispatchItemClick(FClickListener, AControl, ACode);
    };
  };
  // The first place is shared: a person who can be added gets a single button that reports 4,
  // while a contact gets chat, video and audio buttons that report 1, 2 and 3.
  set->AddAnItem("shortcut1", canAdd ? "user_plus_light_pathstyle" : "icon_chat_light_pathstyle",
                 init(FHasShortcut && messages), click(canAdd ? AddContactCode : ChatCode));
  if (!canAdd) {
    set->AddAnItem("shortcut2", "camera_light_pathstyle", init(FHasShortcut), click(VideoCallCode));
    set->AddAnItem("shortcut3", "speaker_pathstyle", init(FHasShortcut), click(AudioCallCode));
  }
  // The set built its normal look when it was made, before its items
  // came: the look's style event runs again over those parts instead of
  // building them a second time for every row.
  if (panel->styleLookup() == set->GetNormalStyle() && !panel->styleLookupPending() &&
      panel->onApplyStyleLookup)
    ui::App::guarded([panel] { panel->onApplyStyleLookup(panel); });
  else
    panel->setStyleLookup(set->GetNormalStyle());
}

}  // namespace q3x
