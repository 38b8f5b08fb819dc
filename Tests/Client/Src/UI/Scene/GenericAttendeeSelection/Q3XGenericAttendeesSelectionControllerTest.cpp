// The generic attendee selection's controller against a recording view,
// contact and directory services whose answers the test delivers, and a
// save handler that keeps what it was given: the signed-in user's entry
// (also when the member list spells the e-mail in other letters), the
// operation stacks of added and removed attendees, the change list handed
// to the save apart from the shown list, a refused save that keeps the
// scene, directory answers that arrive late or empty, and the moderator
// toggle for everyone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericAttendeesSelectionControllerImpl.h"
#include "Client/Src/UI/Scene/WorkspaceList/Q3XWorkspaceFakes.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTestStageController.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"
#include "WebServices/impl/RESTContactsImpl.h"

namespace q3x::generic_attendees_controller_test {

using workspace_test::TManualOperation;
using S = TQ3XGenericAttendeesSelectionSceneState;
using Op = TQ3XOperationStatus;

// Stands in for the scene's view and keeps what the tests read: the state, the last error, the
// filters, the directory rows and the attendee list. The other calls do nothing.
class TRecordingView final : public TInterfacedObject, public IQ3XGenericAttendeesSelectionView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XScenePageView, IQ3XGenericAttendeesSelectionView)
  void LayoutAsPage() override {}
  void SetAvailableSeats(int32_t) override {}
  // An error message also moves the state to meassError, so GetState tells the controller of the
  // error until another state is set.
  void SetErrorMessage(const std::string& AErrorMessage) override {
    Error = AErrorMessage;
    State = S::meassError;
  }
  void SetState(S AState) override { State = AState; }
  S GetState() override { return State; }
  void SetTitle(const std::string&) override {}
  void SetAllowedContactTypes(bool, bool, bool, bool ADirectory) override { Directory = ADirectory; }
  void ShowCallButton(bool) override {}
  // Keeps one filter for each call, in order, and ignores the lists themselves.
  void SetContacts(TContactType, const std::string& AFilter, const Ptr<IQ3XInterfaceList>&,
                   const Ptr<IQ3XInterfaceList>&) override {
    Filters.push_back(AFilter);
  }
  void UpdateDirectoryContacts(const Ptr<IQ3XInterfaceList>& ADirectory,
                               const Ptr<IQ3XInterfaceList>&) override {
    // Each update replaces the rows, so DirectoryRows holds the last answer shown and a late
    // answer wrongly let through would be visible.
    DirectoryRows.clear();
    for (int32_t i = 0; i < ADirectory->GetCount(); ++i)
      DirectoryRows.push_back(As<IQ3XUserInfos>(ADirectory->Get(i))->GetEmail());
  }
  void SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                    const Ptr<IQ3XInterfaceList>& ADisabled) override {
    // Shown keeps the list object, which may still change later, while Disabled keeps the number
    // of rows at the time of the call.
    Shown = AAttendees;
    Disabled = ADisabled->GetCount();
  }
  S State = S::meassActive;
  std::string Error;
  bool Directory = false;
  std::vector<std::string> Filters, DirectoryRows;
  Ptr<IQ3XInterfaceList> Shown;
  int32_t Disabled = 0;
};

// Every call a manual operation the test answers.
class TContacts final : public TInterfacedObject,
                        public IQ3XAsyncContactService,
                        public IQ3XAsyncContactRESTService {
 public:
  // One object plays both contact services: the fixture hands it to the controller once as each,
  // so the calls made on either side end up in the same vectors.
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncService, IQ3XAsyncContactService, IQ3XAsyncContactRESTService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  Ptr<IQ3XAsyncServiceOperation> GetMyContactList() override { return New(ContactLists, "contacts"); }
  Ptr<IQ3XAsyncServiceOperation> RequestContact(const std::string&) override { return New(Other, "request"); }
  Ptr<IQ3XAsyncServiceOperation> GetMyPendingReceivedContact() override { return New(Other, "pending"); }
  Ptr<IQ3XAsyncServiceOperation> RespondToContactRequest(const std::string&, bool) override {
    return New(Other, "respond");
  }
  Ptr<IQ3XAsyncServiceOperation> DeleteContact(const std::string&) override { return New(Other, "delete"); }
  Ptr<IQ3XAsyncServiceOperation> Search(const std::string& AFilter, int32_t ACount) override {
    // Kept as filter and limit, so a search for "bo" with a limit of 100 reads "bo/100".
    Searched.push_back(AFilter + "/" + std::to_string(ACount));
    return New(Searches, "search");
  }
  Ptr<IQ3XAsyncServiceOperation> AddContact(const std::string&) override { return New(Other, "add"); }

  // The operations wait here in the order they were asked for. A test answers them by index, in
  // whatever order it likes, and this is how it makes an answer come late.
  std::vector<Ptr<TManualOperation>> ContactLists, Searches, Other;
  std::vector<std::string> Searched;

 private:
  // Keeps one reference in the vector and returns another, so the operation stays alive for the
  // test to answer whatever the controller does with its own.
  static Ptr<IQ3XAsyncServiceOperation> New(std::vector<Ptr<TManualOperation>>& AInto, const char*) {
    AInto.push_back(Make<TManualOperation>());
    return Ptr<IQ3XAsyncServiceOperation>(AInto.back());
  }
};

// Claims no error as handled, and in the failed search test the server's message then reaches the
// view.
class TNoWarnings final : public TInterfacedObject, public IQ3XWebServiceWarningNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceWarningNotifier)
  bool HandleError(const Ptr<IQ3XWebServiceError>&) override { return false; }
};

// Keeps the list it is given with each attendee's e-mail and top operation.
class TSaveRecorder final : public TInterfacedObject, public IQ3XAttendeesSelectionOnSaveHandler {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAttendeesSelectionOnSaveHandler)
  void Save(const Ptr<IQ3XInterfaceList>& AList, const TQ3XSaveFinalizedCallback& ACallback) override {
    // Nothing is answered here. The callback is kept so that the test can look at the scene while
    // the save is pending and then finish it with true or false.
    Given = AList;
    Callback = ACallback;
  }
  std::vector<std::string> Changes() const {
    std::vector<std::string> r;
    // Before any save there is no list, and the result is empty.
    for (int32_t i = 0; Given && i < Given->GetCount(); ++i) {
      const IQ3XAttendeeInfosPtr a = As<IQ3XAttendeeInfos>(Given->Get(i));
      r.push_back(a->GetUserInfos()->GetEmail() + " " + OperationStatusToString(a->GetOperation()) +
                  (a->HasRole(TQ3XRoleType::MODERATOR) ? " M" : ""));
    }
    // Sorted, so the expected lists do not depend on the order in which the controller puts the
    // attendees together.
    std::sort(r.begin(), r.end());
    return r;
  }
  Ptr<IQ3XInterfaceList> Given;
  TQ3XSaveFinalizedCallback Callback;
};

class TStage final : public test::TTestStageController {
 public:
  // Leaving the scene is seen here as a count; there is no real stage to return a controller from.
  Ptr<IQ3XSceneController> PopToFirst() override {
    ++PoppedToFirst;
    return nullptr;
  }
  int PoppedToFirst = 0;
};

IQ3XUserInfosPtr User(const std::string& AEmail, EQ3XUserType AType = EQ3XUserType::REGISTERED) {
  return TQ3XUserInfosUtil().CreateUserInfos(AType, AEmail, "", "");
}

// Builds an attendee the meeting already has: its operation reads ALREADY_IN_ATTENDEES until the
// controller changes it, which is what tells it from a contact added during a test.
IQ3XAttendeeInfosPtr Member(const std::string& AEmail, bool AModerator = false) {
  return MakeAs<IQ3XAttendeeInfos, TQ3XAttendeeInfos>(
      User(AEmail), true, false,
      AModerator ? TQ3XSetOfTQ3XRoleType{TQ3XRoleType::MODERATOR} : TQ3XSetOfTQ3XRoleType{});
}

// Gives the e-mails in list order with their letters as stored, so a comparison checks order and
// spelling too. A null list gives an empty result.
std::vector<std::string> Emails(const Ptr<IQ3XInterfaceList>& AList) {
  std::vector<std::string> r;
  for (int32_t i = 0; AList && i < AList->GetCount(); ++i)
    r.push_back(As<IQ3XUserInfos>(AList->Get(i))->GetEmail());
  return r;
}

// Builds the answer as JSON text and has the real parser read it. The e-mails go in without
// escaping, so they must hold no quote or backslash. No e-mails at all gives an empty items array,
// which is the empty answer of the directory test.
Ptr<rest_contacts::IContactList> Directory(const std::vector<std::string>& AEmails) {
  std::string items;
  for (const std::string& e : AEmails)
    items += std::string(items.empty() ? "" : ",") + "{\"firstName\":\"F\",\"lastName\":\"L\",\"email\":\"" +
             e + "\"}";
  return rest_contacts::TContactList::Deserialize("{\"items\":[" + items + "]}");
}

class GenericAttendeesControllerTest : public testing::Test {
 protected:
  void Open(std::vector<IQ3XAttendeeInfosPtr> AMembers, bool ADirectory = false, bool AReadOnly = false) {
    Infos->SetEmail("ann@example.org");
    Infos->SetFirstName("Ann");
    Infos->SetLastName("Lee");
    for (const IQ3XAttendeeInfosPtr& m : AMembers) List->Add(m);
    const auto features = Make<TQ3XUserFeaturesManager>(false);
    IQ3XStrStrMapPtr map = NewUStrUStrMap();
    // The directory search depends on this feature; without ADirectory the key is absent rather
    // than set to false.
    if (ADirectory) map->AddOrSetValue("DirectoryContactSearch", "true");
    features->SetFeatures(map);
    Controller = Make<TQ3XGenericAttendeesSelectionController>(
        IQ3XGenericAttendeesSelectionViewPtr(View), List, Ptr<IQ3XAsyncContactService>(Services), Infos,
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        Ptr<IQ3XStageController>(Stage), AReadOnly, IQ3XUserFeaturesManagerPtr(features),
        Ptr<IQ3XAsyncContactRESTService>(Services), MakeAs<IQ3XWebServiceWarningNotifier, TNoWarnings>(),
        IQ3XAttendeesSelectionOnSaveHandlerPtr(Saver));
    Controller->Initialize();
    Controller->Activate();
    // Activation must ask for the contact list exactly once. The check also guards the index used
    // on the next line.
    ASSERT_EQ(Services->ContactLists.size(), 1u);
    Services->ContactLists[0]->Deliver(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
  }
  // The controller is null until Open has run, and the first test below calls this by hand before
  // its first Open.
  void TearDown() override {
    if (Controller) Controller->Finalize();
  }
  // Someone the controller does not know gives NOT_IN_ATTENDEES, so a test can compare operations
  // without checking for null first.
  Op OpOf(const std::string& AEmail) {
    const IQ3XAttendeeInfosPtr a = Controller->FindAttendee(AEmail);
    return a ? a->GetOperation() : Op::NOT_IN_ATTENDEES;
  }

  // The collaborators are made with the fixture, so a test can replace List or Services before it
  // calls Open.
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
  Ptr<IQ3XInterfaceList> List = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  Ptr<TRecordingView> View = Make<TRecordingView>();
  Ptr<TContacts> Services = Make<TContacts>();
  Ptr<TSaveRecorder> Saver = Make<TSaveRecorder>();
  Ptr<TStage> Stage = Make<TStage>();
  Ptr<TQ3XGenericAttendeesSelectionController> Controller;
};

TEST_F(GenericAttendeesControllerTest, TheSignedInUserHasOneEntryWhateverTheLettersOfItsEmail) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Members;
    std::vector<std::string> Shown;
    Op UserOp;
  };
  for (const TCase& c :
       {TCase{"no user", {"bob@example.org"}, {"bob@example.org", "ann@example.org"}, Op::ADDED},
        TCase{"same letters", {"ann@example.org"}, {"ann@example.org"}, Op::ALREADY_IN_ATTENDEES},
        TCase{"upper case",
              {"ANN@EXAMPLE.ORG", "bob@example.org"},
              {"ANN@EXAMPLE.ORG", "bob@example.org"},
              Op::ALREADY_IN_ATTENDEES}}) {
    SCOPED_TRACE(c.Name);
    // Finalizes the controller of the previous case before its list and services are replaced; in
    // the first round there is none.
    TearDown();
    // A new list and new services are needed for each case: the old list still has its members,
    // and the old services would hold two contact list requests where Open expects one.
    List = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    Services = Make<TContacts>();
    std::vector<IQ3XAttendeeInfosPtr> members;
    for (const std::string& e : c.Members) members.push_back(Member(e));
    Open(members);
    EXPECT_EQ(Emails(List), c.Shown);
    // Asked in small letters in every case, so the capitals case also shows that the lookup
    // ignores letter case.
    EXPECT_EQ(OpOf("ann@example.org"), c.UserOp);
    // A user whom the controller itself adds starts out as moderator.
    if (c.UserOp == Op::ADDED) EXPECT_TRUE(Controller->LoggedUser()->HasRole(TQ3XRoleType::MODERATOR));
    // The user can be removed in no spelling, and Save sends no second self.
    Controller->RemoveAttendee(Member("Ann@Example.Org"));
    Controller->RemoveAllAttendees();
    EXPECT_EQ(Emails(List), std::vector<std::string>{c.Shown[c.Shown[0] == "bob@example.org" ? 1 : 0]});
    Controller->Save();
    std::vector<std::string> self;
    // Looks for the three spellings used in this test at the start of each line. Removed members
    // may be in the change list as well, so just the lines of the signed-in user are counted.
    for (const std::string& line : Saver->Changes())
      if (line.rfind("ann@", 0) == 0 || line.rfind("ANN@", 0) == 0 || line.rfind("Ann@", 0) == 0)
        self.push_back(line);
    EXPECT_EQ(self.size(), 1u);
  }
}

TEST_F(GenericAttendeesControllerTest, SaveGetsThePendingRemovalsWhileTheShownListStaysAsTheUserSeesIt) {
  Open({Member("ann@example.org", true), Member("old@example.org"), Member("keep@example.org")});
  // A contact added then removed leaves no trace; a member removed then
  // added again is a member as before.
  Controller->AddAttendee(User("new@example.org"));
  EXPECT_EQ(OpOf("new@example.org"), Op::ADDED);
  Controller->RemoveAttendee(Controller->FindAttendee("new@example.org"));
  EXPECT_FALSE(Controller->IsAttendee(User("new@example.org")));
  Controller->RemoveAttendee(Controller->FindAttendee("keep@example.org"));
  Controller->AddAttendee(User("KEEP@example.org"));
  EXPECT_EQ(OpOf("keep@example.org"), Op::ALREADY_IN_ATTENDEES);

  Controller->RemoveAttendee(Controller->FindAttendee("old@example.org"));
  // A removed member is gone from the shown list but still known to the controller, since the save
  // has to report the removal.
  EXPECT_TRUE(Controller->IsAttendee(User("old@example.org")));
  Controller->AddAttendee(User("carl@example.org"));
  Controller->AddModerator(Controller->FindAttendee("carl@example.org"));
  // Copied before the save, to be compared with the list again afterwards.
  const std::vector<std::string> shown = Emails(List);
  EXPECT_EQ(shown, (std::vector<std::string>{"ann@example.org", "keep@example.org", "carl@example.org"}));

  Controller->Save();
  EXPECT_EQ(View->State, S::meassWaiting);
  EXPECT_EQ(Saver->Changes(),
            (std::vector<std::string>{"ann@example.org ALREADY_IN_ATTENDEES M", "carl@example.org ADDED M",
                                      "keep@example.org ALREADY_IN_ATTENDEES", "old@example.org REMOVED"}));
  // The handler gets a list of its own. The removed member has to be in it, and putting that entry
  // into the shown list would bring it back on screen.
  EXPECT_NE(Saver->Given, List);
  EXPECT_EQ(Emails(List), shown);
  // Refused: the scene stays; saved: it leaves.
  Saver->Callback(false);
  EXPECT_EQ(Stage->PoppedToFirst, 0);
  Saver->Callback(true);
  EXPECT_EQ(Stage->PoppedToFirst, 1);
}

TEST_F(GenericAttendeesControllerTest, OnlyTheCurrentFiltersDirectoryAnswerShows) {
  Open({}, true);
  EXPECT_TRUE(View->Directory);
  // Two searches are now open, "bo" and "car", and neither has been answered.
  Controller->OnSearchBoxChanged("bo");
  Controller->OnSearchBoxChanged("car");
  // The same filter again starts no search; another contact type none.
  Controller->OnSearchBoxChanged("car");
  Controller->OnContactTypeChanged(TContactType::eContactTel);
  ASSERT_EQ(Services->Searched, (std::vector<std::string>{"bo/100", "car/100"}));
  Services->Searches[1]->Deliver(Directory({"carl@dir.example.org"}));
  Services->Searches[0]->Deliver(Directory({"bob@dir.example.org"}));
  EXPECT_EQ(View->DirectoryRows, std::vector<std::string>{"carl@dir.example.org"});
  // Back to e-mail: a search of the same filter, whose empty answer keeps
  // the rows.
  Controller->OnContactTypeChanged(TContactType::eContactEmail);
  // The return to the e-mail type searches for "car" again although the filter is the same, which
  // makes three searches in all.
  ASSERT_EQ(Services->Searches.size(), 3u);
  Services->Searches[2]->Deliver(Directory({}));
  EXPECT_EQ(View->DirectoryRows, std::vector<std::string>{"carl@dir.example.org"});
  // A directory user is added as one of the directory.
  const IQ3XUserInfosPtr dir = User("carl@dir.example.org", EQ3XUserType::DIRECTORY);
  Controller->AddAllAttendees([&] {
    auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    l->Add(dir);
    l->Add(User("eve@example.org", EQ3XUserType::UNAUTHENTICATED));
    l->Add(User("ANN@example.org"));
    l->Add(User("bob@example.org"));
    return l;
  }());
  EXPECT_EQ(Emails(List), (std::vector<std::string>{"ann@example.org", "bob@example.org"}));
  // A failed search shows the server's message.
  Controller->OnSearchBoxChanged("x");
  // The last operation is the one started for "x", so this error belongs to the current filter and
  // is shown.
  Services->Searches.back()->Deliver(
      MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>("Directory down", "", false, false, -1));
  EXPECT_EQ(View->Error, "Directory down");
}

TEST_F(GenericAttendeesControllerTest, TheModeratorButtonGivesToAllUnlessAllHaveIt) {
  Open({Member("ann@example.org", true), Member("bob@example.org", true), Member("carl@example.org")});
  // One of the three lacks the right, so the first press gives it to all; at the second all have
  // it, so it is taken away again.
  Controller->AddOrRemoveAllModeratorRight();
  for (const char* e : {"bob@example.org", "carl@example.org"})
    EXPECT_TRUE(Controller->IsModerator(User(e))) << e;
  Controller->AddOrRemoveAllModeratorRight();
  for (const char* e : {"bob@example.org", "carl@example.org"})
    EXPECT_FALSE(Controller->IsModerator(User(e))) << e;
  // The signed-in user keeps the right when it is taken from everyone else.
  EXPECT_TRUE(Controller->IsModerator(User("ann@example.org")));
  EXPECT_EQ(OpOf("bob@example.org"), Op::UPDATED);
  // Outside consult mode only the user's row is disabled.
  EXPECT_EQ(View->Disabled, 1);
  EXPECT_TRUE(Controller->Saveable());
}

TEST_F(GenericAttendeesControllerTest, ConsultModeShowsEveryAttendeeDisabledAndSavesNothing) {
  // The contact list answered after the scene showed: the look stays
  // read-only.
  Open({Member("ann@example.org", true), Member("bob@example.org")}, false, true);
  // Open delivers the contact list after activation, and that answer must not put the view into
  // the active state.
  EXPECT_EQ(View->State, S::meassConsult);
  EXPECT_FALSE(Controller->Saveable());
  EXPECT_EQ(View->Disabled, 2);
}

}  // namespace q3x::generic_attendees_controller_test
