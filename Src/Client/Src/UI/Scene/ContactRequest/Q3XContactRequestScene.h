// The contact request scene's contracts: the requests other users sent to
// the signed-in user, each accepted or declined by its requester's e-mail.
#pragma once

#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

inline constexpr const char* kContactRequestSceneName = "contactRequestScene";

struct IQ3XContactRequestSceneController : virtual IInterface {
  Q3X_INTERFACE(IQ3XContactRequestSceneController, IInterface, "{0B7E3A51-6C2D-4E9F-8A14-5D3C7B2E9F60}")
  virtual void Accept(const std::string& AEmail) = 0;
  virtual void Decline(const std::string& AEmail) = 0;
  // Pops the scene while its stage lives.
  virtual void BackToContactList() = 0;
};

struct IQ3XContactRequestView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XContactRequestView, IQ3XSceneView, "{4C19E7A2-8B3F-4D50-A6E1-9F2B7C4D3E18}")
  // Rebuilds the list, one row per requester (IQ3XUserInfos).
  virtual void UpdateList(const Ptr<IQ3XInterfaceList>& ARequests) = 0;
  // The waiting indicator in place of the list.
  virtual void SetWaiting(bool AShowing) = 0;
};

}  // namespace q3x
