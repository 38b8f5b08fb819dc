/* The binary interface of the voice engine library libQztVoiceEngine.so,
 * shared by the library and its binding. An engine is an object whose first
 * member points to a table of plain C functions, each taking the object
 * first: three object-model slots (query, add a reference, release), then
 * the fourteen operations. Results are signed 32-bit: 0 is success, a
 * negative value a failure. Booleans are one byte (0 or 1); strings are
 * zero-terminated UTF-8. */
#ifndef QZT_VOICE_ENGINE_H
#define QZT_VOICE_ENGINE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The file name of the library, beside the program. */
#define QZT_VOICE_ENGINE_LIBRARY "libQztVoiceEngine.so"
/* The entry point's name. */
#define QZT_VOICE_ENGINE_CREATE "QztVoiceEngine_create"
/* The size of the name and id buffers of the device name calls; the engine
 * writes at most one byte less, then the terminating zero. */
#define QZT_VOICE_ENGINE_NAME_SIZE 256

typedef struct QztVoiceEngineGuid {
  uint32_t D1;
  uint16_t D2;
  uint16_t D3;
  uint8_t D4[8];
} QztVoiceEngineGuid;

/* {30C2C774-8691-48B0-22B0-BA9A2AAA4A5D} */
#define QZT_VOICE_ENGINE_IID_INIT                                                     \
  {                                                                                   \
    0x30C2C774u, 0x8691u, 0x48B0u, { 0x22, 0xB0, 0xBA, 0x9A, 0x2A, 0xAA, 0x4A, 0x5D } \
  }
/* The object model's root interface. */
#define QZT_VOICE_ENGINE_IUNKNOWN_INIT           \
  {                                              \
    0u, 0u, 0u, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } \
  }

/* One encoded packet of the capture device, on the engine's own thread:
 * rtpPacket 1 for an RTP media packet; data valid only during the call;
 * timestampMs the capture time of the packet in milliseconds; audioLevel
 * 0 (loudest) to 127 (silence). */
typedef void (*QztVoiceEngineSendCallback)(uint8_t rtpPacket, const void* data, int32_t len,
                                           int64_t timestampMs, uint8_t voiceActivity, uint8_t audioLevel,
                                           void* sender);

typedef struct QztVoiceEngine QztVoiceEngine;

typedef struct QztVoiceEngineVtbl {
  /* 0 to 2 */
  int32_t (*QueryInterface)(QztVoiceEngine* self, const QztVoiceEngineGuid* iid, void** obj);
  int32_t (*AddRef)(QztVoiceEngine* self);
  int32_t (*Release)(QztVoiceEngine* self);
  /* 3 to 16 */
  int32_t (*GetPlayDevicesCount)(QztVoiceEngine* self, int32_t* nb_devices);
  int32_t (*GetRecordDevicesCount)(QztVoiceEngine* self, int32_t* nb_devices);
  int32_t (*GetPlayDeviceName)(QztVoiceEngine* self, int32_t AIndex, char* ANameUTF8, char* AGuidUTF8);
  int32_t (*GetRecordDeviceName)(QztVoiceEngine* self, int32_t AIndex, char* ANameUTF8, char* AGuidUTF8);
  int32_t (*SetRecordDevice)(QztVoiceEngine* self, const char* AGuidUTF8);
  int32_t (*SetPlayDevice)(QztVoiceEngine* self, const char* AGuidUTF8);
  int32_t (*SendAudio)(QztVoiceEngine* self, QztVoiceEngineSendCallback sendCallbck, void* sender);
  int32_t (*StopAudio)(QztVoiceEngine* self);
  int32_t (*AddInputChannel)(QztVoiceEngine* self);
  int32_t (*RemoveInputChannel)(QztVoiceEngine* self, int32_t channel);
  int32_t (*ReceiveAudio)(QztVoiceEngine* self, int32_t channel, uint8_t rtpPacket, const void* data,
                          int32_t len);
  int32_t (*StopSending)(QztVoiceEngine* self);
  int32_t (*GetPlayoutTimestampMs)(QztVoiceEngine* self, int32_t inputChannel, int64_t lastReceivedTsMs,
                                   int64_t* timestampMs);
  void (*SetLogLevel)(QztVoiceEngine* self, uint8_t level);
} QztVoiceEngineVtbl;

struct QztVoiceEngine {
  const QztVoiceEngineVtbl* Vtbl;
};

/* Fills *out with a new engine holding one reference for the caller (nil
 * when none could be made); the three switches turn echo cancellation,
 * automatic gain control and noise suppression on. */
typedef void (*QztVoiceEngineCreateFunc)(QztVoiceEngine** out, uint8_t AEC, uint8_t GainControl,
                                         uint8_t Denoise);

#ifdef __cplusplus
}
#endif

#endif
