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
  // Prefixes cut from the input.
  const std::string prefix(input.substr(0, input.find_first_of(".\\\n")));
  (void)parser->GetSubSections(prefix);
  parser->GetKey(prefix, prefix)->AsFloat(1.5);
  parser->AddBlank(prefix, std::string(input.substr(0, 16)));
  parser->DeleteKey(prefix, prefix);

  const std::string written = parser->SaveToText();
  q3x::Ptr<q3x::TQ3XIniParser> again = q3x::Make<q3x::TQ3XIniParser>();
  again->LoadFromText(written);
  (void)again->SaveToText();
  if (!sections.empty()) parser->EraseSection(sections.front());
  (void)parser->SaveToText();
  return 0;
}
