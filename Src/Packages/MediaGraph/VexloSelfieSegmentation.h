/* The binary interface of the person-segmentation library
 * libvexlo_selfie_segmentation_api.so, shared by the library and its
 * binding. Seven C functions, each returning a signed 32-bit status (0 is
 * success); the records below cross the boundary with fixed layouts
 * (little-endian, 64-bit pointers). The library keeps the two callbacks
 * registered with graph id 0 for the graphs made later; it computes a
 * person mask (255 = person) of the picture's size, synchronously, in
 * vexlo_process_frame. */
#ifndef VEXLO_SELFIE_SEGMENTATION_H
#define VEXLO_SELFIE_SEGMENTATION_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The file name of the library, beside the program. */
#define VEXLO_SEGMENTATION_LIBRARY "libvexlo_selfie_segmentation_api.so"

/* Colour format ordinals of a frame. */
#define VEXLO_SEGMENTATION_RGB24 0
#define VEXLO_SEGMENTATION_RGB32 1
#define VEXLO_SEGMENTATION_I420 7
#define VEXLO_SEGMENTATION_GRAY256 10

/* One picture: its bytes (RGB24 3 and RGB32 4 bytes a pixel, Gray256 one,
 * no row padding; I420 planar), their count, 1 for a complete frame, the
 * size in pixels, the colour format ordinal and the media time stamp in
 * 100 ns units. */
typedef struct VexloFrameData {
  uint8_t* FData;
  int32_t FLength;
  int32_t FComplete;
  int32_t FWidth;
  int32_t FHeight;
  int32_t FColorFormat;
  int32_t FPadding;
  int64_t FTimestamp;
} VexloFrameData;

/* The picture sizes a graph works at: landscape model, then normal model. */
typedef struct VexloGraphInformations {
  uint32_t Width16x9;
  uint32_t Height16x9;
  uint32_t Width1x1;
  uint32_t Height1x1;
} VexloGraphInformations;

/* Zero-terminated UTF-8 text; length counts the terminating zero. */
typedef struct VexloSegmentationString {
  const char* strArray;
  uint32_t length;
  uint32_t padding;
} VexloSegmentationString;

typedef void (*VexloSegmentationLogCallback)(uint64_t InstanceID, const VexloSegmentationString* aMsg);
typedef void (*VexloSegmentationResultCallback)(uint64_t InstanceID, const VexloFrameData* aFrame);

typedef int32_t (*VexloCreateGraph)(uint64_t InstanceId, const VexloSegmentationString* configuration,
                                    uint64_t* GraphID);
typedef int32_t (*VexloReleaseGraph)(uint64_t GraphID);
typedef int32_t (*VexloSetLogCallback)(uint64_t GraphID, VexloSegmentationLogCallback doLog);
typedef int32_t (*VexloSetResultCallback)(uint64_t GraphID, VexloSegmentationResultCallback doFlux);
typedef int32_t (*VexloSendFrame)(uint64_t GraphID, VexloFrameData* imageIn);
typedef int32_t (*VexloProcessFrame)(uint64_t GraphID, VexloFrameData* imageIn, VexloFrameData* ImageOut);
typedef int32_t (*VexloGetGraphInformations)(uint64_t GraphID, VexloGraphInformations* info);

#ifdef __cplusplus
}
static_assert(sizeof(VexloFrameData) == 40 && offsetof(VexloFrameData, FLength) == 8 &&
                  offsetof(VexloFrameData, FComplete) == 12 && offsetof(VexloFrameData, FWidth) == 16 &&
                  offsetof(VexloFrameData, FHeight) == 20 && offsetof(VexloFrameData, FColorFormat) == 24 &&
                  offsetof(VexloFrameData, FTimestamp) == 32,
              "frame record layout");
static_assert(sizeof(VexloGraphInformations) == 16 && offsetof(VexloGraphInformations, Height1x1) == 12,
              "graph informations layout");
static_assert(sizeof(VexloSegmentationString) == 16 && offsetof(VexloSegmentationString, length) == 8,
              "string record layout");
#endif

#endif
