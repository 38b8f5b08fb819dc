// "informationNotificationScene": the scene inside a text toast: an icon by
// kind, a title, the message as plain text, an optional action button, a
// close button and an optional notification sound. Its model is a scene
// model list ("Message": the property bag, "ActionBackgroundCallback" and
// "ActionButtonCallback": thread-pool tasks) or the property bag alone.
#pragma once

#include <string>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XSceneDialogManager.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageView.h"

namespace q3x {

namespace ui {
// Forward declarations are enough here because the header only holds pointers to these controls. A
// source file that touches a member of one needs that control's own header.
class Button;
class Label;
class Layout;
class Panel;
class Rectangle;
}  // namespace ui

// GetSceneName returns this constant, so code that compares scene names should use it and not a
// second literal.
inline constexpr char Q3XInformationNotificationSceneName[] = "informationNotificationScene";

// The side of the toast that receives clicks. The view reaches it through a weak reference, while
// the controller holds the view strongly, so the two form no reference cycle.
struct IQ3XInformationNotificationController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XInformationNotificationController, IQ3XSceneController,
                "{71027A78-FCA6-4226-A881-D74239449F73}")
  virtual void BackgroundClick() = 0;
  virtual void ButtonClick() = 0;
  virtual void CloseClick() = 0;
  virtual Ptr<IQ3XStageController> GetStageController() = 0;
};

// The controller reaches the toast's controls only through this interface, which names no control
// type. The controller therefore does not depend on the FMX frame that implements it.
struct IQ3XInformationNotificationView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XInformationNotificationView, IQ3XSceneView, "{277F27D4-A163-48C8-8187-6FCD9277861F}")
  virtual void SetMessage(const std::string& AMessage, TQ3XMessageType AMessageType, bool APlaySound,
                          bool AInMeeting) = 0;
  virtual void SetTitle(const std::string& ATitle) = 0;
  virtual void StageHide() = 0;
  virtual void ShowButton(bool AShow, const std::string& AButtonName) = 0;
};

// Keeps what its toasts have in common: sound path, player, main stage view and bus. CreateScene
// then needs only what differs per toast, the model and the stage that will host it.
class TQ3XInformationNotificationFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // The main stage view is required ("sv"). Without AWavePlayer the factory
  // makes the toasts' media player.
  TQ3XInformationNotificationFactory(const std::string& ASoundPath,
                                     const Ptr<IQ3XStagePlaySound>& AStagePlaySound,
                                     const Ptr<IQ3XStageView>& AMainStageView, const Ptr<IQ3XBus>& ABus,
                                     Ptr<IQ3XSimpleWavePlayer> AWavePlayer = nullptr);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  std::string FSoundPath;
  Ptr<IQ3XSimpleWavePlayer> FSimpleWavePlayer;
  Ptr<IQ3XStageView> FMainStageView;
  Ptr<IQ3XStagePlaySound> FStagePlaySound;
  Ptr<IQ3XBus> FBus;
};

// Joins one toast's data to its view. The message, kind, sound flag and meeting flag arrive in the
// constructor and are kept as fields, so they do not depend on the scene model staying alive.
class TQ3XInformationNotificationController : public TQ3XFinalizableWeakInterfacedObject,
                                              public IQ3XInformationNotificationController {
 public:
  // The base interface is listed beside the derived one, so that a query for the plain scene
  // controller can be answered as well.
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XInformationNotificationController,
                 IQ3XSceneController)
  TQ3XInformationNotificationController(
      const Ptr<IQ3XStageController>& AStageController,
      const Ptr<IQ3XInformationNotificationView>& AInformationNotificationView, const std::string& AMessage,
      const std::string& AMessageTitle, TQ3XMessageType AMessageType, bool APlaySound,
      const Ptr<IQ3XThreadPoolTask>& ABackgroundActionCallback,
      const Ptr<IQ3XThreadPoolTask>& AButtonActionCallback, const std::string& ANativeNotificationActionName,
      bool AInMeeting, const Ptr<IQ3XBus>& ABus);
  ~TQ3XInformationNotificationController() override;
  void Finalize() override;

  void Initialize() override;
  // Activation changes nothing in a toast; showing and hiding go through StageShow and StageHide
  // instead.
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override;
  void StageHide() override;
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FInformationNotificationView); }
  std::string GetSceneName() override { return Q3XInformationNotificationSceneName; }
  void BackgroundClick() override;
  void ButtonClick() override;
  void CloseClick() override;
  // FStageController is a weak reference, so a caller must expect null once the stage is gone.
  Ptr<IQ3XStageController> GetStageController() override;

  // Returns a reference into this object. Copy the string if it has to outlive the controller.
  const std::string& MessageTitle() const { return FMessageTitle; }

 private:
  void CloseToast();
  void SendNativeAction();

  // Weak, so that a toast does not keep its host stage alive.
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XInformationNotificationView> FInformationNotificationView;
  // FMessage, FMessageType, FPlaySound and FInMeeting are the four arguments of the view's
  // SetMessage; FMessageTitle is the one for SetTitle.
  std::string FMessage;
  std::string FMessageTitle;
  TQ3XMessageType FMessageType;
  // Both tasks may be null, since a model that is the property bag alone brings none. They are
  // thread-pool work and must not touch the controls directly.
  Ptr<IQ3XThreadPoolTask> FBackgroundActionCallback;
  Ptr<IQ3XThreadPoolTask> FButtonActionCallback;
  bool FPlaySound;
  std::string FNativeNotificationActionName;
  bool FInMeeting;
  Ptr<IQ3XBus> FBus;
};

// Faces two ways: the controller drives it through the notification interface, and the stage takes
// the control tree from GetFmxScene. Clicks travel back through LiveController.
class TQ3XInformationNotificationFmxSceneView : public TFinalizableInterfacedFrame,
                                                public IQ3XInformationNotificationView,
                                                public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XInformationNotificationView, IQ3XFmxSceneView,
                 IQ3XSceneView)
  // The wave player ("w"), stage sound player ("sps") and main stage view
  // ("sv") are required.
  TQ3XInformationNotificationFmxSceneView(const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer,
                                          const std::string& ASoundFileName,
                                          const Ptr<IQ3XStagePlaySound>& AStagePlaySound,
                                          const Ptr<IQ3XStageView>& AMainStageView);
  ~TQ3XInformationNotificationFmxSceneView() override;
  void Finalize() override;
  // Held weakly ("smc").
  void SetController(const Ptr<IQ3XInformationNotificationController>& AController);

  void SetMessage(const std::string& AMessage, TQ3XMessageType AMessageType, bool APlaySound,
                  bool AInMeeting) override;
  void SetTitle(const std::string& ATitle) override;
  void StageHide() override;
  void ShowButton(bool AShow, const std::string& AButtonName) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  void BackgroundClick();
  void ButtonClick();
  void CloseButtonClick();

  // The control tree.
  ui::Rectangle* FMXScene;
  // The control pointers have no initializer here, so the constructor must set them before any
  // method reads them.
  ui::Panel* Background;
  ui::Layout* captionBar;
  ui::Label* captionLabel;
  ui::Button* CloseButton;
  ui::Layout* LeftPanel;
  ui::Panel* Icon;
  ui::Label* MessageLabel;
  ui::Button* button;

 private:
  // Turns the weak reference into a strong one for the length of a call, so the controller cannot
  // disappear halfway through a click. The result is null when the controller is already gone.
  Ptr<IQ3XInformationNotificationController> LiveController();
  void StopSound();

  // Must stay weak: the controller owns this view, and a strong reference back would keep both
  // alive for good.
  Ptr<IQ3XWeakRef> FInformationNotificationController;
  Ptr<IQ3XSimpleWavePlayer> FWavePlayer;
  std::string FSoundFileName;
  Ptr<IQ3XStagePlaySound> FStagePlaySound;
  Ptr<IQ3XStageView> FMainStageView;
  bool FPlaySound = true;
};

}  // namespace q3x
