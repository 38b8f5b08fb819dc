// Feeds arbitrary text to what the file explorer dialog reads from files
// and names it did not write: the user-dirs.dirs reader, the shown form of
// a file name and the extension lookup. Every folder read is absolute, the
// shown name is valid UTF-8 without control characters, and the lookup
// always answers a category of the table.
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XExtensionFile.h"
#include "Client/Src/UI/Scene/CustomFileDialog/Q3XLocalCustomFileDialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  const auto dirs = q3x::ParseUserDirs(text, "/home/u");
  if (dirs.size() > 64) std::abort();
  for (const q3x::TQ3XUserDir& d : dirs)
    if (d.Path.empty() || d.Path.front() != '/') std::abort();
  const std::string shown = q3x::DisplayFileName(text);
  if (!g_utf8_validate(shown.data(), static_cast<gssize>(shown.size()), nullptr)) std::abort();
  for (unsigned char c : shown)
    if (c < 0x20 || c == 0x7F) std::abort();
  const q3x::TQ3XExtensionCategory& category = q3x::GetExtensionCategory(text);
  bool listed = false;
  for (const q3x::TQ3XExtensionCategory& c : q3x::ExtensionCategories()) listed |= &c == &category;
  if (!listed) std::abort();
  return 0;
}
