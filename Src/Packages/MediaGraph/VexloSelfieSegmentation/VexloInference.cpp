// The engine's kernels and the graph runner. The inner loops run over the
// channels, which are contiguous in every picture and in the packed
// filters, so that the compiler vectorises them (the file compiles
// optimised in every build).
#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloInference.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace vexlo_segmentation::inference {

// Moves the output channel from the outermost place to the innermost, so that one input value
// meets its weights for all output channels side by side. With OC 2, a 1x1 window and IC 3, the
// weight of output channel 1 and input channel 0 goes from Weights[3] to Packed[1]. Conv reads
// Packed while the depthwise and transpose forms read Weights, so this must run before Conv, and
// again after a change to Weights.
void PackFilter(TFilter& AFilter) {
  const TFilter& f = AFilter;
  AFilter.Packed.assign(f.Weights.size(), 0.0f);
  for (int32_t oc = 0; oc < f.OC; ++oc)
    for (int32_t ky = 0; ky < f.KH; ++ky)
      for (int32_t kx = 0; kx < f.KW; ++kx)
        for (int32_t ic = 0; ic < f.IC; ++ic)
          AFilter
              .Packed[((size_t(ky) * size_t(f.KW) + size_t(kx)) * size_t(f.IC) + size_t(ic)) * size_t(f.OC) +
                      size_t(oc)] =
              f.Weights[((size_t(oc) * size_t(f.KH) + size_t(ky)) * size_t(f.KW) + size_t(kx)) *
                            size_t(f.IC) +
                        size_t(ic)];
}

namespace kernels {

namespace {

// Works in place on values already computed, so a kernel calls it once its sums are complete;
// clamping partial sums would give other results.
inline void Activate(float* AData, int64_t ACount, TActivation AAct) {
  switch (AAct) {
    case TActivation::None:
      return;
    case TActivation::Relu:
      for (int64_t i = 0; i < ACount; ++i) AData[i] = std::max(AData[i], 0.0f);
      return;
    case TActivation::ReluN1To1:
      for (int64_t i = 0; i < ACount; ++i) AData[i] = std::min(std::max(AData[i], -1.0f), 1.0f);
      return;
    case TActivation::Relu6:
      for (int64_t i = 0; i < ACount; ++i) AData[i] = std::min(std::max(AData[i], 0.0f), 6.0f);
      return;
    case TActivation::Tanh:
      for (int64_t i = 0; i < ACount; ++i) AData[i] = std::tanh(AData[i]);
      return;
  }
}

// Applies AOp element by element, then the activation over the whole output. Each dimension of an
// operand must be either that of the output or 1, which is not checked here: another size would
// index wrong pixels.
template <typename TOp>
void Broadcast(const float* A, const TShape& AShape, const float* B, const TShape& BShape, TActivation AAct,
               float* AOut, const TShape& AOutShape, TOp AOp) {
  const int64_t C = AOutShape.C;
  // With equal shapes the position plays no part, so one flat loop covers the picture.
  if (AShape == AOutShape && BShape == AOutShape) {
    const int64_t n = AOutShape.Size();
    for (int64_t i = 0; i < n; ++i) AOut[i] = AOp(A[i], B[i]);
  } else {
    // Per output pixel, the row of channels of each operand.
    for (int32_t y = 0; y < AOutShape.H; ++y)
      for (int32_t x = 0; x < AOutShape.W; ++x) {
        // A dimension of 1 holds its index at 0, so the same row, column or pixel is read again.
        // For a 1x1x8 operand and a 4x4x8 output, every pixel reads the same eight channel values.
        const float* a = A + (int64_t(AShape.H == 1 ? 0 : y) * AShape.W + (AShape.W == 1 ? 0 : x)) * AShape.C;
        const float* b = B + (int64_t(BShape.H == 1 ? 0 : y) * BShape.W + (BShape.W == 1 ? 0 : x)) * BShape.C;
        float* o = AOut + (int64_t(y) * AOutShape.W + x) * C;
        if (AShape.C == C && BShape.C == C)
          for (int64_t c = 0; c < C; ++c) o[c] = AOp(a[c], b[c]);
        else if (AShape.C == C)
          for (int64_t c = 0; c < C; ++c) o[c] = AOp(a[c], b[0]);
        else if (BShape.C == C)
          for (int64_t c = 0; c < C; ++c) o[c] = AOp(a[0], b[c]);
        else
          for (int64_t c = 0; c < C; ++c) o[c] = AOp(a[0], b[0]);
      }
  }
  Activate(AOut, AOutShape.Size(), AAct);
}

}  // namespace

namespace {

// The convolutions keep the sums of a chunk of cChunk output channels in
// registers over every tap and input channel of an output pixel (the
// output is written once), and are compiled twice: for the baseline
// processor and, chosen at run time, with AVX2 and FMA.
constexpr int32_t cChunk = 16;

// Eight floats, in two SSE registers on the baseline processor and one AVX
// register in the AVX2 form (the helpers are always inlined: no call passes
// such a vector, whatever GCC warns of the calling convention).
#if defined(__clang__)
#if __has_warning("-Wpsabi")
#pragma clang diagnostic ignored "-Wpsabi"
#endif
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
typedef float TV8 __attribute__((vector_size(32)));
// The copy through memcpy asks for no alignment, which matters because the callers load from any
// channel offset inside float vectors; dereferencing a TV8 pointer there would assume 32-byte
// alignment.
inline __attribute__((always_inline)) TV8 Load8(const float* AFrom) {
  TV8 v;
  std::memcpy(&v, AFrom, sizeof v);
  return v;
}
inline __attribute__((always_inline)) void Store8(float* ATo, TV8 AValue) {
  std::memcpy(ATo, &AValue, sizeof AValue);
}

// The taps of output pixel (AOY, AOX) that fall inside the picture: the
// input pixel's index and the tap's index, ACount of them.
inline __attribute__((always_inline)) void WindowTaps(const TShape& AInShape, const TFilter& AFilter,
                                                      const TWindow& AWindow, int32_t AOY, int32_t AOX,
                                                      int64_t* APixels, int64_t* ATaps, int32_t& ACount) {
  // Taps outside the picture are dropped here, which amounts to zero padding, and the kernels need
  // no bounds checks of their own. The count can be 0, in which case the output pixel is just its
  // bias.
  ACount = 0;
  for (int32_t ky = 0; ky < AFilter.KH; ++ky) {
    // With stride 2, PadTop 1 and three filter rows, output row 0 looks at input rows -1, 0 and 1;
    // the first is skipped and the other two keep their filter rows 1 and 2.
    const int32_t iy = AOY * AWindow.StrideH - AWindow.PadTop + ky * AWindow.DilationH;
    if (iy < 0 || iy >= AInShape.H) continue;
    for (int32_t kx = 0; kx < AFilter.KW; ++kx) {
      const int32_t ix = AOX * AWindow.StrideW - AWindow.PadLeft + kx * AWindow.DilationW;
      if (ix < 0 || ix >= AInShape.W) continue;
      APixels[ACount] = int64_t(iy) * AInShape.W + ix;
      // The tap keeps its index in the full filter, not its rank among the taps kept, because the
      // kernels find its weights by it.
      ATaps[ACount] = int64_t(ky) * AFilter.KW + kx;
      ++ACount;
    }
  }
}

// The convolution of AN neighbouring output pixels of the same taps (their
// input pixels in APixels, ACap apart per output pixel): each weight read
// serves all of them.
template <int AN>
inline __attribute__((always_inline)) void ConvPixels(const float* AIn, const TFilter& AFilter,
                                                      const int64_t* APixels, int64_t ACap,
                                                      const int64_t* ATaps, int32_t ATapCount, float* AOut) {
  // Output channels are handled in steps of 16, then 8, then singly: 27 channels make one step of
  // 16, one of 8 and a remainder of 3. Each step walks all taps again. AFilter.Packed must be
  // filled, and the AN output pixels lie one after the other, OC floats apart.
  const int32_t OC = AFilter.OC, IC = AFilter.IC;
  const float* packed = AFilter.Packed.data();
  const float* bias = AFilter.Bias.data();
  int32_t oc0 = 0;
  for (; oc0 + cChunk <= OC; oc0 += cChunk) {
    TV8 acc[AN][2];
    // The sums start from the bias, so no separate pass adds it later.
    for (int n = 0; n < AN; ++n) acc[n][0] = Load8(bias + oc0), acc[n][1] = Load8(bias + oc0 + 8);
    for (int32_t t = 0; t < ATapCount; ++t) {
      const float* in[AN];
      for (int n = 0; n < AN; ++n) in[n] = AIn + APixels[n * ACap + t] * IC;
      // Packed holds IC rows of OC weights for each tap. This points at channel oc0 of the tap's
      // first row, and adding OC moves on to the same output channels for the next input channel.
      const float* w = packed + ATaps[t] * IC * OC + oc0;
      for (int32_t ic = 0; ic < IC; ++ic, w += OC) {
        const TV8 w0 = Load8(w), w1 = Load8(w + 8);
        for (int n = 0; n < AN; ++n) {
          const float v = in[n][ic];
          // One input value is multiplied into eight output channels at once; w0 and w1 stay
          // loaded while all AN pixels use them.
          acc[n][0] += v * w0;
          acc[n][1] += v * w1;
        }
      }
    }
    for (int n = 0; n < AN; ++n) {
      Store8(AOut + n * OC + oc0, acc[n][0]);
      Store8(AOut + n * OC + oc0 + 8, acc[n][1]);
    }
  }
  for (; oc0 + 8 <= OC; oc0 += 8) {
    TV8 acc[AN];
    for (int n = 0; n < AN; ++n) acc[n] = Load8(bias + oc0);
    for (int32_t t = 0; t < ATapCount; ++t) {
      const float* in[AN];
      for (int n = 0; n < AN; ++n) in[n] = AIn + APixels[n * ACap + t] * IC;
      const float* w = packed + ATaps[t] * IC * OC + oc0;
      for (int32_t ic = 0; ic < IC; ++ic, w += OC) {
        const TV8 w0 = Load8(w);
        for (int n = 0; n < AN; ++n) acc[n] += in[n][ic] * w0;
      }
    }
    for (int n = 0; n < AN; ++n) Store8(AOut + n * OC + oc0, acc[n]);
  }
  // Fewer than eight channels remain. An eight-float load here would run into the next row of
  // weights, and past the end of the vector on the last one, so these go one by one and accumulate
  // directly in the output.
  if (oc0 < OC)
    for (int n = 0; n < AN; ++n) {
      float* o = AOut + n * OC;
      for (int32_t k = oc0; k < OC; ++k) o[k] = bias[k];
      for (int32_t t = 0; t < ATapCount; ++t) {
        const float* in = AIn + APixels[n * ACap + t] * IC;
        const float* w = packed + ATaps[t] * IC * OC;
        for (int32_t ic = 0; ic < IC; ++ic, w += OC) {
          const float v = in[ic];
          for (int32_t k = oc0; k < OC; ++k) o[k] += v * w[k];
        }
      }
    }
}

// Up to this many neighbouring output pixels share their weight reads.
constexpr int32_t cPixelBlock = 4;

// APixels: cPixelBlock x the window's size; ATaps and AOtherTaps: the
// window's size.
inline __attribute__((always_inline)) void ConvBody(const float* AIn, const TShape& AInShape,
                                                    const TFilter& AFilter, const TWindow& AWindow,
                                                    float* AOut, const TShape& AOutShape, int64_t* APixels,
                                                    int64_t* ATaps, int64_t* AOtherTaps) {
  // Walks each output row in blocks of one to four pixels. For a row of 10 with a 3-wide filter,
  // stride 1 and PadLeft 1 (input also 10 wide), pixel 0 lacks the left tap and stands alone,
  // pixels 1 to 4 and 5 to 8 form full blocks, and pixel 9, lacking the right tap, stands alone
  // again.
  const int32_t OC = AFilter.OC;
  const int64_t cap = int64_t(AFilter.KH) * AFilter.KW;
  for (int32_t oy = 0; oy < AOutShape.H; ++oy)
    for (int32_t ox = 0; ox < AOutShape.W;) {
      // The restrict promise means the output must not overlap the input or the filter.
      // TGraphRunner keeps it by placing an operation's output before it frees the inputs.
      float* __restrict o = AOut + (int64_t(oy) * AOutShape.W + ox) * OC;
      int32_t taps = 0;
      WindowTaps(AInShape, AFilter, AWindow, oy, ox, APixels, ATaps, taps);
      // The next pixels of the row join while their window has the same
      // taps inside the picture.
      int32_t n = 1;
      for (; n < cPixelBlock && ox + n < AOutShape.W; ++n) {
        int32_t other = 0;
        // Each candidate writes its input pixels to its own slot of cap entries, as ConvPixels
        // expects. Its taps go to AOtherTaps so that those of the first pixel survive the
        // comparison. The slot of a rejected candidate is ignored, and that pixel starts the next
        // block.
        WindowTaps(AInShape, AFilter, AWindow, oy, ox + n, APixels + n * cap, AOtherTaps, other);
        if (other != taps || !std::equal(ATaps, ATaps + taps, AOtherTaps)) break;
      }
      // Turns the run-time count into a template argument, so that the loops over pixels have a
      // fixed length in each instance.
      switch (n) {
        case 4:
          ConvPixels<4>(AIn, AFilter, APixels, cap, ATaps, taps, o);
          break;
        case 3:
          ConvPixels<3>(AIn, AFilter, APixels, cap, ATaps, taps, o);
          break;
        case 2:
          ConvPixels<2>(AIn, AFilter, APixels, cap, ATaps, taps, o);
          break;
        default:
          ConvPixels<1>(AIn, AFilter, APixels, cap, ATaps, taps, o);
          break;
      }
      // The pixels of a block are contiguous, so one call covers them all.
      Activate(o, int64_t(n) * OC, AWindow.Activation);
      ox += n;
    }
}

inline __attribute__((always_inline)) void DepthwiseBody(const float* AIn, const TShape& AInShape,
                                                         const TFilter& AFilter, const TWindow& AWindow,
                                                         float* AOut, const TShape& AOutShape,
                                                         int64_t* APixels, int64_t* ATaps) {
  // Each output channel depends on the input channel of the same number alone, so the filter must
  // hold C channels and C biases. Its file layout already has the channels innermost, which is why
  // Weights is read directly and no packing is needed.
  const int32_t C = AInShape.C;
  const float* weights = AFilter.Weights.data();
  const float* bias = AFilter.Bias.data();
  for (int32_t oy = 0; oy < AOutShape.H; ++oy)
    for (int32_t ox = 0; ox < AOutShape.W; ++ox) {
      float* __restrict o = AOut + (int64_t(oy) * AOutShape.W + ox) * C;
      int32_t taps = 0;
      WindowTaps(AInShape, AFilter, AWindow, oy, ox, APixels, ATaps, taps);
      int32_t c0 = 0;
      for (; c0 + cChunk <= C; c0 += cChunk) {
        TV8 acc0 = Load8(bias + c0), acc1 = Load8(bias + c0 + 8);
        for (int32_t t = 0; t < taps; ++t) {
          const float* in = AIn + APixels[t] * C + c0;
          const float* w = weights + ATaps[t] * C + c0;
          acc0 += Load8(in) * Load8(w);
          acc1 += Load8(in + 8) * Load8(w + 8);
        }
        Store8(o + c0, acc0);
        Store8(o + c0 + 8, acc1);
      }
      // What is left after the steps of 16 runs one channel at a time: of 24 channels, the last 8
      // come here.
      if (c0 < C) {
        const int32_t rest = C - c0;
        for (int32_t k = 0; k < rest; ++k) o[c0 + k] = bias[c0 + k];
        for (int32_t t = 0; t < taps; ++t) {
          const float* in = AIn + APixels[t] * C + c0;
          const float* w = weights + ATaps[t] * C + c0;
          for (int32_t k = 0; k < rest; ++k) o[c0 + k] += in[k] * w[k];
        }
      }
      Activate(o, C, AWindow.Activation);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VEXLO_INFERENCE_AVX2 1
// The always-inlined body is compiled again inside this function under its target attribute.
// Calling it on a processor without AVX2 and FMA would hit illegal instructions, so callers ask
// HasAvx2 first.
__attribute__((target("avx2,fma"))) void ConvAvx2(const float* AIn, const TShape& AInShape,
                                                  const TFilter& AFilter, const TWindow& AWindow, float* AOut,
                                                  const TShape& AOutShape, int64_t* APixels, int64_t* ATaps,
                                                  int64_t* AOtherTaps) {
  ConvBody(AIn, AInShape, AFilter, AWindow, AOut, AOutShape, APixels, ATaps, AOtherTaps);
}
__attribute__((target("avx2,fma"))) void DepthwiseAvx2(const float* AIn, const TShape& AInShape,
                                                       const TFilter& AFilter, const TWindow& AWindow,
                                                       float* AOut, const TShape& AOutShape, int64_t* APixels,
                                                       int64_t* ATaps) {
  DepthwiseBody(AIn, AInShape, AFilter, AWindow, AOut, AOutShape, APixels, ATaps);
}
// The flag only selects between two forms and publishes no other data, so a relaxed read is
// enough.
std::atomic<bool> GBaselineKernels{false};
bool HasAvx2() {
  // The processor is asked once, on the first call; the flag is read on every call, so a later
  // switch still takes effect.
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has && !GBaselineKernels.load(std::memory_order_relaxed);
}
#endif

}  // namespace

// Applies to convolutions that start afterwards; one already running has chosen its form. Where
// the AVX2 form is not compiled in, the baseline form runs anyway and the value is ignored.
void UseBaselineKernels(bool AValue) {
#ifdef VEXLO_INFERENCE_AVX2
  GBaselineKernels = AValue;
#else
  (void)AValue;
#endif
}

void Conv(const float* AIn, const TShape& AInShape, const TFilter& AFilter, const TWindow& AWindow,
          float* AOut, const TShape& AOutShape) {
  const size_t window = size_t(AFilter.KH) * size_t(AFilter.KW);
  // The scratch lists belong to the call, so concurrent calls with different outputs do not
  // disturb each other. The pixel list has room for a full window for each pixel of a block.
  std::vector<int64_t> pixels(size_t(cPixelBlock) * window), taps(window), otherTaps(window);
#ifdef VEXLO_INFERENCE_AVX2
  if (HasAvx2())
    return ConvAvx2(AIn, AInShape, AFilter, AWindow, AOut, AOutShape, pixels.data(), taps.data(),
                    otherTaps.data());
#endif
  ConvBody(AIn, AInShape, AFilter, AWindow, AOut, AOutShape, pixels.data(), taps.data(), otherTaps.data());
}

void DepthwiseConv(const float* AIn, const TShape& AInShape, const TFilter& AFilter, const TWindow& AWindow,
                   float* AOut, const TShape& AOutShape) {
  std::vector<int64_t> pixels(size_t(AFilter.KH) * size_t(AFilter.KW)), taps(pixels.size());
#ifdef VEXLO_INFERENCE_AVX2
  if (HasAvx2())
    return DepthwiseAvx2(AIn, AInShape, AFilter, AWindow, AOut, AOutShape, pixels.data(), taps.data());
#endif
  DepthwiseBody(AIn, AInShape, AFilter, AWindow, AOut, AOutShape, pixels.data(), taps.data());
}

// Works the other way round from Conv: outputs gather contributions from several input pixels, so
// none is final until the whole input has been read. That is why the bias is laid down first and
// the activation comes last.
void TransposeConv(const float* AIn, const TShape& AInShape, const TFilter& AFilter, const TWindow& AWindow,
                   float* AOut, const TShape& AOutShape) {
  const int32_t OC = AFilter.OC, IC = AFilter.IC;
  for (int64_t p = 0; p < int64_t(AOutShape.H) * AOutShape.W; ++p)
    std::memcpy(AOut + p * OC, AFilter.Bias.data(), size_t(OC) * sizeof(float));
  // Each input pixel spreads over a window of the output.
  for (int32_t iy = 0; iy < AInShape.H; ++iy)
    for (int32_t ix = 0; ix < AInShape.W; ++ix) {
      const float* in = AIn + (int64_t(iy) * AInShape.W + ix) * IC;
      for (int32_t ky = 0; ky < AFilter.KH; ++ky) {
        // With stride 2, PadTop 0 and two filter rows, input row 1 adds to output rows 2 and 3.
        // Targets that fall in the padding are cut off.
        const int32_t oy = iy * AWindow.StrideH - AWindow.PadTop + ky;
        if (oy < 0 || oy >= AOutShape.H) continue;
        for (int32_t kx = 0; kx < AFilter.KW; ++kx) {
          const int32_t ox = ix * AWindow.StrideW - AWindow.PadLeft + kx;
          if (ox < 0 || ox >= AOutShape.W) continue;
          float* o = AOut + (int64_t(oy) * AOutShape.W + ox) * OC;
          for (int32_t oc = 0; oc < OC; ++oc) {
            // In the unpacked layout the input channels of one output channel lie together, so
            // each contribution is a plain dot product over IC.
            const float* w =
                AFilter.Weights.data() + ((int64_t(oc) * AFilter.KH + ky) * AFilter.KW + kx) * IC;
            float sum = 0;
            for (int32_t ic = 0; ic < IC; ++ic) sum += in[ic] * w[ic];
            o[oc] += sum;
          }
        }
      }
    }
  Activate(AOut, AOutShape.Size(), AWindow.Activation);
}

void Add(const float* A, const TShape& AShape, const float* B, const TShape& BShape, TActivation AAct,
         float* AOut, const TShape& AOutShape) {
  Broadcast(A, AShape, B, BShape, AAct, AOut, AOutShape, [](float a, float b) { return a + b; });
}

void Mul(const float* A, const TShape& AShape, const float* B, const TShape& BShape, TActivation AAct,
         float* AOut, const TShape& AOutShape) {
  Broadcast(A, AShape, B, BShape, AAct, AOut, AOutShape, [](float a, float b) { return a * b; });
}

void HardSwish(const float* AIn, int64_t ACount, float* AOut) {
  for (int64_t i = 0; i < ACount; ++i) {
    const float x = AIn[i];
    // Gives 0 up to x = -3 and x itself from x = 3. Between them it bends: x = 1 gives 1 * 4 / 6,
    // about 0.667.
    AOut[i] = x * std::min(std::max(x + 3.0f, 0.0f), 6.0f) * (1.0f / 6.0f);
  }
}

void Relu(const float* AIn, int64_t ACount, float* AOut) {
  for (int64_t i = 0; i < ACount; ++i) AOut[i] = std::max(AIn[i], 0.0f);
}

void Logistic(const float* AIn, int64_t ACount, float* AOut) {
  // An input of 0 gives 0.5. For a strongly negative input the exponential overflows to infinity
  // and the quotient becomes 0, not NaN.
  for (int64_t i = 0; i < ACount; ++i) AOut[i] = 1.0f / (1.0f + std::exp(-AIn[i]));
}

void Mean(const float* AIn, const TShape& AInShape, float* AOut) {
  const int32_t C = AInShape.C;
  // Summing in double keeps small values from being rounded away once the total over many pixels
  // has grown large.
  std::vector<double> sum(size_t(C), 0.0);
  const int64_t pixels = int64_t(AInShape.H) * AInShape.W;
  for (int64_t p = 0; p < pixels; ++p) {
    const float* in = AIn + p * C;
    for (int32_t c = 0; c < C; ++c) sum[size_t(c)] += in[c];
  }
  for (int32_t c = 0; c < C; ++c) AOut[c] = float(sum[size_t(c)] / double(pixels));
}

void AveragePool(const float* AIn, const TShape& AInShape, int32_t APoolH, int32_t APoolW,
                 const TWindow& AWindow, float* AOut, const TShape& AOutShape) {
  const int32_t C = AInShape.C;
  std::vector<double> sum(static_cast<size_t>(C));
  for (int32_t oy = 0; oy < AOutShape.H; ++oy)
    for (int32_t ox = 0; ox < AOutShape.W; ++ox) {
      // The window is cut to the picture. A 3x3 pool with padding 1 at the top left corner covers
      // rows 0 to 1 and columns 0 to 1, so it averages 4 values, not 9.
      const int32_t y0 = std::max(oy * AWindow.StrideH - AWindow.PadTop, 0);
      const int32_t y1 = std::min(oy * AWindow.StrideH - AWindow.PadTop + APoolH, AInShape.H);
      const int32_t x0 = std::max(ox * AWindow.StrideW - AWindow.PadLeft, 0);
      const int32_t x1 = std::min(ox * AWindow.StrideW - AWindow.PadLeft + APoolW, AInShape.W);
      std::fill(sum.begin(), sum.end(), 0.0);
      for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) {
          const float* in = AIn + (int64_t(y) * AInShape.W + x) * C;
          for (int32_t c = 0; c < C; ++c) sum[size_t(c)] += in[c];
        }
      // The lower bound of 1 avoids dividing by zero when a window misses the picture in one
      // direction; the result is then 0 before the activation.
      const double count = std::max(1, (y1 - y0) * (x1 - x0));
      float* o = AOut + (int64_t(oy) * AOutShape.W + ox) * C;
      for (int32_t c = 0; c < C; ++c) o[c] = float(sum[size_t(c)] / count);
      Activate(o, C, AWindow.Activation);
    }
}

void ResizeBilinear(const float* AIn, const TShape& AInShape, bool AAlignCorners, bool AHalfPixelCenters,
                    float* AOut, const TShape& AOutShape) {
  const int32_t C = AInShape.C;
  // The step in input pixels for one output pixel. Going from 3 to 5 rows it is 2 / 4 = 0.5 with
  // aligned corners, so the last rows coincide, and 3 / 5 = 0.6 otherwise. The test for more than
  // one output pixel avoids a division by zero. The parameters hide the picture pointers of the
  // same names.
  auto scale = [&](int32_t AIn, int32_t AOut) {
    return AAlignCorners && AOut > 1 ? float(AIn - 1) / float(AOut - 1) : float(AIn) / float(AOut);
  };
  const float sy = scale(AInShape.H, AOutShape.H), sx = scale(AInShape.W, AOutShape.W);
  auto source = [&](int32_t AOutIndex, float AScale) {
    // Half-pixel centres can give a position before the first row: from 2 to 4 rows, output row 0
    // lands at 0.5 * 0.5 - 0.5 = -0.25.
    return AHalfPixelCenters ? (float(AOutIndex) + 0.5f) * AScale - 0.5f : float(AOutIndex) * AScale;
  };
  for (int32_t oy = 0; oy < AOutShape.H; ++oy) {
    const float fy = source(oy, sy);
    // Floor, not truncation, keeps the fraction within 0 and 1 for negative positions: -0.25 gives
    // row -1 and fraction 0.75. A truncated 0 with fraction -0.25 would extrapolate beyond the
    // edge.
    const int32_t y0 = int32_t(std::floor(fy));
    const float dy = fy - float(y0);
    // Clamping both neighbours repeats the edge row. For position -0.25 both become row 0, and the
    // blend returns that row unchanged whatever the fraction.
    const int32_t ya = std::clamp(y0, 0, AInShape.H - 1), yb = std::clamp(y0 + 1, 0, AInShape.H - 1);
    for (int32_t ox = 0; ox < AOutShape.W; ++ox) {
      const float fx = source(ox, sx);
      const int32_t x0 = int32_t(std::floor(fx));
      const float dx = fx - float(x0);
      const int32_t xa = std::clamp(x0, 0, AInShape.W - 1), xb = std::clamp(x0 + 1, 0, AInShape.W - 1);
      const float* p00 = AIn + (int64_t(ya) * AInShape.W + xa) * C;
      const float* p01 = AIn + (int64_t(ya) * AInShape.W + xb) * C;
      const float* p10 = AIn + (int64_t(yb) * AInShape.W + xa) * C;
      const float* p11 = AIn + (int64_t(yb) * AInShape.W + xb) * C;
      float* o = AOut + (int64_t(oy) * AOutShape.W + ox) * C;
      for (int32_t c = 0; c < C; ++c) {
        const float top = p00[c] + (p01[c] - p00[c]) * dx;
        const float bottom = p10[c] + (p11[c] - p10[c]) * dx;
        o[c] = top + (bottom - top) * dy;
      }
    }
  }
}

}  // namespace kernels

// Plans the memory by stepping through the operations in the order Run will use, so that order
// must stay fixed afterwards. Filters are not packed here: those of Conv operations must arrive
// with Packed filled.
TGraphRunner::TGraphRunner(TModel AModel) : FModel(std::move(AModel)) {
  // Tensors share the arena: each one takes a free block once its writer
  // runs and gives it back after its last reader (the input and the output
  // are never given back).
  const size_t n = FModel.Shapes.size();
  std::vector<size_t> lastUse(n, 0);
  for (size_t i = 0; i < FModel.Operations.size(); ++i)
    for (const int32_t in : FModel.Operations[i].Inputs) lastUse[size_t(in)] = i;
  // An index one past the last operation never matches in the loop below, which keeps these two
  // blocks from being reused. The input gets this even though operations read it.
  lastUse[size_t(FModel.Input)] = lastUse[size_t(FModel.Output)] = FModel.Operations.size();
  struct TBlock {
    size_t Offset, Size;
  };
  std::vector<TBlock> free;
  size_t top = 0;
  FOffset.assign(n, 0);
  // Sizes and offsets count floats, not bytes. With free blocks of 100 and 40, a tensor of 30
  // takes the one of 40 and leaves the larger for a bigger tensor.
  auto take = [&](int32_t ATensor) {
    const size_t size = size_t(FModel.Shapes[size_t(ATensor)].Size());
    // The smallest free block that fits, else new space at the top.
    auto best = free.end();
    for (auto it = free.begin(); it != free.end(); ++it)
      if (it->Size >= size && (best == free.end() || it->Size < best->Size)) best = it;
    if (best != free.end()) {
      FOffset[size_t(ATensor)] = best->Offset;
      free.erase(best);
    } else {
      FOffset[size_t(ATensor)] = top;
      top += size;
    }
  };
  take(FModel.Input);
  for (size_t i = 0; i < FModel.Operations.size(); ++i) {
    const TOperation& op = FModel.Operations[i];
    // The output takes its block before the inputs are released, so it never shares memory with
    // what the operation is reading. Releasing first would let a convolution overwrite input
    // pixels it still needs.
    take(op.Output);
    for (size_t k = 0; k < op.Inputs.size(); ++k) {
      const int32_t in = op.Inputs[k];
      // An operand read twice by the operation is given back once.
      const bool first = std::find(op.Inputs.begin(), op.Inputs.begin() + std::ptrdiff_t(k), in) ==
                         op.Inputs.begin() + std::ptrdiff_t(k);
      // Without the check for a first occurrence, an operation such as x * x would put the same
      // block on the list twice, and two live tensors could later receive it.
      if (first && lastUse[size_t(in)] == i)
        free.push_back({FOffset[size_t(in)], size_t(FModel.Shapes[size_t(in)].Size())});
    }
  }
  // The arena has its final size from here on and Run does not resize it, so tensor addresses stay
  // the same between runs.
  FArena.assign(top, 0.0f);
}

// The address holds this tensor's values only from its writer to its last reader; after that
// another tensor may have taken the place.
float* TGraphRunner::Tensor(int32_t AIndex) { return FArena.data() + FOffset[size_t(AIndex)]; }

// Copies the input into the arena, then lets each operation read and write there. All intermediate
// values live in the runner, so two threads must not run the same one at once.
const float* TGraphRunner::Run(const float* AInput) {
  std::memcpy(Tensor(FModel.Input), AInput, size_t(InputShape().Size()) * sizeof(float));
  for (const TOperation& op : FModel.Operations) {
    const TShape& out = FModel.Shapes[size_t(op.Output)];
    // The first input is looked up before the kind is known, so each operation needs at least one;
    // Add and Mul need a second.
    const TShape& in = FModel.Shapes[size_t(op.Inputs[0])];
    float* o = Tensor(op.Output);
    const float* a = Tensor(op.Inputs[0]);
    switch (op.Kind) {
      case TOpKind::Conv:
        kernels::Conv(a, in, op.Filter, op.Window, o, out);
        break;
      case TOpKind::DepthwiseConv:
        kernels::DepthwiseConv(a, in, op.Filter, op.Window, o, out);
        break;
      case TOpKind::TransposeConv:
        kernels::TransposeConv(a, in, op.Filter, op.Window, o, out);
        break;
      case TOpKind::Add:
        kernels::Add(a, in, Tensor(op.Inputs[1]), FModel.Shapes[size_t(op.Inputs[1])], op.Window.Activation,
                     o, out);
        break;
      case TOpKind::Mul:
        kernels::Mul(a, in, Tensor(op.Inputs[1]), FModel.Shapes[size_t(op.Inputs[1])], op.Window.Activation,
                     o, out);
        break;
      case TOpKind::HardSwish:
        // The element-wise kernels take their count from the input, so the output tensor must have
        // the same number of elements.
        kernels::HardSwish(a, in.Size(), o);
        break;
      case TOpKind::Relu:
        kernels::Relu(a, in.Size(), o);
        break;
      case TOpKind::Logistic:
        kernels::Logistic(a, in.Size(), o);
        break;
      case TOpKind::Mean:
        kernels::Mean(a, in, o);
        break;
      case TOpKind::AveragePool:
        kernels::AveragePool(a, in, op.PoolH, op.PoolW, op.Window, o, out);
        break;
      case TOpKind::ResizeBilinear:
        kernels::ResizeBilinear(a, in, op.AlignCorners, op.HalfPixelCenters, o, out);
        break;
    }
  }
  // Points into the arena, not at a copy, so the caller must take what it needs before running
  // again or destroying the runner.
  return Tensor(FModel.Output);
}

}  // namespace vexlo_segmentation::inference
