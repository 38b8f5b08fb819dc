// A mocked login manager (python3-dbusmock's logind template) on a private
// system bus, for the sleep watcher and the code that follows system
// suspend and resume. While it lives, DBUS_SYSTEM_BUS_ADDRESS names the
// private bus.
#pragma once

#include <memory>
#include <string>

#include "Support/Q3XChildProcess.h"

typedef struct _GDBusConnection GDBusConnection;

namespace q3x::test {

// Sets DBUS_SYSTEM_BUS_ADDRESS for a scope and puts the old value back.
class TSystemBusAddress {
 public:
  explicit TSystemBusAddress(const std::string& AAddress);
  ~TSystemBusAddress();
  TSystemBusAddress(const TSystemBusAddress&) = delete;
  TSystemBusAddress& operator=(const TSystemBusAddress&) = delete;

 private:
  std::string FOld;
  bool FHadOld = false;
};

class TMockedLogind {
 public:
  TMockedLogind() = default;
  ~TMockedLogind();
  TMockedLogind(const TMockedLogind&) = delete;
  TMockedLogind& operator=(const TMockedLogind&) = delete;

  // Starts the bus and the mock and waits (pumping the main thread) until
  // the login manager's name is owned; the failure's text, empty on success.
  std::string Start();
  // Makes the login manager emit PrepareForSleep(ASleeping); false when the
  // call failed.
  bool EmitPrepareForSleep(bool ASleeping);

 private:
  bool LoginManagerPresent();

  TPrivateBus FBus;
  std::unique_ptr<TSystemBusAddress> FAddress;
  TChildProcess FMock;
  GDBusConnection* FConnection = nullptr;
};

}  // namespace q3x::test
