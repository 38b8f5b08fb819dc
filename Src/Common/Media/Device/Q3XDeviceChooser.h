// Which device id to use now for one kind of device, from the device the user
// wants (an id or a friendly name), a fresh device list and the system
// default, in one fixed order of preference.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"

namespace q3x {

// A device list: unique id to friendly name, with the list's name rule.
using IQztUStrUStrMap = IQ3XDictionary<std::string, std::string>;

struct IQ3XDeviceChooser : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceChooser, IInterface, "{8D2F4B61-7C3A-4E15-A9B8-0E6D3C1F5A72}")
  // Empty when there is no device at all.
  virtual std::string GetDeviceId() = 0;
};

struct IQ3XDeviceChooserStrategy : virtual IInterface {
  Q3X_INTERFACE(IQ3XDeviceChooserStrategy, IInterface, "{3B7E9A25-1F4D-4C86-8E02-D5A7B9C3E614}")
  // The wanted id; else the id of the wanted name; else the default as given
  // when the list knows it as id or name; else the list's first id; else "".
  virtual std::string GetDeviceIdFromListOrDefault(const std::string& ADeviceIdOrName,
                                                   const Ptr<IQztUStrUStrMap>& ADeviceList,
                                                   const std::string& ADefaultDevice) = 0;
};

// Enters both interfaces in the invoke registry (done when the strategy's
// unit is loaded).
void RegisterDeviceChooserInterfaces();

}  // namespace q3x
