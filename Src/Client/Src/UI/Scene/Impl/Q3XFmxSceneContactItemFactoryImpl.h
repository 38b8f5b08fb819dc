// The item factory of contact lists: contacts, directory users and typed
// addresses with their online status and shortcut buttons, and section
// headings.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"
#include "UI/Q3XFMXHelper.h"

namespace q3x {

// The style lookup of contact items when the factory is given none.
inline constexpr const char* ContactItemDefaultStyle = "contact_listboxitemstyle_border";

class TQ3XFmxSceneContactItemFactory : public scene_item_factories::TQ3XSceneItemFactoryBase,
                                       public virtual IQ3XFmxSceneItemRefill {
 public:
  Q3X_IMPLEMENTS(TQ3XSceneItemFactoryBase, IQ3XFmxSceneItemRefill)
  // AUserFeaturesManager may be nil ("uiu": no user-infos utility).
  TQ3XFmxSceneContactItemFactory(const IQ3XUserInfosUtilPtr& AUserInfosUtil,
                                 const std::string& ADefaultResource, bool AHasShortcut,
                                 const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager);

  // UpdateItem: a scene model list refills the item with its
  // "attendeeUserInfos"; plain user infos leave the item as it is.
  Q3X_SCENE_ITEM_FACTORY_ROWS;
  void CreateTooMuchItem(ui::ListBox* AListBox) override;
  // A contact row takes another person (not a section heading), unless the
  // pointer is over its shortcuts: a click on one may be running.
  bool RefillItem(ui::ListBoxItem* AItem, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) override;
  // Also drops the item's shortcut set.
  void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) override;

  // The shortcut set of a contact item; nil when it has none. Each item has
  // at most one: a new style pass replaces it.
  static Ptr<IQ3XListboxShortcutItems> ShortcutSetOf(const ui::Object* AItem);

 private:
  void DoApplyResourceOnContactItem(ui::Control* Sender);
  void ApplyBackground(ui::ListBoxItem* AItem, const IQ3XUserInfosPtr& AUser);

  IQ3XUserInfosUtilPtr FUserInfosUtil;
  std::string FResource;
  IQ3XUserFeaturesManagerPtr FUserFeaturesManager;
  bool FHasShortcut;
};

}  // namespace q3x
