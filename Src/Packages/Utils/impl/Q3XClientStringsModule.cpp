#include "Packages/Utils/impl/Q3XClientStringsModule.h"

#include <filesystem>

#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"

namespace q3x {

namespace strings_module_detail {

constexpr const char* TableName = "Translations/Strings.txt";

std::unique_ptr<TStringsModule> GModule;

}  // namespace strings_module_detail

TStringsModule::TStringsModule() = default;

TStringsModule::~TStringsModule() {
  if (FInstalled && TranslationComponent() == &siLang1) SetTranslationComponent(nullptr);
}

bool TStringsModule::DataModuleCreate() {
  const std::string file = TranslationTableFile();
  try {
    if (!siLang1.LoadFromFile(file)) {
      LogHook()->LogError(this, "Unable to read the translation table %s", {file});
      return false;
    }
  } catch (const std::exception& e) {
    LogHook()->LogError(this, &e, "Invalid translation table " + file);
    return false;
  }
  SetTranslationComponent(&siLang1);
  FInstalled = true;
  return true;
}

std::string TranslationTableFile() { return GetResourceDir() + strings_module_detail::TableName; }

void CreateStringsModule() {
  auto module = std::make_unique<TStringsModule>();
  module->DataModuleCreate();
  strings_module_detail::GModule = std::move(module);
}

void FreeStringsModule() { strings_module_detail::GModule.reset(); }

}  // namespace q3x
