#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteControllerImpl.h"

#include <exception>
#include <functional>

#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The message without control characters: a toast shows one plain text.
std::string GatewayPlainText(std::string_view AText) {
  std::string plain;
  plain.reserve(AText.size());
  for (const char c : AText) {
    const auto u = static_cast<unsigned char>(c);
    plain += (u < 0x20 || u == 0x7F) ? ' ' : c;
  }
  return plain;
}

// A call on the gateway's proxy that fails (its participant gone) is the
// proxy's to report; the overlay goes on.
void CallGateway(TObject* ASender, const std::function<void()>& ACall) {
  try {
    ACall();
  } catch (const std::exception& e) {
    if (Q3XUtilsLogHook* hook = LogHook())
      hook->LogDebug(ASender, "Gateway remote call failed: " + std::string(e.what()));
  }
}

}  // namespace

TQ3XGatewayRemoteController::TQ3XGatewayRemoteController(const Ptr<IQ3XGatewayRemote>& AGatewayRemote,
                                                         const Ptr<IQ3XGatewayRemoteView>& AGatewayRemoteView,
                                                         const Ptr<IQ3XVisualNotification>& AVisualNotifier,
                                                         bool ASilentMode,
                                                         const Ptr<IQ3XOutputWriter>& AOutputWriter)
    : FSilentMode(ASilentMode), FGatewaySite(-1) {
  // The toast and the view are the main thread's.
  SetRemoteCallType(rtInMainThread);
  Q3X_ASSERT(AGatewayRemote != nullptr, "avc");
  FGatewayRemote = AGatewayRemote;
  FGatewaySite = ProxiedSite(IInterfacePtr(FGatewayRemote));
  Q3X_ASSERT(AGatewayRemoteView != nullptr, "avcv");
  FGatewayRemoteView = AGatewayRemoteView;
  Q3X_ASSERT(AVisualNotifier != nullptr, "gvn");
  FVisualNotifier = AVisualNotifier;
  Q3X_ASSERT(AOutputWriter != nullptr, "FOutputWriter");
  FOutputWriter = AOutputWriter;
  FContinueActionTimer = std::make_unique<TQ3XUITimer>();
  FContinueActionTimer->SetEnabled(false);
  FContinueActionTimer->SetInterval(cGatewayContinueActionMs);
  FContinueActionTimer->SetOnTimer([this](TObject*) { SendFECC("ContinueAction"); });
  const Ptr<IQ3XGatewayRemoteCallBack> self(this);
  CallGateway(this, [&] { FGatewayRemote->RegisterCallBack(self); });
}

TQ3XGatewayRemoteController::~TQ3XGatewayRemoteController() {
  FContinueActionTimer.reset();
  FGatewayRemote.reset();
  FGatewayRemoteView.reset();
  FVisualNotifier.reset();
  FOutputWriter.reset();
}

void TQ3XGatewayRemoteController::Finalize() {
  if (IsFinalized()) return;
  TQ3XUserFinalizableRemotableObject::Finalize();
  if (FContinueActionTimer) FContinueActionTimer->SetEnabled(false);
  FinalizeIntf(FGatewayRemoteView);
  if (const Ptr<IQ3XGatewayRemote> remote = std::move(FGatewayRemote)) {
    const Ptr<IQ3XGatewayRemoteCallBack> self(this);
    CallGateway(this, [&] { remote->UnregisterCallBack(self); });
  }
}

void TQ3XGatewayRemoteController::SendFECC(const std::string& AFECC) {
  if (const Ptr<IQ3XGatewayRemote> remote = FGatewayRemote)
    CallGateway(this, [&] { remote->SendFECC(AFECC); });
}

void TQ3XGatewayRemoteController::SendDTMF(const std::string& ADTMF) {
  LogHook()->LogDebug(this, "Send DTMF using proxified GatewayRemote obj: " + ADTMF);
  if (const Ptr<IQ3XGatewayRemote> remote = FGatewayRemote)
    CallGateway(this, [&] { remote->SendDTMF(ADTMF); });
}

void TQ3XGatewayRemoteController::FECCActivatePreset(int32_t APreset) {
  SendFECC(Format("ActivatePreset %d", APreset));
}

void TQ3XGatewayRemoteController::FECCStoreAsPreset(int32_t APreset) {
  SendFECC(Format("StoreAsPreset %d", APreset));
}

void TQ3XGatewayRemoteController::FECCStart(const std::string& AAction) {
  SendFECC("StartAction " + AAction);
  if (FContinueActionTimer->GetEnabled()) FECCStop();
  FContinueActionTimer->SetEnabled(true);
}

void TQ3XGatewayRemoteController::FECCStop() {
  FContinueActionTimer->SetEnabled(false);
  SendFECC("StopAction");
}

void TQ3XGatewayRemoteController::SendStopRecord() {
  if (const Ptr<IQ3XGatewayRemote> remote = FGatewayRemote)
    CallGateway(this, [&] { remote->SendStopRecord(); });
}

bool TQ3XGatewayRemoteController::FromGateway(const char* AReport) {
  const std::optional<TQ3XCommAddress> caller = RemoteCaller();
  // The program's own calls are taken; a framework call only from the
  // gateway participant's site.
  if (!caller || (FGatewaySite >= 0 && caller->SiteId() == FGatewaySite)) return true;
  LogHook()->LogWarning(this, "%s from site %d dropped: the gateway is site %d",
                        {std::string(AReport), caller->SiteId(), FGatewaySite});
  return false;
}

void TQ3XGatewayRemoteController::WriteLine(const char* AKind, const std::string& AText) {
  FOutputWriter->Write(std::string(AKind) + " " + AText);
}

void TQ3XGatewayRemoteController::MessageReceived(const std::string& AMsg) {
  if (!FromGateway("MessageReceived")) return;
  const std::string message = GatewayPlainText(AMsg);
  LogHook()->LogDebug(this, "Received Message: " + message);
  // The toast shows nothing for an empty text.
  if (message.find_first_not_of(' ') == std::string::npos) return;
  FVisualNotifier->Show(message, GetRSText("RS_GATEWAY_MSG"), TQ3XVisualNotificationType::vntWarning, true,
                        nullptr, nullptr);
}

void TQ3XGatewayRemoteController::DTMFReceived(const std::string& ADTMF) {
  if (!FSilentMode || !FromGateway("DTMFReceived")) return;
  if (!GatewayDTMFTextAccepted(ADTMF)) {
    LogHook()->LogWarning(this, "DTMF of %d bytes dropped: not a key sequence",
                          {static_cast<int32_t>(ADTMF.size())});
    return;
  }
  LogHook()->LogDebug(this, "Write (gw mode) DTMF to stdout: " + ADTMF);
  WriteLine("dtmf", ADTMF);
}

void TQ3XGatewayRemoteController::FECCReceived(const std::string& AFECC) {
  if (!FSilentMode || !FromGateway("FECCReceived")) return;
  if (!GatewayFECCTextAccepted(AFECC)) {
    LogHook()->LogWarning(this, "FECC of %d bytes dropped: not a camera command",
                          {static_cast<int32_t>(AFECC.size())});
    return;
  }
  LogHook()->LogDebug(this, "Write (gw mode) FECC to stdout: " + AFECC);
  WriteLine("fecc", AFECC);
}

void TQ3XGatewayRemoteController::RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) {
  if (FSilentMode || !FromGateway("RecordStateReceived")) return;
  if (FGatewayRemoteView) FGatewayRemoteView->RecordStateReceived(ARecorderState);
}

}  // namespace q3x
