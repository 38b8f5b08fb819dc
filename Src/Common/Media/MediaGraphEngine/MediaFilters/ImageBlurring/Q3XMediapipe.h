// The one background engine of the process behind every blur filter: for
// each I420 frame it scales a small picture to the segmentation library's
// size, has the library compute a person mask, and composes the output
// from the input, the mask and a background (a blurred copy of the frame,
// or a picture fitted to the frame). Without the library, while disabled,
// or while another frame, a resize or the teardown holds the engine, the
// input is copied to the output unchanged.
//
// The work of each frame size is kept apart (the frames, the segmentation
// size and model, the fitted background), so that filters of two sizes
// sharing the engine both have their frames composed: a frame of another
// size than the last one brings its own size's work back.
//
// One mutex owns the engine's frames: a frame, SetSize and the teardown
// wait for it. A background picture is decoded and fitted without it and
// only swapped in under it, so frames meanwhile go on with the previous
// background.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XMaskCompositing.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XSegmentationFrames.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XSelfieSegmentationApi.h"
#include "Common/Q3XMediaPipeConfig.h"
#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

enum TFrameKind : uint8_t {
  fkInput,
  fkOutput,
  fkBackGround,
  fkCleanBackground,
  fkColorConversion,
  fkLRGB,
  fkLRGB1,
  fkLRGB2,
  fkMask,
  fkMask1,
  fkMask2,
  fkMaskAlpha,
  fkMask3,
  fkWorkBackground1,
  fkWorkBackground2,
  fkPerson,
  fkBlurring,
  fkBlurring2,
  fkBlurring3,
  fkTmp32,
  fkTmp24,
  fkLRGB24,
  fkTmpMask,
  fkMaskRGBA,
  fkMediaPipeProcess,
  fkMediaPipeGray
};
inline constexpr int32_t FrameKindCount = 26;

// The largest background picture taken: either side, and decoded bytes.
inline constexpr int32_t BackgroundMaxSide = 8192;
inline constexpr int64_t BackgroundMaxBytes = 64LL * 1024 * 1024;

struct TDecodedPicture;

class TMediapipe : public TObject {
 public:
  // The binding comes from ALibrary (nil: the library beside the program).
  explicit TMediapipe(const TMediaPipeConfig& AConfig, TSelfieSegmentationLibrary* ALibrary = nullptr);
  ~TMediapipe() override;
  TMediapipe(const TMediapipe&) = delete;
  TMediapipe& operator=(const TMediapipe&) = delete;

  void SetSize(int32_t AWidth, int32_t AHeight);
  // Composes one frame of AWidth x AHeight (0 x 0: the size last set) from
  // AImageIn (AInputLength bytes) into AImageOut (AOutputLength bytes);
  // never raises. Copies are bounded by both lengths.
  void Process(const uint8_t* AImageIn, uint8_t* AImageOut, int32_t AInputLength, int32_t AOutputLength,
               int64_t aSampleTime, int32_t AWidth = 0, int32_t AHeight = 0);
  // A missing file clears the background (black); a picture too large or
  // unreadable is refused with a WARNING and the current one kept.
  void SetBackgroundImage(const std::string& pFichier);
  std::string GetBackgroundImageFile();
  void SetBlurringMode(bool AValue);
  bool GetBlurringMode() const { return FBlurringMode; }
  void SetBlurringRadius(int32_t AValue);
  int32_t GetBlurringRadius() const { return FBlurringRadius; }
  bool BlurringFilterIsReady() const { return FBlurringFilterIsReady; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  // The four level values of the filter (used from the next mode or radius
  // change).
  void SetLevelValues(int32_t AMinUser, int32_t AMaxBackground, int32_t AMinUserLight,
                      int32_t AMaxBackgroundLight);
  bool BlurBeforeCrop() const { return FConfig.BlurBeforeCrop; }

  void InitGraph();
  void DoneGraph();
  void RestartGraph();
  // A result the library delivers through its callback.
  void NewCallBackFluxMethode(const TFrameData& aMask);

  // State read by tests and the benchmark.
  int32_t NumberOfErrors() const { return FNumerOfError; }
  bool UseDirectBlend() const { return FUseDirectBlend; }
  TMediapipeModel ActualModel();
  void SegmentationSize(int32_t& AWidth, int32_t& AHeight);
  int32_t LevelForceBlack() const { return FLevelForceBlack; }
  int32_t LevelForceWhite() const { return FLevelForceWhite; }
  uint64_t GraphID() const { return FGraphID; }
  int32_t ColorConversionBuffersPooled();

 private:
  void Initialise(TSelfieSegmentationLibrary* ALibrary);
  void Uninitialise();
  void UpdateForceLevels();
  // The work of one frame size while frames of other sizes are composed.
  struct TSizeState {
    int32_t Width = 0, Height = 0, SegmentationWidth = 0, SegmentationHeight = 0;
    TMediapipeModel Model = mmNormal;
    std::array<TFrameData, FrameKindCount> Frames{};
    TFramePool Pool{FrameKindCount};
    uint64_t FittedBackground = 0;
  };
  // Sizes kept besides the current one; the least recently used goes.
  static constexpr size_t MaxParkedSizes = 2;

  void SetSizeLocked(int32_t AWidth, int32_t AHeight);
  // Makes AWidth x AHeight the current size, with its kept work when there
  // is any.
  void SelectSizeLocked(int32_t AWidth, int32_t AHeight);
  void SwapSizeState(TSizeState& AState);
  void FreeSizeState(TSizeState& AState);
  // The background picture fitted to AWidth x AHeight as I420 (the picture
  // and the all-white one); false when the size has no pixels.
  bool FitBackgroundPicture(const TDecodedPicture* APicture, int32_t AWidth, int32_t AHeight,
                            std::vector<uint8_t>& ABackground, std::vector<uint8_t>& AClean);
  void InstallBackgroundLocked(const std::vector<uint8_t>& ABackground, const std::vector<uint8_t>& AClean);
  // Fits the current picture to the current size when it was fitted to
  // none or an older picture.
  void RefitBackgroundLocked();

  void KindSpec(TFrameKind AKind, int32_t& AWidth, int32_t& AHeight, TQ3XColorFormat& AFormat) const;
  TFrameData& GetFrame(TFrameKind AKind);
  void AllocateFrame(TFrameKind AKind);
  void ReleaseFrame(TFrameKind AKind);
  void DeallocateFrames();
  void InitFrames();
  // fkBackGround / fkCleanBackground, built black / white when never built.
  TFrameData& BackgroundFrame(TFrameKind AKind);

  void ConvertToRGB32(const TYUVProperties& AProps, const uint8_t* ASource, int32_t ASourceLength,
                      uint8_t* ATarget);
  void ConvertToI420(const TYUVProperties& AProps, const uint8_t* ASource, int32_t ASourceLength,
                     uint8_t* ATarget);
  void BoxBlur(const TFrameData& ASource, TFrameData& ATarget, int32_t ARadius, std::vector<int32_t>& ASums);

  void StartBlur();
  void BlurInput();
  void BlurBackground();
  bool WaitForBlurEnd();
  void JoinBlur();
  void BlurThreadExecute();

  void HandleReturnedMask(const TFrameData& aMask);
  void Blend(TFrameKind AMask, const TFrameData& A, const TFrameData& B, TFrameKind D);
  void DirectBlend(const TFrameData& AMask, int32_t AMaskStep, const TFrameData& ABackground);
  // The direct kernel or a single blend into the output (true), or the
  // first blend of the multi-merge into fkPerson (false).
  bool BlendWhole(TFrameKind AMask, const TFrameData& ABackground);
  void BlendBlurredBackground(TFrameKind AMask, const TFrameData& ABackground);
  void BlendImageBackground(TFrameKind AMask, const TFrameData& ABackground);
  void InitializeBuffer(const uint8_t* APicture, int32_t AWidth, int32_t AHeight, uint8_t* ABackground,
                        uint8_t* AClean);

  std::mutex FEngineLock;
  std::mutex FFrameLock, FLargeBufferLock;
  std::array<TFrameData, FrameKindCount> FFrames;
  TFramePool FFramePool{FrameKindCount};
  TLargeBufferPool FColorConversionBufferPool{32};
  std::vector<std::unique_ptr<TSizeState>> FParkedSizes;  // most recently used first
  std::mutex FSettingsLock;                               // FBackgroundFile
  std::string FBackgroundFile;
  // The decoded picture (nil: none, a black background), its number (one
  // more at every change) and the number of the one fitted to the current
  // size's frames; under FEngineLock.
  std::shared_ptr<const TDecodedPicture> FBackgroundPicture;
  uint64_t FBackgroundGeneration = 0, FFittedBackground = 0;
  std::atomic<bool> FBlurringMode{true};
  std::atomic<int32_t> FBlurringRadius{3};
  int32_t FIMAGE_W = 0, FIMAGE_H = 0;
  int32_t FIMAGE_MEDIAPIPE_W = 0, FIMAGE_MEDIAPIPE_H = 0;
  Ptr<ILibYuvWrapper> FLibYuvWrapper;
  Ptr<ISelfieSegmentationApi> FSelfieSegmentationApi;
  bool FBlurringFilterIsReady = false;
  std::atomic<bool> FEnabled{false};
  bool FInSetSizeMode = false;
  std::atomic<int32_t> FLevelForceBlack{17}, FLevelForceWhite{150};
  std::atomic<int32_t> FBFilterMinUserValue{150}, FBFilterMAxBackgroundValue{17};
  std::atomic<int32_t> FBFilterMinUserValueLightBlurring{150}, FBFilterMAxBackgroundValueLightBlurring{17};
  std::atomic<int32_t> FNumerOfError{0};
  double FOldRatioUserDetection = 0;
  std::atomic<uint64_t> FGraphID{0};
  TMediaPipeConfig FConfig;
  bool FUseDirectBlend = false;
  std::atomic<std::thread::id> FProcessThread{};
  std::vector<int32_t> FFrameSums, FBlurSums;

  // The blur worker (threaded blurring): it owns fkLRGB (read),
  // fkBlurring, fkMask3 and fkWorkBackground1 from the start signal until
  // its end signal; the frame thread touches them only after that signal.
  TQ3XJoinableThread FBlurThread;
  std::mutex FBlurLock;
  std::condition_variable FBlurChanged;
  bool FBlurStart = false, FBlurRunning = false, FBlurTerminated = false;
};

// The process-wide engine, nil before the first blur filter.
std::shared_ptr<TMediapipe> MediapipeEngine();
// The engine, created with AConfig when none exists.
std::shared_ptr<TMediapipe> EnsureMediapipeEngine(const TMediaPipeConfig& AConfig, bool& ACreated);
// Drops the process's engine so that the next filter creates one over
// ALibrary (nil: the library beside the program); tests only.
void ResetMediapipeEngine(TSelfieSegmentationLibrary* ALibrary);

}  // namespace q3x
