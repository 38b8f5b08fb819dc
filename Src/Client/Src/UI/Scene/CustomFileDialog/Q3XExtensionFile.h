// File categories by extension: the icon and the type text of a file row
// come from its category key ("extensionfile_%s_pathstyle",
// "RSFileExtensionCategory_%s").
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q3x {

struct TQ3XExtensionCategory {
  std::string Key;
  // Upper case with the leading dot (".PDF", ".TAR.GZ").
  std::vector<std::string> Extensions;
};

// The 27 categories in table order; entry 0 (Misc) also stands for every
// extension that is not listed.
std::span<const TQ3XExtensionCategory> ExtensionCategories();

// The category of an extension given with or without its dot, in any case,
// with blanks (codes up to 32) around it; Misc when empty or unlisted. The
// dictionary is built on the first call (main thread).
const TQ3XExtensionCategory& GetExtensionCategory(std::string_view AExtension);

// The extension of a file name: the text from its last dot, dot included;
// empty without a dot.
std::string_view FileNameExtension(std::string_view AFileName);

}  // namespace q3x
