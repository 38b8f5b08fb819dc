// The QoS records and instruments: the 21-byte record and its texts, the
// time-measure list, the bandwidth estimator, history and curve comparator,
// and the upload diagnosis, on the simulated clock.
#include <gtest/gtest.h>

#include <vector>

#include "Packages/Network/Qos/Q3XNetworkFlow.h"
#include "Packages/Network/Qos/Q3XTimeMeasureDataList.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthEstimatorImpl.h"
#include "Packages/Network/Qos/impl/Q3XNetworkDiagnosisImpl.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XSimulatedClock.h"

namespace q3x::qos_measure_test {

// Gives the fields different values, so two swapped fields would show both in the bytes and in the
// text.
TQ3XUpDownNetworkFlowsInfo Sample() {
  TQ3XUpDownNetworkFlowsInfo info;
  info.DownloadHigh = {1000, 7};
  info.DownloadNormal = {2000, 9};
  info.Upload = TQ3XNetworkFlowAnalysis::Create(300, nsBad);
  return info;
}

// The layout is two pairs of a 4-byte bandwidth and a 4-byte sequence number, then a 4-byte
// maximum and a 1-byte state: 8 + 8 + 5 = 21. Numbers go low byte first, so 1000 (0x3E8) is
// written E8 03 00 00, and nsBad ends the record as 02.
TEST(QoSRecords, TwentyOneBytesFieldByFieldAndBack) {
  uint8_t bytes[21] = {};
  Sample().WriteTo(bytes);
  const std::vector<uint8_t> expected = {0xE8, 0x03, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0xD0, 0x07, 0x00,
                                         0x00, 0x09, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x02};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 21), expected);
  EXPECT_EQ(TQ3XUpDownNetworkFlowsInfo::ReadFrom(bytes), Sample());
  EXPECT_EQ(
      Sample().ToString(),
      "dl-high: bw=1000 SequenceNumber=7 dl-normal: bw=2000 SequenceNumber=9 upload: max=300 state=Bad");
  // Sequence numbers and the maximum are unsigned on the wire.
  TQ3XUpDownNetworkFlowsInfo big;
  // The bandwidth -1 and the sequence number 0xFFFFFFFF have the same four bytes on the wire, so
  // the reader must take the first as signed and the second as unsigned to get both back.
  big.DownloadHigh = {-1, 0xFFFFFFFFu};
  // Above 2147483647, so it would come back negative if it passed through a signed 32-bit value.
  big.Upload.Max = 4000000000u;
  big.WriteTo(bytes);
  EXPECT_EQ(TQ3XUpDownNetworkFlowsInfo::ReadFrom(bytes), big);
}

TEST(QoSRecords, StateTextsAndKeysAndTheirCheck) {
  const struct {
    TNetworkState State;
    const char *Text, *Key;
  } cases[] = {{nsOptimal, "Optimal", "RSQoSOptimal"},
               {nsMedium, "Medium", "RSQoSMedium"},
               {nsBad, "Bad", "RSQoSBad"}};
  for (const auto& c : cases) {
    EXPECT_EQ(NetworkStateToString(c.State), c.Text);
    EXPECT_EQ(NetworkStateToLangKey(c.State), c.Key);
  }
  // The value 3 is one past nsBad, which the record stores as 2. Both functions must throw for it
  // instead of returning a text.
  EXPECT_ANY_THROW(NetworkStateToString(static_cast<TNetworkState>(3)));
  EXPECT_ANY_THROW(NetworkStateToLangKey(static_cast<TNetworkState>(3)));
}

// An exact search answers the last index that holds the time, or -1. With best fit it answers the
// last entry that is not later than the time, and -1 when even the first entry is later.
TEST(TimeMeasureList, BinarySearchFindsTheLastOfEqualTimesAndTheBestSmallerFit) {
  TTimeMeasureList list;
  EXPECT_EQ(list.BinarySearch(20, true), -1) << "empty";
  // An equal time is accepted, so the list is ordered but not strictly increasing; the binary
  // search rests on that order. The indexes are 0 for 10, 1 and 2 for the two 20s, and 3 for 30.
  for (int64_t t : {10, 20, 20, 30}) list.Add(t, static_cast<int32_t>(t));
  // A refused Add answers -1 and stores nothing, while an accepted one answers the new index.
  EXPECT_EQ(list.Add(5, 0), -1) << "older than the last one";
  EXPECT_EQ(list.Count(), 4);
  const struct {
    int64_t Time;
    bool BestFit;
    int64_t Index;
  } cases[] = {{20, false, 2}, {25, false, -1}, {25, true, 2},  {10, false, 0},
               {5, true, -1},  {35, true, 3},   {30, false, 3}, {15, true, 0}};
  // For 25 an exact search finds nothing, but best fit steps back to the second 20 at index 2. For
  // 5 even best fit gives -1, as no entry is that early, and 35 falls back to the last entry,
  // index 3.
  for (const auto& c : cases)
    EXPECT_EQ(list.BinarySearch(c.Time, c.BestFit), c.Index) << c.Time << " " << c.BestFit;
  // Takes away two entries from index 0, the 10 and the first 20, which leaves a 20 in front. If 2
  // were the last index to delete, 30 would be in front.
  list.DeleteItems(0, 2);
  EXPECT_EQ(list.Get(0).time, 20);
  list.Clear();
  // The same Add was refused while 30 was the last time; index 0 shows that the list starts over.
  EXPECT_EQ(list.Add(5, 0), 0) << "a clear forgets the last time";
}

TEST(TimeMeasureList, GrowsInSteps) {
  TTimeMeasureList list;
  list.Add(1, 1);
  EXPECT_EQ(list.Capacity(), 16);
  // One entry is there already, so these sixteen make seventeen, one more than the first block
  // holds. Just the lower bound is checked, which leaves the size of the growth step open.
  for (int i = 0; i < 16; ++i) list.Add(2, 1);
  EXPECT_GE(list.Capacity(), 17);
  // A clear gives the storage back as well as dropping the entries, so the capacity returns to 0.
  list.Clear();
  EXPECT_EQ(list.Capacity(), 0);
}

// Members are built in the order of declaration, so the simulated time is in place before the
// estimator's chronometer is made. Swapping them would create the chronometer before the
// simulation starts.
struct BandwidthEstimator : ::testing::Test {
  test::TSimulatedTime sim;
  Ptr<IQ3XBandwidthEstimator> estimator = MakeAs<IQ3XBandwidthEstimator, TQ3XRealTimeBandwidthEstimator>(
      MakeAs<IQ3XChronometer, TQ3XChronometer>());
};

TEST_F(BandwidthEstimator, DividesByTheFullWindowAndDropsWhatLeftIt) {
  estimator->SetIntervalTime(5000);
  EXPECT_EQ(estimator->GetEstimatedBandWidth(), 0) << "empty";
  estimator->AddMsgLength(10000);
  sim->Advance(1000);
  estimator->AddMsgLength(10000);
  sim->Advance(1000);
  // 20000 bytes * 1000 / 5000 ms = 4000 bytes per second, although just 2000 ms have passed.
  // Dividing by the elapsed time would give 10000.
  EXPECT_EQ(estimator->GetEstimatedBandWidth(), 4000) << "20000 bytes over the whole 5000 ms window";
  // The clock is now at 5000 ms, so the window reaches back to exactly 0, where the first message
  // was added.
  sim->Advance(3000);
  EXPECT_EQ(estimator->GetEstimatedBandWidth(), 4000) << "the window start is included";
  // The window now starts at 500 ms, which leaves the message of 1000 ms: 10000 bytes over 5
  // seconds are 2000.
  sim->Advance(500);
  EXPECT_EQ(estimator->GetEstimatedBandWidth(), 2000) << "at 5500 ms the first item has left";
  // At 6500 ms the window starts at 1500 ms, past the second message too.
  sim->Advance(1000);
  EXPECT_EQ(estimator->GetEstimatedBandWidth(), 0) << "all items have left";
}

TEST_F(BandwidthEstimator, ReinitializeStartsAfresh) {
  estimator->SetIntervalTime(1000);
  estimator->AddMsgLength(500);
  sim->Advance(100);
  EXPECT_EQ(estimator->GetEstimatedBandWidth(), 500);
  // Only 100 ms have passed, so the 500 bytes are still inside the 1000 ms window. The
  // reinitialization has to drop them itself, or the next figure would be 800 instead of 300.
  estimator->Reinitialize();
  EXPECT_EQ(estimator->GetEstimatedBandWidth(), 500)
      << "stopped: the last figure stays until the next message";
  estimator->AddMsgLength(300);
  EXPECT_EQ(estimator->GetEstimatedBandWidth(), 300) << "the old bytes are gone";
}

TEST(BandwidthEstimatorCheck, WantsAChronometer) {
  // The chronometer is checked in the constructor, so a missing one fails at creation and not at
  // the first measure.
  EXPECT_ANY_THROW(Make<TQ3XRealTimeBandwidthEstimator>(nullptr));
}

// Measures are kept by rising reference. A search answers the bandwidth stored under exactly the
// asked reference, drops the older measures, and remembers the reference, so that the same or a
// lower one finds nothing later.
TEST(BandwidthHistory, FindsByReferenceAndDropsOnlyOlderOnes) {
  Ptr<IQ3XBandwidthHistory> history = MakeAs<IQ3XBandwidthHistory, TQ3XBandwidthHistory>();
  // A search in the empty history must not count as the last asked reference, because 4 is asked
  // again below and has to be found then.
  EXPECT_EQ(history->FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(4), -1) << "empty";
  for (int32_t r = 1; r <= 10; ++r) history->AddNewMeasure(r * 100, r);
  history->AddNewMeasure(999, 3);  // below the last reference: refused
  EXPECT_EQ(history->FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(0), -1);
  EXPECT_EQ(history->FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(4), 400);
  EXPECT_EQ(history->FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(4), -1)
      << "not above the last asked";
  EXPECT_EQ(history->FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(20), -1) << "not recorded";
  // 20 was asked: 5 to 10 are no longer above the last asked, but nothing
  // was deleted by the miss; 4 stayed first.
  history->AddNewMeasure(2100, 21);
  // 21 is above both the last stored reference, 10, and the last asked one, 20, so it can be
  // stored and then found.
  EXPECT_EQ(history->FindCorrespondingBandwidthMeasureAndRemoveMeasureOlderThan(21), 2100);
}

// A pair's distance is the difference of B from A in percent of A, cut towards zero: 3000 against
// 2000 gives -33. A zero A does not divide by zero, as 0 against 3 gives 300. The first row, 1000
// against 2000, counts as 0.
TEST(CurveComparator, PointDistancesAndTheRing) {
  const struct {
    int32_t A, B, Distance;
  } cases[] = {{1000, 2000, 0}, {2000, 1000, -50}, {0, 3, 300},
               {1500, 1500, 0}, {2000, 3000, 50},  {3000, 2000, -33}};
  for (const auto& c : cases) {
    // A new comparator for each row, because the distances of the stored pairs add up and an
    // earlier row would show in the next result.
    TQ3XRealTimeCurveComparator comparator(5);
    comparator.AddValues(c.A, c.B);
    EXPECT_EQ(comparator.CalcDistanceBetweenCurve(), c.Distance) << c.A << " " << c.B;
  }
  TQ3XRealTimeCurveComparator ring(5);
  for (int i = 0; i < 5; ++i) ring.AddValues(2000, 1000);
  // The result is the sum over the ring and not the mean: five pairs of -50 each.
  EXPECT_EQ(ring.CalcDistanceBetweenCurve(), -250);
  ring.AddValues(2000, 2000);  // overwrites the oldest pair
  // Four old pairs of -50 remain and the new equal pair adds 0.
  EXPECT_EQ(ring.CalcDistanceBetweenCurve(), -200);
  // A hostile remote figure saturates instead of wrapping to the other sign.
  TQ3XRealTimeCurveComparator hostile(5);
  // A single pair of this kind, turned into percent, is already beyond 32 bits before the five are
  // added up.
  for (int i = 0; i < 5; ++i) hostile.AddValues(0, INT32_MAX);
  EXPECT_EQ(hostile.CalcDistanceBetweenCurve(), INT32_MAX);
}

TEST(CurveComparator, RefusesSizesBelowTwo) {
  EXPECT_ANY_THROW(TQ3XRealTimeCurveComparator(1));
  EXPECT_NO_THROW(TQ3XRealTimeCurveComparator(2));
}

// A comparator that answers the distance a test sets and records the pairs.
class TSetDistance : public TInterfacedObject, public IQ3XRealTimeCurveComparator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRealTimeCurveComparator)
  void AddValues(int32_t A, int32_t B) override { Pairs.push_back({A, B}); }
  // Answers the set figure whatever pairs were added, so the diagnosis is tested on its own
  // thresholds without the comparator's arithmetic.
  int32_t CalcDistanceBetweenCurve() override { return Distance; }
  int32_t Distance = 0;
  std::vector<std::pair<int32_t, int32_t>> Pairs;
};

// The comparators are kept by their test type and passed on as interfaces to the same objects, so
// a test can set the distance the diagnosis will read and look at the pairs it added. The
// histories are the real ones.
struct NetworkDiagnosis : ::testing::Test {
  test::TSimulatedTime sim;
  Ptr<TSetDistance> high = Make<TSetDistance>(), normal = Make<TSetDistance>();
  Ptr<TQ3XNetworkDiagnosis> diagnosis = Make<TQ3XNetworkDiagnosis>(
      MakeAs<IQ3XBandwidthHistory, TQ3XBandwidthHistory>(),
      MakeAs<IQ3XBandwidthHistory, TQ3XBandwidthHistory>(), Ptr<IQ3XRealTimeCurveComparator>(high),
      Ptr<IQ3XRealTimeCurveComparator>(normal), MakeAs<IQ3XChronometer, TQ3XChronometer>());
  int64_t seq = 0;
  // One tick with news of a new sequence number at both priorities: the
  // comparators then answer the distances given.
  TNetworkState Step(int32_t AHighDistance, int32_t ANormalDistance, int32_t AHighRemote = 7000,
                     int32_t ANormalRemote = 3000) {
    // The history refuses a reference that is not above the last asked one, so each step needs a
    // new number. Counting up first makes 1 the first number used, as nothing is recorded under 0.
    ++seq;
    // The ideal figures go in under the same number as the remote ones, because the diagnosis
    // pairs them by that number.
    diagnosis->AddIdealHighPriorityUploadMeasure(10000, seq);
    diagnosis->AddIdealNormalPriorityUploadMeasure(5000, seq);
    diagnosis->SetLastHighPriorityRemoteDownload(AHighRemote, seq);
    diagnosis->SetLastNormalPriorityRemoteDownload(ANormalRemote, seq);
    // Set before Diagnose, which asks the comparators during the call.
    high->Distance = AHighDistance;
    normal->Distance = ANormalDistance;
    return diagnosis->Diagnose();
  }
};

TEST_F(NetworkDiagnosis, AFreshDiagnosisIsOptimalWithoutLimit) {
  EXPECT_EQ(diagnosis->Diagnose(), nsOptimal);
  // 2147483647 is the largest signed 32-bit value and stands for no limit.
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 2147483647u);
  EXPECT_TRUE(high->Pairs.empty()) << "nothing recorded under sequence number 0";
}

TEST_F(NetworkDiagnosis, StatesFromTheDistances) {
  const struct {
    int32_t High, Normal;
    TNetworkState State;
  } cases[] = {{-10, -51, nsMedium}, {-10, -50, nsOptimal}, {-25, -51, nsMedium},
               {25, 0, nsOptimal},   {30, -80, nsOptimal},  {0, 0, nsOptimal}};
  // The rows run through one diagnosis in turn, and none of them is a congestion, which would
  // change how later rows are judged. A normal distance of -50 is still optimal and -51 is medium.
  // A high distance of -25 is not yet bad; -26 is, as the congestion test shows.
  for (const auto& c : cases) EXPECT_EQ(Step(c.High, c.Normal), c.State) << c.High << " " << c.Normal;
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 2147483647u) << "no congestion yet";
  // The pairs are (ideal, remote) of the reported sequence number.
  EXPECT_EQ(high->Pairs.back(), std::make_pair(10000, 7000));
  EXPECT_EQ(normal->Pairs.back(), std::make_pair(5000, 3000));
}

TEST_F(NetworkDiagnosis, WithoutNewsTheDistancesKeepTheirLastValue) {
  EXPECT_EQ(Step(-10, -51), nsMedium);
  normal->Distance = 0;  // the comparator is not asked without a new pair
  // The clock and the numbers have not moved, so the stored -51 still decides. Had the comparator
  // been asked again, its 0 would give optimal.
  EXPECT_EQ(diagnosis->Diagnose(), nsMedium);
  EXPECT_EQ(normal->Pairs.size(), 1u);
}

TEST_F(NetworkDiagnosis, ACongestionLimitsToWhatArrivedThenGrowsBack) {
  // -26 is the first high-priority distance that counts as a congestion.
  EXPECT_EQ(Step(-26, 0, 7400, 3000), nsBad);
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 7400u + 3000u) << "what arrived";
  sim->Advance(1000);
  EXPECT_EQ(Step(0, 0), nsOptimal);
  // One second after the congestion the limit is the received 10400 plus the growth for 1000 ms,
  // 1098.
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 10400u + 1098u);
  sim->Advance(1000);
  // The same distance of 30 is optimal when no congestion came before it.
  EXPECT_EQ(Step(30, 0), nsBad) << "an excess two seconds after a congestion";
  // The base stays 10400. A restart from this step's received figures would begin at 7000 + 3000 =
  // 10000.
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 10400u + TQ3XNetworkDiagnosis::GrowthAfter(2000))
      << "no serious congestion: the growth goes on";
  sim->Advance(4000);
  EXPECT_EQ(Step(30, 0), nsOptimal) << "six seconds after";
  // A later congestion restarts from the then received rate.
  EXPECT_EQ(Step(-40, 0, 5000, 1000), nsBad);
  // The new base 5000 + 1000 replaces the old one even though it is lower, and no growth is added
  // in the step that finds the congestion.
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 6000u);
}

TEST_F(NetworkDiagnosis, GrowthCurveAndItsEnd) {
  const struct { uint32_t Ms, Growth; } cases[] = {{0, 1024}, {1000, 1098}, {10000, 2062}, {60000, 68286}};
  // The rows follow 1024 * e^(0.07 * seconds): after 10 s that is 1024 * 2.0138 = 2062, after 60 s
  // 1024 * 66.69 = 68286.
  for (const auto& c : cases) EXPECT_EQ(TQ3XNetworkDiagnosis::GrowthAfter(c.Ms), c.Growth) << c.Ms;
  // The last millisecond before the curve ends at 120 s.
  EXPECT_NEAR(TQ3XNetworkDiagnosis::GrowthAfter(119999), 4.55e6, 0.01e6);

  Step(-26, 0, 7400, 0);
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 7400u) << "right at the congestion, no growth yet";
  Step(0, 0);
  // The clock has not moved since the congestion, so this is the curve's value at 0 ms, which is
  // 1024 and not 0.
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 7400u + 1024u);
  sim->Advance(10000);
  Step(0, 0);
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 7400u + 2062u);
  sim->Advance(110000);  // 120 s: the growth keeps its last value
  Step(0, 0);
  // 10000 + 110000 ms reach the end of the curve. The growth computed last was that of 10 s, so
  // 2062 stays and not the 4.55 million the curve comes to just before its end.
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 7400u + 2062u);
}

TEST_F(NetworkDiagnosis, GrowthNeverPassesTheNoLimitMark) {
  // 7400 + 2147476000 = 2147483400, just 247 below the no-limit mark, so the growth of 1098 after
  // one second would pass it.
  Step(-26, 0, 7400, 2147476000);
  sim->Advance(1000);
  Step(0, 0);
  EXPECT_EQ(diagnosis->GetMaxEstimatedAcceptedUpload(), 7400u + 2147476000u) << "the growth is not taken";
}

}  // namespace q3x::qos_measure_test
