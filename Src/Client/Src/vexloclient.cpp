// Program entry of vexloclient. For now it starts the foundation and stops
// it again; the application shell takes over from here later.
#include "Common/Q3XFoundation.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/Q3XStylesHelper.h"

int main(int argc, char** argv) {
  q3x::FoundationInitialize(argc, argv);
  // The system's language and the translation table, before the first
  // window.
  q3x::SetLanguage(q3x::wlSystem);
  q3x::CreateStringsModule();
  q3x::UIFrameworkInitialize();
  // The UI framework goes before the foundation it stands on.
  q3x::UIFrameworkShutdown();
  q3x::FoundationFinalize();
  return 0;
}
