// Property animations of the view layer.
//
// An animation is an object whose parent is its target; it changes one
// property of the target, named case-insensitively by a dotted path
// ("Position.X", "Width", "Opacity", "Margins.Left" …) looked up in the
// property registry. All animations are driven by one clock: on screen by
// the frame clock of the target's window (one step per frame), in tests by
// a manual clock that moves only when told. A target that no shown window
// draws steps on a 16 ms timer instead.
//
// Timing: after the delay the value runs from the start to the stop value
// in the duration, shaped by the interpolation and type; auto-reverse runs
// it back in a second duration; loop repeats for ever. At the end the stop
// value (the start value after a reverse) is set and the finish event runs
// once. stop() jumps to that end; stopAtCurrent() keeps the value reached.
// A trigger "IsVisible=true" starts the animation when the target's
// property takes that value; the inverse trigger runs it backwards.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "Packages/UI/Q3XUIObject.h"
#include "Packages/UI/Q3XUITypes.h"

namespace q3x::ui {

class Control;
class Animation;

enum class AnimationType { In, Out, InOut };
enum class Interpolation {
  Linear,
  Quadratic,
  Cubic,
  Quartic,
  Quintic,
  Sinusoidal,
  Exponential,
  Circular,
  Elastic,
  Back,
  Bounce
};

// The eased progress (0 → 1, overshooting for Elastic and Back) at ATime in [0, 1].
double Interpolate(Interpolation AInterpolation, AnimationType AType, double ATime);

// Animatable properties by name.
class PropertyRegistry {
 public:
  enum class Kind { Float, Int, Color };
  struct Property {
    std::string name;
    Kind kind;
    std::function<bool(Object&)> appliesTo;
    std::function<double(Object&)> get;
    std::function<void(Object&, double)> set;
  };

  static PropertyRegistry& instance();
  // Registers AName for objects of class T (a later registration of the
  // same name for the same class wins).
  template <class T>
  void add(const std::string& AName, Kind AKind, std::function<double(T&)> AGet,
           std::function<void(T&, double)> ASet) {
    addProperty({AName, AKind, [](Object& o) { return dynamic_cast<T*>(&o) != nullptr; },
                 [g = std::move(AGet)](Object& o) { return g(dynamic_cast<T&>(o)); },
                 [s = std::move(ASet)](Object& o, double v) { s(dynamic_cast<T&>(o), v); }});
  }
  // The property AName (any letter case) of ATarget, or null.
  const Property* find(Object& ATarget, std::string_view AName) const;

 private:
  void addProperty(Property AProperty);
  // A deque: running animations hold pointers to properties while more are added.
  std::deque<Property> FProperties;
};

class AnimationClock {
 public:
  static AnimationClock& instance();

  // A manual clock moves only by advance(); switching resets it to 0.
  void setManual(bool AManual);
  bool manual() const { return FManual; }
  // Manual clock only: moves the time on and steps every running animation.
  void advance(double ASeconds);
  // Seconds on the clock.
  double now() const;

  // Stops every running animation where it is (no finish events).
  void stopAll();
  // The target's trigger property AProperty now reads AValue: starts the
  // animations below it whose trigger (or inverse trigger) matches.
  void trigger(Object& ATarget, std::string_view AProperty, bool AValue);
  // ATarget is going away.
  void forget(Object& ATarget);
  size_t runningCount() const;

 private:
  friend class Animation;
  void started(Animation& AAnimation);
  void stopped(Animation& AAnimation);
  bool FManual = false;
  double FManualTime = 0;
};

class Animation : public Object {
 public:
  using AnimationEvent = std::function<void(Animation* ASender)>;

  explicit Animation(Object* AOwner = nullptr);
  ~Animation() override;

  double duration() const { return FDuration; }
  void setDuration(double ASeconds) { FDuration = ASeconds; }
  double delay() const { return FDelay; }
  void setDelay(double ASeconds) { FDelay = ASeconds; }
  bool loop() const { return FLoop; }
  void setLoop(bool ALoop) { FLoop = ALoop; }
  bool autoReverse() const { return FAutoReverse; }
  void setAutoReverse(bool AAutoReverse) { FAutoReverse = AAutoReverse; }
  bool inverse() const { return FInverse; }
  void setInverse(bool AInverse) { FInverse = AInverse; }
  AnimationType animationType() const { return FType; }
  void setAnimationType(AnimationType AType) { FType = AType; }
  Interpolation interpolation() const { return FInterpolation; }
  void setInterpolation(Interpolation AInterpolation) { FInterpolation = AInterpolation; }
  // "IsVisible=true" and the like (IsVisible, IsFocused, IsMouseOver);
  // several conditions with ";" must all hold: the one that changed and the
  // others as the target reads now.
  const std::string& trigger() const { return FTrigger; }
  void setTrigger(const std::string& ATrigger) { FTrigger = ATrigger; }
  const std::string& triggerInverse() const { return FTriggerInverse; }
  void setTriggerInverse(const std::string& ATrigger) { FTriggerInverse = ATrigger; }

  void start();
  void stop();
  void stopAtCurrent();
  bool running() const { return FRunning; }

  AnimationEvent onProcess, onFinish;

  // The clock's step: the time on the clock now.
  void process(double ANow);
  // For the clock: what a trigger change means to this animation.
  void triggerChanged(std::string_view AProperty, bool AValue);

 protected:
  // Reads what the animation needs before its first step; false when it
  // cannot run (no such property).
  virtual bool prepare() = 0;
  // Sets the target's property at AProgress (0 = start, 1 = stop value).
  virtual void apply(double AProgress) = 0;
  Object* target() const { return parent(); }

 private:
  friend class AnimationClock;
  void finish(bool AApplyEnd);
  bool conditionHolds(const std::string& AConditions, std::string_view AProperty, bool AValue) const;

  double FDuration = 0.2, FDelay = 0;
  bool FLoop = false, FAutoReverse = false, FInverse = false, FSavedInverse = false;
  AnimationType FType = AnimationType::In;
  Interpolation FInterpolation = Interpolation::Linear;
  std::string FTrigger, FTriggerInverse;
  bool FRunning = false;
  double FStartTime = -1;  // clock time of the start; < 0 until the first step
  unsigned FTickId = 0;    // a frame-clock tick callback on FTickWidget
  void* FTickWidget = nullptr;
  unsigned FTimeoutId = 0;  // a timer where no window draws the target
};

class FloatAnimation : public Animation {
 public:
  explicit FloatAnimation(Object* AOwner = nullptr) : Animation(AOwner) {}
  const std::string& propertyName() const { return FPropertyName; }
  void setPropertyName(const std::string& AName) { FPropertyName = AName; }
  double startValue() const { return FStartValue; }
  void setStartValue(double AValue) { FStartValue = AValue; }
  double stopValue() const { return FStopValue; }
  void setStopValue(double AValue) { FStopValue = AValue; }
  bool startFromCurrent() const { return FStartFromCurrent; }
  void setStartFromCurrent(bool AFromCurrent) { FStartFromCurrent = AFromCurrent; }

 protected:
  bool prepare() override;
  void apply(double AProgress) override;
  double FStartValue = 0, FStopValue = 0, FFrom = 0;
  bool FStartFromCurrent = false;
  std::string FPropertyName;
  const PropertyRegistry::Property* FProperty = nullptr;
};

// Whole numbers ("Left" and "Top" of a form): the value is rounded.
class IntAnimation : public FloatAnimation {
 public:
  explicit IntAnimation(Object* AOwner = nullptr) : FloatAnimation(AOwner) {}

 protected:
  void apply(double AProgress) override;
};

// Colours ("Fill.Color"): each channel runs on its own.
class ColorAnimation : public Animation {
 public:
  explicit ColorAnimation(Object* AOwner = nullptr) : Animation(AOwner) {}
  const std::string& propertyName() const { return FPropertyName; }
  void setPropertyName(const std::string& AName) { FPropertyName = AName; }
  AlphaColor startValue() const { return FStartValue; }
  void setStartValue(AlphaColor AValue) { FStartValue = AValue; }
  AlphaColor stopValue() const { return FStopValue; }
  void setStopValue(AlphaColor AValue) { FStopValue = AValue; }
  bool startFromCurrent() const { return FStartFromCurrent; }
  void setStartFromCurrent(bool AFromCurrent) { FStartFromCurrent = AFromCurrent; }

 protected:
  bool prepare() override;
  void apply(double AProgress) override;

 private:
  AlphaColor FStartValue = 0, FStopValue = 0, FFrom = 0;
  bool FStartFromCurrent = false;
  std::string FPropertyName;
  const PropertyRegistry::Property* FProperty = nullptr;
};

// Registers the properties of the layer's controls and forms (App::initialize).
void RegisterStandardProperties();

}  // namespace q3x::ui
