// The connection host ("connectionHostScene"): a scene with a stage of its
// own in which the sign-in road and the join scenes run, framed by a logo
// column, a back button and a settings button.
#pragma once

#include <string>

#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XConnectionHostController.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XThemeChanger.h"

namespace q3x {

// Drops the event handlers of AObject and every control below it: a view
// being destroyed must not hear its controls' last signals.
void DetachHandlers(ui::Object& AObject);

// Places AControl in AParent as its last line from the top (AHeight high,
// ATop below the line before). The layout orders top-aligned controls by
// where they stand, so it starts below all of them: otherwise the newest
// line would go first.
void AddTopLine(ui::Control* AControl, ui::Control* AParent, float AHeight, float ATop);

// A control of class T owned by AOwner, named AName, in AParent with AAlign
// (a top-aligned one below those already there).
template <class T>
T* AddNamedControl(ui::Object* AOwner, ui::Control* AParent, const std::string& AName,
                   ui::Align AAlign = ui::Align::None) {
  auto* c = new T(AOwner);
  c->setName(AName);
  if (AAlign == ui::Align::Top) {
    AddTopLine(c, AParent, c->height(), 0);
  } else {
    c->setParent(AParent);
    c->setAlign(AAlign);
  }
  return c;
}

// What every connection scene view starts with: the scene rectangle filling
// the view (AFill) and its background panel (AStyle).
struct TQ3XSceneBackdrop {
  ui::Rectangle* Scene;
  ui::Panel* Background;
};
TQ3XSceneBackdrop BuildSceneBackdrop(ui::Control* AView, ui::AlphaColor AFill, const std::string& AStyle);

// The column of the sign-in scenes: a clear backdrop, the centre layout in
// it and the title label on top of that layout.
struct TQ3XSceneColumn : TQ3XSceneBackdrop {
  ui::Layout* Center;
  ui::Label* Title;
};
TQ3XSceneColumn BuildSceneColumn(ui::Control* AView, const std::string& ATitle);

struct IQ3XConnectionHostController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XConnectionHostController, IQ3XSceneController, "{3F6B0E21-6C0E-4B8B-9B50-1C4A3E2D7A10}")
  virtual void OpenSettings() = 0;
  virtual void Back() = 0;
  virtual void Logout() = 0;
  virtual bool shouldLogoBeVisible() = 0;
  virtual bool shouldSettingsBeVisible() = 0;
  virtual bool shouldBackBeVisible() = 0;
  virtual bool shouldBackBeAlwaysAccessible() = 0;
};

struct IQ3XConnectionHostView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XConnectionHostView, IQ3XSceneView, "{0B8E6D43-2E4A-4D9C-8F1E-5A7C9B3D2E61}")
  virtual Ptr<IQ3XFmxStageView> GetFMXSubStageView() = 0;
  virtual void StageSceneChanged(bool IsBackEnabled) = 0;
  virtual void SetBackSceneName(const std::string& AName, bool ADisplayBackButton) = 0;
};

class TQ3XConnectionHostFmxSceneView final : public TFinalizableInterfacedFrame,
                                             public IQ3XConnectionHostView,
                                             public IQ3XFmxSceneView,
                                             public IQ3XThemeChangerListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XConnectionHostView, IQ3XFmxSceneView,
                 IQ3XThemeChangerListener)
  TQ3XConnectionHostFmxSceneView();
  ~TQ3XConnectionHostFmxSceneView() override { DetachHandlers(*this); }
  void SetController(const Ptr<IQ3XConnectionHostController>& AController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  Ptr<IQ3XFmxStageView> GetFMXSubStageView() override { return FFMXSubStageView; }
  void StageSceneChanged(bool IsBackEnabled) override;
  void SetBackSceneName(const std::string& AName, bool ADisplayBackButton) override;
  void ThemeChanged(const IInterfacePtr&) override { RefreshLogo(); }
  void Finalize() override;
  // For tests: the back button's hint and the two columns.
  const std::string& BackHint() const { return FBackHint; }
  ui::Control* BackButton() const { return FBackButton; }
  ui::Control* SettingsButton() const { return FSettingsButton; }
  ui::Control* LogoLayout() const { return FLogoLayout; }
  ui::Control* LogoColumn() const { return FBackgroundLayout; }
  ui::Control* ContentColumn() const { return FContentLayout; }

 private:
  void RefreshLogo();
  void UpdateHints();
  void BackgroundResize();
  Ptr<IQ3XConnectionHostController> Controller();

  ui::Rectangle* FMXScene;
  ui::Panel* FBackground;
  ui::Layout* FBackgroundLayout;
  ui::Image* FLogoImg1;
  ui::Layout* FContentLayout;
  ui::Panel* FContentBackground;
  ui::Layout* FLogoLayout;
  ui::Image* FLogoImg2;
  ui::Layout* FSceneLayout;
  ui::Button* FSettingsButton;
  ui::Button* FBackButton;
  Ptr<IQ3XWeakRef> FConnectionHostController;
  Ptr<IQ3XFmxStageView> FFMXSubStageView;
  std::string FLastLogoPath;
  std::string FBackSceneName;
  std::string FBackHint;
};

class TQ3XConnectionHostController final : public TQ3XFinalizableWeakInterfacedObject,
                                           public IQ3XConnectionHostController,
                                           public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XConnectionHostController, IQ3XObserver)
  TQ3XConnectionHostController(const Ptr<IQ3XStageController>& AStageController,
                               const Ptr<IQ3XConnectionHostView>& AConnectionHostView,
                               const Ptr<IQ3XConnectionHostSceneInfos>& AConnectionHostSceneInfos,
                               const std::string& ASceneName2push, const IInterfacePtr& ASceneModel2push,
                               const Ptr<IQ3XApplicationContext>& AApplicationContext);
  void Initialize() override;
  void Activate() override;
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FConnectionHostView; }
  std::string GetSceneName() override { return "connectionHostScene"; }
  void OpenSettings() override;
  void Back() override;
  void Logout() override;
  bool shouldLogoBeVisible() override { return FConnectionHostSceneInfos->GetLogoVisible(); }
  bool shouldSettingsBeVisible() override { return FConnectionHostSceneInfos->GetSettingsVisible(); }
  bool shouldBackBeVisible() override;
  bool shouldBackBeAlwaysAccessible() override;
  void Update(const IInterfacePtr& AObservable) override;
  void Finalize() override;
  Ptr<IQ3XStageController> SubStage() const { return FSubStageController; }

 private:
  void Leave();
  Ptr<IQ3XStageController> OuterStage();

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XConnectionHostView> FConnectionHostView;
  Ptr<IQ3XConnectionHostSceneInfos> FConnectionHostSceneInfos;
  Ptr<IQ3XStageController> FSubStageController;
  std::string FSceneName2push;
  IInterfacePtr FSceneModel2push;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  bool FPublished = false;
};

class TQ3XConnectionHostFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  explicit TQ3XConnectionHostFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
};

// Loads the picture file into AImage; false (the picture left as it was)
// when it is missing or no picture.
bool LoadImageFile(ui::Image& AImage, const std::string& AFile);

}  // namespace q3x
