// The receive side of the voice engine (RTP checks, jitter buffer,
// concealment, mix, playout times), the voice receiver filter and the
// audio/video synchronisation.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoAudioSync/Q3XVideoAudioSyncMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VoiceEngineReceiver/Q3XVoiceEngineReceiverMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VoiceEngineSender/Q3XVoiceEngineSenderMediaFilter.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceReceivePath.h"
#include "Packages/MediaGraph/QztVoiceEngine/QztVoiceSendPath.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XRunCommand.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XSteadySine.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XVoiceTestSupport.h"

namespace q3x {
namespace voice_receive_test {

using test::Bag;
using test::Format10;
using test::Goertzel;
using test::TLogCapture;
using test::TNoticeRecorder;

// ---------------------------------------------------------------------------
// The receive path without a sound server
// ---------------------------------------------------------------------------

// A 440 Hz tone as the send path makes it: one RTP packet per 20 ms.
std::vector<std::vector<uint8_t>> TonePackets(int ACount) {
  // A fresh send path per call restarts the stream, so a test's packets follow one another in
  // number and time whatever ran before it.
  qzt_voice::TVoiceSendPath path(false, false, false);
  std::vector<std::vector<uint8_t>> packets;
  // One buffer of 10 ms is refilled for each push. PushFrame returns true when a packet is
  // complete, which takes two of these frames, so the loop runs about twice per packet.
  std::vector<int16_t> frame(qzt_voice::cFrame10ms);
  int64_t n = 0;
  while (int(packets.size()) < ACount) {
    // n runs on across frames instead of restarting at 0. A restart would break the sine's phase
    // at each frame edge and smear the tone that the Goertzel checks look for.
    for (auto& s : frame) s = int16_t(8000 * std::sin(2 * M_PI * 440 * double(n++) / 48000));
    qzt_voice::TRtpPacket p{};
    if (path.PushFrame(frame.data(), p)) packets.emplace_back(p.Data, p.Data + p.Length);
  }
  return packets;
}

// RTP keeps its numbers in network byte order: 30000 is 0x7530, so byte 2 becomes 0x75 and byte 3
// becomes 0x30. The caller does the modulo 65536 arithmetic by casting to uint16_t.
void SetSequence(std::vector<uint8_t>& APacket, uint16_t ASequence) {
  APacket[2] = uint8_t(ASequence >> 8);
  APacket[3] = uint8_t(ASequence);
}
uint16_t Sequence(const std::vector<uint8_t>& APacket) { return uint16_t((APacket[2] << 8) | APacket[3]); }
// The bytes are widened before the shift, because a byte of 0x80 or more shifted left by 24 as a
// plain int would land in the sign bit.
uint32_t Timestamp(const std::vector<uint8_t>& APacket) {
  return (uint32_t(APacket[4]) << 24) | (uint32_t(APacket[5]) << 16) | (uint32_t(APacket[6]) << 8) |
         APacket[7];
}
// Inverse of Timestamp: the shift runs 24, 16, 8, 0 over bytes 4 to 7. Sums that pass 2^32 wrap in
// the uint32_t argument, as RTP timestamps do.
void SetTimestamp(std::vector<uint8_t>& APacket, uint32_t ATimestamp) {
  for (int i = 0; i < 4; ++i) APacket[size_t(4 + i)] = uint8_t(ATimestamp >> (24 - 8 * i));
}

// One table of damaged and well-formed headers, then random bytes. The table fixes the exact
// verdict and payload bounds; the random part asks merely that an accepted packet's payload lies
// inside the packet.
TEST(VoiceReceivePath, TheRtpHeaderIsCheckedAgainstThePacketsLength) {
  const std::vector<uint8_t> good = TonePackets(1)[0];
  // Works on a copy, so one case's damage does not leak into the next, and good stays usable for
  // the cases cut from it.
  auto with = [&](std::function<void(std::vector<uint8_t>&)> AChange) {
    std::vector<uint8_t> p = good;
    AChange(p);
    return p;
  };
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Packet;
    bool Ok;
    // Compared for accepted packets alone; the rejected cases carry 0 as a filler.
    int32_t PayloadOffset;
  };
  // 12 bytes of fixed header, 8 for two CSRCs, and 8 for the extension: its 4 byte header plus one
  // 4 byte word.
  std::vector<uint8_t> csrcExtPad(12 + 8 + 8, 0);
  // Version 2 in the top bits, then the padding flag, the extension flag and a CSRC count of 2,
  // which makes 0xB2.
  csrcExtPad[0] = 0x80 | 0x20 | 0x10 | 2;
  // Index 23 is the low byte of the extension's length field, which counts 32 bit words and leaves
  // out the extension's own 4 byte header.
  csrcExtPad[12 + 8 + 3] = 1;  // one word of extension
  // Two payload bytes, then three of padding. The last byte gives the padding count and counts
  // itself, so of 33 bytes 33 - 28 - 3 = 2 remain as payload.
  csrcExtPad.insert(csrcExtPad.end(), {0xAA, 0xBB, 0, 0, 3});
  // The two size cases sit on the limits: exactly 12 bytes leaves an empty payload, and 1276 is
  // one more than the 1275 bytes an Opus frame may have.
  const TCase cases[] = {
      {"as sent", good, true, 12},
      {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 11), false, 0},
      {"version 1", with([](auto& p) { p[0] = 0x40; }), false, 0},
      {"15 CSRCs in 14 bytes", with([](auto& p) {
         p.resize(14);
         // The low four bits claim 15 CSRCs, which would put the payload at 12 + 15 * 4 = 72, far
         // beyond the 14 bytes present.
         p[0] = 0x8F;
       }),
       false, 0},
      {"an extension length past the end", with([](auto& p) {
         // With no CSRCs the extension header occupies bytes 12 to 15 and its length sits in bytes
         // 14 and 15. 0xFFFF words are 262140 bytes, while 4 bytes follow.
         p.resize(20);
         p[0] = 0x90;
         p[14] = 0xFF;
         p[15] = 0xFF;
       }),
       false, 0},
      {"an extension header cut off", with([](auto& p) {
         // 14 bytes hold two of the extension header's four, so the length field itself lies
         // outside the packet and must not be read.
         p.resize(14);
         p[0] = 0x90;
       }),
       false, 0},
      {"padding larger than the payload", with([](auto& p) {
         p[0] |= 0x20;
         p.back() = 0xFF;
       }),
       false, 0},
      {"padding of zero", with([](auto& p) {
         // The padding count includes its own byte, so with the flag set the smallest valid value
         // is 1.
         p[0] |= 0x20;
         p.back() = 0;
       }),
       false, 0},
      {"no payload", std::vector<uint8_t>(good.begin(), good.begin() + 12), false, 0},
      {"a payload longer than Opus allows", with([](auto& p) { p.resize(12 + 1276, 1); }), false, 0},
      {"CSRCs, an extension and padding", csrcExtPad, true, 12 + 8 + 8},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    qzt_voice::TRtpView v;
    ASSERT_EQ(qzt_voice::ParseRtp(c.Packet.data(), int32_t(c.Packet.size()), v), c.Ok);
    if (!c.Ok) continue;
    // The view points into the packet's own bytes, which is why plain pointer arithmetic gives the
    // offset and why the packet has to outlive the view.
    EXPECT_EQ(v.Payload - c.Packet.data(), c.PayloadOffset);
    // The payload ends where the packet does, less the padding. The last byte counts as padding
    // length just when the flag 0x20 is set; otherwise it is sound data.
    EXPECT_EQ(v.Payload + v.PayloadLength,
              c.Packet.data() + c.Packet.size() - (c.Packet[0] & 0x20 ? c.Packet.back() : 0));
  }
  // The fixed seed makes a failing packet come back on the next run.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    // Lengths run from 0 to 63, so an empty packet and ones shorter than the header are part of
    // the mix.
    std::vector<uint8_t> junk(size_t(random() % 64));
    for (auto& b : junk) b = uint8_t(random());
    qzt_voice::TRtpView v;
    if (qzt_voice::ParseRtp(junk.data(), int32_t(junk.size()), v)) {
      // No accepted payload can start inside the 12 byte fixed header.
      ASSERT_GE(v.Payload, junk.data() + 12);
      ASSERT_LE(v.Payload + v.PayloadLength, junk.data() + junk.size());
    }
  }
}

// One channel played in lock step with a simulated arrival clock: a packet
// arrives every 20 ms and two 10 ms frames are mixed; AInject may add or
// change packets. What was mixed, the largest buffer and the codes seen.
struct TPlayed {
  std::vector<int16_t> Mix;
  // Sampled after the arrivals of a step and before its two mixes, where the buffer is fullest. In
  // packets, not milliseconds.
  int32_t MaxBuffered = 0;
  // Answers for the stream's own packets. Dropped ones leave no entry, and an injector has to
  // check the answers to what it adds itself.
  std::vector<int32_t> Codes;
  qzt_voice::TChannelCounters Counters;
};

using TInjector =
    std::function<void(qzt_voice::TVoiceReceivePath&, int32_t, int, std::vector<uint8_t>&, int64_t)>;

// The clock is the loop index, so a run takes no real time and gives the same arrivals each time.
// APackets stays unchanged; AInject gets a copy it may alter, and ADrop returns true for a packet
// that is to be lost.
TPlayed Play(const std::vector<std::vector<uint8_t>>& APackets, const TInjector& AInject = nullptr,
             const std::function<bool(int)>& ADrop = nullptr) {
  qzt_voice::TVoiceReceivePath path;
  const int32_t ch = path.AddChannel();
  TPlayed r;
  int64_t position = 0;
  std::vector<int16_t> frame(qzt_voice::cFrame10ms);
  for (int i = 0; i < int(APackets.size()); ++i) {
    const int64_t now = 1000 + i * 20;
    std::vector<uint8_t> p = APackets[size_t(i)];
    // Runs before the stream's own packet is delivered, so an added packet meets the buffer first
    // and could disturb what follows.
    if (AInject) AInject(path, ch, i, p, now);
    if (!ADrop || !ADrop(i)) r.Codes.push_back(path.Receive(ch, true, p.data(), int32_t(p.size()), now));
    r.MaxBuffered = std::max(r.MaxBuffered, path.Buffered(ch));
    // Two 10 ms frames take out what one 20 ms packet brings in, which keeps the fill level
    // steady. A dropped packet still costs two frames, and that is what calls for concealment.
    for (int k = 0; k < 2; ++k) {
      path.Mix(frame.data(), position);
      // The playout position counts samples, not milliseconds: it grows by 960 per packet step at
      // 48 kHz.
      position += qzt_voice::cFrame10ms;
      r.Mix.insert(r.Mix.end(), frame.begin(), frame.end());
    }
  }
  r.Counters = path.Counters(ch);
  return r;
}

// The tone dominates the last second of the mix.
void ExpectTone(const std::vector<int16_t>& AMix) {
  // A mix shorter than a second ends this helper alone; the calling test goes on with the failure
  // noted.
  ASSERT_GE(AMix.size(), 48000u);
  const std::vector<int16_t> last(AMix.end() - 48000, AMix.end());
  // 300 and 600 Hz stand for everything that is not the tone. Silence fails the strict comparisons
  // as 0 > 0, and broadband noise fails them since it fills the three bins alike.
  const double tone = Goertzel(last, 440), low = Goertzel(last, 300), high = Goertzel(last, 600);
  EXPECT_GT(tone, 10 * low);
  EXPECT_GT(tone, 10 * high);
}

// Each outsider goes in at packet 60 of a 3 second tone. Three things must hold: it lands in the
// expected counter, the real stream keeps being accepted, and the last second still sounds like
// the tone.
TEST(VoiceReceivePath, HostilePacketsAreDroppedOrPlayedAsTheRulesSayAndTheToneGoesOn) {
  const auto tone = TonePackets(150);
  auto once = [](int AAt, std::function<void(std::vector<uint8_t>&)> AChange) -> TInjector {
    // Captures by value, because the returned injector is called after once has returned and its
    // parameters are gone.
    return [=](qzt_voice::TVoiceReceivePath& APath, int32_t ACh, int AIndex, std::vector<uint8_t>& APacket,
               int64_t ANow) {
      if (AIndex != AAt) return;
      // The damage is done to a second copy, so the genuine packet 60 still arrives right after
      // the bad one.
      std::vector<uint8_t> bad = APacket;
      AChange(bad);
      const int32_t code = APath.Receive(ACh, true, bad.data(), int32_t(bad.size()), ANow);
      // -1 is the answer for an unknown channel, and the receiver filter treats it as a fault. A
      // bad packet from the network must therefore get some other non-zero code.
      EXPECT_NE(code, -1);
      EXPECT_NE(code, 0) << "dropped";
    };
  };
  struct TCase {
    const char* Name;
    TInjector Inject;
    // A pointer to member lets the table name which counter has to read 1 after the run.
    int64_t qzt_voice::TChannelCounters::*Counter;
  };
  std::mt19937 random(3);
  const TCase cases[] = {
      {"random bytes",
       once(60,
            [&](auto& p) {
              for (auto& b : p) b = uint8_t(random());
              // Forces the version bits to 01. Without this about a quarter of the random first
              // bytes would say version 2, and the packet might fail for another reason or even
              // parse.
              p[0] = uint8_t((p[0] & 0x3F) | 0x40);
            }),
       &qzt_voice::TChannelCounters::Unparsable},
      {"15 CSRCs in 14 bytes",
       once(60,
            [](auto& p) {
              p.resize(14);
              p[0] = 0x8F;
            }),
       &qzt_voice::TChannelCounters::Unparsable},
      {"an extension length past the end",
       once(60,
            [](auto& p) {
              p[0] = 0x90;
              // The high byte of the length alone claims at least 0x7F00 = 32512 words, or 130048
              // bytes.
              p[14] = 0x7F;
            }),
       &qzt_voice::TChannelCounters::Unparsable},
      {"padding larger than the payload",
       once(60,
            [](auto& p) {
              p[0] |= 0x20;
              // The count covers the header as well, so it is larger than the payload it would be
              // taken from.
              p.back() = uint8_t(p.size());
            }),
       &qzt_voice::TChannelCounters::Unparsable},
      {"a sequence jump of 30000", once(60, [](auto& p) { SetSequence(p, uint16_t(Sequence(p) + 30000)); }),
       &qzt_voice::TChannelCounters::OutsideWindow},
      {"a timestamp one hour ahead",
       once(60, [](auto& p) { SetTimestamp(p, Timestamp(p) + 3600u * 48000u); }),
       &qzt_voice::TChannelCounters::OutsideWindow},
      {"a late copy of an old packet", once(60, [&](auto& p) { p = tone[40]; }),
       &qzt_voice::TChannelCounters::Late},
  };
  // Play builds a new receive path for each case, so the counters start at zero and the exact
  // comparison with 1 holds.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPlayed played = Play(tone, c.Inject);
    EXPECT_EQ(played.Counters.*c.Counter, 1);
    for (int32_t code : played.Codes) EXPECT_EQ(code, 0) << "the stream itself is played";
    // 4 packets are 80 ms. Had the far sequence or timestamp been taken as the new playout point,
    // the genuine packets would pile up or come too late.
    EXPECT_LE(played.MaxBuffered, 4) << "the outsider did not move the playout point";
    ExpectTone(played.Mix);
  }

  // The wrap from 65535 to 0 is only the next packet.
  auto wrapped = tone;
  // Packet 36 is the first past the wrap: 65500 + 36 = 65536, which the cast turns into 0. The
  // timestamps stay as they were.
  for (size_t i = 0; i < wrapped.size(); ++i) SetSequence(wrapped[i], uint16_t(65500 + i));
  const TPlayed w = Play(wrapped);
  for (int32_t code : w.Codes) EXPECT_EQ(code, 0);
  EXPECT_EQ(w.Counters.OutsideWindow + w.Counters.Late, 0);
  ExpectTone(w.Mix);

  // A flood of packets ahead of the playout point fills the buffer up to
  // its cap, never beyond.
  const TPlayed flooded = Play(tone, [&](qzt_voice::TVoiceReceivePath& APath, int32_t ACh, int AIndex,
                                         std::vector<uint8_t>& APacket, int64_t ANow) {
    // The flood starts 21 packets ahead and ends 220 ahead, that is 420 ms to 4.4 s, so it covers
    // both sides of the window the buffer accepts.
    if (AIndex != 60) return;
    for (int k = 1; k <= 200; ++k) {
      std::vector<uint8_t> ahead = APacket;
      SetSequence(ahead, uint16_t(Sequence(APacket) + 20 + k));
      // 960 samples are 20 ms at 48 kHz. Sequence and timestamp move together, so each packet
      // looks like a plausible later part of the same stream.
      SetTimestamp(ahead, Timestamp(APacket) + uint32_t((20 + k) * 960));
      EXPECT_NE(APath.Receive(ACh, true, ahead.data(), int32_t(ahead.size()), ANow), -1);
      // Checked after each single arrival, since a brief overshoot would be gone by the time the
      // step ends.
      ASSERT_LE(APath.Buffered(ACh), qzt_voice::cMaxBufferedPackets);
    }
  });
  // The same cap seen in time: milliseconds divided by the 20 ms that a packet holds.
  EXPECT_LE(flooded.MaxBuffered, qzt_voice::cMaxBufferedMs / 20);
  EXPECT_GT(flooded.Counters.OutsideWindow, 0);

  // A sender that starts over (new numbers and times) is followed after a
  // short run of its packets.
  auto restarted = tone;
  // The restart comes at 1.5 s and the tone is measured from packet 100, at 2 s. That leaves half
  // a second for the new numbering to be accepted.
  for (size_t i = 75; i < restarted.size(); ++i) {
    SetSequence(restarted[i], uint16_t(Sequence(restarted[i]) + 20000));
    SetTimestamp(restarted[i], Timestamp(restarted[i]) + 900000000u);
  }
  // The receive codes are not checked here, because the first packets after the jump look like
  // outsiders and may be refused.
  ExpectTone(Play(restarted).Mix);
}

TEST(VoiceReceivePath, LostPacketsAreConcealedOrRecoveredAndTheToneStays) {
  const auto tone = TonePackets(150);
  // Drops packets 13, 23 and so on up to 143, 14 in all. They are single losses, so the following
  // packet is there to rebuild the missing one from its FEC data.
  const TPlayed played = Play(tone, nullptr, [](int i) { return i > 10 && i % 10 == 3; });
  // Counts both ways of filling a hole, since which one is used depends on whether the next packet
  // has arrived when the hole is due.
  EXPECT_GT(played.Counters.Recovered + played.Counters.Concealed, 10);
  EXPECT_GT(played.Counters.Recovered, 0) << "the next packet's FEC stands in";
  ExpectTone(played.Mix);
}

TEST(VoiceReceivePath, AfterADelaySpikeTheExcessIsPlayedOffWithinASecond) {
  // 400 ms without packets, then all of them at once, then the stream as
  // before: what piled up must not stay as delay for seconds.
  const auto tone = TonePackets(200);
  qzt_voice::TVoiceReceivePath path;
  const int32_t ch = path.AddChannel();
  std::vector<int16_t> frame(qzt_voice::cFrame10ms), mix;
  int64_t position = 0;
  int32_t piled = 0;
  for (int i = 0; i < int(tone.size()); ++i) {
    // Steps 60 to 79 deliver nothing. Step 80 delivers packets 60 to 80 in one go, 21 packets with
    // the same arrival time; from then on it is one per step again.
    if (i < 60 || i >= 80)
      for (int k = i == 80 ? 60 : i; k <= i; ++k)
        path.Receive(ch, true, tone[size_t(k)].data(), int32_t(tone[size_t(k)].size()), i * 20);
    // Read before the mixes of this step, so it shows the pile at its height. It guards the test
    // itself: without a real pile the later limit would prove nothing.
    if (i == 80) piled = path.Buffered(ch);
    // 50 steps after the burst is one second. 8 packets are 160 ms, against the 420 ms that
    // arrived together.
    if (i >= 80 + 50) ASSERT_LE(path.Buffered(ch), 8) << i;
    // Mixing runs on through the gap, as a sound card would keep asking, so the missing time has
    // to be filled and the position keeps growing.
    for (int k = 0; k < 2; ++k) {
      path.Mix(frame.data(), position);
      position += qzt_voice::cFrame10ms;
      mix.insert(mix.end(), frame.begin(), frame.end());
    }
  }
  EXPECT_GE(piled, 12) << "the spike did fill the buffer";
  ExpectTone(mix);
}

TEST(VoiceReceivePath, AfterAnOutageSpeechComesBackWithoutTheOutagesDelay) {
  // 6 s of the tone; an outage of 30 packets (600 ms), then of 45 (900 ms),
  // and the stream goes on as before.
  for (const int lost : {30, 45}) {
    SCOPED_TRACE(lost);
    const auto tone = TonePackets(300);
    // A new path per outage length, so the second run does not inherit a buffer adapted to the
    // first.
    qzt_voice::TVoiceReceivePath path;
    const int32_t ch = path.AddChannel();
    std::vector<int16_t> frame(qzt_voice::cFrame10ms), mix;
    int64_t position = 0, ts = 0;
    // The outage starts at 3 s. Its packets are lost for good, unlike the delay spike where they
    // come late.
    constexpr int cGap = 150;
    std::vector<int64_t> before;
    int64_t median = 0;
    for (int i = 0; i < int(tone.size()); ++i) {
      const bool sent = i < cGap || i >= cGap + lost;
      // The arrival time keeps counting through the outage, so the receiver sees the gap both in
      // its clock and in the sequence numbers.
      if (sent) path.Receive(ch, true, tone[size_t(i)].data(), int32_t(tone[size_t(i)].size()), i * 20);
      for (int k = 0; k < 2; ++k) {
        path.Mix(frame.data(), position);
        position += qzt_voice::cFrame10ms;
        mix.insert(mix.end(), frame.begin(), frame.end());
      }
      // How far the speaker is behind the newest packet (40 ms of playback
      // buffer after the mix).
      if (!sent || !path.PlayoutTimestampMs(ch, i * 20, position - 40 * 48, ts)) continue;
      // The first second is left out while the buffer settles. What remains is the usual distance
      // between the newest packet and the speaker.
      if (i >= 50 && i < cGap) before.push_back(i * 20 - ts);
      // Taken at the last packet before the outage, so nothing from the recovery can shift the
      // yardstick. nth_element reorders the list, which is harmless as its order is no longer
      // needed.
      if (i == cGap - 1) {
        std::nth_element(before.begin(), before.begin() + long(before.size() / 2), before.end());
        median = before[before.size() / 2];
      }
      // From 300 ms after the stream resumed.
      if (i >= cGap + lost + 15) EXPECT_LE(std::abs(i * 20 - ts - median), 200) << "packet " << i;
    }
    // At most 100 values can be collected, from packets 50 to 149, so nearly every one of them
    // must have had an answer.
    EXPECT_GT(before.size(), 90u);
    ExpectTone(mix);
  }
}

// Each step pairs the media time of the packet just received with the position at the speaker, the
// way the voice receiver filter asks after each RTP sample.
TEST(VoiceReceivePath, PlayoutTimesFollowTheSendersClockAndNeverFall) {
  const auto tone = TonePackets(120);
  qzt_voice::TVoiceReceivePath path;
  const int32_t ch = path.AddChannel();
  int64_t ts = 0;
  EXPECT_FALSE(path.PlayoutTimestampMs(ch, 0, 0, ts)) << "nothing played yet";
  // ch + 1 was not handed out by AddChannel, so the packet must be refused with the code reserved
  // for this fault.
  EXPECT_EQ(path.Receive(ch + 1, true, tone[0].data(), int32_t(tone[0].size()), 0), -1) << "unknown channel";
  std::vector<int16_t> frame(qzt_voice::cFrame10ms);
  int64_t position = 0, last = -1;
  int answers = 0;
  // Far from the arrival clock, which starts at 0. An answer given in the receiver's time would
  // miss the lag limits below by about 5000 seconds.
  const int64_t senderStartMs = 5000000;
  for (int i = 0; i < int(tone.size()); ++i) {
    const int64_t tsMs = senderStartMs + i * 20;
    ASSERT_EQ(path.Receive(ch, true, tone[size_t(i)].data(), int32_t(tone[size_t(i)].size()), i * 20), 0);
    for (int k = 0; k < 2; ++k) {
      path.Mix(frame.data(), position);
      position += qzt_voice::cFrame10ms;
    }
    // 40 ms of playback buffer between the mix and the speaker.
    if (path.PlayoutTimestampMs(ch, tsMs, position - 40 * 48, ts)) {
      ++answers;
      // Equal answers are allowed; a step back is not, since video released on the earlier time
      // could not be recalled.
      EXPECT_GE(ts, last);
      last = ts;
      EXPECT_GE(tsMs - ts, 20);
      EXPECT_LE(tsMs - ts, 300);
    }
  }
  // 120 steps less the few at the start, when the speaker has not reached the first packet yet.
  EXPECT_GT(answers, 100);
  // A packet that was not taken pairs with nothing.
  std::vector<uint8_t> junk(5, 0);
  // 5 bytes are less than an RTP header. The media time asked for next would belong to this
  // packet, and there is no RTP timestamp to pair it with.
  path.Receive(ch, true, junk.data(), 5, 3000);
  EXPECT_FALSE(path.PlayoutTimestampMs(ch, senderStartMs + 5000, position, ts));
  EXPECT_EQ(path.RemoveChannel(ch), 0);
  // A second removal reports the channel as unknown instead of touching another one.
  EXPECT_EQ(path.RemoveChannel(ch), -1);
}

TEST(VoiceReceivePath, ChannelsAreMixedIntoOneStream) {
  const auto tone = TonePackets(100);
  qzt_voice::TVoiceReceivePath path;
  const int32_t a = path.AddChannel(), b = path.AddChannel();
  ASSERT_NE(a, b);
  std::vector<int16_t> frame(qzt_voice::cFrame10ms), one, both;
  int64_t position = 0;
  for (int i = 0; i < int(tone.size()); ++i) {
    path.Receive(a, true, tone[size_t(i)].data(), int32_t(tone[size_t(i)].size()), i * 20);
    // The second channel joins at packet 50 with that same packet, so its stream starts in the
    // middle of the numbering and still has to play.
    if (i >= 50) path.Receive(b, true, tone[size_t(i)].data(), int32_t(tone[size_t(i)].size()), i * 20);
    for (int k = 0; k < 2; ++k) {
      path.Mix(frame.data(), position);
      // Advances once per mixed frame, not once per channel: the channels share one playout clock.
      position += qzt_voice::cFrame10ms;
      (i < 50 ? one : both).insert((i < 50 ? one : both).end(), frame.begin(), frame.end());
    }
  }
  // The last 9600 samples are 200 ms, well after the second channel's start, so its buffering does
  // not weigh on the measurement.
  const std::vector<int16_t> oneTail(one.end() - 9600, one.end()), bothTail(both.end() - 9600, both.end());
  // Two sites saying the same thing in step: twice the amplitude.
  EXPECT_GT(Goertzel(bothTail, 440), 3 * Goertzel(oneTail, 440));
}

// ---------------------------------------------------------------------------
// Voice receiver filter over an engine of the test's own
// ---------------------------------------------------------------------------

class TRecordingEngine : public TInterfacedObject, public IQztVoiceEngine {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQztVoiceEngine)
  int32_t GetPlayDevicesCount(int32_t&) override { return 0; }
  int32_t GetRecordDevicesCount(int32_t&) override { return 0; }
  int32_t GetPlayDeviceName(int32_t, char*, char*) override { return 0; }
  int32_t GetRecordDeviceName(int32_t, char*, char*) override { return 0; }
  int32_t SetRecordDevice(const char*) override { return 0; }
  int32_t SetPlayDevice(const char*) override { return 0; }
  int32_t SendAudio(SendCallback, void*) override { return 0; }
  int32_t StopAudio() override { return 0; }
  int32_t AddInputChannel() override {
    EXPECT_TRUE(IsMainThread());
    std::lock_guard g(Lock);
    // Refuses without using up a number, so the list of open channels stays as it was.
    if (FailAdd) return -4;
    Open.push_back(Next);
    // Numbers start at 0 and are not used again after a removal, which lets a test tell a replaced
    // channel from the first one.
    return Next++;
  }
  int32_t RemoveInputChannel(int32_t ch) override {
    EXPECT_TRUE(IsMainThread());
    std::lock_guard g(Lock);
    const auto it = std::find(Open.begin(), Open.end(), ch);
    // A channel removed twice, or one that was not opened here, gets an error and leaves the list
    // alone.
    if (it == Open.end()) return -6;
    Open.erase(it);
    return 0;
  }
  int32_t ReceiveAudio(int32_t ch, uint8_t rtp, const void* data, int32_t len) override {
    std::lock_guard g(Lock);
    // Copies the bytes, since the sample they come from may be gone when the test looks. The
    // packet is recorded even if the answer below is a failure.
    Received.push_back(
        {ch, rtp != 0,
         std::vector<uint8_t>(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + len)});
    return ReceiveResult;
  }
  int32_t StopSending() override { return 0; }
  int32_t GetPlayoutTimestampMs(int32_t, int64_t last, int64_t& ts) override {
    std::lock_guard g(Lock);
    Asked.push_back(last);
    // A fixed lag of 100 ms, so a test can work out what the synchronizer should be told.
    ts = last - 100;
    return 0;
  }
  void SetLogLevel(uint8_t) override {}

  struct TReceived {
    int32_t Channel;
    bool Rtp;
    std::vector<uint8_t> Bytes;
  };
  std::mutex Lock;
  bool FailAdd = false;
  int32_t ReceiveResult = 0;
  int32_t Next = 0;
  std::vector<int32_t> Open;
  std::vector<TReceived> Received;
  std::vector<int64_t> Asked;
};

// Holds nothing back and notes the playout times it is told, in milliseconds.
class TRecordingSync : public TInterfacedObject, public IQ3XAudioVideoSynchronizer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoSynchronizer)
  bool CanPlayVideo(int64_t) override { return true; }
  void HasSentAudio(int64_t t) override { Told.push_back(t); }
  std::vector<int64_t> Told;
};

// ABytes is the level byte followed by the packet. Times are in units of 100 ns, so the 400000
// added for the end is 40 ms.
Ptr<IQ3XMediaSample> AudioSample(std::vector<uint8_t> ABytes, int64_t ATime, bool ARtp, bool AVoice) {
  // At least one byte is allocated even for an empty sample; its length is set back to 0
  // afterwards.
  auto s = Make<TQ3XMediaSampleObj>(int32_t(std::max<size_t>(ABytes.size(), 1)), ATime, ATime + 400000,
                                    MediaSampleFlags(true, ARtp, AVoice));
  if (!ABytes.empty()) std::memcpy(s->Buffer(), ABytes.data(), ABytes.size());
  if (ABytes.empty()) s->GetMediaSample()->Infos.Length = 0;
  return Ptr<IQ3XMediaSample>(s);
}

struct VoiceReceiver : ::testing::Test {
  Ptr<TRecordingEngine> Engine = Make<TRecordingEngine>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TNoticeRecorder> Notices = Make<TNoticeRecorder>();
  // Subscribes the recorder to the channel name of this very site, so notices are seen for
  // whichever site ID a test picks.
  Ptr<TQ3XVoiceEngineReceiverMediaFilter> Filter(int64_t ASite = 7) {
    Ptr<IQ3XProperties> p(Make<TQ3XProperties>());
    p->SetParam(RawByteString("SiteID"), ASite);
    auto f = Make<TQ3XVoiceEngineReceiverMediaFilter>(p, Ptr<IQztVoiceEngine>(Engine), Bus);
    Bus->Subscribe(Ptr<IQ3XBusReceiver>(Notices), f->BusChannelId(), false);
    return f;
  }
  void Pump() {
    // The condition is never met, so the main thread's queue is worked off for the full 20 ms.
    // Channel opening and removal are queued there and do not happen without it.
    WaitPumping([] { return false; }, 20);
  }
};

// Follows one filter from its description to played samples: first without an open channel, then
// without a synchronizer, then with one.
TEST_F(VoiceReceiver, SamplesPlayOnlyOnceTheChannelIsOpenAndReachTheEngineWithoutTheLevelByte) {
  auto f = Filter();
  EXPECT_EQ(f->BusChannelId(), "VoiceEngineReceiver.AudioInfoToShow.For_7");
  EXPECT_EQ(Filter(42)->BusChannelId(), "VoiceEngineReceiver.AudioInfoToShow.For_42");
  // The refusal leaves the filter usable; the right description is accepted just after.
  EXPECT_FALSE(f->ChangeMedia(0, Bag({{"Format", 1}}), nullptr)) << "another format";
  ASSERT_TRUE(f->ChangeMedia(0, Format10(), nullptr));
  // The channel opens on the main thread, later.
  f->Receive(0, AudioSample({127, 0x80, 1, 2}, 10000, true, false));
  EXPECT_TRUE(Engine->Received.empty()) << "dropped before the channel opened";
  Pump();
  ASSERT_EQ(Engine->Open.size(), 1u);
  f->Receive(0, AudioSample({0, 0x80, 9, 8}, 12345678, true, true));
  ASSERT_EQ(Engine->Received.size(), 1u);
  EXPECT_EQ(Engine->Received[0].Channel, Engine->Open[0]);
  // The leading 0 was the level, which is meant for the notices; the engine gets the packet from
  // its first RTP byte on.
  EXPECT_EQ(Engine->Received[0].Bytes, (std::vector<uint8_t>{0x80, 9, 8}));
  EXPECT_TRUE(Engine->Received[0].Rtp);
  // No synchronizer: nothing asked.
  EXPECT_TRUE(Engine->Asked.empty());
  auto sync = Make<TRecordingSync>();
  f->SetVideoAudioSync(Ptr<IQ3XAudioVideoSynchronizer>(sync));
  f->Receive(0, AudioSample({0, 0x80, 9, 8}, 12345678, true, true));
  // 12345678 units of 100 ns are 1234 ms, rounded down. The engine answers 1234 - 100 = 1134, and
  // that value goes on to the synchronizer.
  EXPECT_EQ(Engine->Asked, (std::vector<int64_t>{1234}));
  EXPECT_EQ(sync->Told, (std::vector<int64_t>{1134}));
  // A non-RTP sample plays, tells no one.
  const size_t notices = Notices->Taken().size();
  // Its first byte is still taken off as the level, but it carries no media time worth pairing, so
  // neither the bus nor the synchronizer hears of it.
  f->Receive(0, AudioSample({127, 5, 5}, 22345678, false, false));
  EXPECT_EQ(Engine->Received.size(), 3u);
  EXPECT_FALSE(Engine->Received.back().Rtp);
  EXPECT_EQ(Notices->Taken().size(), notices);
  EXPECT_EQ(sync->Told.size(), 1u);
  // Too short to hold a level and a packet: nothing is read or played.
  f->Receive(0, AudioSample({}, 0, true, true));
  // One byte is a level with nothing behind it. Passing it on would hand the engine a packet of
  // length 0.
  f->Receive(0, AudioSample({3}, 0, true, true));
  EXPECT_EQ(Engine->Received.size(), 3u);
  f->SetVideoAudioSync(nullptr);
}

TEST_F(VoiceReceiver, NoticesTellActivityChangesAndSpokenLevels) {
  auto f = Filter();
  f->ChangeMedia(0, Format10(), nullptr);
  Pump();
  // The level counts downwards: 0 is the loudest and 127 is silence. The notice turns it into a
  // percentage, so 64 gives (127 - 64) * 100 / 127 = 49.6, rounded to 50.
  struct TStep {
    uint8_t Level;
    bool Voice;
  };
  // Bytes above 127 are outside the level scale and count as silence.
  for (const TStep s : {TStep{127, false}, TStep{0, true}, TStep{0, true}, TStep{64, true}, TStep{200, true},
                        TStep{255, true}, TStep{128, true}, TStep{30, false}, TStep{20, false}})
    f->Receive(0, AudioSample({s.Level, 0x80, 1}, 0, true, s.Voice));
  // A notice goes out when the activity changes, or when the level changes during speech. The
  // second 0 repeats the first, 255 and 128 repeat the silence of 200, and 20 changes the level
  // outside speech, so these stay quiet. 30 ends the speech and gives 97 * 100 / 127, or 76.
  EXPECT_EQ(Notices->Taken(),
            (std::vector<std::pair<bool, int32_t>>{{true, 100}, {true, 50}, {true, 0}, {false, 76}}));
}

TEST_F(VoiceReceiver, ANewDescriptionReplacesTheChannelAndFailuresAreLogged) {
  TLogCapture log;
  {
    // The inner block ends the filter's life before the last pump, so the removal it queues can
    // still run and be checked.
    auto f = Filter();
    f->ChangeMedia(0, Format10(), nullptr);
    // The second description comes before the main thread has opened the first channel, so both
    // requests are waiting when the pump starts.
    f->ChangeMedia(0, Format10(), nullptr);
    Pump();
    EXPECT_EQ(Engine->Open, (std::vector<int32_t>{1})) << "the first channel is removed";
    f->Receive(0, AudioSample({0, 1}, 0, true, true));
    EXPECT_EQ(Engine->Received.back().Channel, 1);
    // Other negative answers are the engine's business; -1 is a fault.
    Engine->ReceiveResult = -2;
    EXPECT_NO_THROW(f->Receive(0, AudioSample({0, 1}, 0, true, true)));
    Engine->ReceiveResult = -1;
    // -1 means the channel is unknown to the engine, which the filter's own bookkeeping should
    // rule out. It becomes a logged assertion and an EAbort.
    EXPECT_THROW(f->Receive(0, AudioSample({0, 1}, 0, true, true)), EAbort);
    EXPECT_TRUE(test::LoggedAssert(log, "error receive"));
    Engine->ReceiveResult = 0;
    EXPECT_NO_THROW(f->Receive(0, AudioSample({0, 1}, 0, true, true))) << "the lock was given back";
    Engine->FailAdd = true;
    // With FailAdd set, the filter ends up without a new channel and has to log the engine's code
    // -4 instead of using it as a channel number.
    f->ChangeMedia(0, Format10(), nullptr);
    Pump();
  }
  Pump();
  EXPECT_TRUE(Engine->Open.empty()) << "the filter's last channel is removed when it goes";
  const auto texts = log->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "TQ3XVoiceInputChannel failed to add input channel -4"),
            texts.end());
}

// ---------------------------------------------------------------------------
// Audio/video synchronisation on the simulated clock
// ---------------------------------------------------------------------------

// The filter's output in arrival order: "d:<format>" or "s:<ms>".
class TOrderRecorder : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TOrderRecorder() { FInput = Make<TQ3XStreamClient>(0, this); }
  // The input was built with a bare pointer to this object, so it is disconnected before the
  // object goes; whoever still holds it must not call back into it.
  ~TOrderRecorder() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>&) override {
    std::lock_guard g(Lock);
    // The width follows the format, as in d:VP8:320, and is 0 if the description has none. It is
    // what tells two VP8 descriptions apart.
    Items.push_back("d:" + D->GetParam(RawByteString("Format")).ToString() + ":" +
                    D->GetOptionalParam(RawByteString("Width"), 0).ToString());
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& S) override {
    std::lock_guard g(Lock);
    Items.push_back("s:" + std::to_string(S->SampleTime() / 10000));
    // The real time of arrival, kept beside the media time so that a test can compare a frame's
    // release with the moment its audio played.
    Released.push_back({S->SampleTime() / 10000, std::chrono::steady_clock::now()});
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::vector<std::string> Taken() {
    std::lock_guard g(Lock);
    return Items;
  }
  std::mutex Lock;
  std::vector<std::string> Items;
  std::vector<std::pair<int64_t, std::chrono::steady_clock::time_point>> Released;

 private:
  Ptr<IQ3XStreamClient> FInput;
};

Ptr<IQ3XMediaSample> VideoSample(int64_t AMs) {
  return Ptr<IQ3XMediaSample>(Make<TQ3XMediaSampleObj>(4, AMs * 10000, AMs * 10000 + 330000, msfSyncPoint));
}

// The height stays at 90 in each description, so tests vary the width alone.
Ptr<IQ3XProperties> Vp8(int32_t AWidth) {
  return Bag({{"Format", "VP8"}, {"Width", AWidth}, {"Height", 90}});
}

struct VideoAudioSync : ::testing::Test {
  // Declared first, so the simulated clock exists before the filter takes its timer and is still
  // there when the filter is destroyed.
  test::TSimulatedTime Sim;
  Ptr<TOrderRecorder> Out = Make<TOrderRecorder>();
  Ptr<TQ3XVideoAudioSyncMediaFilter> Filter;
  Ptr<IQ3XAudioVideoSynchronizer> Sync;
  VideoAudioSync() {
    TQ3XVideoAudioSyncMediaFilterFactory factory(
        MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>());
    const IQ3XMediaFilterPtr f = factory.CreateFilter(nullptr);
    // The interface does not offer the waiting count, so the tests go through the concrete class.
    Filter = Ptr<TQ3XVideoAudioSyncMediaFilter>(
        dynamic_cast<TQ3XVideoAudioSyncMediaFilter*>(Query<IQ3XVideoAudioSyncMediaFilter>(f).get()));
    // Registering the output already delivers the filter's first description; tests that compare
    // whole lists have to expect it or clear it.
    Query<IQ3XStreamServer>(Filter->GetOuput(0))->RegisterClient(Out->GetInput(0));
    Sync = Filter->GetAudioVideoSynchronizer();
  }
  ~VideoAudioSync() override {
    // Finalize ends the ticks. A test may have called it already, hence the question first.
    if (!Filter->IsFinalized()) Filter->Finalize();
  }
  void Send(int64_t AMs) { Filter->Receive(0, VideoSample(AMs)); }
};

TEST_F(VideoAudioSync, HeldVideoWaitsForItsAudioWithinTheExtrapolationCap) {
  // Before any audio everything goes at once.
  Send(5000);
  EXPECT_EQ(Out->Taken(), (std::vector<std::string>{"d:VP8:320", "s:5000"}));
  struct TCase {
    const char* Name;
    // With a report of 1000 and 200 ms run on, the time assumed is 1000 + 80 = 1080; with 50 ms it
    // is 1050, below the cap.
    int64_t RunOn;  // the clock's reading minus the report
    int64_t Relayed, Held;
  };
  for (const TCase c :
       {TCase{"capped at 80 ms", 200, 1080, 1081}, TCase{"the clock itself", 50, 1050, 1051}}) {
    SCOPED_TRACE(c.Name);
    // A synchronizer of its own per case, since the fixture's would carry over the earlier report.
    auto sync = MakeAs<IQ3XAudioVideoSynchronizer, TQ3XAudioVideoSynchronizer>();
    EXPECT_TRUE(sync->CanPlayVideo(1000000)) << "no audio yet: nothing is held";
    sync->HasSentAudio(1000);
    Sim->Advance(c.RunOn);
    EXPECT_TRUE(sync->CanPlayVideo(c.Relayed));
    // One millisecond past the limit is held, which pins the limit as inclusive.
    EXPECT_FALSE(sync->CanPlayVideo(c.Held));
  }
}

TEST_F(VideoAudioSync, TheListIsReleasedInOrderOnArrivalsAndTicksUntilFinalize) {
  // The initial description reached the output as the output was set.
  EXPECT_EQ(Out->Taken(), (std::vector<std::string>{"d:VP8:320"}));
  Out->Items.clear();
  Sync->HasSentAudio(1000);
  Send(1000);
  EXPECT_EQ(Out->Taken(), (std::vector<std::string>{"s:1000"})) << "equal times play";
  // A description behind a held sample waits for it.
  Send(1100);
  EXPECT_FALSE(Filter->ChangeMedia(0, Bag({{"Format", 1}}), nullptr)) << "not VP8: refused, not queued";
  EXPECT_TRUE(Filter->ChangeMedia(0, Vp8(640), nullptr));
  Send(1150);
  EXPECT_EQ(Out->Taken().size(), 1u);
  // The two samples and the description between them. Sending the description ahead would announce
  // 640 for a frame that was made at 320.
  EXPECT_EQ(Filter->WaitingCount(), 3u);
  // The played audio reaches both samples: one arrival releases them all.
  Sync->HasSentAudio(1150);
  Send(1150);
  EXPECT_EQ(Out->Taken(), (std::vector<std::string>{"s:1000", "s:1100", "d:VP8:640", "s:1150", "s:1150"}));
  // A tick releases what the running clock reaches.
  Send(1190);
  // The report was 1150, so the clock now stands at 1180 and the sample at 1190 stays. Another 20
  // ms brings it to 1200, and no new arrival is needed to release it.
  Sim->Advance(30);
  EXPECT_EQ(Out->Taken().size(), 5u);
  Sim->Advance(20);
  EXPECT_EQ(Out->Taken().back(), "s:1190");
  // Finalized: no tick any more; the held sample stays.
  Send(1250);
  Filter->Finalize();
  Sim->Advance(500);
  EXPECT_EQ(Out->Taken().back(), "s:1190");
  // Finalize neither plays nor drops what is held; the sample still counts as waiting.
  EXPECT_EQ(Filter->WaitingCount(), 1u);
}

TEST_F(VideoAudioSync, WithoutAudioReportsTheListStaysWithinItsCapAndEveryFrameGoesOnInOrder) {
  Out->Items.clear();
  Sync->HasSentAudio(0);
  size_t most = 0;
  // 60 s of 30 fps video while the audio stays silent after one report.
  for (int i = 0; i < 1800; ++i) {
    // Integer division gives 0, 33, 66, 100, the uneven steps of 30 frames per second in whole
    // milliseconds. The final comparison uses the same formula.
    Send(i * 1000 / 30);
    Sim->Advance(33);
    most = std::max(most, Filter->WaitingCount());
  }
  // The cap in milliseconds divided by the frame distance, plus two frames for the edges at both
  // ends of the span.
  EXPECT_LE(most, size_t(cVideoAudioSyncMaxHeldMs / 33 + 2));
  const auto items = Out->Taken();
  // Nothing may vanish: what went out and what still waits add up to the 1800 frames sent.
  EXPECT_EQ(items.size() + Filter->WaitingCount(), 1800u);
  for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i], "s:" + std::to_string(i * 1000 / 30));
}

// ---------------------------------------------------------------------------
// The real library against the test daemon
// ---------------------------------------------------------------------------

// Between the sender's output and the receiver's input: passes samples on,
// drops those AGate refuses, remembers the last media time passed.
class TWire : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  explicit TWire(Ptr<IQ3XStreamClient> ANext) : FNext(std::move(ANext)) {
    FInput = Make<TQ3XStreamClient>(0, this);
  }
  ~TWire() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>& Q) override {
    // The next stage's answer is not passed back; the sender sees each description as accepted.
    FNext->ChangeMedia(D, Q);
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& S) override {
    // Counts refused samples too, so the gate's pattern runs over the sender's numbering and not
    // over what got through.
    const int n = Count++;
    if (Gate && !Gate(n)) return;
    // Stored before the sample is passed on, because the receiver reports the playout time from
    // inside that call and TWatchedSync reads this value then.
    LastMs = S->SampleTime() / 10000;
    if (Before) Before(n, S);
    FNext->Receive(S);
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }

  std::function<bool(int)> Gate;
  std::function<void(int, const Ptr<IQ3XMediaSample>&)> Before;
  // Written where the sender delivers its samples and read by the waiting test, so it is atomic,
  // as is the last media time.
  std::atomic<int> Count{0};
  std::atomic<int64_t> LastMs{0};

 private:
  Ptr<IQ3XStreamClient> FInput;
  Ptr<IQ3XStreamClient> FNext;
};

// Records the playout reports beside the last media time sent, and when
// they came; asks the real synchronizer.
class TWatchedSync : public TInterfacedObject, public IQ3XAudioVideoSynchronizer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoSynchronizer)
  TWatchedSync(Ptr<IQ3XAudioVideoSynchronizer> AInner, TWire* AWire)
      : FInner(std::move(AInner)), FWire(AWire) {}
  bool CanPlayVideo(int64_t v) override { return FInner->CanPlayVideo(v); }
  void HasSentAudio(int64_t t) override {
    {
      std::lock_guard g(Lock);
      Reports.push_back({FWire->LastMs.load(), t, std::chrono::steady_clock::now()});
    }
    FInner->HasSentAudio(t);
  }
  struct TReport {
    int64_t SentMs, PlayoutMs;
    std::chrono::steady_clock::time_point At;
  };
  std::mutex Lock;
  std::vector<TReport> Reports;

 private:
  Ptr<IQ3XAudioVideoSynchronizer> FInner;
  // A plain pointer: the test has to keep the wire alive for as long as reports may come.
  TWire* FWire;
};

using test::TSteadySine;

struct VoiceLoopback : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(test::TestPulseAudio().Running());
    Sine = std::make_unique<TSteadySine>();
    ASSERT_TRUE(Sine->Loaded);
    // The engine is a singleton shared by the tests, so whatever an earlier one left is dropped
    // before this context and device are set.
    ReleaseVoiceEngine();
    SetVoiceEngineApplicationContext(nullptr);
    // The bus has to be in the context before the factories build filters from that context.
    Ctx->AddContextObject(cCtxInternalAppBus, IInterfacePtr(Bus));
    // The site number in the name has to match the SiteID given to the receiver below.
    Bus->Subscribe(Ptr<IQ3XBusReceiver>(Notices), "VoiceEngineReceiver.AudioInfoToShow.For_7", false);
    ASSERT_EQ(GetVoiceEngine()->SetPlayDevice("vtest"), 0);
    TQ3XVoiceEngineReceiverMediaFilterFactory receivers{Ptr<IQ3XApplicationContext>(Ctx)};
    Receiver = receivers.CreateFilter(Bag({{"SiteID", 7}}));
    // The chain is built from its end: receiver, then the wire in front of it, then the sender,
    // whose output is registered with the wire.
    Wire = Make<TWire>(Query<IQ3XMediaStreamsReceiver>(Receiver)->GetInput(0));
    TQ3XVoiceEngineSenderMediaFilterFactory senders(
        MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>(), Ptr<IQ3XApplicationContext>(Ctx));
    Sender = senders.CreateFilter(Format10());
    Query<IQ3XStreamServer>(Query<IQ3XMediaStreamsSource>(Sender)->GetOuput(0))
        ->RegisterClient(Wire->GetInput(0));
    Query<IQ3XVoiceEngineSenderMediaFilter>(Sender)->Configure("vsine");
  }
  void Start() {
    Query<IQ3XVoiceEngineSenderMediaFilter>(Sender)->Start();
    Query<IQ3XMediaStreamsSource>(Sender)->AskSyncPoint(0);
  }
  void TearDown() override {
    // Taken down from the source: with the sender gone no sample can reach the wire or the
    // receiver while they are released.
    Sender = nullptr;
    Wire = nullptr;
    Receiver = nullptr;
    // The receiver's channel is removed through the main thread's queue, which has to run before
    // the engine itself is released.
    WaitPumping([] { return false; }, 50);
    ReleaseVoiceEngine();
    Sine = nullptr;
  }
  // 2 s of what ASink played, recorded from its monitor.
  std::vector<int16_t> Record(const std::string& ASink = "vtest") { return test::RecordSinkMonitor(ASink); }
  void ExpectPlayedTone(const std::string& ASink = "vtest") {
    const std::vector<int16_t> pcm = Record(ASink);
    // 96000 samples are the 2 seconds asked for at 48 kHz; a shorter recording would make the
    // absolute threshold below meaningless.
    ASSERT_GE(pcm.size(), 96000u);
    const double tone = Goertzel(pcm, 440), low = Goertzel(pcm, 300), high = Goertzel(pcm, 600);
    EXPECT_GT(tone, 10 * low);
    EXPECT_GT(tone, 10 * high);
    EXPECT_GT(tone, 1e12) << "played loud enough to be the tone, not noise";
  }

  std::unique_ptr<TSteadySine> Sine;
  Ptr<TQ3XApplicationContext> Ctx = Make<TQ3XApplicationContext>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TNoticeRecorder> Notices = Make<TNoticeRecorder>();
  IQ3XMediaFilterPtr Receiver, Sender;
  Ptr<TWire> Wire;
};

TEST_F(VoiceLoopback, TheSinePlaysOnTheSinkThroughTheReceiverAndSurvivesLossAndHostilePackets) {
  std::mt19937 random(11);
  std::atomic<int> played{0};
  // 10 % lost between the filters; every 25th packet followed by a hostile one.
  Wire->Gate = [](int n) { return n % 10 != 7; };
  // Byte 0 is the level, so RTP offsets shift by one. 0x75 added to p[3] moves the sequence by
  // 0x7500 = 29952, and 10 added to p[5] moves the timestamp by 10 * 2^24 samples, about 58
  // minutes.
  std::vector<std::function<void(std::vector<uint8_t>&)>> hostile = {
      [&](auto& p) {
        // Starts at 1 to leave the level byte intact. The version is not forced here, so such a
        // packet may or may not parse.
        for (size_t i = 1; i < p.size(); ++i) p[i] = uint8_t(random());
      },
      [](auto& p) {
        p.resize(1 + 14);
        p[1] = 0x8F;
      },
      [](auto& p) {
        p[1] = 0x90;
        p[1 + 14] = 0x7F;
      },
      [](auto& p) {
        p[1] |= 0x20;
        p.back() = 0xFF;
      },
      [](auto& p) { p[3] = uint8_t(p[3] + 0x75); },  // 30000 ahead
      [](auto& p) { p[5] = uint8_t(p[5] + 10); },    // hours ahead
  };
  TLogCapture log;
  // The altered copy goes in just before the genuine sample. Multiples of 25 end in 0 or 5 and so
  // pass the gate, which refuses numbers ending in 7; n = 25 picks entry 1, n = 150 comes round to
  // entry 0.
  Wire->Before = [&](int n, const Ptr<IQ3XMediaSample>& S) {
    ++played;
    if (n % 25 != 0 || n == 0) return;
    std::vector<uint8_t> bad(S->Buffer(), S->Buffer() + S->Length());
    hostile[size_t(n / 25) % hostile.size()](bad);
    auto s = Make<TQ3XMediaSampleObj>(int32_t(bad.size()), S->SampleTime(), S->EndTime(), S->Flags());
    std::memcpy(s->Buffer(), bad.data(), bad.size());
    // Straight into the receiver and past the wire, so the copy is not counted and does not
    // trigger this function again.
    Query<IQ3XMediaStreamsReceiver>(Receiver)->Receive(0, Ptr<IQ3XMediaSample>(s));
  };
  Start();
  // The receiver's channel opens on the main thread: pump until packets flow.
  ASSERT_TRUE(WaitPumping([&] { return played >= 100; }, 30000));
  ExpectPlayedTone();
  // The filter logs this when the engine answers -1, so its absence shows that the hostile packets
  // were refused as packets, not as a fault.
  EXPECT_FALSE(test::LoggedAssert(log, "error receive"));
  EXPECT_FALSE(Notices->Taken().empty());
  // No packet may come once the wire's helpers are gone.
  Sender = nullptr;
}

// The sinks the engine's playback streams play on, from the daemon.
std::vector<std::string> PlaybackSinks() {
  // The listing of streams gives sinks by index; this map turns an index into the name that tests
  // compare.
  std::map<std::string, std::string> names = test::SinkNamesByIndex();
  std::vector<std::string> r;
  std::string sink;
  // The C locale keeps the labels in English, which the text search below relies on.
  std::istringstream inputs(test::RunCommand("LC_ALL=C pactl list sink-inputs"));
  for (std::string l; std::getline(inputs, l);) {
    // The prefix is 7 characters with its tab. An entry states its sink before its properties, so
    // the value kept belongs to the stream whose name is found next.
    if (l.starts_with("\tSink: ")) sink = l.substr(7);
    if (l.find("media.name = \"voice playback\"") != std::string::npos) r.push_back(names[sink]);
  }
  return r;
}

// Stopping the playout must not stop the receiving, and arriving packets must not reopen a stream;
// setting a device does.
TEST_F(VoiceLoopback, StopAudioEndsPlayoutAndSetPlayDeviceOpensItOnTheNewSink) {
  Start();
  ASSERT_TRUE(WaitPumping([&] { return Wire->Count >= 50; }, 30000));
  EXPECT_EQ(PlaybackSinks(), (std::vector<std::string>{"vtest"}));
  EXPECT_EQ(GetVoiceEngine()->StopAudio(), 0);
  EXPECT_TRUE(PlaybackSinks().empty());
  // Packets still come and are taken; nothing plays until a device is set.
  const int before = Wire->Count;
  ASSERT_TRUE(WaitPumping([&] { return Wire->Count >= before + 10; }, 30000));
  EXPECT_TRUE(PlaybackSinks().empty());
  ASSERT_EQ(GetVoiceEngine()->SetPlayDevice("alpha"), 0);
  // Exactly one entry: the stream is open on the new sink and none is left on the old one.
  EXPECT_EQ(PlaybackSinks(), (std::vector<std::string>{"alpha"}));
  ExpectPlayedTone("alpha");
}

TEST_F(VoiceLoopback, PlayoutTimesLagTheSentTimesAndSynchronisedVideoLeavesWithItsAudio) {
  auto sync =
      Make<TWatchedSync>(MakeAs<IQ3XAudioVideoSynchronizer, TQ3XAudioVideoSynchronizer>(), Wire.get());
  Query<IQ3XVoiceEngineReceiverMediaFilter>(Receiver)->SetVideoAudioSync(
      Ptr<IQ3XAudioVideoSynchronizer>(sync));
  // The video path: stamped with the sender's audio clock, held in the
  // synchronisation filter against the watched synchronizer.
  auto out = Make<TOrderRecorder>();
  // Built by hand and not by its factory, so that it holds frames against the same watched
  // synchronizer that the voice receiver reports to.
  auto filter = Make<TQ3XVideoAudioSyncMediaFilter>(
      MakeAs<IQ3XMediaSampleFactory, TQ3XMediaSampleFactory>(),
      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
      Ptr<IQ3XAudioVideoSynchronizer>(sync), MakeAs<IQ3XCadencer, TQ3XCadencer>());
  filter->SetOutput(0, out->GetInput(0));
  Start();
  Ptr<IQ3XChronometer> clock = Query<IQ3XVoiceEngineSenderMediaFilter>(Sender)->GetAudioClock();
  ASSERT_TRUE(WaitPumping(
      [&] {
        std::lock_guard g(sync->Lock);
        return sync->Reports.size() > 50;
      },
      30000));
  // The moment a media time plays, from the reports in between (found by
  // halving: the playout times do not fall, as checked below).
  auto playsAt = [](const std::vector<TWatchedSync::TReport>& AReports, int64_t AMs,
                    std::chrono::steady_clock::time_point& AAt) {
    const auto next =
        std::lower_bound(AReports.begin(), AReports.end(), AMs,
                         [](const TWatchedSync::TReport& AR, int64_t AT) { return AR.PlayoutMs < AT; });
    // At the beginning there is no earlier report to measure from, and at the end the audio has
    // not played yet. Either way the moment is unknown.
    if (next == AReports.begin() || next == AReports.end()) return false;
    const auto before = std::prev(next);
    // The divisor is not zero, since the earlier report lies below AMs and the later one does not.
    // With reports at 1000 and 1020, a frame at 1005 is placed a quarter of the way between their
    // arrival times.
    const double part = double(AMs - before->PlayoutMs) / double(next->PlayoutMs - before->PlayoutMs);
    AAt = before->At +
          std::chrono::duration_cast<std::chrono::steady_clock::duration>((next->At - before->At) * part);
    return true;
  };
  // The reports whose lag keeps inside 20 to 300 ms, and the frames whose
  // audio's playout is known and those of them that left between 80 ms
  // before and 40 ms after it.
  struct TShares {
    size_t Inside = 0;
    int Checked = 0, InStep = 0;
  };
  auto shares = [&](const std::vector<TWatchedSync::TReport>& AReports) {
    TShares r;
    for (const auto& report : AReports) {
      const int64_t lag = report.SentMs - report.PlayoutMs;
      if (lag >= 20 && lag <= 300) ++r.Inside;
    }
    std::lock_guard g(out->Lock);
    for (const auto& [ms, at] : out->Released) {
      std::chrono::steady_clock::time_point audio;
      if (!playsAt(AReports, ms, audio)) continue;
      // Positive when the frame left after its audio was heard, negative when it left before.
      const auto offset = std::chrono::duration_cast<std::chrono::milliseconds>(at - audio).count();
      if (offset >= -80 && offset <= 40) ++r.InStep;
      ++r.Checked;
    }
    return r;
  };
  // Hands out a copy, so the evaluation does not keep the audio side waiting for the lock.
  auto reportsSoFar = [&] {
    std::lock_guard g(sync->Lock);
    return sync->Reports;
  };
  // 10 s of 30 fps video, on a thread of its own as a camera would send.
  std::atomic<bool> stop{false};
  std::thread camera([&] {
    // 900 frames at 33 ms last about 30 s, close to the longest run of 10.5 s plus the 20 s
    // extension. The flag ends the loop sooner.
    for (int i = 0; i < 900 && !stop; ++i) {
      // Stamped with the sender's audio clock, so frames and voice packets share one time scale
      // and can be compared at all.
      filter->Receive(0, VideoSample(int64_t(clock->GetElapsedTime())));
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
    }
  });
  WaitPumping([&] { return false; }, 10500);
  // A stall of a busy machine puts a burst of reports and frames out of
  // step at once: the run goes on, up to 20 s more, until nearly all are
  // back inside.
  for (const auto extended = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - extended < std::chrono::seconds(20);) {
    const std::vector<TWatchedSync::TReport> now = reportsSoFar();
    const TShares r = shares(now);
    // Nine tenths in whole numbers, without division. The same limits are tested for good after
    // the run, so ending here is the early way to pass and running out of time is no pass by
    // itself.
    if (r.Inside * 10 >= now.size() * 9 && r.InStep * 10 >= r.Checked * 9) break;
    WaitPumping([&] { return false; }, 1000);
  }
  stop = true;
  // The thread uses the filter, the clock and the flag by reference, so it has to be finished
  // before the filter is finalized and the locals go.
  camera.join();
  filter->Finalize();
  // Ends the samples and with them the reports, before the synchronizer is taken out of the
  // receiver.
  Sender = nullptr;
  Query<IQ3XVoiceEngineReceiverMediaFilter>(Receiver)->SetVideoAudioSync(nullptr);

  const std::vector<TWatchedSync::TReport> reports = reportsSoFar();
  // 10.5 s at one report per 20 ms packet would give about 525; 400 allows for the start and for
  // stalls.
  ASSERT_GT(reports.size(), 400u);
  std::vector<int64_t> lags;
  for (const auto& report : reports) lags.push_back(report.SentMs - report.PlayoutMs);
  std::nth_element(lags.begin(), lags.begin() + std::ptrdiff_t(lags.size() / 2), lags.end());
  RecordProperty("median_playout_lag_ms", std::to_string(lags[lags.size() / 2]));
  // Every report keeps behind the end of what was received (the newest
  // packet starts at its time and holds 20 ms), by no more than the buffer
  // holds. Where the engine's thread stalls (a busy machine), its stream
  // runs dry and then catches up, so a few reports may fall outside 20 to
  // 300 ms; nearly all keep inside.
  for (size_t i = 0; i < reports.size(); ++i) {
    // Besides being a rule of its own, this order is what the binary search for playout moments
    // depends on. Equal neighbours are fine.
    if (i > 0) ASSERT_GE(reports[i].PlayoutMs, reports[i - 1].PlayoutMs) << i;
    const int64_t lag = reports[i].SentMs - reports[i].PlayoutMs;
    EXPECT_GE(lag, -20) << i;
    EXPECT_LE(lag, 1300) << i;
  }
  // Evaluated anew over the complete lists, since more reports and frames have come in after the
  // last look inside the loop.
  const TShares r = shares(reports);
  EXPECT_GE(r.Inside * 10, reports.size() * 9);
  // Each frame leaves between 80 ms before and 40 ms after its audio plays
  // (nearly all of them, for the same reason).
  EXPECT_GT(r.Checked, 250);
  EXPECT_GE(r.InStep * 10, r.Checked * 9);
  // Kept in the test's result, so a run that passes narrowly can be told from one with room to
  // spare.
  RecordProperty("frames_in_step", std::to_string(r.InStep) + "/" + std::to_string(r.Checked));
}

}  // namespace voice_receive_test
}  // namespace q3x
