// A program for the launcher's start-up failure test: starts the units and
// the UI main loop as the client does, with a context build that raises
// ("throw") or fails an assertion ("assert") on the launcher's first tick.
#include <memory>
#include <string>

#include "Client/Src/Q3XClientLauncher.h"
#include "Common/Q3XFoundation.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

int main(int argc, char** argv) {
  q3x::FoundationInitialize(argc, argv);
  if (!q3x::ui::App::initialize()) return 3;
  const std::string mode = argc > 1 ? argv[1] : "throw";
  auto launcher = std::make_unique<q3x::TVexloClientLauncherForm>();
  launcher->BuildContext = [mode]() -> bool {
    q3x::LogHook()->LogInfo(nullptr, "building the context");
    if (mode == "assert") Q3X_ASSERT(false, "forced");
    throw q3x::EInvalidOperation("the context failed on purpose\nwith a second line");
  };
  q3x::ui::App::setMainForm(launcher.get());
  q3x::ui::App::run();
  // Reached only when start-up did not end the process.
  return 0;
}
