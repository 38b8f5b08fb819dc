// Doubles for the waiting-call tests: the periodic full-information
// operation whose answers the test hands in, the refresh cadencer, the
// meeting's connected users, a recording tile view and wave player, and
// the meeting's full information with its attendees.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Client/Src/UI/Scene/WaitingCall/Q3XWaitingCallView.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/PlatformTools/Q3XSimpleWavePlayer.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::test {

// Stands in for what the call screens depend on, so that a test drives them by hand. The test
// pushes answers into the periodic operation or lets a user join, and reads back what the screen
// did from public logs kept in call order. The doubles start no timer: an observer or listener
// hears something only inside the test's own Answer or Join, or inside AddObserver. The builders
// at the end make the attendees and the full information that such answers carry.
class TFullInfosOperation : public TQ3XFinalizableWeakInterfacedObject,
                            public IQ3XAsyncServicePeriodicOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XAsyncServicePeriodicOperation, IQ3XAsyncService)
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void AddObserver(const Ptr<IQ3XObserver>& AObserver, bool AUpdateNow) override {
    Observers.push_back(AObserver);
    Calls.push_back(AUpdateNow ? "AddObserver now" : "AddObserver");
    // The replay runs before AddObserver returns, and only if asked for. While Last is null the
    // observer hears nothing until Answer.
    if (AUpdateNow && Last) AObserver->Update(Last);
  }
  void RemoveObserver(const Ptr<IQ3XObserver>& AObserver) override {
    // Drops every entry equal to AObserver, so one removal undoes a double registration. Removing
    // an unknown observer changes nothing but is still logged.
    std::erase(Observers, AObserver);
    Calls.push_back("RemoveObserver");
  }
  void Refresh() override { Calls.push_back("Refresh"); }
  void Finalize() override {
    // This override leaves Observers as it is, so a test can still see who remained subscribed.
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    Calls.push_back("Finalize");
  }
  // An answer of the operation, to every observer.
  void Answer(const IInterfacePtr& AAnswer) {
    // Set before the loop, so an observer that joins during it with AUpdateNow gets this answer
    // from AddObserver, and only once, since the copy below does not hold it.
    Last = AAnswer;
    // Walks a copy because Update may add or remove observers, which would invalidate the
    // iterators. One removed halfway still gets this answer.
    for (const Ptr<IQ3XObserver>& o : std::vector(Observers)) o->Update(AAnswer);
  }
  std::vector<Ptr<IQ3XObserver>> Observers;
  std::vector<std::string> Calls;
  IInterfacePtr Last;
};

class TRefreshCadencer : public TInterfacedObject, public IQ3XMulticastCadencerController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMulticastCadencerController)
  void Start(int32_t) override {}
  void AskToTerminate() override { ++Terminated; }
  bool IsActive() override { return Terminated == 0; }
  // A count, not a flag, so a test can tell one termination from two. Start does not reset it.
  int Terminated = 0;
};

class TConnectedUsers : public TInterfacedObject, public IQ3XConnectedUserList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectedUserList)
  void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) override {
    Listeners.push_back(AListener);
  }
  void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) override {
    std::erase(Listeners, AListener);
  }
  void UnregisterAllChangeListeners() override { Listeners.clear(); }
  bool IsUserConnected(const std::string& ANickName) override {
    // The comparison is exact, letter case included.
    return std::find(Connected.begin(), Connected.end(), ANickName) != Connected.end();
  }
  Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t) override { return nullptr; }
  Ptr<IQ3XCommUserManager> GetCommUserManager() override { return nullptr; }
  // ANickName joins the meeting; the listeners are told.
  void Join(const std::string& ANickName) {
    // Added before the listeners are told, so IsUserConnected is already true inside
    // UserConnected. The session ID is the new size: 1 for the first to join, 2 for the second.
    Connected.push_back(ANickName);
    for (const auto& l : std::vector(Listeners))
      l->UserConnected(static_cast<int32_t>(Connected.size()), ANickName, false);
  }
  std::vector<Ptr<IQ3XConnectedUserChangeAware>> Listeners;
  std::vector<std::string> Connected;
};

class TRecordingWaitingCallView : public TFinalizableInterfacedObject, public IQ3XWaitingCallView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XWaitingCallView, IQ3XSceneView)
  void SetNickName(const std::string& ANickname) override { Caption = "Calling " + ANickname; }
  std::string Caption;
};

class TRecordingWavePlayer : public TInterfacedObject, public IQ3XSimpleWavePlayer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSimpleWavePlayer)
  void Play(const std::string& AFileName, bool ALoop, int32_t ALoopDuration) override {
    // Play("ring.wav", true, 9000) is logged as "Play ring.wav loop 9000".
    Calls.push_back("Play " + AFileName + (ALoop ? " loop " : " once ") + std::to_string(ALoopDuration));
  }
  void Stop() override { Calls.push_back("Stop"); }
  std::vector<std::string> Calls;
};

// An attendee: its e-mail, its full name (first name and last name) and
// its call state.
struct TAttendee {
  std::string Email, FirstName, LastName;
  // The default lets a test write only the address and the two names when the call state does not
  // matter.
  MeetingUserCallState CallState = MeetingUserCallState::WAITING_FOR_ATTENDEES_TO_JOIN;
};

inline IQ3XUserInfosPtr NewAttendee(const TAttendee& A) {
  auto user = Make<TQ3XMeetingUserInfos>(MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(
      EQ3XUserType::REGISTERED, A.Email, A.FirstName, A.LastName, "", ""));
  user->SetCallState(A.CallState);
  return IQ3XUserInfosPtr(user);
}

inline IQ3XMeetingFullInfosPtr FullInfos(const std::vector<TAttendee>& AAttendees,
                                         const std::string& AUid = "uid-1", int64_t AMeetingId = 1) {
  auto infos = Make<TQ3XMeetingFullInfos>();
  // Built anew on each call, so two results share no attendee. No attendees give an empty list,
  // not a null one.
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const TAttendee& a : AAttendees) list->Add(NewAttendee(a));
  infos->SetAttendees(list);
  infos->SetUniqueMeetingId(AUid);
  infos->SetMeetingId(AMeetingId);
  return IQ3XMeetingFullInfosPtr(infos);
}

}  // namespace q3x::test
