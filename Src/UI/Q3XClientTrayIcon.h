// The client's tray icon: its exit entry quits in order through the
// application terminator instead of ending the UI loop at once.
#pragma once

#include <string>

#include "Client/Src/Q3XTrayIcon.h"
#include "UI/Q3XApplicationTerminator.h"
#include "UI/Q3XOSWinTools.h"

namespace q3x {

class TQ3XWindowedFmxStageViewTrayIconImpl : public TQ3XTrayIcon {
 public:
  // AApplicationTerminator must not be nil (assertion "at"). The OS window
  // tools are not used on this platform.
  TQ3XWindowedFmxStageViewTrayIconImpl(const Ptr<IQ3XApplicationContext>& AAppCtx,
                                       const std::string& AIconFileName, const Ptr<IQ3XFormDisplayer>& AForm,
                                       const Ptr<IQ3XApplicationTerminator>& AApplicationTerminator,
                                       const Ptr<IQ3XMainFormManager>& AMainFormManager, bool AStartHidden,
                                       const Ptr<IQ3XOSWinTools>& AOSTools = nullptr);
  ~TQ3XWindowedFmxStageViewTrayIconImpl() override;

  // Removes the passive remote rooms of a running meeting (the context's
  // "PassiveRemoteRoom", while the UI keeps processing events), then asks
  // the terminator to quit.
  void ExitClick(TObject* Sender) override;

 private:
  Ptr<IQ3XApplicationTerminator> FApplicationTerminator;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

// The client's tray icon over the context's "applicationTerminator"
// (assertion "at"), with the icon Res/vexloclient.png of the resource folder.
Ptr<IQ3XTrayIcon> CreateClientTrayIcon(const Ptr<IQ3XApplicationContext>& AAppCtx,
                                       const Ptr<IQ3XFormDisplayer>& AForm,
                                       const Ptr<IQ3XMainFormManager>& AMainFormManager, bool AStartHidden,
                                       const Ptr<IQ3XOSWinTools>& AOSTools = nullptr);

}  // namespace q3x
