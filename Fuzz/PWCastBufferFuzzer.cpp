// The screen-cast stream consumer's reading of what a compositor sends: a
// negotiated format (size and video format) and a buffer whose chunk, crop
// and cursor metadata and data size come from the input, read into the
// frame queue, with the cursor then drawn into a frame as the host gets it.
#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "QztPWCast/Q3XPipewireClient.h"

namespace {

struct TReader {
  const uint8_t* Data;
  size_t Left;
  template <typename T>
  T Take() {
    T value{};
    const size_t n = Left < sizeof(T) ? Left : sizeof(T);
    std::memcpy(&value, Data, n);
    Data += n, Left -= n;
    return value;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace qztpwcast;
  TReader in{AData, ASize};
  // Small sides keep each run short; the bounds are what is under test.
  const uint32_t width = in.Take<uint8_t>() + 1u, height = in.Take<uint8_t>() + 1u;
  const uint32_t formats[] = {SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_BGRA,
                              SPA_VIDEO_FORMAT_RGBA};
  const uint32_t format = formats[in.Take<uint8_t>() % 4];

  TPipeWireScreenCapture capture;
  uint8_t podBuffer[512];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(podBuffer, sizeof podBuffer);
  spa_pod_frame f;
  spa_pod_builder_push_object(&b, &f, SPA_TYPE_OBJECT_Format, SPA_PARAM_Format);
  const spa_rectangle size{width, height};
  spa_pod_builder_add(&b, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
                      SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format, SPA_POD_Id(format),
                      SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), 0);
  const auto* pod = static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &f));
  uint8_t paramBuffer[4096];
  spa_pod_builder pb = SPA_POD_BUILDER_INIT(paramBuffer, sizeof paramBuffer);
  const spa_pod* params[5];
  capture.ApplyFormat(pod, pb, params);

  spa_chunk chunk{in.Take<uint32_t>(), in.Take<uint32_t>(), in.Take<int32_t>(), 0};
  spa_meta_region crop{};
  crop.region = {{in.Take<int32_t>(), in.Take<int32_t>()}, {in.Take<uint32_t>(), in.Take<uint32_t>()}};
  const uint32_t cursorSize = in.Take<uint16_t>() % 8192u;
  std::vector<uint64_t> cursor((cursorSize + 7) / 8 + 1, 0);
  const size_t cursorBytes = cursorSize < in.Left ? cursorSize : in.Left;
  std::memcpy(cursor.data(), in.Data, cursorBytes);
  in.Data += cursorBytes, in.Left -= cursorBytes;
  // The rest is the picture.
  std::vector<uint8_t> pixels(in.Data, in.Data + in.Left);
  spa_data data{};
  data.type = SPA_DATA_MemPtr;
  data.fd = -1;
  data.maxsize = uint32_t(pixels.size());
  data.data = pixels.empty() ? nullptr : pixels.data();
  data.chunk = &chunk;
  spa_meta metas[2] = {{SPA_META_VideoCrop, sizeof crop, &crop},
                       {SPA_META_Cursor, cursorSize, cursor.data()}};
  spa_buffer buffer{2, 1, metas, &data};
  capture.ProcessBuffer(&buffer);
  capture.FrameQueue().SwapIfNew();
  TCaptureFrame frame = capture.FrameQueue().PeekFrontFrame();
  if (frame.Size.Width == 0) frame.SetSize({width, height});
  capture.DrawCursor(frame);
  return 0;
}
