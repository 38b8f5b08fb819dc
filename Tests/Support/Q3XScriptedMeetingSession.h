// A scripted meeting session for the tests of its users (the passive
// rooms, the meeting controller): who is invited and connected, and the
// calls it gets, one line each.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Client/Src/Q3XMeetingSession.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x::test {

class TScriptedSession : public TFinalizableInterfacedObject, public IQ3XMeetingSession {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XMeetingSession)
  int64_t GetMeetingId() override { return 0; }
  std::string GetMyLogin() override { return MyLogin; }
  bool CanModerate() override { return true; }
  bool IsConnected(const std::string& ALogin) override { return Connected.count(ALogin) > 0; }
  bool IsInvited(const std::string& ALogin) override { return Invited.count(ALogin) > 0; }
  void Invite(const std::string& ALogin, const TProcessMessagesCallback& ACb) override {
    Calls.push_back("Invite " + ALogin + (ACb ? " waiting" : ""));
  }
  void Remove(const std::string& ALogin, const TProcessMessagesCallback& ACb) override {
    Calls.push_back("Remove " + ALogin + (ACb ? " waiting" : ""));
  }
  void SetRights(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRights ARights) override {
    Calls.push_back("SetRights " + AAttendee->GetLogin() + " " + std::to_string(ARights.Bits));
  }
  void InsertListener(int32_t AIndex, const Ptr<IQ3XMeetingSessionListener>& AListener) override {
    Listeners.Insert(AIndex, AListener);
  }
  void AddListener(const Ptr<IQ3XMeetingSessionListener>& AListener) override { Listeners.Add(AListener); }
  void FreeListener(int32_t AIndex) override { Listeners.Free(AIndex); }
  void RemoveListener(const Ptr<IQ3XMeetingSessionListener>& AListener) override {
    Listeners.Remove(AListener);
  }
  void Finalize() override {
    TFinalizableInterfacedObject::Finalize();
    Calls.push_back("Finalize");
  }
  void Changed() {
    Listeners.ForEach(
        [&](const Ptr<IQ3XMeetingSessionListener>& l) { l->OnChanged(Ptr<IQ3XMeetingSession>(this)); });
  }

  std::string MyLogin;
  std::map<std::string, bool> Invited, Connected;
  std::vector<std::string> Calls;
  TQ3XOrderedListeners<IQ3XMeetingSessionListener> Listeners;
};

}  // namespace q3x::test
