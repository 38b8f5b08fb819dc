// The meeting chat panel's scene: the controller the chat view calls (the
// user's texts and file actions) and the view contract the controller
// drives (received texts, file rows, the "send file" switch, the cloud file
// chooser and the nicknames offered for mentions). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatSender.h"
#include "Packages/Utils/Q3XBase.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XSceneView.h"
#include "WebServices/RESTQCL.h"

namespace q3x {

// The outside cloud storage whose file chooser the chat view offers;
// none: the chooser is off.
enum class TQ3XExternalProvider : uint8_t { none, Nimbrel };

inline constexpr const char* cChatSceneName = "chatScene";

struct IQ3XChatSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XChatSceneController, IQ3XSceneController, "{0D6F3B52-8A41-4C7E-9E25-71C4A8D3F016}")
  virtual void InitContent() = 0;
  // Sends AMessage under the local user's nickname.
  virtual void SendMessage(const std::string& AMessage) = 0;
  virtual void SendFile(const std::string& AFilePath) = 0;
  virtual void CancelSendFile(const std::string& AFileUUID) = 0;
  // Accepts and downloads an offered file.
  virtual void GetFile(const std::string& AFileUUID) = 0;
  virtual void CancelGetFile(const std::string& AFileUUID) = 0;
  virtual void OpenFile(const std::string& AFileUUID) = 0;
  virtual void OpenFolder(const std::string& AFileUUID) = 0;
};

struct IQ3XChatSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XChatSceneView, IQ3XSceneView, "{6B1E9C27-4F83-4D05-A7B8-2E93D5C1F470}")
  virtual void InitContent() = 0;
  virtual void AddReceivedText(const std::string& ANickName, const std::string& AText) = 0;
  virtual void AddSendedText(const std::string& ANickName, const std::string& AText) = 0;
  virtual void FocusOnTextEdit() = 0;
  virtual void ToggleSendFile(bool AEnabled) = 0;
  // Draws the transfer's row again (adds it the first time).
  virtual void FileStateChanged(const Ptr<IQ3XFileTransfer>& AFileTransfer) = 0;
  virtual void ActivateListbox() = 0;
  // none with no token switches the cloud file chooser off.
  virtual void ActivateExternalSharingProvider(TQ3XExternalProvider AProvider,
                                               const Ptr<rest::IFileSharingTokenDto>& AToken) = 0;
  // The participants' nicknames, sorted; they also become the attendee list
  // of every chat message.
  virtual void UpdateMentions(const std::vector<std::string>& AMentions) = 0;
};

}  // namespace q3x
