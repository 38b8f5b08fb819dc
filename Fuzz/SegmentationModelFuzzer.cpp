// Feeds arbitrary bytes to the segmentation engine's model reader: a file
// is taken or refused as a whole, without a read outside its bytes, and a
// small graph that is taken runs to its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloInference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace vexlo_segmentation::inference;
  // The reader's own copy, so that a read past the input's end is caught.
  const std::vector<uint8_t> bytes(AData, AData + ASize);
  std::string error;
  std::optional<TModel> model = ReadModel(bytes.data(), bytes.size(), error);
  if (!model) {
    if (error.empty()) std::abort();
    return 0;
  }
  int64_t work = 0;
  for (const TShape& s : model->Shapes) work += s.Size();
  if (work > (1 << 16)) return 0;
  TGraphRunner runner(std::move(*model));
  const std::vector<float> input(size_t(runner.InputShape().Size()), 0.5f);
  runner.Run(input.data());
  return 0;
}
