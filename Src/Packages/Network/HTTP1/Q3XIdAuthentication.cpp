#include "Packages/Network/HTTP1/Q3XIdAuthentication.h"

#include <mutex>
#include <utility>

#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x::id_authentication_detail {

struct TRegistry {
  std::mutex Lock;
  std::vector<std::pair<std::string, const TIdAuthenticationClass*>> Entries{
      {"Basic", &TIdBasicAuthentication::Class}};
};

TRegistry& Registry() {
  static TRegistry r;
  return r;
}

std::unique_ptr<TIdAuthentication> CreateBasic() { return std::make_unique<TIdBasicAuthentication>(); }

}  // namespace q3x::id_authentication_detail

namespace q3x {

const TIdAuthenticationClass TIdBasicAuthentication::Class{"Basic", &id_authentication_detail::CreateBasic};

TIdAuthWhatsNext TIdBasicAuthentication::DoNext() {
  if (FCurrentStep == 0) {
    if (Username().empty()) return wnAskTheProgram;
    FCurrentStep = 1;
    return wnDoRequest;
  }
  // The credentials were sent and refused.
  return wnFail;
}

std::string TIdBasicAuthentication::Authentication() {
  const TQ3XSecureString pair = (Username() + ":") + Password();
  const TQ3XSecureString b64 = pair.ToBase64();
  // Built in one block reserved whole, so that no partial copy is freed;
  // the caller wipes the result.
  constexpr std::string_view kScheme = "Basic ";
  std::string value;
  value.reserve(kScheme.size() + static_cast<size_t>(b64.GetLength()));
  value += kScheme;
  if (!b64.IsEmpty()) value.append(static_cast<const char*>(b64), static_cast<size_t>(b64.GetLength()));
  return value;
}

void RegisterAuthentication(std::string_view AName, const TIdAuthenticationClass* AClass) {
  auto& r = id_authentication_detail::Registry();
  std::lock_guard g(r.Lock);
  for (auto& e : r.Entries)
    if (SameTextAscii(e.first, AName)) {
      e.second = AClass;
      return;
    }
  r.Entries.emplace_back(std::string(AName), AClass);
}

void UnregisterAuthentication(std::string_view AName) {
  auto& r = id_authentication_detail::Registry();
  std::lock_guard g(r.Lock);
  std::erase_if(r.Entries, [&](const auto& e) { return SameTextAscii(e.first, AName); });
}

const TIdAuthenticationClass* FindAuthClass(std::string_view AName) {
  auto& r = id_authentication_detail::Registry();
  std::lock_guard g(r.Lock);
  for (const auto& e : r.Entries)
    if (SameTextAscii(e.first, AName)) return e.second;
  return nullptr;
}

}  // namespace q3x
