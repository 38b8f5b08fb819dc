// The item-list helper of the workspace scenes: the rows of the item-list
// helper, with search words lowered by the Unicode case rules, a contact
// fill whose typed-address rows follow a flag, a directory fill that lists
// the users as given, and attendee rows whose moderator flag comes from
// the attendee's role.
#pragma once

#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"

namespace q3x {

struct IQ3XGenericItemListFmxSceneHelper : virtual IQ3XItemListRows {
  Q3X_INTERFACE(IQ3XGenericItemListFmxSceneHelper, IQ3XItemListRows, "{BBBF42F6-FBCB-43F2-B259-2A942A1F57A0}")
  // The contacts matching the search words and the contact type; with
  // AAddContact, then rows for the typed addresses.
  virtual void UpdateContactList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                 const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                 const std::string& AFilterText,
                                 const IQ3XFmxSceneItemClickListenerPtr& AListener, TContactType AContactType,
                                 bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                                 bool AAddContact) = 0;
  // Adds (the list box is not cleared) the "In directory:" header when
  // AItemsList holds anything, then a row for each user of it, as it is.
  virtual void UpdateDirectoryContactList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                          const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                          const IQ3XFmxSceneItemClickListenerPtr& AListener) = 0;
  // The attendees in alphabetical order (AItemsList is reordered in place).
  virtual void UpdateAttendeeList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                  const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                  const IQ3XFmxSceneItemClickListenerPtr& AListener) = 0;
};
using IQ3XGenericItemListFmxSceneHelperPtr = Ptr<IQ3XGenericItemListFmxSceneHelper>;

}  // namespace q3x
