// The person-segmentation library libvexlo_selfie_segmentation_api.so:
// graphs by id, each with its own segmenter, callbacks, and a lock that
// keeps its frames in turn. Every frame record is checked against its
// size, format and length before a byte of it is read or written, and
// nothing thrown inside crosses into the caller.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Packages/MediaGraph/VexloSelfieSegmentation.h"
#include "Packages/MediaGraph/VexloSelfieSegmentation/VexloPersonSegmenter.h"

#define VEXLO_EXPORT extern "C" __attribute__((visibility("default")))

namespace vexlo_segmentation {

namespace {

struct TGraph {
  uint64_t Instance = 0;
  std::mutex Lock;  // one frame at a time
  std::unique_ptr<TPersonSegmenter> Segmenter;
  std::vector<uint8_t> Result;  // the mask that the result callback delivers
};

struct TLibraryState {
  std::mutex Lock;
  std::map<uint64_t, std::shared_ptr<TGraph>> Graphs;
  uint64_t NextGraph = 1;
  // The callbacks given with graph id 0, kept for the graphs made later,
  // and those given for one graph.
  VexloSegmentationLogCallback DefaultLog = nullptr;
  VexloSegmentationResultCallback DefaultResult = nullptr;
  std::map<uint64_t, VexloSegmentationLogCallback> Logs;
  std::map<uint64_t, VexloSegmentationResultCallback> Results;
  TFaceFinder Finder;
  std::string SystemCascades = "/usr/share/opencv4";
};

TLibraryState& State() {
  static TLibraryState* state = new TLibraryState;  // lives until the process ends
  return *state;
}

VexloSegmentationLogCallback LogCallbackOf(uint64_t AGraph) {
  TLibraryState& s = State();
  std::lock_guard g(s.Lock);
  const auto it = s.Logs.find(AGraph);
  return it != s.Logs.end() ? it->second : s.DefaultLog;
}

VexloSegmentationResultCallback ResultCallbackOf(uint64_t AGraph) {
  TLibraryState& s = State();
  std::lock_guard g(s.Lock);
  const auto it = s.Results.find(AGraph);
  return it != s.Results.end() ? it->second : s.DefaultResult;
}

void LogLine(VexloSegmentationLogCallback ALog, uint64_t AInstance, const std::string& AText) {
  if (!ALog) return;
  const std::string line = "vexlo_selfie_segmentation: " + AText;
  const VexloSegmentationString text{line.c_str(), uint32_t(line.size() + 1), 0};
  ALog(AInstance, &text);
}

std::shared_ptr<TGraph> FindGraph(uint64_t AGraph) {
  TLibraryState& s = State();
  std::lock_guard g(s.Lock);
  const auto it = s.Graphs.find(AGraph);
  return it != s.Graphs.end() ? it->second : nullptr;
}

int64_t BytesPerPixel(int32_t AFormat) {
  switch (AFormat) {
    case VEXLO_SEGMENTATION_RGB24:
      return 3;
    case VEXLO_SEGMENTATION_GRAY256:
      return 1;
    default:
      return 0;
  }
}

// A picture record whose bytes can be trusted: data, a size within
// bounds, a format of ours and at least the bytes the size needs.
bool ValidFrame(const VexloFrameData* AFrame, bool AMask) {
  if (!AFrame || !AFrame->FData) return false;
  if (AFrame->FWidth < 1 || AFrame->FHeight < 1 || AFrame->FWidth > MaxSide || AFrame->FHeight > MaxSide)
    return false;
  const int64_t bytes = BytesPerPixel(AFrame->FColorFormat);
  if (bytes == 0 || (!AMask && AFrame->FColorFormat != VEXLO_SEGMENTATION_RGB24)) return false;
  return int64_t(AFrame->FLength) >= int64_t(AFrame->FWidth) * AFrame->FHeight * bytes;
}

// The mask of AIn into AMask (one byte a pixel, AIn's size).
int32_t Segment(TGraph& AGraph, const VexloFrameData& AIn, uint8_t* AMask) {
  AGraph.Segmenter->Process(AIn.FData, AIn.FWidth, AIn.FHeight, AIn.FWidth * 3, AMask);
  return StatusOk;
}

// Runs AWork, turning anything thrown into a failing status and a log line.
template <typename TWork>
int32_t Guarded(uint64_t AGraph, uint64_t AInstance, TWork&& AWork) {
  try {
    return AWork();
  } catch (const std::exception& e) {
    LogLine(LogCallbackOf(AGraph), AInstance, std::string("failure: ") + e.what());
  } catch (...) {
    LogLine(LogCallbackOf(AGraph), AInstance, "failure");
  }
  return StatusFailure;
}

// Graph id 0 sets the callback of the graphs made later; another id, that
// graph's own.
template <typename TCallback>
int32_t SetCallback(uint64_t AGraph, TCallback ACallback, TCallback TLibraryState::*ADefault,
                    std::map<uint64_t, TCallback> TLibraryState::*AByGraph) {
  TLibraryState& s = State();
  std::lock_guard g(s.Lock);
  if (AGraph == 0) {
    s.*ADefault = ACallback;
    return StatusOk;
  }
  if (!s.Graphs.count(AGraph)) return StatusUnknownGraph;
  (s.*AByGraph)[AGraph] = ACallback;
  return StatusOk;
}

}  // namespace

void SetFaceFinderForNewGraphs(TFaceFinder AFinder) {
  TLibraryState& s = State();
  std::lock_guard g(s.Lock);
  s.Finder = std::move(AFinder);
}

void SetSystemCascadeFolder(const std::string& AFolder) {
  TLibraryState& s = State();
  std::lock_guard g(s.Lock);
  s.SystemCascades = AFolder;
}

}  // namespace vexlo_segmentation

using namespace vexlo_segmentation;

VEXLO_EXPORT int32_t vexlo_create_graph(uint64_t InstanceId, const VexloSegmentationString* configuration,
                                        uint64_t* GraphID) {
  if (!GraphID) return StatusBadArgument;
  *GraphID = 0;
  const VexloSegmentationLogCallback log = LogCallbackOf(0);
  if (!configuration || !configuration->strArray || configuration->length == 0 ||
      configuration->length > MaxConfigurationLength ||
      configuration->strArray[configuration->length - 1] != '\0') {
    LogLine(log, InstanceId, "configuration record refused");
    return StatusBadConfiguration;
  }
  return Guarded(0, InstanceId, [&]() -> int32_t {
    const std::string text(configuration->strArray, strnlen(configuration->strArray, configuration->length));
    std::string error, warnings;
    const std::optional<TSegmenterConfig> config = ParseSegmenterConfig(text, error, warnings);
    if (!config) {
      LogLine(log, InstanceId, "configuration refused: " + error);
      return StatusBadConfiguration;
    }
    if (!warnings.empty()) LogLine(log, InstanceId, "configuration: " + warnings);
    TLibraryState& s = State();
    TFaceFinder finder;
    std::string system;
    {
      std::lock_guard g(s.Lock);
      finder = s.Finder;
      system = s.SystemCascades;
    }
    auto graph = std::make_shared<TGraph>();
    graph->Instance = InstanceId;
    graph->Segmenter = std::make_unique<TPersonSegmenter>(
        *config, [log, InstanceId](const std::string& ALine) { LogLine(log, InstanceId, ALine); }, system);
    if (finder) graph->Segmenter->SetFaceFinder(std::move(finder));
    uint64_t id = 0;
    {
      std::lock_guard g(s.Lock);
      id = s.NextGraph++;
      s.Graphs[id] = graph;
    }
    *GraphID = id;
    LogLine(log, InstanceId,
            "graph " + std::to_string(id) + " made at " + std::to_string(config->Width()) + "x" +
                std::to_string(config->Height()) + " with " +
                std::to_string(graph->Segmenter->CascadeCount()) + " cascades");
    return StatusOk;
  });
}

VEXLO_EXPORT int32_t vexlo_release_graph(uint64_t GraphID) {
  TLibraryState& s = State();
  std::shared_ptr<TGraph> graph;
  {
    std::lock_guard g(s.Lock);
    const auto it = s.Graphs.find(GraphID);
    if (it == s.Graphs.end()) return StatusUnknownGraph;
    graph = std::move(it->second);
    s.Graphs.erase(it);
    s.Logs.erase(GraphID);
    s.Results.erase(GraphID);
  }
  // A frame still running in another thread ends before the graph goes.
  std::lock_guard wait(graph->Lock);
  return StatusOk;
}

VEXLO_EXPORT int32_t vexlo_setLogCallback(uint64_t GraphID, VexloSegmentationLogCallback doLog) {
  return SetCallback(GraphID, doLog, &TLibraryState::DefaultLog, &TLibraryState::Logs);
}

VEXLO_EXPORT int32_t vexlo_setFluxCallback(uint64_t GraphID, VexloSegmentationResultCallback doFlux) {
  return SetCallback(GraphID, doFlux, &TLibraryState::DefaultResult, &TLibraryState::Results);
}

VEXLO_EXPORT int32_t vexlo_send_frame(uint64_t GraphID, VexloFrameData* imageIn) {
  const std::shared_ptr<TGraph> graph = FindGraph(GraphID);
  if (!graph) return StatusUnknownGraph;
  if (!ValidFrame(imageIn, false)) return StatusBadFrame;
  return Guarded(GraphID, graph->Instance, [&]() -> int32_t {
    std::lock_guard g(graph->Lock);
    graph->Result.resize(size_t(imageIn->FWidth) * size_t(imageIn->FHeight));
    const int32_t status = Segment(*graph, *imageIn, graph->Result.data());
    if (status != StatusOk) return status;
    // The mask goes to the result callback, as a Gray256 frame of the
    // picture's size and time.
    if (const VexloSegmentationResultCallback result = ResultCallbackOf(GraphID)) {
      VexloFrameData mask{graph->Result.data(), int32_t(graph->Result.size()), 1, imageIn->FWidth,
                          imageIn->FHeight,     VEXLO_SEGMENTATION_GRAY256,    0, imageIn->FTimestamp};
      result(graph->Instance, &mask);
    }
    return StatusOk;
  });
}

VEXLO_EXPORT int32_t vexlo_process_frame(uint64_t GraphID, VexloFrameData* imageIn,
                                         VexloFrameData* ImageOut) {
  const std::shared_ptr<TGraph> graph = FindGraph(GraphID);
  if (!graph) return StatusUnknownGraph;
  if (!ValidFrame(imageIn, false) || !ValidFrame(ImageOut, true) || ImageOut->FWidth != imageIn->FWidth ||
      ImageOut->FHeight != imageIn->FHeight)
    return StatusBadFrame;
  return Guarded(GraphID, graph->Instance, [&]() -> int32_t {
    std::lock_guard g(graph->Lock);
    const size_t pixels = size_t(imageIn->FWidth) * size_t(imageIn->FHeight);
    if (ImageOut->FColorFormat == VEXLO_SEGMENTATION_GRAY256)
      return Segment(*graph, *imageIn, ImageOut->FData);
    // RGB24: the mask's level in all three bytes of each pixel.
    graph->Result.resize(pixels);
    const int32_t status = Segment(*graph, *imageIn, graph->Result.data());
    if (status != StatusOk) return status;
    uint8_t* out = ImageOut->FData;
    for (size_t i = 0; i < pixels; ++i, out += 3) std::memset(out, graph->Result[i], 3);
    return StatusOk;
  });
}

VEXLO_EXPORT int32_t vexlo_get_graph_informations(uint64_t GraphID, VexloGraphInformations* info) {
  if (!info) return StatusBadArgument;
  *info = {};
  if (!FindGraph(GraphID)) return StatusUnknownGraph;
  *info = {uint32_t(LandscapeWidth), uint32_t(LandscapeHeight), uint32_t(NormalWidth),
           uint32_t(NormalHeight)};
  return StatusOk;
}
