// The naming rule of the system-default audio device entry: device lists
// show the default device as an extra entry labelled "default <device>" and
// stored as "default_<device>".
#pragma once

#include <string>
#include <string_view>

namespace q3x {

// Whether the name begins with "default" / "default_" (letter case ignored).
bool IsDefaultDeviceName(std::string_view AName);
bool IsDefaultPrefixedDeviceName(std::string_view AName);
// "default " + the name: the label shown for the default entry.
std::string MakeDefaultDeviceLabel(std::string_view AName);
// "default_" + the name: the name stored for the default entry.
std::string MakeDefaultDeviceName(std::string_view AName);
// The text after the first seven characters (the length of "default"),
// without the white space and punctuation that lead it.
std::string GetDefaultDeviceDisplayName(std::string_view AName);
// The name without its first eight characters (the length of "default_").
std::string RemoveDefaultDevicePrefix(std::string_view AName);
// The last two cut whether or not the prefix is there: test first.

}  // namespace q3x
