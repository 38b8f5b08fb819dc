// The item-list helpers of the person lists, each wired to a delayed
// objects destructor, a contact or attendee item factory and the contact
// filter of its own: two helpers made by two calls share nothing.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Q3XGenericItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserInfosUtil.h"

namespace q3x {

// ADefaultResource, AHasShortcut and AUserFeaturesManager go to the item
// factory unchanged.
IQ3XItemListFmxSceneHelperPtr CreateContactListHelper(const IQ3XUserInfosUtilPtr& AUserInfosUtil,
                                                      const std::string& ADefaultResource, bool AHasShortcut,
                                                      const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager);
IQ3XItemListFmxSceneHelperPtr CreateAttendeeListHelper(const IQ3XUserInfosUtilPtr& AUserInfosUtil,
                                                       const std::string& ADefaultResource);
// The generic helpers make their own user-infos utility.
IQ3XGenericItemListFmxSceneHelperPtr CreateGenericContactListHelper(
    const std::string& ADefaultResource, bool AHasShortcut,
    const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager);
IQ3XGenericItemListFmxSceneHelperPtr CreateGenericAttendeeListHelper(const std::string& ADefaultResource);

}  // namespace q3x
