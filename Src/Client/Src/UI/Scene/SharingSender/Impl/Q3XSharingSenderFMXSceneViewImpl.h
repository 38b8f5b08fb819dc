// The sharer's toolbar while a share runs: "Stop sharing" and, when remote
// control may be handed over, the list "Share control with..." of the
// viewers. Each entry of the list keeps the user id it stands for, so
// picking it hands control to exactly that viewer (two viewers of one name
// show apart). While someone controls, the first entry reads "Stop
// control" and the toolbar turns green. The view also shrinks the main
// window out of the way of what is shared and, on X11, moves a shared
// application window that lay under it beside it, putting it back at the
// end. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Client/Src/UI/Scene/SharingSender/Impl/Q3XSharingSenderPlacement.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

class TQ3XSharingSenderFMXSceneView : public TFinalizableInterfacedFrame,
                                      public IQ3XApplicationSharingSenderSceneView,
                                      public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XApplicationSharingSenderSceneView, IQ3XBusReceiver)
  Q3X_CLASS_NAME(TQ3XSharingSenderFMXSceneView)
  // Asserts the bus ("bs"), the share ("si"), the translations ("gld"), the
  // main form manager ("mfm") and the main menu manager ("mmm"); listens
  // for "CloseSharing".
  TQ3XSharingSenderFMXSceneView(const Ptr<IQ3XSharingInfos>& ASharingInfos,
                                const Ptr<IQ3XMainFormManager>& AMainFormManager,
                                const Ptr<IQ3XMainMenuManager>& AMainMenuManager, bool AAllowGiveControl,
                                const Ptr<IQ3XBus>& ABus);
  ~TQ3XSharingSenderFMXSceneView() override;

  // Kept weakly ("c").
  void SetController(const Ptr<IQ3XApplicationSharingSenderSceneController>& AController);

  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // Main thread ("al" the list); selects the viewer in control again, or
  // the first entry (taking control back) when that viewer is gone.
  void UpdateAttendeesList(const TQ3XStrStrMap& AAttendeesList) override;
  void ReduceMainFormSize(bool AReduce) override;
  void SetIndicator(const Ptr<IQ3XSharedAppIndicator>& ASharedAppIndicator) override;
  void SetPreviewRenderer(const Ptr<IQ3XCrossVideoRenderer>& APreviewRenderer) override;
  void DisableRenderControl() override;
  // "CloseSharing": the share closes, as with "Stop sharing".
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  // Puts a moved window back and leaves the bus.
  void Finalize() override;

  // The user id of the viewer in control; empty when nobody controls.
  const std::string& SelectedUserID() const { return FSelectedUserID; }
  // The entries of the list as shown, the first one included.
  const std::vector<TQ3XSharingControlEntry>& Entries() const { return FEntries; }
  // Whether the shared window was moved and will be put back.
  bool WillRestoreSharedWindow() const { return FRestoreSharedAppPos; }

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Panel* Toolbar;
  ui::Layout* PreviewArea;
  ui::Layout* ControlArea;
  ui::Panel* MouseIcon;
  ui::ComboBox* ControlComboBox;
  ui::Button* StopSharingButton;
  ui::Layout* FarRightArea;

 private:
  void BuildForm();
  void BackgroundResized();
  // Shows FEntries with AIndex selected, the change handler detached.
  void ShowEntries(int AIndex);
  void EntryChosen();
  void ApplyAttendeesList();
  void StopSharingClicked();
  void CloseSharing();
  void ReduceForDesktop(ui::Form& AMain);
  void ReduceForApplication(ui::Form& AMain);
  void MoveSharedWindowBesideMain(const TQ3XSharingRect& AWindow, ui::Form& AMain);
  Ptr<IQ3XApplicationSharingSenderSceneController> Controller();

  Ptr<IQ3XWeakRef> FSceneController;
  Ptr<IQ3XWeakRef> FPreviewRenderer;
  Ptr<IQ3XSharedAppIndicator> FSharedAppIndicator;
  TQ3XStrStrMap FAttendeesList;
  std::vector<TQ3XSharingControlEntry> FEntries;
  std::string FSelectedUserID;
  Ptr<IQ3XSharingInfos> FSharingInfos;
  Ptr<IQ3XMainFormManager> FMainFormManager;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  bool FAllowGiveControl;
  Ptr<IQ3XBus> FBus;
  // The shared window's frame before it was moved.
  TQ3XSharingRect FSharedAppOrigBounds;
  bool FRestoreSharedAppPos = false;
  bool FCloseAsked = false;
  // A list that came while a choice was being handed over waits for it.
  bool FChoosing = false;
  bool FListPending = false;
};

}  // namespace q3x
