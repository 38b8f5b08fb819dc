// The server's description of its media gateways (H.323, SIP and phone
// gateways, recorders, WebRTC): a configuration pair, one gateway, and the
// gateways of one server. Every member is an optional element, written only
// when it was set; arrays own their elements. No operation of the program
// sends or reads them yet: they are the schema's data types, with the XML
// type each maps to in KGatewaySoapTypes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "WebServices/Q3XGatewayStateType.h"
#include "WebServices/Q3XGatewayTypeType.h"
#include "WebServices/Q3XSoapNamespaces.h"
#include "WebServices/Q3XSoapRuntime.h"

namespace q3x {

// A key-value pair of a gateway's configuration.
struct GatewayConfigElement {
  soap::TOpt<std::string> key;
  soap::TOpt<std::string> value;
  static constexpr auto Fields = std::make_tuple(soap::Field("key", &GatewayConfigElement::key),
                                                 soap::Field("value", &GatewayConfigElement::value));
};

using ArrayOfGatewayConfigElement = std::vector<GatewayConfigElement>;

// One gateway.
struct TGatewayInfos {
  soap::TOpt<ArrayOfGatewayConfigElement> config;
  soap::TOpt<int64_t> gatewayId;
  soap::TOpt<GatewayStateType> state;
  soap::TOpt<GatewayTypeType> type_;
  static constexpr auto Fields = std::make_tuple(
      soap::Field("config", &TGatewayInfos::config), soap::Field("gatewayId", &TGatewayInfos::gatewayId),
      soap::Field("state", &TGatewayInfos::state), soap::Field("type", &TGatewayInfos::type_));
};

// The gateways of one server.
struct GatewayServerInfos {
  soap::TOpt<ArrayOfGatewayConfigElement> infos;
  soap::TOpt<std::string> serverId;
  soap::TOpt<GatewayTypesType> types_;
  static constexpr auto Fields = std::make_tuple(soap::Field("infos", &GatewayServerInfos::infos),
                                                 soap::Field("serverId", &GatewayServerInfos::serverId),
                                                 soap::Field("types", &GatewayServerInfos::types_));
};

// The XML type of each gateway data type: its namespace and its name.
struct TSoapTypeMapping {
  std::string_view What;
  std::string_view Namespace;
  std::string_view XmlName;
};
inline constexpr std::array<TSoapTypeMapping, 6> KGatewaySoapTypes = {{
    {"GatewayStateType", soap_ns::KTypeModel, "GatewayStateType"},
    {"GatewayTypeType", soap_ns::KTypeModel, "GatewayTypeType"},
    {"ArrayOfGatewayConfigElement", soap_ns::KModel, "ArrayOfGatewayConfigElement"},
    {"GatewayConfigElement", soap_ns::KModel, "GatewayConfigElement"},
    {"TGatewayInfos", soap_ns::KData, "TGatewayInfos"},
    {"GatewayServerInfos", soap_ns::KData, "GatewayServerInfos"},
}};

}  // namespace q3x
