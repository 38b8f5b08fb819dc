// The home scene's meeting shortcut items under Xvfb with the client's
// style book and English texts: names while connecting, start texts, the
// state glyph and brush, the started marker and the background's click.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Impl/Q3XFmxSceneMeetingShortcutItemFactoryImpl.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XStyledListTest.h"
#include "UI/Q3XFMXHelper.h"

namespace q3x::meeting_shortcut_test {

namespace drv = ui::test;

// Each call is appended with its infos and code, so the order of clicks is kept. The stored
// interface pointers hold the infos until the test ends, which lets SameObject compare identity
// well after the click.
class TClickRecorder : public TInterfacedObject, public virtual IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFmxSceneItemClickListener)
  void ClickOnItem(const IInterfacePtr& AInfos, int32_t ACode) override {
    Clicks.emplace_back(AInfos, ACode);
  }
  std::vector<std::pair<IInterfacePtr, int32_t>> Clicks;
};

// AStarted is separate from AState, so a case can pair SCHEDULED with a raised started flag. The
// ampersand in the subject is expected back unchanged in the label.
Ptr<IQ3XMeetingListingInfos> Meeting(const std::string& AId, MeetingState AState, bool ACall = false,
                                     bool AStarted = false) {
  auto m = Make<TQ3XMeetingListingInfosImpl>();
  m->SetUniqueMeetingId(AId);
  m->SetSubject("R&D review");
  m->SetCreatorEmail("host@example.org");
  // 14:05 on the 7th has to appear as "Mar 7, 2025 02:05 PM", which covers the 12-hour clock, the
  // padded hour and the unpadded day in one value.
  m->SetStartDate(EncodeDateTime(2025, 3, 7, 14, 5, 0, 0));
  m->SetDuration(45);
  m->SetCall(ACall);
  m->SetState(AState);
  m->SetStarted(AStarted);
  return Ptr<IQ3XMeetingListingInfos>(m);
}

std::string Text(ui::StyledControl* AItem, const std::string& AName) {
  auto* label = AItem->findStyleResource<ui::Label>(AName);
  return label ? label->text() : "<none>";
}

class MeetingShortcutItemsTest : public test::TStyledListTest {
 protected:
  void TearDown() override {
    TearDownList([this] { Factory->Finalize(); });
  }
  // An item as the home list makes it: created, then given the list's style.
  ui::ListBoxItem* Add(const Ptr<IQ3XMeetingListingInfos>& AMeeting, int32_t AIndex = -1) {
    // CreateItem returns nothing, so the new item is read back as the last one, even when AIndex
    // is 0. This holds because the factory appends whatever the index; one that inserted at AIndex
    // would make this return another row.
    Factory->CreateItem(FList, AMeeting, Listener, true, AIndex);
    ui::ListBoxItem* item = FList->item(FList->count() - 1);
    item->setHeight(90);
    item->setStyleLookup("shortcut_listboxitemstyle");
    return item;
  }

  Ptr<TQ3XFmxSceneMeetingShortcutItemFactory> Factory = Make<TQ3XFmxSceneMeetingShortcutItemFactory>();
  Ptr<TClickRecorder> Listener = Make<TClickRecorder>();
};

TEST_F(MeetingShortcutItemsTest, StatesShowTheirBrushGlyphAndMarker) {
  // The second row differs from the first in the started flag alone: brush and glyph must stay
  // those of SCHEDULED while the marker appears. WAITING_TO_END and STOPPED share one look.
  const struct {
    const char* name;
    MeetingState state;
    bool started;
    const char* brush;
    const char* glyph;
  } cases[] = {
      {"scheduled", MeetingState::SCHEDULED, false, "meeting_scheduled_brush", "meeting_light_pathstyle"},
      {"scheduled-started-flag", MeetingState::SCHEDULED, true, "meeting_scheduled_brush",
       "meeting_light_pathstyle"},
      {"started", MeetingState::STARTED, true, "meeting_disconnected_brush", "phone_light_pathstyle"},
      {"waiting-to-end", MeetingState::WAITING_TO_END, false, "meeting_stopped_brush",
       "clock_before_light_pathstyle"},
      {"stopped", MeetingState::STOPPED, false, "meeting_stopped_brush", "clock_before_light_pathstyle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ListBoxItem* item = Add(Meeting(c.name, c.state, false, c.started));
    ui::StyledControl* panel = nullptr;
    // The style name "glyph" is used twice, for the panel and for the path inside it. The search
    // from the item meets the outer one first, so the path is looked up from the panel.
    ASSERT_TRUE(TStyledControlHelper::TryFindChild(item, "glyph", panel));
    auto* shape = dynamic_cast<ui::Shape*>(panel->children().front());
    ASSERT_NE(shape, nullptr);
    // A brush the style book lacks becomes colour 1, so a misspelt name fails here unless the
    // shape has exactly that colour.
    EXPECT_EQ(shape->fillColor(), ui::StyleBook::activeStyle().brush(c.brush).value_or(1));
    ui::Path* glyph = nullptr;
    ASSERT_TRUE(TStyledControlHelper::TryFindChild(panel, "glyph", glyph));
    EXPECT_EQ(glyph->dataStyleLookup(), c.glyph);
    EXPECT_EQ(item->findStyleResource<ui::Path>("prompt")->visible(), c.started);
  }
  drv::Pump(50);
  EXPECT_TRUE(drv::SaveShot(*FForm, "meeting-shortcuts"));
}

TEST_F(MeetingShortcutItemsTest, TextsAndTheConnectingMeeting) {
  EXPECT_TRUE(Factory->SetConnectingMeeting("m1"));
  // Setting the id that is already stored returns false; the first call returned true because it
  // changed the id.
  EXPECT_FALSE(Factory->SetConnectingMeeting("m1"));
  ui::ListBoxItem* connecting = Add(Meeting("m1", MeetingState::STARTED));
  // "M1" differs from the connecting "m1" in letter case alone and still shows its subject, so ids
  // are compared exactly.
  ui::ListBoxItem* other = Add(Meeting("M1", MeetingState::SCHEDULED));
  ui::ListBoxItem* call = Add(Meeting("m3", MeetingState::STARTED, true), 0);
  EXPECT_EQ(FList->item(2), call);  // always appended
  EXPECT_EQ(Text(connecting, "MeetingName"), "Connecting...");
  EXPECT_EQ(Text(other, "MeetingName"), "R&D review");
  EXPECT_EQ(Text(connecting, "OrganizerName"), "host@example.org");
  EXPECT_EQ(Text(other, "StartingTime"), "Mar 7, 2025 02:05 PM / 45 min.");
  // A call shows its start without the duration, although Meeting sets 45 minutes on it as well.
  EXPECT_EQ(Text(call, "StartingTime"), "Mar 7, 2025 02:05 PM");
  // No meeting connecting any more: the subject comes back on the next pass.
  EXPECT_TRUE(Factory->SetConnectingMeeting(""));
  // The infos are a new object with the same id "m1"; the row takes its text from the connecting
  // id in force during this pass.
  Factory->UpdateItem(FList, 0, Meeting("m1", MeetingState::STARTED), Listener, true);
  EXPECT_EQ(Text(FList->item(0), "MeetingName"), "R&D review");
  // Null infos and a null element are accepted here. The temporary list lives until the end of the
  // full expression, long enough for the reference parameter.
  EXPECT_EQ(Factory->CreateHtmlItem(nullptr, nullptr, "", true, *std::make_unique<TCrossProcParamList>()),
            "NOT IMPLEMENTED");
}

TEST_F(MeetingShortcutItemsTest, TheBackgroundReportsTheMeeting) {
  const auto meeting = Meeting("m1", MeetingState::STARTED);
  ui::ListBoxItem* item = Add(meeting);
  auto* background = item->findStyleResource<ui::Control>("Background");
  ASSERT_NE(background, nullptr);
  // The click goes to a place on the screen, so the row has to be drawn there first.
  drv::WaitFrame(*FForm);
  drv::Click(*background);
  // The click comes back through the event loop; reading Clicks straight after drv::Click could
  // find it still empty.
  ASSERT_TRUE(drv::PumpUntil([&] { return !Listener->Clicks.empty(); }));
  EXPECT_EQ(Listener->Clicks[0].second, 0);
  // Compares identity, not content: the listener has to receive the very object given to
  // CreateItem.
  EXPECT_TRUE(SameObject(Listener->Clicks[0].first, meeting));
}

}  // namespace q3x::meeting_shortcut_test
