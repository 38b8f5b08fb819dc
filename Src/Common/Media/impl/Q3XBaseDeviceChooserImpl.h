// The base of every device chooser: the A/V settings that name the wanted
// device and the strategy that picks the id, with the two log lines around
// each choice.
#pragma once

#include "Common/Media/Device/Q3XDeviceChooser.h"
#include "Common/Media/Q3XAudioVideoSettings.h"

namespace q3x {

class TQ3XBaseDeviceChooser : public TInterfacedObject, public IQ3XDeviceChooser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceChooser)
  // Assertions "avs" and "s".
  TQ3XBaseDeviceChooser(Ptr<IQ3XAudioVideoSettings> AAudioVideoSettings,
                        Ptr<IQ3XDeviceChooserStrategy> ADeviceChooserStrategy);

 protected:
  std::string SelectDeviceId(const std::string& ADeviceIdOrName, const Ptr<IQztUStrUStrMap>& ADeviceList,
                             const std::string& ADefaultDevice);

  Ptr<IQ3XDeviceChooserStrategy> FDeviceChooserStrategy;
  Ptr<IQ3XAudioVideoSettings> FAudioVideoSettings;
};

}  // namespace q3x
