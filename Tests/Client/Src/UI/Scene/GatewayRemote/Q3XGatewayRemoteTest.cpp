// The gateway remote: participants' commands become one line each on the
// gateway's standard output, the driving process's reports reach every
// registered callback, and the proxies table by site id. First on one
// object, then across sites of a loopback meeting, the gateway remote
// published as "GatewayRemoteService" on one site and driven through a
// proxy from another.
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Comm/Q3XCommFramework.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::gateway_remote_test {
namespace {

using test::TLogCapture;
using test::TMediaSites;

// The standard output of the gateway: its lines.
class TRecordingWriter final : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  void Write(const std::string& AValue, bool ANewLine) override {
    // The lock spans the text and its newline together, so a reader taking Out between two writes
    // finds whole lines.
    std::lock_guard g(FLock);
    FOut += AValue + (ANewLine ? "\n" : "");
  }
  // An error lands in the same output with "error: " in front, so it would upset the exact
  // comparisons in the tests. It takes no lock of its own: Write takes it, and a std::mutex must
  // not be locked twice by one thread.
  void WriteError(const std::string& AValue, bool ANewLine) override { Write("error: " + AValue, ANewLine); }
  std::string Out() {
    std::lock_guard g(FLock);
    return FOut;
  }
  // Splits a copy of the output at its newlines. Text after the last newline is left out as an
  // unfinished line: "a\nb" gives just "a", while a lone "\n" gives one empty line.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    const std::string out = Out();
    // Each round moves one past the newline found, and the search ends the loop with npos when no
    // newline remains.
    for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(out.substr(at, end - at));
    return lines;
  }

 private:
  std::mutex FLock;
  std::string FOut;
};

// A participant's callback: what it heard, as "<report> <text>".
class TRecordingCallBack final : public TQ3XUserRemotableObject, public IQ3XGatewayRemoteCallBack {
 public:
  Q3X_IMPLEMENTS(TQ3XUserRemotableObject, IQ3XGatewayRemoteCallBack)
  explicit TRecordingCallBack(bool AThrows = false) : FThrows(AThrows) {}
  // The four reports all go through Note with a word of their own in front, so one list keeps both
  // the kind of each report and the order in which they came.
  void MessageReceived(const std::string& AMsg) override { Note("message " + AMsg); }
  void DTMFReceived(const std::string& ADTMF) override { Note("dtmf " + ADTMF); }
  void FECCReceived(const std::string& AFECC) override { Note("fecc " + AFECC); }
  void RecordStateReceived(TQ3XFFmpegControllerState AState) override {
    Note("state " + std::string(FFmpegControllerStateName(AState)));
  }
  std::vector<std::string> Heard() {
    std::lock_guard g(FLock);
    return FHeard;
  }

 private:
  // Keeps the text before any throw, so a failing callback still shows what it was called with.
  // The inner block has released the lock by the time the exception leaves.
  void Note(const std::string& AWhat) {
    {
      std::lock_guard g(FLock);
      FHeard.push_back(AWhat);
    }
    if (FThrows) throw std::runtime_error("callback failed");
  }
  std::mutex FLock;
  std::vector<std::string> FHeard;
  bool FThrows;
};

using TStrings = std::vector<std::string>;

// A participant's view of the meeting's service registry: the address and
// the disabled property of the gateway remote it announces.
class TGatewayServiceListener final : public TQ3XRemotableObject,
                                      public IQ3XCommServiceRegistryChangeAware,
                                      public IQ3XServerCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XCommServiceRegistryChangeAware, IQ3XServerCallsOnly)
  void ServiceRegistered(int64_t ACommAddress, const RawByteString& AServiceKind,
                         const Ptr<IQ3XProperties>& AProperties) override {
    // The registry may announce other kinds of service, and those must not overwrite the address
    // kept here.
    if (AServiceKind != RawByteString(cGatewayRemoteServiceName)) return;
    std::lock_guard g(FLock);
    // The flag and the address are set under one lock, so whoever sees a non-zero address reads
    // the flag of the same announcement. Missing properties count as not disabled.
    FDisabled =
        AProperties && AProperties->GetParam(RawByteString(cGatewayRemoteDisabledProperty)).ToBoolean();
    FAddress = ACommAddress;
  }
  // An address once learned stays: these tests look the service up once and never wait for it to
  // go.
  void ServiceUnregistered(int64_t, const RawByteString&, const Ptr<IQ3XProperties>&) override {}
  // 0 until announced.
  int64_t Address() {
    std::lock_guard g(FLock);
    return FAddress;
  }
  bool Disabled() {
    std::lock_guard g(FLock);
    return FDisabled;
  }

 private:
  std::mutex FLock;
  int64_t FAddress = 0;
  // Starts as true so that the check for an enabled service can pass only after an announcement
  // has set it to false.
  bool FDisabled = true;
};

// Counts texts equal to AText as a whole; a log line that merely contains it does not count.
size_t CountText(TLogCapture& ALog, const std::string& AText) {
  size_t n = 0;
  for (const std::string& t : ALog->Texts()) n += t == AText;
  return n;
}

// Makes a new interface pointer at every call. Registering and unregistering therefore pass
// different pointers to one object, and the remote has to match them by the object they lead to.
Ptr<IQ3XGatewayRemoteCallBack> AsCallBack(const Ptr<TRecordingCallBack>& A) {
  return Ptr<IQ3XGatewayRemoteCallBack>(A);
}

// Carriage return and line feed each become one space, so "a\r\nb" leaves as "message a  b" with
// two spaces. This keeps a message holding "stop_record\n" from ending its line early and putting
// a command on the next. Percent signs, tabs and markup pass unchanged, and an empty DTMF string
// still gives its line, "dtmf " with the trailing space.
TEST(GatewayRemote, EachCommandIsOneLineOfItsOwn) {
  struct TCase {
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*Send)(IQ3XGatewayRemote&);
    const char* Line;
  };
  const TCase cases[] = {
      {[](IQ3XGatewayRemote& r) { r.SendDTMF("123#"); }, "dtmf 123#"},
      {[](IQ3XGatewayRemote& r) { r.SendDTMF(""); }, "dtmf "},
      {[](IQ3XGatewayRemote& r) { r.SendMessage("a\r\nb"); }, "message a  b"},
      {[](IQ3XGatewayRemote& r) { r.SendMessage("stop_record\n"); }, "message stop_record "},
      {[](IQ3XGatewayRemote& r) { r.SendMessage(" 100% \t<b>;"); }, "message  100% \t<b>;"},
      {[](IQ3XGatewayRemote& r) { r.SendFECC("StartAction Left"); }, "fecc StartAction Left"},
      {[](IQ3XGatewayRemote& r) { r.SendFECC("ActivatePreset 3\r"); }, "fecc ActivatePreset 3 "},
      {[](IQ3XGatewayRemote& r) { r.SendResumeRecord(); }, "resume_record"},
      {[](IQ3XGatewayRemote& r) { r.SendPauseRecord(); }, "pause_record"},
      {[](IQ3XGatewayRemote& r) { r.SendStopRecord(); }, "stop_record"},
  };
  for (const TCase& c : cases) {
    // Every case gets its own writer and remote, so the comparison covers the entire output and an
    // extra line would fail it.
    auto writer = Make<TRecordingWriter>();
    auto remote = Make<TQ3XGatewayRemote>(Ptr<IQ3XOutputWriter>(writer), false);
    c.Send(*remote);
    EXPECT_EQ(writer->Out(), std::string(c.Line) + "\n");
  }
}

// The second constructor argument turns the activity log on. Each of the three recording commands
// runs with it off and on, giving no activity line or exactly one.
TEST(GatewayRemote, RecordingCommandsLogTheirActivityOnlyWhenAsked) {
  struct TCase {
    void (TQ3XGatewayRemote::*Send)();
    const char* Activity;
  };
  const TCase cases[] = {{&TQ3XGatewayRemote::SendResumeRecord, "LogMeetingActivity;QCL;ResumeRecording;;"},
                         {&TQ3XGatewayRemote::SendPauseRecord, "LogMeetingActivity;QCL;PauseRecording;;"},
                         {&TQ3XGatewayRemote::SendStopRecord, "LogMeetingActivity;QCL;StopRecording;;"}};
  for (const bool enabled : {false, true})
    for (const TCase& c : cases) {
      // A new capture for each case keeps the lines of the previous command out of the counts.
      TLogCapture log;
      auto remote = Make<TQ3XGatewayRemote>(MakeAs<IQ3XOutputWriter, TRecordingWriter>(), enabled);
      ((*remote).*c.Send)();
      EXPECT_EQ(CountText(log, c.Activity), enabled ? 1u : 0u) << c.Activity;
      // Counts every activity line, not just the expected text, so a second activity or one with
      // another wording is noticed too.
      size_t activities = 0;
      for (const auto& line : log->Lines())
        if (line.Text.starts_with("LogMeetingActivity;")) {
          ++activities;
          EXPECT_EQ(line.Level, lvInfo);
          EXPECT_EQ(line.Category, "TQ3XGatewayRemote");
        }
      EXPECT_EQ(activities, enabled ? 1u : 0u);
    }
}

// The third constructor argument disables the controls. Activity logging is on here on purpose: a
// dropped recording command must leave no activity line even when such lines are asked for.
TEST(GatewayRemote, DisabledControlsDropEveryCommandWithALogLine) {
  TLogCapture log;
  auto writer = Make<TRecordingWriter>();
  auto remote = Make<TQ3XGatewayRemote>(Ptr<IQ3XOutputWriter>(writer), true, true);
  remote->SendMessage("hello");
  remote->SendDTMF("1");
  remote->SendFECC("StopAction");
  remote->SendResumeRecord();
  remote->SendPauseRecord();
  remote->SendStopRecord();
  EXPECT_EQ(writer->Out(), "");
  // Adding a bool adds 0 or 1, so the totals are numbers of matching lines: six commands sent, six
  // lines about disabled controls.
  size_t dropped = 0, activities = 0;
  for (const auto& line : log->Lines()) {
    dropped += line.Text.starts_with("Gateway remote controls are disabled: ");
    activities += line.Text.starts_with("LogMeetingActivity;");
  }
  EXPECT_EQ(dropped, 6u);
  EXPECT_EQ(activities, 0u);

  // The gateway still reports to the participants.
  auto callback = Make<TRecordingCallBack>();
  // Registering still answers with the recorder's state, csNone as no state was reported, and
  // later reports go through as usual.
  remote->RegisterCallBack(AsCallBack(callback));
  remote->DTMFReceived("5");
  EXPECT_EQ(callback->Heard(), (TStrings{"state csNone", "dtmf 5"}));
}

TEST(GatewayRemote, RegisteringSendsTheRecorderStateToEveryCallback) {
  auto remote = Make<TQ3XGatewayRemote>(MakeAs<IQ3XOutputWriter, TRecordingWriter>(), false);
  auto first = Make<TRecordingCallBack>(), second = Make<TRecordingCallBack>();
  // Reported before anyone listens, the state has to be remembered by the remote, for the first
  // callback gets it on registering.
  remote->RecordStateReceived(TQ3XFFmpegControllerState::csRecording);
  remote->RegisterCallBack(AsCallBack(first));
  EXPECT_EQ(first->Heard(), (TStrings{"state csRecording"}));
  remote->RegisterCallBack(AsCallBack(second));
  // The second registration sends the state to all callbacks again, so the first hears csRecording
  // twice. A callback must therefore bear a repeated state.
  EXPECT_EQ(first->Heard(), (TStrings{"state csRecording", "state csRecording"}));
  EXPECT_EQ(second->Heard(), (TStrings{"state csRecording"}));

  remote->MessageReceived("m");
  remote->FECCReceived("f");
  remote->UnregisterCallBack(AsCallBack(first));
  // Sent after the first callback is unregistered: the second alone gains "state csStopped".
  remote->RecordStateReceived(TQ3XFFmpegControllerState::csStopped);
  EXPECT_EQ(first->Heard(), (TStrings{"state csRecording", "state csRecording", "message m", "fecc f"}));
  EXPECT_EQ(second->Heard(), (TStrings{"state csRecording", "message m", "fecc f", "state csStopped"}));
}

// An exception from one callback is logged as an error and goes neither to the caller nor in the
// way of the other callback.
TEST(GatewayRemote, AFailingCallbackDoesNotSilenceTheOthers) {
  TLogCapture log;
  auto remote = Make<TQ3XGatewayRemote>(MakeAs<IQ3XOutputWriter, TRecordingWriter>(), false);
  auto failing = Make<TRecordingCallBack>(true), after = Make<TRecordingCallBack>();
  remote->RegisterCallBack(AsCallBack(failing));
  remote->RegisterCallBack(AsCallBack(after));
  remote->DTMFReceived("9");
  EXPECT_EQ(after->Heard(), (TStrings{"state csNone", "dtmf 9"}));
  // The failing callback is called three times: the state at its own registration, the state again
  // when the other registers, and the DTMF report. Each call throws, which gives the three error
  // lines counted below, and it stays registered throughout.
  EXPECT_EQ(failing->Heard().size(), 3u);
  size_t errors = 0;
  for (const auto& line : log->Lines()) errors += line.Level == lvError;
  EXPECT_EQ(errors, 3u);
}

TEST(GatewayRemote, OnlyTheReportsAreLocalOnly) {
  auto remote = Make<TQ3XGatewayRemote>(MakeAs<IQ3XOutputWriter, TRecordingWriter>(), false);
  // Walks the interface's own method description, so a method added later is checked as well: a
  // name ending in "Received" must take local calls only, and no other name may.
  for (const TRemoteMethodInfo& m : IQ3XGatewayRemote::RemoteDescription().Methods)
    EXPECT_EQ(remote->TakesLocalCallsOnly(m.Name), m.Name.ends_with("Received")) << m.Name;
}

TEST(GatewayRemoteProxies, KeepOneProxyPerSite) {
  auto proxies = Make<TQ3XGatewayRemoteProxies>();
  auto a = Make<TQ3XGatewayRemote>(MakeAs<IQ3XOutputWriter, TRecordingWriter>(), false);
  auto b = Make<TQ3XGatewayRemote>(MakeAs<IQ3XOutputWriter, TRecordingWriter>(), false);
  const Ptr<IQ3XGatewayRemote> ra(a), rb(b);
  EXPECT_FALSE(proxies->Get(7));
  proxies->Add(7, ra);
  proxies->Add(-3, rb);
  // A second proxy for a site is refused, and the lookup below shows that the first one stays in
  // place.
  EXPECT_THROW(proxies->Add(7, rb), EListError);
  EXPECT_EQ(proxies->Get(7).get(), ra.get());
  EXPECT_EQ(proxies->Get(-3).get(), rb.get());
  // Removing a site that has no entry does nothing, so a caller need not look first.
  proxies->Remove(99);
  proxies->Remove(7);
  EXPECT_FALSE(proxies->Get(7));
  proxies->Clear();
  EXPECT_FALSE(proxies->Get(-3));
}

// A gateway and its participants in one loopback meeting.
class GatewayRemoteMeeting : public testing::Test {
 protected:
  void SetUp() override {
    FGateway = &FSites.Add(61);
    FParticipant = &FSites.Add(62);
    FRemote = Make<TQ3XGatewayRemote>(Ptr<IQ3XOutputWriter>(FWriter), true);
    Ptr<IQ3XCommFramework> participantFramework(FParticipant->Client->framework);
    // The listener is in place before the service is registered further down, so the announcement
    // finds it waiting.
    participantFramework->GetCommServiceRegistry()->RegisterChangeListener(
        Ptr<IQ3XCommServiceRegistryChangeAware>(FServices));
    // As the in-meeting content manager does: the service in the meeting's
    // registry, and the gateway told of participants who leave.
    Ptr<IQ3XCommFramework> framework(FGateway->Client->framework);
    // The address passed in is an empty one; the address to announce is read back from the
    // published server, which must therefore exist before RegisterService.
    FPublished = framework->GetProxyServerFactory()->CreateProxyServer(
        IInterfacePtr(Ptr<IQ3XGatewayRemote>(FRemote)), IQ3XGatewayRemote::IID, TQ3XCommAddress());
    auto props = TQ3XPropertiesFactory().CreateProperties();
    props->SetParam(RawByteString(cGatewayRemoteDisabledProperty), TQ3XVariant(false));
    framework->GetCommServiceRegistry()->RegisterService(FPublished->GetCommAddress().Value,
                                                         RawByteString(cGatewayRemoteServiceName), props);
    // This is how the remote learns that a user has gone and can drop that site's callbacks.
    FGateway->Users->RegisterChangeListener(Ptr<IQ3XConnectedUserChangeAware>(FRemote));
    // The participant learns the service from the registry.
    ASSERT_TRUE(TMediaSites::PumpUntil([&] { return FServices->Address() != 0; }));
    ASSERT_EQ(FServices->Address(), FPublished->GetCommAddress().Value);
    EXPECT_FALSE(FServices->Disabled());
    // Comes after the wait because ProxyOn uses the announced address, which is 0 until then.
    FProxy = ProxyOn(*FParticipant);
  }
  // Lets go of the proxy and then of the published server while the sites still stand; FSites goes
  // later, with the fixture itself.
  void TearDown() override {
    FProxy = nullptr;
    FPublished = nullptr;
  }

  Ptr<IQ3XGatewayRemote> ProxyOn(test::TMediaSite& ASite) {
    Ptr<IQ3XCommFramework> framework(ASite.Client->framework);
    return As<IQ3XGatewayRemote>(framework->GetProxyClientFactory()->CreateProxyClient(
        IQ3XGatewayRemote::IID, TQ3XCommAddress(FServices->Address()), mpHigh));
  }
  // Stops at ACount lines or more, so a surplus line does not hang the wait; a test that needs the
  // exact number checks it afterwards.
  bool WaitForLines(size_t ACount) {
    return TMediaSites::PumpUntil([&] { return FWriter->Lines().size() >= ACount; });
  }
  static bool WaitForHeard(TRecordingCallBack& ACallBack, size_t ACount) {
    return TMediaSites::PumpUntil([&] { return ACallBack.Heard().size() >= ACount; });
  }

  // Declared first and so destroyed last, after the members below that hold objects living on
  // these sites.
  TMediaSites FSites;
  test::TMediaSite* FGateway = nullptr;
  test::TMediaSite* FParticipant = nullptr;
  Ptr<TRecordingWriter> FWriter = Make<TRecordingWriter>();
  Ptr<TQ3XGatewayRemote> FRemote;
  Ptr<IQ3XInterfaceProxyCommServer> FPublished;
  Ptr<IQ3XGatewayRemote> FProxy;
  Ptr<TGatewayServiceListener> FServices = Make<TGatewayServiceListener>();
};

TEST_F(GatewayRemoteMeeting, AParticipantsCommandsReachTheOutputOneLineEach) {
  TLogCapture log;
  // 1 << 20 is 1,048,576 characters. Two of these joined by the replaced newline, with "message "
  // in front, make one line of 2,097,161 characters, which must arrive whole and in its place
  // among the short ones.
  const std::string big(1 << 20, 'x');
  FProxy->SendDTMF("123#");
  FProxy->SendMessage("a\r\nb");
  FProxy->SendMessage(big + "\n" + big);
  FProxy->SendPauseRecord();
  // Shows just the first 200 characters on failure, as the full output runs to over two million.
  ASSERT_TRUE(WaitForLines(4)) << FWriter->Out().substr(0, 200);
  const TStrings lines = FWriter->Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "dtmf 123#");
  EXPECT_EQ(lines[1], "message a  b");
  EXPECT_EQ(lines[2], "message " + big + " " + big);
  EXPECT_EQ(lines[3], "pause_record");
  EXPECT_EQ(CountText(log, "LogMeetingActivity;QCL;PauseRecording;;"), 1u);
}

TEST_F(GatewayRemoteMeeting, ReportsReachTheParticipantsAndCannotBeForged) {
  auto callback = Make<TRecordingCallBack>();
  FProxy->RegisterCallBack(AsCallBack(callback));
  ASSERT_TRUE(WaitForHeard(*callback, 1));
  EXPECT_EQ(callback->Heard(), (TStrings{"state csNone"}));

  // Called on the gateway's own object, so it counts as a local call and is relayed; the same
  // method called through FProxy below is refused.
  FRemote->RecordStateReceived(TQ3XFFmpegControllerState::csRecording);
  ASSERT_TRUE(WaitForHeard(*callback, 2));
  auto second = Make<TRecordingCallBack>();
  FProxy->RegisterCallBack(AsCallBack(second));
  ASSERT_TRUE(WaitForHeard(*second, 1));
  ASSERT_TRUE(WaitForHeard(*callback, 3));
  // One csNone from its own registration, one csRecording from the report, and one more
  // csRecording because the second registration sends the state to all.
  EXPECT_EQ(callback->Heard(), (TStrings{"state csNone", "state csRecording", "state csRecording"}));
  EXPECT_EQ(second->Heard(), (TStrings{"state csRecording"}));

  // A participant speaking for the gateway is refused; a command sent
  // after the forgeries proves they were handled.
  TLogCapture log;
  // csInError differs from the csRecording set earlier, so a forged state that got through would
  // show in RecorderState.
  FProxy->RecordStateReceived(TQ3XFFmpegControllerState::csInError);
  FProxy->MessageReceived("forged");
  FProxy->DTMFReceived("6");
  FProxy->FECCReceived("StopAction");
  FProxy->SendDTMF("1");
  ASSERT_TRUE(WaitForLines(1));
  size_t refused = 0;
  for (const std::string& t : log->Texts()) refused += t.ends_with("dropped: it takes local calls only");
  EXPECT_EQ(refused, 4u);
  EXPECT_EQ(FRemote->RecorderState(), TQ3XFFmpegControllerState::csRecording);
  EXPECT_EQ(callback->Heard().size(), 3u);
  EXPECT_EQ(second->Heard().size(), 1u);
}

TEST_F(GatewayRemoteMeeting, TheRelayGoesOnPastTheCallbacksOfASiteThatLeft) {
  test::TMediaSite& leaving = FSites.Add(63);
  auto gone = Make<TRecordingCallBack>();
  // The proxy is a temporary and is gone after this statement, yet the registration stays, as the
  // count of two below shows.
  ProxyOn(leaving)->RegisterCallBack(AsCallBack(gone));
  ASSERT_TRUE(WaitForHeard(*gone, 1));
  auto staying = Make<TRecordingCallBack>();
  FProxy->RegisterCallBack(AsCallBack(staying));
  ASSERT_TRUE(WaitForHeard(*staying, 1));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return FRemote->CallbackCount() == 2; }));

  FSites.Leave(leaving);
  // Read without pumping: the callback of the departed site is already dropped when Leave returns.
  EXPECT_EQ(FRemote->CallbackCount(), 1);
  FRemote->MessageReceived("still here");
  ASSERT_TRUE(WaitForHeard(*staying, 2));
  EXPECT_EQ(staying->Heard().back(), "message still here");
}

}  // namespace
}  // namespace q3x::gateway_remote_test
