// The exclusive-or transforms and the two decorators: a builder that
// scrambles what its inner builder made and a parser that unscrambles a
// block before the plain parser reads it.
#pragma once

#include <memory>

#include "Packages/Comm/Q3XCommScrambling.h"
#include "Packages/Comm/impl/Q3XCommMsgImpl.h"

namespace q3x {

// The transform keeps no position between calls, so one object may serve
// several threads once its key is set.
class TQ3XXorEncrypter : public TInterfacedObject, public IQ3XEncrypt {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XEncrypt)
  void SetKey(const TBytes& AKey) override;
  void Encrypt(TBytes& ABuffer) override;
  // The transform of ABuffer from AFrom on.
  void EncryptFrom(TBytes& ABuffer, size_t AFrom);

 private:
  std::shared_ptr<const TBytes> FKey = std::make_shared<const TBytes>();
};

class TQ3XXorDecrypter : public TInterfacedObject, public IQ3XDecrypt {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDecrypt)
  void SetKey(const TBytes& AKey) override;
  void Decrypt(TBytes& ABuffer) override;
  void DecryptFrom(TBytes& ABuffer, size_t AFrom);

 private:
  std::shared_ptr<const TBytes> FKey = std::make_shared<const TBytes>();
};

class TQ3XCommObfuscatorAndMsgBuilder : public TInterfacedObject,
                                        public IQ3XRemoteGatewayMsgBuilder,
                                        public IQ3XKeySetup {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XRemoteGatewayMsgBuilder, IQ3XKeySetup)
  // AMSgBuilder is required (assertion "namb").
  explicit TQ3XCommObfuscatorAndMsgBuilder(Ptr<IQ3XRemoteGatewayMsgBuilder> AMSgBuilder);
  void SetKey(const TBytes& AKey) override;
  // The inner builder's block, scrambled in place from byte 13 on.
  TQ3XCommMsg BuildMsg(const Ptr<IQ3XCommReceivedMsg>& AMsg, const TQ3XCommAddressArray& ATargetAddressList,
                       TQ3XMsgPriority AMsgPriority, bool AMsgReliable) override;

 private:
  Ptr<IQ3XRemoteGatewayMsgBuilder> FMSgBuilder;
  Ptr<TQ3XXorEncrypter> FEncrypter;
};

class TQ3XCommDeObfuscatorAndMsgParser : public TInterfacedObject, public IQ3XCommMsgParser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommMsgParser)
  // Unscrambles AMsg in place (a block of 13 bytes or more, from byte 13 on)
  // and parses it; the parse errors of the plain parser reach the caller.
  TQ3XCommDeObfuscatorAndMsgParser(const TQ3XByteArray& AMsg, const TBytes& AKey);
  Ptr<IQ3XCommReceivedMsg> GetMsg() override { return FCommMsgParser->GetMsg(); }
  const TQ3XCommAddressArray& GetDestinations() override { return FCommMsgParser->GetDestinations(); }

 private:
  Ptr<TQ3XCommMsgParser> FCommMsgParser;
};

}  // namespace q3x
