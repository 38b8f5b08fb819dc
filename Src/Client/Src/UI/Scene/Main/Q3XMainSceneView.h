// The main scene's view as its controller sees it, the away detector, and
// the names of the tabs.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/Q3XNotificationContracts.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

enum class TQ3XMainSceneViewTabs : uint8_t {
  msvtOnlineStatus,
  msvtContacts,
  msvtMeetings,
  msvtMessages,
  msvtActivity,
  msvtWorkspaces
};

struct IQ3XMainSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XMainSceneView, IQ3XSceneView, "{E4B27A19-6C3D-4F85-9A01-2D7C8E5B3F46}")
  virtual void SetUserName(const std::string& AFirstName, const std::string& ALastName) = 0;
  virtual TQ3XMainSceneViewTabs GetSelectedTab() = 0;
  virtual void SetSelectedTab(TQ3XMainSceneViewTabs ATab) = 0;
  virtual void UpdateNewPendingContactsCount(int32_t ACount) = 0;
  virtual void UpdateNewMeetingsCount(int32_t ACount) = 0;
  virtual void UpdateNewMessagesCount(int32_t ACount) = 0;
  virtual void UpdateNewActivitiesCount(int32_t ACount) = 0;
  virtual void UpdateNewWorkspacesInfosCount(int32_t ACount) = 0;
  virtual void UpdateMyOnlineStatus(UserOnlineStatusType AStatus) = 0;
  virtual void ShowMenu() = 0;
  virtual void HideMenu() = 0;
  // Hides the menu for a scene that needs the room; true when it did.
  virtual bool HideMenuIfNeeded(const std::string& ASceneName) = 0;
  virtual bool IsMenuOpened() = 0;
  virtual void MainMenuStateChange(TQ3XMainMenuState AMainMenuState) = 0;
  virtual void SetUseInMeetingStyle(bool AValue) = 0;
  virtual void UpdateVisibleStatusOfMenu() = 0;
};

// Tells whether the user has left the computer.
struct IQ3XUserAwayDetector : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserAwayDetector, IInterface, "{93C5E1A7-0B2F-4D68-8E34-C7A9F1D2B560}")
  virtual bool IsUserAway() = 0;
};

// No idle source is watched: the user never counts as away.
class TQ3XUserAwayDetector : public TInterfacedObject, public IQ3XUserAwayDetector {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserAwayDetector)
  bool IsUserAway() override { return false; }
};

}  // namespace q3x
