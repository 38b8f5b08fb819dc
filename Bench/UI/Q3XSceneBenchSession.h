// The frame of the scene benchmarks: a private X server, the UI framework
// started, the default style book worn and the client's English translation
// table loaded, then the benchmarks named on the command line.
#pragma once
#include <functional>
#include <utility>

#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Q3XBenchSession.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::bench {
// VEXLO_SOURCE_DIR is the program folder the translation table is read
// from; ASetUp, when given, runs last before the benchmarks. The exit code
// is 1 when Xvfb, the view layer or the table do not start.
inline int RunSceneBenchmarksOnOwnXvfb(int argc, char** argv, const std::function<void()>& ASetUp = {}) {
  return RunOnOwnXvfb(argc, argv, "1280x1024x24", [&ASetUp] {
    UIFrameworkInitialize();
    ui::StyleBook book;
    book.loadFromText(ui::DefaultStyleText());
    ui::StyleBook::switchTo(std::move(book));
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    TStringsModule strings;
    if (!strings.DataModuleCreate()) return 1;
    SetLanguage(wlEn);
    if (ASetUp) ASetUp();
    RunBenchmarks();
    return 0;
  });
}
}  // namespace q3x::bench
