// The encoding of one remote call and its decoding on the other site: a
// call with an integer, a 32-character text and a 1 KB byte string, and a
// call with a 50 KB argument that travels by content (a property set),
// each beside memcpy of the same values into one buffer and back out (the
// floor of any encoding of them).
#include <benchmark/benchmark.h>

#include <cstring>

#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/RemoteInterfaceCall/impl/Q3XRemoteCallEncodingImpl.h"
#include "Packages/RemoteInterfaceCall/impl/Q3XUnserializedObjectFactoryImpl.h"

namespace q3x {

// The order of the entries matters: the benchmarks below pick Small as Methods[0] and Large as
// Methods[1], so a method inserted before them would shift those indexes.
#define Q3X_IQ3XBenchCalls_METHODS(M)                                                                  \
  M(Small, Q3X_PARAM(int32_t, ANumber) Q3X_PARAM(std::string, AText) Q3X_PARAM(RawByteString, ABytes)) \
  M(Large, Q3X_PARAM(Ptr<IQ3XProperties>, ABag))
Q3X_REMOTE_INTERFACE(IQ3XBenchCalls, "{2B7E4A91-6C3D-4F58-A0E1-9D5C8B3F7A26}", Q3X_IQ3XBenchCalls_METHODS)

namespace remote_call_bench {

// By-content arguments only: no proxy servers in this benchmark.
class TNoReferences : public TInterfacedObject,
                      public IQ3XInterfaceParamSerializer,
                      public IQ3XInterfaceParamUnserializer {
 public:
  // With both interfaces on one object, the same instance can stand as the first link of the
  // writer's chain and of the reader's.
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceParamSerializer, IQ3XInterfaceParamUnserializer)
  RawByteString SerializeInterfaceParam(const IInterfacePtr&, const TGUID&) override { return {}; }
  // Answers null whatever it is given, as its counterpart above answers an empty string. An
  // argument can therefore get across only through the content links that follow this object in
  // the chains.
  IInterfacePtr UnSerializeInterfaceParam(const RawByteString&, const RawByteString&) override {
    return nullptr;
  }
};

// Builds both ends of a call in one process, the writer and the reader with matching links:
// references first, content second. The benchmarks create it before their loops, so this setup is
// not timed.
struct TChains {
  TChains() {
    auto none = Make<TNoReferences>();
    writer = MakeAs<IQ3XInterfaceMethodSerializer, TQ3XInterfaceMethodSerializer>(
        MakeAs<IQ3XInterfaceParamSerializer, TQ3XInterfaceParamSerializer>(
            Ptr<IQ3XInterfaceParamSerializer>(none),
            MakeAs<IQ3XInterfaceParamSerializer, TQ3XInterfaceParamContentSerializer>()));
    // The reader needs a factory to create the property set that Large carries. It is registered
    // under the interface's name, before the registry is handed to the content link.
    auto registry = Make<TQ3XGenericUnSerializedObjectFactory>();
    registry->RegisterFactory(RawByteString("IQ3XProperties"),
                              MakeAs<IQ3XUnserializedObjectFactory, TQ3XPropertiesFactory>());
    reader = MakeAs<IQ3XInterfaceMethodUnSerializer, TQ3XInterfaceMethodUnSerializer>(
        MakeAs<IQ3XInterfaceParamUnserializer, TQ3XInterfaceParamUnserializer>(
            Ptr<IQ3XInterfaceParamUnserializer>(none),
            MakeAs<IQ3XInterfaceParamUnserializer, TQ3XInterfaceParamContentUnSerializer>(
                Ptr<IQ3XGenericUnserializedObjectFactory>(registry))));
    // The reader gets the same description from which the benchmarks take their method entries, so
    // both ends agree on methods and parameters. It has to be set before the first
    // UnserializeMethod.
    reader->SetIntfMetaData(&IQ3XBenchCalls::RemoteDescription());
  }
  Ptr<IQ3XInterfaceMethodSerializer> writer;
  Ptr<IQ3XInterfaceMethodUnSerializer> reader;
};

// Shared by the encoding benchmark and its memcpy counterpart, so both move the same 32 and 1024
// bytes.
const std::string kText(32, 'x');
const RawByteString kBytes(1024, 'b');

void BM_RemoteCallSmall(benchmark::State& state) {
  TChains chains;
  const TRemoteMethodInfo& method = IQ3XBenchCalls::RemoteDescription().Methods[0];
  for (auto _ : state) {
    // The value list starts with an empty entry and the parameters follow from index 1, so Small's
    // three parameters take four values. The call is rebuilt in each iteration, which puts the
    // ToRemoteValue conversions inside the timing.
    TCallDescriptor call(
        &method, {TRemoteValue{}, ToRemoteValue(int32_t(7)), ToRemoteValue(kText), ToRemoteValue(kBytes)});
    const TQ3XCommMsg content = chains.writer->SerializeMethodAndParams(call);
    // The decoded call is owned here and freed at the end of the iteration, so its release is
    // timed as well.
    std::unique_ptr<TQ3XCallDescriptor> decoded = chains.reader->UnserializeMethod(content);
    benchmark::DoNotOptimize(decoded.get());
  }
}
BENCHMARK(BM_RemoteCallSmall);

void BM_RemoteCallSmallMemcpy(benchmark::State& state) {
  for (auto _ : state) {
    // 4 + 4 + 4 + 32 + 4 + 1024 = 1072 bytes. The number lies at 4, the text at 12 to 43 and the
    // bytes at 48 to 1071, ending exactly at the buffer's end. The gaps between them stay zero
    // from the vector's construction.
    std::vector<uint8_t> buffer(4 + 4 + 4 + kText.size() + 4 + kBytes.size());
    int32_t n = 7;
    size_t at = 4;
    std::memcpy(buffer.data() + at, &n, 4);
    std::memcpy(buffer.data() + at + 8, kText.data(), kText.size());
    std::memcpy(buffer.data() + at + 12 + kText.size(), kBytes.data(), kBytes.size());
    // Fresh strings receive the values, so allocating them is part of the floor. The offsets for
    // reading back use text.size(), which equals kText.size(), and so match those used for
    // writing.
    std::string text(kText.size(), '\0');
    RawByteString bytes(kBytes.size(), '\0');
    std::memcpy(&n, buffer.data() + at, 4);
    std::memcpy(text.data(), buffer.data() + at + 8, text.size());
    std::memcpy(bytes.data(), buffer.data() + at + 12 + text.size(), bytes.size());
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_RemoteCallSmallMemcpy);

void BM_RemoteCallByContent50KB(benchmark::State& state) {
  TChains chains;
  Ptr<IQ3XProperties> bag = Make<TQ3XPropertiesFactory>()->CreateProperties();
  // The bag holds one value of 51200 bytes and is filled once, before the loop; each iteration
  // encodes this same bag anew.
  bag->SetParam(RawByteString("Data"), TQ3XVariant(std::string(50 * 1024, 'd')));
  const TRemoteMethodInfo& method = IQ3XBenchCalls::RemoteDescription().Methods[1];
  for (auto _ : state) {
    // One empty entry and then the bag, following the same layout as in the small call.
    TCallDescriptor call(&method, {TRemoteValue{}, ToRemoteValue(bag)});
    const TQ3XCommMsg content = chains.writer->SerializeMethodAndParams(call);
    std::unique_ptr<TQ3XCallDescriptor> decoded = chains.reader->UnserializeMethod(content);
    benchmark::DoNotOptimize(decoded.get());
  }
}
BENCHMARK(BM_RemoteCallByContent50KB);

void BM_RemoteCallByContent50KBMemcpy(benchmark::State& state) {
  const std::string value(50 * 1024, 'd');
  for (auto _ : state) {
    // 51216 bytes: the value starts at offset 16, and the copy back must use the same offset.
    std::vector<uint8_t> buffer(value.size() + 16);
    std::memcpy(buffer.data() + 16, value.data(), value.size());
    std::string back(value.size(), '\0');
    std::memcpy(back.data(), buffer.data() + 16, back.size());
    benchmark::DoNotOptimize(back.data());
  }
}
BENCHMARK(BM_RemoteCallByContent50KBMemcpy);

}  // namespace remote_call_bench
}  // namespace q3x
