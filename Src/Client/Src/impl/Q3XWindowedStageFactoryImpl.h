// The factory of stage windows: each CreateStage makes a window with its own
// scene stack, sliding transitions and stage controller, sizes and places it
// in the desktop's work area and keeps it as the last window made. The
// client's factory makes the main window (the video-bus writer when a bus id
// is given, and the position store). Finalize saves the last window's
// position: the only place it is saved. Main thread only.
#pragma once

#include <string>

#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XGenericSceneFactory.h"
#include "UI/Q3XWindowedFmxStageViewer.h"
#include "UI/Q3XWindowedStageFactory.h"

namespace q3x {

class TQ3XWindowedStageFactory : public TInterfacedObject,
                                 public IQ3XFinalizable,
                                 public IQ3XWindowedStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFinalizable, IQ3XWindowedStageFactory)
  // The scene factory is held weakly (assertion "gfna" when it cannot be).
  explicit TQ3XWindowedStageFactory(const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory);

  // The window is made even when the scene factory is gone; then it has no
  // stage and the result is nil. A window wider or taller than the work area
  // (whose right and bottom edges count as its width and height) takes the
  // whole of it at 0, 0, unless full screen is asked (AWindowState
  // Maximized); centring uses the same width and height.
  Ptr<IQ3XStageController> CreateStage(const std::string& ACaption, int32_t APosX, int32_t APosY,
                                       int32_t AWidth, int32_t AHeight, bool ACentered, bool AClosable,
                                       bool AShow, TNotifyEvent OnCloseEvent, const std::string& AVideoBusID,
                                       const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence,
                                       ui::WindowState AWindowState) override;
  Ptr<IQ3XWindowedStageFormAccessor> GetLastWindowedStageFormAccessor() override;
  // Saves the last window's position; nothing before a window was made.
  void Finalize() override;

  TQ3XWindowedFmxStageViewer* LastWindow() const { return FWindowedStageViewer.get(); }

 protected:
  // The base makes a plain stage window at scale 1 and ignores both.
  virtual Ptr<TQ3XWindowedFmxStageViewer> CreateViewer(
      const std::string& AVideoBusID, const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence);

 private:
  Ptr<IQ3XWeakRef> FGenericSceneFactory;
  Ptr<TQ3XWindowedFmxStageViewer> FWindowedStageViewer;
};

class TQ3XClientWindowedStageFactory : public TQ3XWindowedStageFactory {
 public:
  TQ3XClientWindowedStageFactory(const Ptr<IQ3XGenericSceneFactory>& AGenericSceneFactory,
                                 const Ptr<IQ3XApplicationContext>& AAppContext);

  // As the base; the window is hidden when the launch parameters ask for no
  // UI rendering.
  Ptr<IQ3XStageController> CreateStage(const std::string& ACaption, int32_t APosX, int32_t APosY,
                                       int32_t AWidth, int32_t AHeight, bool ACentered, bool AClosable,
                                       bool AShow, TNotifyEvent OnCloseEvent, const std::string& AVideoBusID,
                                       const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence,
                                       ui::WindowState AWindowState) override;

 protected:
  // The main window; with a bus id it opens the video bus as writer first.
  Ptr<TQ3XWindowedFmxStageViewer> CreateViewer(
      const std::string& AVideoBusID,
      const Ptr<IQ3XWindowPositionPersistence>& APositionPersistence) override;

 private:
  Ptr<IQ3XApplicationContext> FAppContext;
};

}  // namespace q3x
