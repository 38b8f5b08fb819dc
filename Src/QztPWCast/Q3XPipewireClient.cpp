/*
 * Captures a PipeWire video node and hands its pictures to a host as packed 32-bit frames, with
 * the mouse cursor kept apart. ConnectStream sets up the loop, core and stream; from then on
 * PipeWire's callbacks drive the work: ParamChanged settles the format, and ProcessStream passes
 * the newest buffer through ProcessBuffer to WriteFrame, which publishes it in FQueue. A DMA-BUF
 * that cannot be imported shortens the modifier list and triggers a new negotiation through an
 * event. The host either gets called back or polls the queue with GetFrame, GetFrameSize and
 * CopyFrame. FParamLock guards the modifier list and FCursorLock the cursor, while the PipeWire
 * handles rely on the thread loop's lock.
 */
#include "QztPWCast/Q3XPipewireClient.h"

#include <fcntl.h>
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace qztpwcast {

// Atomic so that captures constructed on different threads still get distinct numbers for their
// stream, loop and log names.
std::atomic<int32_t> TPipeWireScreenCapture::GInstances{0};

// The PipeWire handles, listeners and event tables of one capture.
struct TPipeWireScreenCapture::TPwState {
  pw_thread_loop* Loop = nullptr;
  pw_context* Context = nullptr;
  pw_core* Core = nullptr;
  pw_stream* Stream = nullptr;
  spa_source* RenegotiateEvent = nullptr;
  // The hooks and event tables below are registered by address, so they have to stay in place for
  // as long as the core and the stream can call back. Holding them in this heap object gives them
  // that fixed address.
  spa_hook CoreListener{};
  spa_hook StreamListener{};
  pw_core_events CoreEvents{};
  pw_stream_events StreamEvents{};
  // Number returned by the latest pw_core_sync. CoreDone compares against it to tell the awaited
  // reply from any other.
  int SyncSeq = 0;
};

namespace {

// These three are passed in this order, default, least and most, to the cursor metadata size range
// in ApplyFormat.
constexpr uint32_t kCursorMetaDefault = 16432;
constexpr uint32_t kCursorMetaMin = 52;
constexpr uint32_t kCursorMetaMax = 589872;

// Reads one decimal part. An empty part, a non-digit or a value above 100000000 gives 0, so "65"
// is 65 but "65-rc1" is 0.
int32_t PwVersionPart(std::string_view APart) {
  int32_t value = 0;
  for (char c : APart) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Checked after each digit, so the next step reaches at most 1000000009 and cannot overflow an
    // int32_t.
    if (value > 100000000) return 0;
  }
  return value;
}

const char* PwBoolText(bool AValue) { return AValue ? "True" : "False"; }

// A mapping of a memory file's buffer.
struct TMMapData {
  // Points at the buffer itself, which is Mapping plus the buffer's offset in the file. Only
  // Mapping may be given to munmap.
  const uint8_t* Data = nullptr;
  // mmap reports failure with MAP_FAILED, not null, so the same value serves here for "nothing to
  // unmap".
  void* Mapping = MAP_FAILED;
  // Length of the whole mapping, the leading offset included, as munmap needs it.
  uint64_t Size = 0;
};

}  // namespace

void ParsePipeWireVersion(std::string_view AText, tPipeWireVersion& AVersion) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = AText.find('.', start);
    parts.push_back(
        AText.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos || parts.size() == 3) break;
    start = dot + 1;
  }
  if (parts.size() < 3) return;
  AVersion = {PwVersionPart(parts[0]), PwVersionPart(parts[1]), PwVersionPart(parts[2])};
}

bool VersionAtLeast(const tPipeWireVersion& AVersion, const tPipeWireVersion& AMinimum) {
  if (AVersion.Major != AMinimum.Major) return AVersion.Major > AMinimum.Major;
  if (AVersion.Minor != AMinimum.Minor) return AVersion.Minor > AMinimum.Minor;
  return AVersion.Micro >= AMinimum.Micro;
}

// Writes one EnumFormat object into the builder and returns a pointer into the builder's buffer,
// so that buffer has to outlive the use of the offer. Null means it did not fit; as the builder's
// offset stays past its size, later offers from the same builder come back null too.
const spa_pod* BuildFormatOffer(spa_pod_builder& ABuilder, uint32_t AFormat,
                                const std::vector<uint64_t>& AModifiers, const TRectSize* AFixedSize) {
  spa_pod_frame object;
  spa_pod_builder_push_object(&ABuilder, &object, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
  spa_pod_builder_add(&ABuilder, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), 0);
  spa_pod_builder_add(&ABuilder, SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), 0);
  spa_pod_builder_add(&ABuilder, SPA_FORMAT_VIDEO_format, SPA_POD_Id(AFormat), 0);
  if (!AModifiers.empty()) {
    // A list holding just the invalid modifier leaves nothing to choose from, so it goes out as a
    // plain value instead of a choice.
    if (AModifiers.size() == 1 && AModifiers[0] == kDrmFormatModInvalid) {
      spa_pod_builder_prop(&ABuilder, SPA_FORMAT_VIDEO_modifier, SPA_POD_PROP_FLAG_MANDATORY);
      spa_pod_builder_long(&ABuilder, int64_t(AModifiers[0]));
    } else {
      // Mandatory means a peer that does not understand modifiers must reject this offer, which is
      // why callers add a second offer without them. The don't-fixate flag keeps the choice open
      // in the negotiated result instead of letting PipeWire settle on one value.
      spa_pod_builder_prop(&ABuilder, SPA_FORMAT_VIDEO_modifier,
                           SPA_POD_PROP_FLAG_MANDATORY | SPA_POD_PROP_FLAG_DONT_FIXATE);
      spa_pod_frame choice;
      spa_pod_builder_push_choice(&ABuilder, &choice, SPA_CHOICE_Enum, 0);
      // The first entry is the default and then a value like the others.
      spa_pod_builder_long(&ABuilder, int64_t(AModifiers[0]));
      for (uint64_t modifier : AModifiers) spa_pod_builder_long(&ABuilder, int64_t(modifier));
      spa_pod_builder_pop(&ABuilder, &choice);
    }
  }
  if (AFixedSize) {
    spa_pod_builder_prop(&ABuilder, SPA_FORMAT_VIDEO_size,
                         SPA_POD_PROP_FLAG_MANDATORY | SPA_POD_PROP_FLAG_DONT_FIXATE);
    spa_pod_builder_rectangle(&ABuilder, AFixedSize->Width, AFixedSize->Height);
  } else {
    // Without a requested size, any size from 1x1 upwards is acceptable; the stream's real size
    // arrives later in ApplyFormat.
    const spa_rectangle least{1, 1};
    const spa_rectangle most{UINT32_MAX, UINT32_MAX};
    spa_pod_builder_add(&ABuilder, SPA_FORMAT_VIDEO_size,
                        SPA_POD_CHOICE_RANGE_Rectangle(&least, &least, &most), 0);
  }
  auto* pod = static_cast<const spa_pod*>(spa_pod_builder_pop(&ABuilder, &object));
  // A builder that ran out of room holds no whole object.
  if (ABuilder.state.offset > ABuilder.size) return nullptr;
  return pod;
}

// The two names are built from FInstance, so FInstance must stay declared before them in the
// class: members are initialised in declaration order, not in the order written here.
TPipeWireScreenCapture::TPipeWireScreenCapture()
    : FInstance(++GInstances),
      FStreamName("vexlo-stream-" + std::to_string(FInstance)),
      FLoopName("pipewire-main-loop-" + std::to_string(FInstance)),
      FPw(std::make_unique<TPwState>()) {}

// Also cleans up after a ConnectStream that failed halfway, since the handles it did create remain
// in FPw.
TPipeWireScreenCapture::~TPipeWireScreenCapture() {
  if (FPw->Loop) StopCapture();
}

void TPipeWireScreenCapture::Log(TLogKind AKind, std::string_view AMessage) const {
  if (LogLevel.load(std::memory_order_relaxed) < AKind || !OnLog) return;
  std::string text = "TPipeWireScreenCapture (" + std::to_string(FInstance) + ") : ";
  text.append(AMessage);
  OnLog(this, AKind, text);
}

// Tests the level before formatting, so a suppressed message costs no formatting. Text beyond 1023
// characters is cut off.
void TPipeWireScreenCapture::LogFmt(TLogKind AKind, const char* AFormat, ...) const {
  if (LogLevel.load(std::memory_order_relaxed) < AKind || !OnLog) return;
  va_list args;
  va_start(args, AFormat);
  char buffer[1024];
  std::vsnprintf(buffer, sizeof buffer, AFormat, args);
  va_end(args);
  Log(AKind, buffer);
}

bool TPipeWireScreenCapture::Fail(const char* AMessage) {
  Log(lkError, AMessage);
  return false;
}

// Brings the capture up in stages and returns false at the first failure, leaving what exists so
// far for StopCapture or the destructor to release. A zero width or height means no fixed size is
// asked for, and a descriptor of zero or less means the default PipeWire connection is used.
bool TPipeWireScreenCapture::ConnectStream(int32_t ANodeId, int32_t AFd, int32_t AWidth, int32_t AHeight) {
  FRequested.SetSize(uint32_t(AWidth), uint32_t(AHeight));
  FImporter = std::make_unique<TEGLDMABuffer>();
  FImporter->OnLog = {[](void* AContext, const void*, TLogKind AKind, std::string_view AMessage) {
                        std::string text = "DMABuffer : ";
                        text.append(AMessage);
                        static_cast<TPipeWireScreenCapture*>(AContext)->Log(AKind, text);
                      },
                      this};
  // EGL comes first because the modifier query below goes through the importer. Failing here
  // leaves PipeWire untouched.
  if (!FImporter->InitEgl()) return false;
  FNodeId = ANodeId;
  FRemoteFd = AFd;
  pw_init(nullptr, nullptr);

  TPwState& pw = *FPw;
  pw.Loop = pw_thread_loop_new(FLoopName.c_str(), nullptr);
  if (!pw.Loop) return Fail("Could not create pipewire main loop");
  pw.Context = pw_context_new(pw_thread_loop_get_loop(pw.Loop), nullptr, 0);
  if (!pw.Context) return Fail("Could not create pipewire context");
  if (pw_thread_loop_start(pw.Loop) < 0) return Fail("Could not start pipewire main loop");
  // Only the client library's version is known at this point. The server's is filled in by
  // CoreInfo, and modifiers are offered only when both are new enough.
  ParsePipeWireVersion(pw_get_library_version(), FLibraryVersion);

  pw.CoreEvents = {};
  pw.CoreEvents.version = PW_VERSION_CORE_EVENTS;
  // PipeWire calls plain C functions, so each lambda captures nothing and finds its object through
  // the data pointer given at registration.
  pw.CoreEvents.info = [](void* AData, const pw_core_info* AInfo) {
    static_cast<TPipeWireScreenCapture*>(AData)->CoreInfo(AInfo ? AInfo->version : nullptr);
  };
  pw.CoreEvents.done = [](void* AData, uint32_t AId, int ASeq) {
    static_cast<TPipeWireScreenCapture*>(AData)->CoreDone(AId, ASeq);
  };
  pw.CoreEvents.error = [](void* AData, uint32_t, int, int, const char* AMessage) {
    static_cast<TPipeWireScreenCapture*>(AData)->CoreError(AMessage);
  };
  pw.StreamEvents = {};
  pw.StreamEvents.version = PW_VERSION_STREAM_EVENTS;
  pw.StreamEvents.state_changed = [](void* AData, pw_stream_state AOld, pw_stream_state ANew,
                                     const char* AError) {
    static_cast<TPipeWireScreenCapture*>(AData)->StateChanged(AOld, ANew, AError);
  };
  pw.StreamEvents.param_changed = [](void* AData, uint32_t AId, const spa_pod* AParam) {
    static_cast<TPipeWireScreenCapture*>(AData)->ParamChanged(AId, AParam);
  };
  pw.StreamEvents.process = [](void* AData) { static_cast<TPipeWireScreenCapture*>(AData)->ProcessStream(); };

  // The loop's thread is already running. Holding its lock from here on keeps callbacks from
  // running against half-built state; every later exit has to release it, which is what unlockFail
  // is for.
  pw_thread_loop_lock(pw.Loop);
  auto unlockFail = [&](const std::string& AMessage) {
    pw_thread_loop_unlock(pw.Loop);
    return Fail(AMessage);
  };
  if (AFd > 0) {
    // PipeWire takes ownership of the descriptor it connects with and closes it. Giving it a
    // duplicate leaves the caller's AFd open and still the caller's to close.
    const int duplicate = fcntl(AFd, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0) {
      const int error = errno;
      char text[512];
      std::snprintf(text, sizeof text, "Could not duplicate file descriptor. Error %d : %s", error,
                    std::strerror(error));
      return unlockFail(text);
    }
    pw.Core = pw_context_connect_fd(pw.Context, duplicate, nullptr, 0);
  } else {
    pw.Core = pw_context_connect(pw.Context, nullptr, 0);
  }
  if (!pw.Core) return unlockFail("Could not connect to pipewire context");
  pw_core_add_listener(pw.Core, &pw.CoreListener, &pw.CoreEvents, this);
  pw.RenegotiateEvent = pw_loop_add_event(
      pw_thread_loop_get_loop(pw.Loop),
      [](void* AData, uint64_t) { static_cast<TPipeWireScreenCapture*>(AData)->Renegotiate(); }, this);
  if (!pw.RenegotiateEvent) return unlockFail("Could not add renegotiate event.");
  // The server's version comes with the core's info, before the sync is done.
  pw.SyncSeq = pw_core_sync(pw.Core, PW_ID_CORE, pw.SyncSeq);
  // Waiting releases the lock so that the loop can deliver the info and done events, and takes it
  // again before returning. As the lock was held since the sync was sent, the reply cannot be
  // handled before this wait has begun. CoreError ends the wait as well.
  pw_thread_loop_wait(pw.Loop);

  pw.Stream =
      pw_stream_new(pw.Core, FStreamName.c_str(), pw_properties_new_string("pipewire.client.reuse=0"));
  if (!pw.Stream) return unlockFail("Failed to create PipeWire stream " + FStreamName);
  FHasStream = true;
  // Added before connecting, so that the first state and format events are not missed.
  pw_stream_add_listener(pw.Stream, &pw.StreamListener, &pw.StreamEvents, this);

  uint8_t buffer[2048];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* formats[8];
  const size_t count = BuildInitialFormats(
      builder, formats, [this](uint32_t AFormat) { return FImporter->QueryDmaBufModifiers(AFormat); });
  LogFmt(lkDebug, "Connecting to pipewire stream %d.", FNodeId);
  // A node id of -1 turns into 0xFFFFFFFF here, which is PW_ID_ANY: the session manager then picks
  // the target.
  if (pw_stream_connect(pw.Stream, PW_DIRECTION_INPUT, uint32_t(FNodeId), PW_STREAM_FLAG_AUTOCONNECT, formats,
                        uint32_t(count)) != 0)
    return unlockFail("Could not connect receiving stream.");
  Log(lkInfo, "PipeWire remote opened.");
  pw_thread_loop_unlock(pw.Loop);
  return true;
}

// Offers each format with modifiers first and then without, so the peer prefers a modifier but can
// fall back to plain buffers. The modifiers are asked for per format, and an empty answer just
// leaves out the first of the two offers.
size_t TPipeWireScreenCapture::BuildInitialFormats(spa_pod_builder& ABuilder, const spa_pod** AFormats,
                                                   const TModifierQuery& AQuery) {
  // Both sides must be set: a request of 1920x0 is treated as no request at all.
  const bool fixed = FRequested.Width != 0 && FRequested.Height != 0;
  const bool modifiers =
      VersionAtLeast(FLibraryVersion, kModifierVersion) && VersionAtLeast(FServerVersion, kModifierVersion);
  size_t count = 0;
  auto add = [&](const spa_pod* APod) {
    // An offer that did not fit is left out, so the array holds only whole objects and count stays
    // in step with it.
    if (APod) AFormats[count++] = APod;
  };
  for (uint32_t format : kOfferedFormats) {
    if (modifiers && AQuery) {
      std::vector<uint64_t> list = AQuery(format);
      std::lock_guard<std::mutex> lock(FParamLock);
      FModifiers = std::move(list);
      if (!FModifiers.empty())
        add(BuildFormatOffer(ABuilder, format, FModifiers, fixed ? &FRequested : nullptr));
    }
    add(BuildFormatOffer(ABuilder, format, {}, fixed ? &FRequested : nullptr));
  }
  return count;
}

// Builds the offers anew from what is left in FModifiers, without querying the importer again,
// because that would bring back the modifier just dropped. The requested size is not repeated; any
// size is accepted. Once the list is empty only the plain offers remain.
size_t TPipeWireScreenCapture::BuildRenegotiationFormats(spa_pod_builder& ABuilder,
                                                         const spa_pod** AFormats) {
  std::lock_guard<std::mutex> lock(FParamLock);
  size_t count = 0;
  for (uint32_t format : kOfferedFormats) {
    if (!FModifiers.empty())
      if (const spa_pod* pod = BuildFormatOffer(ABuilder, format, FModifiers, nullptr))
        AFormats[count++] = pod;
    if (const spa_pod* pod = BuildFormatOffer(ABuilder, format, {}, nullptr)) AFormats[count++] = pod;
  }
  return count;
}

void TPipeWireScreenCapture::CoreInfo(const char* AVersion) {
  if (AVersion) ParsePipeWireVersion(AVersion, FServerVersion);
}

void TPipeWireScreenCapture::CoreDone(uint32_t AId, int ASeq) {
  // Other replies are ignored, so ConnectStream is not woken before the server has worked through
  // everything sent ahead of the sync.
  if (AId == PW_ID_CORE && ASeq == FPw->SyncSeq) pw_thread_loop_signal(FPw->Loop, false);
}

void TPipeWireScreenCapture::CoreError(const char* AMessage) {
  Log(lkError, std::string("Pipewire server error: ") + (AMessage ? AMessage : ""));
  // Without this signal a server error during the handshake would leave ConnectStream waiting for
  // a done event that may not come.
  pw_thread_loop_signal(FPw->Loop, false);
}

void TPipeWireScreenCapture::StateChanged(int, int ANew, const char* AError) {
  std::string name;
  switch (ANew) {
    case PW_STREAM_STATE_UNCONNECTED:
      name = "Unconnected";
      break;
    case PW_STREAM_STATE_CONNECTING:
      name = "Connecting";
      break;
    case PW_STREAM_STATE_PAUSED:
      name = "Paused";
      break;
    case PW_STREAM_STATE_STREAMING:
      name = "Streaming";
      break;
    case PW_STREAM_STATE_ERROR:
      Log(lkError, std::string("PipeWire stream state error: ") + (AError ? AError : ""));
      name = "Error";
      break;
    default:
      name = "Unknown : " + std::to_string(ANew);
  }
  Log(lkDebug, "Stream state is now: " + name);
}

// Answers an agreed format with the buffer and metadata layout wanted for it. Other parameters and
// a cleared format end here; during a stop a cleared format is expected, so it is not reported as
// an error.
void TPipeWireScreenCapture::ParamChanged(uint32_t AId, const spa_pod* AParam) {
  LogFmt(lkInfo, "PipeWire stream format changed (Id: %d, Have new format : %s).", int(AId),
         PwBoolText(AParam != nullptr));
  if (!AParam || AId != SPA_PARAM_Format) {
    if (!FStopping) Log(lkError, "Params not OK, Exiting !");
    return;
  }
  uint8_t buffer[4096];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* params[5];
  const size_t count = ApplyFormat(AParam, builder, params);
  // Zero means the format was refused, and no parameters are sent for it.
  if (count == 0) return;
  Log(lkDebug, "Updating stream params");
  pw_stream_update_params(FPw->Stream, params, uint32_t(count));
  Log(lkDebug, "Done Updating stream params");
}

// Stores size, pixel format and modifier for the buffers that follow, then writes five parameter
// objects into AParams, which must have room for them. On a refusal FStreamSize is reset, so that
// buffers are not read with the sides of an earlier format.
size_t TPipeWireScreenCapture::ApplyFormat(const spa_pod* AFormat, spa_pod_builder& ABuilder,
                                           const spa_pod** AParams) {
  spa_video_info_raw info{};
  if (spa_format_video_raw_parse(AFormat, &info) < 0) {
    FStreamSize = {};
    Log(lkWarning, "Stream format cannot be read, format refused");
    return 0;
  }
  // Everything below is sized from these sides: a format beyond what a
  // frame may hold is refused before anything is allocated for it.
  const TRectSize size{info.size.width, info.size.height};
  if (!size.IsBounded()) {
    FStreamSize = {};
    LogFmt(lkWarning, "Stream size %ux%u exceeds %ux%u, format refused", size.Width, size.Height,
           kMaxFrameSide, kMaxFrameSide);
    return 0;
  }
  // Four bytes per pixel: 1920x1080 gives a stride of 7680 and a buffer of 8294400 bytes. This
  // relies on the bound check above, as the products are 32-bit.
  const uint32_t stride = SPA_ROUND_UP_N(size.Width * 4, 4);
  const uint32_t bufferSize = size.Height * stride;
  LogFmt(lkDebug, "Detected size : %dx%d", int(size.Width), int(size.Height));
  FStreamSize = size;
  FVideoFormat = info.format;
  const bool hasModifier = spa_pod_find_prop(AFormat, nullptr, SPA_FORMAT_VIDEO_modifier) != nullptr;
  LogFmt(lkDebug, "Found modifier : %s", PwBoolText(hasModifier));
  // The invalid modifier stands for "none was negotiated" and is passed on to the importer as
  // such.
  FCurrentModifier = hasModifier ? info.modifier : kDrmFormatModInvalid;
  LogFmt(lkDebug, "Modifier is : %" PRId64, int64_t(FCurrentModifier));
  // One bit per SPA data type. MemPtr, MemFd and DmaBuf are 1, 2 and 3, so the mask is 14 with
  // DMA-BUF and 6 without.
  FBufferTypes = hasModifier || VersionAtLeast(FServerVersion, kDmaBufTypeVersion)
                     ? (1u << SPA_DATA_MemPtr) | (1u << SPA_DATA_MemFd) | (1u << SPA_DATA_DmaBuf)
                     : (1u << SPA_DATA_MemPtr) | (1u << SPA_DATA_MemFd);
  LogFmt(lkDebug, "Buffer types is : %d", int(FBufferTypes));

  AParams[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &ABuilder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_size,
      SPA_POD_Int(int32_t(bufferSize)), SPA_PARAM_BUFFERS_stride, SPA_POD_Int(int32_t(stride)),
      SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(8, 1, 32), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int(int32_t(FBufferTypes))));
  // Metadata comes with buffers only if it is asked for here. The header and crop sizes are fixed,
  // while the cursor's is a range because its bitmap varies.
  AParams[1] = static_cast<const spa_pod*>(
      spa_pod_builder_add_object(&ABuilder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                                 SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(32)));
  AParams[2] = static_cast<const spa_pod*>(
      spa_pod_builder_add_object(&ABuilder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                                 SPA_POD_Id(SPA_META_VideoCrop), SPA_PARAM_META_size, SPA_POD_Int(16)));
  AParams[3] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &ABuilder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor),
      SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(kCursorMetaDefault, kCursorMetaMin, kCursorMetaMax)));
  AParams[4] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &ABuilder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_VideoDamage), SPA_PARAM_META_size, SPA_POD_CHOICE_RANGE_Int(256, 1, 256)));
  return 5;
}

// Called when a DMA-BUF could not be imported. Newer servers let a single modifier be taken away;
// for older ones the whole list goes, which leaves only the offers without modifiers.
void TPipeWireScreenCapture::DropModifierAndRenegotiate() {
  LogFmt(lkWarning, "Dropping DMA-BUF modifier: %" PRId64 " and trying to renegotiate stream parameters",
         int64_t(FCurrentModifier));
  {
    std::lock_guard<std::mutex> lock(FParamLock);
    if (VersionAtLeast(FServerVersion, kDropOneVersion)) {
      // Removes the last entry equal to the current modifier: with A, B, C and B current, A and C
      // remain. The base of a reverse iterator lies one element further on, hence the step to the
      // next one before erasing.
      for (auto it = FModifiers.rbegin(); it != FModifiers.rend(); ++it)
        if (*it == FCurrentModifier) {
          FModifiers.erase(std::next(it).base());
          break;
        }
    } else {
      FModifiers.clear();
    }
  }
  // The event makes the loop run Renegotiate later. Changing the stream's parameters right here
  // would happen in the middle of processing one of its buffers.
  if (FPw->Loop && FPw->RenegotiateEvent)
    pw_loop_signal_event(pw_thread_loop_get_loop(FPw->Loop), FPw->RenegotiateEvent);
}

void TPipeWireScreenCapture::Renegotiate() {
  // The loop's lock is recursive, so taking it inside a loop callback does not block.
  pw_thread_loop_lock(FPw->Loop);
  uint8_t buffer[2047];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* formats[8];
  const size_t count = BuildRenegotiationFormats(builder, formats);
  // StopCapture clears the stream under this same lock, so an event still pending at that time
  // finds null and does nothing.
  if (FPw->Stream) pw_stream_update_params(FPw->Stream, formats, uint32_t(count));
  pw_thread_loop_unlock(FPw->Loop);
}

void TPipeWireScreenCapture::StartLoop() {
  if (FPw->Loop && pw_thread_loop_start(FPw->Loop) != 0) Log(lkError, "Failed to start pipewire main loop");
}

// Takes everything down in reverse order of dependence and may be called repeatedly, as a null
// Loop ends it at once. It joins the loop's thread, so it must not be called from that thread, and
// that includes the host's image and cursor callbacks.
void TPipeWireScreenCapture::StopCapture() {
  TPwState& pw = *FPw;
  if (!pw.Loop) return;
  // Set before the disconnect, which clears the format and may deliver empty buffers; the messages
  // for those are then held back.
  FStopping = true;
  // The stream goes while the loop's thread still runs. PipeWire's data
  // thread hands the stream's buffers to the loop, and once the loop has
  // stopped it runs such a hand-over itself, on the data thread, beside
  // whatever the stopping thread does next.
  pw_thread_loop_lock(pw.Loop);
  FHasStream = false;
  if (pw.Stream) {
    pw_stream_disconnect(pw.Stream);
    pw_stream_destroy(pw.Stream);
    pw.Stream = nullptr;
  }
  pw_thread_loop_unlock(pw.Loop);
  // Must be called without the lock: the loop's thread needs it to finish, and this call waits for
  // that thread.
  pw_thread_loop_stop(pw.Loop);
  pw_thread_loop_lock(pw.Loop);
  // The event source belongs to the loop and the core to the context, so each goes before its
  // owner, and the loop itself goes last.
  if (pw.RenegotiateEvent) {
    pw_loop_destroy_source(pw_thread_loop_get_loop(pw.Loop), pw.RenegotiateEvent);
    pw.RenegotiateEvent = nullptr;
  }
  if (pw.Core) {
    pw_core_disconnect(pw.Core);
    pw.Core = nullptr;
  }
  if (pw.Context) {
    pw_context_destroy(pw.Context);
    pw.Context = nullptr;
  }
  pw_thread_loop_unlock(pw.Loop);
  pw_thread_loop_destroy(pw.Loop);
  pw.Loop = nullptr;
}

// Buffer processing.

void TPipeWireScreenCapture::ProcessStream() {
  Log(lkDebug, "Processing stream");
  pw_stream* stream = FPw->Stream;
  pw_buffer* newest = nullptr;
  // Drains the queue and keeps only the newest buffer. With three waiting, the first two go
  // straight back unread, so a slow consumer drops pictures instead of falling behind.
  while (pw_buffer* buffer = pw_stream_dequeue_buffer(stream)) {
    if (newest) pw_stream_queue_buffer(stream, newest);
    newest = buffer;
  }
  if (!newest) {
    Log(lkDebug, "Stream has no buffer to process");
    return;
  }
  if (newest->buffer) ProcessBuffer(newest->buffer);
  // Every dequeued buffer has to be queued again, or the stream runs out of buffers. It comes last
  // because the producer may overwrite the contents from then on.
  pw_stream_queue_buffer(stream, newest);
}

void TPipeWireScreenCapture::ProcessBuffer(spa_buffer* ABuffer) {
  Log(lkDebug, "Processing buffer");
  // Handled before the picture, because a buffer with an empty chunk can still carry a cursor
  // move. An id of 0 means there is no new cursor data.
  if (const spa_meta* meta = spa_buffer_find_meta(ABuffer, SPA_META_Cursor);
      meta && meta->data && meta->size >= sizeof(spa_meta_cursor)) {
    const auto* cursor = static_cast<const spa_meta_cursor*>(meta->data);
    if (cursor->id != 0 && !ProcessCursor(cursor, meta->size)) {
      Log(lkWarning, "Cursor bitmap lies outside its metadata, buffer skipped");
      return;
    }
  }
  spa_data* data = ABuffer->n_datas > 0 ? &ABuffer->datas[0] : nullptr;
  if (!data || !data->chunk || data->chunk->size == 0) {
    if (!FStopping) Log(lkWarning, "Empty buffer, exiting");
    return;
  }
  if (FStreamSize.Area() == 0) {
    Log(lkWarning, "Buffer without an accepted format, buffer skipped");
    return;
  }
  const spa_chunk& chunk = *data->chunk;
  const bool inMemory = data->type == SPA_DATA_MemPtr || data->type == SPA_DATA_MemFd;
  // Summed in 64 bits: an offset of 4294967295 with a size of 2 would wrap to 1 in 32 bits and
  // pass.
  if (inMemory && uint64_t(chunk.offset) + chunk.size > data->maxsize) {
    Log(lkWarning, "Buffer chunk lies outside its data, buffer skipped");
    return;
  }

  const uint8_t* source = nullptr;
  size_t available = 0;
  TMMapData map;
  switch (data->type) {
    case SPA_DATA_MemPtr:
      Log(lkDebug, "Direct data pointer received");
      source = static_cast<const uint8_t*>(data->data);
      available = data->maxsize;
      break;
    case SPA_DATA_MemFd: {
      Log(lkDebug, "Processing MMap buffer");
      // Reading a mapping past the end of its file raises SIGBUS: the file
      // must hold the whole buffer.
      struct stat status {};
      // The file is mapped from its start, since mmap accepts only page-aligned offsets. An offset
      // of 100 with 4096 bytes of data therefore maps 4196 bytes, and the data begins 100 bytes
      // in.
      map.Size = uint64_t(data->maxsize) + data->mapoffset;
      if (fstat(int(data->fd), &status) != 0 || uint64_t(status.st_size) < map.Size) {
        Log(lkWarning, "Memory file is smaller than its buffer");
      } else if (map.Size > 0) {
        map.Mapping = mmap(nullptr, map.Size, PROT_READ, MAP_PRIVATE, int(data->fd), 0);
        if (map.Mapping != MAP_FAILED) {
          map.Data = static_cast<const uint8_t*>(map.Mapping) + data->mapoffset;
          source = map.Data;
          available = data->maxsize;
        }
      }
      break;
    }
    case SPA_DATA_DmaBuf:
      ProcessDmaBuf(ABuffer, FPicture);
      // An empty picture means the import failed. The renegotiation has been requested by then,
      // and source stays null.
      if (!FPicture.empty()) {
        source = FPicture.data();
        available = FPicture.size();
      }
      break;
    default:
      Log(lkError, "Unknown buffer data type");
  }

  if (!source) {
    Log(lkError, "Did not extract source data from buffer");
  } else {
    TRectSize size;
    int32_t x = 0, y = 0;
    if (GetCrop(ABuffer, size, x, y)) {
      int32_t stride = chunk.stride;
      LogFmt(lkInfo, "Stride : %d ", stride);
      // The read-back picture is packed.
      if (data->type == SPA_DATA_DmaBuf && stride > int32_t(FStreamSize.Width * 4))
        stride = int32_t(FStreamSize.Width * 4);
      const uint64_t start = uint64_t(uint32_t(y)) * uint64_t(stride < 0 ? 0 : stride) + uint64_t(x) * 4;
      if (stride <= 0) {
        LogFmt(lkWarning, "Buffer stride %d is not positive, buffer skipped", stride);
      } else if (start >= available ||
                 uint64_t(size.Height - 1) * uint64_t(stride) + uint64_t(size.Width) * 4 >
                     available - start) {
        Log(lkWarning, "Buffer rows lie outside its data, buffer skipped");
      } else {
        WriteFrame(source + start, size, stride, available - start);
      }
    }
  }
  // The rows are read straight from the mapping, so it can go only after WriteFrame has returned.
  if (map.Mapping != MAP_FAILED) munmap(map.Mapping, map.Size);
  // The read-back storage is kept for the next buffer; its picture is gone.
  FPicture.clear();
}

// Collects descriptor, stride and offset of each plane and has the picture read back into
// APicture. An empty APicture on return is the sign of failure.
void TPipeWireScreenCapture::ProcessDmaBuf(spa_buffer* ABuffer, TImagePixelData& APicture) {
  APicture.clear();
  Log(lkDebug, "Processing DMA buffer");
  const uint32_t planes = ABuffer->n_datas;
  LogFmt(lkDebug, "DMA buffer plane count : %d", int(planes));
  if (planes == 0) {
    Log(lkInfo, "DMA buffer is empty, exit");
    return;
  }
  TPlaneDataArray planeData(planes);
  for (uint32_t i = 0; i < planes; ++i) {
    const spa_data& d = ABuffer->datas[i];
    planeData[i].Fd = int32_t(d.fd);
    planeData[i].Stride = d.chunk ? uint32_t(d.chunk->stride) : 0;
    planeData[i].Offset = d.chunk ? d.chunk->offset : 0;
  }
  // A host-supplied import takes precedence over the built-in one, which is then not tried even if
  // the host's leaves the picture empty.
  if (DmaBufImport)
    DmaBufImport(APicture, FStreamSize, FVideoFormat, planeData, FCurrentModifier);
  else if (FImporter)
    FImporter->ImageFromDmaBuf(APicture, FStreamSize, FVideoFormat, planeData, FCurrentModifier);
  if (APicture.empty()) DropModifierAndRenegotiate();
}

// Decides which part of the stream's picture to deliver. A crop counts only if it is nonzero and
// smaller than the stream on both axes; otherwise the whole picture is used. False means the
// metadata is unusable and the buffer is skipped.
bool TPipeWireScreenCapture::GetCrop(spa_buffer* ABuffer, TRectSize& ASize, int32_t& AX, int32_t& AY) {
  const auto* crop = static_cast<const spa_meta_region*>(
      spa_buffer_find_meta_data(ABuffer, SPA_META_VideoCrop, sizeof(spa_meta_region)));
  if (crop &&
      (crop->region.size.width > FStreamSize.Width || crop->region.size.height > FStreamSize.Height)) {
    Log(lkError, "Stream metadata sizes are wrong");
    return false;
  }
  const bool applies = crop && crop->region.size.width != 0 && crop->region.size.height != 0 &&
                       crop->region.size.width < FStreamSize.Width &&
                       crop->region.size.height < FStreamSize.Height;
  if (!applies) {
    ASize = FStreamSize;
    AX = AY = 0;
    return true;
  }
  ASize.SetSize(crop->region.size.width, crop->region.size.height);
  AX = crop->region.position.x;
  AY = crop->region.position.y;
  if (AX < 0 || AY < 0) {
    LogFmt(lkWarning, "Crop position %d,%d is negative, buffer skipped", AX, AY);
    return false;
  }
  // A position that would push the crop over the edge falls back to 0 on that axis: 800 wide at
  // 1200 in a 1920 wide stream ends at 2000, so it is read from column 0.
  if (int64_t(AX) + ASize.Width > int64_t(FStreamSize.Width)) AX = 0;
  if (int64_t(AY) + ASize.Height > int64_t(FStreamSize.Height)) AY = 0;
  return true;
}

// Copies the rows into the queue's back frame and publishes it only once it is complete. Readers
// take a counter above zero as the mark of a real frame, so a failed copy sets it back to 0.
void TPipeWireScreenCapture::WriteFrame(const uint8_t* ASource, const TRectSize& ASize, int32_t AStride,
                                        size_t AAvailable) {
  TCaptureFrame& frame = FQueue.GetBackFrame();
  ++FPublished;
  frame.Counter = int32_t(uint32_t(FPublished));
  if (!frame.SetSize(ASize) || !frame.CopyRows(ASource, AStride, AAvailable)) {
    // Checked by the caller: a frame that cannot be filled is not published.
    frame.Counter = 0;
    return;
  }
  // Hosts get blue in the lowest byte whichever format was negotiated, so the RGB orders are
  // swapped before the frame becomes visible.
  if (FVideoFormat == kSpaVideoFormatRGBx || FVideoFormat == kSpaVideoFormatRGBA) frame.SwapRedBlue();
  FQueue.PushFrame();
  // The pointer refers to the frame's own storage, so a host that needs the pixels after the call
  // has to copy them.
  if (OnImageAvailable)
    OnImageAvailable.Proc(OnImageAvailable.Context, this,
                          reinterpret_cast<const uint8_t*>(frame.Pixels.data()), frame.Counter,
                          int32_t(frame.Size.Width), int32_t(frame.Size.Height));
}

// Updates the shared cursor from the metadata. False means a bitmap that does not fit, and the
// stored position then stays as it was.
bool TPipeWireScreenCapture::ProcessCursor(const spa_meta_cursor* ACursor, uint32_t AMetaSize) {
  TMouseCursor copy;
  {
    std::lock_guard<std::mutex> lock(FCursorLock);
    // An offset of 0 means that only the position changed, and the stored shape is kept.
    if (ACursor->bitmap_offset > 0) {
      // The bitmap header, then its pixels at the header's own offset, all
      // inside the metadata.
      const uint64_t headerEnd = uint64_t(ACursor->bitmap_offset) + sizeof(spa_meta_bitmap);
      if (headerEnd > AMetaSize) return false;
      spa_meta_bitmap bitmap;
      // Copied out because the offset comes from the producer and need not be aligned for the
      // struct.
      std::memcpy(&bitmap, reinterpret_cast<const uint8_t*>(ACursor) + ACursor->bitmap_offset, sizeof bitmap);
      if (bitmap.size.width != 0 && bitmap.size.height != 0) {
        const uint64_t pixelsAt = uint64_t(ACursor->bitmap_offset) + bitmap.offset;
        const uint64_t bytes = uint64_t(bitmap.size.width) * bitmap.size.height * 4;
        // A 64x64 bitmap takes 16384 bytes. Comparing with the remaining room, after checking
        // pixelsAt, keeps the subtraction from wrapping.
        if (pixelsAt > AMetaSize || bytes > AMetaSize - pixelsAt) return false;
        if (!FCursor.SetSize(bitmap.size.width, bitmap.size.height)) return false;
        FCursor.CopyPixels(reinterpret_cast<const uint8_t*>(ACursor) + pixelsAt, size_t(bytes));
      }
    }
    FCursor.Position.SetPoint(ACursor->position.x, ACursor->position.y);
    if (OnCursorPosChange) copy = FCursor;
  }
  // Called after the lock is released and on a copy, so the host may call GetCursor from its
  // callback without blocking on a mutex this thread already holds.
  if (OnCursorPosChange)
    OnCursorPosChange.Proc(OnCursorPosChange.Context, this,
                           reinterpret_cast<const uint8_t*>(copy.Pixels.data()), copy.Position.X,
                           copy.Position.Y, int32_t(copy.Width), int32_t(copy.Height));
  return true;
}

// The host's side.

TMouseCursor TPipeWireScreenCapture::GetCursor() const {
  std::lock_guard<std::mutex> lock(FCursorLock);
  if (FCursor.IsEmpty()) return {};
  return FCursor;
}

void TPipeWireScreenCapture::DrawCursor(TCaptureFrame& AFrame) const {
  if (AFrame.Pixels.size() < size_t(AFrame.Size.Width) * AFrame.Size.Height) return;
  DrawCursor(reinterpret_cast<uint8_t*>(AFrame.Pixels.data()), AFrame.Size.Width, AFrame.Size.Height);
}

// Paints onto packed rows; APixels must hold AWidth * AHeight * 4 bytes. It works on a copy of the
// cursor, so the cursor lock is not held while drawing.
void TPipeWireScreenCapture::DrawCursor(uint8_t* APixels, uint32_t AWidth, uint32_t AHeight) const {
  const TMouseCursor cursor = GetCursor();
  if (cursor.IsEmpty()) return;
  const int64_t width = AWidth, height = AHeight;
  for (uint32_t r = 0; r < cursor.Height; ++r) {
    // Signed 64-bit arithmetic lets the cursor hang over any edge: at Y = -5 its first five rows
    // are skipped and row 5 lands on frame row 0.
    const int64_t row = int64_t(cursor.Position.Y) + r;
    if (row < 0 || row >= height) continue;
    for (uint32_t c = 0; c < cursor.Width; ++c) {
      const uint32_t pixel = cursor.Pixels[size_t(r) * cursor.Width + c];
      // There is no blending: fully transparent pixels are skipped, and any other replaces the
      // frame's pixel with its alpha cleared, so 0x80FF0000 is written as 0x00FF0000.
      if ((pixel >> 24) == 0) continue;
      const int64_t column = int64_t(cursor.Position.X) + c;
      if (column < 0 || column >= width) continue;
      const uint32_t drawn = pixel & 0x00FFFFFF;
      std::memcpy(APixels + size_t(row * width + column) * 4, &drawn, 4);
    }
  }
}

// False means there is no stream or no frame yet. True with ACopied false means ABuffer was too
// small; index and size are filled in by then, so the caller can enlarge the buffer and call
// again, though a newer frame may have arrived meanwhile.
bool TPipeWireScreenCapture::CopyFrame(uint8_t* ABuffer, uint32_t ASize, int32_t& AIdx, int32_t& AWidth,
                                       int32_t& AHeight, bool& ACopied) {
  ACopied = false;
  if (!FHasStream || !GetFrameSize(AIdx, AWidth, AHeight)) return false;
  // The reader's slot that GetFrameSize took: the writer leaves it alone
  // until the next swap.
  const TCaptureFrame& frame = FQueue.PeekFrontFrame();
  const uint32_t bytes = frame.Size.Width * frame.Size.Height * 4u;
  if (ASize < bytes || frame.Pixels.size() * 4 < bytes) return true;
  if (bytes > 0) std::memcpy(ABuffer, frame.Pixels.data(), bytes);
  // Drawn into the caller's copy, not the queued frame, so reading the same frame again after a
  // cursor move leaves no old cursor behind.
  if (Looping) DrawCursor(ABuffer, frame.Size.Width, frame.Size.Height);
  ACopied = true;
  return true;
}

// Copies the latest frame, which may be the one returned before; callers can tell by its Counter.
// Before the first frame AFrame is still overwritten, but the result is false.
bool TPipeWireScreenCapture::GetFrame(TCaptureFrame& AFrame) {
  if (!FHasStream) return false;
  FQueue.SwapIfNew();
  AFrame = FQueue.PeekFrontFrame();
  const bool result = AFrame.Counter > 0;
  if (Looping) DrawCursor(AFrame);
  return result;
}

// Not a pure query: it moves the reader on to the newest frame, and CopyFrame depends on that. The
// outputs are left alone when there is no frame.
bool TPipeWireScreenCapture::GetFrameSize(int32_t& AIdx, int32_t& AWidth, int32_t& AHeight) {
  FQueue.SwapIfNew();
  const TCaptureFrame& frame = FQueue.PeekFrontFrame();
  if (frame.Counter <= 0) return false;
  AIdx = frame.Counter;
  AWidth = int32_t(frame.Size.Width);
  AHeight = int32_t(frame.Size.Height);
  return true;
}

}  // namespace qztpwcast
