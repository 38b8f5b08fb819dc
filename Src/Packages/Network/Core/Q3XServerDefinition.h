// The servers a user can sign in to: the server list (one public entry and
// any number of private servers, at most one selected) and the plain value
// that describes the server of one meeting connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XLockable.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

// The https address of the public cloud service (a build setting).
#ifndef VEXLO_PUBLIC_SERVER_ADDRESS
#define VEXLO_PUBLIC_SERVER_ADDRESS "https://meet.vexlo.com/meet/"
#endif
inline constexpr const char* kPublicServerAddress = VEXLO_PUBLIC_SERVER_ADDRESS;

// The server one meeting connection goes to. Texts are stored without the
// characters of codes 0 to 32 at both ends. The password is a secret: it is
// wiped when replaced or freed, and a definition is never logged whole.
// No lock.
class TQ3XServer : public TObject {
 public:
  const std::string& Address() const { return FAddress; }
  void SetAddress(std::string_view AValue);
  int32_t TCPPort() const { return FTCPPort; }
  void SetTCPPort(int32_t AValue) { FTCPPort = AValue; }
  int32_t UDPPort() const { return FUDPPort; }
  void SetUDPPort(int32_t AValue) { FUDPPort = AValue; }
  const std::string& Login() const { return FLogin; }
  void SetLogin(std::string_view AValue);
  const TQ3XSecureString& Password() const { return FPassword; }
  void SetPassword(const TQ3XSecureString& AValue);
  bool OnlySSO() const { return FOnlySSO; }
  void SetOnlySSO(bool AValue) { FOnlySSO = AValue; }

  // Copies address, ports, login and password; OnlySSO stays.
  void Assign(const TQ3XServer& ASource);

 private:
  std::string FAddress;
  int32_t FTCPPort = 0;
  int32_t FUDPPort = 0;
  std::string FLogin;
  TQ3XSecureString FPassword;
  bool FOnlySSO = false;
};

class TQ3XRSServers;

// One entry of the server list. Password holds what may be written to the
// configuration files: a keyring reference or nothing.
class TQ3XRSServer : public TObject {
 public:
  explicit TQ3XRSServer(TQ3XRSServers* ACollection) : FCollection(ACollection) {}
  TQ3XRSServer(const TQ3XRSServer&) = delete;
  TQ3XRSServer& operator=(const TQ3XRSServer&) = delete;

  bool IsSelected() const { return FIsSelected; }
  // True first clears the flag of every entry of the list, then sets this
  // one; false clears this one only. Takes no lock.
  void SetIsSelected(bool AValue);
  bool IsPublic() const { return FIsPublic; }
  void SetIsPublic(bool AValue) { FIsPublic = AValue; }
  const std::string& Address() const { return FAddress; }
  void SetAddress(std::string_view AValue);
  const std::string& Login() const { return FLogin; }
  void SetLogin(std::string_view AValue);
  const TQ3XSecureString& Password() const { return FPassword; }
  void SetPassword(const TQ3XSecureString& AValue);
  bool OnlySSO() const { return FOnlySSO; }
  void SetOnlySSO(bool AValue) { FOnlySSO = AValue; }

  // From another entry: address, login and password; the flags stay.
  // EConvertError for a source of another class.
  void Assign(const TObject& ASource);

 private:
  friend class TQ3XRSServers;
  TQ3XRSServers* FCollection;
  bool FIsSelected = false;
  bool FIsPublic = false;
  std::string FAddress;
  std::string FLogin;
  TQ3XSecureString FPassword;
  bool FOnlySSO = false;
};

// The server list. Its entries keep their order and belong to it: an entry
// must not be used after Remove, Clear or the list's end. Every operation
// but Count and Clear runs under the lock, which the configuration shares.
class TQ3XRSServers : public TObject {
 public:
  // AOwner is not used; without ALock the list makes its own.
  explicit TQ3XRSServers(TObject* AOwner = nullptr, const Ptr<IQ3XLockable>& ALock = nullptr);
  ~TQ3XRSServers() override;
  TQ3XRSServers(const TQ3XRSServers&) = delete;
  TQ3XRSServers& operator=(const TQ3XRSServers&) = delete;

  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  void Clear() { FItems.clear(); }
  TQ3XRSServer* Add();
  // First entry whose address equals AAddress, ASCII letters compared
  // without case; nullptr when none.
  TQ3XRSServer* GetRSServerByAddress(std::string_view AAddress);
  // Deletes every entry with that address.
  void Remove(std::string_view AAddress);
  TQ3XRSServer* GetPublicServer();
  // First private entry that is selected.
  TQ3XRSServer* GetPrivateServer();
  TQ3XRSServer* GetFirstPrivateServer();
  TQ3XRSServer* GetSelectedServer();
  // EListError for an index outside 0..Count-1.
  TQ3XRSServer* GetItems(int32_t AIndex);
  void SetItems(int32_t AIndex, const TQ3XRSServer& ARSServer);
  // True when a public entry exists and is selected.
  bool GetUsePublicServer();
  // Selects or deselects the public entry; nothing without one.
  void SetUsePublicServer(bool AValue);

 private:
  friend class TQ3XRSServer;
  template <class TPred>
  TQ3XRSServer* FindFirst(TPred&& APred);

  Ptr<IQ3XLockable> FLock;
  std::vector<std::unique_ptr<TQ3XRSServer>> FItems;
};

}  // namespace q3x
