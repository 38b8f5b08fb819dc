// The factory of "sharingSelectionScene": a new view, lister, timer and
// controller for every panel. The scene model is a scene model list with
// "InMeetingContentManager" and "InMeetingController"; the bus and the
// user's features come from the application context. A configured capture
// card makes the scene impossible (assertion "capture card on windows
// only").
#pragma once

#include <string>

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XSharingSelectionSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // ACaptureCard and AAudioCaptureCard: "CaptureCard" and "AudioCaptureCard"
  // of the section "Audio video" of config.ini.
  TQ3XSharingSelectionSceneFactory(const Ptr<IQ3XApplicationContext>& AAppContext, std::string ACaptureCard,
                                   std::string AAudioCaptureCard);

  // Asserts the stage ("sc") and the scene model list.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

  bool AllowDesktopSharing() const { return FAllowDesktopSharing; }
  bool AllowApplicationSharing() const { return FAllowApplicationSharing; }

 private:
  Ptr<IQ3XApplicationContext> FAppContext;
  std::string FCaptureCard;
  std::string FAudioCaptureCaptureId;
  bool FAllowDesktopSharing = true;
  bool FAllowApplicationSharing = true;
};

}  // namespace q3x
