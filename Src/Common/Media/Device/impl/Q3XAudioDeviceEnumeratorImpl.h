// The voice engine's microphones and speakers as device lists, and the
// system default entry of each kind recognised by its name.
#pragma once

#include <array>
#include <atomic>
#include <mutex>

#include "Common/Media/Device/Q3XDeviceEnumerator.h"

namespace q3x {

// The default entry found by the last list of one kind.
struct TQ3XDefaultAudioDevice {
  bool Found = false;
  std::string Id;
  std::string Name;
};

// Flags shared by all enumerators of one class, one per device kind: set once
// the kind's lines were logged, cleared by whoever wants them logged again.
class TQ3XDeviceLogFlags {
 public:
  bool Get(TDeviceType AType) const { return FFlags[Index(AType)].load(); }
  void Set(TDeviceType AType, bool AValue) { FFlags[Index(AType)].store(AValue); }

 private:
  static size_t Index(TDeviceType AType) { return AType == dtRecord ? 1 : 0; }
  std::array<std::atomic<bool>, 2> FFlags{};
};

// What both audio enumerators share: the device manager they keep, the
// default entry of each kind found by the last list, and the operations
// over a fresh list of a kind.
class TQ3XAudioDeviceEnumeratorBase : public TInterfacedObject, public IQ3XAudioDeviceEnumerator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioDeviceEnumerator)
  explicit TQ3XAudioDeviceEnumeratorBase(IInterfacePtr ADeviceManager)
      : FDeviceManager(std::move(ADeviceManager)) {}

  IQ3XDictionaryPtr<std::string, std::string> GetAudioInputDeviceNames() override {
    return GetDeviceNames(dtRecord);
  }
  IQ3XDictionaryPtr<std::string, std::string> GetAudioRenderersNames() override {
    return GetDeviceNames(dtPlay);
  }
  bool IsAudioInputDevicePresent(const std::string& AFriendlyName) override;
  bool IsAudioRenderDevicePresent(const std::string& AFriendlyName) override;
  void SetDeviceManager(const IInterfacePtr& ADeviceManager) override;
  std::string GetDefaultInputDeviceID() override { return DefaultId(dtRecord); }
  std::string GetDefaultOutputDeviceID() override { return DefaultId(dtPlay); }

 protected:
  // A fresh list of the kind, which also sets the kind's default entry.
  virtual IQ3XDictionaryPtr<std::string, std::string> GetDeviceNames(TDeviceType AType) = 0;
  void SetDefault(TDeviceType AType, const TQ3XDefaultAudioDevice& ADefault);
  std::string DefaultId(TDeviceType AType);

 private:
  IInterfacePtr FDeviceManager;
  std::mutex FDefaultLock;
  std::array<TQ3XDefaultAudioDevice, 2> FDefaultDevice;
};

class TQ3XAudioDeviceEnumerator : public TQ3XAudioDeviceEnumeratorBase {
 public:
  // Assertion "Assertion failure" without a device thread; the manager may be nil.
  TQ3XAudioDeviceEnumerator(Ptr<IQztVoiceEngineThread> AVoiceEngineThread, IInterfacePtr ADeviceManager);

  static bool GetLogDone(TDeviceType AType);
  static void SetLogDone(TDeviceType AType, bool AValue);
  static bool GetDefaultLogDone(TDeviceType AType);
  static void SetDefaultLogDone(TDeviceType AType, bool AValue);

 protected:
  IQ3XDictionaryPtr<std::string, std::string> GetDeviceNames(TDeviceType AType) override;

 private:
  Ptr<IQztVoiceEngineThread> FVoiceEngineThread;
};

}  // namespace q3x
