/*
 * Drives property animations: a clock holds the running ones and has process turn elapsed time
 * into an eased progress, which apply writes to the target through a registered property. The
 * steps come from a GTK frame tick, from a timer or, in manual mode, from advance. start prepares
 * an animation and enters it with started; every way of ending goes through stopped, which takes
 * it off the shared list and releases its tick or timer. Changes of a target's trigger properties
 * start its child animations whose conditions hold.
 */
#include "Packages/UI/Q3XUIAnimation.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/impl/Q3XUIControlImpl.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x::ui {

// ---------------------------------------------------------------- easing

namespace animation_detail {

// Holds only the easing-in form of each curve, running from 0 at t 0 to 1 at t 1; Interpolate
// mirrors it for the other types, so a new curve needs nothing more than a case here.
double EaseIn(Interpolation AInterpolation, double t) {
  constexpr double pi = std::numbers::pi;
  switch (AInterpolation) {
    case Interpolation::Linear:
      return t;
    case Interpolation::Quadratic:
      return t * t;
    case Interpolation::Cubic:
      return t * t * t;
    case Interpolation::Quartic:
      return t * t * t * t;
    case Interpolation::Quintic:
      return t * t * t * t * t;
    case Interpolation::Sinusoidal:
      return 1 - std::cos(t * pi / 2);
    case Interpolation::Exponential:
      // The formula alone gives about 0.001 at t 0, so 0 is returned outright to begin exactly on
      // the start value.
      return t <= 0 ? 0 : std::pow(2, 10 * (t - 1));
    case Interpolation::Circular:
      return 1 - std::sqrt(std::max(0.0, 1 - t * t));
    case Interpolation::Elastic: {
      if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
      const double p = 0.3, s = p / 4;
      return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * (2 * pi) / p);
    }
    case Interpolation::Back: {
      const double s = 1.70158;
      // Dips below 0 before rising: t 0.5 gives about -0.088. Progress can therefore leave 0 .. 1,
      // and the apply methods have to cope with that.
      return t * t * ((s + 1) * t - s);
    }
    case Interpolation::Bounce: {
      // The bounce is defined falling in: 1 - the bouncing out.
      double u = 1 - t, out;
      if (u < 1 / 2.75)
        out = 7.5625 * u * u;
      else if (u < 2 / 2.75) {
        // Each branch moves u to the middle of its own arc. For t 0.5, u is 0.5 and becomes about
        // -0.045, out is 0.765625 and the result 0.234375.
        u -= 1.5 / 2.75;
        out = 7.5625 * u * u + 0.75;
      } else if (u < 2.5 / 2.75) {
        u -= 2.25 / 2.75;
        out = 7.5625 * u * u + 0.9375;
      } else {
        u -= 2.625 / 2.75;
        out = 7.5625 * u * u + 0.984375;
      }
      return 1 - out;
    }
  }
  return t;
}

bool SameName(std::string_view a, std::string_view b) { return CompareTextAscii(a, b) == 0; }

// The pointers are not owned: started enters them and stopped erases them, so an animation must
// leave the list before it is destroyed.
struct TClockState {
  std::vector<Animation*> running;
};
TClockState& ClockState() {
  static TClockState state;
  return state;
}

// The frame clock's time base.
double MonotonicSeconds() { return static_cast<double>(g_get_monotonic_time()) / 1e6; }

// The widget whose frame clock drives animations of ATarget.
GtkWidget* HostWidget(Object* ATarget) {
  // A target that is neither control nor form gives null, which makes started fall back to its
  // timer.
  if (auto* c = dynamic_cast<Control*>(ATarget)) return static_cast<GtkWidget*>(c->gtkWidget());
  if (auto* f = dynamic_cast<Form*>(ATarget)) return static_cast<GtkWidget*>(f->gtkWindow());
  return nullptr;
}

// What the trigger property AName of ATarget reads now; false when the
// target has no such property.
bool TriggerState(Object* ATarget, std::string_view AName, bool& AValue) {
  // AValue is written only when the property is known; on false it keeps what the caller put in.
  if (auto* c = dynamic_cast<Control*>(ATarget)) {
    if (SameName(AName, "IsVisible"))
      AValue = c->visible();
    else if (SameName(AName, "IsFocused"))
      AValue = c->isFocused();
    else if (SameName(AName, "IsMouseOver"))
      AValue = c->impl().mouseOver;
    else
      return false;
    return true;
  }
  if (auto* f = dynamic_cast<Form*>(ATarget)) {
    if (SameName(AName, "IsVisible"))
      AValue = f->visible();
    else if (SameName(AName, "IsFocused"))
      AValue = f->active();
    else
      return false;
    return true;
  }
  return false;
}

}  // namespace animation_detail

double Interpolate(Interpolation AInterpolation, AnimationType AType, double ATime) {
  using animation_detail::EaseIn;
  // Only the time is clamped, not the result, so the overshoot of Back and Elastic gets through.
  const double t = std::clamp(ATime, 0.0, 1.0);
  switch (AType) {
    case AnimationType::In:
      return EaseIn(AInterpolation, t);
    case AnimationType::Out:
      // Out is the curve turned by half a turn, and InOut joins two half-size copies at 0.5.
      // Quadratic at 0.25 gives 0.0625 for In, 0.4375 for Out and 0.125 for InOut.
      return 1 - EaseIn(AInterpolation, 1 - t);
    case AnimationType::InOut:
      return t < 0.5 ? EaseIn(AInterpolation, 2 * t) / 2 : 1 - EaseIn(AInterpolation, 2 - 2 * t) / 2;
  }
  return t;
}

// ---------------------------------------------------------------- clock

AnimationClock& AnimationClock::instance() {
  static AnimationClock clock;
  return clock;
}

void AnimationClock::setManual(bool AManual) {
  // Start times taken from one time base mean nothing in the other, so no animation may run on
  // across the switch.
  stopAll();
  FManual = AManual;
  FManualTime = 0;
}

void AnimationClock::advance(double ASeconds) {
  if (!FManual) return;
  FManualTime += ASeconds;
  // Animations may start, stop or go away while stepping: step a copy and
  // skip those gone meanwhile.
  const std::vector<Animation*> running = animation_detail::ClockState().running;
  for (Animation* a : running) {
    auto& now = animation_detail::ClockState().running;
    // The pointer is looked up by address before it is used, since the animation behind it may be
    // destroyed by now. One started during this step is not in the copy and gets its first step at
    // the next advance.
    if (std::find(now.begin(), now.end(), a) != now.end()) a->process(FManualTime);
  }
}

double AnimationClock::now() const { return FManual ? FManualTime : animation_detail::MonotonicSeconds(); }

// Halts everything where it is, without end values and without onFinish. The loop ends because
// stopped erases the entry just taken.
void AnimationClock::stopAll() {
  while (!animation_detail::ClockState().running.empty()) {
    Animation* a = animation_detail::ClockState().running.back();
    a->FRunning = false;
    stopped(*a);
  }
}

void AnimationClock::trigger(Object& ATarget, std::string_view AProperty, bool AValue) {
  for (Object* o : ATarget.children())
    if (auto* a = dynamic_cast<Animation*>(o)) a->triggerChanged(AProperty, AValue);
}

void AnimationClock::forget(Object& ATarget) {
  // A copy, because stopped erases from the list that would otherwise be walked.
  const std::vector<Animation*> running = animation_detail::ClockState().running;
  for (Animation* a : running)
    if (a->parent() == &ATarget) {
      a->FRunning = false;
      stopped(*a);
    }
}

size_t AnimationClock::runningCount() const { return animation_detail::ClockState().running.size(); }

// Picks what will step the animation: nothing in manual mode, the frame tick of a mapped widget,
// or else a timer. The choice holds until stopped, even if the widget is mapped or unmapped
// meanwhile.
void AnimationClock::started(Animation& AAnimation) {
  auto& running = animation_detail::ClockState().running;
  if (std::find(running.begin(), running.end(), &AAnimation) == running.end()) running.push_back(&AAnimation);
  if (FManual || AAnimation.FTickId || AAnimation.FTimeoutId) return;
  GtkWidget* host = animation_detail::HostWidget(AAnimation.target());
  if (!host || !gtk_widget_get_mapped(host)) {
    // No frames come for it: a timer at the usual frame rate steps it.
    AAnimation.FTimeoutId = g_timeout_add(
        16,
        +[](gpointer AData) -> gboolean {
          auto* a = static_cast<Animation*>(AData);
          App::guarded([&] { a->process(animation_detail::MonotonicSeconds()); });
          // The return value never ends the source; stopped removes it by its id, which therefore
          // has to stay valid until then.
          return G_SOURCE_CONTINUE;
        },
        &AAnimation);
    return;
  }
  // The reference keeps the widget alive until stopped has removed the callback from it, even if
  // the target lets go of it earlier.
  AAnimation.FTickWidget = g_object_ref(host);
  AAnimation.FTickId = gtk_widget_add_tick_callback(
      host,
      +[](GtkWidget*, GdkFrameClock* AClock, gpointer AData) -> gboolean {
        auto* a = static_cast<Animation*>(AData);
        // Frame time is in microseconds on the same scale as g_get_monotonic_time, so tick and
        // timer both hand process comparable seconds.
        const double now = static_cast<double>(gdk_frame_clock_get_frame_time(AClock)) / 1e6;
        App::guarded([&] { a->process(now); });
        return G_SOURCE_CONTINUE;
      },
      &AAnimation, nullptr);
}

void AnimationClock::stopped(Animation& AAnimation) {
  std::erase(animation_detail::ClockState().running, &AAnimation);
  // The widget is needed to remove the callback, so its reference is dropped afterwards. Clearing
  // the ids matters too: started installs nothing while one is set.
  if (AAnimation.FTickId) {
    auto* host = static_cast<GtkWidget*>(AAnimation.FTickWidget);
    gtk_widget_remove_tick_callback(host, AAnimation.FTickId);
    g_object_unref(host);
    AAnimation.FTickId = 0;
    AAnimation.FTickWidget = nullptr;
  }
  if (AAnimation.FTimeoutId) {
    g_source_remove(AAnimation.FTimeoutId);
    AAnimation.FTimeoutId = 0;
  }
}

// ---------------------------------------------------------------- Animation

Animation::Animation(Object* AOwner) : Object(AOwner) {}

Animation::~Animation() {
  // Without this the clock's list and the GTK callback would keep a pointer to a destroyed object.
  // No end value is applied and onFinish is not called.
  if (FRunning) {
    FRunning = false;
    AnimationClock::instance().stopped(*this);
  }
}

void Animation::start() {
  if (!target()) return;
  // A restart first releases the old tick or timer, without onFinish. The target keeps the value
  // reached, so prepare continues from there when FStartFromCurrent is set.
  if (FRunning) AnimationClock::instance().stopped(*this);
  FRunning = false;
  if (!prepare()) return;
  // finish puts this back into FInverse; triggerChanged replaces it after start for a run that is
  // inverse only once.
  FSavedInverse = FInverse;
  FRunning = true;
  // The manual clock starts now; the frame clock at its next frame.
  FStartTime = AnimationClock::instance().manual() ? AnimationClock::instance().now() : -1;
  AnimationClock::instance().started(*this);
  // Shows the first value at once instead of at the next frame. With a delay the target keeps its
  // own value until the delay is over.
  if (FDelay <= 0) apply(Interpolate(FInterpolation, FType, FInverse ? 1 : 0));
}

void Animation::process(double ANow) {
  if (!FRunning) return;
  // The first frame becomes time zero, so the wait between start and that frame does not shorten
  // the run.
  if (FStartTime < 0) FStartTime = ANow;
  double t = ANow - FStartTime - FDelay;
  if (t < 0) return;
  const double d = FDuration;
  const double cycle = FAutoReverse ? 2 * d : d;
  // A zero duration ends at once, even for a loop, which also keeps fmod and the division below
  // from a zero divisor.
  if (cycle <= 0 || (!FLoop && t >= cycle)) {
    finish(true);
    return;
  }
  if (FLoop) t = std::fmod(t, cycle);
  double p = t / d;
  // With a duration of 2, looping and reversing, t 7 wraps to 3 in the cycle of 4 and gives (4 -
  // 3) / 2 = 0.5 on the way back.
  if (FAutoReverse && t > d) p = (cycle - t) / d;
  // Turned before the easing, so an inverse run retraces the same curve backwards.
  if (FInverse) p = 1 - p;
  apply(Interpolate(FInterpolation, FType, p));
  if (onProcess) onProcess(this);
}

void Animation::finish(bool AApplyEnd) {
  // Keeps a stop after the end from calling onFinish a second time.
  if (!FRunning) return;
  if (AApplyEnd) {
    // After a reverse the value is back at its start.
    double p = FAutoReverse ? 0 : 1;
    if (FInverse) p = 1 - p;
    apply(Interpolate(FInterpolation, FType, p));
  }
  // The state is settled and the clock left before onFinish runs, so the handler finds a stopped
  // animation and may start it again.
  FRunning = false;
  FInverse = FSavedInverse;
  AnimationClock::instance().stopped(*this);
  if (onFinish) onFinish(this);
}

// Jumps to the value of a full run, also from within a delay or a loop; stopAtCurrent leaves the
// value reached. Both call onFinish.
void Animation::stop() { finish(true); }
void Animation::stopAtCurrent() { finish(false); }

// Every part of a list such as "IsVisible=true;IsMouseOver=true" must hold, and one must name
// AProperty, so a change of some other property starts nothing. The changed property is judged by
// AValue, the others by what the target reads now.
bool Animation::conditionHolds(const std::string& AConditions, std::string_view AProperty,
                               bool AValue) const {
  if (AConditions.empty()) return false;
  std::string_view rest = AConditions;
  bool mentions = false;
  while (!rest.empty()) {
    const size_t end = rest.find(';');
    std::string_view cond = TrimBlanks(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Skips empty parts, so a trailing semicolon does no harm; a part without "=" makes the whole
    // list fail.
    if (cond.empty()) continue;
    const size_t eq = cond.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = TrimBlanks(cond.substr(0, eq));
    const std::string_view value = TrimBlanks(cond.substr(eq + 1));
    bool current = AValue;
    if (animation_detail::SameName(name, AProperty))
      mentions = true;
    else if (!animation_detail::TriggerState(target(), name, current))
      return false;
    // A value other than "true" stands for false.
    if (animation_detail::SameName(value, "true") != current) return false;
  }
  return mentions;
}

void Animation::triggerChanged(std::string_view AProperty, bool AValue) {
  // FTrigger is asked first, so it wins when both lists hold.
  if (conditionHolds(FTrigger, AProperty, AValue)) {
    FInverse = false;
    start();
  } else if (conditionHolds(FTriggerInverse, AProperty, AValue)) {
    FInverse = true;
    start();
    // start has just saved the inverse flag as true; clearing the copy lets finish return FInverse
    // to false, so a later plain start runs forwards.
    FSavedInverse = false;
  }
}

// ---------------------------------------------------------------- kinds

namespace animation_detail {
const PropertyRegistry::Property* FindKind(Object* ATarget, const std::string& AName, bool AColor,
                                           const Object* AAnimation) {
  const PropertyRegistry::Property* p =
      ATarget ? PropertyRegistry::instance().find(*ATarget, AName) : nullptr;
  // Both sides are truth values: without AColor every kind but Color passes, so a float animation
  // can also drive an Int property.
  if (p && (p->kind == PropertyRegistry::Kind::Color) == AColor) return p;
  LogHook()->LogWarning(AAnimation, "Animation: %s has no property \"%s\"", {ClassNameOf(ATarget), AName});
  return nullptr;
}
}  // namespace animation_detail

bool FloatAnimation::prepare() {
  const auto* p = animation_detail::FindKind(target(), FPropertyName, false, this);
  // Stored before the check, so a failed lookup also clears the property of an earlier run.
  FProperty = p;
  if (!p) return false;
  // Read once per start and then fixed; apply works from FFrom, not from the moving value.
  FFrom = FStartFromCurrent ? p->get(*target()) : FStartValue;
  return true;
}

void FloatAnimation::apply(double AProgress) {
  const PropertyRegistry::Property* p = FProperty;
  if (p && target()) p->set(*target(), FFrom + (FStopValue - FFrom) * AProgress);
}

void IntAnimation::apply(double AProgress) {
  const PropertyRegistry::Property* p = FProperty;
  // Rounded to the nearest whole number: from 0 to 10, progress 0.26 sets 3.
  if (p && target()) p->set(*target(), std::round(FFrom + (FStopValue - FFrom) * AProgress));
}

bool ColorAnimation::prepare() {
  const auto* p = animation_detail::FindKind(target(), FPropertyName, true, this);
  FProperty = p;
  if (!p) return false;
  // Colors travel through the registry as double, which holds any 32-bit value exactly.
  FFrom = FStartFromCurrent ? static_cast<AlphaColor>(p->get(*target())) : FStartValue;
  return true;
}

void ColorAnimation::apply(double AProgress) {
  const PropertyRegistry::Property* p = FProperty;
  if (!p || !target()) return;
  AlphaColor c = 0;
  // Each byte is blended by itself, since blending the whole number would carry from one channel
  // into the next. From 0 to 255, progress 0.5 gives 128; the clamp catches curves that overshoot.
  for (int shift = 0; shift < 32; shift += 8) {
    const double a = (FFrom >> shift) & 0xFF, b = (FStopValue >> shift) & 0xFF;
    const double v = std::clamp(std::round(a + (b - a) * AProgress), 0.0, 255.0);
    c |= static_cast<AlphaColor>(v) << shift;
  }
  p->set(*target(), c);
}

// ---------------------------------------------------------------- registry

PropertyRegistry& PropertyRegistry::instance() {
  static PropertyRegistry registry;
  return registry;
}

void PropertyRegistry::addProperty(Property AProperty) { FProperties.push_back(std::move(AProperty)); }

const PropertyRegistry::Property* PropertyRegistry::find(Object& ATarget, std::string_view AName) const {
  // Searched from the back, so a later registration wins over an earlier one of the same name.
  // appliesTo separates names shared by types, such as "Width" of Control and Form.
  for (auto it = FProperties.rbegin(); it != FProperties.rend(); ++it)
    if (animation_detail::SameName(it->name, AName) && it->appliesTo(ATarget)) return &*it;
  return nullptr;
}

// Has to run before animations of these properties start: prepare fails for an unknown name, and
// start then does nothing.
void RegisterStandardProperties() {
  PropertyRegistry& r = PropertyRegistry::instance();
  using K = PropertyRegistry::Kind;
  auto f = [](double v) { return static_cast<float>(v); };
  r.add<Control>(
      "Position.X", K::Float, [](Control& c) { return c.position().x; },
      [f](Control& c, double v) { c.setX(f(v)); });
  r.add<Control>(
      "Position.Y", K::Float, [](Control& c) { return c.position().y; },
      [f](Control& c, double v) { c.setY(f(v)); });
  for (const char* name : {"Width", "Size.Width"})
    r.add<Control>(
        name, K::Float, [](Control& c) { return c.width(); },
        [f](Control& c, double v) { c.setWidth(f(v)); });
  for (const char* name : {"Height", "Size.Height"})
    r.add<Control>(
        name, K::Float, [](Control& c) { return c.height(); },
        [f](Control& c, double v) { c.setHeight(f(v)); });
  r.add<Control>(
      "Opacity", K::Float, [](Control& c) { return c.opacity(); },
      [f](Control& c, double v) { c.setOpacity(f(v)); });
  struct TSide {
    const char* name;
    float Bounds::*field;
  };
  for (TSide side : {TSide{"Left", &Bounds::left}, TSide{"Top", &Bounds::top}, TSide{"Right", &Bounds::right},
                     TSide{"Bottom", &Bounds::bottom}}) {
    // side is captured by value, because the accessors run long after the loop variable is gone.
    r.add<Control>(
        std::string("Margins.") + side.name, K::Float, [side](Control& c) { return c.margins().*side.field; },
        [side, f](Control& c, double v) {
          // The current margins are read at each step and one side replaced, so animations of
          // different sides can run together.
          Bounds b = c.margins();
          b.*side.field = f(v);
          c.setMargins(b);
        });
    r.add<Control>(
        std::string("Padding.") + side.name, K::Float, [side](Control& c) { return c.padding().*side.field; },
        [side, f](Control& c, double v) {
          Bounds b = c.padding();
          b.*side.field = f(v);
          c.setPadding(b);
        });
  }
  r.add<Rectangle>(
      "Stroke.Thickness", K::Float, [](Rectangle& c) { return c.strokeThickness(); },
      [f](Rectangle& c, double v) { c.setStrokeThickness(f(v)); });
  r.add<Rectangle>(
      "Fill.Color", K::Color, [](Rectangle& c) { return c.fillColor(); },
      [](Rectangle& c, double v) { c.setFillColor(static_cast<AlphaColor>(v)); });
  r.add<Rectangle>(
      "Stroke.Color", K::Color, [](Rectangle& c) { return c.strokeColor(); },
      [](Rectangle& c, double v) { c.setStrokeColor(static_cast<AlphaColor>(v)); });
  // Rounds where a plain cast would cut off: 99.7 becomes 100, not 99.
  auto i = [](double v) { return static_cast<int>(std::lround(v)); };
  r.add<Form>(
      "Left", K::Int, [](Form& w) { return w.left(); }, [i](Form& w, double v) { w.setLeft(i(v)); });
  r.add<Form>(
      "Top", K::Int, [](Form& w) { return w.top(); }, [i](Form& w, double v) { w.setTop(i(v)); });
  r.add<Form>(
      "Width", K::Int, [](Form& w) { return w.width(); }, [i](Form& w, double v) { w.setWidth(i(v)); });
  r.add<Form>(
      "Height", K::Int, [](Form& w) { return w.height(); }, [i](Form& w, double v) { w.setHeight(i(v)); });
  // Comes last, so for a shared name and target find would meet its entries before those above.
  RegisterDrawnProperties();
}

}  // namespace q3x::ui
