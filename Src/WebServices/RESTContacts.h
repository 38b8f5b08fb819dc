// The JSON model of the contact search: one person found and one search
// answer. The classes are in impl/RESTContactsImpl.h, in a namespace of
// their own (the scene kit has a contact of the same name).
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/RESTCommon.h"

namespace q3x::rest_contacts {

struct IContact : virtual IInterface {
  Q3X_INTERFACE(IContact, IInterface, "{FEE930CF-E240-4D0F-9E84-A876AAE9930D}")
  virtual void SetFirstName(const std::string& AValue) = 0;
  virtual void SetLastName(const std::string& AValue) = 0;
  virtual void SetEmail(const std::string& AValue) = 0;
  virtual std::string GetFirstName() = 0;
  virtual std::string GetLastName() = 0;
  virtual std::string GetEmail() = 0;
};

struct IContactList : virtual IInterface {
  Q3X_INTERFACE(IContactList, IInterface, "{70DAFA4B-97B1-4049-A515-7B15D42F244B}")
  // The search text and the count asked for.
  virtual std::string GetFilter() = 0;
  virtual int32_t GetMaxResult() = 0;
  virtual int32_t GetCount() = 0;
  // A new clone-items list of the contacts, in answer order.
  virtual Ptr<IQ3XInterfaceList> GetItems() = 0;
  virtual void SetFilter(const std::string& AValue) = 0;
  virtual void SetMaxResult(int32_t AValue) = 0;
};

}  // namespace q3x::rest_contacts
