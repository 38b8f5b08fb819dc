// The add contact scene's contracts: one e-mail address, sent as a contact
// request or as a new user of the server.
#pragma once

#include <cstdint>
#include <string>

#include "UI/Q3XSceneController.h"
#include "UI/Q3XSceneView.h"
#include "UI/Q3XStageController.h"

namespace q3x {

inline constexpr const char* kAddContactSceneName = "addContactScene";
inline constexpr int kAddContactToastLifeTime = 7000;

enum class TQ3XAddContactSceneState : uint8_t { acssWaiting, acssActive, acssError };

struct IQ3XAddContactController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XAddContactController, IQ3XSceneController, "{6E2A9D17-3F4B-4C85-B0E9-1A7C5D3F2B84}")
  // Checks the address, then sends a request (ARequestContact) or creates
  // the user.
  virtual void AddContact(const std::string& AEmail, bool ARequestContact) = 0;
  virtual void ImportContacts() = 0;
  virtual void Cancel() = 0;
};

struct IQ3XAddContactView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XAddContactView, IQ3XSceneView, "{9A4C2E61-7B3D-4F18-85E2-C6D1B9F3A047}")
  // The "Add to my contacts" box hidden.
  virtual void AddContactMode() = 0;
  // The box shown.
  virtual void InviteUserMode() = 0;
  virtual void SetState(TQ3XAddContactSceneState AState) = 0;
  // The message in the error panel, state acssError.
  virtual void SetErrorMessage(const std::string& AMessage) = 0;
};

}  // namespace q3x
