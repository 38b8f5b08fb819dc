// A synthetic camera clip for the person segmentation, with the true mask of
// every frame: a textured background alone, then a head-and-torso shape with
// a texture of its own enters from the right, moves, stands still (the
// lighting steps up by a tenth while it stands), leaves to the left, and the
// background stays alone again. Sensor noise of sigma 2 on every channel;
// everything follows from the seed. The camouflage variant gives the person
// the background's own colours, a little shifted.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

// A loop of the tests' own over every pixel of a picture, which the
// sanitizers leave uninstrumented (they are there for the code under test).
// (A function so marked is not inlined into and inlines nothing: its
// loops use raw pointers and call nothing per pixel.)
#define VEXLO_TEST_PIXEL_LOOP __attribute__((no_sanitize("address", "undefined")))

namespace q3x::test {

class TSegmentationClip {
 public:
  enum TPhase { cpBackground, cpEnter, cpMove, cpStill, cpLeave, cpAfter };

  TSegmentationClip(int32_t AWidth, int32_t AHeight, uint32_t ASeed, bool ACamouflage)
      : W(AWidth), H(AHeight), FScale(double(AHeight) / 720.0) {
    std::mt19937 random(ASeed);
    std::normal_distribution<double> noise(0.0, 2.0);
    FNoise.resize(cNoiseSize);
    for (int8_t& n : FNoise) n = int8_t(std::lround(std::clamp(noise(random), -12.0, 12.0)));
    // The background: soft colour waves under 8 x 8 blocks of random tone.
    FBackground.resize(size_t(W) * size_t(H) * 3);
    const int32_t bw = (W + 7) / 8, bh = (H + 7) / 8;
    std::vector<int16_t> blocks(size_t(bw) * size_t(bh) * 3);
    std::uniform_int_distribution<int> tone(-28, 28);
    for (int16_t& b : blocks) b = int16_t(tone(random));
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) {
        const double wave = std::sin(x / (23.0 * FScale)) * std::cos(y / (17.0 * FScale));
        const int16_t* b = &blocks[(size_t(y / 8) * size_t(bw) + size_t(x / 8)) * 3];
        uint8_t* p = &FBackground[(size_t(y) * size_t(W) + size_t(x)) * 3];
        p[0] = Clamp(95 + 30 * wave + b[0]);
        p[1] = Clamp(125 + 25 * wave + b[1]);
        p[2] = Clamp(120 - 20 * wave + b[2]);
      }
    // The person's texture, in its own coordinates: skin above the neck, a
    // patterned shirt below (or the background's colours, shifted).
    FPersonW = Px(2 * 200);
    FPersonH = H + Px(120);
    FPerson.resize(size_t(FPersonW) * size_t(FPersonH) * 3);
    std::uniform_int_distribution<int> grain(-18, 18);
    for (int32_t y = 0; y < FPersonH; ++y)
      for (int32_t x = 0; x < FPersonW; ++x) {
        uint8_t* p = &FPerson[(size_t(y) * size_t(FPersonW) + size_t(x)) * 3];
        const bool head = y < Px(120 + 50);
        const int g = grain(random);
        if (ACamouflage) {
          const double wave = std::sin(x / (19.0 * FScale)) * std::cos(y / (21.0 * FScale));
          p[0] = Clamp(105 + 30 * wave + g);
          p[1] = Clamp(118 + 25 * wave + g);
          p[2] = Clamp(112 - 20 * wave + g);
        } else if (head) {
          p[0] = Clamp(205 + g);
          p[1] = Clamp(150 + g);
          p[2] = Clamp(120 + g);
        } else {
          const double stripe = ((x / Px(14)) + (y / Px(14))) % 2 ? 25 : -25;
          p[0] = Clamp(70 + stripe + g);
          p[1] = Clamp(50 + stripe / 2 + g);
          p[2] = Clamp(165 + g);
        }
      }
    const int32_t enter = 20, move = 40, still = 150, leave = 20;
    FPhaseStart = {
        0, 30, 30 + enter, 30 + enter + move, 30 + enter + move + still, 30 + enter + move + still + leave};
    FFrameCount = FPhaseStart[cpAfter] + 30;
    FStepFrame = FPhaseStart[cpStill] + 60;
  }

  int32_t FrameCount() const { return FFrameCount; }
  int32_t PhaseStart(TPhase APhase) const { return FPhaseStart[size_t(APhase)]; }
  // The first frame under the brighter light.
  int32_t StepFrame() const { return FStepFrame; }
  TPhase PhaseOf(int32_t AFrame) const {
    TPhase p = cpBackground;
    for (int i = 0; i < 6; ++i)
      if (AFrame >= FPhaseStart[size_t(i)]) p = TPhase(i);
    return p;
  }

  // The face's centre in this frame; nothing while no person is in view.
  std::optional<std::pair<double, double>> FaceCentre(int32_t AFrame) const {
    const TPhase p = PhaseOf(AFrame);
    const double y = Px(260), still = W * 0.44;
    const auto along = [&](TPhase APhase, double AFrom, double ATo) {
      const double t =
          double(AFrame - PhaseStart(APhase)) / double(PhaseStart(TPhase(APhase + 1)) - PhaseStart(APhase));
      return AFrom + (ATo - AFrom) * t;
    };
    switch (p) {
      case cpEnter:
        return std::pair{along(cpEnter, W + Px(180), W * 0.72), y};
      case cpMove:
        return std::pair{along(cpMove, W * 0.72, still), y};
      case cpStill:
        return std::pair{still, y};
      case cpLeave:
        return std::pair{along(cpLeave, still, -Px(200)), y};
      default:
        return std::nullopt;
    }
  }

  // The face box (x, y, width, height in fractions of the picture) while the
  // face's centre is in the picture.
  std::optional<std::array<float, 4>> FaceBox(int32_t AFrame) const {
    const auto c = FaceCentre(AFrame);
    if (!c || c->first < 0 || c->first >= W) return std::nullopt;
    const double w = Px(96), h = Px(112);
    return std::array<float, 4>{float((c->first - w / 2) / W), float((c->second - Px(60)) / H), float(w / W),
                                float(h / H)};
  }

  // The RGB24 picture and the true mask (1 = person) of one frame. Millions
  // of bytes a frame: the sanitizers, there for the code under test, leave
  // this loop of the test's own alone.
  VEXLO_TEST_PIXEL_LOOP void Render(int32_t AFrame, std::vector<uint8_t>& ARgb,
                                    std::vector<uint8_t>& AMask) const {
    ARgb.assign(FBackground.begin(), FBackground.end());
    AMask.assign(size_t(W) * size_t(H), 0);
    uint8_t* rgb = ARgb.data();
    uint8_t* mask = AMask.data();
    const uint8_t* person = FPerson.data();
    if (const auto c = FaceCentre(AFrame)) {
      const int32_t cx = int32_t(std::lround(c->first)), cy = int32_t(std::lround(c->second));
      for (int32_t y = std::max(0, cy - Px(78)); y < H; ++y) {
        const int32_t half = HalfWidth(y - cy);
        if (half <= 0) continue;
        const int32_t from = std::max(0, cx - half), to = std::min(W, cx + half);
        const int32_t ty = std::min(FPersonH - 1, y - cy + Px(100));
        for (int32_t x = from; x < to; ++x) {
          int32_t tx = x - cx + FPersonW / 2;
          tx = tx < 0 ? 0 : tx > FPersonW - 1 ? FPersonW - 1 : tx;
          const uint8_t* t = person + (size_t(ty) * size_t(FPersonW) + size_t(tx)) * 3;
          uint8_t* p = rgb + (size_t(y) * size_t(W) + size_t(x)) * 3;
          p[0] = t[0];
          p[1] = t[1];
          p[2] = t[2];
          mask[size_t(y) * size_t(W) + size_t(x)] = 1;
        }
      }
    }
    const bool bright = AFrame >= FStepFrame;
    size_t at = (size_t(AFrame) * 7919u * 131u) % cNoiseSize;
    const int8_t* noise = FNoise.data();
    const size_t n = ARgb.size();
    for (size_t i = 0; i < n; ++i) {
      const int v = rgb[i];
      const int value = (bright ? (v * 11 + 5) / 10 : v) + noise[at];
      rgb[i] = uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
      if (++at == cNoiseSize) at = 0;
    }
  }

  const int32_t W, H;

 private:
  static constexpr size_t cNoiseSize = size_t(1) << 20;

  static uint8_t Clamp(double AValue) { return uint8_t(std::clamp(std::lround(AValue), 0L, 255L)); }
  int32_t Px(double AValue) const { return int32_t(std::lround(AValue * FScale)); }

  // The half width of the shape, ADy rows below the face's centre: the
  // head, the neck, the shoulders widening to the torso.
  int32_t HalfWidth(int32_t ADy) const {
    const double dy = ADy / FScale;
    double half = 0;
    if (dy >= -78 && dy <= 78) half = 60 * std::sqrt(std::max(0.0, 1 - (dy / 78) * (dy / 78)));
    if (dy > 50 && dy < 100) half = std::max(half, 32.0);
    if (dy >= 100) half = dy < 140 ? 40 + (dy - 100) * (110.0 / 40) : 150 + (dy - 140) * (25.0 / 480);
    return int32_t(std::lround(half * FScale));
  }

  const double FScale;
  std::vector<int8_t> FNoise;
  std::vector<uint8_t> FBackground, FPerson;
  int32_t FPersonW = 0, FPersonH = 0;
  std::array<int32_t, 6> FPhaseStart{};
  int32_t FFrameCount = 0, FStepFrame = 0;
};

}  // namespace q3x::test
