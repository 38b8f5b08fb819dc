#include "Packages/Network/Core/Client/Q3XNetworkClientBase.h"

#include <exception>

namespace q3x {

bool UnencryptedLoginAllowed(const Ptr<IQ3XProperties>& AParams) {
  if (!AParams || !AParams->ContainsParam(RawByteString(cAllowUnencryptedLoginParam))) return true;
  const TQ3XVariant value = AParams->GetParam(RawByteString(cAllowUnencryptedLoginParam));
  const std::string text = value.ToString();
  return !(text == "0" || text == "false" || text == "False" || text == "FALSE");
}

int32_t ConnectionPort(const Ptr<IQ3XProperties>& AParams, int32_t ADefault) {
  if (!AParams || !AParams->ContainsParam(RawByteString("port"))) return ADefault;
  try {
    return std::stoi(AParams->GetParam(RawByteString("port")).ToString());
  } catch (const std::exception&) {
    return -1;
  }
}

Ptr<IQ3XNetworkClientCallback> TQ3XNetworkClientPeers::Callback() {
  std::lock_guard g(FLock);
  return FCallback;
}

void TQ3XNetworkClientPeers::SetCallback(const Ptr<IQ3XNetworkClientCallback>& ACallback) {
  std::lock_guard g(FLock);
  FCallback = ACallback;
}

void TQ3XNetworkClientPeers::SetMonitor(const Ptr<IQ3XNetworkMonitor>& AMonitor) {
  std::lock_guard g(FLock);
  FMonitor = AMonitor;
}

void TQ3XNetworkClientPeers::NotifyQueued(const TQ3XByteArray& AData) {
  Ptr<IQ3XNetworkMonitor> monitor;
  {
    std::lock_guard g(FLock);
    monitor = FMonitor;
  }
  if (monitor) monitor->HandlePushMsgInQueue(AData);
}

TQ3XNetworkClientBase::TQ3XNetworkClientBase(int64_t ADefaultChannel, TQ3XMsgPriority ADefaultPriority)
    : FDefaultChannel(ADefaultChannel), FDefaultPriority(ADefaultPriority) {}

void TQ3XNetworkClientBase::SetNetworkMonitor(const Ptr<IQ3XNetworkMonitor>& ANetworkMonitor) {
  FPeers->SetMonitor(ANetworkMonitor);
}

void TQ3XNetworkClientBase::Send(const TQ3XByteArray& AData) {
  Send(AData, FDefaultChannel, true, FDefaultPriority);
}

void TQ3XNetworkClientBase::Send(const TQ3XByteArray& AData, bool AReliable, TQ3XMsgPriority APriority) {
  Send(AData, FDefaultChannel, AReliable, APriority);
}

void TQ3XNetworkClientBase::Finalize() { FPeers->SetCallback(nullptr); }

}  // namespace q3x
