// The view of the contact request scene: a title with the back button, the
// waiting indicator, the text shown without requests and one row per
// request with its requester's name and e-mail and the accept and decline
// buttons. Rows of a rebuild are freed at the next one: a click on a row's
// button may be the one that asked for the rebuild.
#pragma once

#include <memory>

#include "Client/Src/UI/Scene/ContactRequest/Q3XContactRequestScene.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

inline constexpr const char* kContactRequestItemStyle = "contact_request_listboxitemstyle";
inline constexpr float kContactRequestItemHeight = 60;

class TQ3XContactRequestFmxSceneView : public TFinalizableInterfacedFrame,
                                       public IQ3XContactRequestView,
                                       public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XContactRequestView, IQ3XSceneView, IQ3XFmxSceneView)
  // Asserts the translation dispatcher ("gld") and the destructor ("dod").
  explicit TQ3XContactRequestFmxSceneView(const Ptr<IQ3XDelayedObjectsDestructor>& ADestructor);
  ~TQ3XContactRequestFmxSceneView() override;

  // Kept weakly (asserted "crc").
  void SetController(const Ptr<IQ3XContactRequestSceneController>& AController);
  void UpdateList(const Ptr<IQ3XInterfaceList>& ARequests) override;
  void SetWaiting(bool AShowing) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::AniIndicator* waitingAnimation;
  ui::Layout* headerLayout;
  ui::Label* titleLbl;
  ui::ListBox* contactRequestListBox;
  ui::Label* noContactRequestLbl;
  ui::Button* backButton;
  ui::Panel* ContentPanel;

 private:
  void BuildForm();
  void Translate();
  void ItemApplyStyleLookup(ui::Control* ASender);
  void OnClickAccept(ui::Control* ASender);
  void OnClickDecline(ui::Control* ASender);
  Ptr<IQ3XContactRequestSceneController> Controller();

  Ptr<IQ3XInterfaceList> FRequests;
  Ptr<IQ3XWeakRef> FController;
  Ptr<IQ3XDelayedObjectsDestructor> FDestructor;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
