/*
 * Turns a described interface call into a little-endian byte message and turns such a message back
 * into a call on the receiving site. On the way out the method index comes first, then the
 * arguments in declaration order; an interface argument becomes a nested payload whose first byte
 * tells whether it carries the address of a proxy server or the object's own content. On the way
 * in the same order is read against the receiver's interface description, and the first payload
 * byte picks between a proxy client and an object rebuilt from content. Apart from the kind byte
 * of floats no type tags are sent, so both sites need the same declaration, and a change to a
 * writing step needs the matching change in the reading step. The two factories assemble these
 * chains.
 */
#include "Packages/RemoteInterfaceCall/impl/Q3XRemoteCallEncodingImpl.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// The old size is kept as an offset and data() is taken only after the resize, because growing the
// vector may move its storage.
void PutLE32(TBytes& B, uint32_t V) {
  const size_t at = B.size();
  B.resize(at + 4);
  WriteLE32(B.data() + at, V);
}
void PutLE64(TBytes& B, uint64_t V) {
  const size_t at = B.size();
  B.resize(at + 8);
  WriteLE64(B.data() + at, V);
}
// AData must not point into B itself: inserting a range of a vector into that same vector is not
// allowed.
void PutBytes(TBytes& B, const void* AData, size_t ASize) {
  const uint8_t* p = static_cast<const uint8_t*>(AData);
  B.insert(B.end(), p, p + ASize);
}

// A payload that fits the 32-bit counts of the wire.
int32_t WireCount(size_t ACount) {
  // The reader takes counts as signed 32-bit values, so a size of 2^31 would arrive as a negative
  // count. It is refused here, before the message leaves.
  if (ACount > static_cast<size_t>(INT32_MAX)) throw EAssertionFailed("s");
  return static_cast<int32_t>(ACount);
}

// Puts the form byte in front of the data; TQ3XInterfaceParamUnserializer looks at that byte to
// choose the decoder.
RawByteString Payload(char AForm, const void* AData, size_t ASize) {
  RawByteString out;
  out.reserve(ASize + 1);
  out.append(&AForm, 1);
  out.append(AData, ASize);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

TQ3XInterfaceMethodSerializer::TQ3XInterfaceMethodSerializer(
    Ptr<IQ3XInterfaceParamSerializer> AIntfParamSerializer)
    : FIntfParamSerializer(std::move(AIntfParamSerializer)) {
  // Checked once here, since SerializeParam uses the pointer without testing it.
  Q3X_ASSERT(FIntfParamSerializer != nullptr, "ps");
}

// Produces the whole message for one call. For example, a method with index 3 and a single
// byte-string argument "ab" gives 03 00 00 00, then the count 02 00 00 00, then 61 62: 10 bytes.
TQ3XCommMsg TQ3XInterfaceMethodSerializer::SerializeMethodAndParams(const TCallDescriptor& aCall) {
  Q3X_ASSERT(aCall.FMethod != nullptr, "c");
  const TRemoteMethodInfo& method = *aCall.FMethod;
  // The message has no way to bring a value back, so methods with a result are refused here and
  // out and var parameters in SerializeParam.
  Q3X_ASSERT(!method.HasResult, "Afns");
  // FArgs has one leading entry that is not a parameter, so parameter i is at FArgs[i + 1] and the
  // sizes differ by one. UnserializeMethod builds its list without that entry, so there argument i
  // is at index i.
  Q3X_ASSERT(method.Params.size() + 1 == aCall.FArgs.size(), "pl");
  auto bytes = std::make_shared<TBytes>();
  bytes->reserve(4);
  PutLE32(*bytes, static_cast<uint32_t>(method.Index));
  for (size_t i = 0; i < method.Params.size(); ++i) {
    const TRemoteValue& value = aCall.FArgs[i + 1];
    // Writing nothing for a nil interface would let the other site read
    // the next argument in its place: the call is refused instead.
    if (value.IsEmpty()) throw EAssertionFailed("i");
    SerializeParam(method.Params[i], value, *bytes);
  }
  return TQ3XCommMsg(std::move(bytes));
}

// Appends one argument in the form its declared type asks for. The kind comes from AParam, not
// from the value, so std::get throws when the value holds something else. UnserializeParam has to
// consume exactly the bytes written here, or the arguments after it are read from the wrong place.
void TQ3XInterfaceMethodSerializer::SerializeParam(const TRemoteParamInfo& AParam, const TRemoteValue& AValue,
                                                   TBytes& ABuilder) {
  Q3X_ASSERT(AParam.Type != nullptr, "i");
  Q3X_ASSERT(AParam.Mode != TRemoteParamMode::pmOut, "o");
  Q3X_ASSERT(AParam.Mode != TRemoteParamMode::pmVar, "v");
  const TRemoteTypeInfo& type = *AParam.Type;
  switch (type.Kind) {
    case TRemoteTypeKind::tkInteger:
    case TRemoteTypeKind::tkEnumeration: {
      // Only the low bytes are sent, as many as the declared type takes. With a two-byte type, -2
      // goes out as FE FF, and the reader restores the sign from the type. The buffer has four
      // bytes, so the size must not exceed 4.
      const uint32_t v = static_cast<uint32_t>(std::get<int64_t>(AValue.Value));
      uint8_t le[4];
      WriteLE32(le, v);
      PutBytes(ABuilder, le, static_cast<size_t>(RemoteParamTypeSize(type)));
      return;
    }
    case TRemoteTypeKind::tkChar:
    case TRemoteTypeKind::tkWChar: {
      // Both character kinds take two bytes on the wire, whatever their own width.
      uint8_t le[2];
      WriteLE16(le, static_cast<uint16_t>(std::get<int64_t>(AValue.Value)));
      PutBytes(ABuilder, le, 2);
      return;
    }
    case TRemoteTypeKind::tkFloat:
      // The kind byte is the enumerator's numeric value, while the reader compares it with the
      // literals 0, 1, 3 and 4. Renumbering the enumeration would break that agreement.
      ABuilder.push_back(static_cast<uint8_t>(type.FloatType));
      switch (type.FloatType) {
        case TRemoteFloatType::ftSingle:
          PutLE32(ABuilder, std::bit_cast<uint32_t>(static_cast<float>(RemoteFloatAsDouble(AValue))));
          return;
        case TRemoteFloatType::ftDouble:
          PutLE64(ABuilder, std::bit_cast<uint64_t>(RemoteFloatAsDouble(AValue)));
          return;
        case TRemoteFloatType::ftComp:
          // This kind and the next travel as their 64-bit integer, not through a double, which
          // cannot hold every integer above 2^53 exactly.
          PutLE64(ABuilder, static_cast<uint64_t>(TRemoteTypeOf<TQ3XComp>::From(AValue).Value));
          return;
        case TRemoteFloatType::ftCurr:
          PutLE64(ABuilder, static_cast<uint64_t>(TRemoteTypeOf<TQ3XCurrency>::From(AValue).Scaled));
          return;
        default:
          throw EAssertionFailed("x " + std::string(type.Name));
      }
    case TRemoteTypeKind::tkInt64:
      PutLE64(ABuilder, static_cast<uint64_t>(std::get<int64_t>(AValue.Value)));
      return;
    case TRemoteTypeKind::tkLString: {
      const RawByteString& s = std::get<RawByteString>(AValue.Value);
      PutLE32(ABuilder, static_cast<uint32_t>(WireCount(s.size())));
      PutBytes(ABuilder, s.data(), s.size());
      return;
    }
    case TRemoteTypeKind::tkUString: {
      // The count is in UTF-16 units, neither bytes nor characters. A character outside the basic
      // plane, four bytes in UTF-8, becomes two units: the count is 2 and four bytes follow.
      const std::u16string units = Utf8ToUtf16(std::get<std::string>(AValue.Value));
      PutLE32(ABuilder, static_cast<uint32_t>(WireCount(units.size())));
      const size_t at = ABuilder.size();
      ABuilder.resize(at + 2 * units.size());
      for (size_t i = 0; i < units.size(); ++i) WriteLE16(ABuilder.data() + at + 2 * i, units[i]);
      return;
    }
    case TRemoteTypeKind::tkInterface: {
      const IInterfacePtr* intf = std::get_if<IInterfacePtr>(&AValue.Value);
      Q3X_ASSERT(intf != nullptr, "d");
      // The payload gets its own outer count, so the reader can cut it out of the message without
      // knowing its form.
      const RawByteString payload = FIntfParamSerializer->SerializeInterfaceParam(*intf, type.IID);
      PutLE32(ABuilder, static_cast<uint32_t>(WireCount(payload.size())));
      PutBytes(ABuilder, payload.data(), payload.size());
      return;
    }
    default:
      throw EAssertionFailed("f " + std::string(type.Name));
  }
}

TQ3XInterfaceParamSerializer::TQ3XInterfaceParamSerializer(
    Ptr<IQ3XInterfaceParamSerializer> AAutoProxySerializer,
    Ptr<IQ3XInterfaceParamSerializer> AContentSerializer)
    : FInterfaceParamAutoProxySerializer(std::move(AAutoProxySerializer)),
      FInterfaceParamContentSerializer(std::move(AContentSerializer)) {
  Q3X_ASSERT(FInterfaceParamAutoProxySerializer != nullptr, "sf");
  Q3X_ASSERT(FInterfaceParamContentSerializer != nullptr, "sl");
}

// An object that can serialize itself is sent by content, and the other site builds its own object
// from that. Anything else stays here and is reached through a proxy.
RawByteString TQ3XInterfaceParamSerializer::SerializeInterfaceParam(const IInterfacePtr& AIntf,
                                                                    const TGUID& AIID) {
  Q3X_ASSERT(AIntf != nullptr, "i");
  if (Supports<IQ3XSerializable>(AIntf))
    return FInterfaceParamContentSerializer->SerializeInterfaceParam(AIntf, AIID);
  return FInterfaceParamAutoProxySerializer->SerializeInterfaceParam(AIntf, AIID);
}

TQ3XInterfaceParamAutoProxySerializer::TQ3XInterfaceParamAutoProxySerializer(
    Ptr<IQ3XInterfaceProxyCommObjectList> AProxyServerList,
    Ptr<IQ3XInterfaceProxyCommServerFactory> AProxyServerFactory)
    : FProxyServerList(std::move(AProxyServerList)), FProxyServerFactory(std::move(AProxyServerFactory)) {
  Q3X_ASSERT(FProxyServerList != nullptr, "sl");
  Q3X_ASSERT(FProxyServerFactory != nullptr, "sf");
}

// Makes the object reachable from the other site and returns where to find it. An object that
// already has a proxy server in the list keeps using it and its address; a new server is created
// only when the lookup finds none. The empty address passed in both calls names no particular one.
RawByteString TQ3XInterfaceParamAutoProxySerializer::SerializeInterfaceParam(const IInterfacePtr& AIntf,
                                                                             const TGUID& AIID) {
  if (!AIntf) throw EAssertionFailed("i");
  Ptr<IQ3XInterfaceProxyCommServer> server;
  if (Ptr<IQ3XInterfaceProxyCommObject> found =
          FProxyServerList->GetByProxiedInterface(AIntf, AIID, TQ3XCommAddress()))
    server = As<IQ3XInterfaceProxyCommServer>(found);
  else
    server = FProxyServerFactory->CreateProxyServer(AIntf, AIID, TQ3XCommAddress());
  // 8 bytes of address followed by 16 of interface id. With the form byte in front the payload is
  // 25 bytes, the one size the reading side accepts, at offsets 1 and 9.
  uint8_t body[24];
  server->GetCommAddress().WriteTo(body);
  AIID.ToBytes(body + 8);
  return Payload(cAutoProxySerialization, body, sizeof body);
}

RawByteString TQ3XInterfaceParamContentSerializer::SerializeInterfaceParam(const IInterfacePtr& AIntf,
                                                                           const TGUID&) {
  if (!AIntf) throw EAssertionFailed("i");
  Ptr<IQ3XSerializable> serializable;
  // The condition also does work: it fills `serializable`, which the next line uses, so it has to
  // be evaluated in every build.
  Q3X_ASSERT(Supports<IQ3XSerializable>(AIntf, serializable), "s");
  const RawByteString content = serializable->Serialize();
  uint8_t length[4];
  // This inner length comes on top of the count written by SerializeParam. Content of 10 bytes
  // gives a payload of 1 + 4 + 10 = 15 bytes, and the outer count is 15.
  WriteLE32(length, static_cast<uint32_t>(WireCount(content.size())));
  RawByteString out = Payload(cContentSerialization, length, 4);
  out += content;
  return out;
}

TQ3XInterfaceMethodSerializerFactory::TQ3XInterfaceMethodSerializerFactory(
    Ptr<IQ3XInterfaceProxyCommObjectList> AProxyServerList)
    : FProxyServerList(std::move(AProxyServerList)) {
  Q3X_ASSERT(FProxyServerList != nullptr, "psl");
}

// Must run before the first CreateMethodSerializer. Only a weak reference is kept, so the caller
// has to keep the factory alive.
void TQ3XInterfaceMethodSerializerFactory::InitProxyServerFactory(
    const Ptr<IQ3XInterfaceProxyCommServerFactory>& AProxyServerFactory) {
  Q3X_ASSERT(AProxyServerFactory != nullptr, "psf");
  FProxyServerFactoryRef = WeakRef(AProxyServerFactory);
}

Ptr<IQ3XInterfaceMethodSerializer> TQ3XInterfaceMethodSerializerFactory::CreateMethodSerializer() {
  Ptr<IQ3XInterfaceProxyCommServerFactory> factory;
  // Fails when InitProxyServerFactory was not called or the factory is already gone. On success it
  // fills `factory`, and that pointer is handed to the new serializer.
  Q3X_ASSERT(WeakRefGetAs(FProxyServerFactoryRef, factory), "sf");
  auto params = MakeAs<IQ3XInterfaceParamSerializer, TQ3XInterfaceParamSerializer>(
      MakeAs<IQ3XInterfaceParamSerializer, TQ3XInterfaceParamAutoProxySerializer>(FProxyServerList, factory),
      MakeAs<IQ3XInterfaceParamSerializer, TQ3XInterfaceParamContentSerializer>());
  return MakeAs<IQ3XInterfaceMethodSerializer, TQ3XInterfaceMethodSerializer>(params);
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

int32_t ReadParamLength(TQ3XCommMsgReader& AReader, int32_t AElementSize) {
  // Reads a count and checks it against what is left of the message, so callers can size their
  // buffers from it: no count larger than the message gets that far. For example, 5 elements of 2
  // bytes with 8 bytes remaining are refused, since 10 is more than 8. The result counts elements,
  // not bytes.
  Q3X_ASSERT(AElementSize >= 1);
  uint8_t le[4];
  AReader.CopyTo(le, 4);
  const int32_t n = static_cast<int32_t>(ReadLE32(le));
  if (n < 0) throw EAssertionFailed("z");
  // In 64 bits: a UTF-16 count of 2^31 - 1 times 2 wraps in 32.
  if (static_cast<int64_t>(n) * AElementSize > static_cast<int64_t>(AReader.Remaining()))
    throw EAssertionFailed("s");
  return n;
}

TQ3XInterfaceMethodUnSerializer::TQ3XInterfaceMethodUnSerializer(
    Ptr<IQ3XInterfaceParamUnserializer> AInterfaceParamUnSerializer)
    : FInterfaceParamUnSerializer(std::move(AInterfaceParamUnSerializer)) {
  Q3X_ASSERT(FInterfaceParamUnSerializer != nullptr, "pu");
}

// Has to be called before UnserializeMethod. Only the pointer is kept, so the description must
// outlive this object and the calls it decodes, which refer to its methods and types.
void TQ3XInterfaceMethodUnSerializer::SetIntfMetaData(const TRemoteInterfaceDesc* AIntfMD) {
  CheckRemoteInterface(AIntfMD);
  FIntfRTTI = AIntfMD;
}

// Decodes one message against the interface description set before. A failure in one argument
// throws out of the loop, so a partly filled call is never returned.
std::unique_ptr<TQ3XCallDescriptor> TQ3XInterfaceMethodUnSerializer::UnserializeMethod(
    const TQ3XCommMsg& ACommMsg) {
  Q3X_ASSERT(FIntfRTTI != nullptr, "md");
  const std::vector<TRemoteMethodInfo>& methods = FIntfRTTI->Methods;
  TQ3XCommMsgReader reader(ACommMsg);
  uint8_t le[4];
  reader.CopyTo(le, 4);
  const int32_t index = static_cast<int32_t>(ReadLE32(le));
  // Index 3 stands for Methods[0], so a description with two methods accepts 3 and 4 and refuses
  // 5. Read as signed, FF FF FF FF is -1 and fails this first test. Both tests must come before
  // the subtraction and the lookup below.
  if (index < 3) throw EAssertionFailed("idx");
  if (static_cast<int64_t>(index) >= 3 + static_cast<int64_t>(methods.size())) throw EAssertionFailed("i<l");
  const TRemoteMethodInfo& method = methods[static_cast<size_t>(index - 3)];
  auto call = std::make_unique<TQ3XCallDescriptor>(&method, std::vector<TRemoteValue>(method.Params.size()));
  for (size_t i = 0; i < method.Params.size(); ++i) {
    call->FArgs[i] = UnserializeParam(reader, method.Params[i]);
    // get_if gives null for arguments of the other kinds, so only interface arguments are passed
    // on to the call.
    if (const IInterfacePtr* intf = std::get_if<IInterfacePtr>(&call->FArgs[i].Value))
      call->AddInterface(*intf);
  }
  return call;
}

TRemoteValue TQ3XInterfaceMethodUnSerializer::UnserializeParam(TQ3XCommMsgReader& AReader,
                                                               const TRemoteParamInfo& AParam) {
  Q3X_ASSERT(AParam.Type != nullptr, "t");
  const TRemoteTypeInfo& type = *AParam.Type;
  TRemoteValue value;
  value.Type = &type;
  switch (type.Kind) {
    case TRemoteTypeKind::tkInteger:
    case TRemoteTypeKind::tkEnumeration: {
      const int32_t size = RemoteParamTypeSize(type);
      // The buffer is zeroed because fewer than 8 bytes are copied into it but all 8 are read as
      // one number.
      uint8_t le[8] = {};
      AReader.CopyTo(le, size);
      int64_t v = static_cast<int64_t>(ReadLE64(le));
      // The bytes arrive zero-extended, so signed types are narrowed to get their sign back: FE FF
      // reads as 65534 and becomes -2 for otSWord. The other types keep the zero-extended value.
      switch (type.OrdType) {
        case TRemoteOrdType::otSByte:
          v = static_cast<int8_t>(v);
          break;
        case TRemoteOrdType::otSWord:
          v = static_cast<int16_t>(v);
          break;
        case TRemoteOrdType::otSLong:
          v = static_cast<int32_t>(v);
          break;
        default:
          break;
      }
      value.Value = v;
      return value;
    }
    case TRemoteTypeKind::tkChar:
    case TRemoteTypeKind::tkWChar: {
      uint8_t le[2];
      AReader.CopyTo(le, 2);
      const uint16_t code = ReadLE16(le);
      // Two bytes are consumed in both cases, but only the low one counts for tkChar: 0x0141
      // becomes 0x41.
      value.Value = static_cast<int64_t>(type.Kind == TRemoteTypeKind::tkChar ? (code & 0xFF) : code);
      return value;
    }
    case TRemoteTypeKind::tkFloat: {
      uint8_t kind = 0;
      AReader.CopyTo(&kind, 1);
      uint8_t le[8];
      // The byte from the message, not the declared type, decides how many bytes follow and how
      // they are read. FloatKind records it, because the value alone no longer shows which form
      // was sent.
      switch (kind) {
        case 0:
          AReader.CopyTo(le, 4);
          value.Value = static_cast<double>(std::bit_cast<float>(ReadLE32(le)));
          value.FloatKind = TRemoteFloatType::ftSingle;
          return value;
        case 1:
          AReader.CopyTo(le, 8);
          value.Value = std::bit_cast<double>(ReadLE64(le));
          value.FloatKind = TRemoteFloatType::ftDouble;
          return value;
        case 3:
        case 4:
          AReader.CopyTo(le, 8);
          // The integer is stored unconverted; FloatKind tells later users that it is not a plain
          // double.
          value.Value = static_cast<int64_t>(ReadLE64(le));
          value.FloatKind = kind == 3 ? TRemoteFloatType::ftComp : TRemoteFloatType::ftCurr;
          return value;
        case 2:
          throw EAssertionFailed("x " + AParam.Name);
        default:
          // An unknown kind would leave the argument missing: the call fails.
          throw EAssertionFailed("fk " + AParam.Name);
      }
    }
    case TRemoteTypeKind::tkInt64: {
      uint8_t le[8];
      AReader.CopyTo(le, 8);
      value.Value = static_cast<int64_t>(ReadLE64(le));
      return value;
    }
    case TRemoteTypeKind::tkLString: {
      const int32_t n = ReadParamLength(AReader, 1);
      RawByteString s(static_cast<size_t>(n), '\0');
      if (n > 0) AReader.CopyTo(s.data(), n);
      value.Value = std::move(s);
      return value;
    }
    case TRemoteTypeKind::tkUString: {
      const int32_t n = ReadParamLength(AReader, 2);
      std::u16string units(static_cast<size_t>(n), u'\0');
      // Units are assembled from raw bytes one by one, so the result does not depend on the byte
      // order of the machine.
      TBytes raw(static_cast<size_t>(n) * 2);
      if (n > 0) AReader.CopyTo(raw.data(), n * 2);
      for (int32_t i = 0; i < n; ++i) units[static_cast<size_t>(i)] = ReadLE16(raw.data() + 2 * i);
      value.Value = Utf16ToUtf8(units);
      return value;
    }
    case TRemoteTypeKind::tkInterface: {
      const int32_t n = ReadParamLength(AReader, 1);
      RawByteString payload(static_cast<size_t>(n), '\0');
      if (n > 0) AReader.CopyTo(payload.data(), n);
      // The declared type's name goes along because the content form carries no type of its own:
      // it is what the object factory gets to choose by.
      value.Value = FInterfaceParamUnSerializer->UnSerializeInterfaceParam(RawByteString(type.Name), payload);
      return value;
    }
    default:
      throw EAssertionFailed("ns " + AParam.Name);
  }
}

TQ3XInterfaceParamUnserializer::TQ3XInterfaceParamUnserializer(
    Ptr<IQ3XInterfaceParamUnserializer> AAutoProxyUnSerializer,
    Ptr<IQ3XInterfaceParamUnserializer> AContentUnSerializer)
    : FInterfaceParamAutoProxyUnSerializer(std::move(AAutoProxyUnSerializer)),
      FInterfaceParamContentUnSerializer(std::move(AContentUnSerializer)) {
  Q3X_ASSERT(FInterfaceParamAutoProxyUnSerializer != nullptr, "naat");
  Q3X_ASSERT(FInterfaceParamContentUnSerializer != nullptr, "nac");
}

IInterfacePtr TQ3XInterfaceParamUnserializer::UnSerializeInterfaceParam(const RawByteString& AInterfaceName,
                                                                        const RawByteString& AValue) {
  // Must precede the look at AValue[0], which an empty payload does not have.
  if (AValue.empty()) throw EAssertionFailed("se");
  IInterfacePtr result;
  if (AValue[0] == cAutoProxySerialization)
    result = FInterfaceParamAutoProxyUnSerializer->UnSerializeInterfaceParam(AInterfaceName, AValue);
  else if (AValue[0] == cContentSerialization)
    result = FInterfaceParamContentUnSerializer->UnSerializeInterfaceParam(AInterfaceName, AValue);
  else
    throw EAssertionFailed("nsm");
  // A decoder may return null, for instance when the proxy client factory is gone. That ends the
  // call here, so the called method does not receive nil, just as the sending side refuses to send
  // it.
  if (!result) throw EAssertionFailed("na i=" + AInterfaceName.str() + " v=" + AValue.str());
  return result;
}

TQ3XInterfaceParamAutoProxyUnserializer::TQ3XInterfaceParamAutoProxyUnserializer(
    Ptr<IQ3XInterfaceProxyCommObjectList> AProxyClientList,
    const Ptr<IQ3XInterfaceProxyCommClientFactory>& AProxyClientFactory, TQ3XMsgPriority AMsgPriority)
    : FProxyClientList(std::move(AProxyClientList)), FMsgPriority(AMsgPriority) {
  Q3X_ASSERT(FProxyClientList != nullptr, "pl");
  Q3X_ASSERT(AProxyClientFactory != nullptr, "na");
  // Weak, unlike the list: decoding has to cope with a factory that no longer exists.
  FProxyClientFactory = WeakRef(AProxyClientFactory);
}

IInterfacePtr TQ3XInterfaceParamAutoProxyUnserializer::UnSerializeInterfaceParam(
    const RawByteString& AInterfaceName, const RawByteString& AValue) {
  // The exact size is required, since the reads below go up to byte 24 without further checks.
  if (AValue.size() != cAutoProxyPayloadSize) throw EAssertionFailed("a25");
  const uint8_t* p = reinterpret_cast<const uint8_t*>(AValue.data());
  const TQ3XCommAddress address = TQ3XCommAddress::ReadFrom(p + 1);
  const TGUID iid = TGUID::FromBytes(p + 9);
  // An existing proxy for this address and interface is used again, so the same remote object does
  // not get a second one while the first lives. No object is passed, because at this point only
  // its address is known.
  if (Ptr<IQ3XInterfaceProxyCommObject> found =
          FProxyClientList->GetByProxiedInterface(nullptr, iid, address)) {
    void* pv = nullptr;
    // A successful QueryInterface adds a reference, which the Release below gives back. Dropping
    // either call alone would unbalance the count.
    Q3X_ASSERT(found->QueryInterface(iid, &pv) == S_OK, "INS");
    found->Release();  // `found` keeps the proxy; hand out its identity
    return Identity(found);
  }
  Ptr<IQ3XInterfaceProxyCommClientFactory> factory;
  // The priority given at construction is passed on to the new proxy client.
  if (WeakRefGetAs(FProxyClientFactory, factory))
    return factory->CreateProxyClient(iid, address, FMsgPriority);
  // Null is returned with or without a log hook; the caller turns it into a failed call.
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogWarning(nullptr, "UnserIntf pcf %s %s", {AInterfaceName.str(), AValue.str()});
  return nullptr;
}

TQ3XInterfaceParamContentUnSerializer::TQ3XInterfaceParamContentUnSerializer(
    Ptr<IQ3XGenericUnserializedObjectFactory> AGenericFactory)
    : FGenericFactory(std::move(AGenericFactory)) {
  Q3X_ASSERT(FGenericFactory != nullptr, "gf");
}

IInterfacePtr TQ3XInterfaceParamContentUnSerializer::UnSerializeInterfaceParam(
    const RawByteString& AInterfaceName, const RawByteString& AValue) {
  Q3X_ASSERT(!AInterfaceName.empty(), "es");
  Q3X_ASSERT(!AValue.empty(), "es2");
  Q3X_ASSERT(AValue[0] == cContentSerialization, "es3");
  // Form byte plus length take 5 bytes. Without this test the unsigned subtraction below would
  // wrap for a shorter payload.
  if (AValue.size() < 5) throw EReadError("Stream read error");
  const int32_t m = static_cast<int32_t>(ReadLE32(reinterpret_cast<const uint8_t*>(AValue.data()) + 1));
  const size_t available = AValue.size() - 5;
  // The stated length is limited to the bytes present, and zero or a negative length gives empty
  // content. With 9 payload bytes and a stated length of 10, 4 bytes are used.
  const size_t take = m > 0 ? std::min(static_cast<size_t>(m), available) : 0;
  return FGenericFactory->CreateObject(AInterfaceName, RawByteString(AValue.data() + 5, take));
}

TQ3XInterfaceMethodUnSerializerFactory::TQ3XInterfaceMethodUnSerializerFactory(
    Ptr<IQ3XInterfaceProxyCommObjectList> AProxyClientList,
    Ptr<IQ3XInterfaceProxyCommClientFactory> AProxyClientFactory)
    : FProxyClientList(std::move(AProxyClientList)), FProxyClientFactory(std::move(AProxyClientFactory)) {
  Q3X_ASSERT(FProxyClientList != nullptr, "pcf");
  Q3X_ASSERT(FProxyClientFactory != nullptr, "pcf");
}

// Builds a new reading chain. The priority matters only for proxy clients created from interface
// arguments; the content branch does not use it. The result still needs SetIntfMetaData before it
// can decode.
Ptr<IQ3XInterfaceMethodUnSerializer> TQ3XInterfaceMethodUnSerializerFactory::CreateIntfMethodUnSerializer(
    TQ3XMsgPriority AMsgPriority) {
  auto params = MakeAs<IQ3XInterfaceParamUnserializer, TQ3XInterfaceParamUnserializer>(
      MakeAs<IQ3XInterfaceParamUnserializer, TQ3XInterfaceParamAutoProxyUnserializer>(
          FProxyClientList, FProxyClientFactory, AMsgPriority),
      MakeAs<IQ3XInterfaceParamUnserializer, TQ3XInterfaceParamContentUnSerializer>(
          GetGenericUnSerializedObjectFactory()));
  return MakeAs<IQ3XInterfaceMethodUnSerializer, TQ3XInterfaceMethodUnSerializer>(params);
}

}  // namespace q3x
