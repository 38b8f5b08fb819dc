// The item-list helper on a real list box under Xvfb with a recording item
// factory: the 200-row limit and its too-many row, paged changes, the
// attendee order and moderator entries, the disabled test, contact search
// (search words, contact types, typed rows, directory rows), and the
// list-box utilities (click dispatch, item detach, click guard, bottom).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XGenericItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XContactInfosFilter.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XPaginedListBox.h"
#include "Client/Src/UI/Scene/Q3XRecordingItemFactory.h"
#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XGatewaySuffixes.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::scene_kit_test {

namespace drv = ui::test;

// Keeps the given order; matches users whose first name starts with the
// filter text.
class TPrefixFilter : public TInterfacedObject, public virtual IQ3XSceneModelInfosFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneModelInfosFilter)
  bool MatchFilter(const IInterfacePtr& AModel, const std::string& AText) override {
    auto u = As<IQ3XUserInfos>(AModel);
    // rfind with position 0 tries the start of the name alone, so this is a prefix test. It
    // compares bytes, and upper and lower case differ.
    return AText.empty() || (u && u->GetFirstName().rfind(AText, 0) == 0);
  }
  // Leaves the order alone, so the tests can tell rows by the position of their objects in the
  // list.
  Ptr<IQ3XInterfaceList> Sort(const Ptr<IQ3XInterfaceList>& AList) override { return AList; }
};

class TRecordingListener : public TInterfacedObject, public virtual IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxSceneItemClickListener)
  void ClickOnItem(const IInterfacePtr& AInfos, int32_t ACode) override {
    Clicks.emplace_back(AInfos, ACode);
  }
  std::vector<std::pair<IInterfacePtr, int32_t>> Clicks;
};

// The id matters to the disabled test, where 0 marks a typed row; the default of 7 makes an
// ordinary user.
IQ3XUserInfosPtr TestUser(const std::string& AFirst, const std::string& ALast, const std::string& AEmail,
                          uint32_t AId = 7) {
  auto base =
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AEmail, AFirst, ALast, "", "");
  auto u = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, AId, UserOnlineStatusType::ONLINE, nullptr, nullptr);
  u->SetEmail(AEmail);
  return u;
}

Ptr<IQ3XInterfaceList> NewList() { return MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>(); }

// Implements the contact interface but not the user one. The item-list helper turns such an entry
// into a user, and the generic helper skips it.
class TTestContact : public TInterfacedObject, public virtual IContact {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IContact)
  TTestContact(std::string F, std::string L, std::string E)
      : FF(std::move(F)), FL(std::move(L)), FE(std::move(E)) {}
  std::string GetFirstName() override { return FF; }
  std::string GetLastName() override { return FL; }
  std::string GetEmail() override { return FE; }

 private:
  std::string FF, FL, FE;
};

// An item template with a clickable background and, inside it, a part
// that is no control.
constexpr const char* ItemListTestStyle = R"STYLE(object Layout
  StyleName = 'kit_test_itemstyle'
  object Rectangle
    StyleName = 'Background'
    Align = Client
    object ColorAnimation
      StyleName = 'Glow'
    end
  end
end
)STYLE";

class ItemListHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    // A real display session is needed, as the list box is laid out and clicked like in the
    // program.
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    FForm = std::make_unique<ui::Form>();
    // The form is kept small so that 40 rows do not fit and the scroll bar gets a range.
    FForm->setBounds(100, 100, 240, 300);
    // The form owns the list box and frees it, so FList must not be used after FForm.reset().
    FList = new TQ3XPaginedListbox(FForm.get());
    FList->setParent(FForm.get());
    FList->setAlign(ui::Align::Client);
    FFactory = Make<TRecordingItemFactory>();
    UseFilter(Make<TPrefixFilter>());
  }
  // The helper goes before the form whose rows it handled, and the factory last, because helper
  // and rows both come from it or use it.
  void TearDown() override {
    if (FHelper) FinalizeAndNil(FHelper);
    ui::Form::HideAll();
    FForm.reset();
    if (FFactory) FFactory->Finalize();
  }
  // Replaces the helper by one with the given filter and a new delayed destructor. The old helper
  // is finalized first; the list box stays.
  void UseFilter(const Ptr<IQ3XSceneModelInfosFilter>& AFilter) {
    if (FHelper) FinalizeAndNil(FHelper);
    FHelper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
        IQ3XFmxSceneItemFactoryPtr(FFactory), AFilter);
  }
  // Reads the model attached to a row. This suits rows that carry a user; attendee rows carry a
  // scene model list instead.
  IQ3XUserInfosPtr Infos(int AIndex) {
    return As<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(FList->item(AIndex)));
  }

  std::unique_ptr<ui::Form> FForm;
  TQ3XPaginedListbox* FList = nullptr;
  Ptr<TRecordingItemFactory> FFactory;
  IQ3XItemListFmxSceneHelperPtr FHelper;
  Ptr<TRecordingListener> FListener = Make<TRecordingListener>();
};

TEST_F(ItemListHelperTest, UpdateListRowLimitAndTooManyRow) {
  const struct {
    // total is how many objects are given, matching how many of them pass the filter, and rows how
    // many are expected without the too-many row.
    int total, matching, rows;
    bool tooMany;
  } cases[] = {
      {250, 250, 200, true},   // the limit reached with more objects given
      {200, 200, 200, false},  // exactly 200: no too-many row
      {250, 50, 50, false},    // the limit never reached
      {300, 200, 200, true},   // counted against the unfiltered list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.matching));
    auto items = NewList();
    // The first c.matching names start with "m" and the others with "x", so the filter text "m"
    // lets exactly c.matching through.
    for (int i = 0; i < c.total; ++i)
      items->Add(
          TestUser((i < c.matching ? "m" : "x") + std::to_string(i), "L", "u" + std::to_string(i) + "@x.y"));
    // The factory is shared by all cases, and its counts would otherwise add up.
    FFactory->Calls.clear();
    FHelper->UpdateList(FList, items, nullptr, "m", FListener);
    EXPECT_EQ(FFactory->Count("create"), c.rows);
    // The extra row appears when 200 rows were made and more than 200 objects were given. In the
    // last case all 200 matches are listed, yet 300 > 200 still adds it.
    EXPECT_EQ(FFactory->Count("toomuch"), c.tooMany ? 1 : 0);
    // The too-many row comes on top of the limit, which makes 201. The rows of the previous case
    // must be gone for this count to hold.
    EXPECT_EQ(FList->count(), c.rows + (c.tooMany ? 1 : 0));
  }
}

TEST_F(ItemListHelperTest, UpdateListDisablesByIdentityAndDefersFreeing) {
  auto a = TestUser("ann", "A", "a@x.y"), b = TestUser("bob", "B", "b@x.y");
  auto items = NewList();
  items->Add(a);
  items->Add(b);
  auto disabled = NewList();
  disabled->Add(TestUser("bob", "B", "b@x.y"));  // equal, not the same object
  FHelper->UpdateList(FList, items, disabled, "", FListener);
  // An equal user in the disabled list has no effect in UpdateList, which compares objects; the
  // attendee rows compare addresses.
  EXPECT_TRUE(FList->item(1)->enabled());
  disabled->Add(b);
  // The weak reference turns null when the row is freed, so it shows the moment of freeing without
  // keeping the row alive.
  ui::WeakRef<ui::ListBoxItem> first(FList->item(0));
  FHelper->UpdateList(FList, items, disabled, "", FListener);
  EXPECT_FALSE(FList->item(1)->enabled());
  // The removed rows wait in the delayed destructor until the next clear.
  EXPECT_TRUE(first);
  // The row is out of the list box and has lost its model, but the object itself still exists.
  EXPECT_EQ(first->listBox(), nullptr);
  EXPECT_FALSE(TFmxObjectHelper::GetIntf(first.get()));
  // Clearing the list a second time frees the rows removed by the clear before it.
  FHelper->UpdateList(FList, items, nullptr, "", FListener);
  EXPECT_FALSE(first);
}

TEST_F(ItemListHelperTest, PaginedInsertDeleteAndNew) {
  auto items = NewList();
  for (int i = 0; i < 6; ++i) items->Add(TestUser("r" + std::to_string(i), "L", "r@x.y"));
  // New replaces the whole content; the index plays no part here.
  FHelper->UpdatePaginedList(FList, TQ3XItemListOperation::New, -1, items, nullptr, FListener);
  ASSERT_EQ(FList->count(), 6);

  auto two = NewList();
  two->Add(TestUser("i0", "L", "i@x.y"));
  two->Add(TestUser("i1", "L", "i@x.y"));
  FFactory->Calls.clear();
  FHelper->UpdatePaginedList(FList, TQ3XItemListOperation::Insert, 3, two, nullptr, FListener);
  ASSERT_EQ(FFactory->Count("create"), 2);
  // Both rows are created for index 3, not for 3 and 4.
  for (const auto& c : FFactory->Calls) EXPECT_EQ(c.Index, 3);
  EXPECT_EQ(FList->count(), 8);

  // Two rows go, starting at index 3. The loop below finds r0 to r5 in their old order, so exactly
  // the inserted ones were removed.
  FHelper->UpdatePaginedList(FList, TQ3XItemListOperation::Delete, 3, two, nullptr, FListener);
  ASSERT_EQ(FList->count(), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Infos(i)->GetFirstName(), "r" + std::to_string(i));
  // Index 10 is past the end of six rows, and the call changes nothing.
  FHelper->UpdatePaginedList(FList, TQ3XItemListOperation::Delete, 10, two, nullptr, FListener);
  EXPECT_EQ(FList->count(), 6);

  auto one = NewList();
  one->Add(TestUser("u", "L", "u@x.y"));
  auto disabled = NewList();
  disabled->Add(one->Get(0));
  // Update replaces the row at the index, model and enabled state included, and the disabled list
  // applies to it as it does to new rows.
  FHelper->UpdatePaginedList(FList, TQ3XItemListOperation::Update, 2, one, disabled, FListener);
  EXPECT_EQ(Infos(2)->GetFirstName(), "u");
  EXPECT_FALSE(FList->item(2)->enabled());

  // New without a list empties the list box.
  FHelper->UpdatePaginedList(FList, TQ3XItemListOperation::New, 0, nullptr, nullptr, FListener);
  EXPECT_EQ(FList->count(), 0);
}

TEST_F(ItemListHelperTest, AttendeeOrderIgnoresSymbolsAndReordersTheCallersList) {
  // Symbols are cut out and the spaces around them stay, which is why two spaces remain between
  // "Ann" and "Lee".
  EXPECT_EQ(TAttendeeAlphabeticalSort::SortableName("Ann \xF0\x9F\x98\x80 Lee\xE2\x88\x91"), "Ann  Lee");
  EXPECT_EQ(TAttendeeAlphabeticalSort::SortableName("\xF0\x9F\x98\x80\xE2\x9E\x95"), "");
  auto cmp = Make<TAttendeeAlphabeticalSort>();
  // The names are equal once the symbol is gone, and the differing addresses are not used to break
  // the tie.
  EXPECT_EQ(cmp->Compare(TestUser("Ann\xF0\x9F\x98\x80", "Lee", "a@x.y"), TestUser("Ann", "Lee", "b@x.y")),
            0);
  // A name made of symbols alone counts as an empty name.
  EXPECT_EQ(cmp->Compare(TestUser("\xF0\x9F\x98\x80", "", "a@x.y"), TestUser("", "", "b@x.y")), 0);

  auto items = NewList();
  items->Add(TestUser("Carl", "C", "c@x.y"));
  items->Add(TestUser("Bob", "B", "b@x.y"));
  items->Add(TestUser("Anna", "A", "a@x.y"));
  FHelper->UpdateAttendeeList(FList, items, nullptr, nullptr, FListener);
  // The caller's list itself gets sorted. Code that remembers positions from before the call would
  // point at other attendees.
  EXPECT_EQ(As<IQ3XUserInfos>(items->Get(0))->GetFirstName(), "Anna");
  EXPECT_EQ(As<IQ3XUserInfos>(items->Get(2))->GetFirstName(), "Carl");
  ASSERT_EQ(FList->count(), 3);
  // An attendee row carries a scene model list with the user under one key and the moderator flag
  // under another.
  auto model = As<IQ3XSceneModelList>(TFmxObjectHelper::GetIntf(FList->item(0)));
  EXPECT_TRUE(SameObject(model->GetSceneModel(AttendeeUserInfosKey), items->Get(0)));
  // Without a moderator list the entry is missing altogether, which a reader must tell apart from
  // an entry holding false.
  EXPECT_FALSE(model->GetSceneModel(AttendeeIsModeratorKey));  // no moderator list

  auto moderators = NewList();
  // Moderators are recognised by address without regard to case; the name "x y" has no influence.
  moderators->Add(TestUser("x", "y", "B@X.Y"));
  FHelper->UpdateAttendeeList(FList, items, nullptr, moderators, FListener);
  for (int i = 0; i < 3; ++i) {
    auto m = As<IQ3XSceneModelList>(TFmxObjectHelper::GetIntf(FList->item(i)));
    auto flag = As<IQ3XBoolean>(m->GetSceneModel(AttendeeIsModeratorKey));
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->GetValue(), i == 1) << i;
  }
}

TEST_F(ItemListHelperTest, DisabledAcrossLetterCaseAndByTheSpecialContactForm) {
  const std::string phone = GatewaySuffixes().Phone;
  auto disabled = NewList();
  // Users are compared by address here, not by object as in UpdateList.
  disabled->Add(TestUser("Ann", "Lee", "ANN@Example.ORG"));
  disabled->Add(TestUser("+33 1", "Phone", EncodeSpecialContactAddress("+33 1" + phone)));
  EXPECT_FALSE(IsUserEnabled(TestUser("Ann", "Lee", "ann@example.org"), disabled));
  EXPECT_TRUE(IsUserEnabled(TestUser("Bob", "B", "bob@example.org"), disabled));
  // A typed row (id 0) holds the readable address; the stored form matches.
  EXPECT_FALSE(IsUserEnabled(TestUser("+33 1", "Phone", "+33 1" + phone, 0), disabled));
  // The same text with id 9 is not a typed row, so its address is compared as it stands and
  // differs from the stored, encoded one.
  EXPECT_TRUE(IsUserEnabled(TestUser("+33 1", "Phone", "+33 1" + phone, 9), disabled));
  // No disabled list means that everyone is enabled.
  EXPECT_TRUE(IsUserEnabled(TestUser("Ann", "Lee", "ann@example.org"), nullptr));

  auto items = NewList();
  items->Add(TestUser("Ann", "Lee", "ann@example.org"));
  FHelper->UpdateAttendeeList(FList, items, disabled, nullptr, FListener);
  EXPECT_FALSE(FFactory->Calls.back().Enabled);
}

TEST_F(ItemListHelperTest, SearchWords) {
  bool angle = false;
  EXPECT_EQ(TQ3XItemListFmxSceneHelper::BuildSearchWords("John Doe <JOHN.DOE@X.COM>, jane@y.org", &angle),
            (std::vector<std::string>{"john.doe@x.com", "jane@y.org"}));
  EXPECT_TRUE(angle);
  // Empty pieces and repeated words are left out, and the first occurrence sets the order.
  EXPECT_EQ(TQ3XItemListFmxSceneHelper::BuildSearchWords("a  b;;a", &angle),
            (std::vector<std::string>{"a", "b"}));
  // angle was true before this call, so the function also writes false and callers need not reset
  // it.
  EXPECT_FALSE(angle);
  // Only A to Z are lowered.
  EXPECT_EQ(TQ3XItemListFmxSceneHelper::BuildSearchWords("\xC3\x89MILE"),
            (std::vector<std::string>{"\xC3\x89mile"}));
  // Separators alone give no words, and the search then behaves as if the box were empty.
  EXPECT_TRUE(TQ3XItemListFmxSceneHelper::BuildSearchWords("  ;, ").empty());
}

TEST_F(ItemListHelperTest, ContactSearchTypesTypedRowsAndDirectory) {
  // The real contact filter is needed here, because these searches depend on words and letter
  // case.
  UseFilter(Make<TQ3XContactInfosFilter>(MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>()));
  const TQ3XGatewaySuffixes s = GatewaySuffixes();
  auto contacts = NewList();
  contacts->Add(TestUser("Ann", "Lee", "ann@example.org"));
  contacts->Add(TestUser("+331", "Phone", EncodeSpecialContactAddress("+331" + s.Phone)));
  contacts->Add(TestUser("hall", "Room SIP", EncodeSpecialContactAddress("hall" + s.Sip)));
  contacts->Add(TestUser("hall", "Room H.323", EncodeSpecialContactAddress("hall" + s.H323)));
  // Describes each row as "first|last|address". It reads the list box anew on every call, so it
  // shows the state after the latest update.
  const auto names = [&] {
    std::vector<std::string> r;
    for (int i = 0; i < FList->count(); ++i) {
      auto u = Infos(i);
      r.push_back(u ? u->GetFirstName() + "|" + u->GetLastName() + "|" + u->GetEmail() : "?");
    }
    return r;
  };
  using T = TContactType;
  // No search words: every contact passing the type test.
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "", FListener, T::eContactEmail, true, true,
                                     true);
  // The three phone and room entries are stored under gateway suffixes and do not count as mail
  // contacts.
  EXPECT_EQ(names(), (std::vector<std::string>{"Ann|Lee|ann@example.org"}));
  // A typed address equal to a listed contact in another case adds nothing...
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "ANN@EXAMPLE.ORG", FListener, T::eContactEmail,
                                     true, true, true);
  EXPECT_EQ(FList->count(), 1);
  // ...unless no contact row was made; an invalid word names the fault.
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "zed@x.org nope", FListener, T::eContactEmail,
                                     true, true, true);
  EXPECT_EQ(names(),
            (std::vector<std::string>{"zed|@x.org|zed@x.org", GetRSText("RS_WrongEmail") + "||nope"}));
  // Phone: disabled gateway lists and adds nothing; a bad number is named.
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "12ab", FListener, T::eContactTel, true, true,
                                     false);
  // The last of the three flags enables phones; the two before it stand for SIP and H.323 rooms.
  EXPECT_EQ(FList->count(), 0);
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "12ab", FListener, T::eContactTel, true, true,
                                     true);
  EXPECT_EQ(names(), (std::vector<std::string>{GetRSText("RS_WrongTel") + "||12ab"}));
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "+331", FListener, T::eContactTel, true, true,
                                     true);
  // "+331" finds the stored contact by its readable name, though the stored address is encoded.
  EXPECT_EQ(FList->count(), 1);  // the stored contact, no typed duplicate
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "+332", FListener, T::eContactTel, true, true,
                                     true);
  // A typed row keeps the readable number plus suffix; encoding is not applied at this point.
  EXPECT_EQ(names(), (std::vector<std::string>{"+332|Phone|+332" + s.Phone}));
  // Rooms: only SIP enabled lists the SIP room, and a new word adds one row.
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "", FListener, T::eContactRoomIP, true, false,
                                     true);
  EXPECT_EQ(names(),
            (std::vector<std::string>{"hall|Room SIP|" + EncodeSpecialContactAddress("hall" + s.Sip)}));
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "lab", FListener, T::eContactRoomIP, true,
                                     true, true);
  // With both room types enabled the one word gives two rows, SIP first, and each has its own
  // suffix.
  EXPECT_EQ(names(), (std::vector<std::string>{"lab|Room SIP|lab" + s.Sip, "lab|Room H.323|lab" + s.H323}));
  // Without the directory flag UpdateContactList never adds typed rows.
  FHelper->UpdateContactList(FList, contacts, nullptr, "zed@x.org", FListener, T::eContactEmail, true, true,
                             true, false, true);
  EXPECT_EQ(FList->count(), 0);

  // Directory rows follow the rows there: a header, then each contact as is.
  FHelper->UpdateContactListOrAddNew(FList, contacts, nullptr, "ann", FListener, T::eContactEmail, true, true,
                                     true);
  auto directory = NewList();
  FHelper->UpdateContactList(FList, directory, nullptr, "", FListener, T::eContactEmail, true, true, true,
                             true, true);
  // The search for "ann" left two rows, and the empty directory adds nothing to them.
  EXPECT_EQ(FList->count(), 2);  // empty: not even the header
  directory->Add(Make<TTestContact>("Zoe", "Zed", "zoe@dir.example"));
  directory->Add(Make<TTestContact>("Al", "Ab", "al@dir.example"));
  // This entry is a user and no contact, so the directory listing passes over it.
  directory->Add(TestUser("not", "a contact", "n@x.y"));
  FHelper->UpdateContactList(FList, directory, nullptr, "nomatch", FListener, T::eContactEmail, true, true,
                             true, true, true);
  // Two rows from before, one header and two contacts make 5; the header is at index 2 and the
  // contacts at 3 and 4.
  ASSERT_EQ(FList->count(), 5);
  // The header row carries a string object instead of a user, so code that walks the rows has to
  // expect both.
  auto header = As<IQ3XString>(TFmxObjectHelper::GetIntf(FList->item(2)));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->GetValue(), GetRSText("RSInDirectory"));
  EXPECT_EQ(Infos(3)->GetFirstName(), "Zoe");  // neither sorted nor filtered
  EXPECT_EQ(Infos(3)->GetUserType(), EQ3XUserType::DIRECTORY);
  // The contact is wrapped in a user of type DIRECTORY that is marked as one the user can add.
  EXPECT_TRUE(Infos(3)->GetCanAddAsContact());
}

TEST_F(ItemListHelperTest, ClickDispatchAndDetachedItems) {
  auto items = NewList();
  items->Add(TestUser("ann", "A", "a@x.y"));
  items->Add(TestUser("bob", "B", "b@x.y"));
  auto disabled = NewList();
  disabled->Add(items->Get(1));
  FHelper->UpdateList(FList, items, disabled, "", FListener);
  // Simulated clicks need the form to be visible and laid out first.
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  auto* bg0 = FList->item(0)->findByName("Background");
  auto* bg1 = FList->item(1)->findByName("Background");
  ASSERT_TRUE(bg0 && bg1);
  drv::Click(*static_cast<ui::Control*>(bg0));
  // The click is delivered through the event loop, so the test pumps events until the listener has
  // heard it.
  ASSERT_TRUE(drv::PumpUntil([&] { return !FListener->Clicks.empty(); }));
  EXPECT_TRUE(SameObject(FListener->Clicks[0].first, items->Get(0)));
  // An ordinary click on the background arrives with code 0.
  EXPECT_EQ(FListener->Clicks[0].second, 0);
  // A disabled control, or a sender that is no UI object, reaches nobody.
  static_cast<ui::Control*>(bg1)->setEnabled(false);
  // Called directly, without a mouse event, so it is the dispatcher that has to check the enabled
  // state.
  DispatchItemClick(FListener, bg1, 1);
  TObject plain;
  DispatchItemClick(FListener, &plain, 1);
  EXPECT_EQ(FListener->Clicks.size(), 1u);
  // An enabled control without data fails the "d" check.
  TFmxObjectHelper::SetIntf(bg0, nullptr);
  // Unlike the disabled case, missing data is treated as a programming error and raises an
  // exception.
  EXPECT_ANY_THROW(DispatchItemClick(FListener, bg0, 1));
  EXPECT_ANY_THROW(DispatchItemClick(nullptr, bg0, 1));

  // Detaching clears the data and click handlers of nested controls.
  ui::ListBoxItem* item = FList->item(1);
  // Placed two levels below the row, to show that detaching walks the whole tree of controls.
  auto* inner = new ui::Button(bg1);
  inner->setParent(bg1);
  TFmxObjectHelper::SetIntf(inner, items->Get(1));
  inner->onClick = [](ui::Control*) {};
  // Clearing the models and handlers matters because the row may outlive its removal, and it would
  // otherwise keep users alive or react to clicks.
  RemoveAndFinalizeListItem(item);
  EXPECT_EQ(FList->count(), 1);
  EXPECT_FALSE(TFmxObjectHelper::GetIntf(item));
  EXPECT_FALSE(TFmxObjectHelper::GetIntf(inner));
  EXPECT_FALSE(inner->onClick);
  EXPECT_FALSE(static_cast<ui::Control*>(bg1)->onClick);
  // RemoveAndFinalizeListItem takes the row out but does not free it; after the call the row
  // belongs to the caller.
  delete item;
  // The style class for an enabled row is the empty string, not a name of its own.
  EXPECT_EQ(GetDisabledCssClass(true), "");
  EXPECT_EQ(GetDisabledCssClass(false), "disabled");
}

TEST_F(ItemListHelperTest, RemovedItemsOwnedByTheListBoxAreFreedOnceLater) {
  // Makes the factory create rows owned by the list box, so that two parties could claim the right
  // to free them.
  FFactory->OwnedByList = true;
  // The test keeps this destructor itself, to decide when the waiting rows are freed.
  auto destructor = MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>();
  auto helper = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      destructor, IQ3XFmxSceneItemFactoryPtr(FFactory), Make<TPrefixFilter>());
  auto items = NewList();
  items->Add(TestUser("ann", "A", "a@x.y"));
  items->Add(TestUser("bob", "B", "b@x.y"));
  helper->UpdatePaginedList(FList, TQ3XItemListOperation::New, -1, items, nullptr, FListener);
  ui::WeakRef<ui::ListBoxItem> removed(FList->item(0)), kept(FList->item(1));
  ASSERT_EQ(removed->owner(), FList);
  auto one = NewList();
  one->Add(items->Get(0));
  helper->UpdatePaginedList(FList, TQ3XItemListOperation::Delete, 0, one, nullptr, FListener);
  ASSERT_TRUE(removed);
  // Removing a row must also end the list box's ownership. Otherwise the list box would free the
  // row first and the delayed destructor would free it again.
  EXPECT_EQ(removed->owner(), nullptr);
  // The list box goes first, with what it still owns; the removed item
  // waits for the delayed destructor, which frees it once.
  FForm.reset();
  // The row still listed goes down together with its owner.
  EXPECT_FALSE(kept);
  EXPECT_TRUE(removed);
  // Frees the waiting row now, after its former list box has gone.
  destructor->DoDestruction();
  EXPECT_FALSE(removed);
  FinalizeAndNil(helper);
}

TEST_F(ItemListHelperTest, StyledPartsAndAttachingNothing) {
  std::string base = ui::DefaultStyleText();
  // Cuts off the first line of the default style, because the combined text below gets a header
  // line of its own.
  base = base.substr(base.find('\n') + 1);
  ui::StyleBook book;
  std::string error;
  // The test template stands in front of the default styles, and the loader's message is printed
  // if the text does not parse.
  ASSERT_TRUE(book.loadFromText(std::string("customStyle T\n") + ItemListTestStyle + base, &error)) << error;
  ui::StyleBook::switchTo(book);
  auto* item = FList->addItem("kit_test_itemstyle");
  // The background of a row is the style part named "Background", so renaming that part in a style
  // would break row clicks.
  EXPECT_EQ(FindItemBackground(item), item->findStyleResource<ui::Control>("Background"));
  EXPECT_NE(FindItemBackground(item), nullptr);
  // A missing part and a null item both give null, which callers can test for.
  EXPECT_EQ(FindStyledControl(item, "Missing"), nullptr);
  EXPECT_EQ(FindStyledControl(nullptr, "Background"), nullptr);
  // A part of another class is a wrong cast, not a missing part.
  EXPECT_THROW(FindStyledControl(item, "Glow"), EInvalidCast);
  ui::StyleBook defaults;
  defaults.loadFromText(ui::DefaultStyleText());
  ui::StyleBook::switchTo(defaults);

  // Detaching from an object that carries nothing makes no holder.
  const size_t components = item->components().size();
  // Clearing an item without a model must not create an empty holder, or the component list would
  // grow for nothing.
  TFmxObjectHelper::SetIntf(item, nullptr);
  EXPECT_EQ(item->components().size(), components);
  const IInterfacePtr infos = TestUser("ann", "A", "a@x.y");
  TFmxObjectHelper::SetIntf(item, infos);
  // The model lives in one holder object that is added to the item's components.
  EXPECT_EQ(item->components().size(), components + 1);
  TFmxObjectHelper::SetIntf(item, nullptr);
  EXPECT_FALSE(TFmxObjectHelper::GetIntf(item));
}

TEST(ListBoxClickGuardTest, ThreeHundredMillisecondsAcrossTheWrap) {
  const struct {
    int64_t startMs;
  } starts[] = {{1'000'000}, {(int64_t{1} << 32) - 100}};  // the second wraps within the guard
  for (const auto& s : starts) {
    // The second start is 2^32 - 100 ms. After 299 ms a 32-bit tick has wrapped to 199, and
    // unsigned subtraction still gives 299.
    auto clock = Make<q3x::test::TSimulatedClock>(s.startMs * TicksPerMillisecond);
    // The clock is replaced for the whole process, so it has to be given back at the end of the
    // pass.
    SetClock(Ptr<IQ3XClock>(clock));
    const uint32_t tick = GetListBoxTick();
    // 299 ms still falls within the guard and 300 ms no longer does: the limit itself is outside.
    clock->Advance(299);
    EXPECT_TRUE(ListBoxScrolledRecently(tick)) << s.startMs;
    clock->Advance(1);
    EXPECT_FALSE(ListBoxScrolledRecently(tick)) << s.startMs;
    // Ends the use of the simulated clock, so that later tests do not run on a time that stands
    // still.
    SetClock(nullptr);
  }
}

TEST_F(ItemListHelperTest, PaginedBottomAndActiveSwitch) {
  auto items = NewList();
  for (int i = 0; i < 40; ++i) items->Add(TestUser("r" + std::to_string(i), "L", "r@x.y"));
  FHelper->UpdateList(FList, items, nullptr, "", FListener);
  int bottoms = 0;
  // Counts the events and checks that the sender is the list box itself and not its scroll bar.
  FList->OnVScrollbarAtBottomEvent = [&](ui::Object* ASender) {
    EXPECT_EQ(ASender, FList);
    ++bottoms;
  };
  ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  // The range of the bar is known once the rows are laid out, so the test waits for it before it
  // moves the bar.
  ASSERT_TRUE(drv::PumpUntil([&] { return FList->barMaximum() > 100; }));
  FList->setBarValue(FList->barMaximum() - 1);
  // With a tolerance of 0, one unit above the end is not yet the bottom.
  EXPECT_FALSE(FList->IsVScrollbarAtBottom(0));
  EXPECT_EQ(bottoms, 0);
  FList->setBarValue(FList->barMaximum());
  EXPECT_TRUE(FList->IsVScrollbarAtBottom(0));
  EXPECT_TRUE(FList->IsVScrollbarAtBottom(5));
  // Reaching the end raised the event once, and the two queries above did not raise it again.
  EXPECT_EQ(bottoms, 1);
  SetListBoxActive(FList, false);
  SetListBoxActive(FList, true);
  // A null list box is accepted, so callers need not check for one.
  SetListBoxActive(nullptr, false);
}

// ------------------------------------------------------------ the generic helper

class GenericItemListHelperTest : public ItemListHelperTest {
 protected:
  void SetUp() override {
    // The base has to run first, because the generic helper is built with the factory it creates.
    ItemListHelperTest::SetUp();
    FGeneric = MakeAs<IQ3XGenericItemListFmxSceneHelper, TQ3XGenericItemListFmxSceneHelper>(
        MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
        IQ3XFmxSceneItemFactoryPtr(FFactory), Make<TPrefixFilter>());
  }
  void TearDown() override {
    // Finalized before the base tears down, since the base also finalizes the factory that both
    // helpers share.
    if (FGeneric) FinalizeAndNil(FGeneric);
    ItemListHelperTest::TearDown();
  }
  IQ3XGenericItemListFmxSceneHelperPtr FGeneric;
};

TEST_F(GenericItemListHelperTest, OwnInterfaceAndUnicodeSearchWords) {
  // The generic helper cannot be passed off as the item-list helper: it does not offer that
  // interface.
  EXPECT_FALSE(Supports<IQ3XItemListFmxSceneHelper>(FGeneric));
  // The third argument switches to lowering all letters, so É becomes é. As before, the address in
  // brackets replaces the words in front of it.
  EXPECT_EQ(TQ3XItemListFmxSceneHelper::BuildSearchWords("\xC3\x89MILE <\xC3\x89MILE@X.FR>", nullptr, true),
            (std::vector<std::string>{"\xC3\xA9mile@x.fr"}));
  EXPECT_EQ(
      TQ3XItemListFmxSceneHelper::BuildSearchWords("\xC3\x89MILE \xCE\xA3\xCE\x9F\xCE\xA6", nullptr, true),
      (std::vector<std::string>{"\xC3\xA9mile", "\xCF\x83\xCE\xBF\xCF\x86"}));

  // The words reach the filter (here: first names starting with a word): a
  // contact named émile is found by ÉMILE, which the item-list helper keeps
  // as Émile.
  auto contacts = NewList();
  contacts->Add(TestUser("\xC3\xA9mile", "Zola", "ez@example.org"));
  contacts->Add(TestUser("Ann", "Lee", "ann@example.org"));
  FHelper->UpdateContactList(FList, contacts, nullptr, "\xC3\x89MILE", FListener, TContactType::eContactEmail,
                             true, true, true, false, false);
  // The item-list helper lowers just A to Z and searches for "Émile" with its capital É, which is
  // not a prefix of "émile".
  EXPECT_EQ(FList->count(), 0);
  FGeneric->UpdateContactList(FList, contacts, nullptr, "\xC3\x89MILE", FListener,
                              TContactType::eContactEmail, true, true, true, false);
  ASSERT_EQ(FList->count(), 1);
  // The same text is lowered completely by the generic helper and so finds the contact.
  EXPECT_EQ(Infos(0)->GetEmail(), "ez@example.org");
  FGeneric->UpdateList(FList, contacts, nullptr, "", FListener);  // forwarded to the item-list rows
  // The empty text lets both contacts through, and they replace the single row found before.
  EXPECT_EQ(FList->count(), 2);
}

// "12ab" matches no contact and is no valid number, so any row must come from the typed text.
TEST_F(GenericItemListHelperTest, TypedRowsFollowTheAddContactFlag) {
  auto contacts = NewList();
  contacts->Add(TestUser("Ann", "Lee", "ann@example.org"));
  const struct {
    bool addContact;
    int rows;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    FGeneric->UpdateContactList(FList, contacts, nullptr, "12ab", FListener, TContactType::eContactTel, true,
                                true, true, c.addContact);
    ASSERT_EQ(FList->count(), c.rows) << c.addContact;
    if (c.rows) {
      // A typed word that is no phone number gives a row with the error text as its first name.
      EXPECT_EQ(Infos(0)->GetFirstName(), GetRSText("RS_WrongTel"));
    }
  }
}

TEST_F(GenericItemListHelperTest, DirectoryListsTheUsersAsGivenAfterTheRows) {
  auto contacts = NewList();
  contacts->Add(TestUser("Ann", "Lee", "ann@example.org"));
  FGeneric->UpdateContactList(FList, contacts, nullptr, "", FListener, TContactType::eContactEmail, true,
                              true, true, false);
  ASSERT_EQ(FList->count(), 1);

  auto directory = NewList();
  // The directory is added below the rows already there, so the one contact row remains.
  FGeneric->UpdateDirectoryContactList(FList, directory, nullptr, FListener);
  EXPECT_EQ(FList->count(), 1);                                         // empty: no header
  directory->Add(Make<TTestContact>("Zoe", "Zed", "zoe@dir.example"));  // no user: skipped
  FGeneric->UpdateDirectoryContactList(FList, directory, nullptr, FListener);
  // The header depends on the list having entries, not on any of them being usable.
  ASSERT_EQ(FList->count(), 2);  // non-users only: the header alone
  EXPECT_EQ(As<IQ3XString>(TFmxObjectHelper::GetIntf(FList->item(1)))->GetValue(),
            GetRSText("RSInDirectory"));

  const IQ3XUserInfosPtr user = TestUser("Al", "Ab", "al@dir.example");
  directory->Add(user);
  auto disabled = NewList();
  disabled->Add(TestUser("x", "y", "AL@DIR.EXAMPLE"));
  FGeneric->UpdateDirectoryContactList(FList, directory, disabled, FListener);
  // The call adds a second header and the user to the two rows there: 2 + 1 + 1 = 4, with the user
  // at index 3. To refresh a directory, the rows have to be rebuilt first.
  ASSERT_EQ(FList->count(), 4);                                              // added, not cleared
  EXPECT_TRUE(SameObject(TFmxObjectHelper::GetIntf(FList->item(3)), user));  // the very object
  // The user is listed without being marked as one that can be added, unlike the directory rows of
  // the item-list helper.
  EXPECT_FALSE(user->GetCanAddAsContact());
  // The disabled list is matched by address without case here too, and the names "x y" do not
  // matter.
  EXPECT_FALSE(FFactory->Calls.back().Enabled);
}

TEST_F(GenericItemListHelperTest, AttendeeModeratorFlagComesFromTheRole) {
  auto items = NewList();
  // The role is part of the attendee, so this helper needs no separate list of moderators.
  const auto moderator = Make<TQ3XAttendeeInfos>(TestUser("Bob", "B", "b@x.y"), false, false,
                                                 TQ3XSetOfTQ3XRoleType{TQ3XRoleType::MODERATOR});
  const auto guest =
      Make<TQ3XAttendeeInfos>(TestUser("Anna", "A", "a@x.y"), false, false, TQ3XSetOfTQ3XRoleType{});
  items->Add(IInterfacePtr(moderator.get()));
  items->Add(IInterfacePtr(guest.get()));
  auto disabled = NewList();
  disabled->Add(TestUser("x", "y", "a@x.y"));
  FGeneric->UpdateAttendeeList(FList, items, disabled, FListener);
  ASSERT_EQ(FList->count(), 2);
  const struct { bool moderator, enabled; } expected[] = {{false, false}, {true, true}};  // Anna first
  for (int i = 0; i < 2; ++i) {
    auto model = As<IQ3XSceneModelList>(TFmxObjectHelper::GetIntf(FList->item(i)));
    // The row refers to the attendee in the caller's list at the same index, which shows that this
    // list was sorted as well.
    EXPECT_TRUE(SameObject(model->GetSceneModel(AttendeeUserInfosKey), items->Get(i)));
    auto flag = As<IQ3XBoolean>(model->GetSceneModel(AttendeeIsModeratorKey));
    // The flag is present for every attendee, false for a guest, whereas the item-list helper
    // leaves it out when it gets no moderator list.
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->GetValue(), expected[i].moderator) << i;
    // The last two recorded calls belong to this update: size - 2 is Anna, who is disabled by her
    // address, and size - 1 is Bob.
    EXPECT_EQ(FFactory->Calls[FFactory->Calls.size() - 2 + i].Enabled, expected[i].enabled) << i;
  }
  auto notAttendees = NewList();
  notAttendees->Add(TestUser("Ann", "Lee", "ann@example.org"));
  // A plain user has no role to read, so the list is refused with a cast error instead of being
  // shown without flags.
  EXPECT_THROW(FGeneric->UpdateAttendeeList(FList, notAttendees, nullptr, FListener), EIntfCastError);
}

}  // namespace q3x::scene_kit_test
