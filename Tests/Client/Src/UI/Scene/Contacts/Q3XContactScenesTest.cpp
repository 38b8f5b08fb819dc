// The add contact and contact request scenes made by their factories in a
// real window under Xvfb, typed into and clicked through XTest, their
// services held until the test answers: refused addresses send nothing,
// Enter sends the address, the toasts and the closing of the scene, the
// errors shown or handled elsewhere; a known request list shown at once,
// accepting the last request and a server error closing the scene, and
// names that look like markup shown as text.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/AddContact/impl/Q3XAddContactFactoryImpl.h"
#include "Client/Src/UI/Scene/AddContact/impl/Q3XAddContactFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ContactRequest/Impl/Q3XContactRequestFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/ContactRequest/Impl/Q3XContactRequestSceneFactoryImpl.h"
#include "Client/Src/UI/Scene/Contacts/Q3XContactSceneTestBase.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListFakes.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XHeldServiceCall.h"
#include "Support/Q3XXSession.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncUserService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::contact_scenes_test {

namespace drv = ui::test;
using meeting_list_test::TOneServiceFactory;
using meeting_list_test::TTestPeriodicList;
using test::THeldServiceCall;

// Every call is held under its name and argument: "RequestContact a@b.org".
class TCalls {
 public:
  // Each call is stored twice, as an object to answer and as a name. Only this method adds to the
  // two lists, so they stay in the same order, and a test can compare the whole history of names
  // at once.
  Ptr<IQ3XAsyncServiceOperation> Hold(const std::string& AName) {
    auto call = Make<THeldServiceCall>(AName);
    Held.push_back(call);
    Names.push_back(AName);
    return Ptr<IQ3XAsyncServiceOperation>(call);
  }
  // The last call of that name.
  Ptr<THeldServiceCall> Last(const std::string& AName) {
    // The newest call has to win: one test accepts the same address twice and needs the second
    // call, which is still open. Null means that no such call was made.
    for (auto it = Held.rbegin(); it != Held.rend(); ++it)
      if ((*it)->Name == AName) return *it;
    return nullptr;
  }
  std::vector<Ptr<THeldServiceCall>> Held;
  std::vector<std::string> Names;
};

class TContactService : public TInterfacedObject, public IQ3XAsyncContactService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncContactService, IQ3XAsyncService)
  explicit TContactService(TCalls* ACalls) : C(ACalls) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override { ++SetUps; }
  Ptr<IQ3XAsyncServiceOperation> GetMyContactList() override { return C->Hold("GetMyContactList"); }
  Ptr<IQ3XAsyncServiceOperation> RequestContact(const std::string& AEmail) override {
    return C->Hold("RequestContact " + AEmail);
  }
  Ptr<IQ3XAsyncServiceOperation> GetMyPendingReceivedContact() override { return C->Hold("Pending"); }
  Ptr<IQ3XAsyncServiceOperation> RespondToContactRequest(const std::string& AEmail, bool AAccept) override {
    return C->Hold(std::string(AAccept ? "Accept " : "Decline ") + AEmail);
  }
  Ptr<IQ3XAsyncServiceOperation> DeleteContact(const std::string& AEmail) override {
    return C->Hold("DeleteContact " + AEmail);
  }
  int SetUps = 0;

 private:
  // Borrowed from the fixture and shared with the user service, so one list shows the calls of
  // both.
  TCalls* C;
};

class TUserService : public TInterfacedObject, public IQ3XAsyncUserService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncUserService, IQ3XAsyncService)
  explicit TUserService(TCalls* ACalls) : C(ACalls) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  Ptr<IQ3XAsyncServiceOperation> GetMyUserInfos() override { return C->Hold("GetMyUserInfos"); }
  Ptr<IQ3XAsyncServiceOperation> AddUser(const IQ3XUserBaseInfosPtr& AUser) override {
    // All three parts go into the name, which lets a test check how the scene made a first and a
    // last name out of an address.
    return C->Hold("AddUser " + AUser->GetEmail() + " " + AUser->GetFirstName() + " " + AUser->GetLastName());
  }
  Ptr<IQ3XAsyncServiceOperation> GetUserInfosIfExists(const std::string&) override {
    return C->Hold("Exists");
  }
  Ptr<IQ3XAsyncServiceOperation> UpdateMyOnlineStatus(UserOnlineStatusType) override {
    return C->Hold("Status");
  }
  Ptr<IQ3XAsyncServiceOperation> UpdateUser(const IQ3XUserEditingInfosPtr&) override {
    return C->Hold("UpdateUser");
  }

 private:
  TCalls* C;
};

class TToasts final : public TInterfacedObject, public IQ3XUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUINotificationManager)
  void PushNotification(const std::string& AScene, const IInterfacePtr& AModel, int ALifeTime) override {
    // A model without properties is recorded with "?" as its message, so it shows up in the
    // comparison instead of breaking the test. An entry reads: scene name, life time, message.
    const auto bag = Query<IQ3XProperties>(AModel);
    Shown.push_back(AScene + " " + std::to_string(ALifeTime) + " " +
                    (bag ? bag->GetParam(RawByteString("Message")).ToString() : std::string("?")));
  }
  void PushData(const IInterfacePtr&, int) override {}
  void Start() override {}
  void Stop() override {}
  void FlushAllNotifications() override {}
  std::vector<std::string> Shown;
};

// Handles the errors of class "Warned" itself.
class TWarnings final : public TInterfacedObject, public IQ3XWebServiceWarningNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceWarningNotifier)
  bool HandleError(const Ptr<IQ3XWebServiceError>& AError) override {
    return AError->GetExceptionClass() == "Warned";
  }
};

class TStage : public test::TTestStageController {
 public:
  // Only counts. The scene is not taken away, so a test can go on using its view and controller
  // after a pop and check several closings in a row.
  Ptr<IQ3XSceneController> PopScene() override {
    ++Pops;
    return nullptr;
  }
  int Pops = 0;
};

// The two strings play different parts: the class decides who handles the error and which text or
// closing follows, the message is what the scene shows for a class it does not know.
IInterfacePtr Error(const std::string& AMessage, const std::string& AClass) {
  return IInterfacePtr(
      MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(AMessage, AClass, false, false, 0));
}

IInterfacePtr Boolean(bool AValue) { return IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(AValue)); }

// The last name is empty, so the row is expected to show the first name alone.
IQ3XUserInfosPtr Requester(const std::string& AEmail, const std::string& AFirst) {
  return MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AEmail, AFirst, "", "", ""), 1,
      UserOnlineStatusType::ONLINE, nullptr, nullptr);
}

class ContactScenesTest : public test::TContactSceneTest {
 protected:
  ContactScenesTest() : TContactSceneTest(520, 420) {}
  // Shows the scene's frame and activates it.
  template <class TView>
  TView* Show() {
    // The frame is put on the form and shown before the controller is activated. Without a view
    // the controller stays inactive and null is returned, which the tests check first.
    TView* view = ShowView<TView>();
    if (view) Controller->Activate();
    return view;
  }
  TQ3XAddContactView* AddContactScene() {
    auto factory = MakeAs<IQ3XSceneFactory, TQ3XAddContactFactory>(
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(IInterfacePtr(Users)),
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(IInterfacePtr(Contacts)),
        Ptr<IQ3XUINotificationManager>(Toasts), MakeAs<IQ3XWebServiceWarningNotifier, TWarnings>(),
        MakeAs<IQ3XHelpService, TQ3XHelpService>());
    // The model is the connect infos object itself and not a list of models. The controller goes
    // into the base's member, where TearDown finds it and finalizes it.
    Controller = factory->CreateScene(IInterfacePtr(Infos), Ptr<IQ3XStageController>(Stage));
    return Show<TQ3XAddContactView>();
  }
  // Types AEmail into the field and presses Enter.
  void TypeAndEnter(TQ3XAddContactView* AView, const std::string& AEmail) {
    // Emptied first, because typing adds to the text that is there; the click then gives the field
    // the focus that the keys need.
    AView->EmailEdit->setText("");
    drv::Click(*AView->EmailEdit);
    drv::Type(AEmail);
    // The keys arrive through the X server, so Enter waits until the whole address is in the
    // field. If that fails, only this helper returns, and the calling test goes on to its own
    // checks.
    ASSERT_TRUE(drv::PumpUntil([&] { return AView->EmailEdit->text() == AEmail; }));
    drv::Key(XK_Return);
  }

  TCalls Calls;
  Ptr<TContactService> Contacts = Make<TContactService>(&Calls);
  Ptr<TUserService> Users = Make<TUserService>(&Calls);
  Ptr<TToasts> Toasts = Make<TToasts>();
  Ptr<TStage> Stage = Make<TStage>();
  Ptr<IQ3XConnectInfos> Infos = CreateConnectInfos();
};

TEST_F(ContactScenesTest, RefusedAddressesSendNothing) {
  TQ3XAddContactView* view = AddContactScene();
  ASSERT_NE(view, nullptr);
  // A contact request is the only mode this road reaches.
  EXPECT_FALSE(view->RequestContactCheckBox->visible());
  // A label of a domain name may have 63 characters at most, so 64 is the shortest length that
  // must be refused.
  const std::string longLabel(64, 'a');
  // One address for each rule: a dot at the end, a label that is too long, a label beginning with
  // a hyphen, and no "@" at all.
  for (const std::string& address : {std::string("ann@x.org."), "ann@" + longLabel + ".org",
                                     std::string("ann@-x.org"), std::string("ann")}) {
    view->EmailEdit->setText(address);
    view->InviteButtonClick();
    EXPECT_EQ(view->State(), TQ3XAddContactSceneState::acssError) << address;
    EXPECT_EQ(view->ErrorLabel->text(), "Not a valid email address") << address;
  }
  // Checked once after all four attempts; the list is shared, so it covers the contact service and
  // the user service.
  EXPECT_TRUE(Calls.Names.empty());
  drv::WaitFrame(*FForm);
  drv::SaveShot(*FForm, "add-contact-invalid");
}

TEST_F(ContactScenesTest, EnterSendsTheRequestAndTheToastCloses) {
  TQ3XAddContactView* view = AddContactScene();
  ASSERT_NE(view, nullptr);
  TypeAndEnter(view, "ann@x.org");
  ASSERT_TRUE(drv::PumpUntil([&] { return !Calls.Names.empty(); }));
  // Comparing the whole list also shows that Enter sent the request once and that nothing else was
  // called.
  EXPECT_EQ(Calls.Names, (std::vector<std::string>{"RequestContact ann@x.org"}));
  // The call is held and unanswered at this point, so the scene has to be waiting still.
  EXPECT_EQ(view->State(), TQ3XAddContactSceneState::acssWaiting);
  Calls.Last("RequestContact ann@x.org")->Answer(Boolean(true));
  EXPECT_EQ(Toasts->Shown, (std::vector<std::string>{
                               "informationNotificationScene 7000 Your request has been sent to ann@x.org"}));
  EXPECT_EQ(Stage->Pops, 1);
}

TEST_F(ContactScenesTest, AnswersOfARequest) {
  struct TCase {
    const char* Name;
    IInterfacePtr Answer;
    int Pops;
    std::vector<std::string> Toasts;
    TQ3XAddContactSceneState State;
    const char* Error;
  };
  // Three ways for a request to end: false closes the scene with a toast, an error handled by the
  // notifier closes it without one, and any other error keeps it open and shows the server's
  // message.
  const TCase cases[] = {
      {"already",
       Boolean(false),
       1,
       {"informationNotificationScene 7000 You are already in contact with bo@x.org or there is already a "
        "pending contact request."},
       TQ3XAddContactSceneState::acssActive,
       ""},
      {"warned", Error("quota", "Warned"), 1, {}, TQ3XAddContactSceneState::acssActive, ""},
      {"other", Error("Server down", "Other"), 0, {}, TQ3XAddContactSceneState::acssError, "Server down"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a new form and scene by running the fixture's steps by hand. The first SetUp
    // and the last TearDown are run by the test framework, so the pairs stay balanced.
    TearDown();
    SetUp();
    // The recorders are members of the fixture and outlast TearDown and SetUp, so they are reset
    // by hand. The held calls are left, because Last finds the newest one anyway.
    Toasts->Shown.clear();
    Stage->Pops = 0;
    TQ3XAddContactView* view = AddContactScene();
    ASSERT_NE(view, nullptr);
    view->EmailEdit->setText("bo@x.org");
    view->InviteButtonClick();
    Calls.Last("RequestContact bo@x.org")->Answer(c.Answer);
    EXPECT_EQ(Stage->Pops, c.Pops);
    EXPECT_EQ(Toasts->Shown, c.Toasts);
    EXPECT_EQ(view->State(), c.State);
    // An empty text in the table means that the label is not checked for that case.
    if (*c.Error) EXPECT_EQ(view->ErrorLabel->text(), c.Error);
  }
}

TEST_F(ContactScenesTest, CreatingAUser) {
  TQ3XAddContactView* view = AddContactScene();
  ASSERT_NE(view, nullptr);
  // Without the check mark the scene creates a user instead of sending a contact request. The box
  // is hidden from the user, so the test changes it in code.
  view->RequestContactCheckBox->setChecked(false);
  struct TCase {
    IInterfacePtr Answer;
    int Pops;
    const char* Error;
  };
  // Pops is a running total, as all four cases use the same scene: 0, 0, 1, 2. The first error's
  // message "no" is replaced by a text of the client, "Boom" is shown as it came, and a user who
  // exists already closes the scene just as success does.
  const TCase cases[] = {
      {Error("no", "InsufficientRightsToAddUserException"), 0,
       "You have insufficient rights to add new users. Please contact the administrator."},
      {Error("Boom", "Other"), 0, "Boom"},
      {Error("exists", "AlreadyExistingUser"), 1, ""},
      {IInterfacePtr(MakeAs<IQ3XWebServiceSuccess, TQ3XWebServiceSuccess>()), 2, ""},
  };
  for (const TCase& c : cases) {
    view->EmailEdit->setText("new.user@corp.org");
    view->InviteButtonClick();
    // The last name is the part from the "@" on.
    const auto call = Calls.Last("AddUser new.user@corp.org new.user @corp.org");
    ASSERT_TRUE(call);
    call->Answer(c.Answer);
    EXPECT_EQ(Stage->Pops, c.Pops);
    if (*c.Error) EXPECT_EQ(view->ErrorLabel->text(), c.Error);
  }
  // No toast in that mode.
  EXPECT_TRUE(Toasts->Shown.empty());
}

class ContactRequestSceneTest : public ContactScenesTest {
 protected:
  TQ3XContactRequestFmxSceneView* RequestScene() {
    auto factory = MakeAs<IQ3XSceneFactory, TQ3XContactRequestSceneFactory>(
        MakeAs<IQ3XAsyncServiceFactory, TOneServiceFactory>(IInterfacePtr(Contacts)),
        Ptr<IQ3XAsyncServicePeriodicOperation>(Pending));
    Controller = factory->CreateScene(IInterfacePtr(Infos), Ptr<IQ3XStageController>(Stage));
    return Show<TQ3XContactRequestFmxSceneView>();
  }
  Ptr<IQ3XInterfaceList> List(const std::vector<IQ3XUserInfosPtr>& AUsers) {
    auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (const auto& u : AUsers) l->Add(u);
    return l;
  }
  std::string RowText(TQ3XContactRequestFmxSceneView* AView, int AIndex, const char* APart) {
    auto* label = AView->contactRequestListBox->item(AIndex)->findStyleResource<ui::Label>(APart);
    return label ? label->text() : "<none>";
  }
  // Gives the tests the accept and decline methods directly, for the steps where no real click is
  // needed.
  Ptr<IQ3XContactRequestSceneController> Requests() {
    return Query<IQ3XContactRequestSceneController>(Controller);
  }
  Ptr<TTestPeriodicList> Pending = Make<TTestPeriodicList>();
};

TEST_F(ContactRequestSceneTest, KnownListAtOnceAndAcceptingTheLastCloses) {
  // Placed in the periodic list before the scene exists. Nothing is delivered before the rows are
  // checked, so they can only come from this known list.
  Pending->Last = List({Requester("ann@x.org", "<b>Ann</b>"), Requester("bo@x.org", "Bo")});
  TQ3XContactRequestFmxSceneView* view = RequestScene();
  ASSERT_NE(view, nullptr);
  // The known list does not replace asking: activation still requests a new one.
  EXPECT_EQ(Pending->Refreshes, 1);
  ASSERT_EQ(view->contactRequestListBox->count(), 2);
  EXPECT_EQ(RowText(view, 0, "ContactName"), "<b>Ann</b>");
  EXPECT_EQ(RowText(view, 1, "Email"), "bo@x.org");
  EXPECT_FALSE(view->noContactRequestLbl->visible());
  drv::WaitFrame(*FForm);
  drv::SaveShot(*FForm, "contact-requests");
  // A real click on the second row's accept button.
  auto* accept = view->contactRequestListBox->item(1)->findStyleResource<ui::Control>("AcceptButton");
  ASSERT_NE(accept, nullptr);
  drv::WaitFrame(*FForm);
  drv::Click(*accept);
  ASSERT_TRUE(drv::PumpUntil([&] { return Calls.Last("Accept bo@x.org") != nullptr; }));
  EXPECT_TRUE(view->waitingAnimation->visible());
  Calls.Last("Accept bo@x.org")->Answer(Boolean(true));
  // The accepted answer makes the scene ask for the list again, which adds one to the refresh of
  // the activation. The new rows come with the delivery that follows.
  EXPECT_EQ(Pending->Refreshes, 2);
  Pending->Deliver(List({Requester("ann@x.org", "Ann")}));
  EXPECT_EQ(view->contactRequestListBox->count(), 1);
  // One request is left, so the scene has to stay open after a successful answer.
  EXPECT_EQ(Stage->Pops, 0);
  Requests()->Decline("ann@x.org");
  Calls.Last("Decline ann@x.org")->Answer(Boolean(true));
  // The declined request was the last one. The empty list that follows shows the label and closes
  // the scene.
  Pending->Deliver(List({}));
  EXPECT_TRUE(view->noContactRequestLbl->visible());
  EXPECT_EQ(Stage->Pops, 1);
}

TEST_F(ContactRequestSceneTest, ErrorsAndRefusalsClose) {
  TQ3XContactRequestFmxSceneView* view = RequestScene();
  ASSERT_NE(view, nullptr);
  Pending->Deliver(List({Requester("ann@x.org", "Ann")}));
  Requests()->Accept("ann@x.org");
  Calls.Last("Accept ann@x.org")->Answer(Error("down", "Other"));
  // The closings are counted up through the test, one for each way to fail: an error as the
  // answer, a refusal with false, and an error from the periodic list.
  EXPECT_EQ(Stage->Pops, 1);
  Requests()->Decline("ann@x.org");
  Calls.Last("Decline ann@x.org")->Answer(Boolean(false));
  EXPECT_EQ(Stage->Pops, 2);
  Pending->Deliver(Error("down", "Other"));
  EXPECT_EQ(Stage->Pops, 3);
  // Once left, no answer reaches the scene.
  Requests()->Accept("ann@x.org");
  // The call is kept in a variable so that its observer can be looked at after the scene was left.
  const auto late = Calls.Last("Accept ann@x.org");
  Controller->Deactivate();
  // Deactivation has to take the scene off the open call. With no observer left, a late answer has
  // nobody to reach.
  EXPECT_FALSE(late->Observer);
  EXPECT_TRUE(Pending->Observers.empty());
}

}  // namespace q3x::contact_scenes_test
