// The framework of one meeting connection and the login into the meeting:
// the well-known objects of the meeting server (site 0), the interfaces the
// server calls back on the client, and the framework's own contracts.
#pragma once

#include <cstdint>

#include "Comm/Q3XCommServiceRegistryChangeAware.h"
#include "Common/Q3XInMeetingRights.h"
#include "Packages/Comm/Q3XCommEndPoint.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommServer.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"

namespace q3x {

// The server objects, all on site 0.
inline constexpr int32_t cUserAuthenticatorObjId = 100;
inline constexpr int32_t cCommServiceRegistryObjId = 118;
inline constexpr int32_t cCommunicationManagerObjId = 119;
inline constexpr int32_t cMulticastAddressManagerObjId = 120;
inline constexpr int32_t cCommUserManagerObjId = 121;

// Why a login failed (aecSuccess is never sent).
enum class TQ3XAuthErrCode : uint8_t {
  aecSuccess = 0,
  aecInvalidLoginOrPassword = 1,
  aecNoMeetingOrNotInvited = 2,
  aecServerUnreachable = 3,
  aecUnknownError = 4,
  aecAlreadyConnected = 5
};
using enum TQ3XAuthErrCode;

enum class TQ3XUserRights : uint8_t { urAttendee = 0, urOrganizer = 1 };
using enum TQ3XUserRights;

// A participant as the meeting server describes it (travels by content).
struct IQ3XCommUser : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommUser, IInterface, "{B4BE9A02-E409-4CF6-A60C-FA34541D6B05}")
  virtual int32_t GetSessionID() = 0;
  virtual TGUID GetSessionGUID() = 0;
  virtual std::string GetNickName() = 0;
  virtual std::string GetConnectionNickname() = 0;
  virtual std::string GetLogin() = 0;
  virtual TQ3XInMeetingRights GetRights() = 0;
  virtual void HasNetworkActivity() = 0;
  virtual int64_t GetLastNetworkInactiviyDuration() = 0;
};

#define Q3X_IQ3XCommUserAuthenticatorCallback_METHODS(M)                                                    \
  M(AuthenticateSuccess, Q3X_PARAM(int32_t, SessionID) Q3X_PARAM(Ptr<IQ3XInMeetingRights>, AInitialRights)) \
  M(AuthenticationFail, Q3X_PARAM(TQ3XAuthErrCode, AAuthErrCode))
Q3X_REMOTE_INTERFACE(IQ3XCommUserAuthenticatorCallback, "{E3A2BAC0-477F-4C4E-A627-5DF960BB927B}",
                     Q3X_IQ3XCommUserAuthenticatorCallback_METHODS)

#define Q3X_IQ3XCommUserAuthenticator_METHODS(M)                                                           \
  M(AuthenticateUser,                                                                                      \
    Q3X_PARAM(std::string, ALogin) Q3X_SECRET(std::string, APassword) Q3X_PARAM(std::string, ANickname)    \
        Q3X_PARAM(bool, AForceConnect) Q3X_PARAM(Ptr<IQ3XCommUserAuthenticatorCallback>, AResultCallback)) \
  M(DisconnectUser, Q3X_PARAM(int32_t, ASessionID))
Q3X_REMOTE_INTERFACE(IQ3XCommUserAuthenticator, "{F5B79398-F95E-4698-B18F-31B85F86186A}",
                     Q3X_IQ3XCommUserAuthenticator_METHODS)

#define Q3X_IQ3XCommServiceRegistry_METHODS(M)                                                  \
  M(RegisterService, Q3X_PARAM(int64_t, ACommAddress) Q3X_PARAM(RawByteString, AServiceKind)    \
                         Q3X_PARAM(Ptr<IQ3XProperties>, AProperties))                           \
  M(UnregisterService, Q3X_PARAM(int64_t, ACommAddress) Q3X_PARAM(RawByteString, AServiceKind)) \
  M(RegisterChangeListener, Q3X_PARAM(Ptr<IQ3XCommServiceRegistryChangeAware>, AListener))      \
  M(UnregisterChangeListener, Q3X_PARAM(Ptr<IQ3XCommServiceRegistryChangeAware>, AListener))
Q3X_REMOTE_INTERFACE(IQ3XCommServiceRegistry, "{9D8A2204-FD83-46D5-9941-DD109434C1EE}",
                     Q3X_IQ3XCommServiceRegistry_METHODS)

#define Q3X_IQ3XCommUserManagerListener_METHODS(M)                                                     \
  M(UserChanged, Q3X_PARAM(Ptr<IQ3XCommUser>, AUser))                                                  \
  M(NewUser, Q3X_PARAM(Ptr<IQ3XCommUser>, AUser))                                                      \
  M(DisconnectedUser, Q3X_PARAM(Ptr<IQ3XCommUser>, AUser))                                             \
  M(AskedRightByUser, Q3X_PARAM(Ptr<IQ3XCommUser>, AUser) Q3X_PARAM(TQ3XInMeetingRight, AAskedRights)) \
  M(ImminentDisconnection)
Q3X_REMOTE_INTERFACE(IQ3XCommUserManagerListener, "{53CEDA16-B1CE-4581-B4BC-047A878C2DB8}",
                     Q3X_IQ3XCommUserManagerListener_METHODS)

#define Q3X_IQ3XCommUserManager_METHODS(M)                                             \
  M(RegisterListener, Q3X_PARAM(Ptr<IQ3XCommUserManagerListener>, AListener))          \
  M(UnregisterListener, Q3X_PARAM(Ptr<IQ3XCommUserManagerListener>, AListener))        \
  M(AskRight, Q3X_PARAM(int32_t, ASourceUserID) Q3X_PARAM(TQ3XInMeetingRight, ARight)) \
  M(GiveRights, Q3X_PARAM(int32_t, ASourceUserID) Q3X_PARAM(int32_t, ADestUserID)      \
                    Q3X_PARAM(Ptr<IQ3XInMeetingRights>, ARights))                      \
  M(ImminentDisconnection, Q3X_PARAM(int32_t, AUserID))                                \
  M(ImminentDisconnectionForAll)                                                       \
  M(ForceUserDisconnection, Q3X_PARAM(int32_t, ASourceUserID) Q3X_PARAM(int32_t, ADestUserID))
Q3X_REMOTE_INTERFACE(IQ3XCommUserManager, "{B208520C-E654-4598-89D3-87C7BB62AF66}",
                     Q3X_IQ3XCommUserManager_METHODS)

struct IQ3XCommFramework : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommFramework, IInterface, "{4C1E8A73-92B5-4D06-A8F3-6B2D9E0C7A51}")
  virtual Ptr<IQ3XCommGateway> GetGateway() = 0;
  virtual Ptr<IQ3XCommReceiverList> GetReceiverList() = 0;
  virtual Ptr<IQ3XCommAddressGenerator> GetCommAddressGenerator() = 0;
  virtual Ptr<IQ3XCommEndPointFactory> GetCommEndPointFactory() = 0;
  virtual Ptr<IQ3XInterfaceProxyCommObjectList> GetProxyServerList() = 0;
  virtual Ptr<IQ3XInterfaceProxyCommServerFactory> GetProxyServerFactory() = 0;
  virtual Ptr<IQ3XInterfaceProxyCommClientFactory> GetProxyClientFactory() = 0;
  // Nil until the login succeeded.
  virtual Ptr<IQ3XCommServiceRegistry> GetCommServiceRegistry() = 0;
  virtual Ptr<IQ3XCommMulticastAddressManager> GetCommMulticastAddressManager() = 0;
  virtual Ptr<IQ3XCommUserManager> GetCommUserManager() = 0;
  // The site number the server gave this connection.
  virtual void SetSiteID(int32_t ASiteID) = 0;
};

// The owner of the connection (the client communicator): told how the login
// went and when the server went silent.
struct IQ3XCommConnectionCallBack : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommConnectionCallBack, IInterface, "{A7D35F19-0C84-4E2B-9B61-3E8F5C2A4D07}")
  virtual void AuthenticateSuccess() = 0;
  virtual void AuthenticationFail(TQ3XAuthErrCode AAuthErrCode) = 0;
  virtual void NetworkInactivityDetected() = 0;
};

struct IQ3XCommFrameworkClient : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommFrameworkClient, IInterface, "{E18B4C62-7A39-4F05-B2D8-9C6A1E3F5B84}")
  // Sends the login and returns at once; the outcome reaches the callback.
  virtual void Connect(const std::string& ALogin, const std::string& APassword, const std::string& ANickname,
                       bool AForceConnect, const Ptr<IQ3XCommConnectionCallBack>& AConnectionCallBack) = 0;
  virtual void Disconnect(int32_t ASessionID) = 0;
};

// The meeting session's side: publishes the meeting's objects once the
// login succeeded and withdraws them at the end.
struct IQ3XCommFrameworkDependant : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommFrameworkDependant, IInterface, "{6F2A9D41-B3C8-4E57-8D0A-1C7E4B9F2A36}")
  virtual void CommStarted(const Ptr<IQ3XCommFramework>& ACommFramework, int32_t ASiteID) = 0;
  virtual void CommEnded() = 0;
};

struct IQ3XCommFrameworkFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommFrameworkFactory, IInterface, "{2B8E6C15-D4A7-4F93-A0C2-7E5B3D9F1C68}")
  virtual Ptr<IQ3XCommFramework> CreateCommFramework(const Ptr<IQ3XCommGateway>& AGateway) = 0;
};

// Start-up: the framework's interfaces entered in the invoke registry.
void InitializeCommFrameworkUnit();

}  // namespace q3x
