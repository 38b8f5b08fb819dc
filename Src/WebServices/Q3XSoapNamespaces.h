// The XML namespaces of the management server's SOAP services.
#pragma once

#include <string_view>

namespace q3x::soap_ns {

// Gives the SOAP code compile-time constants for the namespace names it writes into requests and
// looks for in answers. The runtime takes an element for the Envelope or a Fault only when its
// namespace equals KEnvelope. Such names are identifiers compared character by character, so a
// change of case or a final slash makes a different namespace.
inline constexpr std::string_view KEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";
// Used in both directions: NilElement declares the xsi prefix with it, and Convert sets Nil only
// for a nil attribute in this namespace, whatever prefix the answer chose.
inline constexpr std::string_view KXsi = "http://www.w3.org/2001/XMLSchema-instance";
// WS-Security 1.0.
inline constexpr std::string_view KSecext =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
inline constexpr std::string_view KUtility =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";

// The server's own namespaces. Confirm against the server: they are not
// published with the services and must match what the server expects.
inline constexpr std::string_view KUserService = "http://services.ws.meet.vexlo.net/UserService";
inline constexpr std::string_view KAppSettingsService =
    "http://services.ws.meet.vexlo.net/AppSettingsService";
inline constexpr std::string_view KMeetingService = "http://services.ws.meet.vexlo.net/MeetingService";
inline constexpr std::string_view KMessageService = "http://services.ws.meet.vexlo.net/MessageService";
inline constexpr std::string_view KServerService = "http://services.ws.meet.vexlo.net/ServerService";
inline constexpr std::string_view KContactService = "http://services.ws.meet.vexlo.net/ContactService";
inline constexpr std::string_view KVersionService = "http://services.ws.meet.vexlo.net/VersionService";
inline constexpr std::string_view KConversationService =
    "http://services.ws.meet.vexlo.net/ConversationService";
inline constexpr std::string_view KFileService = "http://services.ws.meet.vexlo.net/FileService";
inline constexpr std::string_view KTokenService = "http://services.ws.meet.vexlo.net/TokenService";
inline constexpr std::string_view KPinCodeService = "http://services.ws.meet.vexlo.net/PinCodeService";
inline constexpr std::string_view KDeviceTokenService =
    "http://services.ws.meet.vexlo.net/DeviceTokenService";
// The final slash is part of the name here and in the model, type model and exception namespaces,
// while the service namespaces above end without one.
inline constexpr std::string_view KData = "http://data.ws.meet.vexlo.net/";
inline constexpr std::string_view KModel = "http://model.ws.meet.vexlo.net/";
// The enumerations of the server's model.
inline constexpr std::string_view KTypeModel = "http://typemodel.ws.meet.vexlo.net/";
inline constexpr std::string_view KException = "http://exception.ws.meet.vexlo.net/";

}  // namespace q3x::soap_ns
