#pragma once

#include <string>

#include "Packages/Network/Security/Q3XPinnedCerts.h"
#include "Packages/Utils/Q3XGenericCollectionsIntf.h"

namespace q3x {

class TQ3XPinnedCerts : public TInterfacedObject, public IQ3XPinnedCerts {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPinnedCerts)
  // AFolder: the folder of pin files; the configuration folder's PinnedCerts
  // when empty.
  explicit TQ3XPinnedCerts(std::string AFolder = {});
  ~TQ3XPinnedCerts() override;
  void LoadCerts() override;
  TQ3XCheckCertResult CheckCert(const std::string& AFQDN, const std::string& ACertFingerPrint) override;

 private:
  enum class TCertFormat : uint8_t { PEM, DER };
  // The fingerprint of the certificate in the file; empty on failure.
  std::string LoadCert(const std::string& APath, TCertFormat AFormat);

  std::string FFolder;
  IQ3XDictionaryPtr<std::string, std::string> FFqdnCertFingerPrintMap;
};

}  // namespace q3x
