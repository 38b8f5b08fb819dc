// The generic item-list helper: the item-list helper's rows under the
// generic interface, with its own contact, directory and attendee fills.
#pragma once

#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XGenericItemListFmxSceneHelper.h"

namespace q3x {

class TQ3XGenericItemListFmxSceneHelper : public TQ3XItemListFmxSceneHelper,
                                          public virtual IQ3XGenericItemListFmxSceneHelper {
 public:
  // Answers to its own interface only, not to that of the item-list helper.
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XGenericItemListFmxSceneHelper)
  TQ3XGenericItemListFmxSceneHelper(const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor,
                                    const IQ3XFmxSceneItemFactoryPtr& AFmxSceneItemFactory,
                                    const Ptr<IQ3XSceneModelInfosFilter>& ASceneModelInfosFilter);

  void UpdateContactList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                         const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
                         const IQ3XFmxSceneItemClickListenerPtr& AListener, TContactType AContactType,
                         bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                         bool AAddContact) override;
  void UpdateDirectoryContactList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                  const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                  const IQ3XFmxSceneItemClickListenerPtr& AListener) override;
  void UpdateAttendeeList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                          const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                          const IQ3XFmxSceneItemClickListenerPtr& AListener) override;

 private:
  // The item-list helper's forms of these two stay out of reach.
  using TQ3XItemListFmxSceneHelper::UpdateAttendeeList;
  using TQ3XItemListFmxSceneHelper::UpdateContactList;
};

}  // namespace q3x
