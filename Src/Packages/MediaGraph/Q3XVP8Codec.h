// The binding of the VP8 codec library: "libQztVpxCodec.so" opened at run
// time from the program's folder while any codec wrapper lives (a
// process-wide use count under one lock; the first wrapper opens it, the
// last one closes it), and the wrappers that forward every operation to
// the codec object the library made.
#pragma once

#include <cstdint>

#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/MediaGraph/Q3XQztVP8.h"

namespace q3x {

// Holds one use of the library for its lifetime. A library that cannot be
// opened raises EOSError (the loader's error) and gives the use back; a
// missing entry point is the assertion "Assertion failure".
class TQztVP8CodecWrapper : public TInterfacedObject {
 public:
  TQztVP8CodecWrapper();
  ~TQztVP8CodecWrapper() override;
};

class TQztVP8EncoderWrapper : public TQztVP8CodecWrapper, public IQztVP8Encoder {
 public:
  Q3X_IMPLEMENTS(TQztVP8CodecWrapper, IQztVP8Encoder)
  // Assertion "d" when the library gives no encoder.
  TQztVP8EncoderWrapper();
  int32_t Init(int32_t width, int32_t height, int32_t threads, int32_t mode) override {
    return FDelegate->Init(width, height, threads, mode);
  }
  int32_t Encode(const uint8_t* src, int32_t timestamp, int32_t duration, uint8_t* enc, int32_t& enc_sz,
                 int32_t& is_key_frame) override {
    return FDelegate->Encode(src, timestamp, duration, enc, enc_sz, is_key_frame);
  }
  void ForceKeyFrame() override { FDelegate->ForceKeyFrame(); }
  int32_t GetTargetBitrate() override { return FDelegate->GetTargetBitrate(); }
  int32_t SetTargetBitrate(int32_t value) override { return FDelegate->SetTargetBitrate(value); }
  int32_t SetActiveMap(const uint8_t* active_map, int32_t rows, int32_t cols) override {
    return FDelegate->SetActiveMap(active_map, rows, cols);
  }
  void SetLogLevel(uint8_t level) override { FDelegate->SetLogLevel(level); }

 private:
  // Released before the base gives the library's use back.
  Ptr<IQztVP8Encoder> FDelegate;
};

class TQztVP8DecoderWrapper : public TQztVP8CodecWrapper, public IQztVP8Decoder {
 public:
  Q3X_IMPLEMENTS(TQztVP8CodecWrapper, IQztVP8Decoder)
  // Assertion "d" when the library gives no decoder.
  TQztVP8DecoderWrapper();
  int32_t Init(int32_t threads) override { return FDelegate->Init(threads); }
  int32_t Decode(const uint8_t* enc, int32_t enc_sz, int32_t& w, int32_t& h) override {
    return FDelegate->Decode(enc, enc_sz, w, h);
  }
  int32_t CopyDecodedImg(uint8_t* dec) override { return FDelegate->CopyDecodedImg(dec); }
  void SetLogLevel(uint8_t level) override { FDelegate->SetLogLevel(level); }

 private:
  Ptr<IQztVP8Decoder> FDelegate;
};

Ptr<IQztVP8Encoder> NewQztVP8Encoder();
Ptr<IQztVP8Decoder> NewQztVP8Decoder();

// Takes one use; the use that makes the count 1 opens the library.
void AcquireVP8CodecLibrary();
// Gives one use back; the last one closes the library. More releases than
// uses: the assertion "unpaired addref/release dll" (the count stays 0).
void ReleaseVP8CodecLibrary();
// The current use count.
int32_t VP8CodecLibraryUseCount();
// Replaces the loader (nil: the system's); set it while no wrapper lives.
void SetVP8CodecLibraryLoader(TQ3XDynamicLoader* ALoader);

}  // namespace q3x
