// Feeds arbitrary bytes to the reader of remote calls as a proxy server
// gets them: the method index, every argument kind (integers, characters,
// floats with their kind byte, byte strings, UTF-16 texts, interfaces by
// reference and by content). A malformed content must raise the reader's
// errors, never read outside the input nor allocate more than it holds;
// a content that reads must have taken no more bytes than it had.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/RemoteInterfaceCall/impl/Q3XRemoteCallEncodingImpl.h"
#include "Packages/RemoteInterfaceCall/impl/Q3XUnserializedObjectFactoryImpl.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

#define Q3X_IQ3XFuzzEcho_METHODS(M) M(Echo, Q3X_PARAM(int32_t, AValue))
Q3X_REMOTE_INTERFACE(IQ3XFuzzEcho, "{7D2A5C19-3E84-4B06-9F1A-C6E0B8D4A273}", Q3X_IQ3XFuzzEcho_METHODS)

#define Q3X_IQ3XFuzzTarget_METHODS(M)                                                                   \
  M(Numbers, Q3X_PARAM(int32_t, A) Q3X_PARAM(int16_t, B) Q3X_PARAM(uint8_t, C) Q3X_PARAM(bool, D)       \
                 Q3X_PARAM(int64_t, E))                                                                 \
  M(Chars, Q3X_PARAM(char, A) Q3X_PARAM(char16_t, B))                                                   \
  M(Floats, Q3X_PARAM(double, A) Q3X_PARAM(float, B) Q3X_PARAM(TQ3XCurrency, C) Q3X_PARAM(TQ3XComp, D)) \
  M(Texts, Q3X_PARAM(std::string, A) Q3X_PARAM(RawByteString, B))                                       \
  M(Objects, Q3X_PARAM(Ptr<IQ3XFuzzEcho>, A) Q3X_PARAM(Ptr<IQ3XProperties>, B))
Q3X_REMOTE_INTERFACE(IQ3XFuzzTarget, "{E1B64F37-8A2C-4D95-B0E7-3F9C5A1D6B82}", Q3X_IQ3XFuzzTarget_METHODS)

namespace {

class TFuzzEcho : public TInterfacedObject, public IQ3XFuzzEcho {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFuzzEcho)
  void Echo(int32_t) override {}
};

// Stands in for the proxy client side: a well-formed reference gives an
// object, as a proxy would.
class TFuzzReferences : public TInterfacedObject, public IQ3XInterfaceParamUnserializer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceParamUnserializer)
  IInterfacePtr UnSerializeInterfaceParam(const RawByteString&, const RawByteString& AValue) override {
    if (AValue.size() != cAutoProxyPayloadSize) throw EAssertionFailed("Assertion failure");
    return MakeAs<IInterface, TFuzzEcho>();
  }
};

Ptr<IQ3XInterfaceMethodUnSerializer> Reader() {
  static Ptr<IQ3XInterfaceMethodUnSerializer> reader = [] {
    auto registry = Make<TQ3XGenericUnSerializedObjectFactory>();
    registry->RegisterFactory(RawByteString("IQ3XProperties"),
                              MakeAs<IQ3XUnserializedObjectFactory, TQ3XPropertiesFactory>());
    auto params = MakeAs<IQ3XInterfaceParamUnserializer, TQ3XInterfaceParamUnserializer>(
        MakeAs<IQ3XInterfaceParamUnserializer, TFuzzReferences>(),
        MakeAs<IQ3XInterfaceParamUnserializer, TQ3XInterfaceParamContentUnSerializer>(
            Ptr<IQ3XGenericUnserializedObjectFactory>(registry)));
    auto r = MakeAs<IQ3XInterfaceMethodUnSerializer, TQ3XInterfaceMethodUnSerializer>(params);
    r->SetIntfMetaData(&IQ3XFuzzTarget::RemoteDescription());
    return r;
  }();
  return reader;
}

}  // namespace
}  // namespace q3x

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  using namespace q3x;
  if (ASize > 1 << 20) return 0;
  const TQ3XCommMsg content(RawByteString(AData, ASize));
  try {
    std::unique_ptr<TQ3XCallDescriptor> call = Reader()->UnserializeMethod(content);
    if (!call || call->FArgs.size() != call->FMethod->Params.size()) abort();
    size_t taken = 4;
    for (const TRemoteValue& v : call->FArgs) {
      if (v.IsEmpty()) abort();
      if (const std::string* s = std::get_if<std::string>(&v.Value)) taken += 4 + s->size() / 3;
      if (const RawByteString* b = std::get_if<RawByteString>(&v.Value)) taken += 4 + b->size();
    }
    if (taken > ASize) abort();
  } catch (const Exception&) {
  }
  return 0;
}
