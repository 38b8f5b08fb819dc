// The reference-counted window and frames (counts, destruction once and on
// the main thread, the leak tracker's check) and the layout routines of the
// scene views, under a private X server.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLeakTracker.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XInterfacedForm.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x::interfaced_frame_test {

struct TProbe {
  int destroyed = 0;
  bool onMainThread = false;
  int32_t countWhileConstructing = -1;
};

class TProbeFrame : public TInterfacedFrame {
 public:
  explicit TProbeFrame(TProbe& AProbe, ui::Object* AOwner = nullptr)
      : TInterfacedFrame(AOwner), FProbe(AProbe) {
    FProbe.countWhileConstructing = RefCount();
  }
  ~TProbeFrame() override {
    ++FProbe.destroyed;
    FProbe.onMainThread = IsMainThread();
  }

 protected:
  void BeforeDestruction() override {
    TInterfacedFrame::BeforeDestruction();
    // A reference taken and dropped while the frame goes must not destroy it again.
    IInterfacePtr again(static_cast<IInterface*>(this));
    again.reset();
  }

 private:
  TProbe& FProbe;
};

class TProbeForm : public TInterfacedForm {
 public:
  explicit TProbeForm(TProbe& AProbe) : FProbe(AProbe) {}
  ~TProbeForm() override {
    ++FProbe.destroyed;
    FProbe.onMainThread = IsMainThread();
  }

 private:
  TProbe& FProbe;
};

class TProbeFinalizableFrame : public TFinalizableInterfacedFrame {
 public:
  explicit TProbeFinalizableFrame(TProbe& AProbe) : FProbe(AProbe) {}
  ~TProbeFinalizableFrame() override { ++FProbe.destroyed; }

 private:
  TProbe& FProbe;
};

class InterfacedFrameTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(ui::test::StartApp());
  }
};

TEST_F(InterfacedFrameTest, CountRules) {
  TProbe probe;
  TProbeFrame* frame = TInterfacedFrame::Create<TProbeFrame>(probe);
  EXPECT_EQ(probe.countWhileConstructing, 1);
  // Never referenced: count 0 and alive.
  EXPECT_EQ(frame->RefCount(), 0);
  EXPECT_EQ(probe.destroyed, 0);
  {
    IInterfacePtr first(static_cast<IInterface*>(frame));
    IInterfacePtr second = first;
    EXPECT_EQ(frame->RefCount(), 2);
    first.reset();
    EXPECT_EQ(probe.destroyed, 0);
  }
  // The last release destroyed it once, on the main thread (ASan would
  // report a second destruction).
  EXPECT_EQ(probe.destroyed, 1);
  EXPECT_TRUE(probe.onMainThread);

  // Queries answer IInterface and nothing else.
  TProbe other;
  Ptr<IInterface> held(static_cast<IInterface*>(TInterfacedFrame::Create<TProbeFrame>(other)));
  EXPECT_FALSE(Supports<IQ3XFinalizable>(held));
  EXPECT_TRUE(SameObject(Query<IInterface>(held), held));
}

// Freeing a referenced frame is an invalid pointer; freeing an unreferenced
// one destroys it once, though BeforeDestruction takes and drops a reference.
TEST_F(InterfacedFrameTest, Free) {
  TProbe probe;
  TProbeFrame* frame = TInterfacedFrame::Create<TProbeFrame>(probe);
  IInterfacePtr ref(static_cast<IInterface*>(frame));
  EXPECT_THROW(frame->Free(), EInvalidPointer);
  EXPECT_EQ(probe.destroyed, 0);
  EXPECT_EQ(frame->RefCount(), 1);
  EXPECT_FALSE(frame->Destroying());
  ref.reset();
  EXPECT_EQ(probe.destroyed, 1);

  TProbe unreferenced;
  TInterfacedFrame::Create<TProbeFrame>(unreferenced)->Free();
  EXPECT_EQ(unreferenced.destroyed, 1);
}

// The last release, or freeing, on a pool thread logs the assertion and
// hands the destruction to the main thread.
TEST_F(InterfacedFrameTest, EndOffTheMainThreadDestroysOnTheMainThread) {
  struct TKind {
    const char* expected;
    std::function<IInterface*(TProbe&)> create;
    std::function<void(IInterface*)> free;
  } kinds[] = {
      {"[ASSERT] TInterfacedFrame.DestroyTProbeFrame (File: ",
       [](TProbe& p) { return static_cast<IInterface*>(TInterfacedFrame::Create<TProbeFrame>(p)); },
       [](IInterface* AObject) { dynamic_cast<TProbeFrame*>(AObject)->Free(); }},
      {"[ASSERT] TInterfacedForm.DestroyTProbeForm (File: ",
       [](TProbe& p) { return static_cast<IInterface*>(TInterfacedForm::Create<TProbeForm>(p)); },
       [](IInterface* AObject) { dynamic_cast<TProbeForm*>(AObject)->Free(); }},
  };
  for (const TKind& k : kinds) {
    for (const bool viaFree : {false, true}) {
      SCOPED_TRACE(std::string(k.expected) + (viaFree ? " freed" : " released"));
      test::TLogCapture capture;
      TProbe probe;
      IInterface* object = k.create(probe);
      if (viaFree) {
        std::thread pool([&] { k.free(object); });
        pool.join();
      } else {
        IInterfacePtr ref(object);
        std::thread pool([r = std::move(ref)]() mutable { r.reset(); });
        pool.join();
      }
      EXPECT_EQ(probe.destroyed, 0);
      ASSERT_EQ(capture->Lines().size(), 1u);
      EXPECT_EQ(capture->Lines()[0].Level, lvError);
      EXPECT_EQ(capture->Lines()[0].Text.rfind(k.expected, 0), 0u) << capture->Lines()[0].Text;
      ProcessMainThreadQueue();
      EXPECT_EQ(probe.destroyed, 1);
      EXPECT_TRUE(probe.onMainThread);
    }
  }
}

// The count alone owns a frame made with an owner: the owner going first
// neither destroys a referenced frame nor leaves a queued destruction to run
// on freed memory. A parent (a control or a window) going first takes a
// referenced frame out of the tree, and its last release destroys it; an
// unreferenced one goes with the parent and its queued destruction is a no-op.
TEST_F(InterfacedFrameTest, OwnerAndParentGoingFirst) {
  struct TCase {
    const char* name;
    bool placeUnderOwner;
    bool ownerIsForm;
    bool releaseOnPool;
    int destroyedWithOwner;
  } cases[] = {
      {"held, owner deleted", false, false, false, 0},
      {"released on a pool thread, owner deleted", false, false, true, 0},
      {"placed under the owner, released on a pool thread", true, false, true, 1},
      {"placed under the owner, held", true, false, false, 0},
      {"placed on a window, held", true, true, false, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TLogCapture capture;
    TProbe probe;
    ui::Object* owner = c.ownerIsForm ? static_cast<ui::Object*>(new ui::Form()) : new ui::Control();
    TProbeFrame* frame = TInterfacedFrame::Create<TProbeFrame>(probe, owner);
    EXPECT_TRUE(owner->components().empty());
    if (c.placeUnderOwner) frame->setParent(owner);
    IInterfacePtr ref(static_cast<IInterface*>(frame));
    if (c.releaseOnPool) {
      std::thread pool([r = std::move(ref)]() mutable { r.reset(); });
      pool.join();
    }
    delete owner;
    EXPECT_EQ(probe.destroyed, c.destroyedWithOwner);
    if (!c.releaseOnPool) {
      EXPECT_EQ(frame->RefCount(), 1);
      EXPECT_EQ(frame->parent(), nullptr);
      ref.reset();
    }
    ProcessMainThreadQueue();
    EXPECT_EQ(probe.destroyed, 1);
    EXPECT_TRUE(probe.onMainThread);
    for (const test::TLoggedLine& l : capture->Lines())
      EXPECT_EQ(l.Text.find("freed while referenced"), std::string::npos) << l.Text;
  }
}

// Creation belongs to the main thread: off it the check fails before any
// widget is made.
TEST_F(InterfacedFrameTest, CreationOffTheMainThreadIsRefused) {
  test::TLogCapture capture;
  TProbe probe;
  bool aborted = false;
  std::thread pool([&] {
    try {
      TInterfacedFrame::Create<TProbeFrame>(probe);
    } catch (const EAbort&) {
      aborted = true;
    }
  });
  pool.join();
  EXPECT_TRUE(aborted);
  EXPECT_EQ(probe.countWhileConstructing, -1);
  ASSERT_EQ(capture->Lines().size(), 1u);
  EXPECT_EQ(capture->Lines()[0].Text.rfind("[ASSERT] c (File: ", 0), 0u) << capture->Lines()[0].Text;
}

TEST_F(InterfacedFrameTest, LeakTrackerChecksTheFinalizeCount) {
  struct TCase {
    int finalizes;
    std::vector<std::string> debugLines;
  } cases[] = {
      {0, {"FFinalizeCalledCount = 0 on TProbeFinalizableFrame.Destroy"}},
      {1, {}},
      {2, {"FFinalizeCalledCount = 2 on TProbeFinalizableFrame.Destroy"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.finalizes);
    test::TLogCapture capture;
    TProbe probe;
    auto* frame = TInterfacedFrame::Create<TProbeFinalizableFrame>(probe);
    EXPECT_EQ(TrackedInstanceCount(frame), 1);
    Ptr<IQ3XFinalizable> ref(static_cast<IQ3XFinalizable*>(frame));
    for (int i = 0; i < c.finalizes; ++i) ref->Finalize();
    EXPECT_EQ(IsIntfFinalized(ref), c.finalizes > 0);
    ref.reset();
    EXPECT_EQ(probe.destroyed, 1);
    std::vector<std::string> debug;
    for (const test::TLoggedLine& l : capture->Lines())
      if (l.Level == lvDebug) debug.push_back(l.Text);
    EXPECT_EQ(debug, c.debugLines);
  }
}

TEST_F(InterfacedFrameTest, ResizeConstrainedLayout) {
  ui::Layout parent;
  parent.setSize({1500, 600});
  auto* content = new ui::Layout(&parent);
  content->setParent(&parent);
  content->setAlign(ui::Align::Client);
  const TQ3XLayoutLimits maxWidth{0, 0, 1100, 0};
  ResizeConstrainedLayout(content, maxWidth, true, nullptr);
  EXPECT_EQ(content->padding(), (ui::Bounds{200, 0, 200, 0}));
  EXPECT_FLOAT_EQ(content->width(), 1500);  // the size stays the parent's

  // Narrower than the maximum: the default padding, or none without one.
  parent.setSize({900, 600});
  const ui::Bounds defaults{5, 6, 7, 8};
  ResizeConstrainedLayout(content, maxWidth, true, &defaults);
  EXPECT_EQ(content->padding(), defaults);
  ResizeConstrainedLayout(content, maxWidth, true, nullptr);
  EXPECT_EQ(content->padding(), ui::Bounds{});

  // Not filling its parent: the limits act on the size, then it is centred.
  struct TCase {
    ui::SizeF size;
    TQ3XLayoutLimits limits;
    ui::RectF expected;
  } cases[] = {
      {{50, 50}, {100, 0, 0, 0}, {150, 125, 100, 50}},
      {{50, 50}, {0, 80, 0, 0}, {175, 110, 50, 80}},
      {{500, 500}, {0, 0, 300, 200}, {50, 50, 300, 200}},
      {{500, 500}, {600, 0, 300, 0}, {50, -100, 300, 500}},  // the maximum applies after the minimum
  };
  ui::Layout box;
  box.setSize({400, 300});
  for (const TCase& c : cases) {
    auto* child = new ui::Layout(&box);
    child->setParent(&box);
    child->setSize(c.size);
    ResizeConstrainedLayout(child, c.limits, true, nullptr);
    EXPECT_EQ(child->boundsRect(), c.expected) << c.size.width << "x" << c.size.height;
    delete child;
  }
  ResizeConstrainedLayout(nullptr, maxWidth, true, nullptr);  // nothing
}

TEST_F(InterfacedFrameTest, CalcTextHeight) {
  ui::Form form;
  auto* label = new ui::Label(&form);
  label->setParent(&form);
  label->setWidth(120);
  const float empty = CalcTextHeight(label, "");
  EXPECT_GT(empty, 0);
  EXPECT_FLOAT_EQ(empty, CalcTextHeight(label, "Hello"));
  // Word wrap at the control's width.
  const float wrapped = CalcTextHeight(label, "several words that cannot fit on one line of this label");
  EXPECT_GT(wrapped, 2.5f * empty);
  label->setWidth(2000);
  EXPECT_FLOAT_EQ(CalcTextHeight(label, "several words that cannot fit on one line of this label"), empty);
}

}  // namespace q3x::interfaced_frame_test
