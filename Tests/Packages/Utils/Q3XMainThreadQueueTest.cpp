#include "Packages/Utils/Q3XMainThreadQueue.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace main_thread_queue_test {

using namespace std::chrono_literals;

// Records what ran, from any thread.
struct TTrace {
  std::mutex Lock;
  std::vector<std::string> Items;
  void Add(std::string s) {
    std::lock_guard g(Lock);
    Items.push_back(std::move(s));
  }
  std::vector<std::string> Get() {
    std::lock_guard g(Lock);
    return Items;
  }
};

// Every test starts with the queue empty (what the objects of earlier tests
// queued runs first) and leaves it empty.
class MainThreadQueueTest : public testing::Test {
 protected:
  void SetUp() override { Drain(); }
  void TearDown() override { Drain(); }
  // Bounded, so that an entry that queues itself again cannot keep it going.
  static void Drain() {
    for (int round = 0; round < 1000 && ProcessMainThreadQueue() > 0; ++round) {
    }
  }
};

TEST_F(MainThreadQueueTest, QueuesOnTheMainThreadTooAndRunsInOrder) {
  TTrace trace;
  ForceQueue([&] {
    trace.Add("a");
    // Queued from inside an entry: runs after what was queued before it.
    ForceQueue([&] { trace.Add("c"); });
  });
  ForceQueue([&] { trace.Add("b"); });
  EXPECT_TRUE(trace.Get().empty()) << "ForceQueue never runs the entry at once";

  EXPECT_EQ(ProcessMainThreadQueue(), 2u) << "only the entries queued before the call";
  EXPECT_EQ(trace.Get(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ProcessMainThreadQueue(), 1u);
  EXPECT_EQ(trace.Get(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MainThreadQueueTest, EntriesFromWorkersRunOnTheMainThreadInTheirOrder) {
  constexpr int kThreads = 3, kPerThread = 200;
  std::mutex lock;
  std::vector<int> order[kThreads];
  std::atomic<int> offMain{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        ForceQueue([&, t, i] {
          if (!IsMainThread()) ++offMain;
          std::lock_guard g(lock);
          order[t].push_back(i);
        });
    });
  for (auto& w : workers) w.join();
  RunMainContextUntilIdle();
  EXPECT_EQ(offMain.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(order[t].size(), size_t(kPerThread));
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(order[t][i], i) << "thread " << t;
  }
}

TEST_F(MainThreadQueueTest, SourceRunsBelowRedrawAndAboveLowerPriorities) {
  TTrace trace;
  auto addIdle = [](int priority, TTrace* t, const char* name) {
    struct TData {
      TTrace* Trace;
      std::string Name;
    };
    g_idle_add_full(
        priority,
        [](gpointer p) -> gboolean {
          auto* d = static_cast<TData*>(p);
          d->Trace->Add(d->Name);
          return G_SOURCE_REMOVE;
        },
        new TData{t, name}, [](gpointer p) { delete static_cast<TData*>(p); });
  };
  addIdle(MainThreadQueuePriority + 10, &trace, "lower");
  ForceQueue([&] { trace.Add("queue"); });
  addIdle(MainThreadQueuePriority - 10, &trace, "redraw");
  // One iteration dispatches the ready sources of the best priority only, so
  // the three run in priority order. Sources that other code of the process
  // left in the default context may take iterations of their own: iterate
  // until the three ran.
  for (int i = 0; i < 10000 && trace.Get().size() < 3; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(trace.Get(), (std::vector<std::string>{"redraw", "queue", "lower"}));
}

TEST_F(MainThreadQueueTest, OneDispatchYieldsAfterItsBudget) {
  constexpr int kEntries = 20;
  std::atomic<int> ran{0};
  for (int i = 0; i < kEntries; ++i)
    ForceQueue([&] {
      std::this_thread::sleep_for(2ms);
      ++ran;
    });
  // The first dispatch of the queue's source (iterations that dispatch
  // other sources of the process run none of it).
  for (int i = 0; i < 10000 && ran.load() == 0; ++i) g_main_context_iteration(nullptr, FALSE);
  const int first = ran.load();
  EXPECT_GE(first, 1);
  EXPECT_LT(first, kEntries) << "a dispatch gives control back to the main loop";
  RunMainContextUntilIdle();
  EXPECT_EQ(ran.load(), kEntries);
}

TEST_F(MainThreadQueueTest, NestedMainLoopKeepsTheOrder) {
  TTrace trace;
  ForceQueue([&] {
    trace.Add("1 begins");
    // A modal loop inside an entry goes on delivering the later entries.
    RunMainContextUntilIdle();
    trace.Add("1 ends");
  });
  ForceQueue([&] { trace.Add("2"); });
  ForceQueue([&] { trace.Add("3"); });
  RunMainContextUntilIdle();
  EXPECT_EQ(trace.Get(), (std::vector<std::string>{"1 begins", "2", "3", "1 ends"}));
}

TEST_F(MainThreadQueueTest, WhatAnEntryRaisesIsDroppedOrLoggedAndTheNextRuns) {
  test::TLogCapture log;
  bool after = false;
  ForceQueue([] { throw EAbort(); });
  ForceQueue([] { throw std::runtime_error("broken entry"); });
  ForceQueue([] { throw 42; });
  ForceQueue([&] { after = true; });
  RunMainContextUntilIdle();
  EXPECT_TRUE(after);
  auto lines = log->Lines();
  ASSERT_EQ(lines.size(), 2u) << "the silent abort leaves no line";
  EXPECT_EQ(lines[0].Level, lvError);
  EXPECT_EQ(lines[0].Category, "TQ3XMainThreadQueue");
  EXPECT_NE(lines[0].Text.find("broken entry"), std::string::npos);
  EXPECT_EQ(lines[1].Level, lvError);
}

TEST_F(MainThreadQueueTest, SynchronizeWaitsForTheMainThread) {
  std::atomic<bool> ranOnMain{false}, returned{false};
  std::thread worker([&] {
    Synchronize([&] { ranOnMain = IsMainThread(); });
    returned = true;
  });
  EXPECT_TRUE(WaitPumping([&] { return returned.load(); }, 10000));
  worker.join();
  EXPECT_TRUE(ranOnMain.load());

  // On the main thread it runs at once.
  bool inline_ = false;
  Synchronize([&] { inline_ = true; });
  EXPECT_TRUE(inline_);
}

TEST_F(MainThreadQueueTest, SynchronizeRaisesInTheCaller) {
  std::string caught;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    try {
      Synchronize([] { throw EConvertError("bad value"); });
    } catch (const EConvertError& e) {
      caught = e.Message();
    }
    done = true;
  });
  EXPECT_TRUE(WaitPumping([&] { return done.load(); }, 10000));
  worker.join();
  EXPECT_EQ(caught, "bad value");
}

TEST_F(MainThreadQueueTest, SynchronizeWhoseEntryIsDroppedAborts) {
  std::atomic<bool> aborted{false}, queued{false};
  std::thread worker([&] {
    try {
      queued = true;
      Synchronize([] { FAIL() << "dropped entries never run"; });
    } catch (const EAbort&) {
      aborted = true;
    }
  });
  while (!queued) std::this_thread::yield();
  // Detaching drops what is queued; the waiting worker must not hang.
  while (!aborted) {
    DetachMainThreadQueue();
    std::this_thread::sleep_for(1ms);
  }
  AttachMainThreadQueue();
  worker.join();
  EXPECT_TRUE(aborted.load());
}

TEST_F(MainThreadQueueTest, WaitPumpingGivesUpAfterItsTimeOut) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitPumping([] { return false; }, 20));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 20ms);
}

}  // namespace main_thread_queue_test
}  // namespace q3x
