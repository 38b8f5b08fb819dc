// The device manager over the audio and camera enumerators and one device
// factory per kind.
#pragma once

#include <vector>

#include "Common/Media/Device/Q3XDeviceManagerIntf.h"

namespace q3x {

class TQ3XDeviceManager : public TInterfacedObject, public IQ3XDeviceManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceManager)
  // All required: assertions "ae", "ve", "ai", "ao", "vi". Does not refresh.
  TQ3XDeviceManager(Ptr<IQ3XAudioDeviceEnumerator> AAudioDeviceEnumerator,
                    Ptr<IQ3XVideoDeviceEnumerator> AVideoDeviceEnumerator,
                    Ptr<IQ3XDeviceFactory> AAudioInputDeviceFactory,
                    Ptr<IQ3XDeviceFactory> AAudioOutputDeviceFactory,
                    Ptr<IQ3XDeviceFactory> AVideoInputDeviceFactory);
  // Releases the audio enumerator first (it holds the manager), then
  // finalizes the device objects.
  ~TQ3XDeviceManager() override;

  void Refresh() override;
  bool CheckAudioOutputList() override;
  bool CheckAudioInputList() override;
  bool Exists(TQ3XDeviceType ADeviceType, const std::string& ADeviceName) override;
  Ptr<IQztList<std::string>> GetAudioOutputDevices() override;
  Ptr<IQztList<std::string>> GetAudioInputDevices() override;
  Ptr<IQztList<std::string>> GetVideoDevices() override;
  std::string GetDefaultAudioOutputDeviceID() override;
  std::string GetDefaultAudioInputDeviceID() override;
  bool GetHasVideoInputDeviceID() override;
  Ptr<IQ3XDeviceAudioOutput> GetAudioOutputDevice(const std::string& ADeviceName) override;
  Ptr<IQ3XDeviceAudioInput> GetAudioInputDevice(const std::string& ADeviceName) override;
  Ptr<IQ3XDeviceVideo> GetVideoDevice(const std::string& ADeviceName) override;

 private:
  using TDeviceMap = IQ3XDictionaryPtr<std::string, IInterfacePtr>;
  using TDeviceList = IQ3XDictionaryPtr<std::string, std::string>;

  void RefreshAudioOutput();
  void RefreshAudioInput();
  void RefreshVideo();
  TDeviceMap MapOf(TQ3XDeviceType ADeviceType) const;
  static void Synchronize(const TDeviceMap& AMap, const TDeviceList& ANames,
                          const Ptr<IQ3XDeviceFactory>& AFactory);
  static bool Changed(const TDeviceList& ANames, const std::vector<std::string>& ALastIds);
  static std::vector<std::string> IdsOf(const TDeviceList& ANames);
  static Ptr<IQztList<std::string>> NamesOf(const TDeviceMap& AMap);

  TDeviceMap FAudioOutputDevices;
  TDeviceMap FAudioInputDevices;
  TDeviceMap FVideoDevices;
  Ptr<IQ3XDeviceFactory> FAudioInputDeviceFactory;
  Ptr<IQ3XDeviceFactory> FAudioOutputDeviceFactory;
  Ptr<IQ3XDeviceFactory> FVideoInputDeviceFactory;
  Ptr<IQ3XAudioDeviceEnumerator> FAudioDeviceEnumerator;
  Ptr<IQ3XVideoDeviceEnumerator> FVideoDeviceEnumerator;
  std::vector<std::string> FLastAudioOutputDevices;
  std::vector<std::string> FLastAudioInputDevices;
};

}  // namespace q3x
