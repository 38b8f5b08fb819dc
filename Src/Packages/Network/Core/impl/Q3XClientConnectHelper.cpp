/*
 * Runs one connection attempt through a supplied function and logs its start and its result. The
 * factory passes its arguments to a helper, which checks them once and keeps the server as a
 * borrowed pointer. The definition is read at each Connect, so changes made to it after
 * construction count.
 */
#include "Packages/Network/Core/Q3XClientConnectHelper.h"

#include <memory>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XClientConnectHelper::TQ3XClientConnectHelper(std::string ANickName, const TQ3XServer* AServer,
                                                 std::string AMeetingID, TQ3XConnectFunction AConnectFunc)
    : FNickName(std::move(ANickName)),
      FServer(AServer),
      FMeetingID(std::move(AMeetingID)),
      FConnectFunc(std::move(AConnectFunc)) {
  // The checks read the fields because the parameters have been moved from. The meeting ID is not
  // checked and may be empty.
  Q3X_ASSERT(!FNickName.empty(), "n");
  Q3X_ASSERT(FServer != nullptr, "s");
  Q3X_ASSERT(static_cast<bool>(FConnectFunc), "c");
}

TQ3XClientConnectHelper::~TQ3XClientConnectHelper() {
  FNickName.clear();
  FServer = nullptr;
  FConnectFunc = nullptr;
}

bool TQ3XClientConnectHelper::Connect() {
  Q3X_ASSERT(FServer != nullptr, "s");
  // The function works on a copy, freed also when it raises.
  const auto server = std::make_unique<TQ3XServer>();
  // A fresh copy for each call keeps one attempt's changes out of the next.
  server->Assign(*FServer);
  // Address and TCP port go to the log, login and password do not.
  LogHook()->LogInfo(this, "Try to connect to %s:%d...", {server->Address(), server->TCPPort()});
  const bool result = FConnectFunc(FNickName, *server, FMeetingID);
  LogHook()->LogInfo(this, "Connection result: %d", {result ? 1 : 0});
  return result;
}

Ptr<IQ3XClientConnectHelper> TQ3XClientConnectHelperFactory::CreateConnectHelper(
    const std::string& ANickName, const TQ3XServer* AServer, const std::string& AMeetingID,
    TQ3XConnectFunction AConnectFunc) {
  return MakeAs<IQ3XClientConnectHelper, TQ3XClientConnectHelper>(ANickName, AServer, AMeetingID,
                                                                  std::move(AConnectFunc));
}

}  // namespace q3x
