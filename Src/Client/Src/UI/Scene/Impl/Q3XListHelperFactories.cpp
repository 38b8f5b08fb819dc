/*
 * Builds the list helpers for contacts and attendees, in a plain and a generic form. Each public
 * function picks an item factory and passes it to one template, which adds a delayed destructor
 * and a contact filter. The item factory and the filter get the same user-infos util: the plain
 * functions take it from the caller, the generic ones make it themselves.
 */
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"

#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneAttendeetItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneContactItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XGenericItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XContactInfosFilter.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "UI/Q3XDelayedObjectsDestructor.h"

namespace q3x {

namespace list_helper_factories_detail {

// THelper is the class to create and TResult the interface to return. THelper's constructor must
// take the destructor, the item factory and the filter in this order. The destructor and the
// filter are new on each call, so two helpers do not share them.
template <class THelper, class TResult>
Ptr<TResult> MakePersonListHelper(const IQ3XUserInfosUtilPtr& AUserInfosUtil,
                                  const IQ3XFmxSceneItemFactoryPtr& AItemFactory) {
  return MakeAs<TResult, THelper>(MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
                                  AItemFactory,
                                  MakeAs<IQ3XSceneModelInfosFilter, TQ3XContactInfosFilter>(AUserInfosUtil));
}

// Returns the common factory interface, so the template need not know whether it builds contact or
// attendee rows.
IQ3XFmxSceneItemFactoryPtr ContactFactory(const IQ3XUserInfosUtilPtr& AUtil, const std::string& AResource,
                                          bool AHasShortcut, const IQ3XUserFeaturesManagerPtr& AFeatures) {
  return MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneContactItemFactory>(AUtil, AResource, AHasShortcut,
                                                                         AFeatures);
}

IQ3XFmxSceneItemFactoryPtr AttendeeFactory(const IQ3XUserInfosUtilPtr& AUtil, const std::string& AResource) {
  return MakeAs<IQ3XFmxSceneItemFactory, TQ3XFmxSceneAttendeeItemFactory>(AUtil, AResource);
}

}  // namespace list_helper_factories_detail

using namespace list_helper_factories_detail;

IQ3XItemListFmxSceneHelperPtr CreateContactListHelper(
    const IQ3XUserInfosUtilPtr& AUserInfosUtil, const std::string& ADefaultResource, bool AHasShortcut,
    const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager) {
  return MakePersonListHelper<TQ3XItemListFmxSceneHelper, IQ3XItemListFmxSceneHelper>(
      AUserInfosUtil, ContactFactory(AUserInfosUtil, ADefaultResource, AHasShortcut, AUserFeaturesManager));
}

IQ3XItemListFmxSceneHelperPtr CreateAttendeeListHelper(const IQ3XUserInfosUtilPtr& AUserInfosUtil,
                                                       const std::string& ADefaultResource) {
  return MakePersonListHelper<TQ3XItemListFmxSceneHelper, IQ3XItemListFmxSceneHelper>(
      AUserInfosUtil, AttendeeFactory(AUserInfosUtil, ADefaultResource));
}

IQ3XGenericItemListFmxSceneHelperPtr CreateGenericContactListHelper(
    const std::string& ADefaultResource, bool AHasShortcut,
    const IQ3XUserFeaturesManagerPtr& AUserFeaturesManager) {
  // The util is made once and named because it is needed twice; creating it inside both arguments
  // would give the rows and the filter separate objects.
  const IQ3XUserInfosUtilPtr util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
  return MakePersonListHelper<TQ3XGenericItemListFmxSceneHelper, IQ3XGenericItemListFmxSceneHelper>(
      util, ContactFactory(util, ADefaultResource, AHasShortcut, AUserFeaturesManager));
}

IQ3XGenericItemListFmxSceneHelperPtr CreateGenericAttendeeListHelper(const std::string& ADefaultResource) {
  // Shared by the row factory and the filter, as in the contact version.
  const IQ3XUserInfosUtilPtr util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
  return MakePersonListHelper<TQ3XGenericItemListFmxSceneHelper, IQ3XGenericItemListFmxSceneHelper>(
      util, AttendeeFactory(util, ADefaultResource));
}

}  // namespace q3x
