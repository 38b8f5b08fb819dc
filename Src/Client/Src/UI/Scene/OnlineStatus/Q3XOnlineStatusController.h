// The online status scene's controller contract: the signed-in user's
// presence as the main scene keeps it.
#pragma once

#include "UI/Q3XSceneController.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

inline constexpr const char* kOnlineStatusSceneName = "onlineStatusScene";

struct IQ3XOnlineStatusController : virtual IInterface {
  Q3X_INTERFACE(IQ3XOnlineStatusController, IInterface, "{5E7A2C14-8B3D-4F60-9A1E-3D6C8B2F7E45}")
  virtual Ptr<IQ3XConnectInfos> GetMyConnectInfos() = 0;
  // The presence as the scene shows it: a forced away as away, a forced
  // offline as offline.
  virtual UserOnlineStatusType GetMyOnlineStatus() = 0;
  virtual void SetMyOnlineStatus(UserOnlineStatusType AStatus) = 0;
};

}  // namespace q3x
