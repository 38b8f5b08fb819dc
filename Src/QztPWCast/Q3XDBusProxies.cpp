#include "QztPWCast/Q3XDBusProxies.h"

#include <dbus/dbus.h>

#include <cstdlib>
#include <cstring>

namespace qztpwcast {

namespace {

// Frees a DBusError on every path.
struct TDBusErrorGuard {
  DBusError Error;
  TDBusErrorGuard() { dbus_error_init(&Error); }
  ~TDBusErrorGuard() { dbus_error_free(&Error); }
  bool IsSet() const { return dbus_error_is_set(&Error); }
  std::string Message() const { return Error.message ? Error.message : (Error.name ? Error.name : ""); }
};

const TDBusValue& EmptyValue() {
  static const TDBusValue value;
  return value;
}

bool AsciiSameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

bool SameText(const char* A, const std::string& B) { return A != nullptr && B == A; }

DBusHandlerResult ProxyFilter(DBusConnection* AConnection, DBusMessage* AMessage, void* AProxy) {
  // Nothing of the proxy is touched after HandleMessage returns: the
  // handler may have released it.
  return static_cast<TDBUSProxy*>(AProxy)->HandleMessage(AConnection, AMessage)
             ? DBUS_HANDLER_RESULT_HANDLED
             : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// Appends the options as a{sv}.
void AppendOptions(DBusMessageIter& AIter, const TDBusOptions& AOptions) {
  DBusMessageIter array;
  if (!dbus_message_iter_open_container(&AIter, DBUS_TYPE_ARRAY, "{sv}", &array))
    throw EDBus("Out of memory");
  for (const TDBusOption& option : AOptions) {
    DBusMessageIter entry, variant;
    const char* key = option.Key.c_str();
    const char* text = option.Text.c_str();
    const bool isUnsigned = option.Type == 'u';
    bool ok = dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
              dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
              dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, isUnsigned ? "u" : "s", &variant);
    ok = ok && (isUnsigned ? dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &option.Unsigned)
                           : dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &text));
    ok = ok && dbus_message_iter_close_container(&entry, &variant) &&
         dbus_message_iter_close_container(&array, &entry);
    if (!ok) throw EDBus("Out of memory");
  }
  if (!dbus_message_iter_close_container(&AIter, &array)) throw EDBus("Out of memory");
}

void AppendText(DBusMessageIter& AIter, int AType, const std::string& AText) {
  const char* text = AText.c_str();
  if (!dbus_message_iter_append_basic(&AIter, AType, &text)) throw EDBus("Out of memory");
}

// The reply's first argument as an object path (the request handle).
std::string ReadObjectPath(const TDBusMessage& AReply) {
  DBusMessageIter iter;
  if (!dbus_message_iter_init(AReply.Get(), &iter) ||
      dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_OBJECT_PATH)
    return {};
  const char* path = nullptr;
  dbus_message_iter_get_basic(&iter, &path);
  return path ? path : "";
}

}  // namespace

std::string CompositorCastBusName() {
  const std::string_view name = kCompositorCastSessionInterface;
  return std::string(name.substr(0, name.rfind('.')));
}

// ---- Values ----

bool TDBusValue::IsNumber() const {
  switch (Type) {
    case 'y':
    case 'b':
    case 'n':
    case 'q':
    case 'i':
    case 'u':
    case 'x':
    case 't':
    case 'd':
      return true;
    default:
      return false;
  }
}

const std::string& TDBusValue::AsText() const {
  static const std::string empty;
  return IsText() ? Text : empty;
}

int32_t TDBusValue::AsInt32() const {
  if (!IsNumber()) return 0;
  if (Type == 'd') {
    // Out-of-range values give 0 rather than undefined behaviour.
    return Float >= -2147483648.0 && Float < 2147483648.0 ? int32_t(Float) : 0;
  }
  return int32_t(uint32_t(uint64_t(Int)));
}

bool TDBusValue::Display(std::string& AText) const {
  if (IsText()) {
    AText = Text;
  } else if (Type == 'b') {
    AText = Int ? "True" : "False";
  } else if (Type == 'd') {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", Float);
    AText = buffer;
  } else if (Type == 't') {
    AText = std::to_string(uint64_t(Int));
  } else if (IsNumber()) {
    AText = std::to_string(Int);
  } else {
    return false;
  }
  return true;
}

const TDBusValue& TResponseresults::Find(std::string_view AKey) const {
  const TDBusValue* found = &EmptyValue();
  for (const TResponseresultsItem& item : Items)
    if (item.Key == AKey) found = &item.Value;
  return *found;
}

void ReadDBusValues(DBusMessage* AMessage, std::vector<TDBusValue>& AValues) {
  AValues.clear();
  DBusMessageIter root;
  if (!dbus_message_iter_init(AMessage, &root)) return;
  // An explicit stack instead of recursion: each frame reads one container
  // level into the vector it names. A child's vector lives in its parent's
  // last item, which stays in place while the child is read.
  struct TFrame {
    DBusMessageIter Iter;
    std::vector<TDBusValue>* Out;
  };
  std::vector<TFrame> stack;
  stack.push_back({root, &AValues});
  size_t nodes = 0;
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    const int type = dbus_message_iter_get_arg_type(&frame.Iter);
    if (type == DBUS_TYPE_INVALID) {
      stack.pop_back();
      continue;
    }
    std::vector<TDBusValue>* out = frame.Out;
    DBusMessageIter sub;
    if (type == DBUS_TYPE_VARIANT) {
      // The variant's content takes its place.
      dbus_message_iter_recurse(&frame.Iter, &sub);
      dbus_message_iter_next(&frame.Iter);
      stack.push_back({sub, out});
      continue;
    }
    if (++nodes > kMaxDBusValueNodes) throw EPWCastException("Message holds too many values");
    TDBusValue& value = out->emplace_back();
    if (type == DBUS_TYPE_ARRAY || type == DBUS_TYPE_STRUCT || type == DBUS_TYPE_DICT_ENTRY) {
      value.Type = type;
      dbus_message_iter_recurse(&frame.Iter, &sub);
      dbus_message_iter_next(&frame.Iter);
      stack.push_back({sub, &value.Items});
      continue;
    }
    value.Type = type;
    if (type == DBUS_TYPE_UNIX_FD) {
      // A descriptor is never read out of a decoded message: nothing in a
      // tree owns one, and none is expected in a portal's results.
      value.Int = -1;
      dbus_message_iter_next(&frame.Iter);
      continue;
    }
    DBusBasicValue basic;
    std::memset(&basic, 0, sizeof basic);
    dbus_message_iter_get_basic(&frame.Iter, &basic);
    switch (type) {
      case DBUS_TYPE_BYTE:
        value.Int = basic.byt;
        break;
      case DBUS_TYPE_BOOLEAN:
        value.Int = basic.bool_val ? 1 : 0;
        break;
      case DBUS_TYPE_INT16:
        value.Int = basic.i16;
        break;
      case DBUS_TYPE_UINT16:
        value.Int = basic.u16;
        break;
      case DBUS_TYPE_INT32:
        value.Int = basic.i32;
        break;
      case DBUS_TYPE_UINT32:
        value.Int = basic.u32;
        break;
      case DBUS_TYPE_INT64:
        value.Int = basic.i64;
        break;
      case DBUS_TYPE_UINT64:
        value.Int = int64_t(basic.u64);
        break;
      case DBUS_TYPE_DOUBLE:
        value.Float = basic.dbl;
        break;
      case DBUS_TYPE_STRING:
      case DBUS_TYPE_OBJECT_PATH:
      case DBUS_TYPE_SIGNATURE:
        value.Text = basic.str ? basic.str : "";
        break;
      default:
        value.Type = 0;
        break;
    }
    dbus_message_iter_next(&frame.Iter);
  }
}

TIorg_freedesktop_portal_RequestResponse::TIorg_freedesktop_portal_RequestResponse(DBusMessage* ASignal) {
  const char* member = dbus_message_get_member(ASignal);
  SignalName = member ? member : "";
  if (!dbus_message_has_signature(ASignal, "ua{sv}"))
    throw EPWCastException("Response is not a code and a results dictionary");
  std::vector<TDBusValue> values;
  ReadDBusValues(ASignal, values);
  // The signature was checked: a u, then an array of {sv} entries whose
  // variants were unwrapped.
  Response = uint32_t(values[0].Int);
  std::vector<TDBusValue>& entries = values[1].Items;
  Results.Items.reserve(entries.size());
  for (TDBusValue& entry : entries) {
    if (entry.Items.size() != 2) throw EPWCastException("Malformed results entry");
    TResponseresultsItem& item = Results.Items.emplace_back();
    item.Key = std::move(entry.Items[0].Text);
    item.Value = std::move(entry.Items[1]);
  }
}

std::string BuildMatchRule(std::string_view AType, std::string_view ASender, std::string_view AInterface,
                           std::string_view AMember, std::string_view APath, std::string_view ADestination) {
  std::string rule;
  const std::pair<const char*, std::string_view> pairs[] = {
      {"type", AType},     {"sender", ASender}, {"interface", AInterface},
      {"member", AMember}, {"path", APath},     {"destination", ADestination}};
  for (const auto& [key, value] : pairs) {
    if (value.empty()) continue;
    if (!rule.empty()) rule += ',';
    rule.append(key).append("='").append(value).append("'");
  }
  return rule;
}

// ---- Messages and the connection ----

TDBusMessage::~TDBusMessage() {
  if (FMessage) dbus_message_unref(FMessage);
}

TDBusMessage& TDBusMessage::operator=(TDBusMessage&& AOther) noexcept {
  if (this != &AOther) {
    if (FMessage) dbus_message_unref(FMessage);
    FMessage = std::exchange(AOther.FMessage, nullptr);
  }
  return *this;
}

namespace {

// The shared connection to the session bus named by the environment as it
// is now. libdbus reads that address once per process for dbus_bus_get and
// keeps handing out its connection after the bus ended, so a host whose
// session bus went away and came back would stay on the closed one: the
// connection is opened by the current address instead (shared by address),
// and dbus_bus_get only serves a host without the variable.
DBusConnection* OpenSessionBus(DBusError* AError) {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!address || !*address) return dbus_bus_get(DBUS_BUS_SESSION, AError);
  DBusConnection* connection = dbus_connection_open(address, AError);
  if (connection && !dbus_bus_register(connection, AError)) {
    dbus_connection_unref(connection);
    return nullptr;
  }
  return connection;
}

// A shared connection whose bus ended is only known to be closed once it
// was read from: reads what is there and, when it turns out closed,
// dispatches it, so that libdbus lets go of it (and forgets it as the
// process's session bus).
bool StillConnected(DBusConnection* AConnection) {
  dbus_connection_read_write(AConnection, 0);
  if (dbus_connection_get_is_connected(AConnection)) return true;
  while (dbus_connection_dispatch(AConnection) == DBUS_DISPATCH_DATA_REMAINS) {
  }
  return false;
}

}  // namespace

TDBusConnection::TDBusConnection() {
  TDBusErrorGuard error;
  FConnection = OpenSessionBus(&error.Error);
  // Losing the bus must not end the host process.
  if (FConnection) dbus_connection_set_exit_on_disconnect(FConnection, FALSE);
  if (FConnection && !StillConnected(FConnection)) {
    // The bus this process knew ended: once more, to the one there is now.
    dbus_connection_unref(FConnection);
    FConnection = OpenSessionBus(&error.Error);
    if (FConnection) dbus_connection_set_exit_on_disconnect(FConnection, FALSE);
  }
  if (!FConnection) throw EDBus(error.IsSet() ? error.Message() : "Failed to connect to the session bus");
}

TDBusConnection::~TDBusConnection() {
  if (!FConnection) return;
  // The connection is shared by the process: only our reference goes. A
  // connection whose bus ended is dispatched first, so that libdbus drops
  // it instead of keeping it for the next user.
  if (!dbus_connection_get_is_connected(FConnection)) StillConnected(FConnection);
  dbus_connection_unref(FConnection);
}

bool TDBusConnection::ReadWriteDispatch(int ATimeoutMs) {
  return dbus_connection_read_write_dispatch(FConnection, ATimeoutMs);
}

void TDBusConnection::AddMatch(const std::string& ARule) {
  TDBusErrorGuard error;
  dbus_bus_add_match(FConnection, ARule.c_str(), &error.Error);
  if (error.IsSet()) throw EDBus(error.Message());
}

std::string TDBusConnection::NameOwner(const std::string& ABusName, int ATimeoutMs) {
  TDBusMessage call(
      dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetNameOwner"));
  if (!call) return {};
  const char* name = ABusName.c_str();
  if (!dbus_message_append_args(call.Get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) return {};
  TDBusErrorGuard error;
  TDBusMessage reply(
      dbus_connection_send_with_reply_and_block(FConnection, call.Get(), ATimeoutMs, &error.Error));
  const char* owner = nullptr;
  if (!reply ||
      !dbus_message_get_args(reply.Get(), &error.Error, DBUS_TYPE_STRING, &owner, DBUS_TYPE_INVALID))
    return {};
  return owner ? owner : "";
}

// ---- The proxy base ----

TDBUSProxy::TDBUSProxy(TDBusConnection& AConnection, std::string ADestination, std::string AObjectPath)
    : FConnection(AConnection), FDestination(std::move(ADestination)), FObjectPath(std::move(AObjectPath)) {}

TDBUSProxy::~TDBUSProxy() { RemoveFilter(); }

TDBusMessage TDBUSProxy::NewMethodCall(const char* AInterface, const char* AMethod) const {
  // libdbus refuses (and would abort on) names that are not valid: check
  // them first, since the object path comes from the portal.
  if (!dbus_validate_bus_name(FDestination.c_str(), nullptr) ||
      !dbus_validate_path(FObjectPath.c_str(), nullptr))
    throw EDBus("Invalid destination or object path: " + FDestination + " " + FObjectPath);
  TDBusMessage message(
      dbus_message_new_method_call(FDestination.c_str(), FObjectPath.c_str(), AInterface, AMethod));
  if (!message) throw EDBus("Out of memory");
  return message;
}

TDBusMessage TDBUSProxy::SendAndWait(TDBusMessage& AMessage) {
  TDBusErrorGuard error;
  TDBusMessage reply(
      dbus_connection_send_with_reply_and_block(FConnection.Get(), AMessage.Get(), Timeout, &error.Error));
  if (error.IsSet()) throw EDBus(error.Message());
  if (!reply) throw EPWCastException("No reply on message");
  return reply;
}

bool TDBUSProxy::AddFilter() {
  if (FFilterInstalled) return true;
  FFilterInstalled = dbus_connection_add_filter(FConnection.Get(), ProxyFilter, this, nullptr);
  return FFilterInstalled;
}

void TDBUSProxy::RemoveFilter() {
  if (!FFilterInstalled) return;
  dbus_connection_remove_filter(FConnection.Get(), ProxyFilter, this);
  FFilterInstalled = false;
}

void TDBUSProxy::RegisterSignal(const char* ASignalName, bool ASubscribe) {
  if (!ASubscribe) {
    RemoveFilter();
    return;
  }
  if (!AddFilter()) throw EDBus("Failed to set filter for signal");
  FConnection.AddMatch(BuildMatchRule("signal", FDestination, {}, ASignalName));
}

bool TDBUSProxy::HandleMessage(DBusConnection* AConnection, DBusMessage* AMessage) {
  if (AConnection != FConnection.Get()) return false;
  const char* member = dbus_message_get_member(AMessage);
  return HandleSignal(member ? member : "", AMessage);
}

bool TDBUSProxy::HandleSignal(const std::string& AName, DBusMessage* ASignal) {
  bool handled = false;
  if (OnUnhandledSignal) OnUnhandledSignal(*this, AName, ASignal, handled);
  return handled;
}

void TDBUSProxy::ResolveDestinationOwner() {
  FDestinationOwner = FConnection.NameOwner(FDestination, Timeout);
}

bool TDBUSProxy::IsOwnSignal(DBusMessage* AMessage, const char* AInterface) const {
  return dbus_message_get_type(AMessage) == DBUS_MESSAGE_TYPE_SIGNAL && !FDestinationOwner.empty() &&
         SameText(dbus_message_get_sender(AMessage), FDestinationOwner) &&
         SameText(dbus_message_get_path(AMessage), FObjectPath) &&
         SameText(dbus_message_get_interface(AMessage), AInterface);
}

// ---- ScreenCast ----

Torg_freedesktop_portal_ScreenCastProxy::Torg_freedesktop_portal_ScreenCastProxy(TDBusConnection& AConnection)
    : TDBUSProxy(AConnection, kPortalBusName, kPortalObjectPath) {}

uint32_t Torg_freedesktop_portal_ScreenCastProxy::ReadProperty(const char* AName) {
  TDBusMessage call = NewMethodCall(DBUS_INTERFACE_PROPERTIES, "Get");
  DBusMessageIter iter;
  dbus_message_iter_init_append(call.Get(), &iter);
  AppendText(iter, DBUS_TYPE_STRING, kScreenCastInterface);
  AppendText(iter, DBUS_TYPE_STRING, AName);
  TDBusMessage reply = SendAndWait(call);
  DBusMessageIter variant;
  if (!dbus_message_iter_init(reply.Get(), &iter) ||
      dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT)
    return 0;
  dbus_message_iter_recurse(&iter, &variant);
  if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_UINT32) return 0;
  dbus_uint32_t value = 0;
  dbus_message_iter_get_basic(&variant, &value);
  return value;
}

uint32_t Torg_freedesktop_portal_ScreenCastProxy::AvailableSourceTypes() {
  return ReadProperty("AvailableSourceTypes");
}

uint32_t Torg_freedesktop_portal_ScreenCastProxy::AvailableCursorModes() {
  return ReadProperty("AvailableCursorModes");
}

std::string Torg_freedesktop_portal_ScreenCastProxy::CreateSession(const TDBusOptions& AOptions) {
  TDBusMessage call = NewMethodCall(kScreenCastInterface, "CreateSession");
  DBusMessageIter iter;
  dbus_message_iter_init_append(call.Get(), &iter);
  AppendOptions(iter, AOptions);
  return ReadObjectPath(SendAndWait(call));
}

namespace {
void AppendSession(DBusMessageIter& AIter, const std::string& ASession) {
  // An object path libdbus would refuse (an empty handle after a failed
  // CreateSession) is sent as the root path, so that the portal answers
  // with its own error.
  AppendText(AIter, DBUS_TYPE_OBJECT_PATH, dbus_validate_path(ASession.c_str(), nullptr) ? ASession : "/");
}
}  // namespace

std::string Torg_freedesktop_portal_ScreenCastProxy::SelectSources(const std::string& ASession,
                                                                   const TDBusOptions& AOptions) {
  TDBusMessage call = NewMethodCall(kScreenCastInterface, "SelectSources");
  DBusMessageIter iter;
  dbus_message_iter_init_append(call.Get(), &iter);
  AppendSession(iter, ASession);
  AppendOptions(iter, AOptions);
  return ReadObjectPath(SendAndWait(call));
}

std::string Torg_freedesktop_portal_ScreenCastProxy::Start(const std::string& ASession,
                                                           const std::string& AParentWindow,
                                                           const TDBusOptions& AOptions) {
  TDBusMessage call = NewMethodCall(kScreenCastInterface, "Start");
  DBusMessageIter iter;
  dbus_message_iter_init_append(call.Get(), &iter);
  AppendSession(iter, ASession);
  AppendText(iter, DBUS_TYPE_STRING, AParentWindow);
  AppendOptions(iter, AOptions);
  return ReadObjectPath(SendAndWait(call));
}

int32_t Torg_freedesktop_portal_ScreenCastProxy::OpenPipeWireRemote(const std::string& ASession,
                                                                    const TDBusOptions& AOptions) {
  TDBusMessage call = NewMethodCall(kScreenCastInterface, "OpenPipeWireRemote");
  DBusMessageIter iter;
  dbus_message_iter_init_append(call.Get(), &iter);
  AppendSession(iter, ASession);
  AppendOptions(iter, AOptions);
  TDBusMessage reply = SendAndWait(call);
  if (!dbus_message_iter_init(reply.Get(), &iter) ||
      dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_UNIX_FD)
    throw EPWCastException("OpenPipeWireRemote returned no file descriptor");
  int fd = -1;
  dbus_message_iter_get_basic(&iter, &fd);
  return fd;
}

// ---- Request ----

Torg_freedesktop_portal_RequestProxy::Torg_freedesktop_portal_RequestProxy(TDBusConnection& AConnection,
                                                                           const std::string& AHandle)
    : TDBUSProxy(AConnection, kPortalBusName, AHandle) {}

Torg_freedesktop_portal_RequestProxy::~Torg_freedesktop_portal_RequestProxy() { SetOnResponse(nullptr); }

void Torg_freedesktop_portal_RequestProxy::SetOnResponse(TSignalEvent AHandler) {
  const bool was = bool(FOnResponse);
  FOnResponse = std::move(AHandler);
  if (!was && FOnResponse) {
    ResolveDestinationOwner();
    RegisterSignal("Response", true);
  } else if (was && !FOnResponse) {
    RegisterSignal("Response", false);
  }
}

bool Torg_freedesktop_portal_RequestProxy::HandleSignal(const std::string& AName, DBusMessage* ASignal) {
  if (!AsciiSameText(AName, "Response")) return TDBUSProxy::HandleSignal(AName, ASignal);
  if (!FOnResponse || !IsOwnSignal(ASignal, kRequestInterface)) return false;
  // The handler may release this proxy: keep the handler alive for the
  // call and touch nothing afterwards.
  TSignalEvent handler = FOnResponse;
  handler(*this, ASignal);
  return true;
}

// ---- Session ----

Torg_freedesktop_impl_portal_SessionProxy::Torg_freedesktop_impl_portal_SessionProxy(
    TDBusConnection& AConnection, const std::string& AHandle)
    : TDBUSProxy(AConnection, kPortalBusName, AHandle) {}

Torg_freedesktop_impl_portal_SessionProxy::~Torg_freedesktop_impl_portal_SessionProxy() {
  SetOnClosed(nullptr);
}

void Torg_freedesktop_impl_portal_SessionProxy::SetOnClosed(TSignalEvent AHandler) {
  const bool was = bool(FOnClosed);
  FOnClosed = std::move(AHandler);
  if (!was && FOnClosed) {
    ResolveDestinationOwner();
    RegisterSignal("Closed", true);
  } else if (was && !FOnClosed) {
    RegisterSignal("Closed", false);
  }
}

void Torg_freedesktop_impl_portal_SessionProxy::Close() {
  TDBusMessage call = NewMethodCall(kSessionInterface, "Close");
  SendAndWait(call);
}

bool Torg_freedesktop_impl_portal_SessionProxy::HandleSignal(const std::string& AName, DBusMessage* ASignal) {
  if (!AsciiSameText(AName, "Closed")) return TDBUSProxy::HandleSignal(AName, ASignal);
  if (!FOnClosed || !IsOwnSignal(ASignal, kSessionInterface)) return false;
  TSignalEvent handler = FOnClosed;
  handler(*this, ASignal);
  return true;
}

// ---- The compositor's screen-cast session ----

TMutterProxy::TMutterProxy(TDBusConnection& AConnection) : TDBUSProxy(AConnection, "", "") {}

TMutterProxy::~TMutterProxy() { Unsubscribe(); }

void TMutterProxy::Subscribe() {
  // A filter that cannot be added leaves the watch silent; nothing is
  // checked, as the caster goes on without it.
  AddFilter();
  const std::string busName = CompositorCastBusName();
  // The owner is followed before it is read, so that no change between the
  // two is missed.
  Connection().AddMatch(BuildMatchRule("signal", DBUS_SERVICE_DBUS, DBUS_INTERFACE_DBUS, "NameOwnerChanged") +
                        ",arg0='" + busName + "'");
  Connection().AddMatch(BuildMatchRule("signal", {}, kCompositorCastSessionInterface, "Closed"));
  FOwner = Connection().NameOwner(busName, Timeout);
}

void TMutterProxy::Unsubscribe() { RemoveFilter(); }

bool TMutterProxy::HandleSignal(const std::string& AName, DBusMessage* ASignal) {
  if (dbus_message_get_type(ASignal) != DBUS_MESSAGE_TYPE_SIGNAL) return false;
  if (AName == "NameOwnerChanged" && SameText(dbus_message_get_sender(ASignal), DBUS_SERVICE_DBUS) &&
      dbus_message_has_interface(ASignal, DBUS_INTERFACE_DBUS)) {
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (dbus_message_get_args(ASignal, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                              DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) &&
        CompositorCastBusName() == name)
      FOwner = newOwner;
    // Others may follow the same name.
    return false;
  }
  if (AName != "Closed") return false;
  if (FOwner.empty() || !SameText(dbus_message_get_sender(ASignal), FOwner) ||
      !SameText(dbus_message_get_interface(ASignal), kCompositorCastSessionInterface))
    return false;
  if (OnClosed) {
    auto handler = OnClosed;
    handler(*this);
  }
  return true;
}

}  // namespace qztpwcast
