// The gateway remote scene's controller: sends the overlay's keys and
// camera actions to the gateway participant through its gateway remote (a
// proxy), and is the callback the gateway reports to. Reports are taken
// from the gateway's own site only; in silent mode the DTMF and camera
// codes received become lines on standard output, each checked first.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemoteController.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemoteView.h"
#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Common/Q3XVisualNotification.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XUITimer.h"

namespace q3x {

class TQ3XGatewayRemoteController : public TQ3XUserFinalizableRemotableObject,
                                    public IQ3XGatewayRemoteCallBack,
                                    public IQ3XGatewayRemoteController {
 public:
  Q3X_IMPLEMENTS(TQ3XUserFinalizableRemotableObject, IQ3XSceneController, IQ3XGatewayRemoteCallBack,
                 IQ3XGatewayRemoteController)
  Q3X_CLASS_NAME(TQ3XGatewayRemoteController)
  // Asserts the gateway remote ("avc"), the view ("avcv"), the notification
  // ("gvn") and the output writer ("FOutputWriter"); registers itself as
  // the gateway's callback.
  TQ3XGatewayRemoteController(const Ptr<IQ3XGatewayRemote>& AGatewayRemote,
                              const Ptr<IQ3XGatewayRemoteView>& AGatewayRemoteView,
                              const Ptr<IQ3XVisualNotification>& AVisualNotifier, bool ASilentMode,
                              const Ptr<IQ3XOutputWriter>& AOutputWriter);
  ~TQ3XGatewayRemoteController() override;

  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FGatewayRemoteView); }
  std::string GetSceneName() override { return cGatewayRemoteSceneName; }

  void SendDTMF(const std::string& ADTMF) override;
  void FECCActivatePreset(int32_t APreset) override;
  void FECCStoreAsPreset(int32_t APreset) override;
  // "StartAction " and the code; a running action is stopped after it, and
  // "ContinueAction" follows every 250 ms until FECCStop.
  void FECCStart(const std::string& AAction) override;
  void FECCStop() override;
  void SendStopRecord();

  // The gateway's reports, dropped with a warning when they come from
  // another site than the gateway's.
  void MessageReceived(const std::string& AMsg) override;
  void DTMFReceived(const std::string& ADTMF) override;
  void FECCReceived(const std::string& AFECC) override;
  void RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) override;

  // Unregisters from the gateway and lets it go; the timer stops.
  void Finalize() override;

  // For tests: whether the continue texts are being sent.
  bool ContinueActionRunning() const { return FContinueActionTimer && FContinueActionTimer->GetEnabled(); }

 private:
  // False, with a warning naming the report, when the running call came
  // through the framework from a site other than the gateway's.
  bool FromGateway(const char* AReport);
  void SendFECC(const std::string& AFECC);
  void WriteLine(const char* AKind, const std::string& AText);

  Ptr<IQ3XGatewayRemote> FGatewayRemote;
  Ptr<IQ3XGatewayRemoteView> FGatewayRemoteView;
  Ptr<IQ3XVisualNotification> FVisualNotifier;
  bool FSilentMode;
  Ptr<IQ3XOutputWriter> FOutputWriter;
  std::unique_ptr<TQ3XUITimer> FContinueActionTimer;
  // The gateway participant's site: that of the proxy; -1 when the remote
  // is no proxy (then only the program's own calls are taken).
  int32_t FGatewaySite;
};

}  // namespace q3x
