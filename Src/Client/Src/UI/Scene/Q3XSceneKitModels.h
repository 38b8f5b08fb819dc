// What the list helpers read of model objects of other layers: the id of a
// conversation message and a contact found by a directory search, and the
// kind of address a contact search collects.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

#if __has_include("WebServices/Q3XConversationInfos.h")
#include "WebServices/Q3XConversationInfos.h"
#else
namespace q3x {
struct IQ3XConversationMessageInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XConversationMessageInfos, IInterface, "{3B8E5C21-7A4D-4F96-B0E2-9C1D8A6F4E37}")
  // The message's id within its conversation.
  virtual int64_t GetMessageId() = 0;
};
}  // namespace q3x
#endif

namespace q3x {

// The kind of address a contact search collects.
enum class TContactType : uint8_t { eContactEmail, eContactTel, eContactRoomIP, eContactSIP, eContactH323 };

// A contact of a directory search.
struct IContact : virtual IInterface {
  Q3X_INTERFACE(IContact, IInterface, "{9A4E2F17-5C3B-4D81-A6E0-7B2C1D9F3E58}")
  virtual std::string GetFirstName() = 0;
  virtual std::string GetLastName() = 0;
  virtual std::string GetEmail() = 0;
};

}  // namespace q3x
