// The device chooser strategy: a pure function of its arguments.
#pragma once

#include "Common/Media/Device/Q3XDeviceChooser.h"

namespace q3x {

class TQ3XDeviceChooserStrategy : public TInterfacedObject, public IQ3XDeviceChooserStrategy {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceChooserStrategy)
  // Assertion "dl" without a list.
  std::string GetDeviceIdFromListOrDefault(const std::string& ADeviceIdOrName,
                                           const Ptr<IQztUStrUStrMap>& ADeviceList,
                                           const std::string& ADefaultDevice) override;
};

// The id under which the list holds the name, compared by the list's own name
// rule (a list that ignores case finds the name in any case); empty when none.
std::string DeviceIdOfName(const Ptr<IQztUStrUStrMap>& ADeviceList, const std::string& AName);

}  // namespace q3x
