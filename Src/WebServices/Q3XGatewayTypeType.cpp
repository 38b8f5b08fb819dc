/*
 * Turns a schema name into its gateway kind and raises an exception that quotes the text when no
 * kind matches.
 */
#include "WebServices/Q3XGatewayTypeType.h"

#include <string>

namespace q3x {

void RaiseUnknownSoapEnumText(GatewayTypeType, std::string_view AText) {
  throw Exception("Unkwnown GatewayTypeType: " + std::string(AText));
}

GatewayTypeType GatewayTypeTypeFromText(std::string_view AText) {
  GatewayTypeType value{};
  if (!soap::EnumFromText(AText, value)) RaiseUnknownSoapEnumText(value, AText);
  return value;
}

}  // namespace q3x
