/*
 * Checks the byte layout of media samples and sample queues, and the times a stamper writes on
 * samples. Samples and queues are made by factories, serialized, then read back either through a
 * factory or into an object that already holds something. Content that announces more than it
 * holds is expected to throw EReadError and leave the target as it was. Small helpers build
 * headers, little-endian numbers and filled samples, so a test can spell out its input byte by
 * byte. A clock set by hand stands in for real time.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {
namespace {

// The length goes into bytes 17 to 20, lowest byte first, so 4 becomes 04 00 00 00; all other
// bytes stay zero. The unsigned cast passes a negative length on as its bit pattern: -1 becomes
// four FF bytes.
RawByteString SampleHeader(int32_t ALength) {
  RawByteString h(MediaSampleHeaderSize, '\0');
  for (int i = 0; i < 4; ++i) h[17 + i] = char((uint32_t(ALength) >> (8 * i)) & 0xFF);
  return h;
}

RawByteString Le32(int32_t AValue) {
  RawByteString r(4, '\0');
  for (int i = 0; i < 4; ++i) r[i] = char((uint32_t(AValue) >> (8 * i)) & 0xFF);
  return r;
}

Ptr<IQ3XMediaSample> MakeSample(int32_t ALength, int64_t AStart, int64_t AEnd, uint8_t AFlags, char AFill) {
  Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(ALength, AStart, AEnd, AFlags);
  std::fill_n(s->Buffer(), ALength, uint8_t(AFill));
  return s;
}

TEST(MediaSample, SerializedFormIsHeaderAndBufferAndSurvivesARoundTrip) {
  Ptr<IQ3XMediaSample> s = MakeSample(1, 10000000, 10400000, MediaSampleFlags(true, false, false), 'x');
  const RawByteString bytes = As<IQ3XSerializable>(s)->Serialize();
  // 21 header bytes (16 ahead of the flags, the flags at 16, the length at 17 to 20) plus one
  // buffer byte. ASSERT ends the test on a shorter result, as the checks below index up to byte
  // 21.
  ASSERT_EQ(bytes.size(), 22u);
  EXPECT_EQ(bytes[16], 1);
  EXPECT_EQ(bytes[21], 'x');

  Ptr<TQ3XMediaSampleFactory> f = Make<TQ3XMediaSampleFactory>();
  Ptr<IQ3XMediaSample> back = As<IQ3XMediaSample>(f->CreateObject(bytes));
  EXPECT_EQ(back->SampleTime(), 10000000);
  EXPECT_EQ(back->EndTime(), 10400000);
  EXPECT_EQ(back->Flags(), 1);
  EXPECT_EQ(back->Length(), 1);
  EXPECT_EQ(back->Buffer()[0], 'x');
  EXPECT_EQ(f->GetGUID(), IQ3XMediaSample::IID);
}

TEST(MediaSample, SyncPointIsBitZeroOfTheFlags) {
  struct {
    uint8_t Flags;
    bool Sync;
  } cases[] = {{5, true}, {6, false}, {MediaSampleFlags(false, true, true), false}, {1, true}};
  // 5 is binary 101 and 6 is 110: comparing the whole value with 1 would fail on the first,
  // testing for non-zero on the second.
  for (auto& c : cases) EXPECT_EQ(MakeSample(1, 0, 0, c.Flags, 0)->IsSyncPoint(), c.Sync) << int(c.Flags);
  EXPECT_EQ(MediaSampleFlags(true, true, true), 7);
}

TEST(MediaSample, ContentAnnouncingALengthItDoesNotHoldIsRefusedBeforeAllocating) {
  // Each would otherwise allocate the announced length (2^31 - 1 bytes under
  // ASan fails the test) or yield a sample without a buffer.
  const std::pair<const char*, RawByteString> cases[] = {
      {"empty", RawByteString()},
      {"short header", RawByteString(20, '\0')},
      {"length -1", SampleHeader(-1) + RawByteString("abc")},
      {"length 0", SampleHeader(0)},
      {"length 2^31-1", SampleHeader(0x7FFFFFFF) + RawByteString("abc")},
      {"length beyond content", SampleHeader(4) + RawByteString("abc")},
  };
  for (auto& [name, bytes] : cases) {
    // A fresh sample each round, so the checks after the throw show that the refused bytes
    // replaced neither the length nor the buffer.
    Ptr<IQ3XMediaSample> s = MakeSample(2, 5, 6, 1, 'k');
    EXPECT_THROW(As<IQ3XSerializable>(s)->Unserialize(bytes), EReadError) << name;
    EXPECT_EQ(s->Length(), 2) << name;
    EXPECT_EQ(s->Buffer()[1], 'k') << name;
  }
}

TEST(MediaSampleQueue, SerializesCountThenItemsAndUnserializingAppends) {
  TQ3XMediaSampleQueueFactory qf;
  Ptr<IQ3XMediaSampleQueue> empty = qf.CreateMediaSampleQueue();
  EXPECT_EQ(As<IQ3XSerializable>(empty)->Serialize(), RawByteString(4, '\0'));
  EXPECT_EQ(As<IQ3XMediaSampleQueue>(qf.CreateObject(RawByteString(4, '\0')))->Count(), 0);
  // Popping an empty queue yields null, whereas GetItem past the end throws.
  EXPECT_EQ(empty->Pop(), nullptr);

  Ptr<IQ3XMediaSampleQueue> q = qf.CreateMediaSampleQueue();
  q->Push(MakeSample(3, 1, 2, 1, 'a'));
  q->Push(MakeSample(1, 3, 4, 0, 'b'));
  const RawByteString bytes = As<IQ3XSerializable>(q)->Serialize();
  // The count takes 4 bytes; each item is a 4-byte length and a sample of 21 + 3 = 24 or 21 + 1 =
  // 22 bytes, 58 in all.
  EXPECT_EQ(bytes.size(), 4u + (4 + 24) + (4 + 22));

  Ptr<IQ3XMediaSampleQueue> target = qf.CreateMediaSampleQueue();
  target->Push(MakeSample(1, 9, 9, 0, 'z'));
  As<IQ3XSerializable>(target)->Unserialize(bytes);
  ASSERT_EQ(target->Count(), 3);
  EXPECT_EQ(target->GetItem(0)->Buffer()[0], 'z');
  EXPECT_EQ(target->GetItem(1)->Buffer()[0], 'a');
  EXPECT_EQ(target->GetItem(1)->Length(), 3);
  EXPECT_EQ(target->GetItem(2)->SampleTime(), 3);
  EXPECT_THROW(target->GetItem(3), EListError);
  EXPECT_EQ(target->Pop()->Buffer()[0], 'z');
  EXPECT_EQ(target->Pop()->Buffer()[0], 'a');
  EXPECT_EQ(target->Count(), 1);
}

TEST(MediaSampleQueue, CountsAndItemLengthsTheContentCannotHoldAreRefused) {
  // One valid item of 22 bytes, so that in the cases using it only the numbers around it are at
  // fault.
  const RawByteString item = As<IQ3XSerializable>(MakeSample(1, 0, 0, 0, 'q'))->Serialize();
  const std::pair<const char*, RawByteString> cases[] = {
      {"short count", RawByteString(3, '\0')},
      {"count 2^30", Le32(1 << 30) + Le32(22) + item},
      {"negative count", Le32(-1)},
      {"item length 0", Le32(1) + Le32(0)},
      {"item length -1", Le32(1) + Le32(-1) + item},
      {"item length beyond content", Le32(1) + Le32(0x7FFFFFFF) + item},
      {"second item missing", Le32(2) + Le32(22) + item + RawByteString(4, '\0')},
      {"empty item content", Le32(1) + Le32(4) + RawByteString(4, '\0')},
  };
  for (auto& [name, bytes] : cases) {
    Ptr<IQ3XMediaSampleQueue> q = TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue();
    EXPECT_THROW(As<IQ3XSerializable>(q)->Unserialize(bytes), EReadError) << name;
    // Zero also where the first item is valid, as in "second item missing": nothing is kept from
    // content refused part way.
    EXPECT_EQ(q->Count(), 0) << name;
  }
}

TEST(MediaSampleQueue, LargeQueueUnserializesInOnePass) {
  Ptr<IQ3XMediaSampleQueue> q = TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue();
  for (int i = 0; i < 10000; ++i) q->Push(MakeSample(8, i, i + 1, 0, 'n'));
  const RawByteString bytes = As<IQ3XSerializable>(q)->Serialize();
  Ptr<IQ3XMediaSampleQueue> back =
      As<IQ3XMediaSampleQueue>(TQ3XMediaSampleQueueFactory().CreateObject(bytes));
  ASSERT_EQ(back->Count(), 10000);
  EXPECT_EQ(back->GetItem(9999)->SampleTime(), 9999);
  // Popping follows the order of pushing. ASSERT stops at the first wrong item instead of
  // reporting thousands.
  for (int i = 0; i < 10000; ++i) ASSERT_EQ(back->Pop()->SampleTime(), i);
}

// Time moves only when the test sets Ms. Stop returns the time without stopping, so IsStopped
// stays false once Start was called.
class TManualChronometer : public TInterfacedObject, public IQ3XChronometer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChronometer)
  void Start() override { Started = true; }
  uint32_t GetElapsedTime() override { return Ms; }
  uint32_t Stop() override { return Ms; }
  bool IsStopped() override { return !Started; }
  uint32_t Ms = 0;
  bool Started = false;
};

TEST(MediaSampleTimeStamper, StampsIncreaseStrictlyAndUseTheDuration) {
  Ptr<TManualChronometer> clock = Make<TManualChronometer>();
  clock->Ms = 7;
  TQ3XMediaSampleTimeStamper stamper(Ptr<IQ3XChronometer>(clock), 33);
  EXPECT_TRUE(clock->Started);
  Ptr<IQ3XMediaSample> a = MakeSample(1, 0, 0, 0, 0), b = MakeSample(1, 0, 0, 0, 0);
  stamper.TimeStamp(a);
  stamper.TimeStamp(b);
  // 7 ms are 70000 units of 100 ns, and the duration of 33 ms adds 330000. The clock stands still
  // between the two calls, so b is pushed one unit on, to 70001, and its end moves along.
  EXPECT_EQ(a->SampleTime(), 70000);
  EXPECT_EQ(a->EndTime(), 70000 + 330000);
  EXPECT_EQ(b->SampleTime(), a->SampleTime() + 1);
  EXPECT_EQ(b->EndTime(), a->EndTime() + 1);

  stamper.SetSampleDuration(40);
  clock->Ms = 100;
  stamper.TimeStamp(a);
  // 100 ms give 1000000, already beyond the last stamp of 70001, so the clock's time is used
  // unchanged; the new duration adds 40 x 10000.
  EXPECT_EQ(a->SampleTime(), 1000000);
  EXPECT_EQ(a->EndTime(), a->SampleTime() + 400000);
}

}  // namespace
}  // namespace q3x
