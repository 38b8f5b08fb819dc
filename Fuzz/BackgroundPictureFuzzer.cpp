// Feeds the video background scene's picture handling files as a user's
// folder or an import may hold them: the bytes become a file whose
// thumbnail is made and whose import is tried. Whatever size a header
// claims and however the data ends, nothing may read outside the decoded
// picture nor decode a picture larger than the limits; refusals are fine
// outcomes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "Client/Src/UI/Scene/SettingsVideoBackground/Q3XBackgroundPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace q3x;
  char in[] = "/tmp/vexlo-bg-fuzz-XXXXXX";
  const int fd = mkstemp(in);
  if (fd < 0) return 0;
  for (size_t at = 0; at < ASize;) {
    const ssize_t n = write(fd, AData + at, ASize - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  close(fd);
  ui::Bitmap thumb;
  std::string why;
  if (LoadBackgroundThumbnail(in, thumb, why)) {
    volatile uint32_t sum = 0;
    for (ui::AlphaColor c : thumb.pixels) sum = sum + c;
  }
  const std::string out = std::string(in) + ".png";
  ImportBackgroundPicture(in, out);
  std::remove(out.c_str());
  std::remove(in);
  return 0;
}
