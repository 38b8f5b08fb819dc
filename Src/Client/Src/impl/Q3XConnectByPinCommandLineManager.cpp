#include <glib.h>

#include "Client/Src/Q3XConnectByPinController.h"
#include "Client/Src/Q3XSilentModeContext.h"
#include "Client/Src/Q3XUIModalityManager.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XStageController.h"

namespace q3x {

namespace {

// How long the connect-by-PIN scene waits for the keypad, in seconds.
constexpr int32_t kPinCodeProcessTimeOut = 180;

// The first character of a UTF-8 text; its first byte when it is no valid
// UTF-8.
char32_t PinFirstCharacter(const std::string& AText) {
  const gunichar c = g_utf8_get_char_validated(AText.data(), static_cast<gssize>(AText.size()));
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2))
    return static_cast<unsigned char>(AText[0]);
  return static_cast<char32_t>(c);
}

}  // namespace

TQ3XConnectByPinCommandLineManager::TQ3XConnectByPinCommandLineManager(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    TQ3XClientLaunchParameters* AClientLaunchParameters)
    : FApplicationContext(AApplicationContext), FClientLaunchParameters(AClientLaunchParameters) {
  Q3X_ASSERT(FApplicationContext != nullptr, "naac");
  Q3X_ASSERT(FClientLaunchParameters != nullptr, "fclp");
}

Ptr<IQ3XCommandLineExecutor> TQ3XConnectByPinCommandLineManager::GetExecutor(const std::string& AName) {
  Ptr<TQ3XConnectByPinCommandLineManager> self(this);
  if (SameTextAscii(AName, "dtmf"))
    return Method2CmdLineExecutor(
        [self](const TQ3XCommandWords& AWords) { return self->Execute_DTMF(AWords); });
  if (SameTextAscii(AName, "start_pin_code_process"))
    return Method2CmdLineExecutor(
        [self](const TQ3XCommandWords& AWords) { return self->Execute_startPinCodeProcess(AWords); });
  return nullptr;
}

Ptr<IQ3XConnectByPinController> TQ3XConnectByPinCommandLineManager::FindController() {
  Ptr<IQ3XStageController> stage = Query<IQ3XStageController>(
      FApplicationContext->GetContextObjectIntf(cCtxServerSelectionStageController));
  if (!stage) return nullptr;
  return Query<IQ3XConnectByPinController>(stage->GetLastScene());
}

std::string TQ3XConnectByPinCommandLineManager::Execute_DTMF(const TQ3XCommandWords& AWords) {
  LogHook()->LogDebug(this, "TQ3XConnectByPinCommandLineManager.Execute_DTMF");
  if (FDisabled) return {};
  const std::string text = JoinCommandLineWords(AWords);
  if (text.empty()) return {};
  // The keys are the caller's meeting ID and PIN.
  LogHook()->LogDebug(this, "Read on stdin DTMF: " + HiddenArgumentText(text));
  // One key a command: the rest of the text is ignored.
  if (Ptr<IQ3XConnectByPinController> controller = FindController())
    controller->EnterKey(PinFirstCharacter(text));
  return {};
}

std::string TQ3XConnectByPinCommandLineManager::Execute_startPinCodeProcess(const TQ3XCommandWords&) {
  if (FDisabled) return {};
  LogHook()->LogDebug(this, "Starting pin code process");
  Ptr<IQ3XConnectByPinController> controller = FindController();
  if (!controller) return {};
  controller->SetTimeOut(kPinCodeProcessTimeOut);
  // The keypad dialogue is now spoken too; a missing manager fails the
  // command.
  Ptr<IQ3XUIModalityManager> modalities =
      Query<IQ3XUIModalityManager>(FApplicationContext->GetContextObjectIntf(cCtxModalityManager));
  if (!modalities) throw Exception("No modality manager in the application context");
  modalities->SetUIModality({TQ3XUIModality::uimVision, TQ3XUIModality::uimAudition});
  controller->StartAudition();
  return {};
}

}  // namespace q3x
