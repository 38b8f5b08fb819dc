// Property animations on the manual clock, the registry's names and the
// easing table; the object tree the animations hang in.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Testing/Q3XUIAppTermination.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

namespace q3x::ui::animation_test {

TEST(UIInterpolationTest, EndsAndMidpoints) {
  struct TCase {
    Interpolation interpolation;
    AnimationType type;
    double t, expected;
  } cases[] = {
      {Interpolation::Linear, AnimationType::InOut, 0.25, 0.25},
      {Interpolation::Quadratic, AnimationType::In, 0.5, 0.25},
      {Interpolation::Quadratic, AnimationType::Out, 0.5, 0.75},
      {Interpolation::Cubic, AnimationType::InOut, 0.25, 0.0625},
      {Interpolation::Quartic, AnimationType::In, 0.5, 0.0625},
      {Interpolation::Quintic, AnimationType::Out, 0.5, 1 - 1.0 / 32},
      {Interpolation::Sinusoidal, AnimationType::Out, 0.5, std::sin(M_PI / 4)},
      {Interpolation::Sinusoidal, AnimationType::InOut, 0.5, 0.5},
      {Interpolation::Exponential, AnimationType::In, 0.5, std::pow(2, -5)},
      {Interpolation::Circular, AnimationType::In, 0.6, 0.2},
      {Interpolation::Back, AnimationType::In, 0.5, 0.125 * (2.70158 - 2 * 1.70158)},
      {Interpolation::Bounce, AnimationType::Out, 0.5, 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
  };
  for (const TCase& c : cases)
    EXPECT_NEAR(Interpolate(c.interpolation, c.type, c.t), c.expected, 1e-9)
        << static_cast<int>(c.interpolation) << "/" << static_cast<int>(c.type);
  // Every kind starts at 0 and ends at 1, also outside [0, 1].
  for (int i = 0; i <= static_cast<int>(Interpolation::Bounce); ++i)
    for (AnimationType type : {AnimationType::In, AnimationType::Out, AnimationType::InOut}) {
      EXPECT_NEAR(Interpolate(static_cast<Interpolation>(i), type, -1), 0, 1e-9) << i;
      EXPECT_NEAR(Interpolate(static_cast<Interpolation>(i), type, 1), 1, 1e-9) << i;
    }
}

class UIAnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
    ASSERT_TRUE(ui::test::StartApp());
    AnimationClock::instance().setManual(true);
  }
  void TearDown() override {
    AnimationClock::instance().setManual(false);
    // A test that ended the loop takes the end back: the layer's users that
    // run after it in this process (the periodic web-service operations,
    // App::run) would take it for the application's end.
    ui::test::ClearAppTermination();
  }
};

// A scene container slides in from the right of a 1200-px stage.
TEST_F(UIAnimationTest, SlideOnManualClock) {
  Layout stage;
  stage.setSize({1200, 700});
  auto* scene = new Layout(&stage);
  scene->setParent(&stage);
  scene->setSize({1200, 700});
  auto* slide = new FloatAnimation(scene);
  slide->setParent(scene);
  slide->setPropertyName("position.x");
  slide->setStartValue(1200);
  slide->setStopValue(0);
  slide->setDuration(0.6);
  slide->setAnimationType(AnimationType::Out);
  slide->setInterpolation(Interpolation::Sinusoidal);
  int finished = 0;
  slide->onFinish = [&](Animation*) { ++finished; };
  slide->start();
  EXPECT_FLOAT_EQ(scene->position().x, 1200);
  AnimationClock::instance().advance(0.3);
  EXPECT_NEAR(scene->position().x, 1200 * (1 - std::sin(M_PI / 4)), 0.05);  // ≈ 351.5
  AnimationClock::instance().advance(0.3);
  EXPECT_FLOAT_EQ(scene->position().x, 0);
  AnimationClock::instance().advance(0.3);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(slide->running());
}

TEST_F(UIAnimationTest, DelayLoopReverseAndStops) {
  Layout target;
  target.setSize({100, 100});
  auto* a = new FloatAnimation(&target);
  a->setParent(&target);
  a->setPropertyName("Width");
  a->setStartValue(0);
  a->setStopValue(100);
  a->setDuration(1);
  a->setDelay(0.5);
  a->setAutoReverse(true);
  int finished = 0;
  a->onFinish = [&](Animation*) { ++finished; };
  a->start();
  AnimationClock& clock = AnimationClock::instance();
  clock.advance(0.25);
  EXPECT_FLOAT_EQ(target.width(), 100);  // still in the delay
  clock.advance(0.75);                   // 0.5 s in
  EXPECT_FLOAT_EQ(target.width(), 50);
  clock.advance(1.0);  // 1.5 s in: half-way back
  EXPECT_FLOAT_EQ(target.width(), 50);
  clock.advance(0.25);
  EXPECT_FLOAT_EQ(target.width(), 25);
  clock.advance(1);
  EXPECT_FLOAT_EQ(target.width(), 0);  // back at the start
  EXPECT_EQ(finished, 1);

  // Looping runs until stopped; stopAtCurrent keeps the value reached,
  // stop jumps to the end; each reports its finish.
  a->setDelay(0);
  a->setAutoReverse(false);
  a->setLoop(true);
  a->start();
  clock.advance(2.5);
  EXPECT_TRUE(a->running());
  EXPECT_FLOAT_EQ(target.width(), 50);
  a->stopAtCurrent();
  EXPECT_FLOAT_EQ(target.width(), 50);
  EXPECT_EQ(finished, 2);
  a->start();
  clock.advance(0.25);
  a->stop();
  EXPECT_FLOAT_EQ(target.width(), 100);
  EXPECT_EQ(finished, 3);
}

// Start from the current value; the trigger starts the animation when the
// target becomes visible, the inverse trigger runs it back.
TEST_F(UIAnimationTest, StartFromCurrentAndVisibilityTrigger) {
  Layout target;
  target.setOpacity(0.4f);
  auto* fade = new FloatAnimation(&target);
  fade->setParent(&target);
  fade->setPropertyName("OPACITY");
  fade->setStartFromCurrent(true);
  fade->setStopValue(1);
  fade->setDuration(1);
  fade->setTrigger("IsVisible=true");
  fade->setTriggerInverse("IsVisible=false");
  target.setVisible(false);
  EXPECT_TRUE(fade->running());  // the inverse trigger: from 1 back to the current value
  AnimationClock::instance().advance(1);
  EXPECT_FALSE(fade->running());
  target.setOpacity(0.4f);
  target.setVisible(true);
  ASSERT_TRUE(fade->running());
  AnimationClock::instance().advance(0.5);
  EXPECT_NEAR(target.opacity(), 0.7, 1e-6);
  AnimationClock::instance().advance(0.5);
  EXPECT_FLOAT_EQ(target.opacity(), 1);
}

// A trigger of several conditions starts when the one that changed and the
// others, as the target reads them now, all hold.
TEST_F(UIAnimationTest, TriggerOfSeveralConditions) {
  struct TCase {
    const char* trigger;
    bool starts;
  };
  const TCase cases[] = {
      {"IsVisible=true; IsMouseOver=false", true},
      {"IsMouseOver=false;IsVisible=true;IsFocused=false", true},
      {"IsVisible=true;IsFocused=true", false},
      {"IsVisible=true;IsMouseOver=true", false},
      {"IsVisible=true;NoSuchState=true", false},
      {"IsMouseOver=false;IsFocused=false", false},  // the change is not among them
  };
  for (const TCase& c : cases) {
    Layout target;
    target.setVisible(false);
    auto* fade = new FloatAnimation(&target);
    fade->setParent(&target);
    fade->setPropertyName("Opacity");
    fade->setStopValue(0.5);
    fade->setTrigger(c.trigger);
    target.setVisible(true);
    EXPECT_EQ(fade->running(), c.starts) << c.trigger;
  }
}

// A running animation keeps its property while more are registered.
TEST_F(UIAnimationTest, PropertiesRegisteredDuringARun) {
  Layout target;
  auto* fade = new FloatAnimation(&target);
  fade->setParent(&target);
  fade->setPropertyName("Opacity");
  fade->setStartValue(0);
  fade->setStopValue(1);
  fade->setDuration(1);
  fade->start();
  for (int i = 0; i < 500; ++i)
    PropertyRegistry::instance().add<Layout>(
        "Animation.Test.Filler" + std::to_string(i), PropertyRegistry::Kind::Float,
        [](Layout&) { return 0.0; }, [](Layout&, double) {});
  AnimationClock::instance().advance(0.5);
  EXPECT_NEAR(target.opacity(), 0.5, 1e-6);
}

TEST_F(UIAnimationTest, IntAndColourAnimations) {
  Form form;
  form.setBounds(10, 20, 200, 100);
  auto* move = new IntAnimation(&form);
  move->setParent(&form);
  move->setPropertyName("Left");
  move->setStartValue(10);
  move->setStopValue(20);
  move->setDuration(0.2);
  move->start();
  AnimationClock::instance().advance(0.05);
  EXPECT_EQ(form.left(), 13);  // 12.5, rounded
  auto* fill = new Rectangle(&form);
  fill->setParent(&form);
  auto* tint = new ColorAnimation(fill);
  tint->setParent(fill);
  tint->setPropertyName("Fill.Color");
  tint->setStartValue(0xFF000000);
  tint->setStopValue(0x80FF8000);
  tint->setDuration(1);
  tint->start();
  AnimationClock::instance().advance(0.5);
  EXPECT_EQ(fill->fillColor(), 0xC0804000u);
}

// Unknown names are logged and the animation does not run; margins realign.
TEST_F(UIAnimationTest, RegistryNamesAndUnknownProperty) {
  q3x::test::TLogCapture log;
  Layout parent;
  parent.setSize({200, 200});
  auto* child = new Layout(&parent);
  child->setParent(&parent);
  child->setAlign(Align::Client);
  auto* a = new FloatAnimation(child);
  a->setParent(child);
  a->setPropertyName("Margins.left");
  a->setStopValue(40);
  a->setDuration(1);
  a->start();
  AnimationClock::instance().advance(1);
  EXPECT_EQ(child->boundsRect(), (RectF{40, 0, 160, 200}));
  a->setPropertyName("Rotation.Angle");
  a->start();
  EXPECT_FALSE(a->running());
  EXPECT_EQ(log->Lines().size(), 1u);
}

// Scales other than 1 are not supported: logged, and 1 stays.
TEST_F(UIAnimationTest, ScaleOtherThanOneIsLoggedAndIgnored) {
  q3x::test::TLogCapture log;
  Layout control;
  control.setScale(1);
  EXPECT_TRUE(log->Lines().empty());
  control.setScale(1.5f);
  EXPECT_FLOAT_EQ(control.scale(), 1);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Level, lvWarning);
}

// The object tree: destruction order, weak references, owner and parent,
// depth-first exact style lookup.
TEST_F(UIAnimationTest, ObjectTreeAndReferences) {
  auto* root = new Layout();
  auto* a = new Layout(root);
  a->setParent(root);
  a->setStyleName("row");
  auto* a1 = new Layout(root);
  a1->setParent(a);
  a1->setStyleName("name");
  auto* b = new Layout(root);
  b->setParent(root);
  b->setStyleName("name");
  EXPECT_EQ(root->findStyled("name"), a1);       // depth-first
  EXPECT_EQ(root->findStyled("Name"), nullptr);  // exact
  EXPECT_EQ(root->childCount(), 2u);
  // Moving a live subtree keeps it whole.
  a->reparent(b);
  EXPECT_EQ(a->parent(), b);
  EXPECT_EQ(a1->parent(), a);
  EXPECT_EQ(root->findStyled("name"), b);
  std::vector<std::string> destroyed;
  for (Layout* l : {a, a1, b})
    l->onDestroyed([&destroyed](Object* o) { destroyed.push_back(o->styleName()); });
  WeakRef<Layout> weak(a1);
  EXPECT_EQ(weak.get(), a1);
  Object::Release(root);
  EXPECT_FALSE(weak);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"name", "row", "name"}));
}

// A timer without a handler queues no ticks; one with a handler does.
TEST(UILayerTimerTest, IdleWithoutAHandler) {
  using std::chrono_literals::operator""ms;
  Timer timer;
  timer.setInterval(5);
  ProcessMainThreadQueue();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ProcessMainThreadQueue(), 0u);
  int ticks = 0;
  timer.setOnTimer([&ticks](Timer*) { ++ticks; });
  EXPECT_TRUE(WaitPumping([&ticks] { return ticks >= 2; }, 5000));
  timer.setOnTimer(nullptr);
  ProcessMainThreadQueue();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(ProcessMainThreadQueue(), 0u);
}

// The timer ticks on the main thread inside the application's loop, which
// a tick ends; a handler may run pending messages.
TEST_F(UIAnimationTest, TimerTicksInTheRunningLoop) {
  Timer timer;
  timer.setInterval(10);
  int ticks = 0;
  timer.setOnTimer([&](Timer* ASender) {
    EXPECT_EQ(ASender, &timer);
    if (++ticks == 3) {
      ASender->setEnabled(false);
      App::terminate();
    }
    App::processMessages();
  });
  App::run();
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(App::terminated());
  // Once terminated, run() returns at once (the guard would end it after 2 s).
  bool guardFired = false;
  const guint guard = g_timeout_add(
      2000,
      +[](gpointer AFlag) -> gboolean {
        *static_cast<bool*>(AFlag) = true;
        App::terminate();
        return G_SOURCE_REMOVE;
      },
      &guardFired);
  App::run();
  EXPECT_FALSE(guardFired);
  if (!guardFired) g_source_remove(guard);
  ui::test::ClearAppTermination();
  EXPECT_FALSE(App::terminated());
}

}  // namespace q3x::ui::animation_test
