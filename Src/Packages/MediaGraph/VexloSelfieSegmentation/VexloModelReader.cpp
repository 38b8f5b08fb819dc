// The reader of the model file: a TFLite flatbuffer, walked through the
// flatbuffers runtime's verifier (every offset, vector and table is checked
// against the buffer before it is read), then the graph: its tensors' sizes
// bounded, its operators limited to the ones the engine runs, each one's
// shapes checked against its options, and the order of operations such that
// every operand exists before it is read.
#include <flatbuffers/flatbuffers.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloInference.h"

namespace vexlo_segmentation::inference {

namespace {

using flatbuffers::Table;
using flatbuffers::Verifier;
using flatbuffers::voffset_t;
template <typename T>
using FbVector = flatbuffers::Vector<T>;
using FbTables = FbVector<flatbuffers::Offset<Table>>;

// The place of field AIndex in a table's vtable.
constexpr voffset_t Field(int AIndex) { return voffset_t(4 + 2 * AIndex); }

// The schema's numbers that the reader knows.
enum : int32_t {
  opAdd = 0,
  opAveragePool = 1,
  opConv = 3,
  opDepthwiseConv = 4,
  opDequantize = 6,
  opLogistic = 14,
  opMul = 18,
  opRelu = 19,
  opResizeBilinear = 23,
  opCustom = 32,
  opMean = 40,
  opHardSwish = 117,
};
// The file stores this number beside an operation's options table to tell which kind of table it
// is. Field positions mean different things in each kind, so ReadOperation compares the number
// before it reads a field.
enum : uint8_t {
  optConv = 1,
  optDepthwiseConv = 2,
  optPool = 5,
  optAdd = 11,
  optResizeBilinear = 15,
  optMul = 21,
  optReducer = 27,
};
enum : int8_t { typeFloat32 = 0, typeFloat16 = 1, typeInt32 = 2 };
constexpr const char* cTransposeConvName = "Convolution2DTransposeBias";

struct TOperatorName {
  int32_t Code;
  const char* Name;
};
// Names for the report in Model.OperatorNames only; support is decided by the switch in
// ReadOperation. opCustom has no entry, because its name comes from the file.
constexpr TOperatorName cOperators[] = {
    {opAdd, "ADD"},
    {opAveragePool, "AVERAGE_POOL_2D"},
    {opConv, "CONV_2D"},
    {opDepthwiseConv, "DEPTHWISE_CONV_2D"},
    {opDequantize, "DEQUANTIZE"},
    {opLogistic, "LOGISTIC"},
    {opMul, "MUL"},
    {opRelu, "RELU"},
    {opResizeBilinear, "RESIZE_BILINEAR"},
    {opMean, "MEAN"},
    {opHardSwish, "HARD_SWISH"},
};

// Widens a half float exactly. 0x3C00 has exponent 15 and mantissa 0, so 1024 * 2^(15-25) gives 1;
// 0xC000 has exponent 16 and the sign bit, so it gives -2. Exponent 0 means there is no hidden
// leading bit, hence the plain mantissa times 2^-24.
float HalfToFloat(uint16_t AHalf) {
  const uint32_t sign = uint32_t(AHalf >> 15) << 31;
  const uint32_t exponent = (AHalf >> 10) & 0x1f, mantissa = AHalf & 0x3ff;
  float value;
  if (exponent == 0)
    value = std::ldexp(float(mantissa), -24);
  else if (exponent == 31)
    value = mantissa ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
  else
    value = std::ldexp(float(mantissa | 0x400), int(exponent) - 25);
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  // The sign is set in the bits rather than by negation, so that zero, infinity and NaN take it in
  // the same way as other values.
  bits |= sign;
  std::memcpy(&value, &bits, 4);
  return value;
}

// Carries a failed check out of any depth of the reader. Read catches it once to add the
// operation's index, and ReadModel turns it into the error text.
struct TFault {
  std::string Text;
};

// A tensor of the file as read.
struct TFileTensor {
  std::vector<int32_t> Dims;
  int8_t Type = typeFloat32;
  // Starts at 1 so that a tensor with no dimensions counts as one element.
  int64_t Elements = 1;
  // Points into the caller's buffer and is not owned, so it holds only as long as those bytes do.
  const uint8_t* Data = nullptr;  // constant bytes, or none
  std::string Name;
};

// Reads one model and is then spent. Tensors, Slot, Floats and HasFloats share the file's tensor
// index, while Model.Shapes and Model.Names are indexed by slot. ReadTensors must run before
// anything looks a tensor up.
struct TReader {
  const uint8_t* Buffer;
  size_t Size;
  Verifier V;
  TModel Model;
  std::vector<TFileTensor> Tensors;
  // Per file tensor: its activation slot (-1: none) and its constant floats.
  std::vector<int32_t> Slot;
  std::vector<std::vector<float>> Floats;
  std::vector<bool> HasFloats;

  TReader(const uint8_t* AData, size_t ASize)
      : Buffer(AData), Size(ASize), V(AData, ASize, 64, 1000000, true) {}

  // Checks a table's vtable against the buffer. Tables are read one by one
  // (no nesting is followed), so the verifier's depth is given back at once;
  // its count of tables still bounds the work.
  bool TableIsSound(const Table* ATable) {
    // This covers the table's own place and its vtable, not its fields; the accessors below check
    // each field as they read it.
    if (!ATable->VerifyTableStart(V)) return false;
    V.EndTable();
    return true;
  }

  [[noreturn]] static void Fail(const std::string& AText) { throw TFault{AText}; }
  static void Check(bool AOk, const char* AText) {
    if (!AOk) Fail(AText);
  }

  const Table* Root() {
    // Eight bytes are the root offset and the file identifier, so this check has to come before
    // the comparison at Buffer + 4.
    Check(Size >= 8 && Size <= MaxModelBytes, "size out of bounds");
    Check(std::memcmp(Buffer + 4, "TFL3", 4) == 0, "not a model file");
    // GetRoot follows the offset without looking at it, so it must be verified first.
    Check(V.VerifyOffset(0) != 0, "root offset out of the buffer");
    const Table* root = flatbuffers::GetRoot<Table>(Buffer);
    Check(TableIsSound(root), "root table out of the buffer");
    return root;
  }

  // An absent field passes and gives null; the caller decides whether it can do without the table.
  const Table* SubTable(const Table* ATable, int AField, const char* AWhat) {
    Check(ATable->VerifyOffset(V, Field(AField)), AWhat);
    const Table* t = ATable->GetPointer<const Table*>(Field(AField));
    if (t) Check(TableIsSound(t), AWhat);
    return t;
  }

  // Gives null for an absent field, as SubTable does. The offset is verified before it is
  // followed, and the length before any element is read. For a vector of offsets the tables behind
  // them are still unchecked, which TablesOf makes up for.
  template <typename T>
  const FbVector<T>* VectorOf(const Table* ATable, int AField, const char* AWhat) {
    Check(ATable->VerifyOffset(V, Field(AField)), AWhat);
    const auto* v = ATable->GetPointer<const FbVector<T>*>(Field(AField));
    if (v) Check(V.VerifyVector(v), AWhat);
    return v;
  }

  std::vector<const Table*> TablesOf(const Table* ATable, int AField, size_t AMax, const char* AWhat) {
    const FbTables* v = VectorOf<flatbuffers::Offset<Table>>(ATable, AField, AWhat);
    std::vector<const Table*> tables;
    if (!v) return tables;
    // The count is bounded before the loop, so a huge list is refused before any of its tables is
    // visited.
    Check(v->size() <= AMax, AWhat);
    for (flatbuffers::uoffset_t i = 0; i < v->size(); ++i) {
      const Table* t = v->Get(i);
      Check(TableIsSound(t), AWhat);
      tables.push_back(t);
    }
    return tables;
  }

  std::string StringOf(const Table* ATable, int AField, const char* AWhat) {
    Check(ATable->VerifyOffset(V, Field(AField)), AWhat);
    const auto* s = ATable->GetPointer<const flatbuffers::String*>(Field(AField));
    if (!s) return {};
    Check(V.VerifyString(s), AWhat);
    return std::string(s->c_str(), s->size());
  }

  // An absent field gives ADefault without an error, since flatbuffers leaves out fields that hold
  // their default value. A caller that needs the field passes a default its own check refuses, as
  // Read does with version 0.
  template <typename T>
  T Scalar(const Table* ATable, int AField, T ADefault, const char* AWhat) {
    Check(ATable->VerifyField<T>(V, Field(AField), sizeof(T)), AWhat);
    return ATable->GetField<T>(Field(AField), ADefault);
  }

  std::vector<int32_t> Ints(const Table* ATable, int AField, size_t AMax, const char* AWhat) {
    const FbVector<int32_t>* v = VectorOf<int32_t>(ATable, AField, AWhat);
    std::vector<int32_t> out;
    if (!v) return out;
    Check(v->size() <= AMax, AWhat);
    out.assign(v->begin(), v->end());
    return out;
  }

  // Reads every tensor and ties it to its constant bytes, if it has any. The size checks made here
  // are what later copies rely on: once Data is set, it holds exactly Elements values of the
  // tensor's type.
  void ReadTensors(const Table* ASubgraph, const std::vector<const Table*>& ABuffers) {
    const std::vector<const Table*> tensors = TablesOf(ASubgraph, 0, MaxTensors, "tensor list");
    Check(!tensors.empty(), "no tensors");
    for (const Table* t : tensors) {
      TFileTensor f;
      f.Dims = Ints(t, 0, 8, "tensor shape");
      f.Type = Scalar<int8_t>(t, 1, typeFloat32, "tensor type");
      const uint32_t buffer = Scalar<uint32_t>(t, 2, 0, "tensor buffer");
      f.Name = StringOf(t, 3, "tensor name");
      for (const int32_t d : f.Dims) {
        Check(d >= 1 && d <= MaxDimension, "tensor dimension out of bounds");
        // The product is checked after each factor, so it can exceed the limit by no more than one
        // factor of MaxDimension before it is refused, and the 64-bit count does not run away over
        // eight dimensions. {1, 4, 4, 8} gives 128.
        f.Elements *= d;
        Check(f.Elements <= MaxTensorElements, "tensor too large");
      }
      Check(f.Type == typeFloat32 || f.Type == typeFloat16 || f.Type == typeInt32,
            "tensor type not supported");
      Check(buffer < ABuffers.size(), "tensor buffer out of range");
      const Table* b = ABuffers[buffer];
      const FbVector<uint8_t>* data = VectorOf<uint8_t>(b, 0, "buffer data");
      Check(Scalar<uint64_t>(b, 1, 0, "buffer offset") == 0, "buffer outside the flatbuffer");
      // Absent or empty data is not an error: the tensor is then no constant and has to be the
      // graph's input or be written by an operation.
      if (data && data->size() > 0) {
        // Float32 and int32 both take 4 bytes. A tensor of 3 elements therefore needs 6 bytes as
        // float16 and 12 otherwise.
        const int64_t width = f.Type == typeFloat16 ? 2 : 4;
        Check(int64_t(data->size()) == f.Elements * width, "buffer size differs from its tensor's");
        f.Data = data->data();
      }
      Tensors.push_back(std::move(f));
    }
    // Sized once for all tensors, so references that Constant returns into Floats stay valid while
    // operations are read.
    Slot.assign(Tensors.size(), -1);
    Floats.resize(Tensors.size());
    HasFloats.assign(Tensors.size(), false);
  }

  // Indices come straight from the file, so each one passes here before it is used on Tensors,
  // Slot, Floats or HasFloats.
  const TFileTensor& TensorAt(int32_t AIndex) {
    Check(AIndex >= 0 && size_t(AIndex) < Tensors.size(), "tensor index out of range");
    return Tensors[size_t(AIndex)];
  }

  // The activation slot of a tensor an operation writes.
  int32_t NewActivation(int32_t AIndex) {
    const TFileTensor& t = TensorAt(AIndex);
    Check(!t.Data && !HasFloats[size_t(AIndex)], "an operation writes a constant");
    Check(Slot[size_t(AIndex)] < 0, "a tensor is written twice");
    Check(t.Type == typeFloat32, "an activation is not float");
    Check(t.Dims.size() == 4 && t.Dims[0] == 1, "an activation is not one picture");
    // Slots are numbered in the order of writing: the new slot is the current length of Shapes,
    // and Names grows with it. The leading 1 is dropped, so {1, 128, 128, 16} is kept as 128, 128,
    // 16.
    Slot[size_t(AIndex)] = int32_t(Model.Shapes.size());
    Model.Shapes.push_back({t.Dims[1], t.Dims[2], t.Dims[3]});
    Model.Names.push_back(t.Name);
    return Slot[size_t(AIndex)];
  }

  // The slot of a tensor an operation reads: written before, or the input.
  int32_t Activation(int32_t AIndex) {
    // Called for its range check alone; the tensor itself is not needed.
    TensorAt(AIndex);
    Check(Slot[size_t(AIndex)] >= 0, "an operand is read before it is written");
    return Slot[size_t(AIndex)];
  }

  // Gives a tensor's floats, copied from the file at first use and kept for later ones. Float16
  // weights get here already widened, because their dequantize operation has filled Floats; if
  // that operation comes later in the file, the tensor has no floats yet and the check fails.
  const std::vector<float>& Constant(int32_t AIndex) {
    const TFileTensor& t = TensorAt(AIndex);
    if (!HasFloats[size_t(AIndex)]) {
      Check(t.Data && t.Type == typeFloat32, "a weight is not a float constant");
      std::vector<float>& f = Floats[size_t(AIndex)];
      f.resize(size_t(t.Elements));
      std::memcpy(f.data(), t.Data, size_t(t.Elements) * 4);
      HasFloats[size_t(AIndex)] = true;
    }
    return Floats[size_t(AIndex)];
  }

  // The number of values is whatever the tensor holds. Callers compare the whole vector with the
  // one they expect, which checks the length as well.
  std::vector<int32_t> IntConstant(int32_t AIndex) {
    const TFileTensor& t = TensorAt(AIndex);
    Check(t.Data && t.Type == typeInt32, "an integer operand is not an integer constant");
    std::vector<int32_t> v(size_t(t.Elements));
    std::memcpy(v.data(), t.Data, v.size() * 4);
    return v;
  }

  // The file's code becomes the enumerator's value by a plain cast, so TActivation has to keep the
  // numbering 0 to 4.
  static TActivation ActivationOf(int8_t ACode) {
    Check(ACode >= 0 && ACode <= 4, "fused activation not supported");
    return TActivation(ACode);
  }

  // Output size and leading padding of a window over AIn cells.
  static int32_t Padded(bool ASame, int32_t AIn, int32_t AKernel, int32_t AStride, int32_t ADilation,
                        int32_t AOut) {
    // Dilation spreads the kernel: 3 cells with dilation 2 cover 5.
    const int64_t effective = int64_t(AKernel - 1) * ADilation + 1;
    // SAME rounds up: 128 cells with stride 2 give 129 / 2 = 64. VALID counts the windows that
    // fit: 10 cells, kernel 3 and stride 2 give 9 / 2 = 4. A window larger than its input comes
    // out below 1 and is refused.
    const int64_t expected = ASame ? (AIn + AStride - 1) / AStride : (AIn - effective + AStride) / AStride;
    Check(expected >= 1 && expected == AOut, "window output size differs from its tensor's");
    if (!ASame) return 0;
    // The padding is what the last window lacks, and half of it leads, rounded down. 128 cells,
    // kernel 3 and stride 2 lack 63 * 2 + 3 - 128 = 1, so none leads and the odd cell falls at the
    // end. A stride wider than the kernel can make this negative, hence the floor of 0.
    const int64_t total = std::max<int64_t>((AOut - 1) * int64_t(AStride) + effective - AIn, 0);
    return int32_t(total / 2);
  }

  // The integer arguments are field positions, which differ between the option tables. A dilation
  // position of -1 means that the table has none, and the window keeps the dilation it was created
  // with.
  TWindow WindowOf(const Table* AOptions, int APadding, int AStrideW, int AStrideH, int ADilationW,
                   int ADilationH, int AActivation) {
    TWindow w;
    const int8_t padding = Scalar<int8_t>(AOptions, APadding, 0, "padding");
    Check(padding == 0 || padding == 1, "padding not supported");
    w.StrideW = Scalar<int32_t>(AOptions, AStrideW, 1, "stride");
    w.StrideH = Scalar<int32_t>(AOptions, AStrideH, 1, "stride");
    if (ADilationW >= 0) w.DilationW = Scalar<int32_t>(AOptions, ADilationW, 1, "dilation");
    if (ADilationH >= 0) w.DilationH = Scalar<int32_t>(AOptions, ADilationH, 1, "dilation");
    w.Activation = ActivationOf(Scalar<int8_t>(AOptions, AActivation, 0, "activation"));
    Check(w.StrideW >= 1 && w.StrideH >= 1 && w.StrideW <= MaxDimension && w.StrideH <= MaxDimension,
          "stride out of bounds");
    Check(w.DilationW >= 1 && w.DilationH >= 1 && w.DilationW <= 64 && w.DilationH <= 64,
          "dilation out of bounds");
    // padding 0 is SAME; a marker in the top bit carries it to the caller.
    w.PadTop = padding == 0 ? -1 : 0;
    return w;
  }

  static void SetPadding(TWindow& AWindow, const TShape& AIn, int32_t AKernelH, int32_t AKernelW,
                         const TShape& AOut) {
    // Read before PadTop is overwritten, because PadLeft needs it too. A second call on the same
    // window would find the marker gone and take the padding for VALID.
    const bool same = AWindow.PadTop < 0;
    AWindow.PadTop = Padded(same, AIn.H, AKernelH, AWindow.StrideH, AWindow.DilationH, AOut.H);
    AWindow.PadLeft = Padded(same, AIn.W, AKernelW, AWindow.StrideW, AWindow.DilationW, AOut.W);
  }

  // The weights lie as output channels, rows, columns, input channels. Their count matches these
  // dimensions, because ReadTensors or the dequantize step has compared sizes. The bias is
  // required: an index of -1 for a missing one fails in TensorAt.
  TFilter FilterOf(int32_t AWeights, int32_t ABias) {
    const TFileTensor& w = TensorAt(AWeights);
    Check(w.Dims.size() == 4, "filter is not four-dimensional");
    TFilter f;
    f.OC = w.Dims[0], f.KH = w.Dims[1], f.KW = w.Dims[2], f.IC = w.Dims[3];
    f.Weights = Constant(AWeights);
    f.Bias = Constant(ABias);
    return f;
  }

  // Checks one operation and appends it to the model. Inputs are resolved before the output gets
  // its slot, so an operation that reads its own output is refused. Each case checks the operand
  // count before it indexes the operands.
  void ReadOperation(const Table* AOp, const std::vector<int32_t>& ACodes,
                     const std::vector<std::string>& ACustom) {
    // This is a position in the file's list of operator codes, not the operator itself.
    const uint32_t opcode = Scalar<uint32_t>(AOp, 0, 0, "operator index");
    Check(opcode < ACodes.size(), "operator index out of range");
    const int32_t code = ACodes[opcode];
    const std::vector<int32_t> in = Ints(AOp, 1, 8, "operation inputs");
    const std::vector<int32_t> out = Ints(AOp, 2, 8, "operation outputs");
    const uint8_t optionsType = Scalar<uint8_t>(AOp, 3, 0, "options type");
    const Table* options = SubTable(AOp, 4, "options");
    Check(out.size() == 1, "an operation has not one output");
    auto expectOptions = [&](uint8_t AType) {
      Check(options && optionsType == AType, "operation options of another kind");
    };

    // Dequantizing is done here, once, and adds no operation to the model: the floats go into
    // Floats, where Constant finds them.
    if (code == opDequantize) {
      Check(in.size() == 1, "dequantize operands");
      const TFileTensor& src = TensorAt(in[0]);
      const TFileTensor& dst = TensorAt(out[0]);
      Check(src.Data && src.Type == typeFloat16, "dequantize of no float16 constant");
      Check(!dst.Data && dst.Type == typeFloat32 && dst.Dims == src.Dims, "dequantize output");
      // The counterpart of the check in NewActivation: a tensor becomes either a constant or an
      // activation, and only once.
      Check(!HasFloats[size_t(out[0])] && Slot[size_t(out[0])] < 0, "a tensor is written twice");
      std::vector<float>& f = Floats[size_t(out[0])];
      f.resize(size_t(src.Elements));
      for (size_t i = 0; i < f.size(); ++i) {
        uint16_t half;
        // ReadTensors has made sure of two bytes per element, so the last read ends at the end of
        // the data.
        std::memcpy(&half, src.Data + 2 * i, 2);
        f[i] = HalfToFloat(half);
      }
      HasFloats[size_t(out[0])] = true;
      return;
    }

    TOperation op;
    switch (code) {
      case opConv:
      case opDepthwiseConv: {
        Check(in.size() == 3, "convolution operands");
        const bool depthwise = code == opDepthwiseConv;
        op.Kind = depthwise ? TOpKind::DepthwiseConv : TOpKind::Conv;
        expectOptions(depthwise ? optDepthwiseConv : optConv);
        // The depthwise table has the depth multiplier at position 3, which moves its activation
        // to 4 and its dilations to 5 and 6.
        op.Window = depthwise ? WindowOf(options, 0, 1, 2, 5, 6, 4) : WindowOf(options, 0, 1, 2, 4, 5, 3);
        if (depthwise)
          Check(Scalar<int32_t>(options, 3, 1, "depth multiplier") == 1, "depth multiplier not supported");
        op.Inputs = {Activation(in[0])};
        op.Filter = FilterOf(in[1], in[2]);
        // A copy, not a reference: NewActivation grows Model.Shapes and may move its elements.
        const TShape s = Model.Shapes[size_t(op.Inputs[0])];
        op.Output = NewActivation(out[0]);
        const TShape o = Model.Shapes[size_t(op.Output)];
        const TFilter& f = op.Filter;
        // A depthwise filter has one plane per channel, all in the last dimension. For a picture
        // of 16 channels it is {1, 3, 3, 16}, while a plain convolution to 24 channels has {24, 3,
        // 3, 16}.
        if (depthwise)
          Check(f.OC == 1 && f.IC == s.C && o.C == s.C, "depthwise filter differs from its picture");
        else
          Check(f.IC == s.C && f.OC == o.C, "filter differs from its picture");
        Check(int64_t(f.Bias.size()) == o.C, "bias differs from the output's channels");
        SetPadding(op.Window, s, f.KH, f.KW, o);
        if (!depthwise) PackFilter(op.Filter);
        break;
      }
      case opCustom: {
        // All custom operators share one code, so the name at the same list position tells them
        // apart. The rest of the operation is read after the switch by ReadTransposeConv.
        Check(ACustom[opcode] == cTransposeConvName, "custom operator not supported");
        Check(in.size() == 3, "transposed convolution operands");
        op.Kind = TOpKind::TransposeConv;
        break;
      }
      case opAdd:
      case opMul: {
        Check(in.size() == 2, "add or multiply operands");
        op.Kind = code == opAdd ? TOpKind::Add : TOpKind::Mul;
        expectOptions(code == opAdd ? optAdd : optMul);
        op.Window.Activation = ActivationOf(Scalar<int8_t>(options, 0, 0, "activation"));
        op.Inputs = {Activation(in[0]), Activation(in[1])};
        op.Output = NewActivation(out[0]);
        const TShape o = Model.Shapes[size_t(op.Output)];
        // Each side of an operand either equals the output's or is 1 and gets repeated, so 1 x 1 x
        // 16 can scale a 64 x 64 x 16 picture channel by channel.
        for (const int32_t i : op.Inputs) {
          const TShape s = Model.Shapes[size_t(i)];
          Check((s.H == o.H || s.H == 1) && (s.W == o.W || s.W == 1) && (s.C == o.C || s.C == 1),
                "operands do not broadcast to the output");
        }
        break;
      }
      case opHardSwish:
      case opRelu:
      case opLogistic: {
        Check(in.size() == 1, "activation operands");
        op.Kind = code == opHardSwish ? TOpKind::HardSwish
                  : code == opRelu    ? TOpKind::Relu
                                      : TOpKind::Logistic;
        op.Inputs = {Activation(in[0])};
        op.Output = NewActivation(out[0]);
        Check(Model.Shapes[size_t(op.Inputs[0])] == Model.Shapes[size_t(op.Output)],
              "activation changes shape");
        break;
      }
      case opMean: {
        Check(in.size() == 2, "mean operands");
        op.Kind = TOpKind::Mean;
        expectOptions(optReducer);
        // With the dimensions dropped, the output would no longer have the four that NewActivation
        // demands.
        Check(Scalar<uint8_t>(options, 0, 0, "keep dimensions") != 0, "mean drops dimensions");
        Check(IntConstant(in[1]) == std::vector<int32_t>{1, 2}, "mean over other axes than rows and columns");
        op.Inputs = {Activation(in[0])};
        op.Output = NewActivation(out[0]);
        const TShape o = Model.Shapes[size_t(op.Output)];
        Check(o.H == 1 && o.W == 1 && o.C == Model.Shapes[size_t(op.Inputs[0])].C, "mean output shape");
        break;
      }
      case opAveragePool: {
        Check(in.size() == 1, "pooling operands");
        op.Kind = TOpKind::AveragePool;
        expectOptions(optPool);
        // Pooling has no dilation, hence the two -1; its window size is read separately below, and
        // an absent size reads as 0 and is refused.
        op.Window = WindowOf(options, 0, 1, 2, -1, -1, 5);
        op.PoolW = Scalar<int32_t>(options, 3, 0, "filter width");
        op.PoolH = Scalar<int32_t>(options, 4, 0, "filter height");
        Check(op.PoolW >= 1 && op.PoolH >= 1 && op.PoolW <= MaxDimension && op.PoolH <= MaxDimension,
              "pooling window out of bounds");
        op.Inputs = {Activation(in[0])};
        op.Output = NewActivation(out[0]);
        const TShape s = Model.Shapes[size_t(op.Inputs[0])];
        const TShape o = Model.Shapes[size_t(op.Output)];
        Check(s.C == o.C, "pooling changes channels");
        SetPadding(op.Window, s, op.PoolH, op.PoolW, o);
        break;
      }
      case opResizeBilinear: {
        Check(in.size() == 2, "resize operands");
        op.Kind = TOpKind::ResizeBilinear;
        expectOptions(optResizeBilinear);
        op.AlignCorners = Scalar<uint8_t>(options, 2, 0, "align corners") != 0;
        op.HalfPixelCenters = Scalar<uint8_t>(options, 3, 0, "half pixel centers") != 0;
        Check(!(op.AlignCorners && op.HalfPixelCenters), "resize with both corner rules");
        op.Inputs = {Activation(in[0])};
        op.Output = NewActivation(out[0]);
        const TShape o = Model.Shapes[size_t(op.Output)];
        // The size operand holds rows, then columns. It has to be a constant, so the output's size
        // is fixed when the model is read.
        Check(IntConstant(in[1]) == std::vector<int32_t>{o.H, o.W}, "resize size differs from its output");
        Check(o.C == Model.Shapes[size_t(op.Inputs[0])].C, "resize changes channels");
        break;
      }
      default:
        Fail("operator " + std::to_string(code) + " not supported");
    }
    // Runs before op is moved into the list, while its inputs, output and filter are still to be
    // filled.
    if (op.Kind == TOpKind::TransposeConv) ReadTransposeConv(AOp, in, out, op);
    Model.Operations.push_back(std::move(op));
  }

  // The custom transposed convolution: its options are three int32 of a
  // fixed record (padding 1 same, 2 valid; stride width; stride height).
  void ReadTransposeConv(const Table* AOp, const std::vector<int32_t>& AIn, const std::vector<int32_t>& AOut,
                         TOperation& AOperation) {
    const FbVector<uint8_t>* custom = VectorOf<uint8_t>(AOp, 5, "custom options");
    // Only the first 12 bytes are used; a longer record is accepted.
    Check(custom && custom->size() >= 12, "transposed convolution options");
    int32_t record[3];
    std::memcpy(record, custom->data(), 12);
    Check(record[0] == 1 || record[0] == 2, "transposed convolution padding");
    TWindow& w = AOperation.Window;
    w.StrideW = record[1], w.StrideH = record[2];
    Check(w.StrideW >= 1 && w.StrideH >= 1 && w.StrideW <= MaxDimension && w.StrideH <= MaxDimension,
          "stride out of bounds");
    AOperation.Inputs = {Activation(AIn[0])};
    AOperation.Filter = FilterOf(AIn[1], AIn[2]);
    const TShape s = Model.Shapes[size_t(AOperation.Inputs[0])];
    AOperation.Output = NewActivation(AOut[0]);
    const TShape o = Model.Shapes[size_t(AOperation.Output)];
    const TFilter& f = AOperation.Filter;
    Check(f.IC == s.C && f.OC == o.C && int64_t(f.Bias.size()) == o.C, "filter differs from its picture");
    // The output of the forward convolution is the input here.
    const bool same = record[0] == 1;
    // Input and output trade places in the call: o is the larger side the window runs over, s the
    // count of its positions. From 64 rows to 128 with kernel 4 and stride 2, the check finds 129
    // / 2 = 64, and 63 * 2 + 4 - 128 = 2 gives a padding of 1.
    w.PadTop = Padded(same, o.H, f.KH, w.StrideH, 1, s.H);
    w.PadLeft = Padded(same, o.W, f.KW, w.StrideW, 1, s.W);
  }

  // The order matters: operator codes and tensors first, then the input's slot, then the
  // operations in the file's order, each of which may read only what has a slot by then. Can be
  // called once per reader.
  TModel Read() {
    const Table* root = Root();
    Check(Scalar<uint32_t>(root, 0, 0, "version") == 3, "model version not supported");
    const std::vector<const Table*> codes = TablesOf(root, 1, 256, "operator codes");
    const std::vector<const Table*> subgraphs = TablesOf(root, 2, 16, "subgraphs");
    // One more than the tensors, which leaves room for a buffer of its own for each tensor and one
    // besides.
    const std::vector<const Table*> buffers = TablesOf(root, 4, MaxTensors + 1, "buffers");
    Check(subgraphs.size() == 1, "not one subgraph");
    std::vector<int32_t> builtin;
    std::vector<std::string> custom;
    for (const Table* c : codes) {
      // The code can stand in either of two fields, and the larger one counts: 117 and 0 give 117,
      // 127 and 150 give 150.
      const int32_t code = std::max<int32_t>(Scalar<int8_t>(c, 0, 0, "operator code"),
                                             Scalar<int32_t>(c, 3, 0, "operator code"));
      builtin.push_back(code);
      custom.push_back(StringOf(c, 1, "custom operator name"));
      std::string name = code == opCustom ? custom.back() : "";
      for (const TOperatorName& known : cOperators)
        if (known.Code == code) name = known.Name;
      // An unknown code is listed by its number and is no error here; reading fails only if an
      // operation uses it.
      Model.OperatorNames.push_back(name.empty() ? std::to_string(code) : name);
    }
    const Table* g = subgraphs[0];
    ReadTensors(g, buffers);
    const std::vector<int32_t> inputs = Ints(g, 1, 8, "graph inputs");
    const std::vector<int32_t> outputs = Ints(g, 2, 8, "graph outputs");
    Check(inputs.size() == 1 && outputs.size() == 1, "not one input and one output");
    // The input is written by no operation, so it gets its slot, number 0, before the first one is
    // read.
    Model.Input = NewActivation(inputs[0]);
    size_t index = 0;
    for (const Table* op : TablesOf(g, 3, MaxOperations, "operations")) {
      try {
        ReadOperation(op, builtin, custom);
      } catch (const TFault& f) {
        // Puts the position in front, as in "operation 3: stride out of bounds".
        Fail("operation " + std::to_string(index) + ": " + f.Text);
      }
      ++index;
    }
    TensorAt(outputs[0]);
    // A slot of -1 here means a constant or a tensor no operation wrote. The input has a slot as
    // well, so it is excluded by name.
    Check(Slot[size_t(outputs[0])] >= 0 && Slot[size_t(outputs[0])] != Model.Input,
          "the output is not computed");
    Model.Output = Slot[size_t(outputs[0])];
    int64_t total = 0;
    // Each tensor is within its own limit already; this bounds the sum over the input and all
    // results.
    for (const TShape& s : Model.Shapes) total += s.Size();
    Check(total <= MaxGraphElements, "the graph's tensors are too large");
    Check(!Model.Operations.empty(), "no operations");
    // Model is a member, so without the move the return would copy all the weights. The reader's
    // model is empty of use afterwards.
    return std::move(Model);
  }
};

}  // namespace

// Gives the model, or nothing and the reason in AError, which is left as it was on success. Failed
// checks and exhausted memory are both reported this way rather than thrown.
std::optional<TModel> ReadModel(const uint8_t* AData, size_t ASize, std::string& AError) {
  if (!AData) {
    AError = "no data";
    return std::nullopt;
  }
  try {
    TReader reader(AData, ASize);
    return reader.Read();
  } catch (const TFault& f) {
    AError = f.Text;
  } catch (const std::bad_alloc&) {
    AError = "out of memory";
  }
  return std::nullopt;
}

}  // namespace vexlo_segmentation::inference
