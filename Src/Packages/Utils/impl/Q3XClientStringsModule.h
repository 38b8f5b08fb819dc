// The strings module: owns the translation component that carries the
// program's translation table (Res/Translations/Strings.txt) and, once the
// table is loaded, makes it the component the language hook reads.
#pragma once

#include <memory>
#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/impl/Q3XTranslationStore.h"

namespace q3x {

class TStringsModule : public TObject {
 public:
  TStringsModule();
  ~TStringsModule() override;
  TStringsModule(const TStringsModule&) = delete;
  TStringsModule& operator=(const TStringsModule&) = delete;

  // Loads the table and makes siLang1 the process-wide translation
  // component. A table that cannot be read or parsed is logged as an error
  // and leaves the component unset, so texts keep answering "No translation
  // found for: " and their key. Answers whether the table was loaded.
  bool DataModuleCreate();

  const TQ3XTranslationStore& Strings() const { return siLang1; }

 private:
  TQ3XTranslationStore siLang1;
  bool FInstalled = false;
};

// The table file in the resource folder beside the program (in a build
// folder, Res is a link to the source tree's).
std::string TranslationTableFile();

// The program's one strings module, created before its first window.
void CreateStringsModule();
void FreeStringsModule();

}  // namespace q3x
