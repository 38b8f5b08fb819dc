// The activity list scene's controller contract: paging and the actions the
// view asks for.
#pragma once

#include <cstdint>

#include "UI/Q3XSceneController.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

inline constexpr const char* kActivityListSceneName = "ActivityListScene";

struct IQ3XActivityListSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XActivityListSceneController, IQ3XSceneController,
                "{3B1F7C2A-9E64-4D85-B0A3-6C2E8F1D4A97}")
  // Loads the next page of older activities.
  virtual void FetchActivities() = 0;
  // Hands a click on a row's element to the shared activity actions.
  virtual void ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) = 0;
  virtual void SetRead(const Ptr<rest_activities::IActivity>& AActivity, bool ARead) = 0;
  // Marks every activity read.
  virtual void SetRead() = 0;
  virtual void Delete(const Ptr<rest_activities::IActivity>& AActivity) = 0;
  // Deletes every activity.
  virtual void Delete() = 0;
};

}  // namespace q3x
