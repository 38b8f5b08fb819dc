// The members scene of a workspace ("workspaceDetailsScene"), shown in the
// Details tab of the workspace infos scene: the workspace's description and
// its members, connected ones apart from offline ones, kept fresh by the
// communication manager's periodic members request.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XScenePageView.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

inline constexpr const char* kWorkspaceDetailsSceneName = "workspaceDetailsScene";

enum class TQ3XGenericAttendeesListSceneState : uint8_t {
  galssWaiting,
  galssActive,
  galssError,
  galssConsult
};

struct IQ3XWorkspaceInfosDetailView : virtual IQ3XScenePageView {
  Q3X_INTERFACE(IQ3XWorkspaceInfosDetailView, IQ3XScenePageView, "{7C4E2A19-B35D-4F68-9A10-3E8D6B5C2F71}")
  // Puts the view in its error state; the text is not shown.
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  virtual void SetState(TQ3XGenericAttendeesListSceneState ASceneState) = 0;
  virtual TQ3XGenericAttendeesListSceneState GetState() = 0;
  virtual void SetTitle(const std::string& ATitle) = 0;
  // Both member lists from AAttendees, connected ones apart from offline
  // ones, in the order given.
  virtual void SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                            const Ptr<IQ3XInterfaceList>& ADisabledAttendees) = 0;
};

struct IQ3XWorkspaceInfosDetailController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XWorkspaceInfosDetailController, IQ3XSceneController,
                "{E5A81D37-2C94-4B06-8F7E-91D3C4A6B258}")
  virtual void Back() = 0;
  virtual bool IsAttendee(const IQ3XUserInfosPtr& AUser) = 0;
  virtual bool IsModerator(const IQ3XUserInfosPtr& AUser) = 0;
  virtual void Quit() = 0;
};

}  // namespace q3x
