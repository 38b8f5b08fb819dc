// The item factory of the attendee lists of meeting edition: attendees
// with a moderator check box and a delete button, and section headings.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"

namespace q3x {

// The style lookup of attendee items when the factory is given none.
inline constexpr const char* AttendeeItemDefaultStyle =
    "contact_selected_withmoderator_listboxitemstyle_border";

class TQ3XFmxSceneAttendeeItemFactory : public scene_item_factories::TQ3XSceneItemFactoryBase {
 public:
  TQ3XFmxSceneAttendeeItemFactory(const IQ3XUserInfosUtilPtr& AUserInfosUtil,
                                  const std::string& ADefaultResource);

  Q3X_SCENE_ITEM_FACTORY_ROWS;
  void CreateTooMuchItem(ui::ListBox* AListBox) override;

 private:
  void DoApplyResourceOnAttendeeItem(ui::Control* Sender);
  void ModeratorChanged(ui::Control* Sender);

  IQ3XUserInfosUtilPtr FUserInfosUtil;
  std::string FResource;
};

}  // namespace q3x
