// The identity of one meeting join request: the server and meeting it is
// for, whether a guest made it, the name the guest gave, the request's id on
// the server and the tokens issued for it.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

struct IQ3XMeetingConnectInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingConnectInfos, IInterface, "{6A2C8E4F-B1D3-4F75-9C6A-2E8B4D1F7A39}")
  virtual std::string GetQMDSAddress() = 0;
  virtual void SetQMDSAddress(const std::string& Value) = 0;
  virtual std::string GetMeetingUID() = 0;
  virtual void SetMeetingUID(const std::string& Value) = 0;
  virtual bool GetIsAnonymous() = 0;
  virtual void SetIsAnonymous(bool Value) = 0;
  virtual std::string GetFullname() = 0;
  virtual void SetFullname(const std::string& Value) = 0;
  virtual std::string GetRequestUID() = 0;
  virtual void SetRequestUID(const std::string& Value) = 0;
  // Nil when the request has no token.
  virtual IQ3XUserTokenPtr GetUserToken() = 0;
  virtual void SetUserToken(const IQ3XUserTokenPtr& Value) = 0;
  // Empties the texts, clears the guest flag and drops the token.
  virtual void Reset() = 0;
  // Copies every value of Value (nothing for nil).
  virtual void Assign(const Ptr<IQ3XMeetingConnectInfos>& Value) = 0;
};

}  // namespace q3x
