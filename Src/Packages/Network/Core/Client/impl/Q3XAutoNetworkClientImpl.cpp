#include "Packages/Network/Core/Client/Q3XAutoNetworkClient.h"

#include "Packages/Network/Core/Client/impl/Q3XNetworkClientFactoryImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XAutoNetworkClient::TQ3XAutoNetworkClient(Ptr<IQ3XNetworkClient> AQuicNetworkClient,
                                             Ptr<IQ3XNetworkClient> AHtt1NetworkClient)
    : FQuicNetworkClient(std::move(AQuicNetworkClient)), FHtt1NetworkClient(std::move(AHtt1NetworkClient)) {
  Q3X_ASSERT(FQuicNetworkClient != nullptr, "naqnc");
  Q3X_ASSERT(FHtt1NetworkClient != nullptr, "naqnc");
}

Ptr<IQ3XNetworkClientCallback> TQ3XAutoNetworkClient::Callback() {
  std::lock_guard g(FLock);
  return FClientCallback;
}

Ptr<IQ3XNetworkClient> TQ3XAutoNetworkClient::Selected() {
  std::lock_guard g(FLock);
  return FSelectedNetworkClient;
}

void TQ3XAutoNetworkClient::SetProxytSettings(const Ptr<IQ3XProxySettingsCache>& AProxySettingsCache) {
  FQuicNetworkClient->SetProxytSettings(AProxySettingsCache);
  FHtt1NetworkClient->SetProxytSettings(AProxySettingsCache);
}

void TQ3XAutoNetworkClient::SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) {
  FQuicNetworkClient->SetNetworkMonitor(ANetworkMonitor);
  FHtt1NetworkClient->SetNetworkMonitor(ANetworkMonitor);
}

void TQ3XAutoNetworkClient::Connect(const std::string& AAddress, const Ptr<IQ3XProperties>& AParams,
                                    const Ptr<IQ3XNetworkClientCallback>& AClientCallback) {
  {
    std::lock_guard g(FLock);
    FClientCallback = AClientCallback;
    FAddress = AAddress;
    FParams = AParams;
    FQuicAttempt = true;
  }
  LogHook()->LogInfo(this, "attempt to connect with quic transport layer");
  FQuicNetworkClient->Connect(AAddress, AParams, Ptr<IQ3XNetworkClientCallback>(this));
}

void TQ3XAutoNetworkClient::Disconnect() {
  if (Ptr<IQ3XNetworkClient> selected = Selected()) selected->Disconnect();
}

void TQ3XAutoNetworkClient::Send(const TQ3XByteArray& AData) {
  if (Ptr<IQ3XNetworkClient> selected = Selected()) selected->Send(AData);
}

void TQ3XAutoNetworkClient::Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) {
  if (Ptr<IQ3XNetworkClient> selected = Selected()) selected->Send(AData, AReliable, APriority);
}

void TQ3XAutoNetworkClient::Send(const TQ3XByteArray& AData, int64_t ALogicalChannel, bool AReliable,
                                 TQ3XMsgPriority APriority) {
  if (Ptr<IQ3XNetworkClient> selected = Selected())
    selected->Send(AData, ALogicalChannel, AReliable, APriority);
}

std::string TQ3XAutoNetworkClient::GetNetworkLayerName() {
  Ptr<IQ3XNetworkClient> selected = Selected();
  return selected ? selected->GetNetworkLayerName() : std::string();
}

void TQ3XAutoNetworkClient::Receive(const TQ3XByteArray& AData) {
  if (Ptr<IQ3XNetworkClientCallback> callback = Callback()) callback->Receive(AData);
}

void TQ3XAutoNetworkClient::Connected() {
  bool quic;
  {
    std::lock_guard g(FLock);
    quic = FQuicAttempt;
    FSelectedNetworkClient = quic ? FQuicNetworkClient : FHtt1NetworkClient;
  }
  LogHook()->LogInfo(this,
                     quic ? "connected with quic transport layer" : "connected with http1 transport layer");
  if (Ptr<IQ3XNetworkClientCallback> callback = Callback()) callback->Connected();
}

void TQ3XAutoNetworkClient::ConnectionFail(TQ3XConnectionError AConnectionError,
                                           const std::string& AErrorMsg) {
  bool quic;
  std::string address;
  Ptr<IQ3XProperties> params;
  {
    std::lock_guard g(FLock);
    quic = FQuicAttempt;
    FQuicAttempt = false;
    address = FAddress;
    params = FParams;
  }
  if (quic) {
    LogHook()->LogWarning(this, "quic transport layer connection fail so try with http1 transport layer");
    LogHook()->LogInfo(this, "attempt to connect with http1 transport layer");
    FHtt1NetworkClient->Connect(address, params, Ptr<IQ3XNetworkClientCallback>(this));
    return;
  }
  LogHook()->LogWarning(this, "http1 transport layer connection fail");
  if (Ptr<IQ3XNetworkClientCallback> callback = Callback())
    callback->ConnectionFail(AConnectionError, AErrorMsg);
}

void TQ3XAutoNetworkClient::Disconnected() {
  if (Ptr<IQ3XNetworkClientCallback> callback = Callback()) callback->Disconnected();
}

void TQ3XAutoNetworkClient::Finalize() {
  As<IQ3XFinalizable>(FQuicNetworkClient)->Finalize();
  As<IQ3XFinalizable>(FHtt1NetworkClient)->Finalize();
  std::lock_guard g(FLock);
  FClientCallback = nullptr;
}

namespace auto_client_detail {

Ptr<IQ3XNetworkClient> CreateAutoNetworkClient() {
  Ptr<TQ3XNetworkClientFactory> factory = Make<TQ3XNetworkClientFactory>();
  Ptr<IQ3XNetworkClient> quic = factory->CreateNetworkClientFactory(nlQuic);
  Ptr<IQ3XNetworkClient> http1 = factory->CreateNetworkClientFactory(nlHTTP1);
  return MakeAs<IQ3XNetworkClient, TQ3XAutoNetworkClient>(std::move(quic), std::move(http1));
}

}  // namespace auto_client_detail

void InitializeAutoNetworkClientUnit() {
  RegisterNetworkClientCreator(nlAuto, &auto_client_detail::CreateAutoNetworkClient);
}

}  // namespace q3x
