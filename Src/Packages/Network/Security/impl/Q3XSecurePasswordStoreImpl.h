#pragma once

#include "Packages/Network/Security/Q3XSecurePasswordStore.h"

namespace q3x {

// Keeps no state: every instance behaves alike and each caller may hold its
// own. The keyring calls block until the secret service answers.
class TQ3XSecurePasswordStore : public TInterfacedObject, public IQ3XSecurePasswordStore {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSecurePasswordStore)

  TQ3XSecureString EncodePassword(const std::string& AAccountName,
                                  const TQ3XSecureString& APassword) override;
  TQ3XSecureString DecodePassword(const std::string& AAccountName,
                                  const TQ3XSecureString& APassword) override;
  void RemovePassword(const std::string& AAccountName) override;
  TQ3XSecureString EncodeBase64(const TQ3XSecureString& Astr) override;
};

}  // namespace q3x
