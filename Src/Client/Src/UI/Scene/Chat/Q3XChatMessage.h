// One chat message as the chat view shows it, and the process-wide list of
// attendee nicknames that every message hands out for marking mentions.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"

namespace q3x {

struct IQ3XChatMessage : virtual IInterface {
  Q3X_INTERFACE(IQ3XChatMessage, IInterface, "{91C6FDF9-BC98-4C7B-B32F-790C142A9ABD}")
  virtual std::string GetSenderNickName() = 0;
  virtual std::string GetTextContent() = 0;
  // Replaced when a following message of the same author is joined to it.
  virtual void SetTextContent(const std::string& AText) = 0;
  // What the user selected of the text in the list; empty at first.
  virtual std::string GetSelectedTextContent() = 0;
  virtual void SetSelectedTextContent(const std::string& AText) = 0;
  // Local date and time.
  virtual TDateTime GetTime() = 0;
  // True for another participant's message.
  virtual bool IsReceived() = 0;
  // True when the list draws it as the continuation of the message before.
  virtual bool CloseToPrevMessage() = 0;
  virtual void SetCloseToPrevMessage(bool AClose) = 0;
  // A copy of the attendee list as it is now.
  virtual std::vector<std::string> GetAttendees() = 0;
};

// Replaces the process-wide attendee list whole (main thread).
void SetChatMessageAttendees(std::vector<std::string> AAttendees);

}  // namespace q3x
