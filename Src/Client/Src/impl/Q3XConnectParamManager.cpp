#include "Client/Src/Q3XConnectParamManager.h"

#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/Q3XUrl.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XClipboardHelper.h"

namespace q3x {

TQ3XConnectParamManager::TQ3XConnectParamManager()
    : FObservers(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>()) {}

Ptr<IQ3XConnectParamManager> TQ3XConnectParamManager::Create() {
  TQ3XParameterList commandLine = GetProcessCommandLine();
  if (!commandLine.empty()) commandLine.erase(commandLine.begin());
  return Create(commandLine);
}

Ptr<IQ3XConnectParamManager> TQ3XConnectParamManager::Create(const std::vector<std::string>& AArguments) {
  Ptr<TQ3XConnectParamManager> manager = Make<TQ3XConnectParamManager>();
  // Nobody can observe the manager yet: in effect this only fills the record.
  if (TryLoadLaunchLink(AArguments)) manager->Notify();
  return manager;
}

bool TQ3XConnectParamManager::TryLoadLaunchLink(const std::vector<std::string>& AArguments) {
  // Only the first argument counts, whatever it is; the clipboard only when
  // there is no argument at all.
  const std::string candidate = AArguments.empty() ? TQ3XClipboard::GetInstance()->GetText() : AArguments[0];
  if (candidate.empty()) return false;
  TQ3XMeetingUrl link;
  if (!ParseMeetingUrl(candidate, link)) return false;
  TQ3XApplicationParams* params = GetApplicationParams();
  Q3X_ASSERT(params != nullptr, "TQ3XConnectParamManager.TryLoadLaunchLink");
  params->FillIn(candidate, link.ServerUrl, link.Login, link.Password, link.UniqueMeetingId,
                 link.ShortMeetingId, link.PinCode, link.Action, link.NickName, link.Language);
  return true;
}

void TQ3XConnectParamManager::Notify() { FObservers->NotifyObservers(IInterfacePtr(this)); }

void TQ3XConnectParamManager::AddObserver(const Ptr<IQ3XObserver>& AObserver) {
  if (!AObserver) return;
  FObservers->RegisterObserver(AObserver);
  AObserver->Update(IInterfacePtr(this));
}

void TQ3XConnectParamManager::RemoveObserver(const Ptr<IQ3XObserver>& AObserver) {
  if (AObserver) FObservers->UnregisterObserver(AObserver);
}

}  // namespace q3x
