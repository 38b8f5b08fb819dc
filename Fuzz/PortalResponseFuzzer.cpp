// The screen caster's reading of a desktop portal's Response signal: the
// input is a marshalled D-Bus message, decoded as the caster decodes a
// Response (code, results, the last entry of a key), and its "streams"
// walked as the Start answer is (node id, properties, size).
#include <dbus/dbus.h>

#include <cstddef>
#include <cstdint>

#include "QztPWCast/Q3XDBusProxies.h"
#include "QztPWCast/Q3XPipeWireScreenCaster.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > (size_t(1) << 20)) return 0;
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* message = dbus_message_demarshal(reinterpret_cast<const char*>(AData), int(ASize), &error);
  dbus_error_free(&error);
  if (!message) return 0;
  try {
    const qztpwcast::TIorg_freedesktop_portal_RequestResponse response(message);
    (void)response.Results.Find("session_handle").AsText();
    const qztpwcast::TDBusValue& streams = response.Results.Find("streams");
    for (const qztpwcast::TDBusValue& stream : streams.Items) {
      if (!stream.IsStruct() || stream.Items.size() < 2) continue;
      (void)stream.Items[0].AsInt32();
      int32_t width = 0, height = 0;
      qztpwcast::TQ3XPipeWireScreenCaster::ReadStreamSize(stream.Items[1], width, height);
    }
    for (const qztpwcast::TResponseresultsItem& item : response.Results.Items) {
      std::string text;
      item.Value.Display(text);
    }
  } catch (const qztpwcast::EPWCastError&) {
  }
  dbus_message_unref(message);
  return 0;
}
