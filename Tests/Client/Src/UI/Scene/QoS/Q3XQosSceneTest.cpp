// The network quality panel: the gauges' spans and texts, the sliders'
// limits, and the panel made by its factory over the real bandwidth, CPU
// and CPU usage managers and the main-thread QoS adapter, in a real window
// under Xvfb and openbox (QoS results from a worker thread, the expert
// button and the upload slider under XTest, shots kept).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/QoS/Impl/Q3XQosSceneImpl.h"
#include "Client/Src/UI/Scene/QoS/Q3XQosSceneDoubles.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XNoUINotifications.h"
#include "Support/Q3XPanelSceneTest.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"

namespace q3x::qos_scene_test {

namespace drv = ui::test;

// The English texts of the program's translation module.
class QosTexts : public testing::Test {
 protected:
  void SetUp() override {
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
  }
  void TearDown() override {
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }
  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
};

using QosGaugeTest = QosTexts;

TEST_F(QosGaugeTest, BandwidthsGiveTheirSpansTextsAndCapacityMarks) {
  struct TCase {
    long double Value;
    double Span, Capacity;
    std::string Text;
  };
  const TCase cases[] = {
      {0, 0, -270, "0 KB/s"},          {999, 0.26973, -269.73027, "1 KB/s"},
      {500000, 135, -135, "500 KB/s"}, {999999, 269.99973, -0.00027, "1,000 KB/s"},
      {1000000, 270, 0.001, "Max"},    {4000000, 270, 0.001, "Max"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.Value));
    EXPECT_NEAR(static_cast<double>(qos_gauge::ValueSpan(c.Value)), c.Span, 1e-9);
    EXPECT_NEAR(static_cast<double>(qos_gauge::CapacitySpan(c.Value)), c.Capacity, 1e-9);
    EXPECT_EQ(qos_gauge::BandwidthText(c.Value, "Max"), c.Text);
  }
  // The slider caps the capacity mark: an estimate of 900 000 under a
  // slider at 500.
  EXPECT_EQ(qos_gauge::Capacity(900000, 500), 500000);
  EXPECT_EQ(qos_gauge::Capacity(300000, 500), 300000);
}

TEST(QosSliderTest, SlidersSendTheirLimitsAndFollowTheManagers) {
  // The bandwidth sliders: the top means no limit.
  EXPECT_EQ(qos_gauge::SliderBandwidth(10), 10000u);
  EXPECT_EQ(qos_gauge::SliderBandwidth(500), 500000u);
  EXPECT_EQ(qos_gauge::SliderBandwidth(999.4), 999000u);
  EXPECT_EQ(qos_gauge::SliderBandwidth(1000), 0u);
  EXPECT_EQ(qos_gauge::SliderPosition(0), 1000);
  EXPECT_EQ(qos_gauge::SliderPosition(123456), 123);
  // The CPU slider runs from the strongest limit (0) to none (4).
  const Q3XCPUUsageLimit levels[] = {cuLimitALot, cuLimitQuiteALot, cuLimitABitMore, cuLimitABit, cuNoLimit};
  for (int position = 0; position <= 4; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(qos_gauge::CpuSliderLimit(position), levels[position]);
    EXPECT_EQ(qos_gauge::CpuSliderPosition(levels[position]), position);
  }
  // Processor loads outside 0 ... 100 are held at the ends.
  EXPECT_EQ(qos_gauge::CpuPercent(104.4), 100);
  EXPECT_EQ(qos_gauge::CpuPercent(-3), 0);
  EXPECT_EQ(qos_gauge::CpuPercent(42.5), 42);
}

// The panel made by its factory in a window.
class QosSceneTest : public test::TPanelSceneTest {
 protected:
  void SetUp() override {
    test::TPanelSceneTest::SetUp();
    SetVideoDebugMode(false);
    Context->AddContextObject(cCtxQoSManager, IInterfacePtr(Qos));
    Context->AddContextObject(cCtxCPUManager, IInterfacePtr(Cpu));
    Context->AddContextObject(cCtxCPUUsageManager, IInterfacePtr(Usage));
  }
  void TearDown() override {
    if (Scene) FinalizeIntf(Scene);
    Scene.reset();
    Context->RemoveContextObject(cCtxQoSManager);
    Context->RemoveContextObject(cCtxCPUManager);
    Context->RemoveContextObject(cCtxCPUUsageManager);
    SetVideoDebugMode(false);
    test::TPanelSceneTest::TearDown();
  }
  TQ3XQosFmxSceneView* Open() {
    auto factory = Make<TQ3XQosSceneFactory>(Ptr<IQ3XUINotificationManager>(Notifications),
                                             Ptr<IQ3XApplicationContext>(Context));
    Scene = factory->CreateScene(nullptr, Ptr<IQ3XStageController>(Stage));
    if (!Scene) return nullptr;
    Scene->Activate();
    auto* view = dynamic_cast<TQ3XQosFmxSceneView*>(Query<IQ3XFmxSceneView>(Scene->GetSceneView()).get());
    ShowPanel(view->GetFmxScene(), 482, 290);
    return view;
  }

  Ptr<test::TNoUINotifications> Notifications = Make<test::TNoUINotifications>();

  Ptr<test::TQoSManagerDouble> Qos = Make<test::TQoSManagerDouble>();
  Ptr<IQ3XCPUManager> Cpu = MakeAs<IQ3XCPUManager, TQ3XCPUManager>([] { return 37; });
  Ptr<IQ3XCPUUsageManager> Usage = MakeAs<IQ3XCPUUsageManager, TQ3XCPUUsageManager>();
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<test::TTestStageController> Stage = Make<test::TTestStageController>();
  Ptr<IQ3XSceneController> Scene;
};

TEST_F(QosSceneTest, ResultsFromAnotherThreadReachTheGaugesAndTheExpertSlidersSetTheLimits) {
  Qos->SetMaxBw(bwUpload, 123456);
  Usage->SetMinCPUUsageLimit(cuLimitABit);
  TQ3XQosFmxSceneView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Scene->GetSceneName(), "QoSScene");
  // The sliders show the limits in force; hidden until expert mode.
  EXPECT_EQ(view->Upload.Slider->value(), 123);
  EXPECT_EQ(view->Download.Slider->value(), 1000);
  EXPECT_EQ(view->Cpu.Slider->value(), 3);
  EXPECT_FALSE(view->Upload.Slider->visible());

  // A result told on a worker thread is shown once the main loop ran.
  std::thread([&] { Qos->NotifyAll({200000, nsMedium}, {900000, nsBad}, 150000, 999999); }).join();
  EXPECT_EQ(view->Download.Gauge->ValueLabel->text(), "-");
  ASSERT_TRUE(drv::PumpUntil([&] { return view->Download.Gauge->ValueLabel->text() != "-"; }));
  EXPECT_EQ(view->Download.Gauge->ValueLabel->text(), "1,000 KB/s");
  EXPECT_EQ(view->Download.StateLabel->text(), "Bad");
  EXPECT_EQ(view->Download.TitleLabel->text(), "Download");
  EXPECT_NEAR(view->Download.Gauge->Value().Span, 269.99973, 1e-6);
  EXPECT_NEAR(view->Download.Gauge->Background().Start, 135 + 269.99973, 1e-6);
  EXPECT_NEAR(view->Download.Gauge->CapacityMark().Span, 900 * 0.27 - 270, 1e-6);
  EXPECT_EQ(view->Upload.Gauge->ValueLabel->text(), "150 KB/s");
  EXPECT_EQ(view->Upload.StateLabel->text(), "Medium");
  // The upload slider at 123 caps the mark at 123 000.
  EXPECT_NEAR(view->Upload.Gauge->CapacityMark().Span, 123 * 0.27 - 270, 1e-6);

  // The processor: the manager's current load, then a bad one in red.
  view->HandleCpuResults({104.4, cpuBad});
  EXPECT_EQ(view->Cpu.Gauge->ValueLabel->text(), "100 %");
  EXPECT_EQ(view->Cpu.Gauge->Value().Span, 270);
  EXPECT_EQ(view->Cpu.Gauge->Value().Color, 0xFFD02217u);
  EXPECT_EQ(view->Cpu.StateLabel->text(), "Bad");

  ASSERT_TRUE(drv::WaitFrame(*FForm));
  EXPECT_TRUE(drv::SaveShot(*FForm, "qos-panel"));

  // The expert button shows the sliders and grows the panel by 20.
  const float height = view->height();
  drv::Click(*view->ExpertModeButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return view->Upload.Slider->visible(); }));
  EXPECT_TRUE(VideoDebugMode());
  EXPECT_EQ(view->height(), height + 20);
  ASSERT_TRUE(drv::WaitFrame(*FForm));

  // A press at the slider's right end asks for no limit, at its left end
  // for the least (the track's ends are inset: the edges hold the thumb
  // at the ends).
  const ui::Control& slider = *view->Upload.Slider;
  const ui::PointF right{slider.width() - 1, slider.height() / 2};
  drv::ClickAt(drv::ScreenPoint(slider, &right));
  ASSERT_TRUE(drv::PumpUntil([&] { return Qos->GetMaxBw(bwUpload) == 0; }));
  EXPECT_EQ(view->Upload.LimitLabel->text(), "Limit: auto");
  const ui::PointF left{1, slider.height() / 2};
  drv::ClickAt(drv::ScreenPoint(slider, &left));
  ASSERT_TRUE(drv::PumpUntil([&] { return Qos->GetMaxBw(bwUpload) == 10000; }));
  EXPECT_EQ(view->Upload.LimitLabel->text(), "Limit: 10 KB/s");
  // The CPU slider's left end is the strongest limit.
  const ui::PointF cpuLeft{1, view->Cpu.Slider->height() / 2};
  drv::ClickAt(drv::ScreenPoint(*view->Cpu.Slider, &cpuLeft));
  ASSERT_TRUE(drv::PumpUntil([&] { return Usage->GetMinCPUUsageLimit() == cuLimitALot; }));
  EXPECT_EQ(view->Cpu.LimitLabel->text(), "A lot");
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  EXPECT_TRUE(drv::SaveShot(*FForm, "qos-panel-expert"));

  // Twice gives the height back; the flag outlives the panel.
  view->ExpertModeClick();
  EXPECT_EQ(view->height(), height);
  view->ExpertModeClick();
  FinalizeIntf(Scene);
  Scene.reset();
  EXPECT_TRUE(VideoDebugMode());
  // A result after the panel went reaches nothing.
  Qos->NotifyAll({1, nsOptimal}, {1, nsOptimal}, 1, 1);
  ProcessMainThreadQueue();
}

TEST_F(QosSceneTest, WithoutTheMeetingsManagersThereIsNoPanel) {
  Context->RemoveContextObject(cCtxCPUUsageManager);
  EXPECT_EQ(Open(), nullptr);
}

}  // namespace q3x::qos_scene_test
