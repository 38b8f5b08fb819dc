/*
 * Sends workspace and member requests through the helper's HTTP client and turns the JSON answers
 * into objects. Plain reads go through Get, and requests that carry a workspace build their text
 * with WorkspaceBody; no client is kept between calls. Paging is what lasts from one call to the
 * next: a reset starts a listing over, and each GetNext method sends the stored cursor, then
 * stores the one its page names. The whole-listing methods reset and advance those same cursors,
 * so they disturb a paged reading in progress.
 */
#include "WebServices/impl/Q3XWorkspaceWebServiceImpl.h"

#include <unordered_set>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XAttendeeInfos.h"
#include "WebServices/Q3XRESTWebServiceTypes.h"
#include "WebServices/impl/RESTWorkspacesImpl.h"

namespace q3x {

namespace workspace_ws_detail {
constexpr std::string_view KWorkspacesPath = "/meet/services/json/workspaces";
constexpr size_t KMaxNameLength = 100;

// A whole listing: the first page, then the next ones while the page last
// read names a next cursor. ANext reads the next page (none when the
// listing is complete), ACursor gives the cursor the next request sends. A
// cursor the listing already sent would only start the same pages over: the
// listing fails instead, and what was read is dropped.
template <class TPage, class TNext, class TCursor>
Ptr<TPage> ReadWholeListing(TNext ANext, TCursor ACursor) {
  // Later pages are appended to the first one, which is the object the caller gets back; a null
  // first page is returned as null.
  const Ptr<TPage> result = ANext();
  std::unordered_set<std::string> sent;
  Ptr<TPage> last = result;
  while (last && last->HasNextCursor()) {
    // ACursor is read after ANext has stored the new cursor, so this records the cursor about to
    // be sent. If the pages name A, then B, then A again, the third insert fails and the loop ends
    // with an error instead of running on.
    if (!sent.insert(ACursor()).second)
      throw EQ3XJsonDecodeError("The server sent the cursor of a page already read: the listing stops");
    const Ptr<TPage> next = ANext();
    // ANext gives null once the stored cursor is empty, so what was read so far is the complete
    // listing.
    if (!next) break;
    result->Append(next);
    // The loop tests the page just read, so it does not depend on what Append does to the cursor
    // of the result.
    last = next;
  }
  return result;
}
}  // namespace workspace_ws_detail

TQ3XWorkspaceWebService::TQ3XWorkspaceWebService(Ptr<IQ3XRESTWebServiceHelper> AWebServiceHelper)
    : FWebServiceHelper(std::move(AWebServiceHelper)), FNextWorkspacesCursor(KCursorInitPosition) {
  // Checks the member, because the parameter has already been moved from.
  Q3X_ASSERT(FWebServiceHelper.get() != nullptr, "web service helper");
}

// The limit is sent in every case, the start marker never. The marker with limit -1 gives
// "?limit=-1"; cursor "abc" with limit 20 gives "?cursor=abc&limit=20".
std::string TQ3XWorkspaceWebService::PagingQuery(const std::string& ACursor, int32_t ALimit) {
  std::string query;
  if (ACursor != KCursorInitPosition) query += "?cursor=" + RESTQueryValue(ACursor);
  query += query.empty() ? "?" : "&";
  query += "limit=" + std::to_string(ALimit);
  return query;
}

std::string TQ3XWorkspaceWebService::WorkspacePath(const std::string& AWorkspaceID) {
  return std::string(workspace_ws_detail::KWorkspacesPath) + "/" + RESTPathSegment(AWorkspaceID);
}

// Can change its argument: a name of 100 units is left alone, one of 101 is cut on the caller's
// object, which keeps the shorter name even if the cast below then fails.
std::string TQ3XWorkspaceWebService::WorkspaceBody(const Ptr<IWorkspace>& AWorkspace) {
  const std::string name = AWorkspace->GetName();
  if (Utf16Length(name) > workspace_ws_detail::KMaxNameLength)
    AWorkspace->SetName(std::string(Utf8Truncate(name, workspace_ws_detail::KMaxNameLength)));
  // Serializing needs the concrete class, so any other implementation of IWorkspace is refused.
  const TWorkspace* workspace = dynamic_cast<const TWorkspace*>(AWorkspace.get());
  if (!workspace) throw EInvalidCast("Invalid class typecast");
  return JsonSerialize(*workspace);
}

// The client lives for this one request; the answer comes back as text that does not depend on it.
std::string TQ3XWorkspaceWebService::Get(const std::string& APath) {
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  return client->Get(APath);
}

Ptr<IWorkspacesInformations> TQ3XWorkspaceWebService::GetWorkspacesInformations() {
  return TWorkspacesInformations::Deserialize(
      Get(std::string(workspace_ws_detail::KWorkspacesPath) + "/info"));
}

void TQ3XWorkspaceWebService::ResetWorkspacesCursor() { FNextWorkspacesCursor = KCursorInitPosition; }

void TQ3XWorkspaceWebService::ResetMembersCursor(const std::string& AWorkspaceID) {
  // Also creates the entry for an id not seen before.
  FNextMembersCursors[AWorkspaceID] = KCursorInitPosition;
}

Ptr<IWorkspaceList> TQ3XWorkspaceWebService::GetNextWorkspaces(int32_t ALimit) {
  // Empty means the last page was read: no request is sent, and null comes back until the cursor
  // is reset.
  if (FNextWorkspacesCursor.empty()) return nullptr;
  const Ptr<IWorkspaceList> page = TWorkspaceList::Deserialize(
      Get(std::string(workspace_ws_detail::KWorkspacesPath) + PagingQuery(FNextWorkspacesCursor, ALimit)));
  // Stored only once the page is decoded: if the request or the decoding throws, the cursor stays
  // and the next call asks for the same page.
  FNextWorkspacesCursor = page->GetNextCursor();
  return page;
}

Ptr<IWorkspaceList> TQ3XWorkspaceWebService::GetAllWorkspaces() {
  ResetWorkspacesCursor();
  return workspace_ws_detail::ReadWholeListing<IWorkspaceList>([this] { return GetNextWorkspaces(-1); },
                                                               [this] { return FNextWorkspacesCursor; });
}

Ptr<IWorkspaceMember> TQ3XWorkspaceWebService::GetLoggedUser(const std::string& AWorkspaceID) {
  return TWorkspaceMember::Deserialize(Get(WorkspacePath(AWorkspaceID) + "/logged-user"));
}

Ptr<IWorkspaceMeeting> TQ3XWorkspaceWebService::GetWorkspaceMeeting(const std::string& AWorkspaceID) {
  return TWorkspaceMeeting::Deserialize(Get(WorkspacePath(AWorkspaceID) + "/meeting"));
}

Ptr<IWorkspaceMembers> TQ3XWorkspaceWebService::GetNextWorkspaceMembers(const std::string& AWorkspaceID,
                                                                        int32_t ALimit) {
  // No reset is needed before the first call: a new id starts at the first page, while a cursor
  // already stored is left as it is.
  const auto found = FNextMembersCursors.try_emplace(AWorkspaceID, KCursorInitPosition).first;
  if (found->second.empty()) return nullptr;
  const Ptr<IWorkspaceMembers> page = TWorkspaceMembers::Deserialize(
      Get(WorkspacePath(AWorkspaceID) + "/members" + PagingQuery(found->second, ALimit)));
  FNextMembersCursors[AWorkspaceID] = page->GetNextCursor();
  return page;
}

Ptr<IWorkspaceMembers> TQ3XWorkspaceWebService::GetWorkspaceMembers(const std::string& AWorkspaceID) {
  ResetMembersCursor(AWorkspaceID);
  return workspace_ws_detail::ReadWholeListing<IWorkspaceMembers>(
      [&] { return GetNextWorkspaceMembers(AWorkspaceID, -1); },
      [&] { return FNextMembersCursors[AWorkspaceID]; });
}

Ptr<IWorkspaceMessages> TQ3XWorkspaceWebService::GetWorkspaceMessages(const std::string& AWorkspaceID) {
  return TWorkspaceMessages::Deserialize(Get(WorkspacePath(AWorkspaceID) + "/messages"));
}

Ptr<IWorkspace> TQ3XWorkspaceWebService::CreateWorkspace(const Ptr<IWorkspace>& AWorkspace) {
  // Built before the client is prepared, so a workspace of the wrong class fails before any call
  // is started.
  const std::string body = WorkspaceBody(AWorkspace);
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  return TWorkspace::Deserialize(client->Post(std::string(workspace_ws_detail::KWorkspacesPath), body));
}

Ptr<IWorkspace> TQ3XWorkspaceWebService::UpdateWorkspace(const Ptr<IWorkspace>& AWorkspace) {
  const std::string body = WorkspaceBody(AWorkspace);
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  // The path takes the UID from the workspace itself. The answer becomes a new object; AWorkspace
  // is not refreshed from it.
  return TWorkspace::Deserialize(client->Patch(WorkspacePath(AWorkspace->GetWorkspaceUID()), body));
}

// Sends one request per changed attendee, in list order, over a single client; a null list sends
// none. Nothing is rolled back: if the third request throws, the first two have been sent and the
// later ones are not.
void TQ3XWorkspaceWebService::UpdateMembers(const std::string& AWorkspaceID,
                                            const Ptr<IQ3XInterfaceList>& AAttendeesInfo) {
  std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  LogHook()->LogDebug(this, "UpdateMembers start");
  const std::string members = WorkspacePath(AWorkspaceID) + "/members";
  const int32_t n = AAttendeesInfo ? AAttendeesInfo->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    const IQ3XAttendeeInfosPtr attendee = As<IQ3XAttendeeInfos>(AAttendeesInfo->Get(i));
    const TQ3XOperationStatus operation = attendee->GetOperation();
    const std::string email = attendee->GetUserInfos()->GetEmail();
    LogHook()->LogDebug(this, "UpdateMembers attendee " + email + " " + OperationStatusToString(operation));
    const Ptr<TWorkspaceMember> member = Make<TWorkspaceMember>(attendee);
    switch (operation) {
      case TQ3XOperationStatus::ADDED:
        LogHook()->LogDebug(this, "UpdateMembers add member " + email);
        client->Post(members, JsonSerialize(*member));
        break;
      case TQ3XOperationStatus::UPDATED:
        LogHook()->LogDebug(this, "UpdateMembers update member " + email);
        // An existing member is addressed by e-mail, encoded as a path segment; adding posts to
        // the collection instead.
        client->Patch(members + "/" + RESTPathSegment(email), JsonSerialize(*member));
        break;
      case TQ3XOperationStatus::REMOVED:
        LogHook()->LogDebug(this, "UpdateMembers remove member " + email);
        client->Delete(members + "/" + RESTPathSegment(email));
        break;
      // Neither status asks for a change, so the attendee is passed over.
      case TQ3XOperationStatus::NOT_IN_ATTENDEES:
      case TQ3XOperationStatus::ALREADY_IN_ATTENDEES:
        break;
    }
  }
  // Releases the client before the closing log line; it would otherwise live until the function
  // returns.
  client.reset();
  LogHook()->LogDebug(this, "UpdateMembers end");
}

void TQ3XWorkspaceWebService::DeleteWorkspace(const std::string& AWorkspaceID) {
  const std::unique_ptr<THTTPBaseURL> client = FWebServiceHelper->PrepareCall(true);
  client->Delete(WorkspacePath(AWorkspaceID));
}

void TQ3XWorkspaceWebService::ArchiveWorkspace(const std::string&) {
  // Which request archives a workspace is the server's and not known here:
  // reporting success without sending anything would tell the user the
  // workspace was archived.
  throw ENotSupportedException("Archiving a workspace is not supported");
}

Ptr<IQ3XWorkspaceRESTWebService> CreateWorkspaceRESTWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XWorkspaceRESTWebService, TQ3XWorkspaceWebService>(AWebServiceHelper);
}

}  // namespace q3x
