#include "WebServices/Async/impl/Q3XAsyncDelUserServiceImpl.h"

#include <string>
#include <string_view>

#include "WebServices/Q3XContactRESTWebService.h"

namespace q3x {

namespace async_facade {

// The client is given a secure value made from a plain copy of the
// password; that copy lives under a guard that overwrites it as soon as
// the request is over, also when the request raised.
void SendPlainPassword(const Ptr<IQ3XDelUserWebService>& AService, const TQ3XSecureString& APassword) {
  std::string plain(APassword);
  const Ptr<TQ3XNukeString> guard = NukeStringOnRelease(plain);
  AService->SendPassword(guard ? TQ3XSecureString(std::string_view(guard->Text())) : TQ3XSecureString());
}

}  // namespace async_facade

#define Q3X_AF_CLASS TQ3XAsyncDelUserService
#define Q3X_AF_CLIENT IQ3XDelUserWebService
Q3X_ASYNC_DELUSER_METHODS(Q3X_AF_DEFINE)
#undef Q3X_AF_CLIENT
#undef Q3X_AF_CLASS

}  // namespace q3x
