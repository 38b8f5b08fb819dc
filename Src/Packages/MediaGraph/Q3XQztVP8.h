// The interfaces of the VP8 codec library libQztVpxCodec.so, shared by the
// library and its binding: objects of the program's object model, created by
// the library's two C functions, each filling the interface reference it is
// given with a new codec object. Integers are signed 32-bit; a result of 0
// is success, any other value the codec's error code.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQztVP8Encoder : virtual IInterface {
  Q3X_INTERFACE(IQztVP8Encoder, IInterface, "{30C2C772-8690-48B3-82B9-FA9F2CAB4C5C}")
  // Ready for pictures of that size; again for a new size restarts the
  // stream. Mode 1 is screen content.
  virtual int32_t Init(int32_t width, int32_t height, int32_t threads, int32_t mode) = 0;
  // One I420 picture of the size given to Init (Y, then the two quarter
  // planes, unpadded); times in milliseconds. enc holds
  // max(2 x I420 size, 1024) bytes: a larger frame is not copied, only its
  // size reported in enc_sz. enc_sz 0 or less: no frame for this picture.
  virtual int32_t Encode(const uint8_t* src, int32_t timestamp, int32_t duration, uint8_t* enc,
                         int32_t& enc_sz, int32_t& is_key_frame) = 0;
  // The next frame produced is a key frame.
  virtual void ForceKeyFrame() = 0;
  // Kilobits per second.
  virtual int32_t GetTargetBitrate() = 0;
  virtual int32_t SetTargetBitrate(int32_t value) = 0;
  // rows x cols bytes, one per 16 x 16 block, row by row; non-zero: the
  // block changed and is coded in the following frames.
  virtual int32_t SetActiveMap(const uint8_t* active_map, int32_t rows, int32_t cols) = 0;
  virtual void SetLogLevel(uint8_t level) = 0;

 protected:
  ~IQztVP8Encoder() = default;
};

struct IQztVP8Decoder : virtual IInterface {
  Q3X_INTERFACE(IQztVP8Decoder, IInterface, "{FFDC7035-F3B9-4138-9CD7-AEF1BB6AC97B}")
  // Restarts decoding from a clean state; a new object decodes before any
  // Init.
  virtual int32_t Init(int32_t threads) = 0;
  // One encoded frame; on success w and h are the decoded size (both 1 or
  // more).
  virtual int32_t Decode(const uint8_t* enc, int32_t enc_sz, int32_t& w, int32_t& h) = 0;
  // The last decoded picture into dec as packed I420 of its size.
  virtual int32_t CopyDecodedImg(uint8_t* dec) = 0;
  virtual void SetLogLevel(uint8_t level) = 0;

 protected:
  ~IQztVP8Decoder() = default;
};

// The library's entry points.
using TQztVP8CreateFunc = void (*)(IInterface** ARef);

// The file name of the library, beside the program.
inline constexpr const char* QztVpxCodecLibraryName = "libQztVpxCodec.so";

// The largest picture side the decoder takes from a bitstream; larger key
// frames fail before anything is allocated for them.
inline constexpr int32_t QztVP8MaxDecodedSide = 8192;

}  // namespace q3x
