// The content of a remote call: the method's slot index and the arguments
// in declaration order, little-endian, each by the kind of its declared
// type. Serializer chains write it on the calling site, unserializer
// chains read it back into a call descriptor on the called site.
#pragma once

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommServer.h"
#include "Packages/RemoteInterfaceCall/Q3XVirtualInterface.h"

namespace q3x {

inline constexpr char cAutoProxySerialization = 'a';
inline constexpr char cContentSerialization = 'c';
// Form "a": "a", the proxy server's address, the interface ID.
inline constexpr int32_t cAutoProxyPayloadSize = 25;

struct IQ3XInterfaceMethodSerializer : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceMethodSerializer, IInterface, "{4C9B2E61-7A3D-4F58-B1E0-8D6F3A5C9E27}")
  virtual TQ3XCommMsg SerializeMethodAndParams(const TCallDescriptor& aCall) = 0;
};

struct IQ3XInterfaceMethodSerializerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceMethodSerializerFactory, IInterface, "{B8E3D142-5C6A-4D97-A0F3-2E9C7B1D5A68}")
  virtual Ptr<IQ3XInterfaceMethodSerializer> CreateMethodSerializer() = 0;
};

struct IQ3XInterfaceParamSerializer : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceParamSerializer, IInterface, "{1E7A5F93-C2B8-4A64-9D1E-F5A3C8B0D742}")
  // The payload of an interface argument held as declared interface AIID.
  virtual RawByteString SerializeInterfaceParam(const IInterfacePtr& AIntf, const TGUID& AIID) = 0;
};

struct IQ3XInterfaceMethodUnSerializer : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceMethodUnSerializer, IInterface, "{6D2F8C34-A9E1-4B75-8C3D-0B7E5A9F1C86}")
  virtual void SetIntfMetaData(const TRemoteInterfaceDesc* AIntfMD) = 0;
  // The decoded call; every fault of the content raises.
  virtual std::unique_ptr<TQ3XCallDescriptor> UnserializeMethod(const TQ3XCommMsg& ACommMsg) = 0;
};

struct IQ3XInterfaceMethodUnSerializerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceMethodUnSerializerFactory, IInterface, "{C3A61E87-2F4D-4B9C-A5E8-9D0B6F3C7A15}")
  virtual Ptr<IQ3XInterfaceMethodUnSerializer> CreateIntfMethodUnSerializer(TQ3XMsgPriority AMsgPriority) = 0;
};

struct IQ3XInterfaceParamUnserializer : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceParamUnserializer, IInterface, "{8A4D0B56-E3C7-4F12-9B6A-5C1E8D3F0A79}")
  virtual IInterfacePtr UnSerializeInterfaceParam(const RawByteString& AInterfaceName,
                                                  const RawByteString& AValue) = 0;
};

}  // namespace q3x
