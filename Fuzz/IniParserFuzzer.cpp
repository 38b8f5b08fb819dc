// Feeds arbitrary bytes to the INI text layer as the content of a config.ini.
// The file is typed by users and administrators, so every byte sequence must
// read as some items without reading outside the input, and what the parser
// writes must read again. Lookups, edits and the typed accessors run over
// what was read, with names taken from the input itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Q3XIniParser.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  q3x::SetLogHook(nullptr);
  q3x::InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  const std::string_view input(reinterpret_cast<const char*>(AData), ASize);
  q3x::Ptr<q3x::TQ3XIniParser> parser = q3x::Make<q3x::TQ3XIniParser>();
  parser->LoadFromText(input);

  // Every section found again by its own name, its keys by theirs.
  std::vector<std::string> sections;
  for (q3x::TItemSection* s : parser->GetSubSections("")) sections.push_back(s->Section());
  sections.push_back("");
  for (const std::string& section : sections) {
    for (q3x::TItem* item : parser->GetSectionItems(section)) {
      if (item->Type() != q3x::TItem::TType::Key) continue;
      auto* key = static_cast<q3x::TItemKey*>(item);
      (void)key->AsBoolean();
      (void)key->AsInteger();
      (void)key->AsFloat();
      if (!parser->KeyExists(section, key->Name())) __builtin_trap();
    }
    if (!parser->SectionExists(section)) __builtin_trap();
  }
  // What was read is written again, unless a section name is one that a
  // header cannot carry (a quoted value that ran on over lines inside a
  // header): the save refuses it, leaving the old file as it was.
  std::string written;
  try {
    written = parser->SaveToText();
  } catch (const q3x::EArgumentException&) {
    return 0;
  }

  // Prefixes cut from the input. A section added under a name that a header
  // cannot carry is refused when saving, and only then.
  const std::string prefix(input.substr(0, input.find_first_of(".\\\n")));
  (void)parser->GetSubSections(prefix);
  parser->GetKey(prefix, prefix)->AsFloat(1.5);
  parser->AddBlank(prefix, std::string(input.substr(0, 16)));
  parser->DeleteKey(prefix, prefix);
  const bool carried = q3x::IniHeaderCarries(prefix);
  try {
    written = parser->SaveToText();
  } catch (const q3x::EArgumentException&) {
    if (carried) __builtin_trap();
    return 0;
  }
  // Written text reads again; saving it once more may be refused as above
  // (a comment or blank given with line breaks can write a header line that
  // reads back as one the save refuses), never anything worse.
  q3x::Ptr<q3x::TQ3XIniParser> again = q3x::Make<q3x::TQ3XIniParser>();
  again->LoadFromText(written);
  try {
    (void)again->SaveToText();
    if (!sections.empty()) parser->EraseSection(sections.front());
    (void)parser->SaveToText();
  } catch (const q3x::EArgumentException&) {
  }
  return 0;
}
