// Objects that other sites call through the message framework. Each tells
// the framework on which thread its incoming calls run and with which
// priority the proxies it hands out send, and can ask, during a call, which
// address the call came from. The four base classes of such objects, and
// the routines that drop the proxies of a site that went away.
#pragma once

#include <optional>
#include <string_view>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

struct IQ3XRemotableObject : virtual IInterface {
  Q3X_INTERFACE(IQ3XRemotableObject, IInterface, "{6B2E9D14-83A7-4C5F-B0E1-5D8C3A7F9B26}")
  virtual TQ3XCommReceiverType RemoteCallType() = 0;
  virtual TQ3XMsgPriority RemoteCallPriority() = 0;
  // The address of the site whose call this thread performs on the object
  // now; the empty address (site 0, object 0) when the running call did not
  // come through the framework.
  virtual TQ3XCommAddress GetLastRemoteCallerAddress() = 0;
};

// Opened by the proxy server around each call that came through the
// framework: while it lasts, the object called learns on this thread which
// address the call came from. Nothing else sees it: another object the call
// goes on to, or a call on another thread, is a local call. A call
// performed inside another (a nested dispatch) gets back the outer one's
// caller when it ends.
class TQ3XRemoteCallScope {
 public:
  TQ3XRemoteCallScope(const IQ3XRemotableObject* ATarget, TQ3XCommAddress ACaller);
  ~TQ3XRemoteCallScope();
  TQ3XRemoteCallScope(const TQ3XRemoteCallScope&) = delete;
  TQ3XRemoteCallScope& operator=(const TQ3XRemoteCallScope&) = delete;

 private:
  const IQ3XRemotableObject* FOuterTarget;
  TQ3XCommAddress FOuterCaller;
};

// The caller of the framework call this thread performs on AObject now;
// none for a call of the program itself.
std::optional<TQ3XCommAddress> RemoteCallerOf(const IQ3XRemotableObject* AObject);

struct IQ3XCommSessionAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommSessionAware, IInterface, "{D41A7C3E-5F92-4B08-8E6D-2C9B1F4A7E53}")
  virtual void SessionDisconnected(int32_t ASessionID) = 0;
};

struct IQ3XConnectedUserChangeAware : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectedUserChangeAware, IInterface, "{8E5C2B71-A4D3-4F96-9B07-6E1A3D8C5F42}")
  virtual void UserConnected(int32_t ASessionID, const std::string& ANickName, bool ALocalUser) = 0;
  virtual void UserDisconnected(int32_t ASessionID) = 0;
};

struct IQ3XCommSiteDependant : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommSiteDependant, IInterface, "{2F7B4E96-C1D8-4A35-A6E2-9D3F5B0C8E71}")
  virtual bool DependsOnSite(int32_t ASiteID) = 0;
};

// Marks an object that only the meeting server (site 0) may call: its
// proxy server drops, with a warning, a call from any other site. Objects
// that the client hands to the server's objects as callbacks carry it.
struct IQ3XServerCallsOnly : virtual IInterface {
  Q3X_INTERFACE(IQ3XServerCallsOnly, IInterface, "{C7A3E1F5-2B96-4D48-8E0A-5F1D9C6B3A27}")
};

// Marks an object some of whose methods only its own program may call:
// its proxy server drops, with a warning, a call of such a method that
// arrives through the framework, whatever site it comes from.
struct IQ3XLocalCallsOnly : virtual IInterface {
  Q3X_INTERFACE(IQ3XLocalCallsOnly, IInterface, "{5A0E7C29-B3D4-4F61-9E85-1C7B2D6F3A48}")
  // True for a method (named as in its interface) that no remote call may reach.
  virtual bool TakesLocalCallsOnly(std::string_view AMethodName) = 0;
};

class TQ3XRemotableObject : public TQ3XWeakInterfacedObject,
                            public IQ3XRemotableObject,
                            public IQ3XCommSessionAware {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XRemotableObject, IQ3XCommSessionAware)
  TQ3XCommReceiverType RemoteCallType() override { return FRemoteCallType; }
  TQ3XMsgPriority RemoteCallPriority() override { return FRemoteCallPriority; }
  TQ3XCommAddress GetLastRemoteCallerAddress() override { return RemoteCaller().value_or(TQ3XCommAddress()); }
  // The caller of the framework call running on this object in this thread;
  // none for a local call.
  std::optional<TQ3XCommAddress> RemoteCaller() const {
    return RemoteCallerOf(static_cast<const IQ3XRemotableObject*>(this));
  }
  // Empty here.
  void SessionDisconnected(int32_t) override {}

 protected:
  TQ3XRemotableObject() = default;
  // For the constructors of subclasses.
  void SetRemoteCallType(TQ3XCommReceiverType AValue) { FRemoteCallType = AValue; }
  void SetRemoteCallPriority(TQ3XMsgPriority AValue) { FRemoteCallPriority = AValue; }

 private:
  TQ3XCommReceiverType FRemoteCallType = rtInThread;
  TQ3XMsgPriority FRemoteCallPriority = mpNormal;
};

class TQ3XFinalizableRemotableObject : public TQ3XFinalizableOf<TQ3XRemotableObject> {};

// Told of participants: UserDisconnected runs SessionDisconnected.
template <class Base>
class TQ3XUserAwareOf : public Base, public IQ3XConnectedUserChangeAware {
 public:
  Q3X_IMPLEMENTS(Base, IQ3XConnectedUserChangeAware)
  void UserConnected(int32_t, const std::string&, bool) override {}
  void UserDisconnected(int32_t ASessionID) override { this->SessionDisconnected(ASessionID); }
};

class TQ3XUserRemotableObject : public TQ3XUserAwareOf<TQ3XRemotableObject> {};
class TQ3XUserFinalizableRemotableObject : public TQ3XUserAwareOf<TQ3XFinalizableRemotableObject> {};

// True when AIntf answers IQ3XCommSiteDependant and depends on the site.
bool IsCommSiteDependant(const IInterfacePtr& AIntf, int32_t ASiteID);
// Removes, under the list's lock and from the last entry to the first,
// every entry that depends on the site.
void RemoveCommSiteDependants(const Ptr<IQ3XInterfaceList>& AList, int32_t ASiteID);

}  // namespace q3x
