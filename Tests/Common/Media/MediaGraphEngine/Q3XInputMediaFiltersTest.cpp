// Remote control input: the four message kinds and their exact keys and
// bytes, the resolution-independent units with halves to even both ways,
// the sender's and the receiver's descriptions and samples, hostile
// samples refused by the bag's checks; and, under Xvfb, sender →
// encryption → decryption → receiver → the program's performer, moving the X
// pointer and pressing buttons on a test window.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Decryption/Q3XDecryptionMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Encryption/Q3XEncryptionMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Network/Security/Q3XRandomDataGenerator.h"
#include "Packages/Utils/Q3XSerializable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"
#include "Support/Q3XTestInputPerformer.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

// Xlib after every other header: its macros stay in this file, which
// stands outside the unity batches.
#include <X11/Xlib.h>

namespace q3x::input_filters_test {

using test::TLogCapture;

// Every entry of a bag as text.
std::map<std::string, std::string> Entries(const Ptr<IQ3XProperties>& ABag) {
  std::map<std::string, std::string> r;
  for (const std::string& name : ABag->GetParams())
    r[name] = ABag->GetParam(RawByteString(name)).ToRawByteString().str();
  return r;
}

std::string Bytes(const Ptr<IQ3XMediaSample>& ASample) {
  return std::string(reinterpret_cast<const char*>(ASample->Buffer()), size_t(ASample->Length()));
}

Ptr<IQ3XMediaSample> SampleOf(const std::string& ABytes) {
  Ptr<IQ3XMediaSample> s = TQ3XMediaSampleFactory().CreateMediaSample(int32_t(ABytes.size()), 0, 0, 1);
  std::copy(ABytes.begin(), ABytes.end(), s->Buffer());
  return s;
}

std::string Le32(uint32_t AValue) {
  std::string r(4, '\0');
  for (int i = 0; i < 4; ++i) r[size_t(i)] = char((AValue >> (8 * i)) & 0xFF);
  return r;
}

TEST(InputMessages, EachKindRoundTripsThroughASampleWithExactlyItsKeys) {
  using ui::MouseButton;
  const struct {
    const char* Kind;
    Ptr<IQ3XProperties> Bag;
    std::map<std::string, std::string> Expected;
  } cases[] = {
      {"move", MakeMouseMoveInput(16384, -3), {{"IT", "M"}, {"X", "16384"}, {"Y", "-3"}}},
      {"button",
       MakeMouseButtonInput(1, 32768, MouseButton::Middle, true),
       {{"IT", "M"}, {"X", "1"}, {"Y", "32768"}, {"MB", "2"}, {"MD", "True"}}},
      {"button up",
       MakeMouseButtonInput(7, 8, MouseButton::Right, false),
       {{"IT", "M"}, {"X", "7"}, {"Y", "8"}, {"MB", "1"}, {"MD", "False"}}},
      {"wheel", MakeMouseWheelInput(-240), {{"IT", "M"}, {"MW", "-240"}}},
      {"key, no character",
       MakeKeyboardInput(0x41, 0, ui::ssShift | ui::ssCtrl, true),
       {{"IT", "K"}, {"KK", "65"}, {"KKC", "97"}, {"KSS", "5"}, {"KD", "True"}}},
      {"digit key, no character",
       MakeKeyboardInput(0x31, 0, 0, false),
       {{"IT", "K"}, {"KK", "49"}, {"KKC", "0"}, {"KSS", "0"}, {"KD", "False"}}},
      {"key with a character",
       MakeKeyboardInput(0xBF, u'\u00e9', ui::ssAlt | ui::ssDouble, true),
       {{"IT", "K"}, {"KK", "191"}, {"KKC", "233"}, {"KSS", "66"}, {"KD", "True"}}},
  };
  TQ3XInputMediaFilterUtil util;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind);
    Ptr<IQ3XMediaSample> sample = util.ConvertPropertiesToMediaSample(c.Bag);
    EXPECT_EQ(sample->SampleTime(), 0);
    EXPECT_EQ(sample->EndTime(), 0);
    EXPECT_EQ(sample->Flags(), msfSyncPoint);
    EXPECT_EQ(Bytes(sample), As<IQ3XSerializable>(c.Bag)->Serialize().str());
    Ptr<IQ3XProperties> back = util.ConvertMediaSampleToProperties(sample);
    EXPECT_EQ(Entries(back), c.Expected);
    EXPECT_TRUE(back->GetParam(RawByteString("IT")).TryGet<RawByteString>() != nullptr);  // text again
  }
}

TEST(InputMessages, OneKeyboardTypeEntryIsFifteenBytes) {
  auto bag = test::Bag({{"IT", RawByteString("K")}});
  const std::string bytes = Bytes(TQ3XInputMediaFilterUtil().ConvertPropertiesToMediaSample(bag));
  EXPECT_EQ(bytes, Le32(1) + Le32(2) + "IT" + Le32(1) + "K");
  EXPECT_EQ(bytes.size(), 15u);
}

TEST(InputMessages, TheCharacterCodeTakesALetterOfTheKeyCodeOnlyWhenNoCharacterCame) {
  // Only the letter keys 65..90 give a letter: the numeric pad (0x61 is
  // keypad 1) and the function keys (0x70 is F1, 0x7A F11) give none.
  const struct {
    uint16_t Key;
    char16_t Char;
    uint16_t Code;
  } cases[] = {
      {0x41, 0, 97},    {0x5A, 0, 122},         {0x61, 0, 0},      {0x7A, 0, 0},      {0x31, 0, 0},
      {0x40, 0, 0},     {0x5B, 0, 0},           {0x60, 0, 0},      {0x7B, 0, 0},      {0x141, 0, 0},
      {0x41, u'B', 66}, {0x41, u'1', 49},       {0x0D, u'\r', 13}, {0x20, u' ', 32},  {0x00, 0, 0},
      {0xFF41, 0, 0},   {0x41, 0x263A, 0x263A}, {0x70, 0, 0},      {0x70, u'p', 112},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InputKeyCharCode(c.Key, c.Char), c.Code) << std::hex << c.Key << " " << int(c.Char);
}

TEST(InputUnits, PositionsRoundToTheNearestAndHalvesToTheEvenNeighbourBothWays) {
  const struct {
    int32_t Offset, Size, Units;
  } toUnits[] = {
      {500, 1000, 16384},  {0, 1000, 0},           {1000, 1000, 32768}, {1, 3, 10923},   {2, 3, 21845},
      {1, 65536, 0},       {3, 65536, 2},          {5, 65536, 2},       {7, 65536, 4},   {-1, 65536, 0},
      {-3, 65536, -2},     {-5, 65536, -2},        {1, 1000, 33},       {-1, 1000, -33}, {1920, 1920, 32768},
      {3839, 3840, 32759}, {40000, 1, 1310720000},
  };
  for (const auto& c : toUnits)
    EXPECT_EQ(OffsetToInputUnits(c.Offset, c.Size), c.Units) << c.Offset << " of " << c.Size;
  const struct {
    int32_t Units, Size, Offset;
  } toOffset[] = {
      {16384, 1000, 500},  {32768, 1000, 1000}, {0, 1000, 0},  {1, 16384, 0},
      {3, 16384, 2},       {5, 16384, 2},       {7, 16384, 4}, {8192, 2, 0},
      {24576, 2, 2},       {16385, 1000, 500},  {49, 1000, 1}, {50, 1000, 2},
      {16400, 2048, 1025}, {32801, 1000, 1001}, {-1, 1000, 0}, {-50, 1000, -2},
  };
  for (const auto& c : toOffset)
    EXPECT_EQ(InputUnitsToOffset(c.Units, c.Size), c.Offset) << c.Units << " of " << c.Size;
  // A size of 0 is no area.
  TLogCapture log;
  EXPECT_ANY_THROW(OffsetToInputUnits(1, 0));
}

// An output that records, and notes a mark for an unreliable next call.
class TInputOutput : public TInterfacedObject, public IQ3XStreamClient, public IQ3XNetworkLayerControl {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient, IQ3XNetworkLayerControl)
  void Receive(const Ptr<IQ3XMediaSample>& S) override { Samples.push_back(S); }
  void ChangeMedia(const Ptr<IQ3XProperties>& D, const Ptr<IQ3XMediaSampleQueue>& Q) override {
    Descriptions.push_back(Entries(D));
    EXPECT_TRUE(Q != nullptr && Q->Count() == 0);
  }
  void NextCallIsUnreliable() override { ++Unreliable; }
  std::vector<Ptr<IQ3XMediaSample>> Samples;
  std::vector<std::map<std::string, std::string>> Descriptions;
  int Unreliable = 0;
};

TEST(InputSender, AnnouncesItsOwnFormatWhateverArrivesAndPassesEachBagAsOneReliableSample) {
  IQ3XMediaFilterPtr f =
      TQ3XInputSenderMediaFilterFactory(MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>())
          .CreateFilter(test::Bag());
  auto source = As<IQ3XMediaStreamsSource>(f);
  auto receiver = As<IQ3XMediaStreamsReceiver>(f);
  EXPECT_EQ(source->GetOutputCount(), 1);
  EXPECT_TRUE(Supports<IQ3XConnectableStreamClient>(receiver->GetInput(0)));
  // No output: nothing to tell, nothing sent, no error.
  source->SetOutput(0, nullptr);
  EXPECT_TRUE(receiver->ChangeMedia(0, test::Bag({{"Format", 1}}), test::Queue()));
  EXPECT_NO_THROW(As<IQ3XInputListenerCallback>(f)->InputReceived(MakeMouseWheelInput(120)));

  auto out = Make<TInputOutput>();
  source->SetOutput(0, Ptr<IQ3XStreamClient>(out));
  EXPECT_TRUE(out->Descriptions.empty());  // setting the output tells nothing
  for (const Ptr<IQ3XProperties>& d :
       {Ptr<IQ3XProperties>(), test::Bag(), test::Bag({{"Format", 7}, {"Width", 3}}),
        test::Bag({{"Format", RawByteString("Other")}})})
    EXPECT_TRUE(receiver->ChangeMedia(0, d, test::Queue(2)));
  ASSERT_EQ(out->Descriptions.size(), 4u);
  for (const auto& d : out->Descriptions)
    EXPECT_EQ(d, (std::map<std::string, std::string>{{"Format", "MouseAndKeyboard"}}));

  As<IQ3XInputListenerCallback>(f)->InputReceived(MakeMouseMoveInput(1, 2));
  As<IQ3XInputListenerCallback>(f)->InputReceived(MakeKeyboardInput(0x41, 0, 0, true));
  ASSERT_EQ(out->Samples.size(), 2u);
  EXPECT_EQ(Entries(TQ3XInputMediaFilterUtil().ConvertMediaSampleToProperties(out->Samples[0])),
            (std::map<std::string, std::string>{{"IT", "M"}, {"X", "1"}, {"Y", "2"}}));
  EXPECT_EQ(out->Samples[1]->Flags(), msfSyncPoint);
  EXPECT_EQ(out->Unreliable, 0);

  TLogCapture log;
  EXPECT_ANY_THROW(source->SetOutput(1, nullptr));
  EXPECT_TRUE(test::LoggedAssert(log, "id"));
  EXPECT_ANY_THROW(receiver->Receive(0, nullptr));
  EXPECT_TRUE(test::LoggedAssert(log, "ms"));
  EXPECT_ANY_THROW(TQ3XInputSenderMediaFilterFactory(nullptr));
  EXPECT_TRUE(test::LoggedAssert(log, "ssf"));
}

// Records what reaches it without performing anything.
class TRecordingPerformer : public TInterfacedObject, public IQ3XInputPerformer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputPerformer)
  bool Receive(const Ptr<IQ3XMediaSample>& S) override {
    Got.push_back(Entries(TQ3XInputMediaFilterUtil().ConvertMediaSampleToProperties(S)));
    return false;
  }
  void UpdateSharedAreaData(int32_t, int32_t, int32_t, int32_t) override {}
  void SetWindowHandle(int32_t) override {}
  std::vector<std::map<std::string, std::string>> Got;
};

TEST(InputReceiver, TakesOnlyItsFormatAndDiscardsInputWithoutAPerformer) {
  IQ3XMediaFilterPtr f = TQ3XInputReceiverMediaFilterFactory().CreateFilter(test::Bag());
  auto receiver = As<IQ3XMediaStreamsReceiver>(f);
  EXPECT_FALSE(Supports<IQ3XMediaStreamsSource>(f));
  EXPECT_TRUE(Supports<IQ3XConnectableStreamClient>(receiver->GetInput(0)));
  const struct {
    const char* Name;
    Ptr<IQ3XProperties> Description;
    bool Accepted;
  } cases[] = {
      {"MouseAndKeyboard", test::Bag({{"Format", RawByteString("MouseAndKeyboard")}}), true},
      {"as a wide string", test::Bag({{"Format", std::string("MouseAndKeyboard")}}), true},
      {"other case", test::Bag({{"Format", RawByteString("mouseandkeyboard")}}), false},
      {"RGB32", test::Bag({{"Format", 1}}), false},
      {"empty", test::Bag({{"Format", RawByteString("")}}), false},
      {"longer", test::Bag({{"Format", RawByteString("MouseAndKeyboard ")}}), false},
  };
  for (const auto& c : cases) {
    TLogCapture log;
    EXPECT_EQ(receiver->ChangeMedia(0, c.Description, test::Queue(1)), c.Accepted) << c.Name;
    EXPECT_TRUE(log->Lines().empty()) << c.Name;
  }
  {
    TLogCapture log;
    EXPECT_TRUE(receiver->ChangeMedia(0, test::Bag({{"Width", 4}}), test::Queue()));
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].Text, "TQ3XInputReceiverMediaFilter.ChangeMedia : MediaFormat not set");
    EXPECT_EQ(log->Lines()[0].Level, lvDebug);
  }
  auto performer = Make<TRecordingPerformer>();
  auto input = TQ3XInputMediaFilterUtil().ConvertPropertiesToMediaSample(MakeMouseWheelInput(3));
  {
    TLogCapture log;
    receiver->Receive(0, input);
    ASSERT_EQ(log->Lines().size(), 1u);
    EXPECT_EQ(log->Lines()[0].Text, "Input performer is not set, input discarded");
    EXPECT_EQ(log->Lines()[0].Level, lvWarning);
  }
  // Nothing was kept for a performer that comes later.
  As<IQ3XInputReceiverMediaFilter>(f)->SetPerformer(Ptr<IQ3XInputPerformer>(performer));
  EXPECT_TRUE(performer->Got.empty());
  receiver->Receive(0, input);
  ASSERT_EQ(performer->Got.size(), 1u);
  EXPECT_EQ(performer->Got[0].at("MW"), "3");
  // Cleared again.
  As<IQ3XInputReceiverMediaFilter>(f)->SetPerformer(nullptr);
  TLogCapture log;
  receiver->Receive(0, input);
  EXPECT_EQ(performer->Got.size(), 1u);
  EXPECT_EQ(log->Texts(), std::vector<std::string>{"Input performer is not set, input discarded"});
  EXPECT_ANY_THROW(receiver->Receive(0, nullptr));
  EXPECT_TRUE(test::LoggedAssert(log, "p"));
  EXPECT_ANY_THROW(receiver->Receive(1, input));
  EXPECT_TRUE(test::LoggedAssert(log, "id"));
}

TEST(InputReceiver, ASampleWhoseBagClaimsMoreThanItsBytesHoldIsRefusedAndNothingIsPerformed) {
  const std::string entry = Le32(2) + "IT" + Le32(1) + "M";
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"more entries than bytes", Le32(0x7FFFFFFF) + entry},
      {"a second entry cut short", Le32(2) + entry + Le32(2) + "MW"},
      {"a value longer than the rest", Le32(1) + Le32(2) + "MW" + Le32(0x7FFFFFF0) + "1"},
      {"a name longer than the rest", Le32(1) + Le32(0x40000000) + "IT"},
      {"a negative length", Le32(1) + Le32(0xFFFFFFFF) + "IT"},
      {"a cut count", std::string("\x01\x00", 2)},
  };
  IQ3XMediaFilterPtr f = TQ3XInputReceiverMediaFilterFactory().CreateFilter(test::Bag());
  auto performer = Make<test::TTestInputPerformer>();
  performer->UpdateSharedAreaData(1000, 1000, 0, 0);
  As<IQ3XInputReceiverMediaFilter>(f)->SetPerformer(Ptr<IQ3XInputPerformer>(performer));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(As<IQ3XMediaStreamsReceiver>(f)->Receive(0, SampleOf(c.Bytes)), EReadError);
  }
  EXPECT_EQ(performer->Performed + performer->Refused, 0);
}

// One site's media keys in a context of its own: its encryption and
// decryption filters use the same key.
struct TKeyedSite {
  TKeyedSite() {
    Context->SetLocalSessionID(cSite);
    Context->AddContextObject(cCtxRandomDataGenerator, IInterfacePtr(Random));
    Context->AddContextObject(cCtxKeysProvider, IInterfacePtr(Ptr<IQ3XKeysProvider>(Keys)));
    Context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(Bus));
    Keys->AddKey(cSite, TQ3XSecureString(std::string(32, 'k')));
  }
  static constexpr int32_t cSite = 3;
  Ptr<TQ3XApplicationContext> Context = Make<TQ3XApplicationContext>();
  Ptr<IQ3XRandomDataGenerator> Random = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
  Ptr<TQ3XKeysProvider> Keys =
      Make<TQ3XKeysProvider>(nullptr, Random, MakeAs<IQ3XEncrypt, TQ3XXorEncrypter>());
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
};

void Connect(const IQ3XMediaFilterPtr& ASource, int32_t AOutput, const IQ3XMediaFilterPtr& ADestination) {
  As<IQ3XConnectableStreamClient>(As<IQ3XMediaStreamsReceiver>(ADestination)->GetInput(0))
      ->ConnectTo(As<IQ3XStreamServer>(As<IQ3XMediaStreamsSource>(ASource)->GetOuput(AOutput)));
}

// Remote control is granted and the local user never takes it back: the
// tests below move the pointer themselves between remote events.
class TGrantedControl : public TInterfacedObject, public IQ3XInputControl {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputControl)
  void SetRemoteControlEnabled(bool) override {}
  bool HasLocalUserTakenControl() override { return false; }
  void UpdateInputData() override {}
};

// The program's performer, counting what it performed and refused.
class TCountingPerformer : public TInterfacedObject, public IQ3XInputPerformer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputPerformer)
  bool Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override {
    const bool done = FPerformer->Receive(AMediaSample);
    (done ? Performed : Refused)++;
    return done;
  }
  void UpdateSharedAreaData(int32_t AWidth, int32_t AHeight, int32_t AX, int32_t AY) override {
    FPerformer->UpdateSharedAreaData(AWidth, AHeight, AX, AY);
  }
  void SetWindowHandle(int32_t AWindowHandle) override { FPerformer->SetWindowHandle(AWindowHandle); }

  std::atomic<int> Performed{0};
  std::atomic<int> Refused{0};

 private:
  Ptr<IQ3XInputPerformer> FPerformer =
      TQ3XInputPerformerFactory().CreateInputPerformer(MakeAs<IQ3XInputControl, TGrantedControl>());
};

// The chain of one site on a private Xvfb (1920 x 1080 with openbox), the
// shared area 1000 x 600 at (200, 100).
class RemoteInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { FSession = std::make_unique<test::TXSession>(); }
  static void TearDownTestSuite() { FSession.reset(); }
  void SetUp() override {
    ASSERT_TRUE(FSession->Ready()) << "Xvfb or openbox did not start";
    FDisplay = XOpenDisplay(nullptr);
    ASSERT_NE(FDisplay, nullptr);
    auto ssf = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
    auto context = Ptr<IQ3XApplicationContext>(FSite.Context);
    FSender = TQ3XInputSenderMediaFilterFactory(ssf).CreateFilter(test::Bag());
    FEncryption = TQ3XEncryptionMediaFilterFactory(ssf, context).CreateFilter(test::Bag());
    FDecryption = TQ3XDecryptionMediaFilterFactory(ssf, context)
                      .CreateFilter(test::Bag({{"SiteID", TKeyedSite::cSite}, {"Format", 0}}));
    FReceiver = TQ3XInputReceiverMediaFilterFactory().CreateFilter(test::Bag());
    Connect(FSender, 0, FEncryption);
    Connect(FEncryption, 0, FDecryption);
    Connect(FDecryption, 0, FReceiver);
    FPerformer->UpdateSharedAreaData(1000, 600, 200, 100);
    As<IQ3XInputReceiverMediaFilter>(FReceiver)->SetPerformer(Ptr<IQ3XInputPerformer>(FPerformer));
  }
  void TearDown() override {
    if (FDisplay) XCloseDisplay(FDisplay);
  }
  void Send(const Ptr<IQ3XProperties>& AInput) {
    As<IQ3XInputListenerCallback>(FSender)->InputReceived(AInput);
  }
  std::pair<int, int> Pointer() {
    ::Window root = 0, child = 0;
    int x = -1, y = -1, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(FDisplay, DefaultRootWindow(FDisplay), &root, &child, &x, &y, &wx, &wy, &mask);
    return {x, y};
  }
  bool PointerReaches(int AX, int AY) {
    return test::TXSession::WaitFor([&] { return Pointer() == std::make_pair(AX, AY); });
  }

  static inline std::unique_ptr<test::TXSession> FSession;
  Display* FDisplay = nullptr;
  TKeyedSite FSite;
  IQ3XMediaFilterPtr FSender, FEncryption, FDecryption, FReceiver;
  Ptr<TCountingPerformer> FPerformer = Make<TCountingPerformer>();
};

TEST_F(RemoteInput, MovesThroughTheEncryptedChainLandInTheSharedAreaAndOutOfAreaValuesAreNotPerformed) {
  // The format crosses the chain encrypted and the receiver takes it.
  TLogCapture log;
  EXPECT_TRUE(As<IQ3XMediaStreamsReceiver>(FSender)->ChangeMedia(0, nullptr, test::Queue()));
  EXPECT_TRUE(log->Lines().empty());
  const struct {
    int32_t X, Y;
    bool Performed;
    int PixelX, PixelY;
  } cases[] = {
      {16384, 16384, true, 700, 400},  {0, 0, true, 200, 100},
      {32768, 32768, true, 1199, 699}, {1, 1, true, 200, 100},
      {48, 82, true, 201, 102},        {-1, 16384, false, 0, 0},
      {16384, -5, false, 0, 0},        {32801, 16384, false, 0, 0},
      {16384, 32823, false, 0, 0},     {16384 + 17, 16384, true, 701, 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
    qzt_fake_mouse_move(5, 5);
    ASSERT_TRUE(PointerReaches(5, 5));
    const int performed = FPerformer->Performed, refused = FPerformer->Refused;
    Send(MakeMouseMoveInput(c.X, c.Y));
    EXPECT_EQ(FPerformer->Performed - performed, c.Performed ? 1 : 0);
    EXPECT_EQ(FPerformer->Refused - refused, c.Performed ? 0 : 1);
    if (c.Performed) {
      EXPECT_TRUE(PointerReaches(c.PixelX, c.PixelY)) << Pointer().first << "," << Pointer().second;
    }
  }
  // A refused move left the pointer where it was: the next move comes after it.
  Send(MakeMouseMoveInput(-1, -1));
  Send(MakeMouseMoveInput(3277, 3277));
  EXPECT_TRUE(PointerReaches(300, 160));
}

TEST_F(RemoteInput, ButtonMessagesReachAWindowThatSelectsButtonEvents) {
  // Out of the window manager's hands, so that it stays where it is made.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
  ::Window w = XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), 400, 300, 200, 200, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapWindow(FDisplay, w);
  XFlush(FDisplay);
  XEvent e;
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return XCheckTypedWindowEvent(FDisplay, w, MapNotify, &e); }));
  const int x = 400, y = 300;
  // Its centre in units of the shared area.
  const int32_t ux = OffsetToInputUnits(x + 100 - 200, 1000), uy = OffsetToInputUnits(y + 100 - 100, 600);
  const struct {
    ui::MouseButton Button;
    unsigned XButton;
  } buttons[] = {{ui::MouseButton::Left, 1}, {ui::MouseButton::Right, 3}, {ui::MouseButton::Middle, 2}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.XButton);
    for (bool down : {true, false}) {
      Send(MakeMouseButtonInput(ux, uy, b.Button, down));
      const int type = down ? ButtonPress : ButtonRelease;
      ASSERT_TRUE(test::TXSession::WaitFor([&] { return XCheckTypedWindowEvent(FDisplay, w, type, &e); }));
      EXPECT_EQ(e.xbutton.button, b.XButton);
      EXPECT_NEAR(e.xbutton.x, 100, 1);
      EXPECT_NEAR(e.xbutton.y, 100, 1);
    }
  }
  // A button outside the area is not performed.
  const int performed = FPerformer->Performed;
  Send(MakeMouseButtonInput(-1, uy, ui::MouseButton::Left, true));
  EXPECT_EQ(FPerformer->Performed, performed);
  XDestroyWindow(FDisplay, w);
  XSync(FDisplay, False);
}

TEST_F(RemoteInput, ALetterKeyWithoutACharacterIsTypedOnReleaseAsItsLowerCaseLetter) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.event_mask = KeyPressMask | KeyReleaseMask | StructureNotifyMask;
  ::Window w = XCreateWindow(FDisplay, DefaultRootWindow(FDisplay), 100, 100, 100, 100, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
  XMapWindow(FDisplay, w);
  XFlush(FDisplay);
  XEvent e;
  ASSERT_TRUE(test::TXSession::WaitFor([&] { return XCheckTypedWindowEvent(FDisplay, w, MapNotify, &e); }));
  XSetInputFocus(FDisplay, w, RevertToParent, CurrentTime);
  XSync(FDisplay, False);
  const KeyCode a = XKeysymToKeycode(FDisplay, 'a');
  ASSERT_NE(a, 0);
  // The press types nothing; the release types the letter.
  Send(MakeKeyboardInput(0x41, 0, 0, true));
  EXPECT_EQ(FPerformer->Refused, 1);
  Send(MakeKeyboardInput(0x41, 0, 0, false));
  EXPECT_EQ(FPerformer->Performed, 1);
  for (int type : {KeyPress, KeyRelease}) {
    ASSERT_TRUE(test::TXSession::WaitFor([&] { return XCheckTypedWindowEvent(FDisplay, w, type, &e); }));
    EXPECT_EQ(e.xkey.keycode, a);
    EXPECT_EQ(e.xkey.state & ShiftMask, 0u);
  }
  // A digit key without a character has no key to press here.
  const int refused = FPerformer->Refused;
  Send(MakeKeyboardInput(0x31, 0, 0, true));
  EXPECT_EQ(FPerformer->Refused, refused + 1);
  XDestroyWindow(FDisplay, w);
  XSync(FDisplay, False);
}

TEST_F(RemoteInput, WithoutAPerformerTheReceiverLogsAndDropsTheInput) {
  As<IQ3XInputReceiverMediaFilter>(FReceiver)->SetPerformer(nullptr);
  qzt_fake_mouse_move(9, 9);
  ASSERT_TRUE(PointerReaches(9, 9));
  TLogCapture log;
  Send(MakeMouseMoveInput(16384, 16384));
  std::vector<std::string> warnings;
  for (const auto& l : log->Lines())
    if (l.Level == lvWarning) warnings.push_back(l.Text);
  EXPECT_EQ(warnings, std::vector<std::string>{"Input performer is not set, input discarded"});
  EXPECT_EQ(FPerformer->Performed + FPerformer->Refused, 0);
  // A move of the helpers after it shows nothing was performed in between.
  qzt_fake_mouse_move(11, 11);
  EXPECT_TRUE(PointerReaches(11, 11));
}

}  // namespace q3x::input_filters_test
