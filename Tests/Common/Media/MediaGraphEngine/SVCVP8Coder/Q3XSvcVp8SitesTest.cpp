// The scalable VP8 encoder between two client stacks of one meeting: site
// 1 codes a synthetic 720p picture at 30 frames a second into encrypted
// layers; on site 2 a bitrate adjuster made by name follows the encoder's
// description, and the frames of its chosen layer are decrypted, decoded
// and compared with the scaled source.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/SVCVP8Coder/Q3XSvcVp8EncoderMediaFilterImpl.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::svc_vp8_sites_test {

using test::TMediaSites;
using test::TMeetingSinkFilter;

// Both dimensions are even, so each chroma plane is exactly 640x360. SourcePicture and Scaled
// halve them without rounding.
constexpr int32_t cWidth = 1280, cHeight = 720;

// Builds a property bag from name and value pairs. Without arguments the result is an empty bag
// rather than a null pointer, so it can stand for "no parameters" when a filter is created.
Ptr<IQ3XProperties> Bag(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues = {}) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

// A smooth picture with some edges: diagonal gradients and a grid.
std::vector<uint8_t> SourcePicture() {
  // Packed I420: a full-size Y plane followed by quarter-size U and V planes, 921600 + 2 * 230400
  // = 1382400 bytes.
  std::vector<uint8_t> p(size_t(cWidth) * cHeight * 3 / 2);
  uint8_t* y = p.data();
  // The gradient stays within 0 to 199 and the grid adds 40 on alternate cells of 160x90, so the
  // largest value is 239 and the cast to a byte does not wrap. At r = 0, c = 160 the sum is 20 +
  // 40 = 60.
  for (int32_t r = 0; r < cHeight; ++r)
    for (int32_t c = 0; c < cWidth; ++c)
      y[r * cWidth + c] = uint8_t(((r + c) / 8) % 200 + ((r / 90 + c / 160) % 2 ? 40 : 0));
  uint8_t* u = y + cWidth * cHeight;
  uint8_t* v = u + cWidth * cHeight / 4;
  // Chroma stays in range as well: U rises from 64 to 64 + 359 / 3 = 183 down the picture, and V
  // falls from 192 to 192 - 639 / 5 = 65 across it.
  for (int32_t r = 0; r < cHeight / 2; ++r)
    for (int32_t c = 0; c < cWidth / 2; ++c) {
      u[r * cWidth / 2 + c] = uint8_t(64 + r / 3);
      v[r * cWidth / 2 + c] = uint8_t(192 - c / 5);
    }
  return p;
}

// Scales the 1280x720 source to a tightly packed I420 picture. Odd target sizes round the chroma
// planes up, and the same rounding has to appear in the buffer size, the V offset and the strides.
// For 320x180 the result has 57600 + 2 * 160 * 90 = 86400 bytes.
std::vector<uint8_t> Scaled(const std::vector<uint8_t>& ASource, int32_t AWidth, int32_t AHeight) {
  std::vector<uint8_t> d(size_t(AWidth) * AHeight + 2 * size_t((AWidth + 1) / 2) * ((AHeight + 1) / 2));
  const uint8_t* y = ASource.data();
  const uint8_t* u = y + cWidth * cHeight;
  const uint8_t* v = u + cWidth * cHeight / 4;
  uint8_t* dy = d.data();
  uint8_t* du = dy + AWidth * AHeight;
  uint8_t* dv = du + ((AWidth + 1) / 2) * ((AHeight + 1) / 2);
  Make<TLibYuvWrapper>()->I420Scale(y, cWidth, u, cWidth / 2, v, cWidth / 2, cWidth, cHeight, dy, AWidth, du,
                                    (AWidth + 1) / 2, dv, (AWidth + 1) / 2, AWidth, AHeight, 1);
  return d;
}

// Peak signal-to-noise ratio in decibels over all three planes together. A size mismatch gives 0,
// so a picture of the wrong layer fails the threshold instead of being read out of bounds.
double Psnr(const std::vector<uint8_t>& A, const std::string& B) {
  if (A.size() != B.size()) return 0;
  double sum = 0;
  for (size_t i = 0; i < A.size(); ++i) {
    // Plain char may be signed, so the byte goes through uint8_t first; otherwise 200 could be
    // read as -56.
    const double e = double(A[i]) - double(uint8_t(B[i]));
    sum += e * e;
  }
  const double mse = sum / double(A.size());
  // Identical pictures would divide by zero, so they get 99.
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Keeps the encoder's descriptions on site 1.
class TDescriptions : public TMeetingSinkFilter {
 public:
  // Records the description, then lets the base class handle the call as usual. The lock covers
  // just the push and is released before the base class runs.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& ADescription,
                   const Ptr<IQ3XMediaSampleQueue>& AQueue) override {
    {
      std::lock_guard g(FDescriptionsLock);
      FDescriptions.push_back(ADescription);
    }
    return TMeetingSinkFilter::ChangeMedia(AInputID, ADescription, AQueue);
  }
  // Returns null until a first description has come in, so a caller that polls has to test the
  // pointer before using it.
  Ptr<IQ3XProperties> Last() {
    std::lock_guard g(FDescriptionsLock);
    return FDescriptions.empty() ? nullptr : FDescriptions.back();
  }

 private:
  std::mutex FDescriptionsLock;
  std::vector<Ptr<IQ3XProperties>> FDescriptions;
};

TEST(SvcVp8Sites, OnlyTheWatchedLayerKeepsCodingAndItsFramesDecodeCloseToTheScaledSource) {
  TMediaSites sites;
  test::TMediaSite& s1 = sites.Add(1);
  test::TMediaSite& s2 = sites.Add(2);
  ASSERT_TRUE(s2.FetchKeyOf(s1));
  IQ3XMediaFilterPtr encoder = s1.Engine->CreateRemoteFilter("MfSvcVp8Encoder", Bag(), mpHigh);
  ASSERT_TRUE(encoder);
  // The concrete class is needed for Layers and LimitBitrate, which the test calls directly on the
  // encoder.
  auto* svc = dynamic_cast<TQ3XSvcVp8EncoderMediaFilter*>(As<IQ3XMediaStreamsReceiver>(encoder).get());
  ASSERT_NE(svc, nullptr);
  auto descriptions = Make<TDescriptions>();
  // Connected before the format is set below, so the descriptions that follow from it are recorded
  // too.
  s1.Engine->Connect(encoder, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(descriptions)), 0);
  const std::string name = s1.Publish(encoder, 0, "SvcVp8Coder");
  As<IQ3XMediaStreamsReceiver>(encoder)->ChangeMedia(
      0, Bag({{"Format", int16_t(TQ3XColorFormat::I420)}, {"Width", cWidth}, {"Height", cHeight}}),
      Make<TQ3XMediaSampleQueue>(nullptr));
  ASSERT_EQ(svc->Layers().size(), 5u);

  // Site 2: adjuster, decryption with site 1's key, decoder, sink.
  IQ3XMediaFilterPtr adjuster = s2.Engine->CreateFilter("MfSvcVp8BitrateAdjuster", Bag());
  ASSERT_TRUE(adjuster);
  IQ3XMediaFilterPtr decryption = s2.Engine->CreateFilter("MfDecryptionFilter", Bag({{"SiteID", s1.Site()}}));
  IQ3XMediaFilterPtr decoder = s2.Engine->CreateFilter("MfVP8Decoder", Bag());
  auto decoded = Make<TMeetingSinkFilter>();
  // The whole chain down to the sink stands before the adjuster is connected to site 1's published
  // name, so the first samples to arrive already have somewhere to go.
  MediaFilterConnectorStart(s2.Engine)
      .Connect(adjuster)
      .To(decryption)
      .To(decoder)
      .To(IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(decoded)));
  s2.ConnectByName(name, adjuster, 0);

  const std::vector<uint8_t> source = SourcePicture();
  int64_t frames = 0;
  // Every raw picture stands alone: each is a sync point.
  auto send = [&] {
    // Times are in units of 100 ns: 333333 is 33.3 ms, one frame at 30 a second. Each sample ends
    // where the next begins.
    Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(
        int32_t(source.size()), frames * 333333, (frames + 1) * 333333, msfSyncPoint);
    std::copy(source.begin(), source.end(), s->Buffer());
    As<IQ3XMediaStreamsReceiver>(encoder)->Receive(0, s);
    ++frames;
  };
  // 30 frames a second until the decoded pictures arrive, and past the
  // first 30 frames.
  ASSERT_TRUE(TMediaSites::PumpUntil(
      [&] {
        send();
        std::this_thread::sleep_for(std::chrono::milliseconds(33));
        return decoded->Received.load() >= 10 && frames > 40;
      },
      60000));
  // The adjuster's choice for its default 320x240 view: 320x180.
  const int32_t watched = 2;
  // Taken while no picture is being sent, so the difference after the next 15 pictures belongs to
  // those alone.
  std::vector<int64_t> before;
  for (const auto& l : svc->Layers()) before.push_back(dynamic_cast<TQ3XSvcVp8Layer&>(*l).PassedFrameCount());
  for (int i = 0; i < 15; ++i) {
    // The condition is never true, so this simply pumps for 33 ms between two pictures.
    TMediaSites::PumpUntil([] { return false; }, 33);
    send();
  }
  const auto layers = svc->Layers();
  for (size_t i = 0; i < layers.size(); ++i) {
    auto& layer = dynamic_cast<TQ3XSvcVp8Layer&>(*layers[i]);
    SCOPED_TRACE(i);
    EXPECT_EQ(layer.HasRegisteredClient(), int32_t(i) == watched);
    if (int32_t(i) == watched) {
      // The watched layer passes each of the 15 new pictures.
      EXPECT_EQ(layer.PassedFrameCount() - before[i], 15);
    } else {
      // With at least 41 + 15 = 56 pictures sent, a count of exactly 30 shows that an unwatched
      // layer has stopped passing frames.
      EXPECT_EQ(layer.PassedFrameCount(), 30);
    }
    // FrameCount includes the pictures a layer did not pass, so it is the same for all layers.
    EXPECT_EQ(layer.FrameCount(), frames);
  }
  // The decoded pictures of the watched layer against the scaled source.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return !decoded->Samples().empty(); }));
  // The same picture is sent every time, so the latest decoded frame can be compared without
  // matching timestamps. A PSNR of 30 allows a mean squared error of about 65.
  const auto last = decoded->Samples().back();
  EXPECT_GE(Psnr(Scaled(source, 320, 180), last.Bytes), 30.0);

  // A budget of 700 on site 1: layer 0 is announced disabled.
  svc->LimitBitrate(700);
  // A disabled layer stays in the description: the count is still 5 and just its enabled flag
  // turns false.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    const Ptr<IQ3XProperties> d = descriptions->Last();
    return d && d->GetParam(RawByteString("NbLayers")).ToInteger() == 5 &&
           !d->GetParam(RawByteString("isEnabledVP8Layer_0")).ToBoolean();
  }));
  const Ptr<IQ3XProperties> d = descriptions->Last();
  EXPECT_EQ(d->GetParam(RawByteString("Format")).ToString(), "SVC_VP8");
  for (int i = 1; i < 5; ++i)
    EXPECT_TRUE(d->GetParam(RawByteString(Format("isEnabledVP8Layer_%d", i))).ToBoolean());
  // The description carries the name under which a layer's output is published, which is how a
  // remote site can find it.
  EXPECT_EQ(d->GetParam(RawByteString("outputVP8Layer_2")).ToString(),
            std::string(layers[2]->GetPublishedOutputName().str()));
  As<IQ3XFinalizable>(decryption)->Finalize();
}

}  // namespace q3x::svc_vp8_sites_test
