// The binding of the voice engine library: "libQztVoiceEngine.so" opened at
// run time from the program's folder by its full path while any engine
// wrapper lives (a process-wide count under one lock; the first wrapper
// opens it, the last one closes it), and the wrapper that forwards every
// operation unchanged to the engine object the library made.
#pragma once

#include <cstdint>

#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/MediaGraph/QztVoiceEngine.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// One encoded packet, on the engine's own thread (see QztVoiceEngine.h).
using SendCallback = QztVoiceEngineSendCallback;

// The engine's operations in the order of its table; Booleans are one byte.
struct IQztVoiceEngine : virtual IInterface {
  Q3X_INTERFACE(IQztVoiceEngine, IInterface, "{30C2C774-8691-48B0-22B0-BA9A2AAA4A5D}")
  virtual int32_t GetPlayDevicesCount(int32_t& nb_devices) = 0;
  virtual int32_t GetRecordDevicesCount(int32_t& nb_devices) = 0;
  // Both buffers hold QZT_VOICE_ENGINE_NAME_SIZE bytes.
  virtual int32_t GetPlayDeviceName(int32_t AIndex, char* ANameUTF8, char* AGuidUTF8) = 0;
  virtual int32_t GetRecordDeviceName(int32_t AIndex, char* ANameUTF8, char* AGuidUTF8) = 0;
  virtual int32_t SetRecordDevice(const char* AGuidUTF8) = 0;
  virtual int32_t SetPlayDevice(const char* AGuidUTF8) = 0;
  virtual int32_t SendAudio(SendCallback sendCallbck, void* sender) = 0;
  virtual int32_t StopAudio() = 0;
  virtual int32_t AddInputChannel() = 0;
  virtual int32_t RemoveInputChannel(int32_t channel) = 0;
  virtual int32_t ReceiveAudio(int32_t channel, uint8_t rtpPacket, const void* data, int32_t len) = 0;
  // Once it returns the engine calls no callback any more.
  virtual int32_t StopSending() = 0;
  virtual int32_t GetPlayoutTimestampMs(int32_t inputChannel, int64_t lastReceivedTsMs,
                                        int64_t& timestampMs) = 0;
  virtual void SetLogLevel(uint8_t level) = 0;
};

// Holds one use of the library and the engine object made with the three
// switches. A library that cannot be opened raises EOSError with the
// loader's error (nothing logged) and gives the use back; a missing entry
// point is the assertion "Assertion failure", no object the assertion "d".
class TQztVoiceEngineWrapper : public TInterfacedObject, public IQztVoiceEngine {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQztVoiceEngine)
  TQztVoiceEngineWrapper(bool AEC, bool GainControl, bool Denoise);
  ~TQztVoiceEngineWrapper() override;

  int32_t GetPlayDevicesCount(int32_t& nb_devices) override;
  int32_t GetRecordDevicesCount(int32_t& nb_devices) override;
  int32_t GetPlayDeviceName(int32_t AIndex, char* ANameUTF8, char* AGuidUTF8) override;
  int32_t GetRecordDeviceName(int32_t AIndex, char* ANameUTF8, char* AGuidUTF8) override;
  int32_t SetRecordDevice(const char* AGuidUTF8) override;
  int32_t SetPlayDevice(const char* AGuidUTF8) override;
  int32_t SendAudio(SendCallback sendCallbck, void* sender) override;
  int32_t StopAudio() override;
  int32_t AddInputChannel() override;
  int32_t RemoveInputChannel(int32_t channel) override;
  int32_t ReceiveAudio(int32_t channel, uint8_t rtpPacket, const void* data, int32_t len) override;
  int32_t StopSending() override;
  int32_t GetPlayoutTimestampMs(int32_t inputChannel, int64_t lastReceivedTsMs,
                                int64_t& timestampMs) override;
  void SetLogLevel(uint8_t level) override;

 private:
  // The library's object, one reference; released before the library's use
  // is given back.
  QztVoiceEngine* FDelegate = nullptr;
  bool FCounted = false;
};

Ptr<IQztVoiceEngine> CreateVoiceEngine(bool AEC, bool GainControl, bool Denoise);

// Takes one use; the use that makes the count 1 opens the library.
void AddRefVoiceEngineLibrary();
// Gives one use back; the last one closes the library. More releases than
// uses: the assertion "unpaired addref/release dll" (the count stays 0).
void ReleaseVoiceEngineLibrary();
int32_t VoiceEngineLibraryUseCount();
// Replaces the loader (nil: the system's); set it while no wrapper lives.
void SetVoiceEngineLibraryLoader(TQ3XDynamicLoader* ALoader);

}  // namespace q3x
