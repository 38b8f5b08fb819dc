// Feeds arbitrary bytes to the camera library as a camera list file of its
// synthetic cameras. Whatever the text, the list keeps to its bounds (64
// cameras of 64 capabilities, sides 1..8192, rates 0..1000, ids and names
// of at most 255 bytes without NUL) and reading it reads nothing outside
// the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Packages/MediaGraph/QztVideoCapture/QztSyntheticCameras.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace qzt_camera;
  const std::string_view input(reinterpret_cast<const char*>(AData), ASize);
  const TSyntheticCameraList list = ParseCameraList(input);
  if (list.Cameras.size() > cMaxCameras) std::abort();
  for (const TSyntheticCamera& c : list.Cameras) {
    if (c.Id.empty() || c.Id.size() > cMaxTextBytes || c.Name.size() > cMaxTextBytes) std::abort();
    if (c.Id.find('\0') != std::string::npos || c.Name.find('\0') != std::string::npos) std::abort();
    if (c.Caps.size() > cMaxCapabilities || c.Refused.size() > cMaxCapabilities) std::abort();
    for (const TCapability& cap : c.Caps)
      if (cap.Width < 1 || cap.Width > cMaxSide || cap.Height < 1 || cap.Height > cMaxSide ||
          cap.FrameRate < 0 || cap.FrameRate > 1000)
        std::abort();
    if (c.DeliverWidth < 0 || c.DeliverWidth > cMaxSide) std::abort();
  }
  return 0;
}
