// The generic video filters and their factories, made by name in a graph:
// "MfConverterResizer" hands every picture on in a fixed colour format and
// (unless resizing is off) a fixed size, optionally flipped;
// "MfImageCropper" crops I420 pictures of a ratio to correct to a desired
// ratio by dropping bottom rows; "MfImageToGray" turns 32-bit pictures into
// grey levels and tells a listener after each one. A picture that needs no
// work passes on as the same sample; one made anew keeps the source's times
// and flags and carries the sync-point flag.
#pragma once

#include "Packages/MediaGraph/Q3XImageConverterResizer.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XVideoFilterBase.h"

namespace q3x {

struct IQ3XImageConverterResizerMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XImageConverterResizerMediaFilter, IInterface, "{2F6B9E41-8C3A-4D75-9E1B-6A0C4D8F2E37}")
  // The configured output size (the current one while resizing is off),
  // scaling filter and flip; re-announces the output even when unchanged.
  // A refused size changes nothing.
  virtual void SetOutputSize(int32_t AOutputWidth, int32_t AOutputHeight, TQ3XImgFilterMode AResizeMode,
                             bool AVertFlip) = 0;
  // False: the output size follows the input from the next media change.
  virtual void SetResizeEnabled(bool AValue) = 0;
};

class TQ3XImageConverterResizerMediaFilter : public TQ3XSingleVideoFilter,
                                             public IQ3XImageConverterResizerMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XSingleVideoFilter, IQ3XImageConverterResizerMediaFilter)
  TQ3XImageConverterResizerMediaFilter(TQ3XColorFormat AOuputFormat, int32_t AOutputWidth,
                                       int32_t AOutputHeight, TQ3XImgFilterMode AFilterMode, bool AVertFlip,
                                       Ptr<IQ3XImageConverterResizer> AImageConverterResizer,
                                       Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                                       Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory);

  // A refused description (unsupported pair, bad size) keeps the previous
  // geometry; the pictures that follow are dropped, with one WARNING, until
  // a description is accepted.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void SetOutputSize(int32_t AOutputWidth, int32_t AOutputHeight, TQ3XImgFilterMode AResizeMode,
                     bool AVertFlip) override;
  void SetResizeEnabled(bool AValue) override;

 protected:
  void GetOutputGeometry(TQ3XColorFormat& AFormat, int32_t& AWidth, int32_t& AHeight) override;

 private:
  TQ3XColorFormat FInputFormat, FOutputFormat;
  int32_t FInputWidth, FInputHeight, FOutputWidth, FOutputHeight;
  TQ3XImgFilterMode FFilterMode;
  bool FVertFlip;
  bool FCanResizeInput = true;
  bool FMediaRefused = false;
  bool FRefusedWarned = false;
  Ptr<IQ3XImageConverterResizer> FImageConverterResizer;
};

struct IQ3XImageCropperMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XImageCropperMediaFilter, IInterface, "{8D1A5F73-2B9E-4C06-A4E8-3F7B1C9D6A52}")
  // Pictures of a ratio within 0.1 of AInputAspectRatioToCorrect are cropped
  // to ADesiredAspectRatio; re-announces the output. A desired ratio below
  // the one to correct (a crop cannot make a picture taller) is refused
  // with a WARNING: pictures then pass unchanged.
  virtual void SetAspectRatios(float AInputAspectRatioToCorrect, float ADesiredAspectRatio) = 0;
};

class TQ3XImageCropperMediaFilter : public TQ3XSingleVideoFilter, public IQ3XImageCropperMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XSingleVideoFilter, IQ3XImageCropperMediaFilter)
  TQ3XImageCropperMediaFilter(Ptr<ILibYuvWrapper> ALibYuvWrapper,
                              Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                              Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory);
  ~TQ3XImageCropperMediaFilter() override;

  // I420 only (WARNING "... input must be I420" otherwise).
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void SetAspectRatios(float AInputAspectRatioToCorrect, float ADesiredAspectRatio) override;

 protected:
  void GetOutputGeometry(TQ3XColorFormat& AFormat, int32_t& AWidth, int32_t& AHeight) override;

 private:
  bool Correcting() const;
  void ComputeOutputSize();

  int32_t FInputWidth = 640, FInputHeight = 480;
  int32_t FOutputWidth = 640, FOutputHeight = 480;
  int32_t FOutputSize = 0;
  float FInputAspectRatioToCorrect = 0;
  float FDesiredAspectRatio = 16.0f / 9.0f;
  Ptr<ILibYuvWrapper> FLibYuvWrapper;
};

#define Q3X_IQ3XSampleGeneratedCallback_METHODS(M) M(SampleGenerated, )
Q3X_REMOTE_INTERFACE(IQ3XSampleGeneratedCallback, "{4C7E2A96-1D5B-4F38-B0A9-7E3D6C1F8B24}",
                     Q3X_IQ3XSampleGeneratedCallback_METHODS)

#define Q3X_IQ3XImageToGrayMediaFilter_METHODS(M) \
  M(SetCallback, Q3X_PARAM(Ptr<IQ3XSampleGeneratedCallback>, ACB))
Q3X_REMOTE_INTERFACE(IQ3XImageToGrayMediaFilter, "{A93D6B15-7E2C-4A80-9F41-5B8E2D7C0A69}",
                     Q3X_IQ3XImageToGrayMediaFilter_METHODS)

class TQ3XImageToGrayMediaFilter : public TQ3XSingleVideoFilter, public IQ3XImageToGrayMediaFilter {
 public:
  Q3X_IMPLEMENTS(TQ3XSingleVideoFilter, IQ3XImageToGrayMediaFilter)
  // AOutputFormat is a 32-bit format (the output keeps the 4-byte pixels).
  TQ3XImageToGrayMediaFilter(Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                             Ptr<IQ3XMediaSampleFactory> AMediaSampleFactory,
                             Ptr<ILibYuvWrapper> ALibYuvWrapper,
                             Ptr<IQ3XPropertiesFactory> APropertiesFactory, TQ3XColorFormat AOutputFormat);

  // The input without taking the lock, while the filter is being built.
  void InitInput(const Ptr<IQ3XStreamClient>& AInput);
  // RGB32 only; any other format is refused silently. Assertions "iw"/"ih"
  // for a side below 1.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void SetCallback(const Ptr<IQ3XSampleGeneratedCallback>& ACB) override;

 protected:
  void GetOutputGeometry(TQ3XColorFormat& AFormat, int32_t& AWidth, int32_t& AHeight) override;

 private:
  TQ3XColorFormat FOutputFormat;
  int32_t FOutputWidth = 320, FOutputHeight = 200;
  Ptr<ILibYuvWrapper> FLibYuvWrapper;
  Ptr<IQ3XSampleGeneratedCallback> FCB;
};

// The factories of the video filters: each makes its filter with input 0
// bound to it and output 0 from the stream server factory given here.
class TQ3XVideoFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)

 protected:
  // Assertion ATag when AStreamServerFactory is nil.
  TQ3XVideoFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory, const char* ATag);
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

// Properties "Format", "Width", "Height", "FilterMode", "VertFlip" (all
// required).
class TQ3XImageConverterResizerMediaFilterFactory : public TQ3XVideoFilterFactory {
 public:
  explicit TQ3XImageConverterResizerMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
      : TQ3XVideoFilterFactory(std::move(AStreamServerFactory), "s") {}
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

// Reads no property.
class TQ3XImageCropperMediaFilterFactory : public TQ3XVideoFilterFactory {
 public:
  explicit TQ3XImageCropperMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
      : TQ3XVideoFilterFactory(std::move(AStreamServerFactory), "s") {}
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

// Property "Format" (required): the output format, which must be a 32-bit
// one (EArgumentException otherwise).
class TQ3XImageToGrayMediaFilterFactory : public TQ3XVideoFilterFactory {
 public:
  explicit TQ3XImageToGrayMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
      : TQ3XVideoFilterFactory(std::move(AStreamServerFactory), "ssf") {}
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

// Registers the three factories under "MfConverterResizer",
// "MfImageCropper" and "MfImageToGray".
void RegisterVideoFilterFactories(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                                  const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory);

}  // namespace q3x
