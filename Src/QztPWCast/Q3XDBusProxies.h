// The desktop portal's D-Bus objects as seen by the screen caster: one
// proxy per remote object (the portal's ScreenCast interface, one Request
// per pending portal call, the portal Session) and a watch of the
// compositor's own screen-cast session, all over one libdbus-1 connection
// to the session bus.
//
// Portal answers are outside input: a Response is decoded into a tree of
// our own that mirrors the message (libdbus bounds its nesting; the tree is
// built without recursion, its node count is bounded, and a lookup is one
// pass). A signal is taken only from the bus name's current owner, on the
// proxy's own object path and interface, so no other program on the bus can
// answer our requests or end our session.
//
// Every call and filter runs on the thread that drives the caster; the
// proxies take no locks. libdbus's headers stay in the unit.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace qztpwcast {

// A failure inside the library: a kind name ("EDBus" for the D-Bus layer,
// "Exception" for the library's own checks) and a message.
class EPWCastError : public std::runtime_error {
 public:
  EPWCastError(std::string AKind, const std::string& AMessage)
      : std::runtime_error(AMessage), FKind(std::move(AKind)) {}
  const std::string& Kind() const { return FKind; }

 private:
  std::string FKind;
};

class EDBus : public EPWCastError {
 public:
  explicit EDBus(const std::string& AMessage) : EPWCastError("EDBus", AMessage) {}
};

class EPWCastException : public EPWCastError {
 public:
  explicit EPWCastException(const std::string& AMessage) : EPWCastError("Exception", AMessage) {}
};

inline constexpr const char* kPortalBusName = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalObjectPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kScreenCastInterface = "org.freedesktop.portal.ScreenCast";
inline constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
inline constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";
// The D-Bus interface of the compositor's own screen-cast session. It is a
// wire identifier of that compositor and cannot be renamed.
inline constexpr const char* kCompositorCastSessionInterface = "org.gnome.Mutter.ScreenCast.Session";
// The bus name that provides it: the interface without its last element.
std::string CompositorCastBusName();

// The most nodes a decoded message may hold.
inline constexpr size_t kMaxDBusValueNodes = size_t(1) << 22;

// One decoded D-Bus value. Variants are unwrapped into their content;
// arrays ('a'), structures ('r') and dictionary entries ('e', key then
// value) hold their members in Items. Type is the D-Bus type code, 0 for
// an absent value.
struct TDBusValue {
  int Type = 0;
  std::string Text;    // s, o, g
  int64_t Int = 0;     // y b n q i u x h (t as its bit pattern)
  double Float = 0.0;  // d
  std::vector<TDBusValue> Items;

  bool IsEmpty() const { return Type == 0; }
  bool IsText() const { return Type == 's' || Type == 'o' || Type == 'g'; }
  // Integer, boolean or floating-point.
  bool IsNumber() const;
  bool IsArray() const { return Type == 'a'; }
  bool IsStruct() const { return Type == 'r'; }
  // The text of a text value, "" for anything else.
  const std::string& AsText() const;
  // A number as a 32-bit integer (floating-point truncated); 0 otherwise.
  int32_t AsInt32() const;
  // Texts, numbers and booleans as text ("True"/"False"); false for other
  // values.
  bool Display(std::string& AText) const;
};

// One entry of a Response's results: the key, the value and its type code.
struct TResponseresultsItem {
  std::string Key;
  TDBusValue Value;
  int Type() const { return Value.Type; }
};

class TResponseresults {
 public:
  std::vector<TResponseresultsItem> Items;
  // The value of the last entry with the key (case-sensitive); an empty
  // value when there is none.
  const TDBusValue& Find(std::string_view AKey) const;
  size_t Count() const { return Items.size(); }
};

class TDBUSSignalResult {
 public:
  std::string SignalName;
};

// The decoded Response signal: its member name, then the body read as u
// followed by a{sv}; anything else raises.
class TIorg_freedesktop_portal_RequestResponse : public TDBUSSignalResult {
 public:
  explicit TIorg_freedesktop_portal_RequestResponse(DBusMessage* ASignal);
  uint32_t Response = 0;
  TResponseresults Results;
};

// Reads every argument of AMessage into AValues (bounded by
// kMaxDBusValueNodes; raises EPWCastException beyond). Descriptors are
// not taken out of the message.
void ReadDBusValues(DBusMessage* AMessage, std::vector<TDBusValue>& AValues);

// A match rule from the pairs given, in the order type, sender, interface,
// member, path, destination, as key='value' joined by commas.
std::string BuildMatchRule(std::string_view AType, std::string_view ASender, std::string_view AInterface,
                           std::string_view AMember, std::string_view APath = {},
                           std::string_view ADestination = {});

// Owning reference to a message.
class TDBusMessage {
 public:
  TDBusMessage() = default;
  explicit TDBusMessage(DBusMessage* AMessage) : FMessage(AMessage) {}
  ~TDBusMessage();
  TDBusMessage(TDBusMessage&& AOther) noexcept : FMessage(std::exchange(AOther.FMessage, nullptr)) {}
  TDBusMessage& operator=(TDBusMessage&& AOther) noexcept;
  TDBusMessage(const TDBusMessage&) = delete;
  TDBusMessage& operator=(const TDBusMessage&) = delete;
  DBusMessage* Get() const { return FMessage; }
  explicit operator bool() const { return FMessage != nullptr; }

 private:
  DBusMessage* FMessage = nullptr;
};

// The process's shared connection to the session bus, with exit on
// disconnect switched off.
class TDBusConnection {
 public:
  // Opens the connection; raises EDBus on failure.
  TDBusConnection();
  ~TDBusConnection();
  TDBusConnection(const TDBusConnection&) = delete;
  TDBusConnection& operator=(const TDBusConnection&) = delete;

  DBusConnection* Get() const { return FConnection; }
  // One pass of reading, writing and dispatching, waiting at most
  // ATimeoutMs for input; false once the connection is closed.
  bool ReadWriteDispatch(int ATimeoutMs);
  // Adds a match rule; raises EDBus with the bus's message when refused.
  void AddMatch(const std::string& ARule);
  // The unique name owning ABusName, "" when none does (or on error).
  std::string NameOwner(const std::string& ABusName, int ATimeoutMs = 5000);

 private:
  DBusConnection* FConnection = nullptr;
};

class TDBUSProxy;
using TUnhandledSignalEvent =
    std::function<void(TDBUSProxy& ASender, const std::string& AName, DBusMessage* ASignal, bool& AHandled)>;

class TDBUSProxy {
 public:
  TDBUSProxy(TDBusConnection& AConnection, std::string ADestination, std::string AObjectPath);
  virtual ~TDBUSProxy();
  TDBUSProxy(const TDBUSProxy&) = delete;
  TDBUSProxy& operator=(const TDBUSProxy&) = delete;

  // A method call to the destination and object path.
  TDBusMessage NewMethodCall(const char* AInterface, const char* AMethod) const;
  // The reply; an error reply or the time-out raise EDBus with the error's
  // message, neither reply nor error EPWCastException "No reply on message".
  TDBusMessage SendAndWait(TDBusMessage& AMessage);
  // Subscribe: adds the filter and the rule type='signal', sender=the
  // destination, member=ASignalName. Unsubscribe: removes the filter.
  void RegisterSignal(const char* ASignalName, bool ASubscribe);
  // The filter's work for each dispatched message; true when handled.
  bool HandleMessage(DBusConnection* AConnection, DBusMessage* AMessage);
  virtual bool HandleSignal(const std::string& AName, DBusMessage* ASignal);

  const std::string& Destination() const { return FDestination; }
  const std::string& ObjectPath() const { return FObjectPath; }
  TDBusConnection& Connection() const { return FConnection; }
  bool FilterInstalled() const { return FFilterInstalled; }

  TUnhandledSignalEvent OnUnhandledSignal;
  int32_t Timeout = 5000;

 protected:
  // Installs the filter; false when libdbus refused it.
  bool AddFilter();
  void RemoveFilter();
  // AMessage is a signal of AInterface on this proxy's object path, sent by
  // the unique name that owned the destination when the proxy subscribed.
  bool IsOwnSignal(DBusMessage* AMessage, const char* AInterface) const;
  void ResolveDestinationOwner();

 private:
  TDBusConnection& FConnection;
  std::string FDestination;
  std::string FObjectPath;
  std::string FDestinationOwner;
  bool FFilterInstalled = false;
};

class IIorg_freedesktop_portal_ScreenCast {
 public:
  virtual ~IIorg_freedesktop_portal_ScreenCast() = default;
  virtual uint32_t AvailableSourceTypes() = 0;
  virtual uint32_t AvailableCursorModes() = 0;
};

// Options sent to the portal: text keys, values with an explicit type code
// ('u' or 's').
struct TDBusOption {
  std::string Key;
  int Type = 's';
  std::string Text;
  uint32_t Unsigned = 0;
};
using TDBusOptions = std::vector<TDBusOption>;

class Torg_freedesktop_portal_ScreenCastProxy : public TDBUSProxy,
                                                public IIorg_freedesktop_portal_ScreenCast {
 public:
  explicit Torg_freedesktop_portal_ScreenCastProxy(TDBusConnection& AConnection);
  uint32_t AvailableSourceTypes() override;
  uint32_t AvailableCursorModes() override;
  // Each returns the request handle.
  std::string CreateSession(const TDBusOptions& AOptions);
  std::string SelectSources(const std::string& ASession, const TDBusOptions& AOptions);
  std::string Start(const std::string& ASession, const std::string& AParentWindow,
                    const TDBusOptions& AOptions);
  // A descriptor the caller owns.
  int32_t OpenPipeWireRemote(const std::string& ASession, const TDBusOptions& AOptions);

 private:
  uint32_t ReadProperty(const char* AName);
};

class IIorg_freedesktop_portal_Request {
 public:
  virtual ~IIorg_freedesktop_portal_Request() = default;
};

using TSignalEvent = std::function<void(TDBUSProxy& ASender, DBusMessage* ASignal)>;

class Torg_freedesktop_portal_RequestProxy : public TDBUSProxy, public IIorg_freedesktop_portal_Request {
 public:
  Torg_freedesktop_portal_RequestProxy(TDBusConnection& AConnection, const std::string& AHandle);
  ~Torg_freedesktop_portal_RequestProxy() override;
  const TSignalEvent& OnResponse() const { return FOnResponse; }
  // Subscribes "Response" when going from unset to set, unsubscribes when
  // going from set to unset.
  void SetOnResponse(TSignalEvent AHandler);
  bool HandleSignal(const std::string& AName, DBusMessage* ASignal) override;

 private:
  TSignalEvent FOnResponse;
};

class IIorg_freedesktop_impl_portal_Session {
 public:
  virtual ~IIorg_freedesktop_impl_portal_Session() = default;
  virtual void Close() = 0;
};

class Torg_freedesktop_impl_portal_SessionProxy : public TDBUSProxy,
                                                  public IIorg_freedesktop_impl_portal_Session {
 public:
  Torg_freedesktop_impl_portal_SessionProxy(TDBusConnection& AConnection, const std::string& AHandle);
  ~Torg_freedesktop_impl_portal_SessionProxy() override;
  const TSignalEvent& OnClosed() const { return FOnClosed; }
  void SetOnClosed(TSignalEvent AHandler);
  void Close() override;
  bool HandleSignal(const std::string& AName, DBusMessage* ASignal) override;

 private:
  TSignalEvent FOnClosed;
};

// Watches the Closed signal of the compositor's screen-cast sessions. It
// takes the signal only from the current owner of the compositor's bus
// name, which it follows through NameOwnerChanged.
class TMutterProxy : public TDBUSProxy {
 public:
  explicit TMutterProxy(TDBusConnection& AConnection);
  ~TMutterProxy() override;
  void Subscribe();
  void Unsubscribe();
  bool HandleSignal(const std::string& AName, DBusMessage* ASignal) override;
  const std::string& Owner() const { return FOwner; }

  std::function<void(TMutterProxy& ASender)> OnClosed;

 private:
  std::string FOwner;
};

}  // namespace qztpwcast
