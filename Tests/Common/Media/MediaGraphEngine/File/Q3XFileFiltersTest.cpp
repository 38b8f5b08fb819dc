// The file sender and receiver filters: chunk sizes from byte rate and
// interval, progress held at 99 until the last byte, the description's
// name, size and digest; the receiver's free names, the identical file that
// skips the download, hostile names and planted links, the checks of sync
// points and digest; and a 256 KiB file across the two-site harness,
// checked with md5sum.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileMD5Sum.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileReceiverMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::file_filters_test {

using test::TMediaSites;
using test::TTempDir;

// Repeatable bytes from a linear congruential generator. The multiplier on the seed is odd, so
// different seeds start from different states. A shorter pattern is the beginning of a longer one
// with the same seed: Pattern(5000) equals the first 5000 bytes of Pattern(6000).
std::string Pattern(size_t ASize, unsigned ASeed = 1) {
  std::string s(ASize, '\0');
  uint32_t x = ASeed * 2654435761u + 1;
  for (auto& c : s) {
    x = x * 1664525u + 1013904223u;
    // The top byte is used because the low bits of such a generator repeat quickly; the lowest one
    // merely alternates.
    c = char(x >> 24);
  }
  return s;
}

// Keeps every reported percentage in order, so a test can check the exact sequence. The lock is
// there for reports that come from a sending thread while the test reads.
class TProgress : public TInterfacedObject, public IQ3XFileSenderMediaFilterCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileSenderMediaFilterCallBack)
  void UploadProgress(int32_t APercent) override {
    std::lock_guard g(FLock);
    Percents.push_back(APercent);
  }
  std::vector<int32_t> Get() {
    std::lock_guard g(FLock);
    return Percents;
  }
  std::mutex FLock;
  std::vector<int32_t> Percents;
};

// Events go into one list as strings and percentages into another. How many progress reports
// arrive depends on timing, and kept apart they do not disturb the comparison of events.
class TDownload : public TInterfacedObject, public IQ3XFileReceiverMediaFilterCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileReceiverMediaFilterCallBack)
  void FileFullPath(const std::string& APath) override { Add("Path(" + APath + ")"); }
  void DownloadProgress(int32_t APercent, int32_t) override {
    std::lock_guard g(FLock);
    Percents.push_back(APercent);
  }
  void DownloadComplete() override { Add("Complete"); }
  void DownloadAlreadyExists() override { Add("AlreadyExists"); }
  void DownloadFailed(const std::string& AError) override { Add("Failed(" + AError + ")"); }
  std::vector<std::string> Get() {
    std::lock_guard g(FLock);
    return Calls;
  }
  std::vector<int32_t> GetPercents() {
    std::lock_guard g(FLock);
    return Percents;
  }
  // Looks for the exact string in a copy. Get takes the lock itself, so this method must not hold
  // it: the mutex is not recursive.
  bool Has(const std::string& ACall) {
    auto c = Get();
    return std::find(c.begin(), c.end(), ACall) != c.end();
  }
  void Add(std::string ACall) {
    std::lock_guard g(FLock);
    Calls.push_back(std::move(ACall));
  }
  std::mutex FLock;
  std::vector<std::string> Calls;
  std::vector<int32_t> Percents;
};

// A sender source over a file, outside any graph.
struct TSource {
  // The cadencer is handed over but not started here, so a chunk is produced when a test calls
  // GenerateSample and at no other time.
  explicit TSource(const std::string& APath) {
    cadencer = MakeAs<IQ3XCadencer, TQ3XCadencer>();
    source =
        Make<TQ3XFileSenderMediaFilterSource>(test::Bag({{"FilePath", APath}}),
                                              MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
                                                  MakeAs<IQ3XChronometer, TQ3XChronometer>(), 50),
                                              cadencer);
    // The progress recorder exists by now although it is declared last: member initializers run
    // before the constructor's body.
    source->SetFileSenderMediaFilterCallback(Ptr<IQ3XFileSenderMediaFilterCallBack>(progress));
  }
  ~TSource() { source->Finalize(); }
  // The tests call this before the first GenerateSample, the order in which a connected input
  // would learn of the file. New tests should keep to it.
  Ptr<IQ3XProperties> Describe() { return source->GetMediaDescription(0, nullptr); }
  Ptr<IQ3XCadencer> cadencer;
  Ptr<TQ3XFileSenderMediaFilterSource> source;
  Ptr<TProgress> progress = Make<TProgress>();
};

// 100000 bytes per second over 50 ms is 5000 bytes, so 12345 bytes leave as 5000, 5000 and 2345.
// Progress is rounded: 5000 of 12345 is 40.5 and reported as 41, 10000 is 81.0 and reported as 81,
// and the last chunk brings 100.
TEST(FileSender, ChunksFollowRateAndIntervalAndProgressIsHeldAt99UntilTheLastByte) {
  TTempDir dir;
  const std::string content = Pattern(12345);
  TSource s(dir.Write("report.pdf", content));
  Ptr<IQ3XProperties> d = s.Describe();
  EXPECT_EQ(d->GetParam("Format"_rb).ToString(), "FileExchange");
  // The name travels as Base64, so a receiver has to decode it before it can look at the
  // characters in it.
  EXPECT_EQ(d->GetParam("FileName"_rb).ToString(), EncodeBase64("report.pdf", 76));
  EXPECT_EQ(d->GetParam("FileSize"_rb).ToInt64(), 12345);
  EXPECT_EQ(d->GetParam("MD5CheckSum"_rb).ToString(), GetFileMD5(dir.File("report.pdf")));
  s.source->SetIntervalBetweenSendFileMS(50);
  // Byte rate 0: nothing is sent, nothing reported.
  EXPECT_FALSE(s.source->GenerateSample(0));
  s.source->SetBitRateBytePerSec(100000);
  std::vector<int32_t> sizes;
  std::string sent;
  int64_t lastTime = -1;
  // The source returns null once the whole file is sent, which ends the loop.
  while (Ptr<IQ3XMediaSample> sample = s.source->GenerateSample(0)) {
    // The list is empty just for the first sample, so this asks for one sync point, at the start.
    // The receiver reports a failure for a stream that starts without one or brings a second.
    EXPECT_EQ(sample->IsSyncPoint(), sizes.empty());
    // Times must rise strictly, because the receiver takes a sample that is not later than the
    // last for a copy and drops it.
    EXPECT_GT(sample->SampleTime(), lastTime);
    // The length of one interval: 50 ms are 500000 units of 100 ns.
    EXPECT_EQ(sample->EndTime(), sample->SampleTime() + 500000);
    lastTime = sample->SampleTime();
    sizes.push_back(sample->Length());
    sent.append(reinterpret_cast<const char*>(sample->Buffer()), size_t(sample->Length()));
  }
  EXPECT_EQ(sizes, (std::vector<int32_t>{5000, 5000, 2345}));
  EXPECT_EQ(sent, content);
  EXPECT_EQ(s.progress->Get(), (std::vector<int32_t>{41, 81, 100}));
}

TEST(FileSender, ChunkSizesRoundHalfToEven) {
  // At 50 ms the rates give 0.5, 1.5, 2.5 and 3.5 bytes. Ties go to the even number, so the chunks
  // are 0, 2, 2 and 4. The five-byte file then leaves as 2, 2, 1 or 4, 1, and a chunk of 0 sends
  // nothing at all.
  struct TCase {
    uint32_t rate;
    std::vector<int32_t> sizes;
  } cases[] = {{10, {}}, {30, {2, 2, 1}}, {50, {2, 2, 1}}, {70, {4, 1}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.rate);
    TTempDir dir;
    TSource s(dir.Write("f", "12345"));
    s.Describe();
    s.source->SetIntervalBetweenSendFileMS(50);
    s.source->SetBitRateBytePerSec(c.rate);
    std::vector<int32_t> sizes;
    // A fixed number of calls, because null can mean a chunk rounded to 0 as well as the end of
    // the file. Five are enough for the longest case, which needs three.
    for (int i = 0; i < 5; ++i)
      if (Ptr<IQ3XMediaSample> sample = s.source->GenerateSample(0)) sizes.push_back(sample->Length());
    EXPECT_EQ(sizes, c.sizes);
  }
}

TEST(FileSender, RoundingNeverReports100BeforeTheEnd) {
  TTempDir dir;
  TSource s(dir.Write("f", Pattern(1000)));
  s.Describe();
  s.source->SetIntervalBetweenSendFileMS(50);
  // 998 of 1000 bytes is 99.8 percent, which would round to 100 while two bytes are still to come;
  // it has to be reported as 99.
  s.source->SetBitRateBytePerSec(19960);  // 998 bytes, then 2
  while (s.source->GenerateSample(0)) {
  }
  EXPECT_EQ(s.progress->Get(), (std::vector<int32_t>{99, 100}));
}

TEST(FileSender, MissingPathMissingFileEmptyFileAndAShrinkingFile) {
  // The source refuses a bag without a path in its constructor. The message ends in the path,
  // which is empty here, hence the trailing space.
  try {
    TQ3XFileSenderMediaFilterSource(test::Bag(),
                                    MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
                                        MakeAs<IQ3XChronometer, TQ3XChronometer>(), 50),
                                    MakeAs<IQ3XCadencer, TQ3XCadencer>());
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Invalid file path ");
  }
  TTempDir dir;
  {
    // Started before the source is made, so the error is caught whether the file is opened on
    // construction or later.
    test::TLogCapture log;
    TSource s(dir.File("gone.txt"));
    Ptr<IQ3XProperties> d = s.Describe();
    // A file that cannot be opened is still described, but without size and digest. Sorted because
    // the order of the parameters is not part of the check.
    std::vector<std::string> keys = d->GetParams();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"FileName", "Format"}));
    s.source->SetIntervalBetweenSendFileMS(50);
    s.source->SetBitRateBytePerSec(1000);
    EXPECT_FALSE(s.source->GenerateSample(0));
    EXPECT_TRUE(s.progress->Get().empty());
    bool logged = false;
    for (const auto& l : log->Lines())
      logged = logged || (l.Level == lvError &&
                          l.Text.starts_with("Open file " + dir.File("gone.txt") + " exception: "));
    EXPECT_TRUE(logged);
  }
  {
    // An empty file is described in full, with size 0 and a digest, yet it yields no sample, not
    // even a first sync point.
    TSource s(dir.Write("empty", ""));
    Ptr<IQ3XProperties> d = s.Describe();
    EXPECT_EQ(d->GetParam("FileSize"_rb).ToInt64(), 0);
    EXPECT_EQ(d->GetParam("MD5CheckSum"_rb).ToString(), "D41D8CD98F00B204E9800998ECF8427E");
    s.source->SetIntervalBetweenSendFileMS(50);
    s.source->SetBitRateBytePerSec(1000);
    EXPECT_FALSE(s.source->GenerateSample(0));
  }
  {
    // The file loses its tail between two reads. The second chunk wants bytes 100 to 199, but
    // after the cut to 150 only 50 of them exist.
    const std::string path = dir.Write("shrinks", Pattern(300));
    TSource s(path);
    s.Describe();
    s.source->SetIntervalBetweenSendFileMS(50);
    s.source->SetBitRateBytePerSec(2000);  // 100 bytes a tick
    ASSERT_EQ(s.source->GenerateSample(0)->Length(), 100);
    ASSERT_EQ(::truncate(path.c_str(), 150), 0);
    test::TLogCapture log;
    // The failed read still gives a sample, with length 0, and not the null that marks the end.
    // The 50 bytes that could be read are not sent.
    Ptr<IQ3XMediaSample> short1 = s.source->GenerateSample(0);
    ASSERT_TRUE(short1);
    EXPECT_EQ(short1->Length(), 0);
    bool logged = false;
    for (const auto& l : log->Lines())
      logged = logged || l.Text.find("exception: not enough data read") != std::string::npos;
    EXPECT_TRUE(logged);
  }
}

// A receiver writing into a temporary folder, fed by hand on the main
// thread (its callbacks then run at once).
struct FileReceiver : ::testing::Test {
  // Several tests call TearDown and SetUp by hand to get a new filter, since one filter takes one
  // file. The folder, the recorder and the running time are members and live on: files pile up,
  // and the recorded calls must be cleared by the test.
  void SetUp() override {
    filter = Make<TQ3XFileReceiverMediaFilter>(MakeAs<IQ3XBandwidthEstimator, TQ3XRealTimeBandwidthEstimator>(
        MakeAs<IQ3XChronometer, TQ3XChronometer>()));
    filter->InitInput(
        Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))));
    filter->SetOutPutDirectory(dir.Path().string());
    filter->SetFileReceiverMediaFilterCallback(Ptr<IQ3XFileReceiverMediaFilterCallBack>(calls));
  }
  // Finalizes the current filter. After a test that replaced the filter by hand, the framework's
  // own call reaches the last one.
  void TearDown() override { filter->Finalize(); }
  // Announces a file the way the sender does. The receiver picks a free name and creates the file
  // at this point, before the first sample. The content given here sets size and digest, so a test
  // can announce one thing and send another.
  bool Describe(const std::string& AName, const std::string& AContent, bool AWithDigest = true) {
    Ptr<IQ3XProperties> d = test::Bag({{"Format", "FileExchange"},
                                       {"FileName", EncodeBase64(AName, 76)},
                                       {"FileSize", int64_t(AContent.size())}});
    if (AWithDigest) {
      // The digest function works on a path, so the content is written to a folder of its own that
      // is gone when the block ends; the receiving folder stays untouched.
      TTempDir scratch;
      d->SetParam("MD5CheckSum"_rb, GetFileMD5(scratch.Write("x", AContent)));
    }
    return filter->ChangeMedia(0, d, nullptr);
  }
  // The time moves on by 50 before it is used, so two calls never carry the same time and none is
  // dropped as a copy.
  void Send(const std::string& ABytes, bool ASync) {
    filter->Receive(0, test::MediaSiteSample(time += 50, ASync ? msfSyncPoint : 0, ABytes));
  }
  // The first piece alone is a sync point. The last is whatever remains: 10000 bytes in pieces of
  // 3000 end with one of 1000. Empty content sends nothing.
  void SendAll(const std::string& AContent, size_t AChunk) {
    for (size_t at = 0; at < AContent.size(); at += AChunk) Send(AContent.substr(at, AChunk), at == 0);
  }
  // Sorted, because a directory is listed in no particular order.
  std::vector<std::string> Names() {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) r.push_back(e.path().filename());
    std::sort(r.begin(), r.end());
    return r;
  }
  TTempDir dir;
  Ptr<TQ3XFileReceiverMediaFilter> filter;
  Ptr<TDownload> calls = Make<TDownload>();
  // The stream's times increase strictly.
  int64_t time = 0;
};

TEST_F(FileReceiver, WritesTheFileAndCompletesOnAGoodDigest) {
  const std::string content = Pattern(10000);
  ASSERT_TRUE(Describe("photo.jpg", content));
  // The path is reported as soon as the description is taken, before any data.
  EXPECT_EQ(calls->Get(), std::vector<std::string>{"Path(" + dir.File("photo.jpg") + ")"});
  SendAll(content, 3000);
  EXPECT_EQ(dir.Read("photo.jpg"), content);
  EXPECT_EQ(calls->Get().back(), "Complete");
  // The receiver reports at most 99 in progress; that the file is whole is told by "Complete",
  // after the digest has been checked.
  for (int32_t p : calls->GetPercents()) EXPECT_LE(p, 99);
  // Refused format; an input not fed yet announces none and changes nothing.
  EXPECT_FALSE(filter->ChangeMedia(0, test::Bag({{"Format", "ChatMF"}}), nullptr));
  EXPECT_TRUE(filter->ChangeMedia(0, test::Bag(), nullptr));
}

// While an input joins an output's sending group a sample may come twice:
// the copy (a time not later than the last) is not written again.
TEST_F(FileReceiver, ACopyOfASampleIsDropped) {
  const std::string content = Pattern(9000);
  ASSERT_TRUE(Describe("twice.bin", content));
  // The first sample's copy is a sync point as well. If it were not recognised by its time, it
  // would count as a second start and its 3000 bytes would be written again, spoiling the digest.
  filter->Receive(0, test::MediaSiteSample(40, msfSyncPoint, content.substr(0, 3000)));
  filter->Receive(0, test::MediaSiteSample(40, msfSyncPoint, content.substr(0, 3000)));
  filter->Receive(0, test::MediaSiteSample(80, 0, content.substr(3000, 3000)));
  filter->Receive(0, test::MediaSiteSample(80, 0, content.substr(3000, 3000)));
  filter->Receive(0, test::MediaSiteSample(120, 0, content.substr(6000)));
  ASSERT_TRUE(
      TMediaSites::PumpUntil([&] { return !calls->Get().empty() && calls->Get().back() == "Complete"; }));
  EXPECT_EQ(dir.Read("twice.bin"), content);
}

TEST_F(FileReceiver, TheSameOfferAgainSkipsAndOtherContentGetsTheNextFreeName) {
  const std::string content = Pattern(5000);
  // The same content under the offered name: the receiver compares digests and reports the
  // existing file instead of making "photo (1).jpg".
  dir.Write("photo.jpg", content);
  dir.Write("notes", "old");
  ASSERT_TRUE(Describe("photo.jpg", content));
  EXPECT_EQ(calls->Get(), (std::vector<std::string>{"Path(" + dir.File("photo.jpg") + ")", "AlreadyExists"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"notes", "photo.jpg"}));

  TearDown();
  SetUp();
  calls->Calls.clear();
  // The same size as the file on disk but another seed, so the digest alone tells them apart. With
  // "photo.jpg" and "photo (1).jpg" both taken, the next free name is "photo (2).jpg".
  const std::string other = Pattern(5000, 2);
  dir.Write("photo (1).jpg", "taken");
  ASSERT_TRUE(Describe("photo.jpg", other));
  EXPECT_EQ(calls->Get(), std::vector<std::string>{"Path(" + dir.File("photo (2).jpg") + ")"});
  SendAll(other, 5000);
  EXPECT_EQ(dir.Read("photo (2).jpg"), other);
  EXPECT_EQ(dir.Read("photo.jpg"), content);
  EXPECT_EQ(calls->Get().back(), "Complete");
}

// One filter receives one file. The same description may come again (in
// the join window) and changes nothing; one naming another file, size or
// digest fails the download and makes no second file, so an accepted
// offer can never write more than its one file.
TEST_F(FileReceiver, ADescriptionOfAnotherFileFailsAndTheSameOneAgainChangesNothing) {
  const std::string content = Pattern(6000);
  const std::string failed = "Failed(" + GetRSText("RSCheckFileIntegrity") + ")";
  // The second description comes after half of the file has been written. An empty content means
  // that it is sent with format and name alone, which does not contradict the first.
  const struct {
    const char* name;
    std::string again, againContent;
    bool withDigest;
    bool completes;
  } cases[] = {{"the same description", "a.bin", content, true, true},
               {"the same one without size and digest", "a.bin", "", false, true},
               {"another name of the same size", "b.bin", content, true, false},
               {"the same name, another size", "a.bin", Pattern(5000), true, false},
               {"the same name, another digest", "a.bin", Pattern(6000, 5), true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    // The folder outlives the filter, and an "a.bin" left from the case before would push this one
    // to another name.
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directory(dir.Path());
    SetUp();
    calls->Calls.clear();
    filter->SetFileSizeLimit(int64_t(content.size()));
    ASSERT_TRUE(Describe("a.bin", content));
    Send(content.substr(0, 3000), true);
    if (c.againContent.empty()) {
      ASSERT_TRUE(filter->ChangeMedia(
          0, test::Bag({{"Format", "FileExchange"}, {"FileName", EncodeBase64(c.again, 76)}}), nullptr));
    } else {
      ASSERT_TRUE(Describe(c.again, c.againContent, c.withDigest));
    }
    // Sent in the failing cases too: after a conflicting description the rest must not reach the
    // file, which stays at its first 3000 bytes.
    Send(content.substr(3000), false);
    EXPECT_EQ(Names(), std::vector<std::string>{"a.bin"});
    EXPECT_EQ(calls->Has("Complete"), c.completes);
    EXPECT_EQ(calls->Get().back(), c.completes ? "Complete" : failed);
    // The part already written is left in place after a failure, not removed.
    EXPECT_EQ(dir.Read("a.bin"), c.completes ? content : content.substr(0, 3000));
  }
}

TEST_F(FileReceiver, HostileNamesAreRefusedAndFoldersAreDropped) {
  // What counts is the part after the last slash: "../../x" lands as "x" inside the folder, "dir/"
  // leaves no name. Dot names and control characters are refused.
  struct TCase {
    std::string name;
    std::string lands;  // "" when refused
  } cases[] = {{"..", ""},
               {"", ""},
               {".", ""},
               {std::string("a\x01.txt"), ""},
               {"dir/", ""},
               {"../../x", "x"},
               {"/etc/passwd", "passwd"},
               {"a\r\nb", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    calls->Calls.clear();
    test::TLogCapture log;
    // A refused name does not show in the return value, which is true in every case. It shows in
    // the missing path callback and, except for the empty name, in the log.
    ASSERT_TRUE(Describe(c.name, "abc"));
    if (c.lands.empty()) {
      EXPECT_TRUE(calls->Get().empty());
      bool logged = false;
      for (const auto& l : log->Lines())
        logged = logged || (l.Level == lvError &&
                            l.Text.starts_with("TQ3XFileReceiverMediaFilter.CreateFile Exception: "));
      // "" has nothing to name: no file is made, nothing logged.
      EXPECT_EQ(logged, !c.name.empty());
      // Data for a refused file must not create one under some other name. The listing at the end
      // covers this for all cases, since the folder is not emptied between them.
      Send("abc", true);
    } else {
      EXPECT_EQ(calls->Get(), std::vector<std::string>{"Path(" + dir.File(c.lands) + ")"});
      Send("abc", true);
      EXPECT_EQ(dir.Read(c.lands), "abc");
    }
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"passwd", "x"}));
}

TEST_F(FileReceiver, PlantedLinksAreNeitherFollowedNorTruncated) {
  TTempDir outside;
  const std::string victim = outside.Write("victim", "keep me");
  // One link points to an existing file, the other to a path that does not exist. The second
  // matters because a test for existence that follows links calls the name free, and opening it
  // would then create a file outside the folder.
  ASSERT_EQ(::symlink(victim.c_str(), dir.File("a.txt").c_str()), 0);
  ASSERT_EQ(::symlink(outside.File("new").c_str(), dir.File("b.txt").c_str()), 0);
  ASSERT_TRUE(Describe("a.txt", "payload"));
  Send("payload", true);
  TearDown();
  SetUp();
  ASSERT_TRUE(Describe("b.txt", "payload"));
  Send("payload", true);
  EXPECT_EQ(outside.Read("victim"), "keep me");
  EXPECT_FALSE(outside.Exists("new"));
  // A link counts as a taken name, whatever it points to, so the download goes to the next free
  // one.
  EXPECT_EQ(dir.Read("a (1).txt"), "payload");
  EXPECT_EQ(dir.Read("b (1).txt"), "payload");
}

TEST_F(FileReceiver, LateOrRepeatedSyncPointsAndABadDigestAreReported) {
  const std::string content = Pattern(300);
  // The first sample lacks the sync point and the second brings one too late, so each reports a
  // failure. The bytes are written all the same, and the good digest still ends in "Complete".
  ASSERT_TRUE(Describe("f.bin", content));
  Send(content.substr(0, 100), false);
  Send(content.substr(100, 100), true);
  Send(content.substr(200), false);
  const std::string started = "Failed(" + GetRSText("RSUploadAlreadyStarted") + ")";
  int failures = 0;
  for (const auto& c : calls->Get()) failures += c == started;
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(calls->Get().back(), "Complete");

  TearDown();
  SetUp();
  calls->Calls.clear();
  test::TLogCapture log;
  // Without a digest the written file cannot be checked.
  const std::string other = Pattern(300, 9);
  ASSERT_TRUE(Describe("g.bin", other, false));
  // All 300 bytes in one sync point, so the stream itself is in order and the missing digest is
  // the one cause of the failure.
  SendAll(other, 300);
  EXPECT_EQ(calls->Get().back(), "Failed(" + GetRSText("RSCheckFileIntegrity") + ")");
  bool logged = false;
  for (const auto& l : log->Lines())
    logged = logged || (l.Level == lvWarning &&
                        l.Text == "TQ3XFileReceiverMediaFilter: " + dir.File("g.bin") + " MD5 KO");
  EXPECT_TRUE(logged);
}

// The owner's limit is the offer's size: a stream announcing another size
// fails before a file is made, and no byte past the size announced is
// written, with or without a limit.
TEST_F(FileReceiver, NoBytePastTheOfferedOrAnnouncedSizeIsWritten) {
  const std::string failed = "Failed(" + GetRSText("RSCheckFileIntegrity") + ")";
  // In the last two cases 5000 bytes are announced and 3000 arrive at a time. The first piece
  // fits; the second would bring the total to 6000 and is refused whole, not cut at 5000, which
  // leaves 3000 in the file. A limit of 0 means none.
  const struct {
    const char* name;
    int64_t limit;
    size_t announced, sent;
    int64_t written;  // -1: no file made
  } cases[] = {{"announces more than offered", 1000, 5000, 5000, -1},
               {"sends more than offered", 5000, 5000, 8000, 3000},
               {"sends more than announced", 0, 5000, 8000, 3000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    calls->Calls.clear();
    filter->SetFileSizeLimit(c.limit);
    const std::string content = Pattern(c.sent, 3);
    // The description is accepted even when it exceeds the limit; the failure comes through the
    // callback.
    ASSERT_TRUE(Describe(c.name, content.substr(0, c.announced)));
    SendAll(content, 3000);
    ASSERT_FALSE(calls->Get().empty());
    EXPECT_EQ(calls->Get().back(), failed);
    EXPECT_FALSE(calls->Has("Complete"));
    // With an error code a missing file gives a value to compare, -1, in place of an exception.
    std::error_code ec;
    const auto size = std::filesystem::file_size(dir.File(c.name), ec);
    EXPECT_EQ(ec ? int64_t(-1) : static_cast<int64_t>(size), c.written);
  }
}

TEST_F(FileReceiver, WithoutACallbackSamplesAreDropped) {
  ASSERT_TRUE(Describe("f.bin", "abc"));
  filter->SetFileReceiverMediaFilterCallback(nullptr);
  test::TLogCapture log;
  Send("abc", true);
  // The file exists but is empty: it was created by the description, while the callback was still
  // set.
  EXPECT_EQ(dir.Read("f.bin"), "");
  bool logged = false;
  for (const auto& l : log->Lines())
    logged = logged || (l.Level == lvError && l.Text == "FFileCallBack not set");
  EXPECT_TRUE(logged);
}

TEST(FileReceiverProgress, ReportsComeMoreThan200MsApartAndTheLastBytesMayBringNone) {
  // Made before the filter, so that the chronometer inside it measures simulated time from the
  // start.
  test::TSimulatedTime sim;
  TTempDir dir;
  auto filter =
      Make<TQ3XFileReceiverMediaFilter>(MakeAs<IQ3XBandwidthEstimator, TQ3XRealTimeBandwidthEstimator>(
          MakeAs<IQ3XChronometer, TQ3XChronometer>()));
  auto calls = Make<TDownload>();
  filter->SetOutPutDirectory(dir.Path().string());
  filter->SetFileReceiverMediaFilterCallback(Ptr<IQ3XFileReceiverMediaFilterCallBack>(calls));
  const std::string content = Pattern(1200);
  TTempDir scratch;
  ASSERT_TRUE(filter->ChangeMedia(0,
                                  test::Bag({{"Format", "FileExchange"},
                                             {"FileName", EncodeBase64("p.bin", 76)},
                                             {"FileSize", 1200},
                                             {"MD5CheckSum", GetFileMD5(scratch.Write("x", content))}}),
                                  nullptr));
  // A sample every 50 ms: reports once more than 200 ms have passed, at the
  // 5th and 10th samples; the 11th and 12th bring none before completion.
  for (size_t at = 0; at < content.size(); at += 100) {
    sim->Advance(50);
    filter->Receive(
        0, test::MediaSiteSample(int64_t(at) + 1, at == 0 ? msfSyncPoint : 0, content.substr(at, 100)));
  }
  // The 5th sample comes at 250 ms with 500 of 1200 bytes, 41.7 percent, reported as 42; the 10th
  // comes 250 ms later with 1000 bytes, 83.3 percent, reported as 83. The 4th, at exactly 200 ms,
  // is still too early, and the 12th is just 100 ms after the last report.
  EXPECT_EQ(calls->GetPercents(), (std::vector<int32_t>{42, 83}));
  EXPECT_EQ(calls->Get().back(), "Complete");
  filter->Finalize();
}

// Takes the digest from the system's md5sum, so that the filters' own digest code is not checked
// against itself. The first 32 characters of the output are the digest; they are put in upper
// case, as the description writes it. When the tool gives no output the result is empty and the
// comparison fails.
std::string Md5sumUpper(const std::string& APath) {
  std::string out;
  if (FILE* p = ::popen(("md5sum '" + APath + "'").c_str(), "r")) {
    char buffer[64] = {};
    if (::fgets(buffer, sizeof buffer, p)) out.assign(buffer, 32);
    ::pclose(p);
  }
  // The parameter is unsigned because toupper is undefined for negative values other than EOF.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return out;
}

// Between the mirror of a remote output and a filter: passes the first
// description and every sample whose time is later than the last one, and
// records what it passed. For 200 ms after an input joins an output's
// sending group, the output also sends to it directly, so a sample may come
// twice; the file stream's times increase strictly, so the copy is known.
class TOnceFilter : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  explicit TOnceFilter(Ptr<IQ3XMediaStreamsReceiver> ANext)
      : FInput(Make<TQ3XStreamClient>(0, this)), FNext(std::move(ANext)) {}
  // The input was made with a pointer to this object, so it is disconnected before the object
  // goes.
  ~TOnceFilter() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  // A repeated description is answered with true and not passed on. The first one is passed on
  // with the lock held, so no sample can overtake it; the next filter must therefore not call back
  // into this object from there.
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& ADescription,
                   const Ptr<IQ3XMediaSampleQueue>& AQueue) override {
    std::lock_guard g(FLock);
    if (Description) return true;
    Description = ADescription;
    return FNext->ChangeMedia(0, ADescription, AQueue);
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& ASample) override {
    std::lock_guard g(FLock);
    // The last time starts at -1, so a sample at time 0 passes. An equal time marks the copy sent
    // during the join window.
    if (ASample->SampleTime() <= FLastTime) return;
    FLastTime = ASample->SampleTime();
    // Recorded once per sample let through, which is what the test's loop counts its ticks
    // against.
    Sizes.push_back(ASample->Length());
    FNext->Receive(0, ASample);
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::vector<int32_t> GetSizes() {
    std::lock_guard g(FLock);
    return Sizes;
  }
  Ptr<IQ3XProperties> GetDescription() {
    std::lock_guard g(FLock);
    return Description;
  }

 private:
  Ptr<IQ3XStreamClient> FInput;
  Ptr<IQ3XMediaStreamsReceiver> FNext;
  std::mutex FLock;
  int64_t FLastTime = -1;
  std::vector<int32_t> Sizes;
  Ptr<IQ3XProperties> Description;
};

// 256 KiB from site 1 to site 2 at 100000 bytes per second and 50 ms, on
// the simulated clock.
TEST(FileTransferAcrossSites, ArrivesIn5000ByteSamplesWithProgressAndTheDigestOfMd5sum) {
  TMediaSites sites;
  sites.Add(1);
  sites.Add(2);
  // The clock moves on command from here on (logging in waits on it); put
  // back before the sites go.
  std::optional<test::TSimulatedTime> sim;
  sim.emplace();
  TTempDir from, to;
  const std::string content = Pattern(256 * 1024, 7);
  const std::string path = from.Write("clip.bin", content);
  IQ3XMediaFilterPtr sender =
      sites[0].Engine->CreateRemoteFilter("MfFileSenderFilter", test::Bag({{"FilePath", path}}), mpNormal);
  ASSERT_TRUE(sender);
  // Rate, interval and callback belong to the source inside the filter, so it is fetched through
  // the implementor.
  auto source =
      As<IQ3XFileSenderMediaFilter>(As<IQ3XMediaFilterSourceImplementorGetter>(sender)->GetImplementor());
  auto progress = Make<TProgress>();
  source->SetBitRateBytePerSec(100000);
  source->SetIntervalBetweenSendFileMS(50);
  source->SetFileSenderMediaFilterCallback(Ptr<IQ3XFileSenderMediaFilterCallBack>(progress));
  const std::string uuid = sites[0].Publish(sender, 0, "EncryptedFileSender");

  IQ3XMediaFilterPtr receiver = sites[1].Engine->CreateFilter("MfFileReceiverFilter", test::Bag());
  ASSERT_TRUE(receiver);
  auto download = Make<TDownload>();
  As<IQ3XFileReceiverMediaFilter>(receiver)->SetOutPutDirectory(to.Path().string());
  As<IQ3XFileReceiverMediaFilter>(receiver)->SetFileReceiverMediaFilterCallback(
      Ptr<IQ3XFileReceiverMediaFilterCallBack>(download));
  // Site 2 connects the watcher to the published name, not the receiver, so everything the
  // receiver gets has gone through the watcher first.
  auto watcher = Make<TOnceFilter>(As<IQ3XMediaStreamsReceiver>(receiver));
  sites[1].ConnectByName(uuid, IQ3XMediaFilterPtr(watcher), 0);
  // The path callback shows that the description has crossed and the file exists. The cadencer
  // starts after that, so no sample is generated for an input that is not there yet.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return download->Has("Path(" + to.File("clip.bin") + ")"); }));

  // The same 50 ms as the interval set on the source, so one tick sends one chunk at the intended
  // rate.
  StartMediaFilterCadencer(sender, 50);
  // One tick at a time, the next once the last sample has arrived.
  size_t ticks = 0;
  ASSERT_TRUE(TMediaSites::PumpUntil(
      [&] {
        if (download->Has("Complete")) return true;
        // At the start 0 samples meet 0 ticks and the clock moves once; from then on it moves
        // again when the count of samples has caught up. Without this, simulated time would run
        // ahead of the samples still crossing between the sites.
        if (watcher->GetSizes().size() >= ticks) {
          (*sim)->Advance(50);
          ++ticks;
        }
        return false;
      },
      60000));

  EXPECT_EQ(to.Read("clip.bin"), content);
  const std::string announced = watcher->GetDescription()->GetParam("MD5CheckSum"_rb).ToString();
  EXPECT_EQ(Md5sumUpper(to.File("clip.bin")), announced);
  const std::vector<int32_t> sizes = watcher->GetSizes();
  // 256 KiB are 262144 bytes: 52 samples of 5000 make 260000, and a 53rd carries the remaining
  // 2144.
  ASSERT_EQ(sizes.size(), 53u);
  for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 5000) << i;
  EXPECT_EQ(sizes.back(), 256 * 1024 - 52 * 5000);
  const std::vector<int32_t> up = progress->Get();
  ASSERT_FALSE(up.empty());
  EXPECT_EQ(up.back(), 100);
  // After 52 samples 99.2 percent are sent, so 100 can come with the last one alone.
  for (size_t i = 0; i + 1 < up.size(); ++i) EXPECT_LE(up[i], 99);
  EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
  const std::vector<int32_t> down = download->GetPercents();
  EXPECT_FALSE(down.empty());
  for (int32_t p : down) EXPECT_LE(p, 99);
  EXPECT_EQ(download->Get().back(), "Complete");
  // The callback is taken away first, then the source, the sending filter and the receiver are
  // finalized, so no progress is reported during shutdown.
  source->SetFileSenderMediaFilterCallback(nullptr);
  As<IQ3XFinalizable>(As<IQ3XMediaFilterSourceImplementorGetter>(sender)->GetImplementor())->Finalize();
  As<IQ3XFinalizable>(sender)->Finalize();
  As<IQ3XFinalizable>(receiver)->Finalize();
}

}  // namespace q3x::file_filters_test
