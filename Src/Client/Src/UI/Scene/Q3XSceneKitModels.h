// What the list helpers read of model objects of other layers: the id of a
// conversation message and a contact found by a directory search, and the
// kind of address a contact search collects.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

#include "WebServices/Q3XConversationInfos.h"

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
