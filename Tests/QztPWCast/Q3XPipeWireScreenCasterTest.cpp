// The screen caster and its portal proxies: the decoded Response and the
// stream properties without a bus, then whole conversations with the
// portal stand-in (Tests/Fixtures/vexlo_portal_standin.py) on the private
// bus of a PipeWire session (weston, pipewire, wireplumber), in the
// caller's thread and on a thread of its own.
//
// libdbus reads the session bus address once per process, so every case
// of this program uses the one bus of the suite's session.
#include <dbus/dbus.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>

#include "QztPWCast/Q3XDBusProxies.h"
#include "QztPWCast/Q3XEGLDMABuffer.h"
#include "QztPWCast/Q3XPipeWireScreenCaster.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XPipeWire.h"
#include "Support/Q3XPortalStandIn.h"

namespace {

using namespace qztpwcast;
using q3x::test::kMockIface;
using q3x::test::TBusClient;
using q3x::test::TChildProcess;
using q3x::test::TPipeWireSession;
using q3x::test::TPWCastProducer;
using q3x::test::TStandIn;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// ---- Messages built for the decoder ----

struct TMessage {
  // The message serves as a container for the decoder and is not sent on a bus. The struct holds
  // its one reference and gives it back in the destructor.
  DBusMessage* M =
      dbus_message_new_signal("/org/freedesktop/portal/desktop/request/x/y", kRequestInterface, "Response");
  ~TMessage() { dbus_message_unref(M); }
};

// Appends one key with its value wrapped in a variant. AVariantSig must describe exactly what
// AValue appends, and the containers are closed in the reverse order of opening, as libdbus
// requires: the dictionary cannot be appended to while an entry is open.
void AppendSvEntry(DBusMessageIter& ADict, const char* AKey, const char* AVariantSig,
                   const std::function<void(DBusMessageIter&)>& AValue) {
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(&ADict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  // For strings libdbus wants the address of the pointer, not the pointer itself.
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &AKey);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, AVariantSig, &variant);
  AValue(variant);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&ADict, &entry);
}

void AppendText(DBusMessageIter& AIter, const char* AText) {
  dbus_message_iter_append_basic(&AIter, DBUS_TYPE_STRING, &AText);
}

void AppendSize(DBusMessageIter& AIter, int32_t AW, int32_t AH) {
  DBusMessageIter s;
  dbus_message_iter_open_container(&AIter, DBUS_TYPE_STRUCT, nullptr, &s);
  dbus_message_iter_append_basic(&s, DBUS_TYPE_INT32, &AW);
  dbus_message_iter_append_basic(&s, DBUS_TYPE_INT32, &AH);
  dbus_message_iter_close_container(&AIter, &s);
}

// Duplicate keys are kept in the order they came, so the count is 4: two session_handle entries,
// the streams and the spelling in another case. Find compares the case exactly and returns the
// last match, here "/last".
TEST(PortalResponse, CodeResultsAndTheLastEntryOfAKey) {
  TMessage m;
  DBusMessageIter iter, dict;
  dbus_message_iter_init_append(m.M, &iter);
  dbus_uint32_t code = 0;
  dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &code);
  dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
  AppendSvEntry(dict, "session_handle", "s", [](DBusMessageIter& v) { AppendText(v, "/first"); });
  AppendSvEntry(dict, "streams", "a(ua{sv})", [](DBusMessageIter& v) {
    DBusMessageIter a, s, props;
    dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "(ua{sv})", &a);
    dbus_message_iter_open_container(&a, DBUS_TYPE_STRUCT, nullptr, &s);
    dbus_uint32_t node = 57;
    dbus_message_iter_append_basic(&s, DBUS_TYPE_UINT32, &node);
    dbus_message_iter_open_container(&s, DBUS_TYPE_ARRAY, "{sv}", &props);
    AppendSvEntry(props, "size", "(ii)", [](DBusMessageIter& x) { AppendSize(x, 800, 600); });
    dbus_message_iter_close_container(&s, &props);
    dbus_message_iter_close_container(&a, &s);
    dbus_message_iter_close_container(&v, &a);
  });
  AppendSvEntry(dict, "session_handle", "s", [](DBusMessageIter& v) { AppendText(v, "/last"); });
  AppendSvEntry(dict, "Session_Handle", "s", [](DBusMessageIter& v) { AppendText(v, "/other case"); });
  dbus_message_iter_close_container(&iter, &dict);

  const TIorg_freedesktop_portal_RequestResponse r(m.M);
  EXPECT_EQ(r.SignalName, "Response");
  EXPECT_EQ(r.Response, 0u);
  ASSERT_EQ(r.Results.Count(), 4u);
  EXPECT_EQ(r.Results.Find("session_handle").AsText(), "/last");
  // An absent key gives an empty value whose text is empty, so callers can chain Find and AsText
  // without a check in between.
  EXPECT_TRUE(r.Results.Find("absent").IsEmpty());
  EXPECT_EQ(r.Results.Find("absent").AsText(), "");
  const TDBusValue& streams = r.Results.Find("streams");
  // The variant around the value is gone after decoding: the entry reports the array's type 'a'
  // and not 'v'.
  EXPECT_EQ(r.Results.Items[1].Type(), 'a');
  ASSERT_TRUE(streams.IsArray());
  ASSERT_EQ(streams.Items.size(), 1u);
  ASSERT_TRUE(streams.Items[0].IsStruct());
  EXPECT_EQ(streams.Items[0].Items[0].AsInt32(), 57);
  // Starting at -1 shows that ReadStreamSize wrote both numbers.
  int32_t w = -1, h = -1;
  TQ3XPipeWireScreenCaster::ReadStreamSize(streams.Items[0].Items[1], w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

TEST(PortalResponse, ACancelWithoutResultsAndBodiesOfAnotherShape) {
  {
    TMessage m;
    dbus_uint32_t code = 1;
    DBusMessageIter iter, dict;
    dbus_message_iter_init_append(m.M, &iter);
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &code);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
    dbus_message_iter_close_container(&iter, &dict);
    const TIorg_freedesktop_portal_RequestResponse r(m.M);
    // A cancel is an ordinary response with code 1. Its empty dictionary is valid, whereas a body
    // with no dictionary at all, as below, raises.
    EXPECT_EQ(r.Response, 1u);
    EXPECT_EQ(r.Results.Count(), 0u);
  }
  // Only a code; a code as a signed integer; a results dictionary of
  // another value type.
  for (const char* shape : {"u", "i", "ua{ss}"}) {
    TMessage m;
    DBusMessageIter iter, dict;
    dbus_message_iter_init_append(m.M, &iter);
    // True for "u" and for "ua{ss}", which differ only in the dictionary appended further down.
    // That dictionary is empty, so it is its declared type and not its content that gets it
    // refused.
    if (shape[0] == 'u') {
      dbus_uint32_t code = 0;
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &code);
    } else {
      dbus_int32_t code = 0;
      dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &code);
    }
    if (std::string(shape) == "ua{ss}") {
      dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{ss}", &dict);
      dbus_message_iter_close_container(&iter, &dict);
    }
    EXPECT_THROW(TIorg_freedesktop_portal_RequestResponse{m.M}, EPWCastException) << shape;
  }
}

// The stream's properties as the decoder makes them.
TDBusValue Props(const std::function<void(DBusMessageIter&)>& AEntries) {
  // Wraps the entries in a message and decodes it again, so the cases below go through the same
  // reading code as a real response. The result is a copy that outlives the message.
  TMessage m;
  DBusMessageIter iter, dict;
  dbus_message_iter_init_append(m.M, &iter);
  dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &dict);
  AEntries(dict);
  dbus_message_iter_close_container(&iter, &dict);
  std::vector<TDBusValue> values;
  ReadDBusValues(m.M, values);
  return values.at(0);
}

TEST(PortalResponse, StreamSizeIsTheFirstSizeOfTwoNumbers) {
  // Shared by all cases, so each one starts with the numbers of the case before. That way "three
  // members", which follows 320 x 200, also proves that a size of the wrong shape resets both
  // numbers to 0.
  int32_t w = -1, h = -1;
  const struct {
    const char* Name;
    std::function<void(DBusMessageIter&)> Entries;
    int32_t W, H;
  } cases[] = {
      {"absent",
       [](DBusMessageIter& d) {
         AppendSvEntry(d, "position", "(ii)", [](DBusMessageIter& v) { AppendSize(v, 1, 2); });
       },
       0, 0},
      {"key case differs",
       [](DBusMessageIter& d) {
         AppendSvEntry(d, "Size", "(ii)", [](DBusMessageIter& v) { AppendSize(v, 1, 2); });
       },
       0, 0},
      {"a text, then a good one",
       [](DBusMessageIter& d) {
         // A size of the wrong type is skipped and the search goes on. The first usable pair then
         // wins, 320 x 200 and not 9 x 9, which is the opposite of Find, where the last entry
         // counts.
         AppendSvEntry(d, "size", "s", [](DBusMessageIter& v) { AppendText(v, "640x480"); });
         AppendSvEntry(d, "size", "(ii)", [](DBusMessageIter& v) { AppendSize(v, 320, 200); });
         AppendSvEntry(d, "size", "(ii)", [](DBusMessageIter& v) { AppendSize(v, 9, 9); });
       },
       320, 200},
      {"three members",
       [](DBusMessageIter& d) {
         AppendSvEntry(d, "size", "(iii)", [](DBusMessageIter& v) {
           DBusMessageIter s;
           dbus_int32_t x = 5;
           dbus_message_iter_open_container(&v, DBUS_TYPE_STRUCT, nullptr, &s);
           for (int i = 0; i < 3; ++i) dbus_message_iter_append_basic(&s, DBUS_TYPE_INT32, &x);
           dbus_message_iter_close_container(&v, &s);
         });
       },
       0, 0},
      {"doubles and a boolean count as numbers",
       [](DBusMessageIter& d) {
         AppendSvEntry(d, "size", "(db)", [](DBusMessageIter& v) {
           DBusMessageIter s;
           // The fraction is cut off and not rounded, so 1024.7 gives 1024; TRUE gives 1.
           double x = 1024.7;
           dbus_bool_t b = TRUE;
           dbus_message_iter_open_container(&v, DBUS_TYPE_STRUCT, nullptr, &s);
           dbus_message_iter_append_basic(&s, DBUS_TYPE_DOUBLE, &x);
           dbus_message_iter_append_basic(&s, DBUS_TYPE_BOOLEAN, &b);
           dbus_message_iter_close_container(&v, &s);
         });
       },
       1024, 1},
  };
  for (const auto& c : cases) {
    TQ3XPipeWireScreenCaster::ReadStreamSize(Props(c.Entries), w, h);
    EXPECT_EQ(w, c.W) << c.Name;
    EXPECT_EQ(h, c.H) << c.Name;
  }
}

TEST(PortalResponse, MatchRulesInTheirKeyOrder) {
  // An empty sender or interface is left out of the rule altogether instead of being written as an
  // empty value.
  EXPECT_EQ(BuildMatchRule("signal", kPortalBusName, {}, "Response"),
            "type='signal',sender='org.freedesktop.portal.Desktop',member='Response'");
  EXPECT_EQ(BuildMatchRule("signal", {}, kCompositorCastSessionInterface, "Closed"),
            "type='signal',interface='org.gnome.Mutter.ScreenCast.Session',member='Closed'");
  EXPECT_EQ(CompositorCastBusName(), "org.gnome.Mutter.ScreenCast");
}

// ---- Conversations with the stand-in ----

// A caster whose states and log are recorded; AOnState runs on every
// change, on the thread that changes the state.
struct TRecordedCaster {
  // Guards States and Log, which the cast thread may write while the test's thread reads them.
  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<int> States;
  std::vector<std::pair<int, std::string>> Log;
  // Set it before the cast starts: the handler reads it without the lock.
  std::function<void(TScreenCastState)> OnState;
  std::atomic<int> Images{0};
  // Last: it is destroyed first, while what its events write to still
  // exists.
  TQ3XPipeWireScreenCaster Caster;

  TRecordedCaster() {
    Caster.OnStateChange = {[](void* c, const void*, TScreenCastState, TScreenCastState n) {
                              auto* self = static_cast<TRecordedCaster*>(c);
                              {
                                // The lock ends with this block, before OnState runs. OnState may
                                // stop the cast, which changes the state and enters this handler
                                // again; with the lock still held that would deadlock on the
                                // non-recursive mutex.
                                std::lock_guard lock(self->Lock);
                                self->States.push_back(n);
                              }
                              self->Changed.notify_all();
                              if (self->OnState) self->OnState(n);
                            },
                            this};
    Caster.SetOnLog({[](void* c, const void*, TLogKind k, std::string_view m) {
                       auto* self = static_cast<TRecordedCaster*>(c);
                       std::lock_guard lock(self->Lock);
                       self->Log.emplace_back(int(k), std::string(m));
                     },
                     this});
    Caster.OnImageAvailable = {[](void* c, const void*, const uint8_t*, int32_t, int32_t, int32_t) {
                                 ++static_cast<TRecordedCaster*>(c)->Images;
                               },
                               this};
    // Lets information through as well as problems, since many cases look for it. Cases about
    // filtering lower the level after construction.
    Caster.SetLogLevel(lkDebug);
  }
  bool WaitFor(TScreenCastState AState, int ATimeoutMs = 20000) {
    std::unique_lock lock(Lock);
    return Changed.wait_for(lock, std::chrono::milliseconds(ATimeoutMs), [&] {
      // Searches every state seen so far and not the current one, so a state that was passed
      // quickly, or before the wait began, still counts.
      return std::find(States.begin(), States.end(), int(AState)) != States.end();
    });
  }
  std::vector<int> StatesSeen() {
    std::lock_guard lock(Lock);
    return States;
  }
  std::vector<std::string> Texts() {
    std::lock_guard lock(Lock);
    std::vector<std::string> texts;
    // Drops the class name in front, up to and including the first ": ". Logged compares the whole
    // text instead, prefix and kind included.
    for (const auto& [kind, text] : Log) texts.push_back(text.substr(text.find(": ") + 2));
    return texts;
  }
  bool Logged(int AKind, const std::string& AText) {
    std::lock_guard lock(Lock);
    return std::find(Log.begin(), Log.end(), std::make_pair(AKind, "TQ3XPipeWireScreenCaster: " + AText)) !=
           Log.end();
  }
  // Runs the conversation in this thread, keeping what it raises.
  std::string RunInCaller() {
    // With false as the second argument the call returns once the cast is looping, and the test
    // has to call Step itself. The cases that pass true run the loop inside the call, so they need
    // a thread of their own. An empty result means that nothing was raised; otherwise it reads
    // like "Exception: No streams".
    try {
      Caster.StartScreenCast(true, false);
    } catch (const EPWCastError& e) {
      return e.Kind() + ": " + e.what();
    }
    return {};
  }
};

class ScreenCaster : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GSession = std::make_unique<TPipeWireSession>();
    // A session that did not start is reported by SetUp, which then fails every case instead of
    // letting it run against the user's own desktop.
    if (!GSession->Ready()) return;
    // The caster and its consumer read the session from the environment.
    for (const std::string& e : GSession->Env()) {
      const std::string name = e.substr(0, e.find('='));
      const char* old = std::getenv(name.c_str());
      // Keeps a variable that was unset apart from one that was set to an empty text, so that the
      // teardown can unset the first and restore the second.
      GOldEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
      setenv(name.c_str(), e.substr(name.size() + 1).c_str(), 1);
    }
    // One EGL display held for the whole program: the graphics driver stays
    // loaded, so that what it keeps for the process is still reachable when
    // the leak check runs at exit.
    static TEGLDMABuffer* display = new TEGLDMABuffer;
    display->InitEgl();
  }
  static void TearDownTestSuite() {
    GSession.reset();
    for (const auto& [name, value] : GOldEnv)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    // Emptied so that a repeated run of the suite records the environment afresh.
    GOldEnv.clear();
  }
  void SetUp() override {
    ASSERT_TRUE(GSession && GSession->Ready()) << "the PipeWire session did not start";
  }

  static std::string Address() {
    return std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
  }
  static std::unique_ptr<TStandIn> StandIn(const std::string& AParameters) {
    auto standIn = std::make_unique<TStandIn>(*GSession, Address(), AParameters);
    // Not fatal, because a fatal assertion cannot be used in a function that returns a value. The
    // cases go on and fail at their own checks.
    EXPECT_TRUE(standIn->Ready()) << "the portal stand-in did not start";
    return standIn;
  }

  static std::unique_ptr<TPipeWireSession> GSession;
  static std::vector<std::pair<std::string, std::optional<std::string>>> GOldEnv;
};

std::unique_ptr<TPipeWireSession> ScreenCaster::GSession;
std::vector<std::pair<std::string, std::optional<std::string>>> ScreenCaster::GOldEnv;

TEST_F(ScreenCaster, TheWholeRoadInTheCallersThreadAndOnItsOwn) {
  // Memory-file buffers with their header, crop and cursor metadata.
  TPWCastProducer producer(*GSession, VEXLO_PWCAST_PRODUCER,
                           {"--buffers", "memfd", "--size", "320x240", "--cursor", "12,34"});
  ASSERT_GT(producer.NodeId(), 0);
  auto standIn =
      StandIn("{\"node_id\": " + std::to_string(producer.NodeId()) + ", \"width\": 320, \"height\": 240}");
  // The counter belongs to the process and earlier cases have already advanced it, so the expected
  // tokens are worked out from its value here: the two casts below take first and first + 1.
  const uint32_t first = TQ3XPipeWireScreenCaster::SessionCounter() + 1;
  for (const bool ownThread : {false, true}) {
    SCOPED_TRACE(ownThread ? "own thread" : "caller's thread");
    TRecordedCaster c;
    std::thread thread;
    if (ownThread) {
      thread = std::thread([&] {
        // An exception that left the thread's function would end the whole program, so it is
        // turned into a test failure here.
        try {
          c.Caster.StartScreenCast(true, true);
        } catch (const EPWCastError& e) {
          ADD_FAILURE() << e.what();
        }
      });
      // The call on the other thread does not return while the cast runs, so reaching the loop is
      // seen through the recorded states.
      ASSERT_TRUE(c.WaitFor(scsPipewireLooping));
    } else {
      ASSERT_EQ(c.RunInCaller(), "");
      EXPECT_EQ(c.Caster.State(), scsPipewireLooping);
    }
    EXPECT_THAT(c.StatesSeen(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    EXPECT_EQ(c.Caster.NodeId(), producer.NodeId());
    EXPECT_EQ(c.Caster.Width(), 320);
    // Frames flow while the loop runs (the caller steps it itself).
    TCaptureFrame frame;
    // Bounded so that a missing stream fails instead of hanging: at most 400 steps, or 400 waits
    // of 10 ms on the other thread. A frame that was filled has a counter above 0, which the check
    // below relies on.
    for (int i = 0; i < 400 && !c.Caster.GetNextFrame(frame); ++i)
      if (!ownThread)
        c.Caster.Step();
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(frame.Counter, 0);
    EXPECT_EQ(frame.Size, (TRectSize{320, 240}));
    int32_t idx = 0, w = 0, h = 0;
    EXPECT_TRUE(c.Caster.GetNextFrameSize(idx, w, h));
    EXPECT_EQ(w, 320);
    // In the caller's thread the stop runs at once; on the cast thread the
    // stop asked for is carried out by the loop, which then ends.
    c.Caster.StopScreenCast(!ownThread);
    // Joined before the state is read: the requested stop is carried out by the loop on that
    // thread, and the thread ends after it.
    if (thread.joinable()) thread.join();
    EXPECT_EQ(c.Caster.State(), scsStopped);
    EXPECT_THAT(c.Texts(), Contains("Stopped pipewire cast"));
    EXPECT_THAT(c.Texts(), Contains("Closing desktop portal session"));
    EXPECT_GT(c.Images.load(), 0);
    EXPECT_THAT(c.Texts(), Contains(HasSubstr("Received image ")));
    EXPECT_THAT(c.Texts(), Contains(HasSubstr("Cursor pos changed (12,34) - (")));
    // After the stop the capture is gone: asking for a frame returns false and logs a warning
    // instead of raising.
    EXPECT_FALSE(c.Caster.GetNextFrame(frame));
    EXPECT_TRUE(c.Logged(lkWarning, "GetNextFrame without PipewireCapture"));
    // A second stop finds nothing to release and the state where it is.
    c.Caster.StopScreenCast(true);
    EXPECT_EQ(c.StatesSeen().back(), scsStopped);
    // Ten states lead up to the loop. The immediate stop adds only 13, which makes 11; the stop
    // left to the loop passes through 11 first and then 13, which makes 12.
    EXPECT_EQ(c.StatesSeen().size(), ownThread ? 12u : 11u);
  }
  // One token per cast from the process-wide counter; the session was
  // closed by the stop.
  const std::string calls = standIn->Calls();
  for (uint32_t n : {first, first + 1}) {
    EXPECT_THAT(calls, HasSubstr("'handle_token': <'vexlo_" + std::to_string(n) + "'>"));
    EXPECT_THAT(calls, HasSubstr("'session_handle_token': <'vexlo_" + std::to_string(n) + "'>"));
  }
  EXPECT_THAT(calls, HasSubstr("'types': <uint32 3>, 'cursor_mode': <uint32 2>"));
  EXPECT_THAT(calls, HasSubstr("'OpenPipeWireRemote'"));
}

TEST_F(ScreenCaster, SourceTypesAndCursorModes) {
  // The source types add up, 1 for monitors and 2 for windows, so both give 3. The cursor modes
  // reported are a bit set from which one is chosen: 7 contains 2, which is preferred; 5 is 4 + 1,
  // so 4 is taken; 1 contains neither, so the option is left out and a warning is logged.
  const struct {
    bool Monitors, Windows;
    int Modes;
    const char* Options;  // the SelectSources options as the stand-in printed them
    const char* Info;     // the log text chosen, or the warning
  } cases[] = {
      {true, true, 7, "{'types': <uint32 3>, 'cursor_mode': <uint32 2>}",
       "asking LibPipewire for cursor in image"},
      {true, false, 5, "{'types': <uint32 1>, 'cursor_mode': <uint32 4>}",
       "asking LibPipewire for cursor in separate stream"},
      {false, true, 1, "{'types': <uint32 2>}", "No usable mode reported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Options);
    auto standIn = StandIn("{\"cursor_modes\": " + std::to_string(c.Modes) + "}");
    // The user refuses the dialog: no stream is needed.
    standIn->SetResponse("Start", 1, "@a{sv} {}");
    TRecordedCaster r;
    r.Caster.OfferMonitors = c.Monitors;
    r.Caster.OfferWindows = c.Windows;
    EXPECT_EQ(r.RunInCaller(), "");
    EXPECT_THAT(standIn->Calls(), HasSubstr(std::string("'SelectSources', [<objectpath '")));
    // The braces are part of the compared text, so an additional option would make this fail too.
    EXPECT_THAT(standIn->Calls(), HasSubstr(std::string("'>, <") + c.Options + ">]"));
    EXPECT_TRUE(r.Logged(c.Modes == 1 ? lkWarning : lkInfo, c.Info));
    // Cancelled: 7, then 12, then the stop sequence closes the session.
    EXPECT_THAT(r.StatesSeen(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 12, 14));
    EXPECT_TRUE(r.Logged(lkInfo, "User canceled selection dialog"));
    EXPECT_THAT(standIn->Calls(r.Caster.SessionHandle()), HasSubstr("'Close'"));
    // The cancel comes before any stream is known, so the PipeWire connection must not have been
    // requested.
    EXPECT_THAT(standIn->Calls(), Not(HasSubstr("OpenPipeWireRemote")));
  }
}

TEST_F(ScreenCaster, NothingOfferedEndsInErrorWithoutSelectSourcesAndLevelTwoPassesOnlyProblems) {
  // Mode 1 would bring the warning about cursor modes if the source options were put together. The
  // log checked below holds one error and no warning, so the cast ended before that.
  auto standIn = StandIn("{\"cursor_modes\": 1}");
  TRecordedCaster r;
  r.Caster.OfferMonitors = false;
  r.Caster.OfferWindows = false;
  r.Caster.SetLogLevel(lkWarning);
  // Nothing is raised here: the failure shows in state 15 and in the log.
  EXPECT_EQ(r.RunInCaller(), "");
  EXPECT_THAT(r.StatesSeen(), ElementsAre(1, 2, 3, 15));
  EXPECT_THAT(standIn->Calls(), Not(HasSubstr("SelectSources")));
  // Log is read directly, so the lock is taken here. Texts and Logged take the same lock and must
  // not be called while it is held.
  std::lock_guard lock(r.Lock);
  EXPECT_THAT(r.Log, ElementsAre(std::make_pair(1, std::string("TQ3XPipeWireScreenCaster: No select sources "
                                                               "response object received !"))));
}

TEST_F(ScreenCaster, LevelTwoPassesTheWarningsAndNoInformation) {
  auto standIn = StandIn("{\"cursor_modes\": 1}");
  standIn->SetResponse("Start", 1, "@a{sv} {}");
  TRecordedCaster r;
  r.Caster.SetLogLevel(lkWarning);
  EXPECT_EQ(r.RunInCaller(), "");
  EXPECT_EQ(r.Caster.State(), scsCancelled);
  std::lock_guard lock(r.Lock);
  // A smaller kind is more serious: level 2 passes kinds 1 and 2. The note that the user cancelled
  // is information and is held back, although the cancel itself took effect.
  EXPECT_THAT(r.Log, ElementsAre(std::make_pair(
                         2, std::string("TQ3XPipeWireScreenCaster: No usable mode reported"))));
}

TEST_F(ScreenCaster, MalformedStreamsRaiseAndLeaveTheStateAtStarted) {
  // Each row gets one level further into the reply: no streams entry, a text in its place, an
  // empty array, an element that is no structure, a node id that is no number, and properties that
  // are no dictionary.
  const struct {
    const char* Results;
    const char* Error;
  } cases[] = {
      {"@a{sv} {}", "No streams"},
      {"{'streams': <'none'>}", "No streams"},
      {"{'streams': <@a(ua{sv}) []>}", "No elements in streams array"},
      {"{'streams': <[<'x'>]>}", "Stream is not an array"},
      {"{'streams': <[('x', @a{sv} {})]>}", "Stream ID is not a number"},
      {"{'streams': <[(uint32 5, 'x')]>}", "Stream Props is not an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Results);
    auto standIn = StandIn("{}");
    standIn->SetResponse("Start", 0, c.Results);
    TRecordedCaster r;
    EXPECT_EQ(r.RunInCaller(), std::string("Exception: ") + c.Error);
    // The error goes to the caller and the state stays at 7: no stop sequence and no error state
    // follow.
    EXPECT_EQ(r.Caster.State(), scsDBUSCastStarted);
    EXPECT_THAT(r.StatesSeen(), ElementsAre(1, 2, 3, 4, 5, 6, 7));
  }
}

TEST_F(ScreenCaster, AStreamWithoutSizeGivesZeroByZero) {
  auto standIn = StandIn("{}");
  standIn->SetResponse("Start", 0, "{'streams': <[(uint32 0, {'position': <(0, 0)>})]>}");
  // The consumer is asked for node 0 of the session's daemon.
  TRecordedCaster r;
  // The result is ignored, because whether node 0 can be captured does not matter here. States 7
  // and 8 show that the reply without a size was accepted, and the size is then 0 x 0.
  r.RunInCaller();
  EXPECT_THAT(r.StatesSeen(), testing::IsSupersetOf({7, 8}));
  EXPECT_EQ(r.Caster.Width(), 0);
  EXPECT_EQ(r.Caster.Height(), 0);
}

TEST_F(ScreenCaster, ErrorsInTheFirstResponsesDoNotStopTheConversation) {
  auto standIn = StandIn("{}");
  standIn->SetResponse("SelectSources", 2, "@a{sv} {}");
  standIn->SetResponse("Start", 1, "@a{sv} {}");
  TRecordedCaster r;
  EXPECT_EQ(r.RunInCaller(), "");
  // The failed SelectSources is logged and Start is called all the same. What ends this cast is
  // the code 1 set for Start, hence the states of a cancel.
  EXPECT_TRUE(r.Logged(lkError, "Selectsources failed with code 2"));
  EXPECT_THAT(r.StatesSeen(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 12, 14));
  // A failed CreateSession leaves no handle: the portal refuses what follows.
  auto second = StandIn("{}");
  second->SetResponse("CreateSession", 2, "@a{sv} {}");
  TRecordedCaster s;
  // The refusal arrives as a bus error on the next call and is raised, which leaves the state
  // where CreateSession had put it.
  EXPECT_THAT(s.RunInCaller(), HasSubstr("EDBus"));
  EXPECT_TRUE(s.Logged(lkInfo, "Error from CreateSession: 2"));
  EXPECT_EQ(s.Caster.State(), scsStartedSession);
}

TEST_F(ScreenCaster, TheSessionClosingDuringTheDialogStops) {
  auto standIn = StandIn("{}");
  // Without an answer to Start the cast stays in state 6, as if the user had not yet decided.
  standIn->SetSilent("Start", true);
  TRecordedCaster r;
  r.OnState = [&](TScreenCastState s) {
    if (s == scsDBUSCastStarting)
      standIn->EmitOwn(r.Caster.SessionHandle(), kSessionInterface, "Closed", "a{sv}",
                       g_variant_new_parsed("[<@a{sv} {}>]"));
  };
  EXPECT_EQ(r.RunInCaller(), "");
  // The signal takes the cast through 11 to 13, and state 7 is missing because Start was not
  // answered.
  EXPECT_THAT(r.StatesSeen(), ElementsAre(1, 2, 3, 4, 5, 6, 11, 13));
  EXPECT_TRUE(r.Logged(lkInfo, "Set state to scsStopping to stop cast"));
  // The portal closed it: no Close.
  EXPECT_THAT(standIn->Calls(r.Caster.SessionHandle()), Not(HasSubstr("'Close'")));
}

TEST_F(ScreenCaster, AnImmediateStopDuringTheDialogLeavesTheSessionToDestruction) {
  auto standIn = StandIn("{}");
  standIn->SetSilent("Start", true);
  std::string session;
  {
    TRecordedCaster r;
    r.OnState = [&](TScreenCastState s) {
      // Called from inside the state handler, so on the very thread that is running the
      // conversation. The stop goes straight to 13 without passing through 11.
      if (s == scsDBUSCastStarting) r.Caster.StopScreenCast(true);
    };
    EXPECT_EQ(r.RunInCaller(), "");
    EXPECT_THAT(r.StatesSeen(), ElementsAre(1, 2, 3, 4, 5, 6, 13));
    EXPECT_THAT(r.Texts(), Not(Contains("Closing desktop portal session")));
    // Copied out, because the caster is gone when the last check asks for the calls on this path.
    // The Close is sent by the caster's destructor at the end of this block.
    session = r.Caster.SessionHandle();
    EXPECT_THAT(standIn->Calls(session), Not(HasSubstr("'Close'")));
  }
  EXPECT_THAT(standIn->Calls(session), HasSubstr("'Close'"));
}

TEST_F(ScreenCaster, AStopWhileThePortalDoesNotAnswerWaitsForOneCallOnly) {
  auto standIn = StandIn("{}");
  standIn->Control(kPortalObjectPath, "StopOn", g_variant_new("(s)", "CreateSession"));
  TRecordedCaster r;
  std::string error;
  std::thread thread([&] {
    try {
      r.Caster.StartScreenCast(true, true);
    } catch (const EPWCastError& e) {
      error = e.Kind();
    }
  });
  // Once the stand-in has stopped inside CreateSession, the cast thread
  // waits for its answer.
  ASSERT_TRUE(standIn->WaitUntilStopped());
  // Measured from when the call is already pending, so the stop needs at most the rest of the 5 s.
  // The limit of 9.5 s lies below two time-outs and leaves room for a slow machine.
  const auto start = std::chrono::steady_clock::now();
  r.Caster.StopScreenCast(true);
  // One unanswered call ends after the bus's 5 s time-out; a stop that
  // waited for a second one would take 10 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9500));
  // The thread writes error, so the text may be read only after the join.
  thread.join();
  // The call ended by its time-out, then the stop.
  EXPECT_EQ(error, "EDBus");
  EXPECT_EQ(r.Caster.State(), scsStopped);
  EXPECT_THAT(r.StatesSeen(), ElementsAre(1, 13));
}

TEST_F(ScreenCaster, SignalsFromAnyoneButThePortalChangeNothing) {
  auto standIn = StandIn("{}");
  standIn->SetSilent("Start", true);
  // A connection of its own on the same bus: its signals have the right path, interface and
  // member, and differ from the portal's only in the sender.
  TBusClient intruder(Address());
  TRecordedCaster r;
  r.OnState = [&](TScreenCastState s) {
    if (s != scsDBUSCastStarting) return;
    const std::string session = r.Caster.SessionHandle();
    const std::string request = standIn->LastRequest();
    // A cancel and a Closed on the right paths, from another connection,
    // then the stand-in's own answer.
    intruder.Emit(request, kRequestInterface, "Response", g_variant_new_parsed("(uint32 1, @a{sv} {})"));
    intruder.Emit(session, kSessionInterface, "Closed", g_variant_new_parsed("(@a{sv} {},)"));
    // These two come from the right sender but have their interfaces exchanged: Closed with the
    // request's interface on the session, and Response with the session's interface on the
    // request. The real answer goes out last, so the false signals have had their chance before
    // it.
    standIn->EmitOwn(session, kRequestInterface, "Closed", "a{sv}", g_variant_new_parsed("[<@a{sv} {}>]"));
    standIn->EmitOwn(request, kSessionInterface, "Response", "ua{sv}",
                     g_variant_new_parsed("[<uint32 1>, <@a{sv} {}>]"));
    standIn->EmitOwn(request, kRequestInterface, "Response", "ua{sv}",
                     g_variant_new_parsed("[<uint32 0>, <{'streams': <[(uint32 0, @a{sv} {})]>}>]"));
  };
  r.RunInCaller();
  const std::vector<int> states = r.StatesSeen();
  // Fatal, because the next line takes the first eight elements. If one of the false signals had
  // counted, 11 or 12 would stand in place of 7. What follows state 8 depends on node 0 and is not
  // compared.
  ASSERT_GE(states.size(), 8u);
  EXPECT_THAT(std::vector<int>(states.begin(), states.begin() + 8), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
}

TEST_F(ScreenCaster, TheCompositorWatchTakesClosedOnlyFromItsNamesOwner) {
  TPWCastProducer producer(*GSession, VEXLO_PWCAST_PRODUCER, {"--buffers", "memfd"});
  ASSERT_GT(producer.NodeId(), 0);
  auto standIn = StandIn("{\"node_id\": " + std::to_string(producer.NodeId()) + "}");
  TBusClient compositor(Address());
  // The name is taken before the cast starts, so that the watch finds an owner whose signals it
  // can accept.
  compositor.RequestName("org.gnome.Mutter.ScreenCast");
  TBusClient intruder(Address());
  const std::string path = "/org/gnome/Mutter/ScreenCast/Session/u1";
  {
    // An intruder's Closed, then the portal session's own: only the
    // second counts.
    TRecordedCaster r;
    ASSERT_EQ(r.RunInCaller(), "");
    ASSERT_EQ(r.Caster.State(), scsPipewireLooping);
    intruder.Emit(path, kCompositorCastSessionInterface, "Closed", nullptr);
    standIn->EmitOwn(r.Caster.SessionHandle(), kSessionInterface, "Closed", "a{sv}",
                     g_variant_new_parsed("[<@a{sv} {}>]"));
    // The cast runs in the caller's thread, so the signal is noticed only while the test steps the
    // loop. The count keeps a lost signal from hanging the case.
    for (int i = 0; i < 400 && r.Caster.State() == scsPipewireLooping; ++i) r.Caster.Step();
    EXPECT_EQ(r.Caster.State(), scsStopping);
    EXPECT_THAT(r.Texts(), Not(Contains("Mutter closed message received")));
    EXPECT_THAT(r.Texts(), Contains("Closed signal received, Closing desktop portal session"));
    // Closed only sets the state to stopping. Releasing everything is the work of the following
    // step.
    r.Caster.Step();
    EXPECT_EQ(r.Caster.State(), scsStopped);
  }
  // The compositor's own Closed ends the cast, and is not taken for the
  // portal session's.
  TRecordedCaster r;
  ASSERT_EQ(r.RunInCaller(), "");
  compositor.Emit(path, kCompositorCastSessionInterface, "Closed", nullptr);
  for (int i = 0; i < 400 && r.Caster.State() == scsPipewireLooping; ++i) r.Caster.Step();
  EXPECT_EQ(r.Caster.State(), scsStopping);
  r.Caster.Step();
  EXPECT_EQ(r.Caster.State(), scsStopped);
  EXPECT_THAT(r.Texts(), Contains("Mutter closed message received"));
  EXPECT_THAT(r.Texts(), Not(Contains("Closed signal received, Closing desktop portal session")));
  // Here the portal's session is still open when the compositor closes its own, so the stop has to
  // close it. When the portal itself sent Closed, no such call is made.
  EXPECT_THAT(standIn->Calls(r.Caster.SessionHandle()), HasSubstr("'Close'"));
}

TEST_F(ScreenCaster, ProxiesTakeSignalNamesIgnoringCaseTheWatchOnlyExactly) {
  auto standIn = StandIn("{}");
  const std::string request = std::string(kPortalObjectPath) + "/request/test/t1";
  const std::string session = std::string(kPortalObjectPath) + "/session/test/t1";
  for (const std::string& path : {request, session})
    standIn->Control(kPortalObjectPath, "AddObject",
                     g_variant_new_parsed("(%s, 'x.y', @a{sv} {}, @a(ssss) [])", path.c_str()));
  // Declared before the proxies and the watch, so it is destroyed after them and they can still
  // remove their filters and rules.
  TDBusConnection connection;
  // The proxies' rules name the members as written: wider rules let the bus
  // deliver the other spellings, so that the filters' own comparisons show.
  connection.AddMatch("type='signal',sender='org.freedesktop.portal.Desktop'");
  connection.AddMatch(std::string("type='signal',interface='") + kCompositorCastSessionInterface + "'");
  int responses = 0, closed = 0, compositorClosed = 0;
  auto dispatchUntil = [&](const std::function<bool()>& ADone) {
    // Waits at most 400 x 25 ms, about 10 s. The handlers run inside this call, on the test's own
    // thread, so the plain integer counters need no lock.
    for (int i = 0; i < 400 && !ADone(); ++i) connection.ReadWriteDispatch(25);
    return ADone();
  };
  {
    Torg_freedesktop_portal_RequestProxy proxy(connection, request);
    // A second handler replaces the first without a second subscription.
    proxy.SetOnResponse([&](TDBUSProxy&, DBusMessage*) { responses += 100; });
    proxy.SetOnResponse([&](TDBUSProxy&, DBusMessage* ASignal) {
      const TIorg_freedesktop_portal_RequestResponse r(ASignal);
      responses += r.Response == 1 && r.Results.Count() == 0 ? 1 : 1000;
    });
    EXPECT_TRUE(proxy.FilterInstalled());
    standIn->EmitOwn(request, kRequestInterface, "response", "ua{sv}",
                     g_variant_new_parsed("[<uint32 1>, <@a{sv} {}>]"));
    EXPECT_TRUE(dispatchUntil([&] { return responses != 0; }));
    EXPECT_EQ(responses, 1);
    // Setting no handler takes the filter off the connection while the proxy itself lives on.
    proxy.SetOnResponse(nullptr);
    EXPECT_FALSE(proxy.FilterInstalled());
  }
  Torg_freedesktop_impl_portal_SessionProxy proxy(connection, session);
  proxy.SetOnClosed([&](TDBUSProxy&, DBusMessage*) { ++closed; });
  standIn->EmitOwn(session, kSessionInterface, "closed", "a{sv}", g_variant_new_parsed("[<@a{sv} {}>]"));
  EXPECT_TRUE(dispatchUntil([&] { return closed != 0; }));
  proxy.SetOnClosed(nullptr);

  TBusClient compositor(Address());
  // Owned before Subscribe, which looks up the owner; without one, the check for a non-empty owner
  // below would fail.
  compositor.RequestName("org.gnome.Mutter.ScreenCast");
  TMutterProxy watch(connection);
  watch.OnClosed = [&](TMutterProxy&) { ++compositorClosed; };
  watch.Subscribe();
  EXPECT_FALSE(watch.Owner().empty());
  const std::string path = "/org/gnome/Mutter/ScreenCast/Session/u1";
  // The wrong spelling is sent first on the same connection, so it arrives before the right one.
  // If the watch had taken it, the count would end at 2.
  compositor.Emit(path, kCompositorCastSessionInterface, "closed", nullptr);
  compositor.Emit(path, kCompositorCastSessionInterface, "Closed", nullptr);
  EXPECT_TRUE(dispatchUntil([&] { return compositorClosed != 0; }));
  // Whatever else was queued goes through, and no second one was taken.
  for (int i = 0; i < 4; ++i) connection.ReadWriteDispatch(0);
  EXPECT_EQ(compositorClosed, 1);
  watch.Unsubscribe();
}

TEST_F(ScreenCaster, ThroughTheDesktopPortalFrontend) {
  TPWCastProducer producer(*GSession, VEXLO_PWCAST_PRODUCER, {"--buffers", "memfd", "--size", "320x240"});
  ASSERT_GT(producer.NodeId(), 0);
  // Plays the backend here and not the portal: the real frontend stands between it and the caster
  // and translates between the two interfaces.
  TStandIn backend(
      *GSession, Address(),
      "{\"node_id\": " + std::to_string(producer.NodeId()) + ", \"width\": 320, \"height\": 240}",
      VEXLO_SCREENCAST_BACKEND, "org.freedesktop.impl.portal.desktop.vexlotest");
  ASSERT_TRUE(backend.Ready());
  // Debian's frontend, finding our backend through its .portal file.
  std::vector<std::string> env = GSession->Env();
  env.push_back(std::string("XDG_DESKTOP_PORTAL_DIR=") + VEXLO_PORTAL_DIR);
  // The frontend picks its backend by the name of the desktop, so this value has to agree with the
  // .portal file in the directory given above.
  env.push_back("XDG_CURRENT_DESKTOP=vexlotest");
  env.push_back("PATH=/usr/bin:/bin");
  TChildProcess frontend;
  ASSERT_TRUE(frontend.Start({"/usr/libexec/xdg-desktop-portal", "--replace"}, env));
  TBusClient client(Address());
  // The frontend needs time to start and take its name. The wait is limited to 1000 x 20 ms, about
  // 20 s, and the assertion after it reports a frontend that did not come up.
  for (int i = 0; i < 1000 && !client.NameHasOwner(kPortalBusName); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(client.NameHasOwner(kPortalBusName));

  TRecordedCaster r;
  std::thread thread([&] {
    try {
      r.Caster.StartScreenCast(true, true);
    } catch (const EPWCastError& e) {
      ADD_FAILURE() << e.what();
    }
  });
  ASSERT_TRUE(r.WaitFor(scsPipewireLooping)) << testing::PrintToString(r.Texts());
  EXPECT_THAT(r.StatesSeen(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  // Frames through the frontend's own descriptor.
  TCaptureFrame frame;
  for (int i = 0; i < 1000 && !r.Caster.GetNextFrame(frame); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(frame.Counter, 0);
  EXPECT_EQ(frame.Size, (TRectSize{320, 240}));
  // The backend closes its session: the frontend tells us, as the
  // session's Closed.
  backend.EmitOwn(r.Caster.SessionHandle(), "org.freedesktop.impl.portal.Session", "Closed", "",
                  g_variant_new_parsed("@av []"));
  ASSERT_TRUE(r.WaitFor(scsStopped));
  thread.join();
  const std::vector<int> states = r.StatesSeen();
  // The same end as for a Closed sent directly by the portal: stopping, then stopped. Only the
  // last two states are compared, as the first ten were checked above.
  EXPECT_THAT(std::vector<int>(states.end() - 2, states.end()), ElementsAre(11, 13));
  EXPECT_TRUE(r.Logged(lkInfo, "Set state to scsStopping to stop cast"));
  frontend.Stop();
}

}  // namespace
