#include "Packages/Utils/Native/Q3XCPUUsage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Packages/Utils/Q3XLinuxVexloLibBase.h"

namespace q3x::cpu_usage_test {

class CPUUsageTest : public ::testing::Test {
 protected:
  void WriteStat(const std::string& ACpuLine) {
    std::ofstream out(FPath, std::ios::trunc);
    out << ACpuLine << "\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 12345 0 0\nctxt 999\n";
  }
  std::string FPath = (std::filesystem::temp_directory_path() /
                       ("vexlo-stat-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                          .string();
  void TearDown() override { std::filesystem::remove(FPath); }
};

TEST_F(CPUUsageTest, ParsesProcessorLinesWithMissingCountersAsZero) {
  WriteStat("cpu  10 20 30 40 50");
  auto table = TQ3XCPUUsageSampler::ReadTimes(FPath);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].Name, "tot");
  EXPECT_EQ(table[0].Counters[2], 30u);
  EXPECT_EQ(table[0].Counters[4], 50u);
  EXPECT_EQ(table[0].Counters[9], 0u);
  EXPECT_EQ(table[1].Name, "0");
  EXPECT_EQ(table[1].Counters[9], 10u);
}

TEST_F(CPUUsageTest, PercentFromTheDifferenceOfTwoSamples) {
  TQ3XCPUUsageSampler sampler(FPath);
  WriteStat("cpu  1000 0 1000 1000 1000 0 0 0 0 0");
  EXPECT_EQ(sampler.Sample(), -1) << "the first call has nothing to compare with";
  // 100 ticks more, 25 of them idle or iowait.
  WriteStat("cpu  1040 10 1010 1020 1005 5 5 3 1 1");
  EXPECT_EQ(sampler.Sample(), 75);
  EXPECT_EQ(sampler.Sample(), -1) << "identical counters: no time has passed";
}

TEST_F(CPUUsageTest, UnreadableFileGivesMinusOne) {
  TQ3XCPUUsageSampler sampler(FPath + ".missing");
  EXPECT_EQ(sampler.Sample(), -1);
  EXPECT_EQ(sampler.Sample(), -1);
}

// From the real /proc/stat, with one thread kept busy in between.
TEST(CPUUsageRealTest, RealProcStatAfterABusyThread) {
  TQ3XCPUUsageSampler sampler;
  EXPECT_EQ(sampler.Sample(), -1);
  std::atomic<bool> stop{false};
  std::thread busy([&] {
    volatile uint64_t x = 0;
    while (!stop.load(std::memory_order_relaxed)) x = x + 1;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop = true;
  busy.join();
  const int32_t usage = sampler.Sample();
  EXPECT_GE(usage, 0);
  EXPECT_LE(usage, 100);
  QztGetCPUUsage();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const int32_t second = QztGetCPUUsage();
  EXPECT_LE(second, 100);
}

}  // namespace q3x::cpu_usage_test
