// The recurrence editor on a real stage under a private X server: rules
// loaded from a meeting record into the controls, the controls driven
// through XTest, and the rule written back on Confirm; the end date in
// three time zones, each in a child process of its own; the layouts by
// width; hostile rules.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XPageSetImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XICalRecurImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceFactoryImpl.h"
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingRecurrenceViewImpl.h"
#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XFormStageView.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x::meeting_recurrence_scene_test {

namespace drv = ui::test;

// 9 September 2025 was a Tuesday; the meeting starts at 10:30 local time.
const TDateTime kTuesday9th(EncodeDate(2025, 9, 9).Value + 10.5 / 24);

// A meeting record that counts the rules written into it.
class TCountingMeeting : public TQ3XMeetingEditingInfos {
 public:
  void SetRecurrence(const std::string& AValue) override {
    ++Writes;
    TQ3XMeetingEditingInfos::SetRecurrence(AValue);
  }
  int Writes = 0;
};

// A stage on a form, the recurrence editor registered on it, and a meeting
// record to push it with.
class TRecurrenceStage {
 public:
  explicit TRecurrenceStage(int AWidth = 620, bool APageSet = false) {
    Form = std::make_unique<ui::Form>();
    Form->setBounds(40, 40, AWidth, 560);
    Ptr<IQ3XFmxStageView> view = Make<test::TFormStageView>(*Form);
    auto registry = Make<TQ3XGenericSceneFactory>();
    registry->RegisterFactory(kMeetingRecurrenceSceneName,
                              MakeAs<IQ3XSceneFactory, TQ3XMeetingRecurrenceFactoryImpl>());
    Stage = Make<TQ3XStageController>(
        view, Make<TQ3XSceneStack>(), registry,
        Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                          Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
        false);
    Stage->SetObserver(MakeAs<IQ3XObserver, scene_test::TRecordingStageObserver>(Events));
    if (APageSet) Stage->SetPageset(MakeAs<IQ3XPageSet, TQ3XPageSet>());
  }
  ~TRecurrenceStage() {
    Stage->FlushAllScenes();
    Stage->Finalize();
    Stage.reset();
    ui::Form::HideAll();
  }

  // Pushes the editor for a meeting with ARule starting at AStart; the view.
  TQ3XMeetingRecurrenceView* Push(const std::string& ARule, TDateTime AStart = kTuesday9th) {
    Meeting = Make<TCountingMeeting>();
    Meeting->SetStartDate(AStart);
    Meeting->SetRecurrence(ARule);
    Meeting->Writes = 0;
    auto models = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    models->AddSceneModel(kMeetingEditingInfosModelName, Meeting);
    Scene = Stage->PushScene(kMeetingRecurrenceSceneName, models, false);
    if (!Scene) return nullptr;
    auto* view = dynamic_cast<TQ3XMeetingRecurrenceView*>(Scene->GetSceneView().get());
    if (!Form->visible()) drv::ShowAndFocus(*Form);
    drv::PumpUntil([view] {
      return view && view->NextButton->width() > 0 && view->NextButton->absoluteRect().width > 0;
    });
    drv::WaitFrame(*Form);
    return view;
  }
  // Confirms through a click on "Confirm"; the rule written.
  std::string Confirm(TQ3XMeetingRecurrenceView* AView) {
    const std::string before = Meeting->GetRecurrence();
    Meeting->SetRecurrence("unchanged");
    drv::Click(*AView->NextButton);
    // The editor is the stage's only scene: closing it asks the stage's
    // owner to close the stage.
    drv::PumpUntil([this] { return AskedToLeave(); });
    return Meeting->GetRecurrence();
  }
  bool AskedToLeave() const {
    return std::find(Events->begin(), Events->end(), "AskToLeaveTheStage meetingRecurrenceScene") !=
           Events->end();
  }

  std::unique_ptr<ui::Form> Form;
  Ptr<TQ3XStageController> Stage;
  Ptr<TCountingMeeting> Meeting;
  Ptr<IQ3XSceneController> Scene;
  scene_test::TEventLog Events = std::make_shared<std::vector<std::string>>();
};

class MeetingRecurrenceSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    SetLanguage(wlEn);
  }
  void TearDown() override { SetLanguage(wlEn); }

  static std::string Checked(const TQ3XMeetingRecurrenceView& AView) {
    std::string days;
    for (size_t d = 0; d < AView.DayCheckBoxes.size(); ++d)
      if (AView.DayCheckBoxes[d]->isChecked()) days += std::string(ICalDayCodes[d]) + " ";
    return days;
  }
  static void TypeInto(ui::SpinBox& ABox, const std::string& AText) {
    // The keyboard focus into the text, then the keys through XTest.
    ABox.setFocus();
    drv::PumpUntil([&] { return ABox.isFocused(); }, 1000);
    drv::Key(GDK_KEY_End);
    for (size_t i = 0; i < 8; ++i) drv::Key(GDK_KEY_BackSpace);
    drv::Type(AText);
    drv::PumpUntil([&] { return ABox.text() == AText; }, 1000);
    drv::Key(GDK_KEY_Return);
  }
  static void ClickToggle(ui::CheckBox& ABox, bool AWanted) {
    if (ABox.isChecked() == AWanted) return;
    drv::Click(ABox);
    drv::PumpUntil([&] { return ABox.isChecked() == AWanted; });
  }

  TStringsModule FStrings;
};

TEST_F(MeetingRecurrenceSceneTest, AnEmptyRuleShowsADailyRuleAndConfirmsAsIt) {
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push("");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(stage.Scene->GetSceneName(), "meetingRecurrenceScene");
  EXPECT_EQ(v->RepeatComboBox->itemIndex(), 0);
  EXPECT_EQ(v->RepeatComboBox->itemText(0), "day(s)");
  EXPECT_EQ(v->RepeatNumberSpinBox->value(), 1);
  EXPECT_TRUE(v->NeverRadioButton->isChecked());
  EXPECT_FALSE(v->endsCalendarbox->enabled());
  EXPECT_FALSE(v->AfterNumberSpinBox->enabled());
  EXPECT_EQ(v->endsCalendarbox->date().Value,
            RecurrenceDefaultEndDate(TDateTime(std::trunc(Now().Value))).Value);
  EXPECT_FALSE(v->byLayout->visible());
  EXPECT_EQ(Checked(*v), "TU ");
  // The weekday letters of the English texts.
  std::string letters;
  for (ui::CheckBox* box : v->DayCheckBoxes) letters += box->text();
  EXPECT_EQ(letters, "MTWTFSS");
  EXPECT_EQ(v->NextButton->text(), "Confirm");
  EXPECT_EQ(v->PrevButton->text(), "Previous");
  EXPECT_EQ(stage.Confirm(v), "FREQ=DAILY");
}

TEST_F(MeetingRecurrenceSceneTest, WeeklyMondayAndFridayEveryTwoAfterFive) {
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push("FREQ=DAILY");
  ASSERT_NE(v, nullptr);
  v->RepeatComboBox->setItemIndex(1);
  ASSERT_TRUE(drv::PumpUntil([v] { return v->ByWeekLayout->visible(); }));
  drv::WaitFrame(*stage.Form);
  ClickToggle(*v->DayCheckBoxes[0], true);
  ClickToggle(*v->DayCheckBoxes[4], true);
  ClickToggle(*v->DayCheckBoxes[1], false);  // the start day, checked on loading
  EXPECT_EQ(Checked(*v), "MO FR ");
  TypeInto(*v->RepeatNumberSpinBox, "2");
  drv::Click(*v->AfterRadioButton);
  ASSERT_TRUE(drv::PumpUntil([v] { return v->AfterNumberSpinBox->enabled(); }));
  EXPECT_FALSE(v->endsCalendarbox->enabled());
  TypeInto(*v->AfterNumberSpinBox, "5");
  EXPECT_TRUE(drv::SaveShot(*stage.Form, "meeting-recurrence-weekly"));
  EXPECT_EQ(stage.Confirm(v), "FREQ=WEEKLY;BYDAY=MO,FR;INTERVAL=2;COUNT=5");
}

TEST_F(MeetingRecurrenceSceneTest, AtLeastOneWeekdayStaysChecked) {
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push("FREQ=WEEKLY;BYDAY=TU,TH", EncodeDate(2025, 9, 12));  // a Friday
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->RepeatComboBox->itemIndex(), 1);
  EXPECT_TRUE(v->ByWeekLayout->visible());
  EXPECT_FALSE(v->ByMonthComboBox->visible());
  EXPECT_EQ(Checked(*v), "TU TH ");
  drv::Click(*v->DayCheckBoxes[1]);
  ASSERT_TRUE(drv::PumpUntil([v] { return !v->DayCheckBoxes[1]->isChecked(); }));
  drv::Click(*v->DayCheckBoxes[3]);
  // Unchecking the last one checks the start date's weekday.
  ASSERT_TRUE(drv::PumpUntil([v] { return v->DayCheckBoxes[4]->isChecked(); }));
  EXPECT_EQ(Checked(*v), "FR ");
  EXPECT_EQ(stage.Confirm(v), "FREQ=WEEKLY;BYDAY=FR");
}

TEST_F(MeetingRecurrenceSceneTest, RulesInAndTextsOut) {
  struct TCase {
    const char* Rule;
    TDateTime Start;
    int Unit;
    const char* Days;
    const char* Out;
  };
  const TCase cases[] = {
      // BYDAY is read by substring: "+1MO" checks Monday.
      {"FREQ=WEEKLY;BYDAY=+1MO", kTuesday9th, 1, "MO ", "FREQ=WEEKLY;BYDAY=MO"},
      // Codes go out in the fixed order.
      {"FREQ=WEEKLY;BYDAY=SU,MO,WE", kTuesday9th, 1, "MO WE SU ", "FREQ=WEEKLY;BYDAY=MO,WE,SU"},
      // FREQ is compared exactly: anything else is daily.
      {"FREQ=weekly;BYDAY=MO;INTERVAL=3", kTuesday9th, 0, "TU ", "FREQ=DAILY;INTERVAL=3"},
      {"FREQ=HOURLY;COUNT=7", kTuesday9th, 0, "TU ", "FREQ=DAILY;COUNT=7"},
      {"FREQ=YEARLY;INTERVAL=1", kTuesday9th, 3, "TU ", "FREQ=YEARLY"},
      // BYMONTHDAY and other fields are not read; the day-number form is
      // the start date's.
      {"FREQ=MONTHLY;BYMONTHDAY=+20;BYSETPOS=2", kTuesday9th, 2, "TU ", "FREQ=MONTHLY;BYMONTHDAY=+9"},
      {"FREQ=MONTHLY;BYDAY=+2TU;INTERVAL=2", kTuesday9th, 2, "TU ", "FREQ=MONTHLY;BYDAY=+2TU;INTERVAL=2"},
      {"FREQ=MONTHLY;BYDAY=+1TU", kTuesday9th, 2, "TU ", "FREQ=MONTHLY;BYMONTHDAY=+9"},
      {"FREQ=MONTHLY;BYDAY=-1TU", EncodeDate(2025, 9, 30), 2, "TU ", "FREQ=MONTHLY;BYDAY=-1TU"},
      // Repeat count 0 writes no INTERVAL.
      {"FREQ=DAILY;INTERVAL=0", kTuesday9th, 0, "TU ", "FREQ=DAILY"},
      // The spin boxes keep to their ranges.
      {"FREQ=DAILY;INTERVAL=20000;COUNT=200000", kTuesday9th, 0, "TU ",
       "FREQ=DAILY;INTERVAL=10000;COUNT=100000"},
      // A faulty field is left out alone; the rest loads.
      {"FREQ=WEEKLY;INTERVAL=x;BYDAY=TH;COUNT=4", kTuesday9th, 1, "TH ", "FREQ=WEEKLY;BYDAY=TH;COUNT=4"},
      {"FREQ=DAILY;INTERVAL=2;COUNT=2.5", kTuesday9th, 0, "TU ", "FREQ=DAILY;INTERVAL=2"},
      {"FREQ=DAILY;INTERVAL=2;UNTIL=tomorrow", kTuesday9th, 0, "TU ", "FREQ=DAILY;INTERVAL=2"},
      // With both, COUNT wins.
      {"FREQ=DAILY;COUNT=3;UNTIL=20991231T235959Z", kTuesday9th, 0, "TU ", "FREQ=DAILY;COUNT=3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rule);
    TRecurrenceStage stage;
    TQ3XMeetingRecurrenceView* v = stage.Push(c.Rule, c.Start);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->RepeatComboBox->itemIndex(), c.Unit);
    EXPECT_EQ(Checked(*v), c.Days);
    EXPECT_EQ(stage.Confirm(v), c.Out);
  }
}

TEST_F(MeetingRecurrenceSceneTest, FaultyIntervalKeepsCountAndUntilLoaded) {
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push("FREQ=WEEKLY;INTERVAL=x;BYDAY=MO;COUNT=6");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->ReadFaults().Fields, std::vector<std::string>{"INTERVAL"});
  EXPECT_TRUE(v->AfterRadioButton->isChecked());
  EXPECT_EQ(v->AfterNumberSpinBox->value(), 6);
  EXPECT_EQ(v->RepeatNumberSpinBox->value(), 1);
  stage.Stage->FlushAllScenes();

  v = stage.Push("FREQ=WEEKLY;INTERVAL=x;BYDAY=MO;UNTIL=20250307T120000Z");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->TheRadioButton->isChecked());
  EXPECT_TRUE(v->endsCalendarbox->enabled());
  uint16_t y, m, d;
  DecodeDate(v->endsCalendarbox->date(), y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20250307);
}

TEST_F(MeetingRecurrenceSceneTest, MonthlyChoicesOfATuesdayTheNinth) {
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push("FREQ=MONTHLY;BYDAY=+2TU");
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->byLayout->visible());
  EXPECT_TRUE(v->ByMonthComboBox->visible());
  EXPECT_FALSE(v->ByWeekLayout->visible());
  ASSERT_EQ(TComboboxHelper::ItemsCount(*v->ByMonthComboBox), 2);
  EXPECT_EQ(TComboboxHelper::ItemGet(*v->ByMonthComboBox, 0), "on day 9");
  EXPECT_EQ(TComboboxHelper::ItemGet(*v->ByMonthComboBox, 1), "on the second Tuesday");
  EXPECT_EQ(v->ByMonthComboBox->itemIndex(), 1);
  EXPECT_TRUE(drv::SaveShot(*stage.Form, "meeting-recurrence-monthly"));
  // Leaving for weeks and coming back resets the choice to its first item.
  v->RepeatComboBox->setItemIndex(1);
  v->RepeatComboBox->setItemIndex(2);
  EXPECT_EQ(v->ByMonthComboBox->itemIndex(), 0);
  v->ByMonthComboBox->setItemIndex(1);
  TypeInto(*v->RepeatNumberSpinBox, "2");
  EXPECT_EQ(stage.Confirm(v), "FREQ=MONTHLY;BYDAY=+2TU;INTERVAL=2");
}

TEST_F(MeetingRecurrenceSceneTest, AMonthlyRuleWithoutASelectedItemHasNoEmptyPart) {
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push("FREQ=MONTHLY");
  ASSERT_NE(v, nullptr);
  v->ByMonthComboBox->setItemIndex(-1);
  TypeInto(*v->RepeatNumberSpinBox, "2");
  const std::string rule = stage.Confirm(v);
  EXPECT_EQ(rule, "FREQ=MONTHLY;BYMONTHDAY=+9;INTERVAL=2");
  EXPECT_EQ(rule.find(";;"), std::string::npos);
}

TEST_F(MeetingRecurrenceSceneTest, RepeatCountsRoundHalfToEven) {
  const std::pair<const char*, const char*> cases[] = {
      {"2.5", "FREQ=DAILY;INTERVAL=2"},
      {"3.5", "FREQ=DAILY;INTERVAL=4"},
      {"1", "FREQ=DAILY"},
      {"1.5", "FREQ=DAILY;INTERVAL=2"},
      {"0", "FREQ=DAILY"},
  };
  for (const auto& [typed, out] : cases) {
    SCOPED_TRACE(typed);
    TRecurrenceStage stage;
    TQ3XMeetingRecurrenceView* v = stage.Push("");
    ASSERT_NE(v, nullptr);
    TypeInto(*v->RepeatNumberSpinBox, typed);
    EXPECT_EQ(stage.Confirm(v), out);
  }
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push("");
  drv::Click(*v->AfterRadioButton);
  TypeInto(*v->AfterNumberSpinBox, "4.5");
  EXPECT_EQ(stage.Confirm(v), "FREQ=DAILY;COUNT=4");
}

TEST_F(MeetingRecurrenceSceneTest, PreviousClosesWithoutWriting) {
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push("FREQ=WEEKLY;BYDAY=MO");
  ASSERT_NE(v, nullptr);
  v->RepeatComboBox->setItemIndex(3);
  drv::Click(*v->PrevButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return stage.AskedToLeave(); })) << "the editor did not close";
  EXPECT_EQ(stage.Meeting->Writes, 0);
  EXPECT_EQ(stage.Meeting->GetRecurrence(), "FREQ=WEEKLY;BYDAY=MO");
}

TEST_F(MeetingRecurrenceSceneTest, TheFactoryAssertsItsInputs) {
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceFactoryImpl factory;
  auto meeting = Make<TQ3XMeetingEditingInfos>();
  auto models = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  // No stage, no model list, no record, a record of another kind.
  EXPECT_THROW(factory.CreateScene(models, nullptr), EAbort);
  EXPECT_THROW(factory.CreateScene(meeting, stage.Stage), EAbort);
  EXPECT_THROW(factory.CreateScene(models, stage.Stage), EAbort);
  // A record of another kind (never the list itself: a list holding itself
  // is a cycle that nothing releases).
  models->AddSceneModel("MeetingEditingInfos", MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>());
  EXPECT_THROW(factory.CreateScene(models, stage.Stage), EIntfCastError);
  EXPECT_EQ(stage.Stage->GetStackCount(), 0);
}

TEST_F(MeetingRecurrenceSceneTest, FormTextsFollowTheLanguage) {
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push("FREQ=MONTHLY;BYDAY=+2TU");
  ASSERT_NE(v, nullptr);
  SetLanguage(wlFr);
  EXPECT_EQ(v->subtitleLabel->text(), "Récurrence");
  EXPECT_EQ(v->RepeatComboBox->itemText(2), "mois");
  EXPECT_EQ(v->RepeatComboBox->itemIndex(), 2);
  EXPECT_EQ(v->NextButton->text(), "Confirmer");
  EXPECT_EQ(TComboboxHelper::ItemGet(*v->ByMonthComboBox, 0), "le 9 du mois");
  EXPECT_EQ(v->ByMonthComboBox->itemIndex(), 1);
  SetLanguage(wlCs);
  // An empty entry falls back to English.
  EXPECT_EQ(v->TheRadioButton->text(), "The");
  SetLanguage(wlCh);
  EXPECT_EQ(v->NextButton->text(), "确定");
  EXPECT_EQ(v->subtitleLabel->text(), "Recurrence");
}

TEST_F(MeetingRecurrenceSceneTest, NarrowAndColumnLayouts) {
  TRecurrenceStage stage(700);
  TQ3XMeetingRecurrenceView* v = stage.Push("FREQ=WEEKLY;BYDAY=MO");
  ASSERT_NE(v, nullptr);
  // The form's width that gives the layout AWidth.
  const auto resizeTo = [&](ui::Control* ALayout, float AWidth) {
    const int offset = int(std::lround(stage.Form->root().width() - ALayout->width()));
    stage.Form->setBounds(40, 40, int(AWidth) + offset, 560);
    return drv::PumpUntil([&] { return std::lround(ALayout->width()) == std::lround(AWidth); });
  };
  for (const float width : {449.f, 450.f, 451.f}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(resizeTo(v->ConstraintedLayout, width));
    const float label = std::clamp(width / 4, 90.f, 150.f);
    EXPECT_FLOAT_EQ(v->repeatLabel->width(), label);
    EXPECT_FLOAT_EQ(v->TheRadioButton->margins().left, label + 6);
    EXPECT_FLOAT_EQ(v->ByWeekLayout->margins().left, width > 450 ? label + 6 : 30);
  }
  ASSERT_TRUE(resizeTo(v->EditionLayout, 499));
  EXPECT_EQ(v->EditionPanel->align(), ui::Align::Client);
  EXPECT_FLOAT_EQ(v->EditionPanel->width(), 499);
  ASSERT_TRUE(resizeTo(v->EditionLayout, 500));
  EXPECT_EQ(v->EditionPanel->align(), ui::Align::None);
  EXPECT_FLOAT_EQ(v->EditionPanel->width(), 500);
  ASSERT_TRUE(resizeTo(v->EditionLayout, 700));
  EXPECT_FLOAT_EQ(v->EditionPanel->position().x, 100);
  EXPECT_FLOAT_EQ(v->EditionPanel->width(), 500);
  EXPECT_FLOAT_EQ(v->EditionPanel->height(), v->EditionLayout->height());
}

TEST_F(MeetingRecurrenceSceneTest, APageSetDropsTheOuterMargins) {
  TRecurrenceStage stage(620, true);
  TQ3XMeetingRecurrenceView* v = stage.Push("");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->ContentLayout->margins(), ui::Bounds{});
  EXPECT_EQ(v->ContentPanel->margins(), ui::Bounds{});
  EXPECT_EQ(v->ContentPanel->styleName(), "pageContent_panelstyle");
  TRecurrenceStage plain;
  v = plain.Push("");
  EXPECT_EQ(v->ContentLayout->margins(), (ui::Bounds{0, 3, 0, 50}));
  EXPECT_EQ(v->ContentPanel->styleName(), "content_panelstyle");
}

TEST_F(MeetingRecurrenceSceneTest, AMebibyteRuleOpensWithinTheNormalWait) {
  std::string rule = "FREQ=WEEKLY";
  while (rule.size() < (1u << 20)) rule += ";BYDAY=MO";
  TRecurrenceStage stage;
  TQ3XMeetingRecurrenceView* v = stage.Push(rule);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(Checked(*v), "MO ");
  EXPECT_EQ(stage.Confirm(v), "FREQ=WEEKLY;BYDAY=MO");
}

// The end date in a time zone: the child runs in the zone of its TZ and
// checks the text written for 7 March 2025 and the date read back from it.
TEST(MeetingRecurrenceZoneTest, TheEndDateIsTheEndOfTheLocalDayInUTC) {
  if (const char* expected = getenv("VEXLO_RECURRENCE_UNTIL")) {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    TRecurrenceStage stage;
    TQ3XMeetingRecurrenceView* v = stage.Push("FREQ=WEEKLY;BYDAY=FR");
    ASSERT_NE(v, nullptr);
    drv::Click(*v->TheRadioButton);
    ASSERT_TRUE(drv::PumpUntil([v] { return v->endsCalendarbox->enabled(); }));
    v->endsCalendarbox->setDate(EncodeDate(2025, 3, 7));
    const std::string rule = stage.Confirm(v);
    EXPECT_EQ(rule, std::string("FREQ=WEEKLY;BYDAY=FR;UNTIL=") + expected);
    TRecurrenceStage again;
    v = again.Push(rule);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->TheRadioButton->isChecked());
    EXPECT_EQ(v->endsCalendarbox->date().Value, EncodeDate(2025, 3, 7).Value);
    return;
  }
  const std::pair<const char*, const char*> zones[] = {
      {"UTC", "20250307T235959Z"},
      {"America/New_York", "20250308T045959Z"},
      {"Asia/Tokyo", "20250307T145959Z"},
  };
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const auto& [zone, until] : zones) {
    SCOPED_TRACE(zone);
    test::TChildProcess child;
    ASSERT_TRUE(child.Start({exe, "--gtest_filter=MeetingRecurrenceZoneTest.*"},
                            {std::string("TZ=") + zone, std::string("VEXLO_RECURRENCE_UNTIL=") + until}));
    EXPECT_EQ(child.Wait(), 0);
  }
}

}  // namespace q3x::meeting_recurrence_scene_test
