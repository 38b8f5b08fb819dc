// A small float inference engine for the person-segmentation models: a
// reader of the model file (a TFLite flatbuffer) that checks every offset,
// count and size before use, the few operators these models are made of,
// and a graph that runs them in order on the caller's thread. Weights kept
// as float16 behind a dequantize step are widened once, at load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexlo_segmentation::inference {

// Bounds on what a model file may ask for.
inline constexpr size_t MaxModelBytes = 16u << 20;
inline constexpr size_t MaxTensors = 4096;
inline constexpr size_t MaxOperations = 2048;
inline constexpr int32_t MaxDimension = 1 << 14;
inline constexpr int64_t MaxTensorElements = int64_t(1) << 24;
inline constexpr int64_t MaxGraphElements = int64_t(1) << 25;

enum class TActivation : uint8_t { None, Relu, ReluN1To1, Relu6, Tanh };

enum class TOpKind : uint8_t {
  Conv,
  DepthwiseConv,
  TransposeConv,
  Add,
  Mul,
  HardSwish,
  Relu,
  Logistic,
  Mean,
  AveragePool,
  ResizeBilinear,
};

// A picture tensor of one batch: rows, columns, channels (NHWC).
struct TShape {
  int32_t H = 1, W = 1, C = 1;
  int64_t Size() const { return int64_t(H) * W * C; }
  bool operator==(const TShape&) const = default;
};

// Window operators: strides, dilations and the padding before the first
// row and column (the padding after follows from the output size).
struct TWindow {
  int32_t StrideH = 1, StrideW = 1;
  int32_t DilationH = 1, DilationW = 1;
  int32_t PadTop = 0, PadLeft = 0;
  TActivation Activation = TActivation::None;
};

// A filter of OC x KH x KW x IC floats (the file's layout; a depthwise
// filter is 1 x KH x KW x C) and OC biases.
struct TFilter {
  int32_t OC = 0, KH = 0, KW = 0, IC = 0;
  std::vector<float> Weights;
  std::vector<float> Bias;
  // The weights as KH x KW x IC x OC, the order the convolution reads them
  // in (made by PackFilter).
  std::vector<float> Packed;
};
void PackFilter(TFilter& AFilter);

struct TOperation {
  TOpKind Kind = TOpKind::Relu;
  std::vector<int32_t> Inputs;  // activation tensors read
  int32_t Output = -1;
  TWindow Window;
  TFilter Filter;                 // convolutions
  int32_t PoolH = 0, PoolW = 0;   // average pooling
  bool AlignCorners = false;      // resize
  bool HalfPixelCenters = false;  // resize
};

// A model as read: the shapes of its activation tensors, its operations in
// the order they run, its input and output.
struct TModel {
  std::vector<TShape> Shapes;
  std::vector<std::string> Names;
  std::vector<TOperation> Operations;
  int32_t Input = -1, Output = -1;
  // The operator names of the file, in the order of its operator list.
  std::vector<std::string> OperatorNames;
};

// Reads and checks a model file; on a fault, nothing and AError says why.
std::optional<TModel> ReadModel(const uint8_t* AData, size_t ASize, std::string& AError);

// The kernels, one per operator. Pictures are NHWC of batch one.
namespace kernels {
void Conv(const float* AIn, const TShape& AInShape, const TFilter& AFilter, const TWindow& AWindow,
          float* AOut, const TShape& AOutShape);
void DepthwiseConv(const float* AIn, const TShape& AInShape, const TFilter& AFilter, const TWindow& AWindow,
                   float* AOut, const TShape& AOutShape);
void TransposeConv(const float* AIn, const TShape& AInShape, const TFilter& AFilter, const TWindow& AWindow,
                   float* AOut, const TShape& AOutShape);
// AOut = A op B, each operand broadcast to AOutShape over the dimensions
// where it is 1.
void Add(const float* A, const TShape& AShape, const float* B, const TShape& BShape, TActivation AAct,
         float* AOut, const TShape& AOutShape);
void Mul(const float* A, const TShape& AShape, const float* B, const TShape& BShape, TActivation AAct,
         float* AOut, const TShape& AOutShape);
void HardSwish(const float* AIn, int64_t ACount, float* AOut);
void Relu(const float* AIn, int64_t ACount, float* AOut);
void Logistic(const float* AIn, int64_t ACount, float* AOut);
// The mean over rows and columns, per channel.
void Mean(const float* AIn, const TShape& AInShape, float* AOut);
// Padding cells are left out of each window's count.
void AveragePool(const float* AIn, const TShape& AInShape, int32_t APoolH, int32_t APoolW,
                 const TWindow& AWindow, float* AOut, const TShape& AOutShape);
void ResizeBilinear(const float* AIn, const TShape& AInShape, bool AAlignCorners, bool AHalfPixelCenters,
                    float* AOut, const TShape& AOutShape);
// The convolutions run in an AVX2 and FMA form where the processor has
// them; true here makes them run in the baseline form on any processor
// (for the tests of both).
void UseBaselineKernels(bool AValue);
}  // namespace kernels

// A model ready to run: its tensors' memory, shared between tensors whose
// lives do not overlap. One frame at a time.
class TGraphRunner {
 public:
  explicit TGraphRunner(TModel AModel);
  const TModel& Model() const { return FModel; }
  const TShape& InputShape() const { return FModel.Shapes[size_t(FModel.Input)]; }
  const TShape& OutputShape() const { return FModel.Shapes[size_t(FModel.Output)]; }
  // AInput holds InputShape().Size() floats; the result holds
  // OutputShape().Size() and stays valid until the next run.
  const float* Run(const float* AInput);

 private:
  float* Tensor(int32_t AIndex);
  TModel FModel;
  std::vector<size_t> FOffset;  // each activation tensor's place in the arena
  std::vector<float> FArena;
};

}  // namespace vexlo_segmentation::inference
