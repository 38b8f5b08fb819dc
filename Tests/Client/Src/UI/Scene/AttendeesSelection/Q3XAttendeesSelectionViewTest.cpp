// The attendee selection view in a real window under a private X server
// and openbox, driven by a controller that records what the view asks of
// it: the panes by width, the columns of a low list, the attendee counts
// and header buttons, the contact types offered, a multi-line paste, the
// directory search's delay, clicks that fit or do not fit the contact type,
// and a moderator mark that redraws nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::attendees_selection_view_test {

namespace drv = ui::test;
using S = TQ3XAttendeesSelectionSceneState;
using Clock = std::chrono::steady_clock;

// A list helper that counts the attendee list's redraws and passes every
// call on.
class TCountingHelper final : public TFinalizableInterfacedObject, public IQ3XItemListFmxSceneHelper {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XItemListFmxSceneHelper)
  explicit TCountingHelper(IQ3XItemListFmxSceneHelperPtr AInner) : FInner(std::move(AInner)) {}
  // Like the other forwarding methods, hands its arguments to the wrapped helper unchanged, so the
  // view is filled by the real list code and the test sees real rows.
  void UpdateList(ui::ListBox* L, const Ptr<IQ3XInterfaceList>& I, const Ptr<IQ3XInterfaceList>& D,
                  const std::string& F, const IQ3XFmxSceneItemClickListenerPtr& A) override {
    FInner->UpdateList(L, I, D, F, A);
  }
  void UpdatePaginedList(ui::ListBox* L, TQ3XItemListOperation O, int32_t X, const Ptr<IQ3XInterfaceList>& I,
                         const Ptr<IQ3XInterfaceList>& D,
                         const IQ3XFmxSceneItemClickListenerPtr& A) override {
    FInner->UpdatePaginedList(L, O, X, I, D, A);
  }
  int32_t GetUpdateIndexHtmlTable(const Ptr<IQ3XInterfaceList>& O, const Ptr<IQ3XInterfaceList>& N) override {
    return FInner->GetUpdateIndexHtmlTable(O, N);
  }
  void UpdateHtmlTable(const Ptr<ICrossDocument>& Doc, const Ptr<ICrossElement>& E,
                       const Ptr<ICrossElement>& T, TCrossProcParamList& P, const Ptr<IQ3XInterfaceList>& I,
                       bool R, const Ptr<IQ3XInterfaceList>& D, const std::string& F,
                       const IQ3XFmxSceneItemClickListenerPtr& A) override {
    FInner->UpdateHtmlTable(Doc, E, T, P, I, R, D, F, A);
  }
  void ClearHtmlTable(const Ptr<ICrossDocument>& Doc, const Ptr<ICrossElement>& E,
                      TCrossProcParamList& P) override {
    FInner->ClearHtmlTable(Doc, E, P);
  }
  void UpdateContactList(ui::ListBox* L, const Ptr<IQ3XInterfaceList>& I, const Ptr<IQ3XInterfaceList>& D,
                         const std::string& F, const IQ3XFmxSceneItemClickListenerPtr& A, TContactType T,
                         bool S1, bool H, bool P, bool Dir, bool Add) override {
    FInner->UpdateContactList(L, I, D, F, A, T, S1, H, P, Dir, Add);
  }
  void UpdateContactListOrAddNew(ui::ListBox* L, const Ptr<IQ3XInterfaceList>& I,
                                 const Ptr<IQ3XInterfaceList>& D, const std::string& F,
                                 const IQ3XFmxSceneItemClickListenerPtr& A, TContactType T, bool S1, bool H,
                                 bool P) override {
    FInner->UpdateContactListOrAddNew(L, I, D, F, A, T, S1, H, P);
  }
  void UpdateAttendeeList(ui::ListBox* L, const Ptr<IQ3XInterfaceList>& I, const Ptr<IQ3XInterfaceList>& D,
                          const Ptr<IQ3XInterfaceList>& M,
                          const IQ3XFmxSceneItemClickListenerPtr& A) override {
    // Attendee lists alone are counted. The test compares the number before and after an action,
    // since filling the list counts too.
    ++AttendeeRedraws;
    FInner->UpdateAttendeeList(L, I, D, M, A);
  }
  void ApplyStyle2Items(ui::ListBox* L, const std::string& N) override { FInner->ApplyStyle2Items(L, N); }
  // The view knows this wrapper and not the helper inside it, so the wrapper has to pass
  // finalization on. Without the second step the inner helper would not be finalized through the
  // view.
  void Finalize() override {
    TFinalizableInterfacedObject::Finalize();
    FinalizeIntf(FInner);
  }
  int AttendeeRedraws = 0;

 private:
  IQ3XItemListFmxSceneHelperPtr FInner;
};

// Records what the view asks, answers contact refreshes as a controller
// does (UpdateContacts at once) and shows added attendees.
class TRecordingController final : public TQ3XFinalizableWeakInterfacedObject,
                                   public IQ3XAttendeesSelectionController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XAttendeesSelectionController)
  explicit TRecordingController(IQ3XAttendeesSelectionViewPtr AView) : FView(std::move(AView)) {}
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return "selection"; }
  void Save() override { Calls.push_back("Save"); }
  void Back() override { Calls.push_back("Back"); }
  void AddAttendee(const IQ3XUserInfosPtr& U, bool N) override {
    Calls.push_back("AddAttendee(" + U->GetEmail() + "," + (N ? "true" : "false") + ")");
  }
  void RemoveAttendee(const IQ3XUserInfosPtr& U, bool N) override {
    Calls.push_back("RemoveAttendee(" + U->GetEmail() + "," + (N ? "true" : "false") + ")");
  }
  void AddModerator(const IQ3XUserInfosPtr& U, bool N) override {
    Calls.push_back("AddModerator(" + U->GetEmail() + "," + (N ? "true" : "false") + ")");
  }
  void RemoveModerator(const IQ3XUserInfosPtr& U, bool N) override {
    Calls.push_back("RemoveModerator(" + U->GetEmail() + "," + (N ? "true" : "false") + ")");
  }
  // Membership is not tracked: both questions are answered with false, whatever was added before.
  // Tests state the lists through the view's SetAttendees instead.
  bool IsAttendee(const IQ3XUserInfosPtr&) override { return false; }
  bool IsModerator(const IQ3XUserInfosPtr&) override { return false; }
  void UpdateList() override { Calls.push_back("UpdateList"); }
  // Notes the filter and the time before it calls the view, so the time is that of the request and
  // excludes the list's redraw. The view is called back within its own request, so its refresh
  // code must cope with being entered again.
  void GetContactList(const std::string& AFilter, TContactType AType) override {
    Filters.push_back({AFilter, Clock::now()});
    FView->UpdateContacts(AFilter, AType);
  }
  // Records the number of people and the action's numeric value; the notify flag is left out of
  // the text.
  void Perform(const Ptr<IQ3XInterfaceList>& L, EAttendeeAction A, bool) override {
    Calls.push_back("Perform(" + std::to_string(L->GetCount()) + "," + std::to_string(int(A)) + ")");
  }
  void Quit() override { Calls.push_back("Quit"); }
  bool Saveable() override { return true; }
  // Lets go of the view, so that after this call the controller no longer keeps it alive.
  // GetSceneView then returns null and GetContactList must not be called any more.
  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    FView.reset();
  }
  // The time comes from a steady clock, which does not jump when the system time is set, so
  // differences between two entries can be trusted as waiting times.
  struct TFilter {
    std::string Text;
    Clock::time_point At;
  };
  std::vector<std::string> Calls;
  std::vector<TFilter> Filters;

 private:
  IQ3XAttendeesSelectionViewPtr FView;
};

// The address is passed on as given, which lets the tests put a phone number or a room's host name
// where an e-mail belongs. Ids are the same for everybody, so people are told apart by address and
// name.
IQ3XUserInfosPtr Person(const std::string& AEmail, const std::string& AFirst = "",
                        const std::string& ALast = "") {
  TQ3XUserInfosUtil util;
  IQ3XUserInfosPtr u = util.CreateUserInfos(EQ3XUserType::REGISTERED, AEmail, AFirst, ALast);
  u->SetUserId(3);
  return u;
}

// Shares the given user objects rather than copying them. List({}) is an empty list and not a null
// pointer, so the view receives a real object even for "nobody".
Ptr<IQ3XInterfaceList> List(const std::vector<IQ3XUserInfosPtr>& AUsers) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const IQ3XUserInfosPtr& u : AUsers) list->Add(u);
  return list;
}

class AttendeesSelectionViewTest : public testing::Test {
 protected:
  // The session has to run before a form can be created, and the controller is set before the
  // window is shown, so that requests the view makes while appearing already find a receiver.
  void SetUp() override {
    ASSERT_TRUE(Session.Start());
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, 1000, 600);
    const IQ3XUserInfosUtilPtr util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
    // Wraps the real attendee helper, and the fixture keeps a typed pointer to the wrapper for
    // reading the counter. The contact helper is used unwrapped.
    Attendees = Make<TCountingHelper>(CreateAttendeeListHelper(util, ""));
    View = TInterfacedFrame::Create<TQ3XAttendeesSelectionFmxSceneView>(
        meeting_edition_fakes::FeaturesContext({}), CreateContactListHelper(util, "", false, nullptr),
        IQ3XItemListFmxSceneHelperPtr(Attendees),
        MakeAs<IQ3XFmxSceneDialogManager, TQ3XSceneDialogManager>(
            MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>()),
        true);
    // View is a plain pointer for reaching the controls. This interface pointer is the fixture's
    // counted reference, so View must not be used once it has been released in TearDown.
    FViewRef = IQ3XAttendeesSelectionViewPtr(static_cast<IQ3XAttendeesSelectionView*>(View));
    Controller = Make<TRecordingController>(FViewRef);
    View->SetController(IQ3XAttendeesSelectionControllerPtr(Controller));
    View->setParent(&FForm->root());
    View->setAlign(ui::Align::Client);
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    View->SetState(S::meassActive);
  }
  // The controller goes first, which drops its reference to the view; then the view is finalized
  // and released. What both have queued for the main thread runs while the form still exists, and
  // the form is destroyed last.
  void TearDown() override {
    if (Controller) Controller->Finalize();
    if (FViewRef) FinalizeIntf(FViewRef);
    Controller.reset();
    FViewRef.reset();
    ProcessMainThreadQueue();
    ui::Form::HideAll();
    FForm.reset();
  }
  // Resizes the window until AControl has the size (the window frame and
  // margins around it stay as they are).
  bool ResizeFor(ui::Control& AControl, float AWidth, float AHeight) {
    // One step can miss the target, as the layout may give the control a different share of the
    // new size. The difference is then measured again and applied, up to five times. If a 1000
    // wide window holds a 976 wide control and 780 is wanted, the window becomes 804.
    for (int round = 0; round < 5; ++round) {
      const int w = FForm->width() + int(AWidth - AControl.width());
      const int h = FForm->height() + int(AHeight - AControl.height());
      FForm->setBounds(FForm->left(), FForm->top(), w, h);
      // The sizes are compared exactly, so callers should ask for whole numbers or pass the
      // control's current size for the side that is to stay. The wait is needed because the window
      // manager applies the new bounds later.
      if (drv::PumpUntil([&] { return AControl.width() == AWidth && AControl.height() == AHeight; }, 2000))
        return true;
    }
    // Reports the size that was reached, since the caller's ASSERT_TRUE would just say false.
    ADD_FAILURE() << "stays " << AControl.width() << " x " << AControl.height();
    return false;
  }

  // Declared first and therefore destroyed last: members go in reverse order, so the form and the
  // other objects are gone before the session ends.
  meeting_edition_fakes::TSceneTestSession Session;
  std::unique_ptr<ui::Form> FForm;
  Ptr<TCountingHelper> Attendees;
  TQ3XAttendeesSelectionFmxSceneView* View = nullptr;
  IQ3XAttendeesSelectionViewPtr FViewRef;
  Ptr<TRecordingController> Controller;
};

TEST_F(AttendeesSelectionViewTest, WidthHeightAndCountDecideThePanesColumnsAndHeaderButtons) {
  View->SetContactList(List({Person("zoe@example.org", "Zoe", "Ray")}));
  View->SetAttendees(List({Person("ann@example.org", "Ann", "Lee")}), List({}), List({}));
  // The count is worded in two places, the title and the narrow layout's selector, and both must
  // switch between singular and plural.
  EXPECT_EQ(View->AttendeesTitle->text(), "1 attendee selected");
  EXPECT_EQ(View->ButtonSelectionTypesAttendees->text(), "1 attendee");
  // One attendee is not enough for the two header buttons that act on the whole list; from the
  // second on they are enabled.
  EXPECT_FALSE(View->AddOrRemoveModeratorAllButton->enabled());
  EXPECT_FALSE(View->RemoveAllButton->enabled());
  View->SetAttendees(List({Person("ann@example.org", "Ann", "Lee"), Person("bob@example.org", "Bob", "Ray")}),
                     List({}), List({}));
  EXPECT_EQ(View->AttendeesTitle->text(), "2 attendees selected");
  EXPECT_EQ(View->ButtonSelectionTypesAttendees->text(), "2 attendees");
  EXPECT_TRUE(View->AddOrRemoveModeratorAllButton->enabled());
  EXPECT_TRUE(View->RemoveAllButton->enabled());

  // The narrowest width that still shows both panes; one unit less, tested below, switches to a
  // single pane with selectors. The size is that of the background control, which is why ResizeFor
  // is used instead of plain window bounds.
  ASSERT_TRUE(ResizeFor(*View->Background, 780, View->Background->height()));
  EXPECT_FALSE(View->SelectionTypesPanel->visible());
  EXPECT_TRUE(View->ContactsLayout->visible());
  EXPECT_TRUE(View->AttendeesLayout->visible());
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "attendees-selection-780"));
  ASSERT_TRUE(ResizeFor(*View->Background, 779, View->Background->height()));
  EXPECT_TRUE(View->SelectionTypesPanel->visible());
  // On the switch to the narrow layout the invite selector is the checked one, so the contacts
  // stay in view and the attendees give way.
  EXPECT_TRUE(View->ButtonSelectionTypesInvite->isChecked());
  EXPECT_TRUE(View->ContactsLayout->visible());
  EXPECT_FALSE(View->AttendeesLayout->visible());
  // The Attendees selector shows the other pane.
  drv::Click(*View->ButtonSelectionTypesAttendees);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->AttendeesLayout->visible(); }));
  EXPECT_FALSE(View->ContactsLayout->visible());
  drv::Pump(100);
  EXPECT_TRUE(drv::SaveShot(*FForm, "attendees-selection-779"));

  // A list box lower than 140 shows two columns (three rows would not fit
  // in one).
  View->SetAttendees(List({Person("ann@example.org", "Ann", "Lee"), Person("bob@example.org", "Bob", "Ray"),
                           Person("cy@example.org", "Cy", "Ode")}),
                     List({}), List({}));
  ASSERT_TRUE(ResizeFor(*View->AttendeeListBox, View->AttendeeListBox->width(), 139));
  EXPECT_EQ(View->AttendeeListBox->columns(), 2);
  // Half the box's width less 8 for each item: a box 400 wide would give 192. The width is read
  // from the control because the resizing above fixes the height alone.
  EXPECT_FLOAT_EQ(View->AttendeeListBox->itemWidth(), View->AttendeeListBox->width() / 2 - 8);
  ASSERT_TRUE(ResizeFor(*View->AttendeeListBox, View->AttendeeListBox->width(), 140));
  EXPECT_EQ(View->AttendeeListBox->columns(), 1);
  // Back in one column the item width must return to 0, otherwise the half width set for two
  // columns would stay in force.
  EXPECT_FLOAT_EQ(View->AttendeeListBox->itemWidth(), 0);
}

// Going through the rows in one view also checks that a button hidden by one setting comes back
// with the next, and that nothing is left over from earlier switches.
TEST_F(AttendeesSelectionViewTest, TheContactTypesFollowTheGatewaySwitches) {
  struct TCase {
    bool Sip, H323, Pstn;
    bool Panel, Email, Phone, Room;
  };
  // The e-mail button appears together with the panel, as soon as one of these gateways is on.
  // PSTN alone adds the phone button, H.323 alone the room button, and with none there is no
  // choice to offer, so the panel is hidden.
  for (const TCase c : {TCase{false, false, false, false, false, false, false},
                        TCase{false, false, true, true, true, true, false},
                        TCase{false, true, false, true, true, false, true},
                        TCase{true, true, true, true, true, true, true}}) {
    SCOPED_TRACE(testing::Message() << "SIP " << c.Sip << " H.323 " << c.H323 << " PSTN " << c.Pstn);
    View->SetAllowedContactTypes(c.Sip, c.H323, c.Pstn, false);
    EXPECT_EQ(View->ContactTypesPanel->visible(), c.Panel);
    EXPECT_EQ(View->ButtonContactTypeEmail->visible(), c.Email);
    EXPECT_EQ(View->ButtonContactTypeTel->visible(), c.Phone);
    EXPECT_EQ(View->ButtonContactTypeRoomIP->visible(), c.Room);
  }
  // With no gateway every search is an e-mail search.
  View->SetAllowedContactTypes(false, false, false, false);
  View->SetContactList(List({Person("zoe@example.org", "Zoe", "Ray")}));
  // The row before had the full set of types on offer. With the panel gone the user could not
  // change the type, so the view must report e-mail by itself.
  EXPECT_EQ(View->CheckedContactType(), TContactType::eContactEmail);
}

TEST_F(AttendeesSelectionViewTest, AMultiLinePasteBecomesOneLineWithTheCaretAtItsEnd) {
  View->SetContactList(List({}));
  View->searchBox->setFocus();
  // Covers leading blanks, both kinds of line break and a break at the end. Inner breaks turn into
  // " , ", while the outer blanks and the last break vanish without leaving an empty entry.
  View->searchBox->setText("  a@example.org\nb@example.org\r\nc@example.org\n");
  const std::string line = "a@example.org , b@example.org , c@example.org";
  // Checked without pumping, so the text must be rewritten within the change itself.
  EXPECT_EQ(View->searchBox->text(), line);
  EXPECT_EQ(View->searchBox->lineCount(), 1);
  const ui::CaretPosition end{0, int(line.size())};
  // The caret is set by a timer after the text change, so its position means nothing until that
  // timer has switched itself off.
  ASSERT_TRUE(drv::PumpUntil([&] { return !View->FSearchBoxCaretTimer->enabled(); }));
  EXPECT_EQ(View->searchBox->caretPosition(), end);
  // Enter adds no line.
  drv::Key(0xff0d);
  // Gives the key press time to arrive; without the pause the line count would be read before
  // Enter could have had an effect.
  drv::Pump(100);
  EXPECT_EQ(View->searchBox->lineCount(), 1);
}

TEST_F(AttendeesSelectionViewTest, WithDirectorySearchTwoLettersRefreshAtOnceAndThreeAfterAPause) {
  // The fourth switch turns the directory search on, which is what makes longer filters wait; the
  // three gateways stay off.
  View->SetAllowedContactTypes(false, false, false, true);
  View->SetContactList(List({Person("abby@example.org", "Abby", "Ray")}));
  // Drops requests made while the view was set up, so that the entries below stem from typing. The
  // wait for "ab" then guarantees that back() has an element to read in the later checks.
  Controller->Filters.clear();
  drv::Click(*View->searchBox);
  ASSERT_TRUE(drv::PumpUntil([&] { return View->searchBox->isFocused(); }));
  drv::Type("ab");
  ASSERT_TRUE(drv::PumpUntil(
      [&] { return !Controller->Filters.empty() && Controller->Filters.back().Text == "ab"; }));
  drv::Type("c");
  ASSERT_TRUE(drv::PumpUntil([&] { return View->searchBox->text() == "abc"; }));
  // Taken once the text is seen in the box, which is slightly after the keystroke that started the
  // pause. The measured gap can therefore be a little shorter than the real one, and the limit of
  // 450 ms below has to leave room for that.
  const Clock::time_point typed = Clock::now();
  // At this moment the last request is still the one for "ab".
  EXPECT_NE(Controller->Filters.back().Text, "abc") << "refreshed at once";
  ASSERT_TRUE(drv::PumpUntil([&] { return Controller->Filters.back().Text == "abc"; }));
  EXPECT_GE(Controller->Filters.back().At - typed, std::chrono::milliseconds(450));
  // Waits past a further pause, so that a second, repeated request for "abc" would have time to
  // show up in the count.
  drv::Pump(700);
  int abc = 0;
  for (const auto& f : Controller->Filters) abc += f.Text == "abc";
  EXPECT_EQ(abc, 1);
}

TEST_F(AttendeesSelectionViewTest, AContactClickMustFitTheCheckedTypeAndAModeratorMarkRedrawsNothing) {
  View->SetAllowedContactTypes(true, false, true, false);
  // Neither this host name nor the phone number below is a valid e-mail, so each click's outcome
  // depends on the checked contact type.
  const IQ3XUserInfosPtr room = Person("room-12.example.org");
  const IQ3XUserInfosPtr phone = Person("+33 1 23");
  View->SetContactList(List({room, phone}));
  // Setting up the view may have recorded calls already; the exact comparison below needs an empty
  // start.
  Controller->Calls.clear();
  View->ClickOnItem(room, 0);
  EXPECT_TRUE(Controller->Calls.empty()) << "an invalid e-mail was added under Email";
  View->ButtonContactTypeTel->setChecked(true);
  View->ClickOnItem(room, 0);
  View->ClickOnItem(phone, 0);
  View->ButtonContactTypeRoomIP->setChecked(true);
  View->ClickOnItem(room, 0);
  View->ClickOnItem(room, 777);
  // Five clicks leave two calls. The room is refused under Email and under Tel, the phone number
  // is taken under Tel, and the room is taken under RoomIP. The last click has the right type but
  // the id 777, which leads to no call.
  EXPECT_EQ(Controller->Calls, (std::vector<std::string>{"AddAttendee(+33 1 23,false)",
                                                         "AddAttendee(room-12.example.org,false)"}));

  const IQ3XUserInfosPtr bob = Person("bob@example.org", "Bob", "Ray");
  // The list shows moderator boxes once someone moderates: Ann does.
  const IQ3XUserInfosPtr ann = Person("ann@example.org", "Ann", "Lee");
  View->SetAttendees(List({ann, bob}), List({ann}), List({}));
  // Read after SetAttendees, which itself redraws the list, so that the final comparison concerns
  // the click alone.
  const int redraws = Attendees->AttendeeRedraws;
  ui::CheckBox* check = nullptr;
  // The rows go by name: Bob's is the second.
  ASSERT_TRUE(drv::PumpUntil([&] {
    // The count is tested before row 1 is fetched, as the rows may not be there yet on the first
    // rounds. Until a box is found, check stays null and the wait goes on.
    if (View->AttendeeListBox->count() == 2)
      check = View->AttendeeListBox->item(1)->findStyleResource<ui::CheckBox>("ModeratorCheck");
    // A width above 0 shows that the box has been laid out and not merely created.
    return check && check->absoluteRect().width > 0;
  }));
  Controller->Calls.clear();
  drv::Pump(350);  // past the click guard of the list's first layout
  // Flips the box from code instead of clicking it. Bob is not in the moderator list, so his box
  // is clear and the flip must lead to AddModerator and not to RemoveModerator.
  check->setChecked(!check->isChecked());
  ASSERT_TRUE(drv::PumpUntil([&] { return !Controller->Calls.empty(); }));
  EXPECT_EQ(Controller->Calls, (std::vector<std::string>{"AddModerator(bob@example.org,true)"}));
  // The box already shows its new mark, so the view reports the change without filling the list
  // again. An equal count proves that for the whole time since the list was set.
  EXPECT_EQ(Attendees->AttendeeRedraws, redraws);
}

}  // namespace q3x::attendees_selection_view_test
