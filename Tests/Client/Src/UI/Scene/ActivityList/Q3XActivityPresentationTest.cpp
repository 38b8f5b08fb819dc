// Activities on screen under Xvfb with the client's style book and English
// texts: one table of every kind, sub-type and display state, shown as a
// list item of the home notification list and of the activity feed and as
// a notification popup control (a shot of each); the relative times; and
// the timers that keep the times current.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"
#include "Client/Src/UI/Scene/ActivityList/Q3XActivityJson.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XStyledListTest.h"
#include "UI/Q3XFMXHelper.h"

namespace q3x::activity_presentation_test {

namespace drv = ui::test;
using namespace rest_activities;
using namespace activity_json;

// Keeps every reported click in order of arrival, as the activity handed over and the button's
// code. Tests create a second recorder to tell which listener a factory called.
class TClickRecorder : public TInterfacedObject, public virtual IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxSceneItemClickListener)
  void ClickOnItem(const IInterfacePtr& AInfos, int32_t ACode) override {
    Clicks.emplace_back(AInfos, ACode);
  }
  std::vector<std::pair<IInterfacePtr, int32_t>> Clicks;
};

std::string Text(ui::StyledControl* AControl, const std::string& AName) {
  ui::Label* label = nullptr;
  TStyledControlHelper::TryFindChild(AControl, AName, label);
  return label ? label->text() : "<none>";
}

// The code of an action button, 0 when it is hidden.
int64_t Code(ui::StyledControl* AControl, const std::string& AName) {
  auto* b = AControl->findStyleResource<ui::StyledButton>(AName);
  // No row expects -1, so a button missing from the style fails a row even where both codes are 0.
  if (!b) return -1;
  // Hidden here means disabled or zero width; visible() is not consulted. The tag alone would not
  // do, since a button out of use may still carry a code.
  return b->enabled() && b->width() > 0 ? b->tag() : 0;
}

std::string Glyph(ui::StyledControl* AControl) {
  auto* p = AControl->findStyleResource<ui::Path>("glyph");
  return p ? p->dataStyleLookup() : "<none>";
}

// Shares one click recorder and one set of connection infos among the factories of a test, and
// finalizes these factories during teardown. The list and the form come from the base class.
class ActivityUITest : public test::TStyledListTest {
 protected:
  ActivityUITest() : TStyledListTest(460, 520) {}
  void SetUp() override {
    TStyledListTest::SetUp();
    ConnectInfos->SetEmail("Me@X.org");
  }
  void TearDown() override {
    TearDownList([this] {
      // Runs for each factory made through Factory(), including those a test has already finalized
      // itself, so Finalize must bear a second call.
      for (auto& f : FFactories) f->Finalize();
    });
  }
  // Tests should get their factories here and not from Make directly, as only the ones recorded in
  // FFactories are finalized at teardown.
  template <class T>
  Ptr<T> Factory(TQ3XActivityUse AUse) {
    auto f = Make<T>(AUse, ConnectInfos);
    FFactories.push_back(Ptr<IQ3XFinalizable>(f));
    return f;
  }

  std::vector<Ptr<IQ3XFinalizable>> FFactories;
  Ptr<TClickRecorder> Listener = Make<TClickRecorder>();
  Ptr<IQ3XConnectInfos> ConnectInfos = CreateConnectInfos();
};

// One activity and what must be seen of it. type and data go into the activity, and name serves as
// both of its ids and as the trace text on failure. left and right are the values Code() returns,
// so 0 stands for a button that isn't offered. A body of "DATE" asks for a date check instead of a
// text comparison.
struct TRow {
  const char* name;
  std::string type, data;
  std::string title, subtitle, body, glyph;
  int64_t left, right;
};

// Builds the table that all three uses are checked against, so a new kind or state needs only one
// row here. The markup row expects tags, entities and links to come out character by character as
// they went in: a label that interpreted them would change the text.
std::vector<TRow> Rows() {
  const std::string me = User("me@x.org", "Me"), ann = User("ann@x.org", "Ann");
  // Lists four people; with Ann as the caller that makes five, the count passed along with it.
  // Nobody is missing then, and the subtitle names Bob, Cid and Dan without dots. The user's own
  // entry is left out of the names.
  const std::string five = "[" + User("me@x.org", "Me") + "," + User("bob@x.org", "Bob") + "," +
                           User("cid@x.org", "Cid") + "," + User("dan@x.org", "Dan") + "]";
  // With a count of 5 this list leaves people unnamed, so the subtitle ends in "Bob ...)". With a
  // count of 2 the same list adds nothing and only "Ann" is shown.
  const std::string two = "[" + User("me@x.org", "Me") + "," + User("bob@x.org", "Bob") + "]";
  const std::string date = "DATE";
  return {
      {"call-received-started", "MEETING", Meeting("INVITATION", true, "STARTED", "", ann, 5, five),
       "Video call", "\u21E0 Ann (+ Bob ; Cid ; Dan)", date, "phone_light_pathstyle", 21, 20},
      {"call-received-callees-missing", "MEETING", Meeting("INVITATION", true, "STARTED", "", ann, 5, two),
       "Video call", "\u21E0 Ann (+ Bob ...)", date, "phone_light_pathstyle", 21, 20},
      {"call-received-two", "MEETING", Meeting("INVITATION", true, "STARTED", "", ann, 2, two), "Video call",
       "\u21E0 Ann", date, "phone_light_pathstyle", 21, 20},
      {"call-own-started", "MEETING", Meeting("INVITATION", true, "STARTED", "", me, 3, five), "Video call",
       "\u21E2 Bob ; Cid ; Dan", date, "phone_light_pathstyle", 0, 10},
      {"call-received-missed", "MEETING", Meeting("END", true, "STOPPED", "MISSED", ann), "Missed Video call",
       "\u21E0 Ann", date, "missed_call_pathstyle", 10, 12},
      {"call-own-missed", "MEETING", Meeting("END", true, "STOPPED", "MISSED", me),
       "Video call unsuccessfully", "\u21E2 ", date, "phone_disconnect_pathstyle", 10, 12},
      {"call-stopped", "MEETING", Meeting("END", true, "STOPPED", "SUCCESS", ann), "45 min. video call",
       "\u21E0 Ann", date, "phone_disconnect_pathstyle", 10, 12},
      {"call-rejected", "MEETING", Meeting("END", true, "STOPPED", "REJECTED", ann), "Video call rejected",
       "\u21E0 Ann", date, "phone_disconnect_pathstyle", 10, 12},
      {"call-cancelled", "MEETING",
       Meeting("CANCELLATION", true, "STOPPED", "", ann, 2, "[]", R"(,"reason":"DELETE_MEETING")"),
       "Video call cancelled", "\u21E0 Ann", date, "phone_disconnect_pathstyle", 10, 12},
      {"join-request", "MEETING", JoinRequest("Ann"), "Ann is requesting to join your meeting", "Weekly",
       date, "", 36, 35},
      {"join-approved-user", "MEETING",
       Meeting("ATTENDEE_REQUEST_APPROVED", false, "STARTED", "", ann, 2, "[]", R"(,"target":"USER")"),
       "Your request to attend the meeting has been accepted", "Weekly", date, "", 0, 0},
      {"join-rejected-organizer", "MEETING",
       Meeting("ATTENDEE_REQUEST_REJECTED", false, "STARTED", "", me, 2, "[]",
               R"(,"target":"ORGANIZER","waitingUser":{"fullname":"Bob"})"),
       "The request of Bob to attend the meeting has been declined", "Weekly", date, "", 0, 0},
      {"meeting-invited-started", "MEETING", Meeting("INVITATION", false, "STARTED", "", ann),
       "Ann invites you to a meeting", "Weekly", date, "meeting_light_pathstyle", 10, 11},
      {"meeting-own-scheduled", "MEETING", Meeting("INVITATION", false, "SCHEDULED", "", me),
       "Your new meeting is scheduled", "Weekly", date, "meeting_light_pathstyle", 0, 10},
      {"meeting-over", "MEETING", Meeting("END", false, "STOPPED", "SUCCESS", ann),
       "The meeting of Ann is over", "Weekly", date, "meeting_light_pathstyle", 0, 10},
      {"meeting-unsubscribed", "MEETING",
       Meeting("CANCELLATION", false, "SCHEDULED", "", ann, 2, "[]", R"(,"reason":"REMOVE_ATTENDEE")"),
       "You are no longer part of the meeting of Ann", "Weekly", date, "meeting_light_pathstyle", 0, 10},
      {"contact-request", "CONTACT", Contact("REQUEST"), "Contact request", "Bob", "bob@x.org",
       "contact_book_light_pathstyle", 31, 30},
      {"contact-answer-denied", "CONTACT", Contact("ANSWER_DENIED"), "Contact request denied", "Bob",
       "bob@x.org", "contact_book_light_pathstyle", 0, 0},
      {"contact-request-accepted", "CONTACT", Contact("REQUEST_ACCEPTED"), "Contact request accepted", "Cid",
       "cid@x.org", "contact_book_light_pathstyle", 0, 0},
      {"message-unnamed", "MESSAGE", Message("", "Eve", "hi"), "New message", "Eve", "hi",
       "discussion_light_pathstyle", 0, 40},
      {"message-named", "MESSAGE", Message("Team", "Eve", "hi"), "New message", "Team - Eve", "hi",
       "discussion_light_pathstyle", 0, 40},
      {"message-markup", "MESSAGE",
       Message("<b>Team</b>", "Eve &amp; https://evil.example/x", "<a href='https://evil.example'>x</a>"),
       "New message", "<b>Team</b> - Eve &amp; https://evil.example/x",
       "<a href='https://evil.example'>x</a>", "discussion_light_pathstyle", 0, 40},
      {"recording", "RECORDING", Recording(), "New recording", "Review", "ann@x.org",
       "new_recording_pathstyle", 0, 50},
      {"transcription", "TRANSCRIPTION", Recording(), "New transcription", "Review", "ann@x.org",
       "new_transcription_pathstyle", 0, 60},
  };
}

// Takes the common base of list items and plain controls, so that the lists and the popup are held
// to exactly the same expectations.
void CheckRow(ui::StyledControl* AControl, const TRow& ARow) {
  SCOPED_TRACE(ARow.name);
  EXPECT_EQ(Text(AControl, "Title"), ARow.title);
  EXPECT_EQ(Text(AControl, "Subtitle"), ARow.subtitle);
  // Only the form and the year are fixed: "Mar 5, 2025 09:30 AM" passes, "Mar 5, 2025 9:30 AM"
  // does not, as the hour needs two digits. regex_match must cover the whole text, so anything
  // added before or after the date fails.
  if (ARow.body == "DATE")
    EXPECT_TRUE(std::regex_match(Text(AControl, "Body"),
                                 std::regex("[A-Z][a-z]{2} [0-9]{1,2}, 2025 [0-9]{2}:[0-9]{2} [AP]M")))
        << Text(AControl, "Body");
  else
    EXPECT_EQ(Text(AControl, "Body"), ARow.body);
  EXPECT_EQ(Glyph(AControl), ARow.glyph);
  EXPECT_EQ(Code(AControl, "LeftButton"), ARow.left);
  EXPECT_EQ(Code(AControl, "RightButton"), ARow.right);
}

// Runs the whole table through both list uses and then through the popup. Texts, glyph and codes
// must agree everywhere; only height, the Delete and Submenu buttons and the unread circle may
// differ between the lists.
TEST_F(ActivityUITest, EveryKindIsPresentedAlikeInEachUse) {
  const auto rows = Rows();
  struct TUseCase {
    TQ3XActivityUse use;
    const char* shot;
    float height;
    bool deleteShown, submenuShown;
  } uses[] = {{TQ3XActivityUse::NotificationList, "activity-notification-list", 125, true, false},
              {TQ3XActivityUse::ActivityList, "activity-feed", 150, false, true}};
  for (const TUseCase& u : uses) {
    SCOPED_TRACE(u.shot);
    // Drops the items of the previous use, so that row i is again found at index i.
    FList->clear();
    auto factory = Factory<TQ3XFmxSceneActivityItemFactory>(u.use);
    // Index -1 appends, which keeps the items in the order of the rows; the loop below pairs them
    // by index.
    for (const TRow& row : rows)
      factory->CreateItem(FList, IInterfacePtr(Activity(row.name, row.name, row.type, row.data)), Listener,
                          true, -1);
    // Stops the test on a wrong count, since item(i) is used without a null check below.
    ASSERT_EQ(FList->count(), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      ui::ListBoxItem* item = FList->item(static_cast<int>(i));
      CheckRow(item, rows[i]);
      EXPECT_EQ(item->height(), u.height);
      EXPECT_EQ(item->findStyleResource<ui::StyledButton>("Delete")->visible(), u.deleteShown);
      EXPECT_EQ(item->findStyleResource<ui::StyledButton>("Submenu")->visible(), u.submenuShown);
      // Unread: the circle only in the feed.
      EXPECT_EQ(item->findStyleResource<ui::Circle>("Unread")->visible(),
                u.use == TQ3XActivityUse::ActivityList);
    }
    drv::Pump(50);
    EXPECT_TRUE(drv::SaveShot(*FForm, u.shot));
  }

  // A popup: a control of other code, one activity at a time.
  auto popups = Factory<TQ3XFmxActivityControlFactory>(TQ3XActivityUse::NotificationPopup);
  FList->clear();
  // One control is reused for all rows, so each AddControl must also overwrite what the row before
  // left behind. For example, "join-request" expects an empty glyph right after "call-cancelled"
  // has set one.
  auto* control = new ui::StyledControl(FForm.get());
  control->setParent(FForm.get());
  control->setAlign(ui::Align::Top);
  for (const TRow& row : rows) {
    popups->AddControl(control, IInterfacePtr(Activity(row.name, row.name, row.type, row.data)), Listener,
                       true);
    CheckRow(control, row);
    EXPECT_EQ(control->height(), 125);
    EXPECT_EQ(control->findStyleResource<ui::Control>("TopRight")->height(), 24);
    // Ends the registration before the next row adds the same control again; the factory counts
    // each AddControl separately.
    popups->RemoveControl(control);
  }
  drv::Pump(50);
  EXPECT_TRUE(drv::SaveShot(*FForm, "activity-notification-popup"));
  // Deleted while the form and the factory still exist, and after its last registration was
  // removed.
  delete control;
}

TEST_F(ActivityUITest, ReadStateShowsInTheFeedOnlyAndFollowsAnUpdate) {
  auto feed = Factory<TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::ActivityList);
  // Without the last argument the activity counts as unread; the update below passes true to make
  // it read.
  const auto unread = Activity("A1", "E1", "MESSAGE", Message("", "Eve", "hi"));
  feed->CreateItem(FList, IInterfacePtr(unread), Listener, true, -1);
  // The unread state shows in two places, the circle and the bold time, and the update must reset
  // both.
  ui::ListBoxItem* item = FList->item(0);
  EXPECT_TRUE(item->findStyleResource<ui::Circle>("Unread")->visible());
  EXPECT_EQ(item->findStyleResource<ui::Label>("Time")->fontStyle(), ui::fsBold);
  // A read contact request replaces it: texts, marker and buttons follow.
  feed->UpdateItem(FList, 0, IInterfacePtr(Activity("A2", "E2", "CONTACT", Contact("REQUEST"), true)),
                   Listener, true);
  // Fetched again, so the test holds whether UpdateItem refills the item or puts a new one in its
  // place.
  item = FList->item(0);
  EXPECT_FALSE(item->findStyleResource<ui::Circle>("Unread")->visible());
  EXPECT_EQ(item->findStyleResource<ui::Label>("Time")->fontStyle(), 0);
  EXPECT_EQ(Text(item, "Title"), "Contact request");
  // A message has no left button, so 31 shows that the update also brings out a button that was
  // hidden before.
  EXPECT_EQ(Code(item, "LeftButton"), 31);
  // No item at that index: nothing happens.
  feed->UpdateItem(FList, 5, IInterfacePtr(unread), Listener, true);
  EXPECT_EQ(FList->count(), 1);
}

TEST_F(ActivityUITest, ItemsInsertWhereAskedAndDataOfAnotherKindStaysUnfilled) {
  auto factory = Factory<TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::NotificationList);
  factory->CreateItem(FList, IInterfacePtr(Activity("A1", "E1", "MESSAGE", Message("", "One", "1"))),
                      Listener, true, -1);
  // Index 0 puts "Two" ahead of the "One" already there, giving the order Two, One.
  factory->CreateItem(FList, IInterfacePtr(Activity("A2", "E2", "MESSAGE", Message("", "Two", "2"))),
                      Listener, true, 0);
  // An integer object instead of an activity: the item is still created and counted.
  factory->CreateItem(FList, IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(3)), Listener, true, -1);
  ASSERT_EQ(FList->count(), 3);
  EXPECT_EQ(Text(FList->item(0), "Subtitle"), "Two");
  EXPECT_EQ(Text(FList->item(1), "Subtitle"), "One");
  EXPECT_EQ(FList->item(2)->styleLookup(), "_activity_listboxitemstyle");
  EXPECT_EQ(Text(FList->item(2), "Title"), "");
  EXPECT_NE(FList->item(2)->height(), 125);
}

// The listener belongs to the factory and not to the item: the click falls on the first item,
// created with Listener, yet second receives it because it came with the later CreateItem.
TEST_F(ActivityUITest, AClickOnAnActionReportsItsCodeToTheNewestListener) {
  auto factory = Factory<TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::NotificationList);
  const auto request = Activity("A1", "E1", "MEETING", JoinRequest());
  factory->CreateItem(FList, IInterfacePtr(request), Listener, true, -1);
  auto second = Make<TClickRecorder>();
  factory->CreateItem(FList, IInterfacePtr(Activity("A2", "E2", "CONTACT", Contact("REQUEST"))), second, true,
                      -1);
  drv::WaitFrame(*FForm);
  auto* accept = FList->item(0)->findStyleResource<ui::StyledButton>("RightButton");
  ASSERT_NE(accept, nullptr);
  EXPECT_EQ(Text(accept, "Caption"), "Accept");
  drv::Click(*accept);
  // The click is awaited while events are pumped. The assertion also guards Clicks[0] below.
  ASSERT_TRUE(drv::PumpUntil([&] { return !second->Clicks.empty(); }));
  EXPECT_TRUE(Listener->Clicks.empty());
  // 35 is the right-hand code of the "join-request" row, so the table and the real click agree.
  EXPECT_EQ(second->Clicks[0].second, 35);
  // Compares identity, which proves that the clicked item's own activity is reported although the
  // listener is the one passed with the other item.
  EXPECT_TRUE(SameObject(second->Clicks[0].first, IInterfacePtr(request)));
  // A hidden button reports nothing.
  auto* hidden = FList->item(0)->findStyleResource<ui::StyledButton>("Delete");
  EXPECT_EQ(hidden->tag(), kActivityRowDeleteControl);
}

TEST_F(ActivityUITest, AHugeBodyIsCutBeforeItReachesTheLabel) {
  auto factory = Factory<TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::NotificationList);
  // The body has 1 << 20 = 1048576 characters, all ASCII, so bytes and text units are the same
  // number here.
  factory->CreateItem(
      FList, IInterfacePtr(Activity("A1", "E1", "MESSAGE", Message("", "Eve", std::string(1 << 20, 'x')))),
      Listener, true, -1);
  // Equality and not an upper bound: the text is cut at the limit itself, and any mark added for
  // the cut would have to fit within it.
  EXPECT_EQ(Text(FList->item(0), "Body").size(), kActivityTextMaxUnits);
}

// Runs without the fixture, so it loads the text module and chooses the language itself.
TEST(ActivityRelativeTime, EdgesOfEachUnit) {
  std::unique_ptr<TStringsModule> strings;
  // The program directory is static and shared with the other tests in the process, so it is put
  // back at the end.
  const std::string old = TQ3XPathManager::ProgramFullDir;
  // Must be set before the text module is created below.
  TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
  strings = std::make_unique<TStringsModule>();
  ASSERT_TRUE(strings->DataModuleCreate());
  SetLanguage(wlEn);
  // Everything is in milliseconds, so a day is 86400000.
  constexpr int64_t s = 1000, day = 86400 * s;
  // Values sit on both sides of a change of unit or number. Parts of a unit are dropped and not
  // rounded: 119 s is still 1 minute and 13 days still 1 week. 30 days are 4 weeks but 31 days 1
  // month, and 365 days are 11 months but 366 days 1 year. The sign is ignored, so -120 s reads
  // like 120 s. Seconds have no singular form, unlike the larger units.
  const struct {
    int64_t ms;
    const char* text;
  } cases[] = {
      {0, "0 seconds ago"},      {1 * s, "1 seconds ago"},    {59 * s, "59 seconds ago"},
      {60 * s, "1 minute ago"},  {119 * s, "1 minute ago"},   {120 * s, "2 minutes ago"},
      {7 * day, "1 week ago"},   {13 * day, "1 week ago"},    {14 * day, "2 weeks ago"},
      {30 * day, "4 weeks ago"}, {31 * day, "1 month ago"},   {365 * day, "11 months ago"},
      {366 * day, "1 year ago"}, {-120 * s, "2 minutes ago"}, {3 * 3600 * s, "3 hours ago"},
  };
  for (const auto& c : cases) EXPECT_EQ(ActivityRelativeTimeText(c.ms), c.text) << c.ms;
  strings.reset();
  TQ3XPathManager::ProgramFullDir = old;
}

// The item timer and the list of live items are static, shared by all item factories, here one for
// each list use.
TEST_F(ActivityUITest, OneTimerServesAllItemsAndATickRewritesOnlyTheTime) {
  auto a = Factory<TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::NotificationList);
  auto b = Factory<TQ3XFmxSceneActivityItemFactory>(TQ3XActivityUse::ActivityList);
  // The count covers the whole process, so later checks are relative to whatever is already alive.
  const size_t before = TQ3XFmxSceneActivityItemFactory::LiveItemCount();
  a->CreateItem(FList, IInterfacePtr(Activity("A1", "E1", "MESSAGE", Message("", "Eve", "hi"))), Listener,
                true, -1);
  // Read after the first item and compared after the second, which comes from another factory, to
  // show that the timer is not replaced.
  ui::Timer* timer = TQ3XFmxSceneActivityItemFactory::ItemTimer();
  b->CreateItem(FList, IInterfacePtr(Activity("A2", "E2", "MESSAGE", Message("", "Eve", "hi"))), Listener,
                true, -1);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(TQ3XFmxSceneActivityItemFactory::ItemTimer(), timer);
  EXPECT_EQ(timer->interval(), 1000u);
  EXPECT_TRUE(timer->enabled());
  EXPECT_EQ(TQ3XFmxSceneActivityItemFactory::LiveItemCount(), before + 2);

  ui::ListBoxItem* item = FList->item(1);
  // Two marker texts: the refresh must overwrite the time and leave the title as it is. Refilling
  // the whole item would lose "kept".
  item->findStyleResource<ui::Label>("Time")->setText("stale");
  item->findStyleResource<ui::Label>("Title")->setText("kept");
  // Called directly, so the test does not wait a second for the timer to fire.
  TQ3XFmxSceneActivityItemFactory::RefreshAllItemTimes();
  EXPECT_NE(Text(item, "Time"), "stale");
  EXPECT_EQ(Text(item, "Title"), "kept");
  // Items of a finalized factory are still refreshed; a removed one leaves.
  b->Finalize();
  item->findStyleResource<ui::Label>("Time")->setText("stale");
  TQ3XFmxSceneActivityItemFactory::RefreshAllItemTimes();
  EXPECT_NE(Text(item, "Time"), "stale");
  // The list machinery frees a removed item itself.
  ui::ListBoxItem* removed = FList->item(0);
  // Taken out of the factory's care first and deleted afterwards. Only the item made by b then
  // remains, hence before + 1.
  a->RemoveAndFinalizeItem(removed);
  delete removed;
  EXPECT_EQ(TQ3XFmxSceneActivityItemFactory::LiveItemCount(), before + 1);
  // With no item left the refresh stops, and the next item starts it.
  if (before == 0) {
    // Clearing the list alone must bring the count to 0, even though the remaining item's factory
    // is already finalized: items leave the count when they are destroyed.
    FList->clear();
    EXPECT_EQ(TQ3XFmxSceneActivityItemFactory::LiveItemCount(), 0u);
    EXPECT_FALSE(timer->enabled());
    a->CreateItem(FList, IInterfacePtr(Activity("A3", "E3", "MESSAGE", Message("", "Eve", "hi"))), Listener,
                  true, -1);
    EXPECT_EQ(TQ3XFmxSceneActivityItemFactory::ItemTimer(), timer);
    EXPECT_TRUE(timer->enabled());
  }
}

// Unlike the list items, popup controls are tracked per factory, each with a timer of its own, and
// Finalize ends their refresh.
TEST_F(ActivityUITest, AControlFactoryRefreshesItsLiveControlsUntilFinalized) {
  auto f = Factory<TQ3XFmxActivityControlFactory>(TQ3XActivityUse::NotificationPopup);
  auto g = Factory<TQ3XFmxActivityControlFactory>(TQ3XActivityUse::NotificationPopup);
  ASSERT_NE(f->Timer(), nullptr);
  EXPECT_NE(f->Timer(), g->Timer());
  EXPECT_EQ(f->Timer()->interval(), 1000u);
  // Neither control is given a parent, yet its Time label can be found after AddControl, so the
  // style is loaded without the control being placed on the form.
  auto* kept = new ui::StyledControl(FForm.get());
  auto* doomed = new ui::StyledControl(FForm.get());
  const IInterfacePtr activity = IInterfacePtr(Activity("A1", "E1", "MESSAGE", Message("", "Eve", "hi")));
  f->AddControl(kept, activity, Listener, true);
  f->AddControl(kept, activity, Listener, true);
  f->AddControl(doomed, activity, Listener, true);
  // Counts registrations and not controls: kept twice and doomed once make 3.
  EXPECT_EQ(f->ControlCount(), 3u);
  // Destroyed while registered: its registration ends with it.
  delete doomed;
  // The deleted control takes its one registration with it, 3 - 1 = 2. The refresh below would
  // otherwise reach a destroyed object.
  EXPECT_EQ(f->ControlCount(), 2u);
  kept->findStyleResource<ui::Label>("Time")->setText("stale");
  f->RefreshControlTimes();
  EXPECT_NE(Text(kept, "Time"), "stale");
  // Added twice, removed twice.
  f->RemoveControl(kept);
  // Each RemoveControl takes away one registration, so kept is still served after the first call.
  EXPECT_EQ(f->ControlCount(), 1u);
  f->RemoveControl(kept);
  EXPECT_EQ(f->ControlCount(), 0u);
  f->AddControl(kept, activity, Listener, true);
  // Finalized with kept still registered. The timer object must outlive this call, as it is read
  // on the next line.
  f->Finalize();
  EXPECT_FALSE(f->Timer()->enabled());
  kept->findStyleResource<ui::Label>("Time")->setText("stale");
  f->RefreshControlTimes();
  // The marker stays, so even a direct refresh no longer touches a control after Finalize.
  EXPECT_EQ(Text(kept, "Time"), "stale");
  delete kept;
}

}  // namespace q3x::activity_presentation_test
