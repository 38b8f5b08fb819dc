// The start and end of vexloclient: the units start in one explicit order, the
// launcher form is created, and the UI main loop runs. 1 ms after the loop
// starts, the launcher builds the application context and the user
// interface; once the loop has ended, destroying the launcher tears them
// down again, before the units stop. SIGTERM and SIGINT are caught until
// that teardown is done.
#include "Client/Src/Program/Q3XClientProgram.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XClientLauncher.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XVexloVersionManager.h"
#include "Client/Src/impl/Q3XApplicationTerminatorImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Q3XFoundation.h"
#include "Common/Q3XRunAtStartup.h"
#include "Communicator/Q3XWebSocketNetworkClient.h"
#include "Packages/Network/Core/Client/Q3XAutoNetworkClient.h"
#include "Packages/Network/HTTP1/Q3XHTTP1NetworkClient.h"
#include "Packages/Network/HTTP1/Q3XTCPNetworkClient.h"
#include "Packages/Network/Quic/Q3XQuicNetworkClient.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"

namespace q3x {

int RunClientProgram(int argc, char** argv) {
  std::unique_ptr<q3x::TVexloClientLauncherForm> launcher;
  // SIGTERM and SIGINT from the first instant on: a request during the
  // start-up waits for the terminator, so the teardown still runs.
  q3x::CatchTerminationSignals();
  try {
    // 1.-2. The units (the heap trim among them) and the client's container
    // bindings.
    q3x::FoundationInitialize(argc, argv);
    // The plain TCP and WebSocket transports enter their creators.
    q3x::InitializeTCPNetworkClientUnit();
    q3x::InitializeWebSocketNetworkClientUnit();
    // The QUIC library's logger and statistics, then its creator.
    q3x::InitializeQuicNetworkClientUnit();
    // The HTTP tunnel's client, and the automatic client over QUIC and it.
    q3x::InitializeHTTP1NetworkClientUnit();
    q3x::InitializeAutoNetworkClientUnit();
    // The video renderer enters the filter catalogue.
    q3x::InitializeVideoRendererUnit();
    // So do the sharing sender and receiver.
    q3x::InitializeSharingFiltersUnit();
    q3x::InitializeHeapTrim();
    // 4. The program title with the short version.
    q3x::SetProgramTitle(std::string(q3x::kProgramTitle) + " " + q3x::GetProgramVersion().ToString(false));
    // 5.-6. The UI application and its title.
    if (!q3x::ui::App::initialize()) q3x::EndFailedStartup(nullptr, "no display could be opened");
    q3x::SetApplicationTitle(q3x::ProgramTitle());
    // 7. The system's language until the configuration is read.
    q3x::SetLanguage(q3x::wlSystem);
    // 8. The autostart entry, before the command line is read.
    q3x::InitRunAtStartup(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    // 9. The translation table.
    q3x::CreateStringsModule();
    // 10. The launcher: the main form until the user interface exists.
    launcher = std::make_unique<q3x::TVexloClientLauncherForm>();
    q3x::ui::App::setMainForm(launcher.get());
    // The old installation folder an install of a server's build left
    // goes five seconds after the start.
    q3x::VexloVersionManager::CleanOldInstallAtStart();
  } catch (const std::exception& e) {
    q3x::EndFailedStartup(&e, "the program could not start");
  }
  // 11. The UI main loop; then the launcher's teardown and the units'.
  q3x::ui::App::run();
  launcher.reset();
  q3x::ReleaseTerminationSignals();
  q3x::FinalizeHeapTrim();
  q3x::FoundationFinalize();
  return 0;
}

}  // namespace q3x
