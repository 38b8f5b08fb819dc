// A screen-cast producer for the screen-cast library's tests: a PipeWire
// output stream that drives its own graph at a fixed rate and sends the
// pattern of Q3XPWCastPattern.h with Header, VideoCrop and Cursor metadata.
// It prints "node <id>" once its node exists, then "format <f> modifier
// <0|1>" at each negotiated format, and runs until SIGTERM or SIGINT.
//
//   --format BGRx|RGBx|BGRA   the video format (BGRx)
//   --size WxH                the picture size (640x480)
//   --rate N                  frames a second (30)
//   --buffers daemon|memfd|dmabuf|gbm
//       daemon: the buffers PipeWire allocates; memfd: memory files of our
//       own; dmabuf: our memory files labelled DmaBuf behind a format with
//       the modifier DRM_FORMAT_MOD_INVALID, offered before a plain one (a
//       plain format then gets memory files); gbm: linear GBM buffers of
//       the render node /dev/dri/renderD128 as DMA-BUFs behind a format with
//       the modifier DRM_FORMAT_MOD_LINEAR, offered before a plain one.
//       Without a render node that makes such buffers it prints "skip
//       <reason>" in place of the node id and ends.
//   --crop X,Y,W,H            the crop region (none: 0x0)
//   --cursor X,Y              a 32x32 cursor bitmap there, its column 0
//                             transparent, the rest blue 1, green 2, red 3
//   --stamp                   the first pixel row starts with the sending
//                             time (CLOCK_MONOTONIC, ns) in its bytes
//   --malformed cursor|chunk|crop|stride|size
//       a cursor bitmap past its metadata, a chunk past its buffer, a
//       negative crop position, a chunk stride of 0, or a format of
//       65536x65536 (buffers stay the size of --size)
#include <fcntl.h>
#include <gbm.h>
#include <pipewire/pipewire.h>
#include <signal.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Fixtures/Q3XPWCastPattern.h"

namespace {

constexpr uint64_t kModInvalid = 0x00FFFFFFFFFFFFFFull;
constexpr uint64_t kModLinear = 0;
constexpr uint32_t kCursorSide = 32;
constexpr uint32_t kCursorMetaSize =
    sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + kCursorSide * kCursorSide * 4;

struct TProducer {
  pw_main_loop* Loop = nullptr;
  pw_stream* Stream = nullptr;
  spa_hook Listener{};
  spa_source* Timer = nullptr;
  uint32_t Format = SPA_VIDEO_FORMAT_BGRx;
  uint32_t Width = 640, Height = 480;
  uint32_t Rate = 30;
  std::string Buffers = "daemon";
  std::string Malformed;
  bool HasCrop = false;
  int32_t Crop[4] = {0, 0, 0, 0};
  bool HasCursor = false;
  int32_t CursorX = 0, CursorY = 0;
  bool Stamp = false;
  bool DmaBufNegotiated = false;
  bool NodePrinted = false;
  uint32_t Frame = 0;
  // The render node's GBM device (--buffers gbm).
  int RenderNode = -1;
  gbm_device* Gbm = nullptr;
};

// A GBM buffer behind a PipeWire buffer (its user data).
struct TGbmBuffer {
  gbm_bo* Bo = nullptr;
};

uint32_t GbmFormatOf(uint32_t AVideoFormat) {
  // SPA names bytes in memory order, DRM little-endian words.
  return AVideoFormat == SPA_VIDEO_FORMAT_RGBx   ? GBM_FORMAT_XBGR8888
         : AVideoFormat == SPA_VIDEO_FORMAT_BGRA ? GBM_FORMAT_ARGB8888
                                                 : GBM_FORMAT_XRGB8888;
}

TProducer GProducer;

void OnQuit(void* AData, int) { pw_main_loop_quit(static_cast<TProducer*>(AData)->Loop); }

uint32_t FrameBytes(const TProducer& P) { return P.Width * P.Height * 4; }

const spa_pod* FormatPod(spa_pod_builder& B, const TProducer& P, bool AModifier) {
  spa_pod_frame f;
  spa_pod_builder_push_object(&B, &f, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
  spa_pod_builder_add(&B, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
                      SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format, SPA_POD_Id(P.Format), 0);
  if (AModifier) {
    spa_pod_builder_prop(&B, SPA_FORMAT_VIDEO_modifier, SPA_POD_PROP_FLAG_MANDATORY);
    spa_pod_builder_long(&B, int64_t(P.Gbm ? kModLinear : kModInvalid));
  }
  const bool huge = P.Malformed == "size";
  const spa_rectangle size{huge ? 65536u : P.Width, huge ? 65536u : P.Height};
  const spa_fraction rate{P.Rate, 1};
  spa_pod_builder_add(&B, SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate,
                      SPA_POD_Fraction(&rate), 0);
  return static_cast<const spa_pod*>(spa_pod_builder_pop(&B, &f));
}

void OnStateChanged(void* AData, pw_stream_state, pw_stream_state AState, const char* AError) {
  auto* p = static_cast<TProducer*>(AData);
  if (AState == PW_STREAM_STATE_ERROR)
    std::fprintf(stderr, "producer stream error: %s\n", AError ? AError : "");
  if (!p->NodePrinted && pw_stream_get_node_id(p->Stream) != SPA_ID_INVALID) {
    p->NodePrinted = true;
    std::printf("node %u\n", pw_stream_get_node_id(p->Stream));
  }
  if (p->Timer) {
    timespec start{0, 1}, interval{0, long(1000000000 / p->Rate)};
    if (AState == PW_STREAM_STATE_STREAMING)
      pw_loop_update_timer(pw_main_loop_get_loop(p->Loop), p->Timer, &start, &interval, false);
    else
      pw_loop_update_timer(pw_main_loop_get_loop(p->Loop), p->Timer, nullptr, nullptr, false);
  }
}

void OnParamChanged(void* AData, uint32_t AId, const spa_pod* AParam) {
  auto* p = static_cast<TProducer*>(AData);
  if (AId != SPA_PARAM_Format || !AParam) return;
  p->DmaBufNegotiated = spa_pod_find_prop(AParam, nullptr, SPA_FORMAT_VIDEO_modifier) != nullptr;
  std::printf("format %u modifier %d\n", p->Format, int(p->DmaBufNegotiated));
  uint32_t types = 1u << SPA_DATA_MemFd;
  if (p->Buffers == "daemon") types = (1u << SPA_DATA_MemPtr) | (1u << SPA_DATA_MemFd);
  if (p->DmaBufNegotiated) types = 1u << SPA_DATA_DmaBuf;
  uint8_t buffer[1024];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* params[4];
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(4, 2, 8), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size,
      SPA_POD_Int(int32_t(FrameBytes(*p))), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(int32_t(p->Width * 4)),
      SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int(int32_t(types))));
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header),
      SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header))));
  params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_VideoCrop),
      SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_region))));
  params[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &b, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
      SPA_PARAM_META_size, SPA_POD_Int(kCursorMetaSize)));
  pw_stream_update_params(p->Stream, params, 4);
}

// Memory files of our own, labelled MemFd, or DmaBuf once a modifier was
// negotiated.
void OnAddBuffer(void* AData, pw_buffer* ABuffer) {
  auto* p = static_cast<TProducer*>(AData);
  if (p->Buffers == "daemon") return;
  spa_data& d = ABuffer->buffer->datas[0];
  if (p->Gbm && p->DmaBufNegotiated) {
    // A linear buffer of the render node, handed over as its DMA-BUF; the
    // frames are written through a mapping of the buffer object.
    gbm_bo* bo = gbm_bo_create(p->Gbm, p->Width, p->Height, GbmFormatOf(p->Format), GBM_BO_USE_LINEAR);
    if (!bo) return;
    const int fd = gbm_bo_get_fd(bo);
    if (fd < 0) {
      gbm_bo_destroy(bo);
      return;
    }
    ABuffer->user_data = new TGbmBuffer{bo};
    d.type = SPA_DATA_DmaBuf;
    d.flags = SPA_DATA_FLAG_READWRITE;
    d.fd = fd;
    d.mapoffset = 0;
    d.maxsize = gbm_bo_get_stride(bo) * p->Height;
    d.data = nullptr;
    return;
  }
  const uint32_t bytes = FrameBytes(*p);
  const int fd = memfd_create("vexlo-test-producer", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, bytes) != 0) return;
  void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    close(fd);
    return;
  }
  d.type = p->DmaBufNegotiated ? SPA_DATA_DmaBuf : SPA_DATA_MemFd;
  d.flags = SPA_DATA_FLAG_READWRITE;
  d.fd = fd;
  d.mapoffset = 0;
  d.maxsize = bytes;
  d.data = map;
}

void OnRemoveBuffer(void* AData, pw_buffer* ABuffer) {
  auto* p = static_cast<TProducer*>(AData);
  if (p->Buffers == "daemon") return;
  spa_data& d = ABuffer->buffer->datas[0];
  if (auto* g = static_cast<TGbmBuffer*>(ABuffer->user_data)) {
    if (d.fd >= 0) close(int(d.fd));
    d.fd = -1;
    gbm_bo_destroy(g->Bo);
    delete g;
    ABuffer->user_data = nullptr;
    return;
  }
  if (d.data) munmap(d.data, d.maxsize);
  if (d.fd >= 0) close(int(d.fd));
  d.data = nullptr;
  d.fd = -1;
}

void FillMetas(TProducer& P, spa_buffer* B, uint64_t ANow) {
  if (auto* h = static_cast<spa_meta_header*>(
          spa_buffer_find_meta_data(B, SPA_META_Header, sizeof(spa_meta_header)))) {
    h->pts = int64_t(ANow);
    h->flags = 0;
    h->seq = P.Frame;
    h->dts_offset = 0;
  }
  if (auto* r = static_cast<spa_meta_region*>(
          spa_buffer_find_meta_data(B, SPA_META_VideoCrop, sizeof(spa_meta_region)))) {
    if (P.Malformed == "crop")
      r->region = {{-10, -20}, {320, 240}};
    else if (P.HasCrop)
      r->region = {{P.Crop[0], P.Crop[1]}, {uint32_t(P.Crop[2]), uint32_t(P.Crop[3])}};
    else
      r->region = {{0, 0}, {0, 0}};
  }
  spa_meta* meta = spa_buffer_find_meta(B, SPA_META_Cursor);
  if (!meta || meta->size < kCursorMetaSize) return;
  auto* c = static_cast<spa_meta_cursor*>(meta->data);
  c->id = (P.HasCursor || P.Malformed == "cursor") ? 1 : 0;
  c->flags = 0;
  c->position = {P.CursorX, P.CursorY};
  c->hotspot = {0, 0};
  c->bitmap_offset = sizeof(spa_meta_cursor);
  auto* bitmap = SPA_PTROFF(c, c->bitmap_offset, spa_meta_bitmap);
  bitmap->format = SPA_VIDEO_FORMAT_BGRA;
  const uint32_t side = P.Malformed == "cursor" ? 64 : kCursorSide;
  bitmap->size = {side, side};
  bitmap->stride = int32_t(side * 4);
  bitmap->offset = sizeof(spa_meta_bitmap);
  if (P.Malformed == "cursor") return;
  auto* pixels = SPA_PTROFF(bitmap, bitmap->offset, uint32_t);
  for (uint32_t y = 0; y < kCursorSide; ++y)
    for (uint32_t x = 0; x < kCursorSide; ++x)
      pixels[y * kCursorSide + x] = x == 0 ? 0x00030201u : 0xFF030201u;
}

// The frame's pattern into rows AStride bytes apart, the sending time in
// the first bytes when asked.
void FillPattern(const TProducer& P, uint8_t* ABytes, uint32_t AStride, uint64_t ANow) {
  const bool rgb = P.Format == SPA_VIDEO_FORMAT_RGBx;
  for (uint32_t y = 0; y < P.Height; ++y) {
    uint8_t* row = ABytes + size_t(y) * AStride;
    for (uint32_t x = 0; x < P.Width; ++x) {
      const q3x::test::TPatternColour c = q3x::test::PatternColour(P.Frame, x, y);
      row[x * 4 + 0] = rgb ? c.Red : c.Blue;
      row[x * 4 + 1] = c.Green;
      row[x * 4 + 2] = rgb ? c.Blue : c.Red;
      row[x * 4 + 3] = 0xFF;
    }
  }
  if (P.Stamp) std::memcpy(ABytes, &ANow, sizeof ANow);
}

void OnProcess(void* AData) {
  auto* p = static_cast<TProducer*>(AData);
  pw_buffer* buffer = pw_stream_dequeue_buffer(p->Stream);
  if (!buffer) return;
  spa_buffer* b = buffer->buffer;
  spa_data& d = b->datas[0];
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ns = uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
  ++p->Frame;
  if (auto* g = static_cast<TGbmBuffer*>(buffer->user_data)) {
    uint32_t stride = 0;
    void* mapData = nullptr;
    void* map = gbm_bo_map(g->Bo, 0, 0, p->Width, p->Height, GBM_BO_TRANSFER_WRITE, &stride, &mapData);
    if (map) {
      FillPattern(*p, static_cast<uint8_t*>(map), stride, ns);
      gbm_bo_unmap(g->Bo, mapData);
      d.chunk->offset = 0;
      d.chunk->size = stride * p->Height;
      d.chunk->stride = int32_t(stride);
      d.chunk->flags = 0;
    }
  } else if (d.data && d.maxsize >= FrameBytes(*p)) {
    FillPattern(*p, static_cast<uint8_t*>(d.data), p->Width * 4, ns);
    d.chunk->offset = 0;
    d.chunk->size = FrameBytes(*p);
    d.chunk->stride = int32_t(p->Width * 4);
    d.chunk->flags = 0;
    if (p->Malformed == "chunk") d.chunk->offset = d.maxsize - 64;
    if (p->Malformed == "stride") d.chunk->stride = 0;
  }
  FillMetas(*p, b, ns);
  pw_stream_queue_buffer(p->Stream, buffer);
}

void OnTimer(void* AData, uint64_t) { pw_stream_trigger_process(static_cast<TProducer*>(AData)->Stream); }

bool ParseInts(const char* AText, int32_t* AValues, int ACount) {
  char* end = nullptr;
  for (int i = 0; i < ACount; ++i) {
    AValues[i] = int32_t(std::strtol(AText, &end, 10));
    if (end == AText) return false;
    AText = end + (i + 1 < ACount ? 1 : 0);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  TProducer& p = GProducer;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i], value = argv[i + 1];
    if (option == "--format")
      p.Format = value == "RGBx"   ? SPA_VIDEO_FORMAT_RGBx
                 : value == "BGRA" ? SPA_VIDEO_FORMAT_BGRA
                                   : SPA_VIDEO_FORMAT_BGRx;
    else if (option == "--size")
      std::sscanf(value.c_str(), "%ux%u", &p.Width, &p.Height);
    else if (option == "--rate")
      p.Rate = uint32_t(std::max(1, std::atoi(value.c_str())));
    else if (option == "--buffers")
      p.Buffers = value;
    else if (option == "--crop")
      p.HasCrop = ParseInts(value.c_str(), p.Crop, 4);
    else if (option == "--cursor") {
      int32_t xy[2];
      p.HasCursor = ParseInts(value.c_str(), xy, 2);
      p.CursorX = xy[0], p.CursorY = xy[1];
    } else if (option == "--malformed")
      p.Malformed = value;
    else if (option == "--stamp") {
      p.Stamp = value == "1";
    }
  }
  if (p.Buffers == "gbm") {
    p.RenderNode = open("/dev/dri/renderD128", O_RDWR | O_CLOEXEC);
    if (p.RenderNode < 0) {
      std::printf("skip no render node /dev/dri/renderD128\n");
      return 0;
    }
    p.Gbm = gbm_create_device(p.RenderNode);
    if (!p.Gbm || !gbm_device_is_format_supported(p.Gbm, GbmFormatOf(p.Format), GBM_BO_USE_LINEAR)) {
      std::printf("skip the render node makes no linear buffers of this format\n");
      return 0;
    }
  }
  pw_init(&argc, &argv);
  p.Loop = pw_main_loop_new(nullptr);
  pw_loop_add_signal(pw_main_loop_get_loop(p.Loop), SIGINT, OnQuit, &p);
  pw_loop_add_signal(pw_main_loop_get_loop(p.Loop), SIGTERM, OnQuit, &p);
  static pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.state_changed = OnStateChanged;
  events.param_changed = OnParamChanged;
  events.add_buffer = OnAddBuffer;
  events.remove_buffer = OnRemoveBuffer;
  events.process = OnProcess;
  p.Stream = pw_stream_new_simple(
      pw_main_loop_get_loop(p.Loop), "vexlo-test-producer",
      pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                        "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr),
      &events, &p);
  p.Timer = pw_loop_add_timer(pw_main_loop_get_loop(p.Loop), OnTimer, &p);
  uint8_t buffer[1024];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* formats[2];
  uint32_t count = 0;
  if (p.Buffers == "dmabuf" || p.Buffers == "gbm") formats[count++] = FormatPod(b, p, true);
  formats[count++] = FormatPod(b, p, false);
  auto flags = pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS);
  if (p.Buffers != "daemon") flags = pw_stream_flags(flags | PW_STREAM_FLAG_ALLOC_BUFFERS);
  if (pw_stream_connect(p.Stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, formats, count) != 0) {
    std::fprintf(stderr, "producer: cannot connect its stream\n");
    return 1;
  }
  pw_main_loop_run(p.Loop);
  pw_stream_destroy(p.Stream);
  pw_main_loop_destroy(p.Loop);
  pw_deinit();
  if (p.Gbm) gbm_device_destroy(p.Gbm);
  if (p.RenderNode >= 0) close(p.RenderNode);
  return 0;
}
