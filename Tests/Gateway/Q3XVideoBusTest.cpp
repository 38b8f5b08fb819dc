// The gateway video bus against its byte layout: an independent mapping of
// the object and the Python tool in Tools/ (written from the layout alone,
// not from our classes) check what our writer and reader do.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "Gateway/Q3XVideoBus.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XVideoBusView.h"

namespace q3x {
namespace {

constexpr uint32_t kStageMax = 4096 * 2160 * 4;  // the client's M: 35389440

std::string BusName() {
  static std::atomic<int> counter{0};
  return "q3x-test-bus-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

using test::ShmPath;
using test::TRawView;

std::vector<uint8_t> Pattern(size_t ASize, int ASeed) {
  std::vector<uint8_t> v(ASize);
  for (size_t i = 0; i < ASize; ++i) v[i] = static_cast<uint8_t>(7 * i + ASeed);
  return v;
}

std::string Sha256(const void* AData, size_t ASize) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  EVP_Digest(AData, ASize, md, &len, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string r;
  for (unsigned i = 0; i < len; ++i) r += {hex[md[i] >> 4], hex[md[i] & 15]};
  return r;
}

nlohmann::json RunTool(const std::string& AArgs) {
  int rc = -1;
  const std::string out = test::RunCommand(
      "python3 " + std::string(VEXLO_SOURCE_DIR) + "/Tests/Gateway/Tools/video_bus_tool.py " + AArgs, &rc);
  EXPECT_EQ(rc, 0) << out;
  nlohmann::json seen = nlohmann::json::parse(out, nullptr, false);
  if (seen.is_discarded()) {
    ADD_FAILURE() << "not JSON: " << out;
    return nlohmann::json::object();
  }
  return seen;
}

using test::OpenReader;

TEST(Q3XVideoBusTest, WriterCreatesTheObjectOfTheLayoutAndFillsSlotsMBytesApart) {
  const std::string name = BusName();
  Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
  ASSERT_TRUE(writer->Init(name, true, kStageMax));
  TRawView raw(name);
  ASSERT_TRUE(raw.Valid());
  EXPECT_EQ(raw.FSize, 106168360u);
  EXPECT_EQ(VideoBusSharedMemSize(kStageMax), 106168360u);
  EXPECT_EQ(raw.FMode, 0600u);
  EXPECT_EQ(raw.FOwner, geteuid());
  EXPECT_EQ(raw.State(), 6u);
  EXPECT_EQ(writer->GetMaxFrameSize(), kStageMax);

  // Two publishes without a take: 6 -> 82 (slot 0 ready) -> 70 (slot 1 ready).
  const uint8_t first[8] = {1, 2, 3, 4, 5, 6, 7, 8}, second[4] = {9, 10, 11, 12};
  ASSERT_TRUE(writer->Write(first, 2, 1, 4));
  EXPECT_EQ(raw.State(), 82u);
  ASSERT_TRUE(writer->Write(second, 1, 1, 4));
  EXPECT_EQ(raw.State(), 70u);
  EXPECT_EQ(raw.U32(4), 2u);
  EXPECT_EQ(raw.U32(4 + 4), 1u);
  EXPECT_EQ(raw.U32(4 + 8), 4u);
  EXPECT_EQ(std::memcmp(raw.At(4 + 12), first, 8), 0);
  // Slot 1 at byte 35389444.
  EXPECT_EQ(raw.U32(35389444), 1u);
  EXPECT_EQ(raw.U32(35389444 + 8), 4u);
  EXPECT_EQ(std::memcmp(raw.At(35389444 + 12), second, 4), 0);

  // Closing removes the name.
  writer = nullptr;
  EXPECT_FALSE(std::filesystem::exists(ShmPath(name)));
}

TEST(Q3XVideoBusTest, BothRolesAreRegisteredAtStartUp) {
  for (const TGUID& iid : {IQ3XVideoBusWriter::IID, IQ3XVideoBusReader::IID}) {
    TInterfaceTypeInfo info;
    ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(iid, info));
    EXPECT_EQ(info.UnitName, "Q3XVideoBus");
  }
  // One object answers as both.
  EXPECT_TRUE(Query<IQ3XVideoBusReader>(CreateVideoBus()));
}

TEST(Q3XVideoBusTest, TakeFollowsThePublishAndReadsTheSlotWithoutCopy) {
  const std::string name = BusName();
  Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
  ASSERT_TRUE(writer->Init(name, true, 4096));
  TRawView raw(name);
  Ptr<IQ3XVideoBusReader> reader = OpenReader(name, 4096);
  ASSERT_TRUE(reader);
  // The reader does not initialise the word.
  EXPECT_EQ(raw.State(), 6u);
  const void* pixels = nullptr;
  uint32_t w = 0, h = 0, f = 0;
  EXPECT_FALSE(reader->Read(pixels, w, h, f));

  const std::vector<uint8_t> frame = Pattern(16 * 8 * 4, 3);
  ASSERT_TRUE(writer->Write(frame.data(), 16, 8, 4));
  EXPECT_EQ(raw.State(), 82u);
  ASSERT_TRUE(reader->Read(pixels, w, h, f));
  EXPECT_EQ(raw.State(), 24u);
  EXPECT_EQ(w * 100 + h * 10 + f, 16u * 100 + 80 + 4);
  EXPECT_EQ(std::memcmp(pixels, frame.data(), frame.size()), 0);
  // Slot 0 holds it in the object, and the reader was given that memory.
  EXPECT_EQ(std::memcmp(raw.At(4 + 12), frame.data(), frame.size()), 0);
  EXPECT_FALSE(reader->Read(pixels, w, h, f));
}

TEST(Q3XVideoBusTest, TwoPublishesLeaveTheSecondFrameTakenOnce) {
  const std::string name = BusName();
  Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
  ASSERT_TRUE(writer->Init(name, true, 4096));
  Ptr<IQ3XVideoBusReader> reader = OpenReader(name, 4096);
  ASSERT_TRUE(reader);
  const std::vector<uint8_t> a = Pattern(64, 1), b = Pattern(64, 2);
  ASSERT_TRUE(writer->Write(a.data(), 4, 4, 4));
  ASSERT_TRUE(writer->Write(b.data(), 4, 4, 4));
  const void* pixels = nullptr;
  uint32_t w = 0, h = 0, f = 0;
  ASSERT_TRUE(reader->Read(pixels, w, h, f));
  EXPECT_EQ(std::memcmp(pixels, b.data(), b.size()), 0);
  EXPECT_FALSE(reader->Read(pixels, w, h, f));
}

TEST(Q3XVideoBusTest, WriteRefusesFramesThatDoNotFitASlot) {
  const std::string name = BusName();
  Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
  ASSERT_TRUE(writer->Init(name, true, kStageMax));
  TRawView raw(name);
  const std::vector<uint8_t> pixels(kStageMax);
  struct TCase {
    uint32_t Width, Height, Format;
    bool Accepted;
  };
  const TCase cases[] = {
      {3840, 2160, 4, true},               // 33177600 bytes
      {4096, 2160, 4, false},              // M bytes of data: 12 + M in all
      {65536, 65536, 65536, false},        // the size overflows 32 and 64 bits
      {(kStageMax - 12) / 4, 1, 4, true},  // exactly M in all
  };
  for (const TCase& c : cases) {
    const uint32_t before = raw.State();
    EXPECT_EQ(writer->Write(pixels.data(), c.Width, c.Height, c.Format), c.Accepted)
        << c.Width << "x" << c.Height;
    // A refused frame publishes nothing.
    EXPECT_EQ(raw.State() != before, c.Accepted) << c.Width << "x" << c.Height;
  }
  // Not initialised: nothing works.
  Ptr<IQ3XVideoBusWriter> idle = CreateVideoBus();
  EXPECT_FALSE(idle->Write(pixels.data(), 1, 1, 4));
  EXPECT_FALSE(idle->Init("", true, kStageMax));
  // No room for a header, or an object size past 32 bits: nothing is made.
  for (const uint32_t max : {11u, 0xFFFFFFF0u}) {
    EXPECT_FALSE(idle->Init(name + "-odd", true, max)) << max;
    EXPECT_FALSE(std::filesystem::exists(ShmPath(name + "-odd"))) << max;
  }
}

TEST(Q3XVideoBusTest, ReaderRefusesWhatItCannotTrust) {
  const std::string name = BusName();
  // No writer yet: nothing to open.
  EXPECT_FALSE(OpenReader(name, kStageMax));
  EXPECT_FALSE(std::filesystem::exists(ShmPath(name)));

  Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
  ASSERT_TRUE(writer->Init(name, true, kStageMax));
  // Another M: refused, and the object keeps its size (the writer's next
  // writes would raise SIGBUS in a shrunk object).
  EXPECT_FALSE(OpenReader(name, kStageMax / 4));
  EXPECT_EQ(std::filesystem::file_size(ShmPath(name)), 106168360u);
  const std::vector<uint8_t> big(3840u * 2160 * 4, 0x5A);
  EXPECT_TRUE(writer->Write(big.data(), 3840, 2160, 4));

  // A header that claims more than a slot is not handed out.
  Ptr<IQ3XVideoBusReader> reader = OpenReader(name, kStageMax);
  ASSERT_TRUE(reader);
  PQ3XVideoBusFrame slot = writer->GetWriteFrame();
  slot->Width = 4096;
  slot->Height = 2160;
  slot->Format = 4;
  writer->SendWriteFrame();
  const void* pixels = nullptr;
  uint32_t w = 0, h = 0, f = 0;
  EXPECT_FALSE(reader->Read(pixels, w, h, f));
}

TEST(Q3XVideoBusTest, ObjectsOfOtherUsersAreRefusedOwnStaleOnesReplaced) {
  const std::string name = BusName();
  // A stale object of ours, world-readable and of another size.
  {
    const int fd = ::open(ShmPath(name).c_str(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(fd, 0);
    fchmod(fd, 0644);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    ::close(fd);
  }
  Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
  ASSERT_TRUE(writer->Init(name, true, 4096));
  TRawView raw(name);
  EXPECT_EQ(raw.FMode, 0600u);
  EXPECT_EQ(raw.FSize, VideoBusSharedMemSize(4096));
  writer = nullptr;

  if (geteuid() != 0) GTEST_SKIP() << "giving an object to another user needs root";
  // An object of another user: the writer does not take it over and the
  // reader does not use it.
  const int fd = ::open(ShmPath(name).c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, VideoBusSharedMemSize(4096)), 0);
  ASSERT_EQ(fchown(fd, 65534, 65534), 0);
  ::close(fd);
  EXPECT_FALSE(OpenReader(name, 4096));
  writer = CreateVideoBus();
  EXPECT_FALSE(writer->Init(name, true, 4096));
  struct stat st {};
  ASSERT_EQ(stat(ShmPath(name).c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  ::unlink(ShmPath(name).c_str());
}

// Runs in a child with its own 4 MiB /dev/shm (see below).
TEST(Q3XVideoBusTest, FullSharedMemoryFailsInit) {
  const char* child = getenv("VEXLO_SMALL_SHM_CHILD");
  if (child) {
    Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
    EXPECT_FALSE(writer->Init(child, true, kStageMax));
    EXPECT_FALSE(std::filesystem::exists(ShmPath(child)));
    // A bus that fits is still made.
    EXPECT_TRUE(writer->Init(child, true, 1 << 20));
    return;
  }
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small /dev/shm needs root";
  int rc = -1;
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string out = test::RunCommand(
      "unshare -m sh -c 'mount -t tmpfs -o size=4m tmpfs /dev/shm && VEXLO_SMALL_SHM_CHILD=" + BusName() +
          " exec " + exe + " --gtest_filter=Q3XVideoBusTest.FullSharedMemoryFailsInit' 2>&1",
      &rc);
  if (out.find("mount:") != std::string::npos || out.find("unshare:") != std::string::npos)
    GTEST_SKIP() << "no private mount here: " << out;
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

TEST(Q3XVideoBusTest, IndependentPythonToolsAgreeWithOurSides) {
  // Our writer, their reader.
  {
    const std::string name = BusName();
    Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
    ASSERT_TRUE(writer->Init(name, true, kStageMax));
    const std::vector<uint8_t> frame = Pattern(640u * 360 * 4, 5);
    ASSERT_TRUE(writer->Write(frame.data(), 640, 360, 4));
    const nlohmann::json seen = RunTool("read " + name + " " + std::to_string(kStageMax));
    EXPECT_EQ(seen.value("size", 0u), 106168360u);
    EXPECT_EQ(seen.value("mode", 0u), 0600u);
    EXPECT_EQ(seen.value("state_before", 0u), 82u);
    EXPECT_EQ(seen.value("state_after", 0u), 24u);
    EXPECT_EQ(seen.value("slot", 9u), 0u);
    EXPECT_EQ(seen.value("width", 0u) * 10000 + seen.value("height", 0u), 640u * 10000 + 360);
    EXPECT_EQ(seen.value("format", 0u), 4u);
    EXPECT_EQ(seen.value("sha256", ""), Sha256(frame.data(), frame.size()));
    // A second frame goes to slot 1, 35389444 bytes in.
    ASSERT_TRUE(writer->Write(frame.data(), 320, 180, 4));
    const nlohmann::json next = RunTool("read " + name + " " + std::to_string(kStageMax));
    EXPECT_EQ(next.value("offset", 0u), 35389444u);
    EXPECT_EQ(next.value("sha256", ""), Sha256(frame.data(), 320u * 180 * 4));
  }
  // Their writer, our reader.
  {
    const std::string name = BusName();
    const nlohmann::json wrote = RunTool("write " + name + " " + std::to_string(kStageMax) + " 320 240 4 11");
    EXPECT_EQ(wrote.value("state_after", 0u), 82u);
    Ptr<IQ3XVideoBusReader> reader = OpenReader(name, kStageMax);
    ASSERT_TRUE(reader);
    const void* pixels = nullptr;
    uint32_t w = 0, h = 0, f = 0;
    ASSERT_TRUE(reader->Read(pixels, w, h, f));
    EXPECT_EQ(w * 10000 + h, 320u * 10000 + 240);
    EXPECT_EQ(f, 4u);
    const std::vector<uint8_t> expected = Pattern(320u * 240 * 4, 11);
    EXPECT_EQ(std::memcmp(pixels, expected.data(), expected.size()), 0);
    EXPECT_EQ(Sha256(pixels, expected.size()), wrote.value("sha256", ""));
    reader = nullptr;
    EXPECT_FALSE(std::filesystem::exists(ShmPath(name)));
  }
}

// Frame n is n * 4 + 16 pixels wide and every 32-bit word of its pixels is
// n: a torn frame mixes numbers or disagrees with its width.
TEST(Q3XVideoBusTest, FullRateWriterAndPollingReaderSeeNoTornOrReorderedFrame) {
  const std::string name = BusName();
  constexpr uint32_t kMax = 12 + 4 * (16 + 4 * 255) * 64;
  Ptr<IQ3XVideoBusWriter> writer = CreateVideoBus();
  ASSERT_TRUE(writer->Init(name, true, kMax));
  Ptr<IQ3XVideoBusReader> reader = OpenReader(name, kMax);
  ASSERT_TRUE(reader);
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> written{0};
  std::thread producer([&] {
    std::vector<uint32_t> pixels;
    for (uint32_t n = 1; !stop.load(); ++n) {
      const uint32_t width = (n % 256) * 4 + 16;
      pixels.assign(size_t(width) * 64, n);
      writer->Write(pixels.data(), width, 64, 4);
      written = n;
    }
  });
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  uint32_t last = 0, taken = 0, torn = 0, reordered = 0;
  while (std::chrono::steady_clock::now() < end) {
    const void* data = nullptr;
    uint32_t w = 0, h = 0, f = 0;
    if (reader->Read(data, w, h, f)) {
      const auto* words = static_cast<const uint32_t*>(data);
      const uint32_t n = words[0];
      bool whole = f == 4 && h == 64 && w == (n % 256) * 4 + 16;
      for (size_t i = 0; whole && i < size_t(w) * h; ++i) whole = words[i] == n;
      torn += !whole;
      reordered += n <= last;
      last = n;
      ++taken;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  producer.join();
  EXPECT_EQ(torn, 0u);
  EXPECT_EQ(reordered, 0u);
  EXPECT_GT(taken, 10u);
  EXPECT_GT(written.load(), taken);  // frames are dropped, never queued
}

}  // namespace
}  // namespace q3x
