// The meeting, past-meeting, contact and attendee item factories on real
// list boxes under Xvfb with the client's style book and English texts:
// each row kind a table of cases, clicks through XTest, a shot of each row;
// and the list-helper factory functions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneAttendeetItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneContactItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListHelperFactories.h"
#include "Client/Src/UI/Scene/Q3XSceneModelInfosFilters.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XAttendeeInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::scene_item_factories_test {

namespace drv = ui::test;

// Tests clear Clicks between steps, because ClickAndWait counts whatever has gathered there.
class TClickRecorder : public TInterfacedObject, public virtual IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxSceneItemClickListener)
  void ClickOnItem(const IInterfacePtr& AInfos, int32_t ACode) override {
    Clicks.emplace_back(AInfos, ACode);
  }
  std::vector<std::pair<IInterfacePtr, int32_t>> Clicks;
};

class TFeatures : public TInterfacedObject, public virtual IQ3XUserFeaturesManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserFeaturesManager)
  explicit TFeatures(bool AMessages) : FMessages(AMessages) {}
  // Answers for the "Messages" feature alone; any other feature gets the caller's default.
  bool IsFeatureOn(const std::string& AFeature, bool ADefault) override {
    return AFeature == "Messages" ? FMessages : ADefault;
  }
  void SetFeatures(const IQ3XStrStrMapPtr&) override {}
  std::string GetFeatureOption(const std::string&) override { return {}; }
  TQ3XStrList FeatureOptionsAsList(const std::string&) override { return {}; }
  TQ3XStrList FeaturesOptionsUpTo(const TQ3XStrList&, const std::string&) override { return {}; }
  std::string FeatureOptionDisplayName(const std::string& AOption) override { return AOption; }
  TQ3XStrList AllowedVideoResolutionList() override { return {}; }
  int32_t CheckVideoQualityAllowed(int32_t AQuality) override { return AQuality; }

 private:
  bool FMessages;
};

// The defaults describe an ordinary online user with a non-zero id who cannot be added as a
// contact; each case changes just what it is about.
IQ3XUserInfosPtr Person(EQ3XUserType AType, const std::string& AFirst, const std::string& ALast,
                        const std::string& AEmail, uint32_t AId = 7, bool ACanAdd = false,
                        UserOnlineStatusType AStatus = UserOnlineStatusType::ONLINE) {
  auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(AType, AEmail, AFirst, ALast, "", "");
  auto u = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, AId, AStatus, nullptr, nullptr);
  u->SetCanAddAsContact(ACanAdd);
  return u;
}

// Subject, host and start are fixed, so rows differ by id, state, kind and duration, and the
// expected texts can be literals.
Ptr<IQ3XMeetingListingInfos> Meeting(const std::string& AId, MeetingState AState, bool ACall = false,
                                     int32_t ADuration = 45) {
  auto m = Make<TQ3XMeetingListingInfosImpl>();
  m->SetUniqueMeetingId(AId);
  m->SetSubject("Weekly review");
  m->SetCreatorEmail("host@example.org");
  m->SetStartDate(EncodeDateTime(2026, 3, 9, 14, 5, 0, 0));
  m->SetDuration(ADuration);
  m->SetCall(ACall);
  m->SetState(AState);
  return Ptr<IQ3XMeetingListingInfos>(m);
}

// Without a moderator value the entry is left out altogether, which is not the same as false:
// false shows an empty box, a missing entry hides it.
Ptr<IQ3XSceneModelList> AttendeeModel(const IQ3XUserInfosPtr& AUser, std::optional<bool> AModerator) {
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(AttendeeUserInfosKey, AUser);
  if (AModerator) model->AddSceneModel(AttendeeIsModeratorKey, MakeAs<IQ3XBoolean, TQ3XBoolean>(*AModerator));
  return model;
}

// Looking up the part also builds a row that is still waiting for its style, so this may be asked
// of rows that were never shown.
std::string LabelText(ui::StyledControl* AItem, const std::string& AName) {
  auto* label = AItem->findStyleResource<ui::Label>(AName);
  return label ? label->text() : "<none>";
}

// An unknown brush gives 1, so a wrong name in a table does not silently match another unset
// value.
ui::AlphaColor Brush(const std::string& AName) {
  return ui::StyleBook::activeStyle().brush(AName).value_or(1);
}

class SceneItemFactoriesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    // The client's own translation table, in English.
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    // Has to be set before the strings module is created, since its table is looked for from the
    // program directory. The path is global, so TearDown puts the old one back.
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(100, 100, 420, 360);
    // Owned by the form, which frees it; the fixture keeps a plain pointer.
    FList = new ui::ListBox(FForm.get());
    FList->setParent(FForm.get());
    FList->setAlign(ui::Align::Client);
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  }
  void TearDown() override {
    ui::Form::HideAll();
    // The order matters. The form and its rows go first, then the queue runs what clicks and
    // events have left behind, and only then are the factories finalized, since rows and queued
    // calls may still need them.
    FForm.reset();
    ProcessMainThreadQueue();
    for (auto& f : FFactories) f->Finalize();
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }
  // Makes a factory and also keeps it in FFactories, so it outlives the rows it built and is
  // finalized in TearDown, even when the test replaces it in a loop.
  template <class T, class... A>
  Ptr<T> Factory(A&&... AArgs) {
    auto f = Make<T>(std::forward<A>(AArgs)...);
    FFactories.push_back(Ptr<IQ3XFinalizable>(f));
    return f;
  }
  // The list must have at least one row.
  ui::ListBoxItem* Last() { return FList->item(FList->count() - 1); }
  // Clicks AControl and waits for the deferred dispatch; false when none came.
  bool ClickAndWait(const ui::Control& AControl, int AExpected = 1) {
    // Rows built just now are clicked where they are drawn.
    drv::WaitFrame(*FForm);
    drv::Click(AControl);
    // That nothing happens cannot be waited for, so the queue is pumped for a fixed time and
    // Clicks must still be empty. The caller has to clear Clicks first.
    if (AExpected == 0) {
      drv::Pump(300);
      return Listener->Clicks.empty();
    }
    // Counts all clicks gathered since the last clear, not just those of this call; an old entry
    // would end the wait too soon.
    return drv::PumpUntil([&] { return static_cast<int>(Listener->Clicks.size()) >= AExpected; });
  }

  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  std::unique_ptr<ui::Form> FForm;
  ui::ListBox* FList = nullptr;
  std::vector<Ptr<IQ3XFinalizable>> FFactories;
  Ptr<TClickRecorder> Listener = Make<TClickRecorder>();
  IQ3XUserInfosUtilPtr Util = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
};

TEST_F(SceneItemFactoriesTest, MeetingRowsForEveryState) {
  // "current" means that the factory has this meeting as its current one, which changes the look
  // of STARTED alone. A started meeting is joined with code 1; the current one is ended with code
  // 3 and keeps its button enabled, but is drawn as unavailable. Code -1 marks rows whose button
  // must not react.
  const struct {
    const char* name;
    MeetingState state;
    bool current;
    const char* brush;
    const char* glyph;
    bool enabled, available;
    int code;
  } cases[] = {
      {"scheduled", MeetingState::SCHEDULED, false, "meeting_scheduled_brush", "meeting_light_pathstyle",
       false, false, -1},
      {"scheduled-current", MeetingState::SCHEDULED, true, "meeting_scheduled_brush",
       "meeting_light_pathstyle", false, false, -1},
      {"started", MeetingState::STARTED, false, "meeting_disconnected_brush", "phone_light_pathstyle", true,
       true, 1},
      {"started-current", MeetingState::STARTED, true, "meeting_connected_brush", "call_end_light_pathstyle",
       true, false, 3},
      {"waiting-to-end", MeetingState::WAITING_TO_END, false, "meeting_stopped_brush",
       "clock_before_light_pathstyle", false, false, -1},
      {"waiting-to-end-current", MeetingState::WAITING_TO_END, true, "meeting_stopped_brush",
       "clock_before_light_pathstyle", false, false, -1},
      {"stopped", MeetingState::STOPPED, false, "meeting_stopped_brush", "clock_before_light_pathstyle",
       false, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto factory = Factory<TQ3XFmxSceneMeetingItemFactory>();
    // The comparison is by id, so any value other than "m1" makes the meeting a foreign one.
    factory->SetCurrentUniqueMeetingId(c.current ? "m1" : "other");
    FList->clear();
    Listener->Clicks.clear();
    auto meeting = Meeting("m1", c.state);
    factory->CreateItem(FList, meeting, Listener, true, -1);
    ui::ListBoxItem* item = Last();
    EXPECT_EQ(item->height(), 130);
    ui::StyledButton* button = nullptr;
    ASSERT_TRUE(TStyledControlHelper::TryFindChild(item, "shortcut1", button));
    // The button's first child is the shape that takes the state's brush; the glyph is looked up
    // separately by name.
    auto* shape = dynamic_cast<ui::Shape*>(button->children().front());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->fillColor(), Brush(c.brush));
    ui::Path* glyph = nullptr;
    ASSERT_TRUE(TStyledControlHelper::TryFindChild(button, "glyph", glyph));
    EXPECT_EQ(glyph->dataStyleLookup(), c.glyph);
    EXPECT_EQ(button->enabled(), c.enabled);
    ui::Rectangle* started = nullptr;
    ASSERT_TRUE(TStyledControlHelper::TryFindChild(item, "Started", started));
    EXPECT_EQ(started->fillColor(),
              Brush(c.available ? "meeting_available_bgbrush" : "meeting_unavailable_bgbrush"));
    auto* time = item->findStyleResource<ui::Label>("StartingTime");
    EXPECT_EQ(time->fontColor(),
              Brush(c.available ? "meeting_available_fgbrush" : "meeting_unavailable_fgbrush"));
    drv::Pump(50);
    EXPECT_TRUE(drv::SaveShot(*FForm, std::string("meeting-row-") + c.name));
    if (c.code < 0) {
      // The recorder must stay empty, so a click on the disabled button does not fall through to
      // the background either.
      EXPECT_TRUE(ClickAndWait(*button, 0));
      continue;
    }
    // The click reaches the listener only through the main queue.
    ASSERT_TRUE(ClickAndWait(*button));
    ASSERT_EQ(Listener->Clicks.size(), 1u);
    EXPECT_EQ(Listener->Clicks[0].second, c.code);
    EXPECT_TRUE(SameObject(Listener->Clicks[0].first, meeting));
  }
  // The background reports code 0.
  Listener->Clicks.clear();
  // The loop leaves the row of its last case, a stopped meeting. Its button is disabled, yet the
  // background still answers.
  auto* background = Last()->findStyleResource<ui::Control>("background");
  ASSERT_NE(background, nullptr);
  drv::Click(*background, ui::MouseButton::Left);
  ASSERT_TRUE(drv::PumpUntil([&] { return !Listener->Clicks.empty(); }));
  EXPECT_EQ(Listener->Clicks[0].second, 0);
}

TEST_F(SceneItemFactoriesTest, MeetingNameWhileConnectingAndTimeTexts) {
  auto factory = Factory<TQ3XFmxSceneMeetingItemFactory>();
  EXPECT_TRUE(factory->SetConnectingMeeting("m1"));
  EXPECT_FALSE(factory->SetConnectingMeeting("m1"));
  factory->CreateItem(FList, Meeting("m1", MeetingState::STARTED), Listener, true, -1);
  // The same id in another letter case, which must not count as the connecting meeting.
  factory->CreateItem(FList, Meeting("M1", MeetingState::STARTED), Listener, true, -1);
  EXPECT_EQ(LabelText(FList->item(0), "MeetingName"), "Connecting...");
  EXPECT_EQ(LabelText(FList->item(1), "MeetingName"), "Weekly review");  // letter case counts
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-row-connecting"));
  EXPECT_TRUE(factory->SetConnectingMeeting(""));
  // The connecting id is cleared first, so this pass puts the subject back. No listener is passed,
  // as only the text is looked at.
  factory->UpdateItem(FList, 0, Meeting("m1", MeetingState::STARTED), nullptr, true);
  EXPECT_EQ(LabelText(FList->item(0), "MeetingName"), "Weekly review");

  // A call leaves out the duration although it has one, while a meeting of 0 minutes still shows
  // it: zero is not treated as missing.
  const struct {
    bool call;
    int32_t duration;
    const char* time;
  } cases[] = {{true, 45, "02:05 PM"}, {false, 45, "02:05 PM / 45 min."}, {false, 0, "02:05 PM / 0 min."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    // Rows pile up behind the two from above, so each case reads its own through Last().
    factory->CreateItem(FList, Meeting("m2", MeetingState::SCHEDULED, c.call, c.duration), Listener, true,
                        -1);
    EXPECT_EQ(LabelText(Last(), "StartingTime"), c.time);
    EXPECT_EQ(LabelText(Last(), "StartingDate"), "Mar 9, 2026");
    EXPECT_EQ(LabelText(Last(), "OrganizerName"), "host@example.org");
  }
}

TEST_F(SceneItemFactoriesTest, HistoryRowsByRecordingCount) {
  // A single recording has its own wording without the number. With none, the recording part is
  // hidden and the row is 40 lower, 130 instead of 170. A null text stands for that case.
  const struct {
    int32_t recordings;
    const char* text;
    float height;
  } cases[] = {{1, "View the recording", 170}, {3, "View the 3 recordings", 170}, {0, nullptr, 130}};
  auto factory = Factory<TQ3XFmxSceneMeetingHistoryItemFactory>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recordings);
    FList->clear();
    Listener->Clicks.clear();
    auto past = Make<TQ3XMeetingHistoryInfosImpl>();
    past->SetSubject("Retro");
    past->SetCreatorEmail("host@example.org");
    past->SetStartDateTime(EncodeDateTime(2025, 12, 1, 9, 30, 0, 0));
    past->SetDuration(30);
    past->SetCountAttachments(c.recordings);
    factory->CreateItem(FList, Ptr<IQ3XMeetingHistoryInfos>(past), Listener, true, -1);
    ui::ListBoxItem* item = Last();
    EXPECT_EQ(item->height(), c.height);
    EXPECT_EQ(LabelText(item, "StartingTime"), "09:30 AM / 30 min.");
    EXPECT_EQ(LabelText(item, "StartingDate"), "Dec 1, 2025");
    auto* layout = item->findStyleResource<ui::Control>("RecordingLayout");
    auto* button = item->findStyleResource<ui::Button>("Recording");
    ASSERT_TRUE(layout && button);
    // The layout around the button is hidden, not the button alone.
    EXPECT_EQ(layout->visible(), c.text != nullptr);
    drv::Pump(50);
    EXPECT_TRUE(drv::SaveShot(*FForm, "history-row-" + std::to_string(c.recordings)));
    // Without recordings there is no visible button to read or click.
    if (!c.text) continue;
    EXPECT_EQ(button->text(), c.text);
    ASSERT_TRUE(ClickAndWait(*button));
    // Code 2 is the recording button's; the loop cleared Clicks, so the first entry is this click.
    EXPECT_EQ(Listener->Clicks[0].second, 2);
  }
}

TEST_F(SceneItemFactoriesTest, TooManyRowsCarryNoDataAndHtmlIsNotImplemented) {
  auto meetings = Factory<TQ3XFmxSceneMeetingItemFactory>();
  auto history = Factory<TQ3XFmxSceneMeetingHistoryItemFactory>();
  auto contacts = Factory<TQ3XFmxSceneContactItemFactory>(Util, "", true, nullptr);
  auto attendees = Factory<TQ3XFmxSceneAttendeeItemFactory>(Util, "");
  // Plain pointers are enough because the fixture holds the factories until TearDown. The meeting
  // kinds leave the row enabled, the contact kinds disable it.
  const struct {
    IQ3XFmxSceneItemFactory* factory;
    const char* part;
    const char* text;
    bool enabled;
  } cases[] = {{meetings.get(), "MeetingName", "Too many applications", true},
               {history.get(), "MeetingName", "Too many applications", true},
               {contacts.get(), "ContactName", "Too many contacts", false},
               {attendees.get(), "ContactName", "Too many contacts", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    c.factory->CreateTooMuchItem(FList);
    EXPECT_EQ(LabelText(Last(), c.part), c.text);
    EXPECT_EQ(Last()->enabled(), c.enabled);
    // The row stands for no model, so there are no infos that a click could report.
    EXPECT_FALSE(TFmxObjectHelper::GetIntf(Last()));
    // No handler either: a change of style must not try to fill the row as if it had infos.
    EXPECT_FALSE(Last()->onApplyStyleLookup);
    TCrossProcParamList params;
    EXPECT_EQ(c.factory->CreateHtmlItem(nullptr, nullptr, "item", true, params), "NOT IMPLEMENTED");
    // The fixed text comes back without any parameter being added to the list.
    EXPECT_TRUE(params.empty());
  }
}

TEST_F(SceneItemFactoriesTest, ContactRows) {
  struct TCase {
    const char* name;
    IQ3XUserInfosPtr user;
    bool messages;
    int columns;
    const char* contactName;  // nullptr: as the user-infos utility names the user
    const char* secondLine;
    const char* statusGlyph;
    const char* overStyle;  // nullptr: no shortcut row is checked
  };
  // Each case moves one rule. A guest has an empty second line despite the address. The directory
  // user can be added, so the add shortcut takes the place of the chat one. A phone shows its last
  // name as second line, and a typed room, which has id 0, shows its address. An unknown status
  // has its own glyph.
  const TCase cases[] = {
      {"guest", Person(EQ3XUserType::UNAUTHENTICATED, "Gail", "Guest", "gail@example.org"), true, 1,
       "Gail Guest", "", "user_pathstyle", "contact_shortcut_panelstyle"},
      {"directory", Person(EQ3XUserType::DIRECTORY, "Dora", "Dir", "dora@example.org", 9, true), true, 1,
       "Dora Dir", "dora@example.org", "user_pathstyle", "directory_contact_shortcut_panelstyle"},
      {"phone", Person(EQ3XUserType::REGISTERED, "+33 1 23", "Phone", "GEZA====@pstn.example", 12), true, 1,
       nullptr, "Phone", "phone_light_pathstyle", "contact_shortcut_panelstyle"},
      {"typed-room", Person(EQ3XUserType::REGISTERED, "room.example", "room sip", "room@sip.example", 0),
       true, 1, nullptr, "room@sip.example", "fill_user_circle_plus_pathstyle",
       "contact_shortcut_panelstyle"},
      {"unknown-status",
       Person(EQ3XUserType::REGISTERED, "Una", "Known", "una@example.org", 3, false,
              UserOnlineStatusType::UNKNOWN),
       true, 1, "Una Known", "una@example.org", "question_pathstyle", "contact_shortcut_panelstyle"},
      {"messages-off", Person(EQ3XUserType::REGISTERED, "Mo", "Off", "mo@example.org"), false, 1, "Mo Off",
       "mo@example.org", "user_pathstyle", "contact_shortcut_panelstyle"},
      {"two-columns", Person(EQ3XUserType::REGISTERED, "Tia", "Two", "tia@example.org"), true, 2, "Tia Two",
       "tia@example.org", "user_pathstyle", nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The features go in through the constructor, so each case needs a factory of its own.
    auto factory = Factory<TQ3XFmxSceneContactItemFactory>(
        Util, "", true, MakeAs<IQ3XUserFeaturesManager, TFeatures>(c.messages));
    FList->clear();
    // Set before the row is made, since the row's layout depends on it: with two columns the
    // address is hidden, and the name shrinks from 14 to 12 and wraps.
    FList->setColumns(c.columns);
    Listener->Clicks.clear();
    factory->CreateItem(FList, c.user, Listener, true, -1);
    ui::ListBoxItem* item = Last();
    EXPECT_EQ(item->height(), 59);
    // Where the table has no name, the expected text is whatever the user-infos utility returns
    // for that user.
    EXPECT_EQ(LabelText(item, "ContactName"), c.contactName ? c.contactName : Util->DisplayName(c.user));
    EXPECT_EQ(LabelText(item, "Email"), c.secondLine);
    ui::Path* status = nullptr;
    ASSERT_TRUE(TStyledControlHelper::TryFindChild(item, "glyph", status));
    EXPECT_EQ(status->dataStyleLookup(), c.statusGlyph);
    auto* email = item->findStyleResource<ui::Label>("Email");
    auto* name = item->findStyleResource<ui::Label>("ContactName");
    EXPECT_EQ(email->visible(), c.columns == 1);
    EXPECT_EQ(name->fontSize(), c.columns == 2 ? 12 : 14);
    EXPECT_EQ(name->wordWrap(), c.columns == 2);
    if (!c.overStyle) {
      EXPECT_TRUE(drv::SaveShot(*FForm, std::string("contact-row-") + c.name));
      continue;
    }
    // The shortcuts come with the pointer over the row.
    auto* panel = dynamic_cast<ui::StyledControl*>(item->findStyleResource<ui::Control>("Background"));
    ASSERT_NE(panel, nullptr);
    drv::Hover(*panel);
    // The change of style comes with an event after the pointer has moved. The shortcuts belong to
    // this hover style, so looking for them earlier could fail.
    ASSERT_TRUE(drv::PumpUntil([&] { return panel->styleLookup() == c.overStyle; }));
    // The shortcuts were just built: clicks go where they are drawn.
    drv::WaitFrame(*FForm);
    drv::Pump(50);
    EXPECT_TRUE(drv::SaveShot(*FForm, std::string("contact-row-") + c.name));
    auto* s1 = panel->findStyleResource<ui::Control>("shortcut1");
    ASSERT_NE(s1, nullptr);
    const bool canAdd = c.user->GetCanAddAsContact();
    // A directory user who can be added has a single shortcut, so the second must not exist at
    // all, as opposed to being hidden.
    EXPECT_EQ(panel->findStyleResource<ui::Control>("shortcut2") != nullptr, !canAdd);
    auto* glyph = dynamic_cast<ui::Path*>(s1->findByName("glyph"));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->dataStyleLookup(), canAdd ? "user_plus_light_pathstyle" : "icon_chat_light_pathstyle");
    // Without the messages feature the chat shortcut is both disabled and hidden, though it still
    // exists in the row. The third shortcut is checked below in that case too and keeps working.
    EXPECT_EQ(s1->enabled(), c.messages);
    EXPECT_EQ(s1->visible(), c.messages);
    if (c.messages) {
      ASSERT_TRUE(ClickAndWait(*s1));
      // Code 4 adds the person as a contact, code 1 opens the chat.
      EXPECT_EQ(Listener->Clicks[0].second, canAdd ? 4 : 1);
      EXPECT_TRUE(SameObject(Listener->Clicks[0].first, c.user));
    }
    if (!canAdd) {
      auto* s3 = panel->findStyleResource<ui::Control>("shortcut3");
      ASSERT_NE(s3, nullptr);
      // Empties the recorder so that the entry read next is the click on the third shortcut.
      Listener->Clicks.clear();
      ASSERT_TRUE(ClickAndWait(*s3));
      EXPECT_EQ(Listener->Clicks[0].second, 3);
    }
    // The background: code 0, except for a directory user who can be added.
    Listener->Clicks.clear();
    // A point 10 from the left edge at mid height, so the click meets the background and not one
    // of the shortcuts.
    ui::PointF left{10, panel->height() / 2};
    drv::ClickAt(drv::ScreenPoint(*panel, &left));
    if (canAdd) {
      drv::Pump(300);
      EXPECT_TRUE(Listener->Clicks.empty());
    } else {
      ASSERT_TRUE(drv::PumpUntil([&] { return !Listener->Clicks.empty(); }));
      EXPECT_EQ(Listener->Clicks[0].second, 0);
    }
  }
  // The last case leaves the list with two columns.
  FList->setColumns(1);
}

TEST_F(SceneItemFactoriesTest, ContactRowsDelimiterAndUpdates) {
  auto factory = Factory<TQ3XFmxSceneContactItemFactory>(Util, "", false, nullptr);
  // A plain string as infos makes a delimiter row, 38 high instead of the 59 of a contact, with
  // its text in the part "text".
  factory->CreateItem(FList, MakeAs<IQ3XString, TQ3XString>("In directory:"), nullptr, true, -1);
  EXPECT_EQ(FList->item(0)->height(), 38);
  EXPECT_EQ(LabelText(FList->item(0), "text"), "In directory:");
  // A scene model list shows its attendee; without a listener the
  // background does not react.
  auto ann = Person(EQ3XUserType::REGISTERED, "Ann", "A", "ann@example.org");
  factory->CreateItem(FList, AttendeeModel(ann, std::nullopt), nullptr, true, -1);
  // The row carries the user taken out of the model list and not the list itself, so clicks would
  // report the person.
  EXPECT_TRUE(SameObject(TFmxObjectHelper::GetIntf(FList->item(1)), ann));
  auto* panel =
      dynamic_cast<ui::StyledControl*>(FList->item(1)->findStyleResource<ui::Control>("Background"));
  ASSERT_NE(panel, nullptr);
  // Without a listener the row gets a background style that does not follow the pointer.
  EXPECT_EQ(panel->styleLookup(), "listboxitem_background_noanim_panelstyle");
  // Plain user infos leave the row as it is; a scene model list refills it.
  auto bob = Person(EQ3XUserType::REGISTERED, "Bob", "B", "bob@example.org");
  factory->UpdateItem(FList, 1, bob, nullptr, false);
  EXPECT_EQ(LabelText(FList->item(1), "ContactName"), "Ann A");
  // The false passed for enabled was ignored together with the plain infos; the next update, with
  // a model list, applies both.
  EXPECT_TRUE(FList->item(1)->enabled());
  factory->UpdateItem(FList, 1, AttendeeModel(bob, std::nullopt), nullptr, false);
  EXPECT_EQ(LabelText(FList->item(1), "ContactName"), "Bob B");
  EXPECT_FALSE(FList->item(1)->enabled());
  // Row 5 does not exist in a list of two: the call must neither fail nor add a row.
  factory->UpdateItem(FList, 5, AttendeeModel(bob, std::nullopt), nullptr, true);  // no such row
  EXPECT_EQ(FList->count(), 2);
}

TEST_F(SceneItemFactoriesTest, RestylingAContactRowKeepsOneShortcutSet) {
  auto factory = Factory<TQ3XFmxSceneContactItemFactory>(Util, "", true, nullptr);
  auto user = Person(EQ3XUserType::REGISTERED, "Ann", "A", "ann@example.org");
  factory->CreateItem(FList, user, Listener, true, -1);
  ui::ListBoxItem* item = Last();
  // The row and its set are built once the list shows it.
  ASSERT_TRUE(drv::PumpUntil([&] { return !item->styleLookupPending(); }));
  // The vector takes one reference to each set, so a set that its row has let go is left with a
  // count of exactly 1.
  std::vector<Ptr<IQ3XListboxShortcutItems>> sets{TQ3XFmxSceneContactItemFactory::ShortcutSetOf(item)};
  // Each update builds a new set, 100 after the first, so one that was not released would stand
  // out below.
  for (int i = 0; i < 100; ++i) {
    factory->UpdateItem(FList, 0, AttendeeModel(user, std::nullopt), Listener, true);
    sets.push_back(TQ3XFmxSceneContactItemFactory::ShortcutSetOf(item));
  }
  // The pointer is taken by reference, since a copy would raise the count it is meant to read.
  const auto refs = [](const Ptr<IQ3XListboxShortcutItems>& ASet) {
    return dynamic_cast<TInterfacedObject*>(ASet.get())->RefCount();
  };
  // Only the last set is still held (by its row and its shortcuts); the
  // others were cleared and are held only by us.
  for (size_t i = 0; i + 1 < sets.size(); ++i) ASSERT_EQ(refs(sets[i]), 1) << i;
  // More than our own reference: the set in use is still held by the row. The check above would be
  // worthless if no set were ever attached.
  EXPECT_GT(refs(sets.back()), 1);
  // Detaching the row drops its set; the row is freed before the factory.
  factory->RemoveAndFinalizeItem(item);
  EXPECT_FALSE(TQ3XFmxSceneContactItemFactory::ShortcutSetOf(item));
  EXPECT_EQ(refs(sets.back()), 1);
  delete item;
}

TEST_F(SceneItemFactoriesTest, AttendeeRowsColumnsAndModeratorBox) {
  // With Client alignment the form would set the size; the expected item width depends on the list
  // being exactly 400 wide.
  FList->setAlign(ui::Align::None);
  FList->setBounds({10, 10, 400, 120});
  const struct {
    int count;
    float itemWidth;
  } cases[] = {{2, 0}, {3, 400.f / 2 - 8}};
  // Two attendees keep the item width at 0, one column over the full width. The third switches the
  // list to half width: 400 / 2 - 8 = 192.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    auto factory = Factory<TQ3XFmxSceneAttendeeItemFactory>(Util, "");
    FList->clear();
    // Clearing the rows does not promise to reset the width, and a value left from the case before
    // would falsify the check.
    FList->setItemWidth(0);
    for (int i = 0; i < c.count; ++i)
      factory->CreateItem(
          FList,
          AttendeeModel(Person(EQ3XUserType::REGISTERED, "A" + std::to_string(i), "L", "a@example.org"),
                        false),
          Listener, true, -1);
    EXPECT_EQ(FList->itemWidth(), c.itemWidth);
    // Looks at all rows, since the first two were made while the list still had one column and
    // have to follow when the third changes it.
    for (int i = 0; i < c.count; ++i)
      EXPECT_EQ(FList->item(i)->findStyleResource<ui::Label>("Email")->visible(), c.itemWidth == 0) << i;
    drv::Pump(50);
    EXPECT_TRUE(drv::SaveShot(*FForm, "attendee-rows-" + std::to_string(c.count)));
  }

  // The moderator box: the new value in the scene model, code 777; a
  // guest's box is disabled; no entry hides it.
  FList->setBounds({10, 10, 400, 300});
  FList->clear();
  FList->setItemWidth(0);
  auto factory = Factory<TQ3XFmxSceneAttendeeItemFactory>(Util, "");
  auto registered = AttendeeModel(Person(EQ3XUserType::REGISTERED, "Reg", "User", "reg@example.org"), false);
  auto guest = AttendeeModel(Person(EQ3XUserType::UNAUTHENTICATED, "Gus", "Guest", "gus@example.org"), false);
  auto plain = AttendeeModel(Person(EQ3XUserType::REGISTERED, "No", "Flag", "no@example.org"), std::nullopt);
  factory->CreateItem(FList, registered, Listener, true, -1);
  factory->CreateItem(FList, guest, Listener, true, -1);
  // Disabled and without a moderator entry, so this one row covers both the hidden box and the
  // hidden delete button.
  factory->CreateItem(FList, plain, Listener, false, -1);
  auto* check0 = FList->item(0)->findStyleResource<ui::CheckBox>("ModeratorCheck");
  auto* check1 = FList->item(1)->findStyleResource<ui::CheckBox>("ModeratorCheck");
  auto* check2 = FList->item(2)->findStyleResource<ui::CheckBox>("ModeratorCheck");
  ASSERT_TRUE(check0 && check1 && check2);
  EXPECT_TRUE(check0->enabled());
  EXPECT_FALSE(check1->enabled());
  EXPECT_FALSE(check2->visible());
  // The box's right margin depends on the delete button: 15 when the button is beside it, 52 when
  // it is not shown.
  EXPECT_EQ(check0->margins().right, 15);  // beside a visible delete button
  EXPECT_EQ(check2->margins().right, 52);  // a disabled row shows no delete button
  EXPECT_FALSE(FList->item(2)->findStyleResource<ui::Button>("DeleteButton")->visible());
  drv::Pump(50);
  EXPECT_TRUE(drv::SaveShot(*FForm, "attendee-rows-moderator"));
  ASSERT_TRUE(ClickAndWait(*check0));
  ASSERT_EQ(Listener->Clicks.size(), 1u);
  EXPECT_EQ(Listener->Clicks[0].second, 777);
  // The box reports the model list it changed, not the user inside it, so the listener can read
  // the new value from it.
  EXPECT_TRUE(SameObject(Listener->Clicks[0].first, registered));
  // The box started at false, and the click has written true into the same model object the test
  // created.
  EXPECT_TRUE(As<IQ3XBoolean>(registered->GetSceneModel(AttendeeIsModeratorKey))->GetValue());
  Listener->Clicks.clear();
  EXPECT_TRUE(ClickAndWait(*check1, 0));
  // A click on the disabled box neither reports nor changes the model.
  EXPECT_FALSE(As<IQ3XBoolean>(guest->GetSceneModel(AttendeeIsModeratorKey))->GetValue());
  // The delete button reports code 0 with the user.
  ASSERT_TRUE(ClickAndWait(*FList->item(0)->findStyleResource<ui::Button>("DeleteButton")));
  // No click has been recorded since the last clear, as the guest's box stayed silent, so the
  // first entry is the delete button's.
  EXPECT_EQ(Listener->Clicks[0].second, 0);
}

// A full rebuild refills the meeting and contact rows it has in place: the
// same items show the new infos, their clicks report them, a row whose
// click refreshes the list survives its own click, the hover look still
// follows the pointer, and rows past the new count go as before.
TEST_F(SceneItemFactoriesTest, RefreshedListsRefillTheirRows) {
  auto meetings = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      IQ3XFmxSceneItemFactoryPtr(Factory<TQ3XFmxSceneMeetingItemFactory>()),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
  const auto list = [](std::vector<IInterfacePtr> AItems) {
    auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (const auto& i : AItems) l->Add(i);
    return l;
  };
  auto a = Meeting("a", MeetingState::SCHEDULED), b = Meeting("b", MeetingState::SCHEDULED),
       c = Meeting("c", MeetingState::SCHEDULED);
  meetings->UpdateList(FList, list({a, b, c}), nullptr, "", Listener);
  ASSERT_EQ(FList->count(), 3);
  // Weak references become null when the item is freed. They tell a reused row from a new one and
  // show when a removed row is really gone.
  ui::WeakRef<ui::ListBoxItem> first(FList->item(0)), third(FList->item(2));
  auto d = Meeting("d", MeetingState::STARTED), e = Meeting("e", MeetingState::SCHEDULED);
  d->SetSubject("Started one");
  // A click on the first row's background refreshes the list from inside
  // the click, as a scene may.
  bool refreshed = false;
  auto onClick = Method2ItemClickListener([&](const IInterfacePtr& AInfos, int32_t ACode) {
    Listener->ClickOnItem(AInfos, ACode);
    // Refreshes once only; a later click that still came through this listener would just be
    // recorded.
    if (refreshed) return;
    refreshed = true;
    // The refresh passes the plain recorder, so from here on the rows no longer report to this
    // handler.
    meetings->UpdateList(FList, list({d, e}), nullptr, "", Listener);
  });
  // The same infos with another listener: the rows are refilled in place, and their clicks now go
  // to onClick.
  meetings->UpdateList(FList, list({a, b, c}), nullptr, "", onClick);
  EXPECT_EQ(FList->item(0), first.get());
  auto* background = FList->item(0)->findStyleResource<ui::Control>("background");
  ASSERT_NE(background, nullptr);
  ASSERT_TRUE(ClickAndWait(*background));
  // The click was recorded before the refresh, so it still names the old meeting of the row.
  EXPECT_TRUE(SameObject(Listener->Clicks[0].first, a));
  ASSERT_EQ(FList->count(), 2);
  // The row whose click was being handled is still the same object. Had the refresh freed it, the
  // click would have returned into a deleted control.
  EXPECT_EQ(FList->item(0), first.get());
  EXPECT_EQ(LabelText(FList->item(0), "MeetingName"), "Started one");
  EXPECT_TRUE(third);  // freed later, as removed rows are
  // The refilled row routes to its new meeting: the background, and the
  // shortcut now enabled for the started meeting.
  Listener->Clicks.clear();
  // The background found before the refresh is still valid, as the row kept its parts and changed
  // only what they show.
  ASSERT_TRUE(ClickAndWait(*background));
  EXPECT_TRUE(SameObject(Listener->Clicks[0].first, d));
  ui::StyledButton* join = nullptr;
  ASSERT_TRUE(TStyledControlHelper::TryFindChild(FList->item(0), "shortcut1", join));
  // "a" was scheduled and had its button disabled; "d" is started, so the refill had to enable it
  // as well as change the texts.
  EXPECT_TRUE(join->enabled());
  Listener->Clicks.clear();
  ASSERT_TRUE(ClickAndWait(*join));
  EXPECT_EQ(Listener->Clicks[0].second, 1);
  EXPECT_TRUE(SameObject(Listener->Clicks[0].first, d));
  auto* secondBackground =
      dynamic_cast<ui::StyledControl*>(FList->item(1)->findStyleResource<ui::Control>("background"));
  ASSERT_NE(secondBackground, nullptr);
  // The hover handling must have survived the refill too, since the row was not built again.
  drv::Hover(*secondBackground);
  ASSERT_TRUE(drv::PumpUntil([&] { return secondBackground->styleLookup() == "meeting_over_panelstyle"; }));
  // The next pass frees the rows removed by an earlier one, so the third row goes now. Rows
  // removed by this pass wait in their turn.
  meetings->UpdateList(FList, list({}), nullptr, "", Listener);
  EXPECT_EQ(FList->count(), 0);
  EXPECT_FALSE(third);

  // Contacts: the same rows take other people; the accessible names of
  // their parts are there before any event.
  auto contacts = CreateContactListHelper(Util, "", true, nullptr);
  auto ann = Person(EQ3XUserType::REGISTERED, "Ann", "A", "ann@example.org");
  auto bob = Person(EQ3XUserType::REGISTERED, "Bob", "B", "bob@example.org");
  contacts->UpdateList(FList, list({bob}), nullptr, "", Listener);
  ui::WeakRef<ui::ListBoxItem> row(FList->item(0));
  // Bob comes first in the input, but the filter puts Ann before him. The row that showed Bob
  // therefore has to take Ann, which proves that it was refilled and not just kept.
  contacts->UpdateList(FList, list({bob, ann}), nullptr, "", Listener);
  ASSERT_EQ(FList->count(), 2);
  EXPECT_EQ(FList->item(0), row.get());
  // The helper's filter orders them by name.
  EXPECT_EQ(LabelText(FList->item(0), "ContactName"), "Ann A");
  EXPECT_EQ(LabelText(FList->item(1), "ContactName"), "Bob B");
  EXPECT_EQ(FList->item(0)->findStyleResource<ui::Label>("Email")->accessibleName(), "Email");
  auto* panel =
      dynamic_cast<ui::StyledControl*>(FList->item(0)->findStyleResource<ui::Control>("Background"));
  ASSERT_NE(panel, nullptr);
  Listener->Clicks.clear();
  // The click has to report Ann, although the row and its background were made for Bob.
  ASSERT_TRUE(ClickAndWait(*panel));
  EXPECT_TRUE(SameObject(Listener->Clicks[0].first, ann));
  // Its shortcuts come with the pointer and report the new person.
  drv::Hover(*panel);
  ASSERT_TRUE(drv::PumpUntil([&] { return panel->styleLookup() == "contact_shortcut_panelstyle"; }));
  drv::WaitFrame(*FForm);
  drv::Pump(50);
  auto* chat = panel->findStyleResource<ui::Control>("shortcut1");
  ASSERT_NE(chat, nullptr);
  Listener->Clicks.clear();
  // The shortcuts are built on hover, after the refill, and must use the new person as well.
  ASSERT_TRUE(ClickAndWait(*chat));
  EXPECT_EQ(Listener->Clicks[0].second, 1);
  EXPECT_TRUE(SameObject(Listener->Clicks[0].first, ann));
  // With the pointer over its shortcuts the row is made anew instead.
  contacts->UpdateList(FList, list({bob}), nullptr, "", Listener);
  ASSERT_EQ(FList->count(), 1);
  // The row under the pointer was replaced. If it has been freed the weak reference is null, which
  // also differs from the new item.
  EXPECT_NE(FList->item(0), row.get());
  EXPECT_EQ(LabelText(FList->item(0), "ContactName"), "Bob B");
  // The helpers are finalized by the test itself, as the fixture takes care only of factories made
  // through Factory().
  FinalizeIntf(meetings);
  FinalizeIntf(contacts);
}

// Meeting and contact rows of a long list are built as they come into
// view: a refresh gives the rows not built yet their new infos, which they
// show and report once scrolled to, and looking for a part builds a row at
// once.
TEST_F(SceneItemFactoriesTest, LongListsBuildTheirRowsWhenShown) {
  // The prefix goes into both id and subject, so "new 20" tells the refreshed meeting from "old
  // 20" at the same place.
  const auto meetingList = [](int ACount, const std::string& APrefix) {
    auto l = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (int i = 0; i < ACount; ++i) {
      auto m = Meeting(APrefix + std::to_string(i), MeetingState::SCHEDULED);
      m->SetSubject(APrefix + " " + std::to_string(i));
      l->Add(m);
    }
    return l;
  };
  auto meetings = MakeAs<IQ3XItemListFmxSceneHelper, TQ3XItemListFmxSceneHelper>(
      MakeAs<IQ3XDelayedObjectsDestructor, TQ3XDelayedObjectsDestructor>(),
      IQ3XFmxSceneItemFactoryPtr(Factory<TQ3XFmxSceneMeetingItemFactory>()),
      MakeAs<IQ3XSceneModelInfosFilter, TQ3XDummySceneModelInfosFilter>());
  meetings->UpdateList(FList, meetingList(40, "old"), nullptr, "", Listener);
  ASSERT_EQ(FList->count(), 40);
  ASSERT_TRUE(drv::PumpUntil([&] { return !FList->item(0)->styleLookupPending(); }));
  drv::WaitFrame(*FForm);
  // At a height of 130 about three rows fit into the 360 high form, so row 39 is far below and
  // must not have been built.
  EXPECT_TRUE(FList->item(39)->styleLookupPending());
  ui::WeakRef<ui::ListBoxItem> last(FList->item(39));
  const auto fresh = meetingList(40, "new");
  meetings->UpdateList(FList, fresh, nullptr, "", Listener);
  // The same object and still unbuilt: the refresh replaced its infos without forcing the row to
  // be made.
  ASSERT_EQ(FList->item(39), last.get());
  EXPECT_TRUE(last->styleLookupPending());
  EXPECT_EQ(LabelText(FList->item(0), "MeetingName"), "new 0");
  // A part looked for builds its row with the new infos.
  EXPECT_EQ(LabelText(FList->item(20), "MeetingName"), "new 20");
  FList->setBarValue(FList->barMaximum());
  // Scrolled into view, the row is built by a later event and not by setBarValue itself, hence the
  // wait.
  ASSERT_TRUE(drv::PumpUntil([&] { return !last->styleLookupPending(); }));
  EXPECT_EQ(LabelText(last.get(), "MeetingName"), "new 39");
  // A click on the row's part APart reports AInfos.
  const auto reports = [&](ui::ListBoxItem* ARow, const char* APart, const IInterfacePtr& AInfos) {
    auto* part = ARow->findStyleResource<ui::Control>(APart);
    Listener->Clicks.clear();
    // The tests stand in this order because each depends on the one before: no click without the
    // part, and no first entry to read while Clicks is empty.
    return part && ClickAndWait(*part) && !Listener->Clicks.empty() &&
           SameObject(Listener->Clicks[0].first, AInfos);
  };
  EXPECT_TRUE(reports(last.get(), "background", fresh->Get(39)));
  FinalizeIntf(meetings);

  // Contact rows: the one scrolled to shows and reports its person.
  FList->clear();
  // The meeting part ended scrolled to the bottom. Row 0 of the contacts must be in view, since
  // the test waits for it to be built.
  FList->setBarValue(0);
  auto contacts = CreateContactListHelper(Util, "", true, nullptr);
  auto people = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  // Numbers from 100 to 159 all have three digits, so sorting by name keeps the order of the
  // input. With plain numbers "P10" would come before "P2", and row 59 would no longer match entry
  // 59 of the list.
  for (int i = 0; i < 60; ++i)
    people->Add(Person(EQ3XUserType::REGISTERED, "P" + std::to_string(100 + i), "Q",
                       "p" + std::to_string(i) + "@example.org"));
  contacts->UpdateList(FList, people, nullptr, "", Listener);
  ASSERT_EQ(FList->count(), 60);
  ASSERT_TRUE(drv::PumpUntil([&] { return !FList->item(0)->styleLookupPending(); }));
  ui::WeakRef<ui::ListBoxItem> person(FList->item(59));
  // At a height of 59 about six contacts fit into view, so the last of 60 is still unbuilt.
  EXPECT_TRUE(person->styleLookupPending());
  FList->setBarValue(FList->barMaximum());
  ASSERT_TRUE(drv::PumpUntil([&] { return !person->styleLookupPending(); }));
  EXPECT_EQ(LabelText(person.get(), "ContactName"), "P159 Q");
  // One column, so the address is shown in a row built late just as in one built at once.
  EXPECT_TRUE(person->findStyleResource<ui::Label>("Email")->visible());
  EXPECT_TRUE(reports(person.get(), "Background", people->Get(59)));
  FinalizeIntf(contacts);
}

TEST_F(SceneItemFactoriesTest, HelpersFromOneFunctionShareNothing) {
  auto* second = new ui::ListBox(FForm.get());
  second->setParent(FForm.get());
  second->setBounds({0, 0, 200, 200});
  auto users = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  users->Add(Person(EQ3XUserType::REGISTERED, "Ann", "A", "ann@example.org"));
  auto a = CreateContactListHelper(Util, "", false, nullptr);
  auto b = CreateContactListHelper(Util, "", false, nullptr);
  auto listenerB = Make<TClickRecorder>();
  a->UpdateList(FList, users, nullptr, "", Listener);
  b->UpdateList(second, users, nullptr, "", listenerB);
  // Each row answers its own helper's listener: the factories are apart.
  auto* panelA = FList->item(0)->findStyleResource<ui::Control>("Background");
  ASSERT_TRUE(ClickAndWait(*panelA));
  EXPECT_TRUE(listenerB->Clicks.empty());
  // Each has its own delayed destructor: rebuilding b frees none of a's
  // rows (emptied, so that they wait in a's destructor).
  ui::WeakRef<ui::ListBoxItem> firstA(FList->item(0));
  // The emptied list hands its row to a's delayed destructor, where it waits for a's next pass.
  a->UpdateList(FList, MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>(), nullptr, "", Listener);
  b->UpdateList(second, users, nullptr, "", listenerB);
  // A second pass of b would free rows waiting in a destructor shared by both helpers; the row of
  // a must survive it.
  b->UpdateList(second, users, nullptr, "", listenerB);
  EXPECT_TRUE(firstA);
  // Only a pass of a itself frees the row that waits in its own destructor.
  a->UpdateList(FList, users, nullptr, "", Listener);
  EXPECT_FALSE(firstA);

  // The generic attendee helper brings its own user-infos utility.
  auto generic = CreateGenericAttendeeListHelper("");
  auto attendees = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  attendees->Add(MakeAs<IQ3XAttendeeInfos, TQ3XAttendeeInfos>(
      Person(EQ3XUserType::REGISTERED, "Mia", "Mod", "mia@example.org"), true, false,
      TQ3XSetOfTQ3XRoleType()));
  // The second list still has b's row. The count of 1 shows that this helper replaced it instead
  // of adding to it.
  generic->UpdateAttendeeList(second, attendees, nullptr, listenerB);
  ASSERT_EQ(second->count(), 1);
  EXPECT_EQ(LabelText(second->item(0), "ContactName"), "Mia Mod");
  auto contacts = CreateGenericContactListHelper("", true, nullptr);
  // Another helper takes over the same list, and its first row shows the contact, not the attendee
  // from before.
  contacts->UpdateList(second, users, nullptr, "", listenerB);
  EXPECT_EQ(LabelText(second->item(0), "ContactName"), "Ann A");
  // Each helper is finalized by itself, since none of them shares a factory or a destructor with
  // another.
  FinalizeIntf(a);
  FinalizeIntf(b);
  FinalizeIntf(generic);
  FinalizeIntf(contacts);
}

}  // namespace q3x::scene_item_factories_test
