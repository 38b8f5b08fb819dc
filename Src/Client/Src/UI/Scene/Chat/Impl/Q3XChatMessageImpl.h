// The chat message record: the values given at creation, a selection and a
// continuation flag; no logic of its own.
#pragma once

#include "Client/Src/UI/Scene/Chat/Q3XChatMessage.h"

namespace q3x {

// Sender, time and direction stay as constructed; text, selection and the continuation flag can be
// replaced. The attendees are not stored per message: GetAttendees returns a copy of the one list
// last given to SetChatMessageAttendees, so an old message reports the present list, not that of
// its own time.
class TQ3XChatMessage : public TInterfacedObject, public IQ3XChatMessage {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatMessage)
  TQ3XChatMessage(std::string ASenderNickname, std::string ATextContent, TDateTime ATime, bool AReceived)
      : FSenderNickname(std::move(ASenderNickname)),
        FTextContent(std::move(ATextContent)),
        FTime(ATime),
        FReceived(AReceived) {}

  std::string GetSenderNickName() override { return FSenderNickname; }
  std::string GetTextContent() override { return FTextContent; }
  void SetTextContent(const std::string& AText) override { FTextContent = AText; }
  std::string GetSelectedTextContent() override { return FSelectedTextContent; }
  void SetSelectedTextContent(const std::string& AText) override { FSelectedTextContent = AText; }
  TDateTime GetTime() override { return FTime; }
  bool IsReceived() override { return FReceived; }
  bool CloseToPrevMessage() override { return FCloseToPrevMessage; }
  void SetCloseToPrevMessage(bool AClose) override { FCloseToPrevMessage = AClose; }
  std::vector<std::string> GetAttendees() override;

 private:
  std::string FSenderNickname;
  std::string FTextContent;
  std::string FSelectedTextContent;
  TDateTime FTime;
  // The constructor takes no value for this flag, so a message counts as unconnected until
  // SetCloseToPrevMessage says otherwise.
  bool FCloseToPrevMessage = false;
  bool FReceived;
};

}  // namespace q3x
