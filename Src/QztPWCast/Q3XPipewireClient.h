// The PipeWire stream consumer of the screen-cast library: one object per
// capture. It runs a PipeWire thread loop of its own, connects to the
// portal's PipeWire remote (or the default daemon), offers the video formats
// it reads (with the DMA-BUF modifiers the importer supports, when library
// and server are recent enough), answers the negotiated format with buffer
// and metadata parameters and renegotiates when a DMA-BUF import fails.
//
// Every buffer the stream delivers becomes a frame of the frame queue: only
// the newest buffer of a process event is read, from plain memory, a memory
// file or a DMA-BUF, cropped by the crop metadata; the cursor metadata is
// kept apart and drawn into the frames handed to the host while Looping is
// set. What the compositor sends is checked before it is read: a buffer
// whose metadata, chunk or rows do not lie inside what it holds is skipped
// with a warning, and a format above kMaxFrameSide a side is refused.
//
// Threads: ConnectStream, StartLoop and StopCapture on the caster's thread;
// every PipeWire event, the renegotiation and the buffer processing on the
// loop thread; GetFrame and GetFrameSize on the host's reading thread (one
// reader at a time).
//
// PipeWire's headers stay in the unit: the handles live in its own record.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "QztPWCast/Q3XEGLDMABuffer.h"
#include "QztPWCast/Q3XFrameQueue.h"

struct spa_buffer;
struct spa_meta_cursor;
struct spa_pod;
struct spa_pod_builder;

namespace qztpwcast {

struct tPipeWireVersion {
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Micro = 0;
  bool operator==(const tPipeWireVersion&) const = default;
};

// The versions the negotiation depends on.
inline constexpr tPipeWireVersion kDmaBufTypeVersion{0, 3, 24};
inline constexpr tPipeWireVersion kModifierVersion{0, 3, 33};
inline constexpr tPipeWireVersion kDropOneVersion{0, 3, 40};

// The formats offered, in the order of every offer.
inline constexpr uint32_t kOfferedFormats[4] = {kSpaVideoFormatBGRA, kSpaVideoFormatRGBA, kSpaVideoFormatBGRx,
                                                kSpaVideoFormatRGBx};

// Major, minor and micro from the first three parts of a text split at "."
// (0 for a part that is no number); fewer parts leave AVersion as it was.
void ParsePipeWireVersion(std::string_view AText, tPipeWireVersion& AVersion);
// AVersion is AMinimum or later (signed comparisons).
bool VersionAtLeast(const tPipeWireVersion& AVersion, const tPipeWireVersion& AMinimum);

// One EnumFormat object: video, raw, the format, the modifiers when the list
// is not empty, and the fixed size when AFixedSize is given, else the size
// range. Null when the builder has no room left.
const spa_pod* BuildFormatOffer(spa_pod_builder& ABuilder, uint32_t AFormat,
                                const std::vector<uint64_t>& AModifiers, const TRectSize* AFixedSize);

struct TImageAvailableEvent {
  using TProc = void (*)(void* AContext, const void* ASender, const uint8_t* AData, int32_t AIdx,
                         int32_t AWidth, int32_t AHeight);
  TProc Proc = nullptr;
  void* Context = nullptr;
  explicit operator bool() const { return Proc != nullptr; }
};

struct TCursorPosChangeEvent {
  using TProc = void (*)(void* AContext, const void* ASender, const uint8_t* AData, int32_t AX, int32_t AY,
                         int32_t AWidth, int32_t AHeight);
  TProc Proc = nullptr;
  void* Context = nullptr;
  explicit operator bool() const { return Proc != nullptr; }
};

class TPipeWireScreenCapture {
 public:
  // The modifiers the importer reads for a video format.
  using TModifierQuery = std::function<std::vector<uint64_t>(uint32_t AFormat)>;
  // The DMA-BUF import (the importer's ImageFromDmaBuf unless replaced).
  using TDmaBufImport = std::function<void(TImagePixelData& AResult, const TRectSize& ASize, uint32_t AFormat,
                                           const TPlaneDataArray& APlanes, uint64_t AModifier)>;

  TPipeWireScreenCapture();
  ~TPipeWireScreenCapture();
  TPipeWireScreenCapture(const TPipeWireScreenCapture&) = delete;
  TPipeWireScreenCapture& operator=(const TPipeWireScreenCapture&) = delete;

  // Sets everything up and connects the input stream to node ANodeId over
  // a duplicate of AFd (the default daemon for AFd 0 or less); true when
  // the stream is connected. Called once per object.
  bool ConnectStream(int32_t ANodeId, int32_t AFd, int32_t AWidth, int32_t AHeight);
  // Starts the thread loop when it does not run.
  void StartLoop();
  // Ends the loop thread and releases the stream, core and context; nothing
  // without a thread loop.
  void StopCapture();
  // After a failed import: drops the current modifier (or the whole list on
  // an older server) and signals the renegotiation (loop thread).
  void DropModifierAndRenegotiate();

  // The newest frame, with the cursor drawn in while Looping; true when it
  // holds a picture (host's reading thread).
  bool GetFrame(TCaptureFrame& AFrame);
  // Counter and size of the newest frame; false, outputs untouched, before
  // the first frame.
  bool GetFrameSize(int32_t& AIdx, int32_t& AWidth, int32_t& AHeight);
  // A copy of the cursor, or an empty one.
  TMouseCursor GetCursor() const;
  // Draws the cursor into AFrame: pixels whose alpha is not 0, inside the
  // frame, with the alpha byte cleared.
  void DrawCursor(TCaptureFrame& AFrame) const;
  // The same into AWidth x AHeight packed pixels of 4 bytes (any alignment).
  void DrawCursor(uint8_t* APixels, uint32_t AWidth, uint32_t AHeight) const;
  // Copies the newest frame straight into ABuffer, with the cursor drawn in
  // while Looping (host's reading thread). False, nothing written, before
  // the first frame. Otherwise the counter and size are written, and the
  // pixels only when ASize holds width * height * 4 bytes (ACopied).
  bool CopyFrame(uint8_t* ABuffer, uint32_t ASize, int32_t& AIdx, int32_t& AWidth, int32_t& AHeight,
                 bool& ACopied);

  void Log(TLogKind AKind, std::string_view AMessage) const;
  void LogFmt(TLogKind AKind, const char* AFormat, ...) const __attribute__((format(printf, 3, 4)));

  int32_t InstanceNumber() const { return FInstance; }
  const std::string& StreamName() const { return FStreamName; }
  const std::string& LoopName() const { return FLoopName; }

  std::atomic<bool> Looping{false};
  // Set by the host's thread at any time, read on the loop thread.
  std::atomic<TLogKind> LogLevel{lkError};
  TLogNotifyEvent OnLog;
  TImageAvailableEvent OnImageAvailable;
  TCursorPosChangeEvent OnCursorPosChange;

  // The steps below run on the loop thread in a capture; they are public so
  // that the negotiation and the buffer processing can be driven without a
  // daemon.

  // The formats of ConnectStream: each offered format with the modifiers
  // AQuery gives (when library and server allow modifiers), then without;
  // the modifier list keeps the last format's list. Returns the count.
  size_t BuildInitialFormats(spa_pod_builder& ABuilder, const spa_pod** AFormats,
                             const TModifierQuery& AQuery);
  // The formats of a renegotiation: with the modifier list when it is not
  // empty, then without, always with the size range.
  size_t BuildRenegotiationFormats(spa_pod_builder& ABuilder, const spa_pod** AFormats);
  // Reads a negotiated format into the stream size and current modifier
  // and builds the five buffer and metadata parameters: their count, 0 when
  // the format is refused.
  size_t ApplyFormat(const spa_pod* AFormat, spa_pod_builder& ABuilder, const spa_pod** AParams);
  // Reads one buffer into the frame queue.
  void ProcessBuffer(spa_buffer* ABuffer);

  void SetVersions(const tPipeWireVersion& ALibrary, const tPipeWireVersion& AServer) {
    FLibraryVersion = ALibrary;
    FServerVersion = AServer;
  }
  const tPipeWireVersion& LibraryVersion() const { return FLibraryVersion; }
  const tPipeWireVersion& ServerVersion() const { return FServerVersion; }
  const std::vector<uint64_t>& ModifierList() const { return FModifiers; }
  uint64_t CurrentModifier() const { return FCurrentModifier; }
  uint32_t BufferTypes() const { return FBufferTypes; }
  TRectSize StreamSize() const { return FStreamSize; }
  uint32_t VideoFormat() const { return FVideoFormat; }
  TCaptureFrameQueue& FrameQueue() { return FQueue; }
  // Replaces the importer's ImageFromDmaBuf.
  TDmaBufImport DmaBufImport;

 private:
  struct TPwState;

  // Part of the stream's process event and its helpers (loop thread).
  void ProcessStream();
  bool ProcessCursor(const spa_meta_cursor* ACursor, uint32_t AMetaSize);
  void ProcessDmaBuf(spa_buffer* ABuffer, TImagePixelData& APicture);
  bool GetCrop(spa_buffer* ABuffer, TRectSize& ASize, int32_t& AX, int32_t& AY);
  void WriteFrame(const uint8_t* ASource, const TRectSize& ASize, int32_t AStride, size_t AAvailable);
  void Renegotiate();
  void ParamChanged(uint32_t AId, const spa_pod* AParam);
  void StateChanged(int AOld, int ANew, const char* AError);
  void CoreInfo(const char* AVersion);
  void CoreDone(uint32_t AId, int ASeq);
  void CoreError(const char* AMessage);
  bool Fail(const char* AMessage);
  bool Fail(const std::string& AMessage) { return Fail(AMessage.c_str()); }

  static std::atomic<int32_t> GInstances;

  const int32_t FInstance;
  const std::string FStreamName;
  const std::string FLoopName;
  std::unique_ptr<TPwState> FPw;
  std::unique_ptr<TEGLDMABuffer> FImporter;
  int32_t FNodeId = 0;
  int32_t FRemoteFd = -1;
  TRectSize FRequested;
  TRectSize FStreamSize;
  uint32_t FVideoFormat = 0;
  uint64_t FCurrentModifier = kDrmFormatModInvalid;
  uint32_t FBufferTypes = 0;
  uint64_t FPublished = 0;
  std::mutex FParamLock;
  mutable std::mutex FCursorLock;
  std::vector<uint64_t> FModifiers;
  tPipeWireVersion FServerVersion;
  tPipeWireVersion FLibraryVersion;
  TCaptureFrameQueue FQueue;
  TMouseCursor FCursor;
  TImagePixelData FPicture;  // the DMA-BUF read-back, reused
  std::atomic<bool> FHasStream{false};
  std::atomic<bool> FStopping{false};
};

}  // namespace qztpwcast
