// What the version manager hands to the server selection scene, and the
// report by which a client build started by a version manager tells its
// host that the user went back to the server selection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x::VexloVersionManager {

// Why a started build ended.
enum class TExitReason : uint8_t { Quit = 0, Disconnected = 1 };

// The result the scene receives once a started build has ended.
struct ISubProcessStopped : virtual IInterface {
  Q3X_INTERFACE(ISubProcessStopped, IInterface, "{8F7C0A22-A35D-4AEE-8D0F-829D4B305B80}")
  virtual TExitReason GetExitReason() = 0;
};

// A failure of the version manager, shown by the scene with its text.
struct IError : virtual IInterface {
  Q3X_INTERFACE(IError, IInterface, "{2A6D5495-FFA2-4EA2-B22C-2C62C33DC8EE}")
  virtual std::string GetString() = 0;
  // Run on a click on the shown error; may be empty.
  virtual std::function<void()> GetCallback() = 0;
};

// The report line of a started build on its standard error.
inline constexpr const char* kDisconnectedReport = "QVM[DISCONNECTED]";

// Writes a line break, the report line and a line end to standard error and
// flushes it.
void Disconnected();

// The program start's clean-up: an old installation folder an install left
// beside the running program's folder is deleted 5000 ms later, on the main
// loop.
void CleanOldInstallAtStart();

// An IError with the text AMessage and no callback.
Ptr<IError> MakeError(const std::string& AMessage, std::function<void()> ACallback = nullptr);

}  // namespace q3x::VexloVersionManager
