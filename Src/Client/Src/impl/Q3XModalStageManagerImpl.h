// The process's modal stage manager with the modal stages over the main
// window: each modal scene gets a stage of its own in a popup panel that
// covers the main window's scenes, while the scene that opened it waits
// deactivated. A modal scene that asks to leave its stage closes it on a
// later pass of the main loop. Main thread only.
#pragma once

#include "Packages/UI/Q3XUIObject.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
#include "UI/Q3XModalStageManager.h"
#include "UI/Q3XWindowedFmxStageView.h"

namespace q3x {

struct IQ3XModalStagePair : virtual IInterface {
  Q3X_INTERFACE(IQ3XModalStagePair, IInterface, "{7D3B5E91-2A6C-4F08-B4D7-1E9C3A5F8B26}")
  virtual Ptr<IQ3XSceneController> GetCaller() = 0;
  virtual Ptr<IQ3XModalStage> GetModalStage() = 0;
};

struct IQ3XModalStageFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XModalStageFactory, IInterface, "{0B6E4A28-9C5D-4E13-A7F2-8D1B3C6E9F54}")
  virtual Ptr<IQ3XModalStage> CreateItem() = 0;
};

class TQ3XModalStagePair : public TInterfacedObject, public IQ3XModalStagePair {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XModalStagePair)
  TQ3XModalStagePair(const Ptr<IQ3XSceneController>& ACaller, const Ptr<IQ3XModalStage>& AModalStage)
      : FCaller(ACaller), FModalStage(AModalStage) {}
  Ptr<IQ3XSceneController> GetCaller() override { return FCaller; }
  Ptr<IQ3XModalStage> GetModalStage() override { return FModalStage; }

 private:
  Ptr<IQ3XSceneController> FCaller;
  Ptr<IQ3XModalStage> FModalStage;
};

class TQ3XModalStageManager : public TInterfacedObject, public IQ3XObserver, public IQ3XModalStageManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver, IQ3XModalStageManager)
  // Publishes itself as the process's modal stage manager.
  TQ3XModalStageManager();

  // Must not be nil (assertion "if").
  void SetItemFactory(const Ptr<IQ3XModalStageFactory>& AFactory);

  // A nil position takes the default one (centred, at most 800 x 800,
  // margins of 8). The modal's first scene comes without animation.
  Ptr<IQ3XStageController> ShowModalScene(const Ptr<IQ3XSceneController>& ACaller,
                                          const std::string& ASceneName, const IInterfacePtr& ASceneModel,
                                          const Ptr<IQ3XModalStagePosition>& APosition) override;
  // Flushes the modal's scenes, drops its panel and reactivates its caller;
  // nothing for a stage that is not modal.
  void CloseModal(const Ptr<IQ3XStageController>& Value) override;
  bool IsModal(const Ptr<IQ3XStageController>& AStageController) override;
  Ptr<IQ3XModalStagePosition> GetPosition(const Ptr<IQ3XStageController>& AStageController) override;
  void SetPosition(const Ptr<IQ3XStageController>& AStageController,
                   const Ptr<IQ3XModalStagePosition>& Value) override;

  // A modal sub-stage's request to leave it queues its CloseModal.
  void Update(const IInterfacePtr& Subject) override;

 private:
  Ptr<IQ3XModalStagePair> FindPair(const Ptr<IQ3XStageController>& AStageController);

  Ptr<IInterfaceList> FList;
  Ptr<IQ3XModalStageFactory> FItemFactory;
};

// The process's instance (made on first use) and its release, which the
// shutdown calls once the UI framework is down.
Ptr<TQ3XModalStageManager> GetModalStageManagerInstance();
void ReleaseModalStageManagerInstance();

// The centred position of at most 800 x 800 with margins of 8.
Ptr<IQ3XModalStagePosition> DefaultModalStagePosition();

// A modal stage in a popup panel ("background_popup_panelstyle", filling
// the main window's scene root) that holds the modal scene's box.
class TQ3XFMXModalStage : public TInterfacedObject, public IQ3XModalStage {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XModalStage)
  // AMainStageViewer must be a windowed stage view (assertion "wfsv"),
  // AMainStageController a scene factory holder ("gsfa").
  TQ3XFMXModalStage(const Ptr<IQ3XStageView>& AMainStageViewer,
                    const Ptr<IQ3XStageController>& AMainStageController);
  // Frees the popup panel.
  ~TQ3XFMXModalStage() override;

  Ptr<IQ3XStageController> CreateSubStage(const Ptr<IQ3XModalStagePosition>& APosition) override;
  Ptr<IQ3XStageController> GetSubStageController() override { return FSubStageController; }
  Ptr<IQ3XStageView> GetSubStageViewer() override { return FSubStageViewer; }
  Ptr<IQ3XModalStagePosition> GetPosition() override { return FPosition; }
  void SetPosition(const Ptr<IQ3XModalStagePosition>& Value) override;

  ui::StyledControl* Background() const { return FBackground.get(); }
  ui::Control* SceneLayout() const { return FSceneLayout.get(); }

 private:
  void ApplyPosition();
  // The box takes its maximum size, or what the background leaves inside
  // the margins when the maximum is wider (taller) than the background.
  void ApplySize();

  Ptr<IQ3XWindowedFmxStageView> FWindowedFMXStageView;
  Ptr<IQ3XGenericSceneFactoryAware> FGenericSceneFactoryAware;
  Ptr<IQ3XStageView> FSubStageViewer;
  Ptr<IQ3XStageController> FSubStageController;
  ui::WeakRef<ui::StyledControl> FBackground;
  ui::WeakRef<ui::Control> FSceneLayout;
  Ptr<IQ3XModalStagePosition> FPosition;
};

class TQ3XFMXModalStageFactory : public TInterfacedObject, public IQ3XModalStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XModalStageFactory)
  // Both must be set (assertions "msv" and "msc").
  TQ3XFMXModalStageFactory(const Ptr<IQ3XStageView>& AMainStageViewer,
                           const Ptr<IQ3XStageController>& AMainStageController);
  Ptr<IQ3XModalStage> CreateItem() override;

 private:
  Ptr<IQ3XStageView> FMainStageViewer;
  Ptr<IQ3XStageController> FMainStageController;
};

}  // namespace q3x
