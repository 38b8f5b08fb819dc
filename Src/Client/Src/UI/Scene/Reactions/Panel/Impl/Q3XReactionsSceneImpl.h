// The reactions popup's view, controller and factory. A click on applause,
// like, heart or laughter sends that reaction's text into the meeting's
// chat under the local nickname; the hand goes through the in-meeting
// controller's RaiseHand, so the toolbar, the tiles and the other sites see
// one hand. The controller follows the hand from the bus ("SendReaction"),
// whoever raised or lowered it.
#pragma once

#include <array>
#include <string>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/InMeeting/Q3XInMeetingController.h"
#include "Client/Src/UI/Scene/Reactions/Panel/Q3XReactionsScene.h"
#include "Client/Src/UI/Scene/TileParts/Q3XTileControls.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"

namespace q3x {

class TQ3XReactionsFmxSceneView : public TInterfacedFrame,
                                  public IQ3XReactionsSceneView,
                                  public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XReactionsSceneView, IQ3XSceneView, IQ3XFmxSceneView)
  Q3X_CLASS_NAME(TQ3XReactionsFmxSceneView)
  TQ3XReactionsFmxSceneView();
  ~TQ3XReactionsFmxSceneView() override;

  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void SetOnClickReaction(const TQ3XReactionClickProc& AProc) override { FProc = AProc; }
  // The click handler of every icon: only an icon calls the procedure,
  // with the reaction of its tag.
  void ReactionClick(ui::Control* ASender);

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Panel* ContentPanel;
  ui::Panel* Separator;
  // By reaction: applause, like, heart, laughter, hand.
  std::array<ui::Layout*, 5> Layouts{};
  std::array<tile::TSvgImage*, 5> Icons{};
  tile::TSvgImage* Icon(TQ3XReactions AReaction) const { return Icons.at(static_cast<size_t>(AReaction)); }
  ui::Layout* LayoutOf(TQ3XReactions AReaction) const { return Layouts.at(static_cast<size_t>(AReaction)); }

 private:
  void BuildForm();
  TQ3XReactionClickProc FProc;
};

class TQ3XReactionsSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                     public IQ3XReactionsSceneController,
                                     public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XReactionsSceneController,
                 IQ3XBusReceiver)
  Q3X_CLASS_NAME(TQ3XReactionsSceneController)
  // Assertions "sc", "v", "cm"; the in-meeting controller may be absent
  // (the hand then does nothing) and is kept weakly, as it owns the
  // popup's stage.
  TQ3XReactionsSceneController(const Ptr<IQ3XStageController>& AStageController,
                               const Ptr<IQ3XReactionsSceneView>& AView,
                               const Ptr<IQ3XChatManager>& AChatManager,
                               const Ptr<IQ3XInMeetingController>& AInMeetingController = nullptr);
  ~TQ3XReactionsSceneController() override;

  void Initialize() override;
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FView); }
  std::string GetSceneName() override { return kReactionsSceneName; }

  void SetInMeetingController(const Ptr<IQ3XInMeetingController>& AInMeetingController) override {
    FInMeetingController = AInMeetingController ? WeakRef(AInMeetingController) : nullptr;
  }
  // Sends the reaction, or toggles the hand.
  void ReactionClicked(TQ3XReactions AReaction);
  // "SendReaction": the hand's state as RaiseHand last set it.
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;
  bool HandRaised() const { return FHandRaised; }
  // Leaves the bus.
  void Finalize() override;

 private:
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XReactionsSceneView> FView;
  Ptr<IQ3XChatManager> FChatManager;
  Ptr<IQ3XWeakRef> FInMeetingController;
  Ptr<IQ3XBus> FBus;
  bool FHandRaised = false;
};

// Builds the popup from its scene model: "chatmanager" (required) and
// "InMeetingController" (for the hand).
class TQ3XReactionsSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Assertions "sc", "sm", "cm".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
