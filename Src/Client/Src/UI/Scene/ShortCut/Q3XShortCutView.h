// The home scene's view contract.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

// Waiting shows the waiting animation; active hides it and allows the
// meeting buttons.
enum class TQ3XShortCutSceneState : uint8_t { megssWaiting, megssActive };

struct IQ3XShortCutView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XShortCutView, IQ3XSceneView, "{A93F5C27-1D4B-4E86-B0C2-7E4D9A1F3B58}")
  virtual void EnableScheduleButtons(bool AValue) = 0;
  // The empty text hides the error panel.
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetState(TQ3XShortCutSceneState ASceneState) = 0;
  // The meetings to attend, in the order given.
  virtual void UpdateMeetingList(const Ptr<IQ3XInterfaceList>& AMeetingList) = 0;
  // One change of the notification list: the activities of AActionList at
  // AIndex for an insert, an update or a delete.
  virtual void UpdateNotificationList(const Ptr<IQ3XInterfaceList>& AActionList,
                                      TQ3XItemListOperation AOperation, int32_t AIndex) = 0;
  virtual void UpdateUnreadNotificationsCount(int32_t ACount) = 0;
  virtual void SetUserName(const std::string& AFirstName, const std::string& ALastName) = 0;
  // The server name of the welcome panel.
  virtual void SetMiscInfo(const std::string& AServerName) = 0;
};

}  // namespace q3x
