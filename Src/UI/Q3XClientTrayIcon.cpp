#include "UI/Q3XClientTrayIcon.h"

#include "Common/Q3XApplicationContextObjectUtils.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XPath.h"
#include "UI/Q3XPassiveRemoteRoom.h"

namespace q3x {

TQ3XWindowedFmxStageViewTrayIconImpl::TQ3XWindowedFmxStageViewTrayIconImpl(
    const Ptr<IQ3XApplicationContext>& AAppCtx, const std::string& AIconFileName,
    const Ptr<IQ3XFormDisplayer>& AForm, const Ptr<IQ3XApplicationTerminator>& AApplicationTerminator,
    const Ptr<IQ3XMainFormManager>& AMainFormManager, bool AStartHidden, const Ptr<IQ3XOSWinTools>&)
    : TQ3XTrayIcon(AAppCtx, AIconFileName, AForm, AMainFormManager, AStartHidden),
      FApplicationTerminator(AApplicationTerminator),
      FAppCtx(AAppCtx) {
  Q3X_ASSERT(FApplicationTerminator != nullptr, "at");
}

TQ3XWindowedFmxStageViewTrayIconImpl::~TQ3XWindowedFmxStageViewTrayIconImpl() {
  FApplicationTerminator.reset();
  FAppCtx.reset();
}

void TQ3XWindowedFmxStageViewTrayIconImpl::ExitClick(TObject*) {
  Ptr<IQ3XPassiveRemoteRoom> rooms;
  if (FAppCtx && TryGetContextObject(FAppCtx, "PassiveRemoteRoom", rooms) && rooms)
    rooms->RemoveAll([] { ui::App::processMessages(); });
  // Held for the call: terminating may drop the icon.
  Ptr<IQ3XApplicationTerminator> terminator = FApplicationTerminator;
  terminator->Terminate();
}

Ptr<IQ3XTrayIcon> CreateClientTrayIcon(const Ptr<IQ3XApplicationContext>& AAppCtx,
                                       const Ptr<IQ3XFormDisplayer>& AForm,
                                       const Ptr<IQ3XMainFormManager>& AMainFormManager, bool AStartHidden,
                                       const Ptr<IQ3XOSWinTools>& AOSTools) {
  Ptr<IQ3XApplicationTerminator> terminator;
  Q3X_ASSERT(TryGetContextObject(AAppCtx, "applicationTerminator", terminator), "at");
  return Make<TQ3XWindowedFmxStageViewTrayIconImpl>(AAppCtx, GetResourceDir() + "vexloclient.png", AForm,
                                                    terminator, AMainFormManager, AStartHidden, AOSTools);
}

}  // namespace q3x
