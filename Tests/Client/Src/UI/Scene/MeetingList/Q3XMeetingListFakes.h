// Fakes of the meeting list's tests: a stage that records what is pushed on
// it, a meeting connection service that records its calls and tells its
// observers when the test says, a periodic list whose answers the test hands
// in (or runs through a real operation) and a help service that keeps the
// addresses it is asked to open.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Support/Q3XTestStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x::meeting_list_test {

using TLog = std::vector<std::string>;

// "PushScene meetingScene", "PopAllAndPush shortCutScene" and so on; the
// last model in Model.
class TRecordingStage : public test::TTestStageController {
 public:
  // The log is borrowed, not owned, so it has to outlive the stage. Several fakes may write to the
  // same log, which is how a test sees the order of calls across them.
  explicit TRecordingStage(TLog* ALog) : FLog(ALog) {}
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr& AModel, bool) override {
    return Record("PushScene " + AName, AModel);
  }
  Ptr<IQ3XSceneController> PopAllAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                         bool) override {
    return Record("PopAllAndPush " + AName, AModel);
  }
  Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string& AName, const IInterfacePtr& AModel,
                                             bool) override {
    return Record("PopToFirstAndPush " + AName, AModel);
  }
  IInterfacePtr Model;

 private:
  // Model is overwritten by each recorded call, so a null model also replaces the one before. The
  // null return means that a caller gets no scene controller back from this stage.
  Ptr<IQ3XSceneController> Record(const std::string& AText, const IInterfacePtr& AModel) {
    FLog->push_back(AText);
    Model = AModel;
    return nullptr;
  }
  TLog* FLog;
};

// Nearly all getters and setters are inert. What a test steers are the public fields IsConnected,
// IsConnecting and UniqueMeetingId, and changing them tells nobody until Notify is called.
class TRecordingConnectionService : public TInterfacedObject, public IQ3XMeetingConnectionService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectionService)
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return nullptr; }
  void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  std::string GetMeetingName() override { return {}; }
  std::string GetMeetingCreator() override { return {}; }
  bool GetIsOrganizer() override { return false; }
  bool GetAudioOnly() override { return false; }
  explicit TRecordingConnectionService(TLog* ALog) : FLog(ALog) {}
  // Duplicates are kept: an observer registered twice is told twice, and a single
  // UnregisterObserver then removes both entries. The tests read the size of Observers to see who
  // is listening.
  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver) override { Observers.push_back(AObserver); }
  void UnregisterObserver(const Ptr<IQ3XObserver>& AObserver) override {
    std::erase_if(Observers, [&](const Ptr<IQ3XObserver>& o) { return SameObject(o, AObserver); });
  }
  void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {
    FLog->push_back("AsyncConnect(infos)");
  }
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>&) override {}
  void SetMeetingInfos(int64_t, const std::string&, const std::string&, const std::vector<std::string>&,
                       const std::string&, const std::string&, bool, bool) override {}
  void AsyncConnect(const std::string& AUniqueMeetingId, const std::string& APinCode) override {
    // The quotes keep an empty pin visible: a join of m1 without one is logged as AsyncConnect m1
    // ''.
    FLog->push_back("AsyncConnect " + AUniqueMeetingId + " '" + APinCode + "'");
  }
  void Connect(const std::string& AUniqueMeetingId, const std::string& APinCode) override {
    FLog->push_back("Connect " + AUniqueMeetingId + " '" + APinCode + "'");
  }
  void Retry() override {}
  bool GetIsCall() override { return false; }
  bool GetConnected() override { return IsConnected; }
  bool GetConnecting() override { return IsConnecting; }
  std::string GetUniqueMeetingId() override { return UniqueMeetingId; }
  int64_t GetMeetingId() override { return 0; }
  bool Disconnect() override {
    FLog->push_back("Disconnect");
    // Only the connected flag drops. IsConnecting and UniqueMeetingId keep their values and no
    // observer is told, so a test that wants the change heard calls Notify itself.
    IsConnected = false;
    return true;
  }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>&) override {}
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>&) override {}
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>&) override {}
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override { return nullptr; }
  // Tells every observer, the service as the subject.
  void Notify() {
    // The loop runs over a copy because an observer may register or unregister from within Update,
    // which would invalidate the iterators of Observers.
    const std::vector<Ptr<IQ3XObserver>> observers = Observers;
    for (const auto& o : observers)
      o->Update(IInterfacePtr(static_cast<IQ3XMeetingConnectionService*>(this)));
  }

  bool IsConnected = false, IsConnecting = false;
  std::string UniqueMeetingId;
  std::vector<Ptr<IQ3XObserver>> Observers;

 private:
  TLog* FLog;
};

// The periodic list: Refresh runs AOperation (when given) and hands its
// answer to the observers; Deliver hands in an answer of the test's.
class TTestPeriodicList : public TInterfacedObject,
                          public IQ3XAsyncServicePeriodicOperation,
                          public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServicePeriodicOperation, IQ3XAsyncService, IQ3XObserver)
  explicit TTestPeriodicList(Ptr<IQ3XAsyncServiceOperation> AOperation = nullptr)
      : FOperation(std::move(AOperation)) {}
  void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {}
  void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override {}
  void AddObserver(const Ptr<IQ3XObserver>& AObserver, bool AUpdateNow) override {
    Observers.push_back(AObserver);
    // Before the first answer Last is null and nothing is sent, even when an update at once is
    // asked for. Later the observer gets the last answer inside this very call.
    if (AUpdateNow && Last) AObserver->Update(Last);
  }
  void RemoveObserver(const Ptr<IQ3XObserver>& AObserver) override {
    std::erase_if(Observers, [&](const Ptr<IQ3XObserver>& o) { return SameObject(o, AObserver); });
  }
  void Refresh() override {
    // Counted before the operation is looked at, so a list built without one still shows how often
    // it was asked. In that case no answer follows until the test calls Deliver.
    ++Refreshes;
    // The list passes itself as the observer, so the operation's answer comes back through Update
    // and on to Deliver, the same way as an answer of the test's.
    if (FOperation) FOperation->Start(Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
  }
  void Update(const IInterfacePtr& AAnswer) override { Deliver(AAnswer); }
  void Deliver(const IInterfacePtr& AAnswer) {
    // Stored before the observers are told, and also when there are none: an answer delivered
    // while nobody listens is what the next AddObserver with AUpdateNow hands out.
    Last = AAnswer;
    const std::vector<Ptr<IQ3XObserver>> observers = Observers;
    for (const auto& o : observers) o->Update(AAnswer);
  }
  void Unlink() {
    // A list without an operation has nothing to unlink, so the call is harmless for lists fed by
    // hand.
    if (FOperation) FOperation->Unlink();
  }

  std::vector<Ptr<IQ3XObserver>> Observers;
  IInterfacePtr Last;
  int Refreshes = 0;

 private:
  Ptr<IQ3XAsyncServiceOperation> FOperation;
};

// Hands out the one service it was given.
class TOneServiceFactory : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  explicit TOneServiceFactory(IInterfacePtr AService) : FService(std::move(AService)) {}
  // Each call queries the same object, so all callers share one service and its state.
  Ptr<IQ3XAsyncService> CreateAsyncService() override { return Query<IQ3XAsyncService>(FService); }

 private:
  IInterfacePtr FService;
};

// Keeps the addresses instead of starting the browser.
class TRecordingHelpService : public TQ3XHelpService {
 public:
  // Only the opening is replaced; the address arrives here as the calling code built it, which
  // lets a test compare it character by character.
  void OpenURL(const std::string& AUrl) override { Opened.push_back(AUrl); }
  std::vector<std::string> Opened;
};

}  // namespace q3x::meeting_list_test
