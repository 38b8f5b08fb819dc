/*
 * Composes video frames with a blurred or replaced background. Process shrinks the I420 frame,
 * passes it to the segmentation library and gives the returned mask to HandleReturnedMask, which
 * enlarges it and blends the input with the background into the output. In blur mode the
 * background is made from the same shrunken frame, on a worker thread if so configured. Frames,
 * resizes and background changes take turns under FEngineLock, while smaller locks guard the frame
 * slots, conversion buffers, settings and blur signals. A frame that cannot be composed is copied
 * through.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMediapipe.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "Packages/Logging/Q3XLinuxExcept.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// Lock guards both pointers. A null Library makes the next engine use the default segmentation
// API.
struct TBlurEngineHolder {
  std::mutex Lock;
  std::shared_ptr<TMediapipe> Engine;
  TSelfieSegmentationLibrary* Library = nullptr;
};

// The holder is allocated once and not destroyed, so a library callback or filter that runs during
// static destruction still finds a valid lock.
TBlurEngineHolder& BlurEngineHolder() {
  static TBlurEngineHolder* holder = new TBlurEngineHolder;
  return *holder;
}

// Directories, missing files and the empty path all count as no file; a symbolic link is judged by
// what it points to.
bool RegularFileExists(const std::string& APath) {
  struct stat st {};
  return !APath.empty() && ::stat(APath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The engine a library callback is for: the process's engine, when it is
// the instance named (0 names it too) and enabled.
std::shared_ptr<TMediapipe> BlurCallbackEngine(uint64_t AInstance, const char* ANilText) {
  std::shared_ptr<TMediapipe> engine = MediapipeEngine();
  // The instance number is the engine's address, as InitGraph gave it to the library. An engine is
  // published only after its constructor has finished, so callbacks raised while its graph is
  // being built find no engine here and are dropped.
  if (!engine || !engine->Enabled() || (AInstance != 0 && AInstance != uint64_t(uintptr_t(engine.get())))) {
    LogHook()->LogDebug(nullptr, "mediapipe\tMediaPipe filter no longer active");
    return nullptr;
  }
  if (AInstance == 0) LogHook()->LogDebug(nullptr, std::string("MediaPipe (Lib): ") + ANilText);
  return engine;
}

// Both callbacks swallow every exception, because none may unwind through the C library that
// called them. The shared pointer they hold keeps the engine alive until they return, even if
// ResetMediapipeEngine runs meanwhile.
extern "C" void MediapipeLogCallback(uint64_t AInstance, const VexloSegmentationString* aMsg) {
  try {
    const std::shared_ptr<TMediapipe> engine =
        BlurCallbackEngine(AInstance, "NewMediapipeCallbackLog -> InstanceID is nil ?");
    if (!engine) return;
    std::string text;
    // The last counted character is left out, so a length of 6 logs five characters.
    if (aMsg && aMsg->strArray && aMsg->length > 0) text.assign(aMsg->strArray, aMsg->length - 1);
    LogHook()->LogDebug(engine.get(), "MEDIAPIPE_LIB\t" + text);
  } catch (...) {
  }
}

extern "C" void MediapipeResultCallback(uint64_t AInstance, const VexloFrameData* aFrame) {
  try {
    const std::shared_ptr<TMediapipe> engine =
        BlurCallbackEngine(AInstance, "NewMediapipeCallBackFlux-> sender is nil ?");
    if (!engine || !aFrame) return;
    TFrameData copy;
    // The library's plain record is put into the engine's own frame type, which
    // NewCallBackFluxMethode takes. That method drops it unless the call comes from the thread now
    // composing a frame.
    static_cast<VexloFrameData&>(copy) = *aFrame;
    engine->NewCallBackFluxMethode(copy);
  } catch (...) {
  }
}

// The trace of the frame routine that caught a failure and of its callers
// (by then the frames of the raise are unwound), one line a frame, from the
// caller on. The frame's thread runs no other program for it: each place
// is an address in its module, to be resolved later.
__attribute__((noinline)) std::string HandlerStackTrace() {
  return FormatStackTrace(CaptureExceptionStack(__builtin_return_address(0)), false);
}

}  // namespace

// A decoded picture as premultiplied 32-bit pixels (cairo's and libyuv's
// ARGB byte order on this little-endian machine).
struct TDecodedPicture {
  int32_t Width = 0, Height = 0;
  // Rows follow each other without padding; FitBackgroundPicture relies on this when it gives
  // cairo a stride of Width * 4.
  std::vector<uint32_t> Pixels;
};

namespace {

// Reads the picture's size from its header first, so that a picture too
// large is refused before it is decoded.
bool LoadBackgroundPicture(const TObject* ASender, const std::string& AFile, TDecodedPicture& APicture) {
  int width = 0, height = 0;
  if (!gdk_pixbuf_get_file_info(AFile.c_str(), &width, &height) || width <= 0 || height <= 0) {
    LogHook()->LogWarning(ASender, "SetBackgroundImage: \"%s\" is no picture this program reads", {AFile});
    return false;
  }
  // The product is formed in 64 bits, so the side and byte limits are compared before anything can
  // overflow.
  if (width > BackgroundMaxSide || height > BackgroundMaxSide ||
      int64_t(width) * int64_t(height) * 4 > BackgroundMaxBytes) {
    LogHook()->LogWarning(
        ASender, "SetBackgroundImage: picture \"%s\" of %dx%d refused: larger than %dx%d or %d MiB decoded",
        {AFile, width, height, BackgroundMaxSide, BackgroundMaxSide,
         int32_t(BackgroundMaxBytes / (1024 * 1024))});
    return false;
  }
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(AFile.c_str(), &error);
  if (!pixbuf) {
    LogHook()->LogWarning(ASender, "SetBackgroundImage: cannot read \"%s\": %s",
                          {AFile, std::string(error ? error->message : "")});
    if (error) g_error_free(error);
    return false;
  }
  // The size, channel count and row stride are taken from the decoded picture, not from the
  // header, and the pixel buffer is sized by them. The pixbuf reference is dropped on both return
  // paths below.
  const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf), rowstride = gdk_pixbuf_get_rowstride(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  // The decoder may disagree with the header it read first.
  if (w <= 0 || h <= 0 || w > BackgroundMaxSide || h > BackgroundMaxSide ||
      int64_t(w) * int64_t(h) * 4 > BackgroundMaxBytes || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 ||
      channels < 3) {
    g_object_unref(pixbuf);
    return false;
  }
  const guint8* data = gdk_pixbuf_read_pixels(pixbuf);
  APicture.Width = w;
  APicture.Height = h;
  APicture.Pixels.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    // Rows of a pixbuf may be padded, so a row is found by its stride rather than by width times
    // channels.
    const guint8* row = data + size_t(y) * size_t(rowstride);
    for (int x = 0; x < w; ++x) {
      const guint8* p = row + size_t(x) * size_t(channels);
      const uint32_t a = alpha ? p[3] : 255;
      // Cairo expects colours already multiplied by alpha. Adding 127 rounds to the nearest value:
      // 200 at alpha 128 becomes (25600 + 127) / 255 = 100, and at alpha 255 every colour keeps
      // its value.
      const uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
      APicture.Pixels[size_t(y) * size_t(w) + size_t(x)] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  g_object_unref(pixbuf);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life
// ---------------------------------------------------------------------------

TMediapipe::TMediapipe(const TMediaPipeConfig& AConfig, TSelfieSegmentationLibrary* ALibrary) {
  FOldRatioUserDetection = 0;
  SetSize(1920, 1080);
  // The configuration must be in place before Initialise, because InitGraph turns it into the text
  // from which the graph is built.
  FConfig = AConfig;
  LogHook()->LogInfo(this, "TMediapipe.Config:\n" + FConfig.ToString());
  FLibYuvWrapper = Make<TLibYuvWrapper>();
  Initialise(ALibrary);
  // With adaptive blurring both levels start at 100 and ConvertI420toGray then moves them frame by
  // frame. Otherwise they start at the same 17 and 150 as the defaults of TMaskLevels.
  if (FConfig.AdaptiveBlurring) {
    FLevelForceBlack = 100;
    FLevelForceWhite = 100;
  } else {
    FLevelForceBlack = 17;
    FLevelForceWhite = 150;
  }
  // The worker starts last, when the members it reads have been set up.
  if (FConfig.ThreadedBlurring) FBlurThread = TQ3XJoinableThread([this] { BlurThreadExecute(); });
}

TMediapipe::~TMediapipe() {
  // The worker is idle by now, since Process joins a blur it started before it returns. The frames
  // can therefore be freed before the thread is stopped.
  Uninitialise();
  if (FBlurThread.Joinable()) {
    {
      // The flag is set under the lock the worker holds while testing it, so the change cannot
      // slip in between the worker's test and its sleep.
      std::lock_guard g(FBlurLock);
      FBlurTerminated = true;
    }
    FBlurChanged.notify_all();
    FBlurThread.Join();
  }
}

// Without an API the engine stays not ready and disabled, and Process only copies. With one, the
// callbacks are registered before the graph is created. A graph that fails to build does not clear
// the ready flag.
void TMediapipe::Initialise(TSelfieSegmentationLibrary* ALibrary) {
  FGraphID = 0;
  FSelfieSegmentationApi = ALibrary ? ALibrary->GetApi() : GetSelfieSegmentationApi();
  FBlurringFilterIsReady = FSelfieSegmentationApi != nullptr;
  if (FBlurringFilterIsReady) {
    FSelfieSegmentationApi->SetResultCallBack(&MediapipeResultCallback);
    FSelfieSegmentationApi->SetCallbackLog(&MediapipeLogCallback);
    InitGraph();
  }
  FEnabled = FBlurringFilterIsReady;
}

void TMediapipe::Uninitialise() {
  // Waits for a frame that is being composed, so that its buffers and graph are not taken away
  // beneath it.
  std::lock_guard lock(FEngineLock);
  DeallocateFrames();
  for (const std::unique_ptr<TSizeState>& state : FParkedSizes) FreeSizeState(*state);
  FParkedSizes.clear();
  {
    std::lock_guard g(FLargeBufferLock);
    FColorConversionBufferPool.Clear();
  }
  try {
    if (FSelfieSegmentationApi) {
      // This has to run while FBlurringFilterIsReady is still true, because DoneGraph does nothing
      // once the flag is cleared. The flag and the API pointer are therefore reset afterwards.
      DoneGraph();
      FSelfieSegmentationApi = nullptr;
    }
  } catch (const std::exception& e) {
    LogHook()->LogInfo(this, std::string("TMediapipe.Uninitialise -> Error on unload ....") + e.what());
  }
  FBlurringFilterIsReady = false;
  FEnabled = false;
}

void TMediapipe::InitGraph() {
  if (!FBlurringFilterIsReady) return;
  // The library's own path is stored in the configuration, so a later RestartGraph uses the same
  // one.
  if (FConfig.ResourcePath.empty()) FConfig.ResourcePath = FSelfieSegmentationApi->GetResourcePath();
  const std::string text = FConfig.ToMediaPipeConfig();
  LogHook()->LogInfo(this, "TMediaPipe.InitGraph -> Mediapipe Config = " + text);
  // The engine's address goes along as the instance number that the callbacks bring back. Zero
  // means success; after a failure FGraphID keeps the 0 that Initialise or DoneGraph gave it.
  if (FSelfieSegmentationApi->CreateGraph(uint64_t(uintptr_t(this)), text) == 0)
    FGraphID = FSelfieSegmentationApi->GetGraphID();
}

void TMediapipe::DoneGraph() {
  if (!FBlurringFilterIsReady) return;
  FGraphID = 0;
  FSelfieSegmentationApi->ReleaseGraph();
}

// Process calls this after the library reports an error. Frame sizes, mask levels and the enabled
// flag are left as they are.
void TMediapipe::RestartGraph() {
  if (!FBlurringFilterIsReady) return;
  DoneGraph();
  InitGraph();
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

void TMediapipe::UpdateForceLevels() {
  // Adaptive blurring overrides the configured pairs and sets the learned levels back to 100.
  // Without it, radius 3 in blurring mode selects the light blurring pair, and every other
  // combination selects the normal pair, including radius 3 with blurring off.
  if (FConfig.AdaptiveBlurring) {
    FLevelForceBlack = 100;
    FLevelForceWhite = 100;
  } else if (FBlurringMode && FBlurringRadius == 3) {
    FLevelForceBlack = FBFilterMAxBackgroundValueLightBlurring.load();
    FLevelForceWhite = FBFilterMinUserValueLightBlurring.load();
  } else {
    FLevelForceBlack = FBFilterMAxBackgroundValue.load();
    FLevelForceWhite = FBFilterMinUserValue.load();
  }
}

void TMediapipe::SetBlurringMode(bool AValue) {
  // The exchange tells whether the value changed. Setting the same mode again must not reset the
  // levels that adaptive blurring has reached.
  if (FBlurringMode.exchange(AValue) != AValue) UpdateForceLevels();
}

void TMediapipe::SetBlurringRadius(int32_t AValue) {
  if (FBlurringRadius.exchange(AValue) != AValue) UpdateForceLevels();
}

// Only stores the four values. They reach the levels in use at the next UpdateForceLevels, which
// SetBlurringMode and SetBlurringRadius call when their own value changes.
void TMediapipe::SetLevelValues(int32_t AMinUser, int32_t AMaxBackground, int32_t AMinUserLight,
                                int32_t AMaxBackgroundLight) {
  FBFilterMinUserValue = AMinUser;
  FBFilterMAxBackgroundValue = AMaxBackground;
  FBFilterMinUserValueLightBlurring = AMinUserLight;
  FBFilterMAxBackgroundValueLightBlurring = AMaxBackgroundLight;
}

std::string TMediapipe::GetBackgroundImageFile() {
  std::lock_guard g(FSettingsLock);
  return FBackgroundFile;
}

TMediapipeModel TMediapipe::ActualModel() {
  // The model belongs to the current size and is swapped with it, so it is read under the engine's
  // lock; the caller may wait for a frame to finish.
  std::lock_guard lock(FEngineLock);
  return FConfig.ActualModel;
}

void TMediapipe::SegmentationSize(int32_t& AWidth, int32_t& AHeight) {
  std::lock_guard lock(FEngineLock);
  AWidth = FIMAGE_MEDIAPIPE_W;
  AHeight = FIMAGE_MEDIAPIPE_H;
}

int32_t TMediapipe::ColorConversionBuffersPooled() {
  std::lock_guard g(FLargeBufferLock);
  return FColorConversionBufferPool.BufferCount;
}

void TMediapipe::SetSize(int32_t AWidth, int32_t AHeight) {
  if (!FBlurringFilterIsReady) return;
  std::lock_guard lock(FEngineLock);
  SelectSizeLocked(AWidth, AHeight);
}

// Exchanges everything that depends on the frame size, so the same call both parks and restores.
// Swapping with a fresh TSizeState stores the current size there and leaves the engine with empty
// slots; swapping with a parked one brings its frames, pool and fitted background back. A new
// member that depends on the size must be added here, or one size would work with another's value.
void TMediapipe::SwapSizeState(TSizeState& AState) {
  std::lock_guard g(FFrameLock);
  std::swap(FIMAGE_W, AState.Width);
  std::swap(FIMAGE_H, AState.Height);
  std::swap(FIMAGE_MEDIAPIPE_W, AState.SegmentationWidth);
  std::swap(FIMAGE_MEDIAPIPE_H, AState.SegmentationHeight);
  std::swap(FConfig.ActualModel, AState.Model);
  std::swap(FFrames, AState.Frames);
  std::swap(FFramePool.Frames, AState.Pool.Frames);
  std::swap(FFramePool.FrameCount, AState.Pool.FrameCount);
  std::swap(FFittedBackground, AState.FittedBackground);
}

void TMediapipe::FreeSizeState(TSizeState& AState) {
  std::lock_guard g(FFrameLock);
  // The input and output slots wrap the caller's memory, so their data must not be released here.
  for (int32_t k = 0; k < FrameKindCount; ++k)
    if (k != fkInput && k != fkOutput) AState.Frames[size_t(k)].ReleaseData();
  AState.Frames = {};
  AState.Pool.Clear();
}

// Makes a size current; the caller holds FEngineLock. Filters with different sizes share the
// engine, so the frames of recent sizes are parked instead of freed. With A current and B parked,
// a frame of size B parks A and restores B without new allocations.
void TMediapipe::SelectSizeLocked(int32_t AWidth, int32_t AHeight) {
  const bool usable = AWidth > 0 && AHeight > 0 && AWidth <= 8192 && AHeight <= 8192;
  // An unusable size never takes this shortcut. It goes on to SetSizeLocked, which sets the size
  // to 0 x 0.
  if (usable && AWidth == FIMAGE_W && AHeight == FIMAGE_H) return;
  // The current size's work is kept for its next frame.
  std::unique_ptr<TSizeState> current;
  if (FIMAGE_W > 0 && FIMAGE_H > 0) {
    current = std::make_unique<TSizeState>();
    SwapSizeState(*current);
  } else {
    DeallocateFrames();
  }
  const auto kept = std::find_if(FParkedSizes.begin(), FParkedSizes.end(), [&](const auto& AState) {
    return usable && AState->Width == AWidth && AState->Height == AHeight;
  });
  if (kept != FParkedSizes.end()) {
    // The engine's own state is empty at this point, so after the swap the parked entry holds
    // nothing worth keeping and is erased.
    SwapSizeState(**kept);
    FParkedSizes.erase(kept);
  } else {
    SetSizeLocked(AWidth, AHeight);
  }
  if (current) {
    // The outgoing size is inserted only now. Any earlier, the insertion would invalidate the
    // iterator found above, and the trimming could discard the very size being looked for.
    FParkedSizes.insert(FParkedSizes.begin(), std::move(current));
    while (FParkedSizes.size() > MaxParkedSizes) {
      // The front holds the most recently used size, so the one dropped from the back has been
      // idle longest. Its buffers are released explicitly before the entry goes.
      FreeSizeState(*FParkedSizes.back());
      FParkedSizes.pop_back();
    }
  }
}

void TMediapipe::SetSizeLocked(int32_t AWidth, int32_t AHeight) {
  // The flag covers the whole rebuild and is cleared on the failure path too, before the exception
  // travels on.
  FInSetSizeMode = true;
  try {
    DeallocateFrames();
    {
      // Conversion buffers of the old size would never be asked for again.
      std::lock_guard g(FLargeBufferLock);
      FColorConversionBufferPool.Clear();
    }
    // A size no frame can have leaves the engine without frames: every
    // frame is then copied through.
    const bool usable = AWidth > 0 && AHeight > 0 && AWidth <= 8192 && AHeight <= 8192;
    FIMAGE_W = usable ? AWidth : 0;
    FIMAGE_H = usable ? AHeight : 0;
    // From 720 rows up the direct kernels replace the library's I420 blend even when the
    // configuration does not ask for them. This method does not clear the flag again.
    if (!FConfig.DirectBlend && AHeight >= 720) FUseDirectBlend = true;
    if (FConfig.Model == mmAuto) {
      // The frame's shape picks the model: 1280 x 720 gives 1.78 and selects mmLandscape if the
      // configured toggle is lower. A height of 0 counts as ratio 0, which avoids the division.
      const double ratio = AHeight != 0 ? double(AWidth) / double(AHeight) : 0.0;
      FConfig.ActualModel = ratio > FConfig.ModelToggleTreshold ? mmLandscape : mmNormal;
    } else {
      FConfig.ActualModel = FConfig.Model;
    }
    if (FSelfieSegmentationApi && FSelfieSegmentationApi->GetGraphID() != 0) {
      const TGraphInformations info = FSelfieSegmentationApi->GetGraphInformations();
      if (FConfig.ActualModel == mmNormal) {
        FIMAGE_MEDIAPIPE_W = int32_t(info.Width1x1);
        FIMAGE_MEDIAPIPE_H = int32_t(info.Height1x1);
      } else {
        FIMAGE_MEDIAPIPE_W = int32_t(info.Width16x9);
        FIMAGE_MEDIAPIPE_H = int32_t(info.Height16x9);
      }
      // A size the library makes up is bounded like a frame's.
      if (FIMAGE_MEDIAPIPE_W < 0 || FIMAGE_MEDIAPIPE_H < 0 || FIMAGE_MEDIAPIPE_W > 4096 ||
          FIMAGE_MEDIAPIPE_H > 4096)
        FIMAGE_MEDIAPIPE_W = FIMAGE_MEDIAPIPE_H = 0;
    }
    InitFrames();
    // The background is fitted to this size when a frame needs it.
    FFittedBackground = 0;
  } catch (...) {
    FInSetSizeMode = false;
    throw;
  }
  FInSetSizeMode = false;
}

// ---------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------

void TMediapipe::KindSpec(TFrameKind AKind, int32_t& AWidth, int32_t& AHeight,
                          TQ3XColorFormat& AFormat) const {
  using enum TQ3XColorFormat;
  // Kinds come in two sizes: that of the frame, and the smaller one the segmentation model works
  // at. A frame's kind alone therefore fixes its dimensions and format.
  bool full = true;
  switch (AKind) {
    case fkLRGB:
    case fkLRGB2:
    case fkBlurring:
    case fkBlurring2:
    case fkBlurring3:
    case fkTmp32:
    case fkTmpMask:
    case fkMaskRGBA:
      full = false;
      AFormat = RGB32;
      break;
    case fkTmp24:
    case fkLRGB24:
    case fkMediaPipeProcess:
      full = false;
      AFormat = RGB24;
      break;
    case fkMediaPipeGray:
      full = false;
      AFormat = Gray256;
      break;
    case fkLRGB1:
    case fkMask1:
    case fkMask2:
    case fkMaskAlpha:
    case fkMask3:
      AFormat = RGB32;
      break;
    // Masks in I420 form, the backgrounds and the person frame fall here, as full-size I420. A new
    // kind of segmentation size must be listed above, or it gets a frame of the wrong size.
    default:
      AFormat = I420;
      break;
  }
  AWidth = full ? FIMAGE_W : FIMAGE_MEDIAPIPE_W;
  AHeight = full ? FIMAGE_H : FIMAGE_MEDIAPIPE_H;
}

// Slots are filled on first use. The reference is to the slot itself, so after ReleaseFrame it
// shows an empty record. FData can still be null, when the size for that kind is 0.
TFrameData& TMediapipe::GetFrame(TFrameKind AKind) {
  if (FFrames[AKind].FLength == 0) AllocateFrame(AKind);
  return FFrames[AKind];
}

void TMediapipe::AllocateFrame(TFrameKind AKind) {
  // Input and output are wrapped around the caller's buffers by Process and get no memory of their
  // own.
  if (AKind == fkInput || AKind == fkOutput || AKind == fkColorConversion) return;
  int32_t width, height;
  TQ3XColorFormat format;
  KindSpec(AKind, width, height, format);
  TFrameData frame;
  {
    // The pool is tried first. The lock is given up before a new frame is created, so that
    // allocating does not hold up other users of the slots, and taken again to store the result.
    std::lock_guard g(FFrameLock);
    if (!FFramePool.FindFrame(width, height, format, frame)) frame = TFrameData();
  }
  if (!frame.FData) {
    // A frame of no pixels owns no buffer.
    if (width <= 0 || height <= 0) {
      frame.FWidth = width;
      frame.FHeight = height;
      frame.FColorFormat = int32_t(format);
    } else {
      frame = TFrameData::Create(width, height, format);
    }
  }
  std::lock_guard g(FFrameLock);
  FFrames[AKind] = frame;
}

// Hands the buffer to the pool for the next frame of the same size and format, and empties the
// slot. Releasing an empty slot does nothing, so callers need not know whether the frame was used.
void TMediapipe::ReleaseFrame(TFrameKind AKind) {
  std::lock_guard g(FFrameLock);
  TFrameData& slot = FFrames[AKind];
  if (slot.FLength > 0) {
    FFramePool.AddFrame(slot);
    slot = TFrameData();
  }
}

// Frees the slots and the pool of the current size only; parked sizes go through FreeSizeState.
void TMediapipe::DeallocateFrames() {
  std::lock_guard g(FFrameLock);
  for (int32_t k = 0; k < FrameKindCount; ++k)
    if (k != fkInput && k != fkOutput) {
      FFrames[size_t(k)].ReleaseData();
      FFrames[size_t(k)] = TFrameData();
    }
  FFramePool.Clear();
}

void TMediapipe::InitFrames() {
  if (FIMAGE_W == 0 || FIMAGE_H == 0) return;
  std::lock_guard g(FFrameLock);
  for (TFrameData& f : FFrames) f = TFrameData();
}

TFrameData& TMediapipe::BackgroundFrame(TFrameKind AKind) {
  // This is read before GetFrame, which would itself allocate the frame. Only a frame newly made
  // by this call is painted, so an installed picture is not overwritten.
  const bool built = FFrames[AKind].FLength > 0;
  TFrameData& frame = GetFrame(AKind);
  if (!built && frame.FData) {
    const int32_t cw = (FIMAGE_W + 1) / 2;
    uint8_t* y = frame.FData;
    uint8_t* u = y + size_t(FIMAGE_W) * size_t(FIMAGE_H);
    uint8_t* v = u + size_t(cw) * size_t((FIMAGE_H + 1) / 2);
    // What the conversion makes of an empty picture: black, or white for the
    // clean background.
    FLibYuvWrapper->I420Rect(y, FIMAGE_W, u, cw, v, cw, 0, 0, FIMAGE_W, FIMAGE_H,
                             AKind == fkCleanBackground ? 235 : 16, 128, 128);
  }
  return frame;
}

// ---------------------------------------------------------------------------
// Conversions
// ---------------------------------------------------------------------------

void TMediapipe::ConvertToRGB32(const TYUVProperties& AProps, const uint8_t* ASource, int32_t ASourceLength,
                                uint8_t* ATarget) {
  // Three routes, by cost: 32-bit input is scaled directly, input that needs no resizing is
  // converted directly, and the rest is converted at its own size and then scaled. The scaled
  // picture lands at the output rectangle's corner, which lies Top * width + Left pixels into the
  // target.
  const int32_t inW = AProps.Input.Width, inH = AProps.Input.Height, outW = AProps.Output.Width;
  uint8_t* target =
      ATarget + (size_t(AProps.AROutputRect.Top) * size_t(outW) + size_t(AProps.AROutputRect.Left)) * 4;
  if (AProps.Input.Format == TQ3XColorFormat::RGB32) {
    FLibYuvWrapper->ARGBScale(ASource, 4 * inW, inW, inH, target, 4 * outW, AProps.AROutputWidth,
                              AProps.AROutputHeight, 2);
    return;
  }
  const uint32_t fourcc = ColorFormatToFourCC(AProps.Input.Format);
  if (!AProps.NeedToResize) {
    FLibYuvWrapper->ConvertToARGB(ASource, ASourceLength, ATarget, 4 * outW, 0, 0, inW, inH, inW, inH, 0,
                                  fourcc);
    return;
  }
  // The intermediate picture takes four bytes a pixel, 8,294,400 for 1920 x 1080. The pool's lock
  // is held only while the buffer is taken and returned, so conversions on two threads do not wait
  // for each other.
  TLargeBuffer temp;
  {
    std::lock_guard g(FLargeBufferLock);
    temp = FColorConversionBufferPool.Get(4 * inW * inH);
  }
  FLibYuvWrapper->ConvertToARGB(ASource, ASourceLength, temp.Buffer, 4 * inW, 0, 0, inW, inH, inW, inH, 0,
                                fourcc);
  FLibYuvWrapper->ARGBScale(temp.Buffer, 4 * inW, inW, inH, target, 4 * outW, AProps.AROutputWidth,
                            AProps.AROutputHeight, 2);
  std::lock_guard g(FLargeBufferLock);
  FColorConversionBufferPool.AddOrFree(temp);
}

// Writes the three planes one behind the other, as the blends expect them. Unlike ConvertToRGB32,
// the resized picture fills the whole output and ignores the output rectangle.
void TMediapipe::ConvertToI420(const TYUVProperties& AProps, const uint8_t* ASource, int32_t ASourceLength,
                               uint8_t* ATarget) {
  const int32_t inW = AProps.Input.Width, inH = AProps.Input.Height;
  const int32_t outW = AProps.Output.Width, outH = AProps.Output.Height;
  const int32_t outCW = AProps.Output.HalfWidth();
  uint8_t* y = ATarget;
  uint8_t* u = y + size_t(outW) * size_t(outH);
  uint8_t* v = u + size_t(outCW) * size_t(AProps.Output.HalfHeight());
  const uint32_t fourcc = ColorFormatToFourCC(AProps.Input.Format);
  if (!AProps.NeedToResize) {
    FLibYuvWrapper->ConvertToI420(ASource, ASourceLength, y, outW, u, outCW, v, outCW, 0, 0, inW, inH, inW,
                                  inH, 0, fourcc);
    return;
  }
  const int32_t inCW = AProps.Input.HalfWidth(), inCH = AProps.Input.HalfHeight();
  TLargeBuffer temp;
  {
    std::lock_guard g(FLargeBufferLock);
    // One full plane and two quarter planes: 640 x 480 needs 307200 + 2 x 76800 = 460800 bytes.
    temp = FColorConversionBufferPool.Get(inW * inH + 2 * inCW * inCH);
  }
  uint8_t* ty = temp.Buffer;
  uint8_t* tu = ty + size_t(inW) * size_t(inH);
  uint8_t* tv = tu + size_t(inCW) * size_t(inCH);
  FLibYuvWrapper->ConvertToI420(ASource, ASourceLength, ty, inW, tu, inCW, tv, inCW, 0, 0, inW, inH, inW, inH,
                                0, fourcc);
  FLibYuvWrapper->I420Scale(ty, inW, tu, inCW, tv, inCW, inW, inH, y, outW, u, outCW, v, outCW, outW, outH,
                            2);
  std::lock_guard g(FLargeBufferLock);
  FColorConversionBufferPool.AddOrFree(temp);
}

// The caller supplies the buffer for the sums because two threads may blur at once: the background
// blur uses FBlurSums, the frame path FFrameSums.
void TMediapipe::BoxBlur(const TFrameData& ASource, TFrameData& ATarget, int32_t ARadius,
                         std::vector<int32_t>& ASums) {
  const int32_t w = ASource.FWidth, h = ASource.FHeight;
  if (!ASource.FData || !ATarget.FData || w <= 0 || h <= 0) return;
  // The running sums hold 2 x radius + 2 rows of four sums a pixel (the
  // pixel library bounds the radius by the height and half the width).
  const int32_t radius = std::clamp(ARadius, 0, std::max(0, std::min(h, w / 2 - 1)));
  // A 256 x 144 picture asked for radius 200 gets min(144, 127) = 127. At width 2 or 3 the limit
  // is 0, and the picture is only copied.
  if (radius < 1) {
    FLibYuvWrapper->ARGBCopy(ASource.FData, 4 * w, ATarget.FData, 4 * w, w, h);
    return;
  }
  // Radius 3 at width 256 needs 8 x 256 x 4 = 8192 sums. The buffer only grows, so later frames of
  // the same size reuse it.
  const size_t needed = size_t(2 * radius + 2) * size_t(w) * 4;
  if (ASums.size() < needed) ASums.resize(needed);
  FLibYuvWrapper->ARGBBlur(ASource.FData, 4 * w, ATarget.FData, 4 * w, ASums.data(), 4 * w, w, h, radius);
}

// ---------------------------------------------------------------------------
// Background blur
// ---------------------------------------------------------------------------

void TMediapipe::BlurBackground() {
  // Takes the small blurred picture in fkBlurring up to frame size through the scratch frame
  // fkMask3, then writes it as I420 to fkWorkBackground1. fkBlurring is not released, so this can
  // be repeated from the same blur.
  TFrameData& small = GetFrame(fkBlurring);
  TFrameData& big = GetFrame(fkMask3);
  FLibYuvWrapper->ARGBScale(small.FData, 4 * small.FWidth, small.FWidth, small.FHeight, big.FData,
                            4 * FIMAGE_W, FIMAGE_W, FIMAGE_H, 2);
  TFrameData& background = GetFrame(fkWorkBackground1);
  ConvertToI420(InitialiseYUVproperties(FIMAGE_H, FIMAGE_W, TQ3XColorFormat::RGB32, FIMAGE_H, FIMAGE_W,
                                        TQ3XColorFormat::I420, false),
                big.FData, big.FLength, background.FData);
  ReleaseFrame(fkMask3);
}

// fkLRGB must already hold the shrunken frame. Blurring before enlarging is cheaper and reaches
// further: when 256 columns stand for 1280, a radius of 3 covers about 15 columns of the frame.
void TMediapipe::BlurInput() {
  BoxBlur(GetFrame(fkLRGB), GetFrame(fkBlurring), FBlurringRadius, FBlurSums);
  BlurBackground();
}

void TMediapipe::StartBlur() {
  if (!FConfig.ThreadedBlurring) {
    BlurInput();
    return;
  }
  // The worker's frames exist before it starts, so that it never allocates
  // a slot the frame thread reads.
  GetFrame(fkBlurring);
  GetFrame(fkWorkBackground1);
  {
    std::lock_guard g(FBlurLock);
    // Running is set here and not by the worker. Otherwise a JoinBlur that came before the worker
    // woke would find nothing running and return too early.
    FBlurStart = true;
    FBlurRunning = true;
  }
  FBlurChanged.notify_all();
  std::this_thread::yield();
}

// Waits 20 ms at most and returns false if the blur is still going. Its callers follow it with
// JoinBlur, so a late blur delays the frame but is not read half finished.
bool TMediapipe::WaitForBlurEnd() {
  if (!FConfig.ThreadedBlurring) return true;
  std::unique_lock g(FBlurLock);
  return FBlurChanged.wait_for(g, std::chrono::milliseconds(20), [this] { return !FBlurRunning; });
}

// Waits without a limit, and returns at once if no blur is running, so calling it twice for one
// frame does no harm.
void TMediapipe::JoinBlur() {
  if (!FConfig.ThreadedBlurring) return;
  std::unique_lock g(FBlurLock);
  FBlurChanged.wait(g, [this] { return !FBlurRunning; });
}

void TMediapipe::BlurThreadExecute() {
  for (;;) {
    {
      std::unique_lock g(FBlurLock);
      // The wait also ends after 4 ms without a signal, in which case the loop simply goes round.
      // Termination is tested before a pending start, so a stopping engine begins no new blur.
      FBlurChanged.wait_for(g, std::chrono::milliseconds(4),
                            [this] { return FBlurStart || FBlurTerminated; });
      if (FBlurTerminated) return;
      if (!FBlurStart) continue;
      FBlurStart = false;
    }
    try {
      BlurInput();
    } catch (const std::exception& e) {
      LogHook()->LogInfo(this, std::string("TMediapipe.BlurInput -> Error Exception message = ") + e.what());
    }
    {
      // This is reached after a logged failure as well. If the flag stayed set, JoinBlur would
      // keep the frame thread waiting for ever.
      std::lock_guard g(FBlurLock);
      FBlurRunning = false;
    }
    FBlurChanged.notify_all();
    std::this_thread::yield();
  }
}

// ---------------------------------------------------------------------------
// Frame path
// ---------------------------------------------------------------------------

void TMediapipe::Process(const uint8_t* AImageIn, uint8_t* AImageOut, int32_t AInputLength,
                         int32_t AOutputLength, int64_t aSampleTime, int32_t AWidth, int32_t AHeight) {
  // The fallback for a frame that is not composed. It copies no more than the shorter buffer
  // holds, allows the buffers to overlap, and has nothing to do when both are the same.
  auto copy = [&] {
    const int32_t n = std::min(AInputLength, AOutputLength);
    if (n > 0 && AImageIn != AImageOut) std::memmove(AImageOut, AImageIn, size_t(n));
  };
  if (!FBlurringFilterIsReady || !FEnabled) {
    copy();
    return;
  }
  // A frame waits for a resize, a background swap or another filter's frame
  // rather than leave uncomposed.
  std::unique_lock lock(FEngineLock);
  bool blurStarted = false;
  bool libraryStage = false;
  try {
    // A width or height of 0 means the frame has the size already set.
    if (AWidth > 0 && AHeight > 0) SelectSizeLocked(AWidth, AHeight);
    // A frame whose length is not that of its size is no picture to compose.
    if (FIMAGE_W <= 0 || FIMAGE_H <= 0 ||
        int64_t(AOutputLength) != int64_t(I420ImageSize(uint32_t(FIMAGE_W), uint32_t(FIMAGE_H)))) {
      copy();
      return;
    }
    // The fitted picture is only needed when the background is replaced, so in blur mode an
    // outdated one is left until the mode changes.
    if (!FBlurringMode) RefitBackgroundLocked();
    // Marks this thread as the one composing. The library may call back from inside ProcessFrame,
    // and NewCallBackFluxMethode then recognises the thread and works under the lock already held
    // here.
    FProcessThread = std::this_thread::get_id();
    // The slots refer to the caller's buffers only while this call lasts and are emptied at its
    // end. The const is cast away to fit the frame type; the blends only read the input slot.
    FFrames[fkInput] = TFrameData::Wrap(const_cast<uint8_t*>(AImageIn), AInputLength, FIMAGE_W, FIMAGE_H,
                                        TQ3XColorFormat::I420);
    FFrames[fkInput].FTimestamp = aSampleTime;
    FFrames[fkOutput] = TFrameData::Wrap(AImageOut, AOutputLength, FIMAGE_W, FIMAGE_H, TQ3XColorFormat::I420);
    FFrames[fkOutput].FTimestamp = aSampleTime;
    const TYUVProperties toSmall =
        InitialiseYUVproperties(FIMAGE_H, FIMAGE_W, TQ3XColorFormat::I420, FIMAGE_MEDIAPIPE_H,
                                FIMAGE_MEDIAPIPE_W, TQ3XColorFormat::RGB32, true);
    // With the noise killer the shrunken frame goes to fkLRGB2 first and reaches fkLRGB through a
    // blur of radius 2. Segmentation and background blur then both work on the smoothed picture.
    if (FConfig.BlurringNoiseKiller) {
      TFrameData& raw = GetFrame(fkLRGB2);
      if (raw.FData) ConvertToRGB32(toSmall, AImageIn, AInputLength, raw.FData);
      BoxBlur(raw, GetFrame(fkLRGB), 2, FFrameSums);
    } else {
      TFrameData& small = GetFrame(fkLRGB);
      if (small.FData) ConvertToRGB32(toSmall, AImageIn, AInputLength, small.FData);
    }
    if (FBlurringMode) {
      // Started before the library call, so that a threaded blur runs while the library segments
      // the frame. It needs fkLRGB complete.
      StartBlur();
      blurStarted = true;
    }
    // Only selects the wording of the log entry if an exception is caught.
    libraryStage = true;
    {
      // The library gets packed 24-bit pixels, so the small frame passes through a 32-bit scratch
      // frame and is then stripped of its fourth byte.
      TFrameData& small = GetFrame(fkLRGB);
      TFrameData& tmp = GetFrame(fkTmp32);
      FLibYuvWrapper->ARGBScale(small.FData, 4 * small.FWidth, small.FWidth, small.FHeight, tmp.FData,
                                4 * tmp.FWidth, tmp.FWidth, tmp.FHeight, 2);
      TFrameData& rgb24 = GetFrame(fkLRGB24);
      FLibYuvWrapper->ARGBToRGB24(tmp.FData, 4 * tmp.FWidth, rgb24.FData, 3 * rgb24.FWidth, rgb24.FWidth,
                                  rgb24.FHeight);
      ReleaseFrame(fkTmp32);
      // The blur worker reads fkLRGB until its end signal.
      if (!FConfig.ThreadedBlurring || !blurStarted) ReleaseFrame(fkLRGB);
      rgb24.FTimestamp = aSampleTime;
    }
    const TFrameKind maskKind = FConfig.MaskGrayScaleEnabled ? fkMediaPipeGray : fkMediaPipeProcess;
    TFrameData& mask = GetFrame(maskKind);
    // The library writes the pixels; the record stays the engine's.
    const TFrameData maskRecord = mask;
    TFrameData rgb24 = GetFrame(fkLRGB24);
    const int32_t result = FSelfieSegmentationApi->ProcessFrame(&rgb24, &mask);
    mask = maskRecord;
    libraryStage = false;
    if (result == 0) {
      HandleReturnedMask(maskRecord);
    } else {
      LogHook()->LogError(this, "TMediapipe.Process-> mediapipe error %d, restarting graph", {result});
      // The frame still goes out, unchanged.
      copy();
      RestartGraph();
    }
    ReleaseFrame(fkLRGB24);
    // After a library error HandleReturnedMask has not run and the worker may still be reading
    // fkLRGB. The blur must have ended before that frame goes back to the pool.
    if (blurStarted) JoinBlur();
    if (FConfig.ThreadedBlurring && blurStarted) ReleaseFrame(fkLRGB);
  } catch (const std::exception& e) {
    // The worker uses the engine's frames, so it has to finish before the slots change or another
    // frame starts.
    if (blurStarted) JoinBlur();
    LogHook()->LogInfo(this,
                       std::string(libraryStage ? "TMediapipe.Process-> Error on FMediapipe_send_Image_I420 "
                                                  "Exception =  "
                                                : "TMediapipe.Process-> Error Exception message = ") +
                           e.what() + " Code :" + HandlerStackTrace());
    copy();
    // Nine caught failures leave the engine enabled; the tenth disables it, and later frames are
    // copied through. The count is not reset here, so the failures need not follow one another.
    const int32_t errors = ++FNumerOfError;
    FEnabled = errors < 10;
  }
  FFrames[fkInput] = TFrameData();
  FFrames[fkOutput] = TFrameData();
  FProcessThread = std::thread::id();
}

void TMediapipe::NewCallBackFluxMethode(const TFrameData& aMask) {
  // Only a result that comes while a frame is being composed (the library
  // calling back from inside the frame's call) has a frame to go to.
  if (FProcessThread.load() != std::this_thread::get_id()) {
    LogHook()->LogDebug(this, "MediaPipe (Lib): result outside a frame dropped");
    return;
  }
  HandleReturnedMask(aMask);
}

// ---------------------------------------------------------------------------
// Mask post-processing and compositing
// ---------------------------------------------------------------------------

void TMediapipe::Blend(TFrameKind AMask, const TFrameData& A, const TFrameData& B, TFrameKind D) {
  // The mask's luma plane serves as alpha: A shows where it is high and B where it is low. Plane
  // offsets for every frame are worked out from the mask's size, so A, B and the target must be
  // I420 frames of that same size.
  const TFrameData& mask = GetFrame(AMask);
  TFrameData& d = GetFrame(D);
  const int32_t w = mask.FWidth, h = mask.FHeight, cw = (w + 1) / 2;
  const size_t ySize = size_t(w) * size_t(h), cSize = size_t(cw) * size_t((h + 1) / 2);
  FLibYuvWrapper->I420Blend(A.FData, w, A.FData + ySize, cw, A.FData + ySize + cSize, cw, B.FData, w,
                            B.FData + ySize, cw, B.FData + ySize + cSize, cw, mask.FData, w, d.FData, w,
                            d.FData + ySize, cw, d.FData + ySize + cSize, cw, w, h);
}

// Writes from the input slot straight to the output slot. Without smooth blending a mask byte of
// 220 shows the input and 219 the background.
void TMediapipe::DirectBlend(const TFrameData& AMask, int32_t AMaskStep, const TFrameData& ABackground) {
  const TFrameData& input = FFrames[fkInput];
  TFrameData& output = FFrames[fkOutput];
  if (FConfig.SmoothBlend)
    DirectSmoothBlend(AMask.FData, AMaskStep, input.FData, ABackground.FData, output.FData, FIMAGE_W,
                      FIMAGE_H);
  else
    DirectThresholdBlend(AMask.FData, AMaskStep, input.FData, ABackground.FData, output.FData, FIMAGE_W,
                         FIMAGE_H, 220);
}

// Returns true when the output is finished. False means that only fkPerson has been made, and the
// caller must merge it with the background and release it.
bool TMediapipe::BlendWhole(TFrameKind AMask, const TFrameData& ABackground) {
  if (FUseDirectBlend) {
    // The I420 mask holds one alpha byte a pixel in its luma plane.
    DirectBlend(GetFrame(AMask), 1, ABackground);
    return true;
  }
  if (!FConfig.BlurringMultiMerge) {
    Blend(AMask, FFrames[fkInput], ABackground, fkOutput);
    return true;
  }
  // The person over the clean (white) background first.
  Blend(AMask, FFrames[fkInput], BackgroundFrame(fkCleanBackground), fkPerson);
  return false;
}

// In the two-step merge the same mask is applied twice. Where alpha is one half, the first step
// gives half person and half white, and the second a quarter person, a quarter white and half
// background.
void TMediapipe::BlendBlurredBackground(TFrameKind AMask, const TFrameData& ABackground) {
  if (BlendWhole(AMask, ABackground)) return;
  Blend(AMask, GetFrame(fkPerson), ABackground, fkOutput);
  ReleaseFrame(fkPerson);
}

// One merge more than for a blurred background, with fkWorkBackground2 holding the step between.
// At alpha one half the output is 0.375 person, 0.375 white and 0.25 background, so edges lean
// further towards the light person frame.
void TMediapipe::BlendImageBackground(TFrameKind AMask, const TFrameData& ABackground) {
  if (BlendWhole(AMask, ABackground)) return;
  Blend(AMask, GetFrame(fkPerson), ABackground, fkWorkBackground2);
  Blend(AMask, GetFrame(fkPerson), GetFrame(fkWorkBackground2), fkOutput);
  ReleaseFrame(fkPerson);
  ReleaseFrame(fkWorkBackground2);
}

void TMediapipe::HandleReturnedMask(const TFrameData& aMask) {
  // Read once, so that the choices made below agree even if a setter changes the mode meanwhile.
  const bool blurMode = FBlurringMode;
  if (FConfig.MaskGrayScaleEnabled) {
    TFrameData& rgba = GetFrame(fkMaskRGBA);
    // One byte a pixel whatever the returned frame announces.
    if (aMask.FData && rgba.FData && aMask.FWidth == rgba.FWidth && aMask.FHeight == rgba.FHeight)
      GrayBytesToRGB32(aMask.FData, std::min(size_t(std::max(aMask.FLength, 0)), size_t(rgba.FLength / 4)),
                       rgba.FData);
    if (FUseDirectBlend) {
      // The gray mask is only enlarged, not turned into I420. The kernels read one byte of every
      // four, which is enough because the colour bytes are equal.
      TFrameData& alpha = GetFrame(fkMaskAlpha);
      FLibYuvWrapper->ARGBScale(rgba.FData, 4 * rgba.FWidth, rgba.FWidth, rgba.FHeight, alpha.FData,
                                4 * FIMAGE_W, FIMAGE_W, FIMAGE_H, 2);
      if (blurMode) {
        // The short wait only serves the log entry. JoinBlur is what guarantees that
        // fkWorkBackground1 is complete before it is blended.
        if (!WaitForBlurEnd()) LogHook()->LogDebug(this, "Blur not ready on time...");
        JoinBlur();
        DirectBlend(alpha, 4, GetFrame(fkWorkBackground1));
      } else {
        DirectBlend(alpha, 4, BackgroundFrame(fkBackGround));
      }
      ReleaseFrame(fkMaskAlpha);
      // The blurred background is made anew for each frame and can go back to the pool.
      // fkBackGround stays, as it is valid until the picture or the size changes.
      if (blurMode) ReleaseFrame(fkWorkBackground1);
      return;
    }
    // ResizeRGB32: the scaled gray mask, then its I420 form.
    TFrameData& big = GetFrame(fkMask2);
    FLibYuvWrapper->ARGBScale(rgba.FData, 4 * rgba.FWidth, rgba.FWidth, rgba.FHeight, big.FData, 4 * FIMAGE_W,
                              FIMAGE_W, FIMAGE_H, 2);
    // On this route the luma is used as alpha just as the conversion leaves it; the mapping by
    // force levels belongs to the 24-bit route.
    ConvertToI420(InitialiseYUVproperties(FIMAGE_H, FIMAGE_W, TQ3XColorFormat::RGB32, FIMAGE_H, FIMAGE_W,
                                          TQ3XColorFormat::I420, false),
                  big.FData, big.FLength, GetFrame(fkMask).FData);
  } else {
    // MaskYUVResize: the RGB24 mask as 32-bit pixels at its size.
    TFrameData& tmp = GetFrame(fkTmpMask);
    TFrameData& rgba = GetFrame(fkMaskRGBA);
    const int32_t sw = FIMAGE_MEDIAPIPE_W, sh = FIMAGE_MEDIAPIPE_H;
    // The mask must have the segmentation size and hold three bytes a pixel, for example 110592
    // for 256 x 144, before it is read.
    if (aMask.FData && aMask.FWidth == sw && aMask.FHeight == sh && aMask.FLength >= 3 * sw * sh) {
      ConvertToRGB32(
          InitialiseYUVproperties(sh, sw, TQ3XColorFormat::RGB24, sh, sw, TQ3XColorFormat::RGB32, false),
          aMask.FData, 3 * sw * sh, tmp.FData);
      FLibYuvWrapper->ConvertToARGB(tmp.FData, tmp.FLength, rgba.FData, 4 * sw, 0, 0, sw, sh, sw, sh, 0,
                                    ColorFormatToFourCC(TQ3XColorFormat::RGB32));
    }
    // MaybeBlurMask: the full-size mask, blurred.
    const TYUVProperties up = InitialiseYUVproperties(sh, sw, TQ3XColorFormat::RGB32, FIMAGE_H, FIMAGE_W,
                                                      TQ3XColorFormat::RGB32, true);
    TFrameData& mask1 = GetFrame(fkMask1);
    // Blurring the enlarged mask with radius 5 softens the outline between person and background.
    // The sharp version is kept in fkMaskAlpha, since source and target of the blur are separate
    // frames.
    if (FConfig.BlurringMask) {
      TFrameData& alpha = GetFrame(fkMaskAlpha);
      ConvertToRGB32(up, rgba.FData, rgba.FLength, alpha.FData);
      BoxBlur(alpha, mask1, 5, FFrameSums);
    } else {
      ConvertToRGB32(up, rgba.FData, rgba.FLength, mask1.FData);
    }
    ReleaseFrame(fkMaskAlpha);
    // GrayYuv: its I420 form, mapped to alpha levels.
    TFrameData& mask = GetFrame(fkMask);
    ConvertToI420(InitialiseYUVproperties(FIMAGE_H, FIMAGE_W, TQ3XColorFormat::RGB32, FIMAGE_H, FIMAGE_W,
                                          TQ3XColorFormat::I420, false),
                  mask1.FData, mask1.FLength, mask.FData);
    // The levels and the last ratio are carried from frame to frame through the members. This lets
    // the single steps of the adaptive mode add up over many frames.
    TMaskLevels levels{FLevelForceBlack, FLevelForceWhite, FOldRatioUserDetection};
    ConvertI420toGray(mask.FData, size_t(mask.FLength), FIMAGE_W, FIMAGE_H, levels, FConfig.AdaptiveBlurring);
    FLevelForceBlack = levels.ForceBlack;
    FLevelForceWhite = levels.ForceWhite;
    FOldRatioUserDetection = levels.OldRatioUserDetection;
  }
  // The common tail.
  if (blurMode) {
    WaitForBlurEnd();
    // The worker must be done before BlurBackground runs here, because both write fkMask3 and
    // fkWorkBackground1.
    JoinBlur();
    BlurBackground();
    BlendBlurredBackground(fkMask, GetFrame(fkWorkBackground1));
    ReleaseFrame(fkWorkBackground1);
  } else {
    BlendImageBackground(fkMask, BackgroundFrame(fkBackGround));
  }
}

// ---------------------------------------------------------------------------
// Replacement picture
// ---------------------------------------------------------------------------

void TMediapipe::SetBackgroundImage(const std::string& pFichier) {
  if (!FBlurringFilterIsReady) return;
  // Decoded and fitted without the engine's lock: a large picture takes
  // long, and frames meanwhile go on with the previous background.
  const std::string file = RegularFileExists(pFichier) ? pFichier : std::string();
  std::shared_ptr<TDecodedPicture> picture;
  // An empty or missing file leaves the picture null, which later yields a plain black background.
  // A file that exists but cannot be used ends the call, and the previous picture and its name
  // stay in force.
  if (!file.empty()) {
    picture = std::make_shared<TDecodedPicture>();
    if (!LoadBackgroundPicture(this, file, *picture)) return;
  }
  int32_t width, height;
  {
    // The size is only copied under the lock and may change during the fitting, so it is compared
    // again before the result is installed.
    std::lock_guard lock(FEngineLock);
    width = FIMAGE_W;
    height = FIMAGE_H;
  }
  std::vector<uint8_t> background, clean;
  const bool fitted = FitBackgroundPicture(picture.get(), width, height, background, clean);
  std::lock_guard lock(FEngineLock);
  {
    // The name has a lock of its own, so GetBackgroundImageFile does not have to wait for a frame.
    std::lock_guard g(FSettingsLock);
    FBackgroundFile = file;
  }
  FBackgroundPicture = std::move(picture);
  // The new number makes the backgrounds of all parked sizes outdated without touching them. Each
  // is fitted again by RefitBackgroundLocked when its size is current and a frame needs it.
  ++FBackgroundGeneration;
  // Fitted to a size that is no longer the current one, it is fitted again
  // for the next frame that needs it.
  if (fitted && width == FIMAGE_W && height == FIMAGE_H) {
    InstallBackgroundLocked(background, clean);
    FFittedBackground = FBackgroundGeneration;
  }
}

bool TMediapipe::FitBackgroundPicture(const TDecodedPicture* APicture, int32_t AWidth, int32_t AHeight,
                                      std::vector<uint8_t>& ABackground, std::vector<uint8_t>& AClean) {
  if (AWidth <= 0 || AHeight <= 0) return false;
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, AWidth, AHeight);
  if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error surface rather than a null pointer, and that surface
    // is destroyed like any other.
    cairo_surface_destroy(target);
    return false;
  }
  // Without a picture the new surface keeps its initial zeros, which convert to black. Transparent
  // parts of a picture let the same black show through.
  if (APicture) {
    const TPictureRect r = FitBackground(APicture->Width, APicture->Height, AWidth, AHeight);
    LogHook()->LogInfo(
        this, "SetBackgroundImage OriginalSize=(%d,%d) SourcRect=(%d,%d,%d,%d) DestRect=(%d,%d,%d,%d)",
        {APicture->Width, APicture->Height, r.Left, r.Top, r.Width, r.Height, 0, 0, AWidth, AHeight});
    // cairo only reads the picture.
    cairo_surface_t* picture = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(APicture->Pixels.data())), CAIRO_FORMAT_ARGB32,
        APicture->Width, APicture->Height, APicture->Width * 4);
    cairo_t* cr = cairo_create(target);
    // The scale is set first, so the offset below counts in picture pixels and moves the crop's
    // corner to the frame's origin. A 1440 x 1080 crop for 640 x 480 is scaled by 0.444 both ways.
    cairo_scale(cr, double(AWidth) / double(r.Width), double(AHeight) / double(r.Height));
    cairo_set_source_surface(cr, picture, -double(r.Left), -double(r.Top));
    // Bilinear filtering at the border would otherwise mix in transparent pixels from outside the
    // picture and darken the edge.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
  }
  // Cairo must finish pending drawing before its pixels are read directly.
  cairo_surface_flush(target);
  const int32_t stride = cairo_image_surface_get_stride(target);
  const uint8_t* data = cairo_image_surface_get_data(target);
  std::vector<uint8_t> packed;
  // InitializeBuffer expects rows without gaps, so a padded surface is repacked first.
  if (stride != 4 * AWidth) {
    packed.resize(size_t(4 * AWidth) * size_t(AHeight));
    for (int32_t y = 0; y < AHeight; ++y)
      std::memcpy(&packed[size_t(y) * size_t(4 * AWidth)], data + size_t(y) * size_t(stride),
                  size_t(4 * AWidth));
    data = packed.data();
  }
  const size_t size = I420ImageSize(uint32_t(AWidth), uint32_t(AHeight));
  ABackground.assign(size, 0);
  AClean.assign(FConfig.BlurringMultiMerge ? size : 0, 0);
  InitializeBuffer(data, AWidth, AHeight, ABackground.data(), AClean.empty() ? nullptr : AClean.data());
  // The pixel pointer may still lead into the surface, so it is destroyed only after the
  // conversion.
  cairo_surface_destroy(target);
  return true;
}

// Fills the slots through GetFrame, so BackgroundFrame later finds them built and does not paint
// them black or white. Data whose length differs from the slot's is not copied.
void TMediapipe::InstallBackgroundLocked(const std::vector<uint8_t>& ABackground,
                                         const std::vector<uint8_t>& AClean) {
  TFrameData& background = GetFrame(fkBackGround);
  if (background.FData && size_t(background.FLength) == ABackground.size())
    std::memcpy(background.FData, ABackground.data(), ABackground.size());
  if (AClean.empty()) return;
  TFrameData& clean = GetFrame(fkCleanBackground);
  if (clean.FData && size_t(clean.FLength) == AClean.size())
    std::memcpy(clean.FData, AClean.data(), AClean.size());
}

void TMediapipe::RefitBackgroundLocked() {
  if (FFittedBackground == FBackgroundGeneration) return;
  std::vector<uint8_t> background, clean;
  if (FitBackgroundPicture(FBackgroundPicture.get(), FIMAGE_W, FIMAGE_H, background, clean))
    InstallBackgroundLocked(background, clean);
  // Recorded even if the fit failed, so that a failure is not repeated for every frame.
  FFittedBackground = FBackgroundGeneration;
}

void TMediapipe::InitializeBuffer(const uint8_t* APicture, int32_t AWidth, int32_t AHeight,
                                  uint8_t* ABackground, uint8_t* AClean) {
  const TYUVProperties props = InitialiseYUVproperties(AHeight, AWidth, TQ3XColorFormat::RGB32, AHeight,
                                                       AWidth, TQ3XColorFormat::I420, false);
  // SetSizeLocked limits both sides to 8192, so the largest length, 268,435,456, fits in 32 bits.
  const int32_t length = 4 * AWidth * AHeight;
  ConvertToI420(props, APicture, length, ABackground);
  if (AClean) {
    // White takes the same conversion as the picture, so both frames use the same luma range.
    std::vector<uint32_t> white(size_t(AWidth) * size_t(AHeight), 0xFFFFFFFFu);
    ConvertToI420(props, reinterpret_cast<const uint8_t*>(white.data()), length, AClean);
  }
}

// ---------------------------------------------------------------------------
// The process's engine
// ---------------------------------------------------------------------------

std::shared_ptr<TMediapipe> MediapipeEngine() {
  // The result is null while no engine exists. A caller's pointer keeps its engine alive after a
  // reset, though it may then no longer be the process's engine.
  std::lock_guard g(BlurEngineHolder().Lock);
  return BlurEngineHolder().Engine;
}

std::shared_ptr<TMediapipe> EnsureMediapipeEngine(const TMediaPipeConfig& AConfig, bool& ACreated) {
  ACreated = false;
  TSelfieSegmentationLibrary* library;
  {
    std::lock_guard g(BlurEngineHolder().Lock);
    if (BlurEngineHolder().Engine) return BlurEngineHolder().Engine;
    library = BlurEngineHolder().Library;
  }
  // Made outside the lock: the library may call back (and look the engine
  // up) while its graph is built.
  auto engine = std::make_shared<TMediapipe>(AConfig, library);
  std::lock_guard g(BlurEngineHolder().Lock);
  // Two threads may both have built an engine; the first to arrive here publishes its own, and
  // only that caller sees ACreated true. The other engine is destroyed on return, after the lock
  // is released, because it was declared before the guard.
  if (!BlurEngineHolder().Engine) {
    BlurEngineHolder().Engine = std::move(engine);
    ACreated = true;
  }
  return BlurEngineHolder().Engine;
}

void ResetMediapipeEngine(TSelfieSegmentationLibrary* ALibrary) {
  std::shared_ptr<TMediapipe> old;
  {
    std::lock_guard g(BlurEngineHolder().Lock);
    // The old engine is moved out and dropped only after the lock is released, since its
    // destructor waits for frames and calls the library, whose callbacks take this same lock. The
    // library pointer is kept for the next EnsureMediapipeEngine; no engine is made here.
    old = std::move(BlurEngineHolder().Engine);
    BlurEngineHolder().Library = ALibrary;
  }
}

}  // namespace q3x
