/*
 * Turns the JSON answers about workspaces into objects and passes the items on in the shapes that
 * callers use. Each Deserialize hands its text and its class to JsonDeserialize, which works from
 * the keys the class lists in JsonFields. The two page classes keep their items in FItems, which
 * may be null, and share the helpers below. Append extends a page's own list, while GetItems
 * builds a new list on each call, so adding to a returned list leaves the page as it was.
 */
#include "WebServices/impl/RESTWorkspacesImpl.h"

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "WebServices/Q3XRESTWebServiceTypes.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

namespace rest_workspaces_detail {

// The items of a page, as a new list whose clones clone the items.
Ptr<IQ3XInterfaceList> WorkspacesCloneItems(const Ptr<IQ3XInterfaceList>& AItems) {
  const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  // A null list counts as empty, so callers get an empty list and never a null one.
  const int32_t n = AItems ? AItems->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) list->Add(AItems->Get(i));
  return list;
}

// AList's items appended to AItems; AList must be a page of class T.
template <class T, class I>
void WorkspacesAppend(Ptr<IQ3XInterfaceList>& AItems, const Ptr<I>& AList) {
  // A null page changes nothing; AItems is not even created. An empty page does create it.
  if (!AList) return;
  // The raw items are reached through the class T, not the interface I. GetItems would not do
  // here: for members it gives attendee infos, while FItems must keep holding IWorkspaceMember
  // objects.
  T* other = dynamic_cast<T*>(AList.get());
  if (!other) throw EInvalidCast("Invalid class typecast");
  // Read before AItems is created, so a page without a list that is appended to itself adds
  // nothing.
  const Ptr<IQ3XInterfaceList> added = other->GetItemsList();
  // AItems is the caller's FItems by reference, so the list made here becomes the page's own list.
  if (!AItems) AItems = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // Counted first: a page appended to itself doubles once.
  const int32_t n = added ? added->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) AItems->Add(added->Get(i));
}

}  // namespace rest_workspaces_detail

Ptr<IWorkspacesInformations> TWorkspacesInformations::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TWorkspacesInformations, IWorkspacesInformations>(AJSON);
}
IInterfacePtr TWorkspacesInformations::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IWorkspace> TWorkspace::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TWorkspace, IWorkspace>(AJSON);
}
IInterfacePtr TWorkspace::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IWorkspaceMeeting> TWorkspaceMeeting::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TWorkspaceMeeting, IWorkspaceMeeting>(AJSON);
}
IInterfacePtr TWorkspaceMeeting::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

// ---------------------------------------------------------------------------

TWorkspaceMember::TWorkspaceMember(const IQ3XAttendeeInfosPtr& AAttendeeInfos) {
  // The attendee and its user infos must both be non-null, as neither is checked here.
  const IQ3XUserInfosPtr user = AAttendeeInfos->GetUserInfos();
  FFirstName = user->GetFirstName();
  FLastName = user->GetLastName();
  FEmail = user->GetEmail();
  // The role becomes a plain flag; TWorkspaceMembers::GetItems makes the opposite conversion, from
  // the flag back to the role.
  FIsModerator = AAttendeeInfos->HasRole(TQ3XRoleType::MODERATOR);
  FUserToken = MakeAs<IQ3XUserToken, TQ3XUserToken>("", 0, "", 0, "");
  FFeatures = NewUStrUStrMap(true);
}

Ptr<IWorkspaceMember> TWorkspaceMember::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TWorkspaceMember, IWorkspaceMember>(AJSON);
}
IInterfacePtr TWorkspaceMember::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

// Copies what the source can offer, asking it for its richer interfaces in turn. A null source
// leaves the member unchanged.
void TWorkspaceMember::Assign(const IQ3XUserBaseInfosPtr& ASource) {
  if (!ASource) return;
  FUserType = ASource->GetUserType();
  FEmail = ASource->GetEmail();
  FFirstName = ASource->GetFirstName();
  FLastName = ASource->GetLastName();
  FLanguage = ASource->GetLanguage();
  FTimeZoneID = ASource->GetTimeZoneID();
  // A source that is no user infos leaves id, status, features and token at their former values,
  // so reusing a member keeps those of the earlier source.
  if (IQ3XUserInfosPtr user; Supports<IQ3XUserInfos>(ASource, user)) {
    FUserId = user->GetUserId();
    FOnlineStatus = user->GetOnlineStatus();
    FFeatures = user->GetFeatures();
    FUserToken = user->GetUserToken();
  }
  if (IQ3XContactInfosPtr contact; Supports<IQ3XContactInfos>(ASource, contact))
    FSource = contact->GetSource();
}

std::string TWorkspaceMember::GetFullName() { return UserFullName(FFirstName, FLastName); }

// ---------------------------------------------------------------------------

Ptr<IWorkspaceList> TWorkspaceList::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TWorkspaceList, IWorkspaceList>(AJSON);
}
IInterfacePtr TWorkspaceList::Clone() { return TGQ3XRestListHelper<TWorkspaceList>::Clone(*this); }
int32_t TWorkspaceList::GetCount() { return FItems ? FItems->GetCount() : 0; }
Ptr<IQ3XInterfaceList> TWorkspaceList::GetItems() {
  return rest_workspaces_detail::WorkspacesCloneItems(FItems);
}
// Only the items are taken over; the fields that come from TCursorList keep their values.
void TWorkspaceList::Append(const Ptr<IWorkspaceList>& AList) {
  rest_workspaces_detail::WorkspacesAppend<TWorkspaceList>(FItems, AList);
}

Ptr<IWorkspaceMembers> TWorkspaceMembers::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TWorkspaceMembers, IWorkspaceMembers>(AJSON);
}
IInterfacePtr TWorkspaceMembers::Clone() { return TGQ3XRestListHelper<TWorkspaceMembers>::Clone(*this); }
int32_t TWorkspaceMembers::GetCount() { return FItems ? FItems->GetCount() : 0; }

// Unlike the workspace list, this does not return the stored items: each member is wrapped in an
// attendee infos. A moderator who is connected gives the role set {MODERATOR} and connected true;
// a plain member who is away gives an empty set and false.
Ptr<IQ3XInterfaceList> TWorkspaceMembers::GetItems() {
  const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  const int32_t n = FItems ? FItems->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    const Ptr<IWorkspaceMember> member = As<IWorkspaceMember>(FItems->Get(i));
    // Declared inside the loop so that one member's role does not carry over to the next.
    TQ3XSetOfTQ3XRoleType roles;
    if (member->GetIsModerator()) roles.Include(TQ3XRoleType::MODERATOR);
    list->Add(MakeAs<IQ3XAttendeeInfos, TQ3XAttendeeInfos>(As<IQ3XUserInfos>(member), true,
                                                           member->GetIsConnected(), roles));
  }
  return list;
}

void TWorkspaceMembers::Append(const Ptr<IWorkspaceMembers>& AList) {
  rest_workspaces_detail::WorkspacesAppend<TWorkspaceMembers>(FItems, AList);
}

// ---------------------------------------------------------------------------

Ptr<IWorkspaceMessages> TWorkspaceMessages::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TWorkspaceMessages, IWorkspaceMessages>(AJSON);
}

// Built by hand because the class lists no JSON keys: a copy made through JSON would lose both the
// id and the list.
IInterfacePtr TWorkspaceMessages::Clone() {
  const Ptr<TWorkspaceMessages> copy = Make<TWorkspaceMessages>(FWorkspaceId);
  // Only the pointer is copied. A message added to the list shows in both holders, while
  // SetMessages on one leaves the other with the old list.
  copy->FMessages = FMessages;
  return Ptr<IQ3XCloneable>(copy);
}

}  // namespace q3x
