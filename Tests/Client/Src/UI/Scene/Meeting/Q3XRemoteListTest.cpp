// The remote list model against a view that records what it is told: the
// batch paths (a refill when the model or the batch is empty, an equal batch
// that only brackets, removals, updates and additions), single changes, a
// repeated key in a batch (the later item kept, a warning naming the key),
// the change callback's count, and a finalized model that does nothing;
// the country lookup of the dial-in lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Meeting/Impl/Q3XLinuxLocaleCountriesImpl.h"
#include "Client/Src/UI/Scene/Meeting/Impl/Q3XRemoteListImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/impl/RESTMeetingUserImpl.h"

namespace q3x::remote_list_test {

using TUser = IQ3XMeetingUserPtr;

// The request id defaults to the same "r" for every user, so two users made with equal key and
// name compare equal unless a test passes another id.
TUser User(const std::string& AKey, const std::string& AName, const std::string& ARequest = "r") {
  return MakeAs<IQ3XMeetingUser, TQ3XJsonMeetingUser>(AKey, AName, false, false, ARequest);
}

// The model finds an item by its key and asks IsEqual only whether the item under that key has
// changed, which is why IsEqual leaves the key out.
class TUserList final : public TQ3XRemoteList<std::string, TUser> {
 public:
  using TQ3XRemoteList::TQ3XRemoteList;
  std::string GetKey(const TUser& AValue) override { return AValue->GetUserKey(); }
  bool IsEqual(const TUser& A, const TUser& B) override {
    return A->GetFullname() == B->GetFullname() && A->GetRequestUID() == B->GetRequestUID();
  }
  // Builds a new object from the key and both compared fields, so a copy is equal to its source
  // under IsEqual but has another address.
  TUser Clone(const TUser& AValue) override {
    return User(AValue->GetUserKey(), AValue->GetFullname(), AValue->GetRequestUID());
  }
};

// "Fill a:Ann b:Bob" (keys sorted), "Add c:Cid", "Update a:Ana", "Remove b",
// "Begin", "End".
class TRecordingView final : public TInterfacedObject, public IQ3XRemoteListView<std::string, TUser> {
 public:
  void SetRemotelist(const IInterfacePtr&) override {}
  Ptr<IQ3XRemoteList<std::string, TUser>> GetRemotelist() override { return nullptr; }
  std::string GetKey(const TUser& AValue) override { return AValue->GetUserKey(); }
  void BeginUpdate() override { Log.push_back("Begin"); }
  void EndUpdate() override { Log.push_back("End"); }
  // The whole batch becomes one line in the order received, so an expected line also checks the
  // order; an empty batch logs a bare "Fill".
  void FillItems(const std::vector<TUser>& AValue) override {
    std::string line = "Fill";
    // Holding the items keeps them alive, so their addresses can be compared later without a freed
    // one being reused.
    Received.insert(Received.end(), AValue.begin(), AValue.end());
    for (const TUser& u : AValue) line += " " + Text(u);
    Log.push_back(line);
  }
  void AddItem(const TUser& AValue) override {
    Received.push_back(AValue);
    Log.push_back("Add " + Text(AValue));
  }
  void UpdateItem(const TUser& AValue) override {
    Received.push_back(AValue);
    Log.push_back("Update " + Text(AValue));
  }
  // A removal brings only the key, so it leaves nothing in Received.
  void RemoveItem(const std::string& AKey) override { Log.push_back("Remove " + AKey); }
  int SortCompareItems(const TUser&, const TUser&) override { return 0; }
  int GetItemsCount() override { return 0; }
  TUser GetItemByIndex(int) override { return nullptr; }
  void EnableScrolling(bool) override {}

  static std::string Text(const TUser& U) { return U->GetUserKey() + ":" + U->GetFullname(); }
  std::vector<std::string> Log;
  std::vector<TUser> Received;
};

class RemoteListTest : public testing::Test {
 protected:
  void SetUp() override {
    List = Make<TUserList>([this] { ++Changes; });
    List->AddView(Ptr<IQ3XRemoteListView<std::string, TUser>>(View));
    // Attaching a view can already log a fill, which must not show up in a test's expected lines.
    View->Log.clear();
  }
  void TearDown() override {
    // A test may have finalized the list itself, so finalizing is not repeated here.
    if (!List->IsFinalized()) List->Finalize();
  }
  // Hands over the lines logged since the last call and starts afresh: the log is emptied and the
  // change count goes back to zero.
  std::vector<std::string> Take() {
    std::vector<std::string> log = View->Log;
    View->Log.clear();
    Changes = 0;
    return log;
  }
  using TLog = std::vector<std::string>;

  Ptr<TRecordingView> View = Make<TRecordingView>();
  Ptr<TUserList> List;
  int Changes = 0;
};

TEST_F(RemoteListTest, BatchesTellTheViewsOnlyWhatChanged) {
  struct TCase {
    const char* Name;
    std::vector<TUser> Start, Batch;
    TLog Told;
  };
  // In the mixed case b is missing from the batch and is removed, a differs in name (Ann, then
  // Ana) and is updated, c is equal and goes unmentioned, and d is new and is added. The batch
  // lists d first, yet its addition is told last.
  const std::vector<TCase> cases = {
      {"an empty model is refilled", {}, {User("b", "Bob"), User("a", "Ann")}, {"Fill a:Ann b:Bob"}},
      {"an empty batch empties by a refill", {User("a", "Ann")}, {}, {"Fill"}},
      {"an equal batch only brackets",
       {User("a", "Ann"), User("b", "Bob")},
       {User("b", "Bob"), User("a", "Ann")},
       {"Begin", "End"}},
      {"removals, then updates, then additions",
       {User("a", "Ann"), User("b", "Bob"), User("c", "Cid")},
       {User("d", "Dan"), User("c", "Cid"), User("a", "Ana")},
       {"Begin", "Remove b", "Update a:Ana", "Add d:Dan", "End"}},
      {"a request id alone is a change",
       {User("a", "Ann", "r1")},
       {User("a", "Ann", "r2")},
       {"Begin", "Update a:Ann", "End"}},
      {"unset items are skipped", {User("a", "Ann")}, {nullptr, User("a", "Ann"), nullptr}, {"Begin", "End"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one list, so this fill replaces what the previous case left; its own log
    // line is then discarded and only the diff is compared.
    List->FillItems(c.Start);
    Take();
    List->DiffItems(c.Batch);
    EXPECT_EQ(Take(), c.Told);
  }
}

// The callback reports that a call was handled, not that the content differs: an equal diff, an
// equal add and the removal of an unknown key count as well. The steps build on each other, as
// "equal diff" needs the item from "fill" and "equal add" the one from "add".
TEST_F(RemoteListTest, EveryChangeRunsTheCallbackOnce) {
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"fill", [&] { List->FillItems({User("a", "Ann")}); }},
      {"equal diff", [&] { List->DiffItems({User("a", "Ann")}); }},
      {"diff on empty",
       [&] {
         // Emptying the list is a change of its own, so the count is reset before the diff that is
         // being measured.
         List->FillItems({});
         Changes = 0;
         List->DiffItems({User("a", "Ann")});
       }},
      {"add", [&] { List->AddItem(User("b", "Bob")); }},
      {"equal add", [&] { List->AddItem(User("b", "Bob")); }},
      {"unknown remove", [&] { List->RemoveItem("zz"); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    Changes = 0;
    step();
    EXPECT_EQ(Changes, 1);
  }
}

TEST_F(RemoteListTest, SingleChangesInsertReplaceOnlyWhenDifferentAndRemoveKnownKeys) {
  List->UpdateItem(User("a", "Ann"));  // unknown to an update: added
  List->AddItem(User("a", "Ann"));     // equal: nothing
  List->AddItem(User("a", "Ana"));     // differs: replaced
  List->RemoveItem("nobody");
  List->AddItem(nullptr);
  List->RemoveItem("a");
  // Six calls leave three lines: the equal add, the unknown key and the null item tell the view
  // nothing. Single changes also come without the Begin and End of a batch.
  EXPECT_EQ(Take(), (TLog{"Add a:Ann", "Update a:Ana", "Remove a"}));
  EXPECT_EQ(List->Count(), 0u);
}

TEST_F(RemoteListTest, TheViewsGetTheModelsCopiesNeverTheCallersObjects) {
  const TUser mine = User("a", "Ann");
  List->AddItem(mine);
  List->FillItems({mine});
  // One item comes from the add and one from the fill, both made from the same caller's object.
  ASSERT_EQ(View->Received.size(), 2u);
  for (const TUser& u : View->Received) EXPECT_NE(u.get(), mine.get());
  // A refresh copies the stored items again.
  View->Received.clear();
  List->RefreshItems();
  ASSERT_EQ(View->Received.size(), 1u);
  // Keeping this pointer holds the first copy alive, so a different address after the next refresh
  // proves a new object.
  const TUser first = View->Received[0];
  List->RefreshItems();
  EXPECT_NE(View->Received.back().get(), first.get());
  // Only Received was cleared above, so the log still holds the add and the fill, followed by one
  // fill for each of the two refreshes.
  EXPECT_EQ(Take(), (TLog{"Add a:Ann", "Fill a:Ann", "Fill a:Ann", "Fill a:Ann"}));
}

TEST_F(RemoteListTest, ARepeatedKeyKeepsTheLaterItemAndWarnsWithTheKey) {
  test::TLogCapture log;
  List->FillItems({User("a", "Ann"), User("dup", "First"), User("dup", "Second")});
  EXPECT_EQ(Take(), (TLog{"Fill a:Ann dup:Second"}));
  // "Third" is dropped before the comparison, so the stored "Second" is compared with "Fourth"
  // alone and gives a single update; a is equal and stays silent.
  List->DiffItems({User("dup", "Third"), User("a", "Ann"), User("dup", "Fourth")});
  EXPECT_EQ(Take(), (TLog{"Begin", "Update dup:Fourth", "End"}));
  int warnings = 0;
  for (const test::TLoggedLine& line : log->Lines())
    if (line.Level == lvWarning && line.Text.find("\"dup\"") != std::string::npos) ++warnings;
  // One warning for each of the two batches, since each repeats the key once.
  EXPECT_EQ(warnings, 2);
}

TEST_F(RemoteListTest, AViewAttachedLaterIsFilledAndADetachedOneHearsNothing) {
  List->FillItems({User("a", "Ann")});
  const Ptr<TRecordingView> late = Make<TRecordingView>();
  List->AddView(Ptr<IQ3XRemoteListView<std::string, TUser>>(late));
  // The new view gets the stored items at once, without waiting for the next change.
  EXPECT_EQ(late->Log, (TLog{"Fill a:Ann"}));
  List->RemoveView(Ptr<IQ3XRemoteListView<std::string, TUser>>(late));
  List->AddItem(User("b", "Bob"));
  // The single line is the fill from attaching; neither the detaching nor the later add reached
  // this view.
  EXPECT_EQ(late->Log.size(), 1u);
}

TEST_F(RemoteListTest, AFinalizedModelIgnoresEveryCall) {
  List->Finalize();
  // Drops whatever finalizing itself logged, so that only the calls below are judged.
  Take();
  List->FillItems({User("a", "Ann")});
  List->DiffItems({User("a", "Ann")});
  List->AddItem(User("a", "Ann"));
  List->RemoveItem("a");
  List->RefreshItems();
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Changes, 0);
}

}  // namespace q3x::remote_list_test

namespace q3x::remote_list_test {

// The dial-in lines' country lookup: a code without a name, or with a blank
// one, shows as itself.
TEST(LocaleCountriesTest, UnknownOrBlankNamesGiveTheCode) {
  const Ptr<TQ3XLinuxLocaleCountries> countries = Make<TQ3XLinuxLocaleCountries>();
  EXPECT_EQ(countries->GetLocalizedCountryNameFrom2LetterCode("FR"), "FR");
  // A name of only spaces and tabs counts as no name, so the lookup falls back to the code.
  countries->SetCountryName("DE", " \t ");
  countries->SetCountryName("BE", "Belgium");
  EXPECT_EQ(countries->GetLocalizedCountryNameFrom2LetterCode("DE"), "DE");
  EXPECT_EQ(countries->GetLocalizedCountryNameFrom2LetterCode("BE"), "Belgium");
  // Codes match by exact letter case: "be" does not find the name stored for "BE" and comes back
  // as it was passed, not in capitals.
  EXPECT_EQ(countries->GetLocalizedCountryNameFrom2LetterCode("be"), "be");
}

}  // namespace q3x::remote_list_test
