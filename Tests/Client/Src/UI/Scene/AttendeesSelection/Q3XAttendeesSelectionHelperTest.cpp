// The attendee selection logic over a view that records what it is told:
// the helper's answers (contact list, errors), the disabled and moderator
// lists it builds, leaving with and without a page set, a refused contact
// request; and the invite page's batch actions, whose e-mail indexes must
// give the lists the one-by-one steps would give.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionControllerHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XPageSetImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionAttendeesControllerImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEdition.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/impl/Q3XAsyncContactRESTServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncContactServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncMeetingServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::attendees_selection_helper_test {

namespace drv = ui::test;
using S = TQ3XAttendeesSelectionSceneState;
using meeting_edition_fakes::TWebServices;

// Copies the addresses out in list order with their spelling kept, so comparisons on the result
// are sensitive to case and order. A null list gives an empty vector, because the loop condition
// tests the pointer before it asks for the count. The entries must be user infos.
std::vector<std::string> EmailsOf(const Ptr<IInterfaceList>& AList) {
  std::vector<std::string> r;
  for (int32_t i = 0; AList && i < AList->GetCount(); ++i)
    r.push_back(As<IQ3XUserInfos>(AList->Get(i))->GetEmail());
  return r;
}

// Keeps what it is shown.
class TRecordingView final : public TFinalizableInterfacedObject, public IQ3XAttendeesSelectionView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XSceneView, IQ3XScenePageView, IQ3XAttendeesSelectionView)
  void LayoutAsPage() override {}
  void SetAttendees(const Ptr<IQ3XInterfaceList>& A, const Ptr<IQ3XInterfaceList>& M,
                    const Ptr<IQ3XInterfaceList>& D) override {
    // Strings are copied here rather than the list pointer, so a later change to the list by the
    // helper or controller cannot alter what was recorded for this call.
    Attendees = EmailsOf(A);
    Moderators = EmailsOf(M);
    Disabled = EmailsOf(D);
    // Counts full refreshes apart from the moderator updates below. A test can then tell that a
    // refresh was given up before it reached the view, even if the lists would have looked the
    // same.
    ++AttendeeShows;
  }
  void UpdateOrganizersList(const Ptr<IQ3XInterfaceList>& M) override {
    Moderators = EmailsOf(M);
    ++ModeratorUpdates;
  }
  void SetContactList(const Ptr<IQ3XInterfaceList>& C) override { Contacts = EmailsOf(C); }
  void SetAvailableSeats(int32_t V) override { Seats = V; }
  // The state follows the message: a text puts the view in the error state and an empty string
  // returns it to active. Tests that expect an error state after a call may get it through this
  // method as well as through SetState.
  void SetErrorMessage(const std::string& E) override {
    Error = E;
    State = E.empty() ? S::meassActive : S::meassError;
  }
  // Leaves Error as it is, so the last message can still be read after the state has moved on.
  void SetState(S A) override { State = A; }
  S GetState() override { return State; }
  void SetTitle(const std::string&) override {}
  void SetAllowedContactTypes(bool, bool, bool, bool) override {}
  void ShowCallButton(bool) override {}
  void UpdateContacts(const std::string&, TContactType) override {}
  void UpdateContacts(const std::string&, TContactType, const Ptr<IQ3XInterfaceList>&) override {}

  std::vector<std::string> Attendees, Moderators, Disabled, Contacts;
  std::string Error;
  // Waiting is the starting state, so a test that sets no state and still finds it waiting knows
  // that nothing moved the view.
  S State = S::meassWaiting;
  // Starts at -1, which no seat count in these tests equals, so a reported 0 is distinct from no
  // report.
  int32_t Seats = -1;
  int AttendeeShows = 0, ModeratorUpdates = 0;
};

// Keeps the scene name of each pushed notification and drops its data. The push is recorded during
// the call, so tests can count toasts without pumping the main thread queue.
class TRecordingToasts final : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string& AScene, const IInterfacePtr&, int) override {
    Shown.push_back(AScene);
  }
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
  std::vector<std::string> Shown;
};

// Counts the stage's notifications.
class TStageNotes final : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr&) override { ++Count; }
  int Count = 0;
};

// The default id is 3 for everybody, including the signed-in user. An entry that later carries
// another id must therefore have been changed by the code under test. The names stay blank, as
// these tests compare addresses.
IQ3XUserInfosPtr User(const std::string& AEmail, uint32_t AUserId = 3) {
  TQ3XUserInfosUtil util;
  IQ3XUserInfosPtr u = util.CreateUserInfos(EQ3XUserType::REGISTERED, AEmail, "", "");
  u->SetUserId(AUserId);
  return u;
}

// Builds a separate user object for each address, so an address given twice makes two entries.
// Matching them up is then up to the address comparison and cannot rest on pointer equality.
Ptr<IQ3XInterfaceList> Users(const std::vector<std::string>& AEmails) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const std::string& e : AEmails) list->Add(User(e));
  return list;
}

// Message and class name are what the tests vary, since the class name decides how the helper
// treats the error. The remaining arguments are fixed.
Ptr<IQ3XWebServiceError> Error(const std::string& AMessage, const std::string& AClass) {
  return MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(AMessage, AClass, false, false, 0);
}

// Holds one stage, view and toast recorder per test, while helpers and controllers may be built
// several times in a test. Records therefore add up across those rebuilds unless the test clears
// them or compares with an earlier count.
class AttendeesSelectionHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    Infos = CreateConnectInfos();
    // Makes Ann the signed-in user. Wherever a case expects "the user" to be skipped, kept or
    // disabled, it is this address, compared without regard to case.
    Infos->SetEmail("ann@example.org");
    auto registry = Make<TQ3XGenericSceneFactory>();
    // The stage creates pages by name through this registry, so the names the tests push must be
    // registered before the stage is built on it.
    meeting_edition_fakes::RegisterStandInPages(*registry, {"firstScene", "secondScene"});
    FForm = std::make_unique<ui::Form>();
    Stage = meeting_edition_fakes::NewFormStage(*FForm, registry);
    Stage->SetObserver(Ptr<IQ3XObserver>(Notes));
  }
  // Goes from the users to what they use: the controller is finalized while helper and stage still
  // exist, then the stage drops its scenes. Callbacks already queued for the main thread run
  // before the form is destroyed, and the pool the services work on ends last.
  void TearDown() override {
    // Tests that need the helper alone leave the controller null.
    if (Controller) Controller->Finalize();
    Controller.reset();
    Helper.reset();
    Stage->FlushAllScenes();
    Stage->Finalize();
    Stage.reset();
    ProcessMainThreadQueue();
    FForm.reset();
    TerminateThreadPool(Pool);
  }
  template <class TFacade, class TWs, class I>
  Ptr<I> Service() {
    // Wraps the given facade and web service factory in the fake service layer, running on the
    // test's own pool, and asks the result for the interface the caller needs. TFacade must
    // therefore implement I, or the query cannot deliver it.
    return Query<I>(MakeAs<IQ3XAsyncServiceFactory, TWebServices<TFacade, TWs>>(Pool)->CreateAsyncService());
  }
  // Replaces an earlier helper but keeps the same stage, view and toasts. A test can call it in a
  // loop with different AReadOnly values and read the results from one view.
  void MakeHelper(bool AReadOnly) {
    Helper = Make<TQ3XAttendeesSelectionControllerHelper>(
        Stage, IQ3XAttendeesSelectionViewPtr(View),
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), Infos,
        MakeAs<IQ3XWebServiceWarningNotifier, TQ3XWebServiceWarningNotifier>(
            Ptr<IQ3XUINotificationManager>(Toasts)),
        Service<TQ3XAsyncUserServiceImpl, TQ3XUserWebServiceFactoryImpl, IQ3XAsyncUserService>(),
        Service<TQ3XAsyncContactService, TQ3XContactWebServiceFactoryImpl, IQ3XAsyncContactService>(),
        AReadOnly);
  }
  // The invite page's controller over the helper, the record and the seats.
  void MakeController(const IQ3XMeetingEditingInfosPtr& ARecord, int32_t ASeats) {
    // The page is tested with an editable helper. Helper and controller share the view, so what
    // either one shows ends up in the same record, but they get separate operation lists.
    MakeHelper(false);
    Controller = Make<TQ3XMeetingEditionAttendeesController>(
        IQ3XAttendeesSelectionControllerHelperPtr(Helper), Stage, IQ3XAttendeesSelectionViewPtr(View),
        Service<TQ3XAsyncMeetingService, TQ3XMeetingWebServiceFactoryImpl, IQ3XAsyncMeetingService>(),
        Service<TQ3XAsyncContactService, TQ3XContactWebServiceFactoryImpl, IQ3XAsyncContactService>(),
        Service<TQ3XAsyncContactRESTService, TQ3XContactRESTWebServiceFactoryImpl,
                IQ3XAsyncContactRESTService>(),
        ARecord, Infos, MakeAs<IQ3XInteger, TQ3XInteger>(ASeats),
        MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(),
        MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>(),
        Query<IQ3XUserFeaturesManager>(
            meeting_edition_fakes::FeaturesContext({})->GetContextObjectIntf(cCtxFeaturesManager)),
        nullptr);
  }

  std::unique_ptr<ui::Form> FForm;
  test::TLogCapture Log;
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(1, "AttendeesHelperTest");
  Ptr<IQ3XConnectInfos> Infos;
  Ptr<TQ3XStageController> Stage;
  Ptr<TStageNotes> Notes = Make<TStageNotes>();
  Ptr<TRecordingToasts> Toasts = Make<TRecordingToasts>();
  Ptr<TRecordingView> View = Make<TRecordingView>();
  Ptr<TQ3XAttendeesSelectionControllerHelper> Helper;
  Ptr<TQ3XMeetingEditionAttendeesController> Controller;
};

TEST_F(AttendeesSelectionHelperTest, AnswersSetTheStateErrorsShowOrCloseAndOthersPassOn) {
  MakeHelper(false);
  // Taken is the expected return value: true when the helper has dealt with the answer, false when
  // the caller must still handle it. Toasts is the number of notifications this one answer may
  // push.
  struct TCase {
    const char* What;
    S Before;
    IInterfacePtr Answer;
    bool Taken;
    S After;
    int Toasts;
  };
  // The order matters for the checks after the loop. The mail error comes after the plain one, so
  // "Store down" remains the last message only if the mail error went to the toasts and bypassed
  // the view's error text.
  const TCase cases[] = {
      {"contacts while waiting", S::meassWaiting, Users({"bob@example.org"}), true, S::meassActive, 0},
      {"contacts over an error", S::meassError, Users({"bob@example.org"}), true, S::meassError, 0},
      {"a plain error", S::meassActive, Error("Store down", "ObjectNotFoundException"), true, S::meassError,
       0},
      {"a mail error", S::meassActive, Error("No mail", "emailsendingfailedexception"), true, S::meassActive,
       1},
      {"a meeting id", S::meassWaiting, MakeAs<IQ3XInteger, TQ3XInteger>(4), false, S::meassWaiting, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Written straight to the field, so the case starts in its state whatever the previous one
    // left behind.
    View->State = c.Before;
    Toasts->Shown.clear();
    // Taken per case because the stage's count runs on through the test. An equal count afterwards
    // shows that no answer made the helper ask the stage for anything.
    const int notes = Notes->Count;
    EXPECT_EQ(Helper->OnAttendeesSelectionUpdate(c.Answer), c.Taken);
    EXPECT_EQ(View->State, c.After);
    EXPECT_EQ(int(Toasts->Shown.size()), c.Toasts);
    EXPECT_EQ(Notes->Count, notes);
  }
  EXPECT_EQ(View->Error, "Store down");
  EXPECT_EQ(View->Contacts, std::vector<std::string>{"bob@example.org"});
}

TEST_F(AttendeesSelectionHelperTest, TheDisabledAndModeratorListsFollowTheUserAndTheOrganizers) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "editable");
    MakeHelper(readOnly);
    const Ptr<IQ3XInterfaceList> attendees = Users({"Bob@Example.org", "ANN@example.org", "cy@example.org"});
    Helper->RefreshAttendeesList(attendees, {"CY@example.org", "bob@EXAMPLE.org"}, "ann@example.org");
    EXPECT_EQ(View->Attendees,
              (std::vector<std::string>{"Bob@Example.org", "ANN@example.org", "cy@example.org"}));
    // In the organizers' order, matched without regard to case.
    EXPECT_EQ(View->Moderators, (std::vector<std::string>{"cy@example.org", "Bob@Example.org"}));
    EXPECT_EQ(View->Disabled, readOnly ? View->Attendees : std::vector<std::string>{"ANN@example.org"});
    // User() gave this entry id 3, so 1 shows that the refresh recognised the user despite the
    // capitals and rewrote the id in the caller's own list object.
    EXPECT_EQ(As<IQ3XUserInfos>(attendees->Get(1))->GetUserId(), 1u);
  }
  // An organizer who is no attendee abandons the refresh.
  const int shows = View->AttendeeShows;
  EXPECT_THROW(
      Helper->RefreshAttendeesList(Users({"bob@example.org"}), {"zed@example.org"}, "ann@example.org"),
      std::exception);
  // The organizers are looked up before anything is shown, so the exception leaves the view with
  // its previous lists instead of a half-updated display.
  EXPECT_EQ(View->AttendeeShows, shows);
}

TEST_F(AttendeesSelectionHelperTest, CloseViewLeavesTheWizardOrPopsToTheFirstScene) {
  MakeHelper(false);
  Stage->PushScene("firstScene", nullptr, false);
  Stage->PushScene("secondScene", nullptr, false);
  // A wizard's stage is asked to leave: it keeps its scenes.
  Stage->SetPageset(MakeAs<IQ3XPageSet, TQ3XPageSet>());
  // Read after the pushes and the page set change, so that the difference counts what CloseView
  // itself causes.
  const int notes = Notes->Count;
  Helper->CloseView();
  EXPECT_EQ(Notes->Count, notes + 1);
  EXPECT_EQ(Stage->GetStackCount(), 2);
  // Any other stage pops to its first scene.
  Stage->SetPageset(nullptr);
  // Without a page set the same call takes the other path: the stack goes from two scenes to one,
  // and the scene left is the one pushed first.
  Helper->CloseView();
  EXPECT_EQ(Stage->GetStackCount(), 1);
  EXPECT_EQ(Stage->GetLastSceneName(), "firstScene");
}

TEST_F(AttendeesSelectionHelperTest, ARefusedContactRequestIsLoggedAsAnErrorAndShowsNothing) {
  MakeHelper(false);
  Helper->OnRequestContact(MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
  Helper->OnRequestContact(Error("Already asked", "AlreadyExistingUser"));
  std::vector<test::TLoggedLine> lines;
  // Other code may log during the test, so the lines are filtered by the helper's class name.
  // Exactly one must remain, which also shows that the successful answer before the error logged
  // nothing under that name.
  for (const test::TLoggedLine& l : Log->Lines())
    if (l.Text.starts_with("TQ3XAttendeesSelectionControllerHelper")) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Level, lvError);
  EXPECT_EQ(lines[0].Text, "TQ3XAttendeesSelectionControllerHelper.OnRequestContact error: Already asked");
  EXPECT_TRUE(Toasts->Shown.empty());
  EXPECT_EQ(View->State, S::meassWaiting);
}

// Organizers are stored as plain addresses beside the attendee list, so a case can spell the same
// person differently in the two. Nothing here checks that an organizer is also an attendee.
IQ3XMeetingEditingInfosPtr Record(const std::vector<std::string>& AAttendees,
                                  const std::vector<std::string>& AOrganizers) {
  auto record = MakeAs<IQ3XMeetingEditingInfos, TQ3XMeetingEditingInfos>();
  record->SetAttendees(Users(AAttendees));
  record->SetOrganizersEmails(AOrganizers);
  return record;
}

// Each case runs one batch against a fresh record and compares the record itself, since the
// controller edits the meeting infos it was given in place.
TEST_F(AttendeesSelectionHelperTest, BatchActionsGiveTheListsOfTheSingleStepsAndNeverTouchTheUser) {
  struct TCase {
    const char* What;
    std::vector<std::string> Attendees, Organizers, Batch;
    EAttendeeAction Action;
    std::vector<std::string> AttendeesAfter, OrganizersAfter;
  };
  // In the first case BOB is already known, Ann is the user, and the second cy repeats the first,
  // so five addresses add two people. In the third, Ann is left out of the decision: Bob moderates
  // and Cy does not, so Cy is appended after Bob, whose spelling stays.
  const TCase cases[] = {
      {"add: known e-mails in other case and the user are skipped, order kept",
       {"ann@example.org", "bob@example.org"},
       {"ann@example.org"},
       {"BOB@example.org", "cy@example.org", "ann@example.org", "dee@example.org", "cy@example.org"},
       EAttendeeAction::AddAttendee,
       {"ann@example.org", "bob@example.org", "cy@example.org", "dee@example.org"},
       {"ann@example.org"}},
      {"remove: moderators lose their mark, the user stays",
       {"ann@example.org", "bob@example.org", "cy@example.org", "dee@example.org"},
       {"ann@example.org", "BOB@example.org", "dee@example.org"},
       {"ann@example.org", "bob@example.org", "dee@example.org"},
       EAttendeeAction::RemoveAttendee,
       {"ann@example.org", "cy@example.org"},
       {"ann@example.org"}},
      {"crown with one non-moderator: everybody becomes one",
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       {"Bob@example.org"},
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       EAttendeeAction::AddOrRemoveModeratorRight,
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       {"Bob@example.org", "cy@example.org"}},
      {"crown when all others moderate: their marks go, the user's stays",
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       {"cy@example.org", "ann@example.org", "BOB@example.org"},
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       EAttendeeAction::AddOrRemoveModeratorRight,
       {"ann@example.org", "bob@example.org", "cy@example.org"},
       {"ann@example.org"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The controller of the previous case is finalized before MakeController replaces the pointer;
    // the last one is left to the code after the loop or to TearDown.
    if (Controller) Controller->Finalize();
    const IQ3XMeetingEditingInfosPtr record = Record(c.Attendees, c.Organizers);
    // With 100 seats no case reaches the limit, so the lists depend on the batch rules alone.
    MakeController(record, 100);
    Controller->Perform(Users(c.Batch), c.Action, true);
    EXPECT_EQ(EmailsOf(record->GetAttendees()), c.AttendeesAfter);
    EXPECT_EQ(record->GetOrganizersEmails(), c.OrganizersAfter);
  }
  // The seats bound a batch too, and the seats left count what it removed.
  if (Controller) Controller->Finalize();
  const IQ3XMeetingEditingInfosPtr record = Record({"ann@example.org", "bob@example.org"}, {});
  // The 2 seats are those still free beyond the two attendees already in the record. Of the three
  // addresses c1 and c2 take them and c3 is left out, which brings the count to 0.
  MakeController(record, 2);
  Controller->Perform(Users({"c1@example.org", "c2@example.org", "c3@example.org"}),
                      EAttendeeAction::AddAttendee, false);
  EXPECT_EQ(EmailsOf(record->GetAttendees()), (std::vector<std::string>{"ann@example.org", "bob@example.org",
                                                                        "c1@example.org", "c2@example.org"}));
  EXPECT_EQ(View->Seats, 0);
  // Bob was in the record before: removing him frees a seat as well.
  Controller->Perform(Users({"bob@example.org", "c1@example.org"}), EAttendeeAction::RemoveAttendee, false);
  // Removing two people takes the count from 0 to 2. The controller's own figure and the one last
  // sent to the view must agree.
  EXPECT_EQ(Controller->SeatsLeft(), 2);
  EXPECT_EQ(View->Seats, 2);
}

// On a wizard's stage the page set asks the page to push another page: a
// subject over 100 UTF-16 units stops it with the message and no request;
// one of 100 is validated first (the page waits for the answer).
TEST_F(AttendeesSelectionHelperTest, APageChangeChecksTheSubjectBeforeTheValidation) {
  const Ptr<IQ3XPageSet> pages = MakeAs<IQ3XPageSet, TQ3XPageSet>();
  Stage->SetPageset(pages);
  const IQ3XMeetingEditingInfosPtr record = Record({"ann@example.org"}, {});
  // The accented letter is two bytes in UTF-8 but one UTF-16 unit, so the text has 99 + 1 + 1 =
  // 101 units in 102 bytes.
  record->SetSubject(std::string(99, 'x') + "\xC3\xA9x");  // 101 units
  MakeController(record, 5);
  // Starts from active, so that the error state checked below must come from the broadcast.
  View->State = S::meassActive;
  pages->BroadcastPushScene(pages, "meetingEditionSecurityScene");
  EXPECT_EQ(View->State, S::meassError);
  EXPECT_FALSE(View->Error.empty());
  pages->BroadcastPushScene(pages, kMeetingEditionInviteSceneName);  // itself: ignored
  EXPECT_EQ(View->State, S::meassError);
  // Now 99 + 1 = 100 units, yet 101 bytes. A limit applied to the byte length would refuse this
  // subject, so the case fails if the counting unit changes.
  record->SetSubject(std::string(99, 'x') + "\xC3\xA9");  // 100 units
  pages->BroadcastPushScene(pages, "meetingEditionSecurityScene");
  // Read right after the broadcast, without processing the main thread queue here, so the page is
  // seen between sending the validation and handling its answer.
  EXPECT_EQ(View->State, S::meassWaiting);
}

}  // namespace q3x::attendees_selection_helper_test
