// The attendee selection logic that the meeting invite page and the
// conversation attendee selection share, and the e-mail index their batch
// work goes through.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionController.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionControllerHelper.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionView.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncContactRESTService.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncUserService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

// The users of a list by e-mail with ASCII letters in lower case, the first
// user of each e-mail kept: one pass over the list, then each look-up in
// constant time, so that batches over thousands of attendees stay linear.
class TQ3XAttendeeEmailIndex {
 public:
  explicit TQ3XAttendeeEmailIndex(const Ptr<IInterfaceList>& AUsers);
  bool Contains(std::string_view AEmail) const;
  // Nil when no user has the e-mail.
  IQ3XUserInfosPtr First(std::string_view AEmail) const;
  // Keeps the first user of an e-mail already indexed.
  void Add(const IQ3XUserInfosPtr& AUser);
  void Remove(std::string_view AEmail);

 private:
  std::unordered_map<std::string, IQ3XUserInfosPtr> FByEmail;
};

// The e-mails of a list of texts, ASCII letters in lower case.
class TQ3XEmailSet {
 public:
  explicit TQ3XEmailSet(const std::vector<std::string>& AEmails);
  bool Contains(std::string_view AEmail) const;
  void Add(std::string_view AEmail);
  void Remove(std::string_view AEmail);

 private:
  std::unordered_multiset<std::string> FEmails;
};

// The people of a directory search answer (JSON contacts) as the contacts
// the list helpers show, in answer order; items of other kinds are left out.
Ptr<IQ3XInterfaceList> DirectoryContactsOf(const Ptr<IQ3XInterfaceList>& AFound);

// Shows the contacts matching AFilter in AView; for an e-mail search with the
// directory allowed, also asks AContactRESTService for at most AMax directory
// entries, the answer to AObserver.
void ShowContactsAndSearchDirectory(const IQ3XAttendeesSelectionViewPtr& AView, const std::string& AFilter,
                                    TContactType AContactType, bool ADirectorySearch,
                                    const Ptr<IQ3XAsyncContactRESTService>& AContactRESTService, int32_t AMax,
                                    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                    const Ptr<IQ3XObserver>& AObserver);

// When AObservable is a directory search's answer, shows its people in AView
// as e-mail contacts and answers true.
bool ShowDirectoryAnswer(const IInterfacePtr& AObservable, const IQ3XAttendeesSelectionViewPtr& AView);

// The users of AList that ASkip does not name (the signed-in user), in list
// order; items that are no users are left out.
std::vector<IQ3XUserInfosPtr> UsersToPerformOn(const Ptr<IQ3XInterfaceList>& AList,
                                               const std::function<bool(const IQ3XUserInfosPtr&)>& ASkip);

// AddOrRemoveModeratorRight becomes AddModeratorRight when one of AUsers is
// no moderator yet, RemoveModeratorRight otherwise; other actions stay.
EAttendeeAction ResolveModeratorToggle(EAttendeeAction AAction, const std::vector<IQ3XUserInfosPtr>& AUsers,
                                       const std::function<bool(const std::string&)>& AIsModerator);

// The attendee of each organizer e-mail, in the organizers' order; an
// organizer without an attendee is an assertion failure.
Ptr<IQ3XInterfaceList> ModeratorListOf(const TQ3XAttendeeEmailIndex& AAttendees,
                                       const std::vector<std::string>& AOrganizersEmails);

class TQ3XAttendeesSelectionControllerHelper : public TInterfacedObject,
                                               public IQ3XAttendeesSelectionControllerHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAttendeesSelectionControllerHelper)
  // Asserts every object argument ("sc", "v", "ci", "wn", "ms", "ms",
  // "po"); no gateway contact type nor directory search until the
  // controller allows them.
  TQ3XAttendeesSelectionControllerHelper(const Ptr<IQ3XStageController>& AStageController,
                                         const IQ3XAttendeesSelectionViewPtr& AAttendeesSelectionView,
                                         const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                         const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                         const Ptr<IQ3XWebServiceWarningNotifier>& AWebServiceWarningNotifer,
                                         const Ptr<IQ3XAsyncUserService>& AUserService,
                                         const Ptr<IQ3XAsyncContactService>& AContactService,
                                         bool AIsViewReadOnly);
  ~TQ3XAttendeesSelectionControllerHelper() override;

  bool OnAttendeesSelectionUpdate(const IInterfacePtr& AObservable) override;
  void RefreshAttendeesList(const Ptr<IQ3XInterfaceList>& AAttendees,
                            const std::vector<std::string>& AOrganizersEmails,
                            const std::string& AConnectedUserMail) override;
  void UpdateOrganizersList(const Ptr<IQ3XInterfaceList>& AAttendees,
                            const std::vector<std::string>& AOrganizersEmails) override;
  void RequestContact(const std::string& AEmail) override;
  void CloseView() override;
  // The answer of a contact request.
  void OnRequestContact(const IInterfacePtr& AObservable);

 private:
  Ptr<IQ3XStageController> Stage() const;

  Ptr<IQ3XWeakRef> FStageController;
  IQ3XAttendeesSelectionViewPtr FView;
  Ptr<IQ3XAsyncContactService> FContactService;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XWebServiceWarningNotifier> FWarningNotifier;
  Ptr<IQ3XAsyncUserService> FUserService;
  bool FViewIsReadOnly;
};

}  // namespace q3x
