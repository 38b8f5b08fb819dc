// The segmentation engine's kernels against references written as plainly
// as the operators are defined (nested loops over the file's own layouts),
// the whole models against the reference evaluation of the same graph, and
// the model reader against files that are cut short, ask for another
// operator or for tensors too large to hold.
#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloInference.h"
#include "Packages/Utils/Q3XPath.h"

namespace q3x {
namespace segmentation_inference_test {

using namespace vexlo_segmentation::inference;

// ---------------------------------------------------------------------------
// The reference kernels
// ---------------------------------------------------------------------------

float At(const std::vector<float>& AData, const TShape& AShape, int32_t y, int32_t x, int32_t c) {
  // Rows, then columns, then channels, with the channel changing fastest: in a 2 x 3 x 4 picture
  // the cell (1, 2, 3) lies at (1 * 3 + 2) * 4 + 3 = 23, the last one. Nothing is checked here, so
  // callers skip or clamp positions outside the picture.
  return AData[size_t((int64_t(y) * AShape.W + x) * AShape.C + c)];
}

// Applied once to the finished value, after the bias, and not to the single products. ReluN1To1,
// for example, turns 2.5 into 1 and leaves 0.5 alone.
float Activated(float v, TActivation AAct) {
  switch (AAct) {
    case TActivation::Relu:
      return v < 0 ? 0 : v;
    case TActivation::Relu6:
      return v < 0 ? 0 : v > 6 ? 6 : v;
    case TActivation::ReluN1To1:
      return v < -1 ? -1 : v > 1 ? 1 : v;
    case TActivation::Tanh:
      return std::tanh(v);
    case TActivation::None:
      break;
  }
  return v;
}

// out[y][x][o] = bias[o] + sum over ky, kx, i of in[y*s - pad + k*d][..][i]
// * w[o][ky][kx][i]; cells outside the picture count as zero.
std::vector<float> RefConv(const std::vector<float>& AIn, const TShape& AS, const TFilter& F,
                           const TWindow& W, const TShape& AO, bool ADepthwise) {
  std::vector<float> out(size_t(AO.Size()));
  for (int32_t y = 0; y < AO.H; ++y)
    for (int32_t x = 0; x < AO.W; ++x)
      for (int32_t o = 0; o < AO.C; ++o) {
        // Summed in double, which keeps the reference's own rounding far below the 1e-5 the tests
        // allow the fast kernels.
        double sum = F.Bias[size_t(o)];
        for (int32_t ky = 0; ky < F.KH; ++ky)
          for (int32_t kx = 0; kx < F.KW; ++kx) {
            // The input row under kernel row ky. With stride 2, padding 1 and no dilation, a
            // kernel of 3 reads rows -1, 0, 1 for output row 0 (the first is skipped below) and
            // rows 1, 2, 3 for output row 1.
            const int32_t iy = y * W.StrideH - W.PadTop + ky * W.DilationH;
            const int32_t ix = x * W.StrideW - W.PadLeft + kx * W.DilationW;
            if (iy < 0 || iy >= AS.H || ix < 0 || ix >= AS.W) continue;
            // In the depthwise form each output channel reads only the input channel of the same
            // number, so AO.C must equal AS.C. Its weights lie as [ky][kx][channel], with the
            // channel last instead of first.
            if (ADepthwise) {
              sum += double(At(AIn, AS, iy, ix, o)) * F.Weights[size_t((ky * F.KW + kx) * AS.C + o)];
            } else {
              for (int32_t i = 0; i < AS.C; ++i)
                sum += double(At(AIn, AS, iy, ix, i)) *
                       F.Weights[size_t(((o * F.KH + ky) * F.KW + kx) * F.IC + i)];
            }
          }
        out[size_t((y * AO.W + x) * AO.C + o)] = Activated(float(sum), W.Activation);
      }
  return out;
}

// The transposed convolution as the gradient of the forward one: every
// output cell gathers the input cells whose window covers it (those within
// a kernel's reach of it).
std::vector<float> RefTransposeConv(const std::vector<float>& AIn, const TShape& AS, const TFilter& F,
                                    const TWindow& W, const TShape& AO) {
  std::vector<float> out(size_t(AO.Size()));
  for (int32_t y = 0; y < AO.H; ++y)
    for (int32_t x = 0; x < AO.W; ++x)
      for (int32_t o = 0; o < AO.C; ++o) {
        double sum = F.Bias[size_t(o)];
        // Skips input rows whose window ends above y. With a kernel of 3, stride 2, no padding and
        // y = 5 it starts at (5 - 3) / 2 = 1. Row 1 covers only 2 to 4, one row too early, and is
        // dropped by the range test below; row 2 covers 4 to 6. A negative start is raised to 0.
        for (int32_t iy = std::max(0, (y + W.PadTop - F.KH) / W.StrideH); iy < AS.H; ++iy)
          for (int32_t ix = std::max(0, (x + W.PadLeft - F.KW) / W.StrideW); ix < AS.W; ++ix) {
            // Input row iy writes to the output rows iy * stride - pad + ky, solved here for ky.
            // With stride 2 and padding 1, output row 4 meets input row 2 at ky = 4 + 1 - 4 = 1.
            const int32_t ky = y + W.PadTop - iy * W.StrideH, kx = x + W.PadLeft - ix * W.StrideW;
            // kx falls as ix grows, so once it is negative no later column can cover this cell. If
            // ky is the negative one, this row and those after it each end at their first column.
            if (ky < 0 || kx < 0) break;
            if (ky < 0 || ky >= F.KH || kx < 0 || kx >= F.KW) continue;
            for (int32_t i = 0; i < AS.C; ++i)
              sum += double(At(AIn, AS, iy, ix, i)) *
                     F.Weights[size_t(((o * F.KH + ky) * F.KW + kx) * F.IC + i)];
          }
        out[size_t((y * AO.W + x) * AO.C + o)] = Activated(float(sum), W.Activation);
      }
  return out;
}

std::vector<float> RefBinary(const std::vector<float>& A, const TShape& AS, const std::vector<float>& B,
                             const TShape& BS, const TShape& AO, bool AMul, TActivation AAct) {
  std::vector<float> out(size_t(AO.Size()));
  for (int32_t y = 0; y < AO.H; ++y)
    for (int32_t x = 0; x < AO.W; ++x)
      for (int32_t c = 0; c < AO.C; ++c) {
        // Each axis is stretched on its own: a side of length 1 is read at index 0 for every
        // output cell, so {1, 6, 3} with {4, 1, 3} gives {4, 6, 3}. A side longer than 1 must have
        // the output's length.
        const float a = At(A, AS, AS.H == 1 ? 0 : y, AS.W == 1 ? 0 : x, AS.C == 1 ? 0 : c);
        const float b = At(B, BS, BS.H == 1 ? 0 : y, BS.W == 1 ? 0 : x, BS.C == 1 ? 0 : c);
        out[size_t((y * AO.W + x) * AO.C + c)] = Activated(AMul ? a * b : a + b, AAct);
      }
  return out;
}

// Works cell by cell and so needs no shape. Whatever is neither hard swish nor relu is computed as
// the logistic function, so callers must pass one of these three kinds.
std::vector<float> RefUnary(const std::vector<float>& AIn, TOpKind AKind) {
  std::vector<float> out(AIn.size());
  for (size_t i = 0; i < AIn.size(); ++i) {
    const double x = AIn[i];
    // Zero up to -3 and x itself from 3 on; in between, 1 gives 1 * 4 / 6 = 0.667.
    if (AKind == TOpKind::HardSwish)
      out[i] = float(x * std::clamp(x + 3, 0.0, 6.0) / 6);
    else if (AKind == TOpKind::Relu)
      out[i] = float(std::max(x, 0.0));
    else
      out[i] = float(1 / (1 + std::exp(-x)));
  }
  return out;
}

// One value per channel, taken over all rows and columns; the result is a 1 x 1 picture with the
// input's channels.
std::vector<float> RefMean(const std::vector<float>& AIn, const TShape& AS) {
  std::vector<float> out(size_t(AS.C));
  for (int32_t c = 0; c < AS.C; ++c) {
    double sum = 0;
    for (int32_t y = 0; y < AS.H; ++y)
      for (int32_t x = 0; x < AS.W; ++x) sum += At(AIn, AS, y, x, c);
    out[size_t(c)] = float(sum / (double(AS.H) * AS.W));
  }
  return out;
}

std::vector<float> RefAveragePool(const std::vector<float>& AIn, const TShape& AS, int32_t PH, int32_t PW,
                                  const TWindow& W, const TShape& AO) {
  std::vector<float> out(size_t(AO.Size()));
  for (int32_t y = 0; y < AO.H; ++y)
    for (int32_t x = 0; x < AO.W; ++x)
      for (int32_t c = 0; c < AO.C; ++c) {
        double sum = 0;
        int count = 0;
        for (int32_t ky = 0; ky < PH; ++ky)
          for (int32_t kx = 0; kx < PW; ++kx) {
            const int32_t iy = y * W.StrideH - W.PadTop + ky, ix = x * W.StrideW - W.PadLeft + kx;
            if (iy < 0 || iy >= AS.H || ix < 0 || ix >= AS.W) continue;
            sum += At(AIn, AS, iy, ix, c);
            ++count;
          }
        // Divides by the cells that lie inside the picture, not by the window's size: a 3 x 3
        // window with padding 1 has 4 of its 9 cells inside at the top left corner. Each window
        // must touch the picture, as count would otherwise be zero.
        out[size_t((y * AO.W + x) * AO.C + c)] = Activated(float(sum / count), W.Activation);
      }
  return out;
}

// Bilinear sampling: the source position of each output cell (corner rule
// or half-pixel centres), the two neighbours on each axis clamped to the
// picture.
std::vector<float> RefResize(const std::vector<float>& AIn, const TShape& AS, bool AAlign, bool AHalf,
                             const TShape& AO) {
  auto position = [&](int32_t i, int32_t in, int32_t out) {
    // With aligned corners the last output cell falls on the last input cell: 4 rows to 7 give a
    // step of 3 / 6 = 0.5. An output of one cell takes the other branch, which avoids dividing by
    // zero.
    const double scale = AAlign && out > 1 ? double(in - 1) / (out - 1) : double(in) / out;
    // Half-pixel centres shift the grid: doubling has a scale of 0.5, so output 0 reads from 0.5 *
    // 0.5 - 0.5 = -0.25 and output 1 from 0.25.
    return AHalf ? (i + 0.5) * scale - 0.5 : i * scale;
  };
  std::vector<float> out(size_t(AO.Size()));
  for (int32_t y = 0; y < AO.H; ++y)
    for (int32_t x = 0; x < AO.W; ++x)
      for (int32_t c = 0; c < AO.C; ++c) {
        const double fy = position(y, AS.H, AO.H), fx = position(x, AS.W, AO.W);
        // floor and not a plain cast, because positions can be negative: -0.25 must give -1 with a
        // fraction of 0.75. A cast would give 0 and a fraction of -0.25, which is outside the
        // range of the weights below.
        const int32_t y0 = int32_t(std::floor(fy)), x0 = int32_t(std::floor(fx));
        const double dy = fy - y0, dx = fx - x0;
        // Clamping repeats the border: for position -0.25 both neighbours, -1 and 0, read row 0,
        // so the result is that row's value.
        auto px = [&](int32_t yy, int32_t xx) {
          return double(At(AIn, AS, std::clamp(yy, 0, AS.H - 1), std::clamp(xx, 0, AS.W - 1), c));
        };
        // The four weights add up to 1, so a flat area keeps its value.
        const double v = px(y0, x0) * (1 - dy) * (1 - dx) + px(y0, x0 + 1) * (1 - dy) * dx +
                         px(y0 + 1, x0) * dy * (1 - dx) + px(y0 + 1, x0 + 1) * dy * dx;
        out[size_t((y * AO.W + x) * AO.C + c)] = float(v);
      }
  return out;
}

// The whole graph through the reference kernels, each tensor on its own.
std::vector<float> RefRun(const TModel& AModel, const std::vector<float>& AInput) {
  // Sized once for all tensors, so the references a and out taken in the loop stay valid. An entry
  // is empty until an operation fills it, so the operations must be stored with producers ahead of
  // their users.
  std::vector<std::vector<float>> t(AModel.Shapes.size());
  t[size_t(AModel.Input)] = AInput;
  for (const TOperation& op : AModel.Operations) {
    const TShape& s = AModel.Shapes[size_t(op.Inputs[0])];
    const TShape& o = AModel.Shapes[size_t(op.Output)];
    const std::vector<float>& a = t[size_t(op.Inputs[0])];
    std::vector<float>& out = t[size_t(op.Output)];
    switch (op.Kind) {
      case TOpKind::Conv:
      case TOpKind::DepthwiseConv:
        out = RefConv(a, s, op.Filter, op.Window, o, op.Kind == TOpKind::DepthwiseConv);
        break;
      case TOpKind::TransposeConv:
        out = RefTransposeConv(a, s, op.Filter, op.Window, o);
        break;
      case TOpKind::Add:
      case TOpKind::Mul:
        // Each operand goes in with its own shape, because either of the two may be the one that
        // is broadcast.
        out = RefBinary(a, s, t[size_t(op.Inputs[1])], AModel.Shapes[size_t(op.Inputs[1])], o,
                        op.Kind == TOpKind::Mul, op.Window.Activation);
        break;
      case TOpKind::HardSwish:
      case TOpKind::Relu:
      case TOpKind::Logistic:
        out = RefUnary(a, op.Kind);
        break;
      case TOpKind::Mean:
        out = RefMean(a, s);
        break;
      case TOpKind::AveragePool:
        out = RefAveragePool(a, s, op.PoolH, op.PoolW, op.Window, o);
        break;
      case TOpKind::ResizeBilinear:
        out = RefResize(a, s, op.AlignCorners, op.HalfPixelCenters, o);
        break;
    }
  }
  return t[size_t(AModel.Output)];
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

std::vector<float> Random(int64_t ACount, uint32_t ASeed, float ALow = -2, float AHigh = 2) {
  // The generator is seeded on each call, so a failing case sees the same numbers when it is run
  // again. The distribution's output may differ between standard libraries, so no test should
  // expect particular values.
  std::mt19937 rng(ASeed);
  std::uniform_real_distribution<float> d(ALow, AHigh);
  std::vector<float> v(static_cast<size_t>(ACount));
  for (float& x : v) x = d(rng);
  return v;
}

// The largest difference, relative to the size of the values for those
// above one.
double Worst(const std::vector<float>& A, const std::vector<float>& B) {
  EXPECT_EQ(A.size(), B.size());
  // B is the reference. 100.001 against 100 counts as 0.001 / 100 = 1e-5, while 0.002 against
  // 0.001 counts as the plain 0.001, since the divisor does not go below 1. Vectors of different
  // length are reported above and compared up to the shorter one.
  double worst = 0;
  for (size_t i = 0; i < std::min(A.size(), B.size()); ++i)
    worst = std::max(worst, std::abs(double(A[i]) - B[i]) / std::max(1.0, std::abs(double(B[i]))));
  return worst;
}

TFilter Filter(int32_t OC, int32_t KH, int32_t KW, int32_t IC, uint32_t ASeed) {
  TFilter f;
  f.OC = OC, f.KH = KH, f.KW = KW, f.IC = IC;
  f.Weights = Random(int64_t(OC) * KH * KW * IC, ASeed, -0.5f, 0.5f);
  f.Bias = Random(OC, ASeed + 1);
  // Comes after the shape and the weights are set, since packing works on the finished filter.
  // Changing the weights later would call for packing again.
  PackFilter(f);
  return f;
}

// The output size of a window: SAME pads to ceil(in / stride), VALID keeps
// the windows inside.
int32_t OutSize(int32_t AIn, int32_t AK, int32_t AStride, int32_t ADilation, int32_t APad,
                int32_t APadAfter) {
  // A kernel of 3 with dilation 2 spans 5 cells, so 12 rows with padding 2 and 2 give (16 - 5) / 1
  // + 1 = 12. The models' first layer has 144 rows, one padded after: (145 - 3) / 2 + 1 = 72. The
  // division drops a last step that does not fit.
  return (AIn + APad + APadAfter - ((AK - 1) * ADilation + 1)) / AStride + 1;
}

// ---------------------------------------------------------------------------
// The kernels
// ---------------------------------------------------------------------------

struct TWindowCase {
  const char* Name;
  TShape In;
  // K, Stride and Dilation hold for both axes, and PadAfter for the bottom as well as the right
  // side. PadAfter enters only the output size; the window itself is given the top and left
  // padding.
  int32_t OC, K, Stride, Dilation, PadTop, PadLeft, PadAfter;
  TActivation Act;
};

// Strides, dilation, padding on either side and none, and the models' own
// shapes (the first 3 x 3 stride-2 convolution, the 1 x 1 convolutions, the
// 5 x 5 depthwise ones).
const TWindowCase cWindowCases[] = {
    {"model first convolution", {144, 256, 3}, 16, 3, 2, 1, 0, 0, 1, TActivation::None},
    {"model 1x1", {36, 64, 16}, 72, 1, 1, 1, 0, 0, 0, TActivation::Relu},
    {"model 1x1 narrow", {9, 16, 96}, 24, 1, 1, 1, 0, 0, 0, TActivation::None},
    {"5x5 padded", {18, 32, 8}, 8, 5, 1, 1, 2, 2, 2, TActivation::Relu6},
    {"3x3 stride 2 padded both", {11, 13, 5}, 7, 3, 2, 1, 1, 1, 1, TActivation::ReluN1To1},
    {"dilation 2", {12, 12, 4}, 3, 3, 1, 2, 2, 2, 2, TActivation::Tanh},
    {"stride 3 valid", {10, 17, 2}, 3, 2, 3, 1, 0, 0, 0, TActivation::None},
    {"3x3 padded, channels past whole chunks", {7, 9, 20}, 40, 3, 1, 1, 1, 1, 1, TActivation::Relu},
};

// Both forms of the convolutions: the vector form where the processor has
// it, and the baseline form.
TEST(SegmentationKernels, ConvolutionsMatchTheirReference) {
  for (const bool baseline : {false, true})
    for (const TWindowCase& c : cWindowCases) {
      SCOPED_TRACE(testing::Message() << c.Name << (baseline ? ", baseline form" : ""));
      kernels::UseBaselineKernels(baseline);
      // Each case draws four seeds: input, filter, depthwise filter and its bias. Case 0 thus
      // starts at 1 and case 1 at 5, and both forms of the kernels are given the same numbers.
      uint32_t seed = uint32_t(&c - cWindowCases) * 4 + 1;
      TWindow w;
      w.StrideH = w.StrideW = c.Stride;
      w.DilationH = w.DilationW = c.Dilation;
      w.PadTop = c.PadTop, w.PadLeft = c.PadLeft, w.Activation = c.Act;
      const TShape out{OutSize(c.In.H, c.K, c.Stride, c.Dilation, c.PadTop, c.PadAfter),
                       OutSize(c.In.W, c.K, c.Stride, c.Dilation, c.PadLeft, c.PadAfter), c.OC};
      const std::vector<float> in = Random(c.In.Size(), seed++);

      const TFilter f = Filter(c.OC, c.K, c.K, c.In.C, seed++);
      // Filled with -99, so that a cell the kernel leaves unwritten stands out, where a zero might
      // pass for a result.
      std::vector<float> fast(size_t(out.Size()), -99);
      kernels::Conv(in.data(), c.In, f, w, fast.data(), out);
      EXPECT_LT(Worst(fast, RefConv(in, c.In, f, w, out, false)), 1e-5) << "convolution";

      // A depthwise convolution keeps the number of channels, so the case's OC does not matter
      // here. Its filter is made with one output and the input's channels, which is the
      // [ky][kx][channel] layout RefConv reads.
      const TShape dwOut{out.H, out.W, c.In.C};
      const TFilter d = Filter(1, c.K, c.K, c.In.C, seed++);
      TFilter dw = d;
      // Filter made a single bias value, because its OC is 1, while the depthwise form adds one
      // per channel. The replacement comes after packing, so the packed form must not depend on
      // the bias.
      dw.Bias = Random(c.In.C, seed++);
      std::vector<float> fastDw(size_t(dwOut.Size()), -99);
      kernels::DepthwiseConv(in.data(), c.In, dw, w, fastDw.data(), dwOut);
      EXPECT_LT(Worst(fastDw, RefConv(in, c.In, dw, w, dwOut, true)), 1e-5) << "depthwise";
    }
  // The switch belongs to no object, so its setting would carry over into later tests of the same
  // process. The checks above are EXPECTs, which do not return early, so this line is reached
  // after a failed comparison too.
  kernels::UseBaselineKernels(false);
}

TEST(SegmentationKernels, TransposedConvolutionMatchesItsReference) {
  struct TCase {
    const char* Name;
    TShape In;
    int32_t OC, K, Stride, PadTop, PadLeft;
    // Stated by the case and not computed, since the bottom and right padding appear only through
    // it. 5 rows with a kernel of 3 and stride 2 spread over 4 * 2 + 3 = 11 rows; the top padding
    // removes one, which leaves the 10 of the second case.
    TShape Out;
  };
  const TCase cases[] = {
      // The models' last layer: 2 x 2, stride 2, to the full picture.
      {"model upsampling", {72, 128, 16}, 1, 2, 2, 0, 0, {144, 256, 1}},
      {"3x3 stride 2 padded", {5, 7, 3}, 2, 3, 2, 1, 1, {10, 14, 2}},
      {"4x4 stride 2 padded", {4, 6, 2}, 3, 4, 2, 1, 1, {8, 12, 3}},
      {"overlap stride 1", {6, 5, 4}, 2, 3, 1, 0, 0, {8, 7, 2}},
  };
  uint32_t seed = 100;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWindow w;
    w.StrideH = w.StrideW = c.Stride;
    w.PadTop = c.PadTop, w.PadLeft = c.PadLeft;
    const TFilter f = Filter(c.OC, c.K, c.K, c.In.C, seed++);
    const std::vector<float> in = Random(c.In.Size(), seed++);
    std::vector<float> fast(size_t(c.Out.Size()), -99);
    kernels::TransposeConv(in.data(), c.In, f, w, fast.data(), c.Out);
    EXPECT_LT(Worst(fast, RefTransposeConv(in, c.In, f, w, c.Out)), 1e-5);
  }
}

TEST(SegmentationKernels, ElementwiseOperatorsMatchTheirReference) {
  struct TCase {
    const char* Name;
    TShape A, B, Out;
    TActivation Act;
  };
  const TCase cases[] = {
      {"same shape", {9, 16, 24}, {9, 16, 24}, {9, 16, 24}, TActivation::None},
      {"channel scale (squeeze and excite)", {18, 32, 40}, {1, 1, 40}, {18, 32, 40}, TActivation::None},
      {"scale first", {1, 1, 40}, {18, 32, 40}, {18, 32, 40}, TActivation::Relu},
      {"one channel over many", {5, 6, 1}, {5, 6, 7}, {5, 6, 7}, TActivation::Relu6},
      {"row broadcast", {1, 6, 3}, {4, 1, 3}, {4, 6, 3}, TActivation::None},
  };
  uint32_t seed = 200;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<float> a = Random(c.A.Size(), seed++), b = Random(c.B.Size(), seed++);
    // The output shape is the case's own and not that of either operand: in "row broadcast" both
    // operands are smaller than the result.
    std::vector<float> add(size_t(c.Out.Size())), mul(size_t(c.Out.Size()));
    kernels::Add(a.data(), c.A, b.data(), c.B, c.Act, add.data(), c.Out);
    kernels::Mul(a.data(), c.A, b.data(), c.B, c.Act, mul.data(), c.Out);
    EXPECT_LT(Worst(add, RefBinary(a, c.A, b, c.B, c.Out, false, c.Act)), 1e-5) << "add";
    EXPECT_LT(Worst(mul, RefBinary(a, c.A, b, c.B, c.Out, true, c.Act)), 1e-5) << "multiply";
  }
  // The activations, over the interesting points (-3, 0, 3 for the hard
  // swish) and far out.
  std::vector<float> x = Random(1000, 7, -12, 12);
  // Hard swish changes its formula at -3 and 3. At 80 and -80 the logistic function is 1 and 0
  // within rounding, which shows whether a fast exponential stays in range.
  x.insert(x.end(), {-3.0f, 0.0f, 3.0f, -1e-7f, 80.0f, -80.0f});
  for (const TOpKind kind : {TOpKind::HardSwish, TOpKind::Relu, TOpKind::Logistic}) {
    std::vector<float> fast(x.size());
    if (kind == TOpKind::HardSwish) kernels::HardSwish(x.data(), int64_t(x.size()), fast.data());
    if (kind == TOpKind::Relu) kernels::Relu(x.data(), int64_t(x.size()), fast.data());
    if (kind == TOpKind::Logistic) kernels::Logistic(x.data(), int64_t(x.size()), fast.data());
    EXPECT_LT(Worst(fast, RefUnary(x, kind)), 1e-5) << int(kind);
  }
}

TEST(SegmentationKernels, PoolingAndResizeMatchTheirReference) {
  // The mean over the picture, at the models' sizes.
  for (const TShape s : {TShape{36, 64, 16}, TShape{5, 8, 96}, TShape{1, 1, 3}}) {
    const std::vector<float> in = Random(s.Size(), uint32_t(s.C));
    std::vector<float> fast(size_t(s.C));
    kernels::Mean(in.data(), s, fast.data());
    EXPECT_LT(Worst(fast, RefMean(in, s)), 1e-5) << s.H << "x" << s.W;
  }
  struct TPoolCase {
    const char* Name;
    TShape In;
    int32_t K, Stride, Pad;
    TShape Out;
  };
  const TPoolCase pools[] = {
      {"whole picture (the normal model)", {64, 64, 16}, 64, 64, 0, {1, 1, 16}},
      {"3x3 stride 2, padding left out of the count", {7, 9, 4}, 3, 2, 1, {4, 5, 4}},
      {"2x2 stride 2", {8, 6, 3}, 2, 2, 0, {4, 3, 3}},
  };
  for (const TPoolCase& c : pools) {
    SCOPED_TRACE(c.Name);
    TWindow w;
    w.StrideH = w.StrideW = c.Stride;
    // The padding after the picture is implied by the output size. With 7 rows, a kernel of 3,
    // stride 2 and padding 1, the fourth window starts at 3 * 2 - 1 = 5, so it covers rows 5 and 6
    // and one row outside.
    w.PadTop = w.PadLeft = c.Pad;
    const std::vector<float> in = Random(c.In.Size(), 300);
    std::vector<float> fast(size_t(c.Out.Size()));
    kernels::AveragePool(in.data(), c.In, c.K, c.K, w, fast.data(), c.Out);
    EXPECT_LT(Worst(fast, RefAveragePool(in, c.In, c.K, c.K, w, c.Out)), 1e-5);
  }
  struct TResizeCase {
    const char* Name;
    TShape In, Out;
    // At most one of the two is set in a case. With neither, output cell i reads from i * in /
    // out.
    bool Align, Half;
  };
  const TResizeCase resizes[] = {
      {"model doubling, half-pixel centres", {9, 16, 128}, {18, 32, 128}, false, true},
      {"model doubling, square", {16, 16, 24}, {32, 32, 24}, false, true},
      {"corners aligned", {4, 5, 2}, {7, 9, 2}, true, false},
      {"plain", {4, 5, 2}, {6, 11, 2}, false, false},
      {"shrinking", {9, 9, 1}, {4, 3, 1}, false, true},
  };
  for (const TResizeCase& c : resizes) {
    SCOPED_TRACE(c.Name);
    const std::vector<float> in = Random(c.In.Size(), 400);
    std::vector<float> fast(size_t(c.Out.Size()));
    kernels::ResizeBilinear(in.data(), c.In, c.Align, c.Half, fast.data(), c.Out);
    EXPECT_LT(Worst(fast, RefResize(in, c.In, c.Align, c.Half, c.Out)), 1e-5);
  }
}

// ---------------------------------------------------------------------------
// The models
// ---------------------------------------------------------------------------

std::filesystem::path ModelFolder() { return std::filesystem::path(GetProgramDir()) / "Res" / "Models"; }

// A file that cannot be opened gives an empty vector and no error, which VEXLO_NEED_MODEL takes as
// not installed.
std::vector<uint8_t> ModelBytes(const char* AName) {
  std::ifstream file(ModelFolder() / AName, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test
// itself, and because the bytes are declared in the caller's scope. Used in a loop, it ends the
// whole test at the first missing model, leaving later ones unrun.
#define VEXLO_NEED_MODEL(bytes, name)                                                              \
  const std::vector<uint8_t> bytes = ModelBytes(name);                                             \
  if (bytes.empty())                                                                               \
  GTEST_SKIP() << name << " is not installed in " << ModelFolder() << " (scripts/install-deps.sh " \
               << "installs it)"

struct TModelCase {
  const char* File;
  // Rows, columns and channels, without the batch dimension that the file's own shapes carry in
  // front.
  TShape Input;
};
const TModelCase cModels[] = {
    {"selfie_segmentation_landscape.tflite", {144, 256, 3}},
    {"selfie_segmentation.tflite", {256, 256, 3}},
};

TEST(SegmentationModels, EachRunsAsItsReferenceEvaluationOnThreePictures) {
  for (const TModelCase& m : cModels) {
    SCOPED_TRACE(m.File);
    VEXLO_NEED_MODEL(bytes, m.File);
    std::string error;
    std::optional<TModel> model = ReadModel(bytes.data(), bytes.size(), error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->Shapes[size_t(model->Input)], m.Input);
    EXPECT_EQ(model->Shapes[size_t(model->Output)], (TShape{m.Input.H, m.Input.W, 1}));
    // The runner takes the model over by move on the next line, while RefRun still needs the graph
    // and its weights for each picture.
    const TModel copy = *model;
    TGraphRunner runner(std::move(*model));
    // A flat grey, noise, and a bright disc on a dark ground.
    std::vector<std::vector<float>> inputs{std::vector<float>(size_t(m.Input.Size()), 0.5f),
                                           Random(m.Input.Size(), 500, 0, 1),
                                           std::vector<float>(size_t(m.Input.Size()), 0.1f)};
    // The disc lies at the centre with a radius of a third of the height, 48 for 144 rows. Its
    // channels are 0.9, 0.7 and 0.5, all different, so mixed-up channels would change the result.
    for (int32_t y = 0; y < m.Input.H; ++y)
      for (int32_t x = 0; x < m.Input.W; ++x)
        if (std::hypot(x - m.Input.W / 2, y - m.Input.H / 2) < m.Input.H / 3)
          for (int32_t c = 0; c < 3; ++c) inputs[2][size_t((y * m.Input.W + x) * 3 + c)] = 0.9f - 0.2f * c;
    for (size_t i = 0; i < inputs.size(); ++i) {
      const float* fast = runner.Run(inputs[i].data());
      // Copied because the pointer leads into the runner's own memory, which the second Run below
      // may write again.
      const std::vector<float> got(fast, fast + m.Input.H * m.Input.W);
      const std::vector<float> want = RefRun(copy, inputs[i]);
      // Wider than the 1e-5 allowed to a single kernel, because rounding differences add up from
      // layer to layer.
      EXPECT_LT(Worst(got, want), 1e-4) << "picture " << i;
      // Twice the same picture gives the same mask (no state left behind).
      const float* again = runner.Run(inputs[i].data());
      // Exact equality, with no tolerance: the same code on the same input must repeat its result
      // bit by bit, so a difference would come from something the first run left behind.
      EXPECT_TRUE(std::equal(got.begin(), got.end(), again)) << "picture " << i;
    }
  }
}

// A model file of one 3 x 3 convolution (one input channel, two output
// channels) of the given padding (0 same, 1 valid) and stride 2, from an
// AIn picture to an AOut one, as the flatbuffers builder writes it.
std::vector<uint8_t> OneConvolution(int8_t APadding, int32_t AInH, int32_t AInW, int32_t AOutH,
                                    int32_t AOutW) {
  using flatbuffers::Offset;
  using flatbuffers::Table;
  flatbuffers::FlatBufferBuilder b;
  // A flatbuffers vtable begins with two 16-bit sizes, followed by a 16-bit slot per field, so
  // field 0 sits at 4 and field 3 at 10.
  auto field = [](int i) { return flatbuffers::voffset_t(4 + 2 * i); };
  // The builder cannot nest objects: no vector or other table may be created between StartTable
  // and EndTable. That is why the vectors and inner tables below are finished first and AFill only
  // adds their offsets.
  auto table = [&](auto AFill) {
    const flatbuffers::uoffset_t start = b.StartTable();
    AFill();
    return Offset<Table>(b.EndTable(start));
  };
  auto floats = [&](const std::vector<float>& AValues) {
    // A buffer is a vector of bytes, hence four per float, copied as they lie in memory.
    return b.CreateVector(reinterpret_cast<const uint8_t*>(AValues.data()), AValues.size() * 4);
  };
  // 18 weights are 2 output channels x 3 rows x 3 columns x 1 input channel; the bias has one
  // value per output channel.
  const auto weights = floats(Random(18, 900, -1, 1)), bias = floats({0.25f, -0.5f});
  // Buffer 0 is empty and serves the tensors without stored content, the input and the output.
  // Buffer 1 holds the weights and buffer 2 the bias; the second argument of tensor() below is
  // this index.
  std::vector<Offset<Table>> buffers{table([] {}), table([&] { b.AddOffset(field(0), weights); }),
                                     table([&] { b.AddOffset(field(0), bias); })};
  auto tensor = [&](std::vector<int32_t> AShape, uint32_t ABuffer) {
    const auto shape = b.CreateVector(AShape);
    return table([&] {
      b.AddOffset(field(0), shape);
      b.AddElement<uint32_t>(field(2), ABuffer, 0);
    });
  };
  // The position in this list is the tensor's number: 0 the picture, 1 the weights, 2 the bias, 3
  // the result. The operation and the graph refer to tensors by these numbers, so a new tensor in
  // the middle would shift them.
  std::vector<Offset<Table>> tensors{tensor({1, AInH, AInW, 1}, 0), tensor({2, 3, 3, 1}, 1), tensor({2}, 2),
                                     tensor({1, AOutH, AOutW, 2}, 0)};
  const auto options = table([&] {
    // The builder leaves out a value equal to the given default. -1 is neither of the paddings, so
    // the field is written even when the padding is 0.
    b.AddElement<int8_t>(field(0), APadding, -1);
    b.AddElement<int32_t>(field(1), 2, 0);
    b.AddElement<int32_t>(field(2), 2, 0);
  });
  const auto inputs = b.CreateVector(std::vector<int32_t>{0, 1, 2}),
             outputs = b.CreateVector(std::vector<int32_t>{3});
  const auto op = table([&] {
    b.AddOffset(field(1), inputs);
    b.AddOffset(field(2), outputs);
    b.AddElement<uint8_t>(field(3), 1, 0);
    b.AddOffset(field(4), options);
  });
  const auto code = table([&] {
    b.AddElement<int8_t>(field(0), 3, 0);
    b.AddElement<int32_t>(field(3), 3, 0);
  });
  const auto tensorList = b.CreateVector(tensors), ops = b.CreateVector(std::vector<Offset<Table>>{op});
  const auto graphIn = b.CreateVector(std::vector<int32_t>{0}),
             graphOut = b.CreateVector(std::vector<int32_t>{3});
  const auto graph = table([&] {
    b.AddOffset(field(0), tensorList);
    b.AddOffset(field(1), graphIn);
    b.AddOffset(field(2), graphOut);
    b.AddOffset(field(3), ops);
  });
  const auto codes = b.CreateVector(std::vector<Offset<Table>>{code});
  const auto graphs = b.CreateVector(std::vector<Offset<Table>>{graph});
  const auto bufferList = b.CreateVector(buffers);
  const auto root = table([&] {
    b.AddElement<uint32_t>(field(0), 3, 0);
    b.AddOffset(field(1), codes);
    b.AddOffset(field(2), graphs);
    b.AddOffset(field(4), bufferList);
  });
  // Finish closes the buffer and writes the four-character file identifier behind the root offset;
  // nothing can be added afterwards.
  b.Finish(root, "TFL3");
  // Copied out, because the builder's memory is released when the function returns.
  return std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

TEST(SegmentationModels, TheReaderPadsAWindowAsItsOptionsSay) {
  struct TCase {
    const char* Name;
    int8_t Padding;
    int32_t InH, InW, OutH, OutW;
    int32_t PadTop, PadLeft;  // -1: refused
  };
  // Same padding over 5 rows with stride 2 gives ceil(5 / 2) = 3 outputs, which need 2 * 2 + 3 = 7
  // rows: 2 more, one of them before. For 6 rows it is 7 - 6 = 1, and half of that rounds down to
  // 0 before. Valid padding gives (5 - 3) / 2 + 1 = 2 rows and (7 - 3) / 2 + 1 = 3 columns.
  const TCase cases[] = {
      {"same, odd sides: one cell before and after", 0, 5, 5, 3, 3, 1, 1},
      {"same, even rows: the odd cell goes after", 0, 6, 5, 3, 3, 0, 1},
      {"valid: none", 1, 5, 7, 2, 3, 0, 0},
      {"same with an output of the wrong size", 0, 5, 5, 2, 2, -1, -1},
      {"valid with an output of the wrong size", 1, 5, 5, 3, 3, -1, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> bytes = OneConvolution(c.Padding, c.InH, c.InW, c.OutH, c.OutW);
    std::string error;
    std::optional<TModel> model = ReadModel(bytes.data(), bytes.size(), error);
    // In these cases the output shape written in the file disagrees with the one its window
    // yields, such as 2 instead of 3. The reader has to refuse the file, as a kernel working by
    // either size would not match the other.
    if (c.PadTop < 0) {
      EXPECT_FALSE(model);
      EXPECT_NE(error.find("window output size differs"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(model) << error;
    ASSERT_EQ(model->Operations.size(), 1u);
    const TWindow& w = model->Operations[0].Window;
    EXPECT_EQ(w.PadTop, c.PadTop);
    EXPECT_EQ(w.PadLeft, c.PadLeft);
    EXPECT_EQ(w.StrideH, 2);
    const TShape in{c.InH, c.InW, 1}, out{c.OutH, c.OutW, 2};
    const TFilter filter = model->Operations[0].Filter;
    TGraphRunner runner(std::move(*model));
    // Running the model as well shows that the padding is applied in the computation and not just
    // reported.
    const std::vector<float> picture = Random(in.Size(), 901);
    const float* got = runner.Run(picture.data());
    EXPECT_LT(Worst(std::vector<float>(got, got + out.Size()), RefConv(picture, in, filter, w, out, false)),
              1e-5);
  }
}

// The offset of a scalar field of a table in the file, for the faults
// below (field AIndex of a table).
size_t FieldOffset(const std::vector<uint8_t>& ABytes, const flatbuffers::Table* ATable, int AIndex) {
  // An offset and not a pointer, because the faults are written into copies of the file. The field
  // must be present: GetAddressOf returns null for one that was left out.
  return size_t(ATable->GetAddressOf(flatbuffers::voffset_t(4 + 2 * AIndex)) - ABytes.data());
}

// Neither the field nor the index is checked, so this is for a file ReadModel has already
// accepted.
const flatbuffers::Table* TableAt(const flatbuffers::Table* ATable, int AField, size_t AIndex) {
  const auto* v = ATable->GetPointer<const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>*>(
      flatbuffers::voffset_t(4 + 2 * AField));
  return v->Get(flatbuffers::uoffset_t(AIndex));
}

TEST(SegmentationModels, FilesOutOfShapeAreRefusedUnreadPastTheirEnd) {
  VEXLO_NEED_MODEL(bytes, "selfie_segmentation_landscape.tflite");
  std::string error;
  // The untouched file has to be accepted first; otherwise the refusals below could stem from the
  // file itself and not from the change made to it.
  ASSERT_TRUE(ReadModel(bytes.data(), bytes.size(), error)) << error;
  const auto* root = flatbuffers::GetRoot<flatbuffers::Table>(bytes.data());
  // Field 2 of the root lists the graphs and field 1 the operator codes, in the same places where
  // OneConvolution writes them.
  const flatbuffers::Table* graph = TableAt(root, 2, 0);

  // Cut short anywhere: each copy is exactly as long as its cut, so that a
  // read past it is caught by the address sanitizer.
  for (const size_t cut : {size_t(0), size_t(7), size_t(64), bytes.size() / 3, bytes.size() / 2,
                           bytes.size() - 100, bytes.size() - 1}) {
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
    // Cleared in each round, so that the message checked below belongs to this cut and is not left
    // from the previous one.
    error.clear();
    EXPECT_FALSE(ReadModel(part.data(), part.size(), error)) << cut;
    EXPECT_FALSE(error.empty()) << cut;
  }

  struct TFault {
    const char* Name;
    // A fault is four bytes written at this position in the file; Error is a part of the message
    // the reader must give for it.
    size_t Offset;
    int32_t Value;
    const char* Error;
  };
  // The first operator code (CONV_2D) patched to FULLY_CONNECTED; the first
  // tensor's row count to 2^31 - 1; two dimensions of a weight whose
  // product passes the bound while each one fits.
  const flatbuffers::Table* code0 = TableAt(root, 1, 0);
  const flatbuffers::Table* tensor0 = TableAt(graph, 0, 0);
  // 4 is the slot of field 0, which holds a tensor's shape.
  const auto* shape0 = tensor0->GetPointer<const flatbuffers::Vector<int32_t>*>(4);
  const auto* shape1 = TableAt(graph, 0, 1)->GetPointer<const flatbuffers::Vector<int32_t>*>(4);
  // data() points at the first dimension, past the vector's own length field. That first one is
  // the batch size, so dims0 + 4 is the row count.
  const size_t dims0 = size_t(reinterpret_cast<const uint8_t*>(shape0->data()) - bytes.data());
  const size_t dims1 = size_t(reinterpret_cast<const uint8_t*>(shape1->data()) - bytes.data());
  const TFault faults[] = {
      {"another operator", FieldOffset(bytes, code0, 3), 9, "operator 9 not supported"},
      {"rows overflow", dims0 + 4, 0x7fffffff, "tensor dimension out of bounds"},
      {"negative rows", dims0 + 4, -144, "tensor dimension out of bounds"},
      {"product overflows", dims1, 16384, "tensor too large"},
  };
  for (const TFault& f : faults) {
    SCOPED_TRACE(f.Name);
    std::vector<uint8_t> changed = bytes;
    // This fault needs two dimensions changed, while the common step below writes only the first;
    // the second follows four bytes further on. The product is 2^28 * 9 = 2415919104 elements,
    // which a signed 32-bit number cannot hold.
    if (std::string(f.Name) == "product overflows") {
      // 16384 x 16384 x 3 x 3 floats, each dimension within its bound.
      std::memcpy(changed.data() + f.Offset + 4, &f.Value, 4);
    }
    // memcpy writes the number at a byte position without treating the byte vector as integers,
    // and it leaves the file's length unchanged.
    std::memcpy(changed.data() + f.Offset, &f.Value, 4);
    error.clear();
    EXPECT_FALSE(ReadModel(changed.data(), changed.size(), error));
    // Looking for the particular message shows that the intended check refused the file, and not
    // some other one that happened to fail first.
    EXPECT_NE(error.find(f.Error), std::string::npos) << error;
  }
}

}  // namespace segmentation_inference_test
}  // namespace q3x
