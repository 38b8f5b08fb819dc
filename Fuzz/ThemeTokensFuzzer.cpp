// Feeds arbitrary bytes as the tokens text of a server's theme to the theme
// maker. The parser must refuse what is no bounded JSON object without
// reading outside the input or recursing on its nesting, and the only
// exception out of the maker is the conversion error of a base colour that
// is not hexadecimal.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Client/Src/impl/Q3XThemeMakerImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace {

const char* const kTemplate =
    "customStyle Vexlo 1\n"
    "object Brush\n  StyleName = 'a'\n  Color = xFF{primary|#ED7121}\nend\n"
    "object Brush\n  StyleName = 'b'\n  Color = xFF{secondary_40|tertiary+20|#2F374B}\nend\n"
    "object Path\n  StyleName = 'p'\n  Data.Data = {icon|'M0,0 L1,1'}\nend\n"
    "// [ version-app ]\n";

std::string Folder() {
  static const std::string dir = [] {
    std::string d = "/tmp/theme-tokens-fuzz-" + std::to_string(getpid());
    std::string cmd = "mkdir -p " + d;
    if (std::system(cmd.c_str()) != 0) std::abort();
    std::ofstream(d + "/t.template") << kTemplate;
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string text(reinterpret_cast<const char*>(AData), ASize);
  std::vector<std::pair<std::string, std::string>> members;
  std::vector<std::string> arrays;
  const bool parsed = q3x::TQ3XThemeMaker::ParseTokens(text, members, &arrays);
  if (!parsed && !members.empty()) std::abort();

  // Taken as the JSON text itself.
  const std::string json = "{" + text;
  auto maker = q3x::Make<q3x::TQ3XThemeMaker>();
  const std::string out = Folder() + "/out.style";
  std::remove(out.c_str());
  try {
    if (!maker->Make(json, Folder() + "/t.template", out, "1.0")) return 0;
  } catch (const q3x::EConvertError&) {
    return 0;
  }
  // What was written reads back.
  std::ifstream in(out, std::ios::binary);
  if (!in) std::abort();
  return 0;
}
