// A server communication manager for tests that need only some of its
// factories: each getter asks Factory (or Periodic) with its own name; the
// rest does nothing.
#pragma once

#include <string>

#include "WebServices/Async/Q3XQMDSComMgr.h"

namespace q3x::test {

class TComMgrStub : public TInterfacedObject, public IQ3XQMDSComMgr {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XQMDSComMgr)
  void StartVersionRefresh() override {}
  void StopVersionRefresh() override {}
  void StartUserEventsRefresh(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void StopUserEventsRefresh() override {}
  void SetOnlineStatus(UserOnlineStatusType) override {}
  Ptr<IQ3XAsyncServicePeriodicOperation> StartConversationRefresh(int64_t) override { return nullptr; }
  void StopConversationRefresh() override {}
  Ptr<IQ3XAsyncServicePeriodicOperation> StartWorkspaceMembersRefresh(const std::string&) override {
    return nullptr;
  }
  void StopWorkspaceMembersRefresh() override {}
  bool IsWebSocketEnable() override { return false; }
#define Q3X_COM_MGR_STUB_GETTER(Getter) \
  Ptr<IQ3XAsyncServiceFactory> Getter() override { return Factory(#Getter); }
  Q3X_QMDS_FACTORY_GETTERS(Q3X_COM_MGR_STUB_GETTER)
#undef Q3X_COM_MGR_STUB_GETTER
#define Q3X_COM_MGR_STUB_PERIODIC(Getter) \
  Ptr<IQ3XAsyncServicePeriodicOperation> Getter() override { return Periodic(#Getter); }
  Q3X_QMDS_PERIODIC_GETTERS(Q3X_COM_MGR_STUB_PERIODIC)
#undef Q3X_COM_MGR_STUB_PERIODIC

 protected:
  // AGetter: the getter's name ("GetAsyncMeetingServiceFactory").
  virtual Ptr<IQ3XAsyncServiceFactory> Factory(const std::string&) { return nullptr; }
  virtual Ptr<IQ3XAsyncServicePeriodicOperation> Periodic(const std::string&) { return nullptr; }
};

}  // namespace q3x::test
