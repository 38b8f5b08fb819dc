#include "Packages/Network/HTTP1/Q3XProperties2Path.h"

#include <fstream>
#include <iterator>

#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

constexpr char cHexDigits[] = "0123456789ABCDEF";

void AppendEscaped(std::string& AOut, unsigned char AByte) {
  AOut += '%';
  AOut += cHexDigits[AByte >> 4];
  AOut += cHexDigits[AByte & 0x0F];
}

bool KeptInPath(unsigned char AByte) {
  if (AByte < 0x21 || AByte > 0x7E) return false;
  switch (AByte) {
    case '"':
    case '#':
    case '%':
    case '\'':
    case '+':
    case '<':
    case '>':
      return false;
    default:
      return true;
  }
}

bool Unreserved(unsigned char AByte) {
  return (AByte >= 'A' && AByte <= 'Z') || (AByte >= 'a' && AByte <= 'z') || (AByte >= '0' && AByte <= '9') ||
         AByte == '-' || AByte == '.' || AByte == '_' || AByte == '~';
}

}  // namespace

std::string PropertiesToPath(const Ptr<IQ3XProperties>& AParams, const std::string& ATransportLayer) {
  static const char* const cOrder[] = {"username",      "meetingid", "nickname",
                                       "contentlength", "login",     "osversion"};
  std::string text;
  auto separator = [&] { return text.empty() ? "?" : "&"; };
  for (const char* name : cOrder) {
    if (!AParams || !AParams->ContainsParam(RawByteString(name))) continue;
    text += std::string(separator()) + name + "=" + AParams->GetParam(RawByteString(name)).ToString();
  }
  if (AParams && AParams->ContainsParam(RawByteString("transportlayer")))
    text += std::string(separator()) +
            "transportlayer=" + AParams->GetParam(RawByteString("transportlayer")).ToString() + " => " +
            ATransportLayer;
  else
    text += std::string(separator()) + "transportlayer=" + ATransportLayer;
  std::string encoded;
  encoded.reserve(text.size());
  for (unsigned char b : text) {
    if (KeptInPath(b))
      encoded += char(b);
    else
      AppendEscaped(encoded, b);
  }
  return encoded;
}

std::string EncodeQueryValue(const std::string& AText) {
  std::string encoded;
  encoded.reserve(AText.size());
  for (unsigned char b : AText) {
    if (Unreserved(b))
      encoded += char(b);
    else
      AppendEscaped(encoded, b);
  }
  return encoded;
}

Ptr<IQ3XProperties> ParamsToProperties(const std::vector<std::string>& AArguments) {
  auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const std::string& argument : AArguments) {
    const size_t equals = argument.find('=');
    std::string name = equals == std::string::npos ? std::string() : argument.substr(0, equals);
    if (name.empty()) name = argument;
    const std::string value = equals == std::string::npos ? argument : argument.substr(equals + 1);
    // A name that is only blanks cannot be a property name.
    if (name.find_first_not_of(" \t\r\n\f\v") == std::string::npos) continue;
    bag->SetParam(RawByteString(name), TQ3XVariant(value));
  }
  return bag;
}

Ptr<IQ3XProperties> ParamsToProperties() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    arguments.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return ParamsToProperties(arguments);
}

}  // namespace q3x
