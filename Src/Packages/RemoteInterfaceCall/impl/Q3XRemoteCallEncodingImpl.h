// The serializer and unserializer chains of remote calls and their
// factories.
#pragma once

#include "Packages/RemoteInterfaceCall/Q3XRemoteCallEncoding.h"
#include "Packages/RemoteInterfaceCall/Q3XUnserializedObjectFactory.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XCommMsgReader;

class TQ3XInterfaceMethodSerializer : public TInterfacedObject, public IQ3XInterfaceMethodSerializer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceMethodSerializer)
  explicit TQ3XInterfaceMethodSerializer(Ptr<IQ3XInterfaceParamSerializer> AIntfParamSerializer);
  // Refuses an empty (nil interface) argument with "i" before anything is
  // written.
  TQ3XCommMsg SerializeMethodAndParams(const TCallDescriptor& aCall) override;

 private:
  void SerializeParam(const TRemoteParamInfo& AParam, const TRemoteValue& AValue, TBytes& ABuilder);
  Ptr<IQ3XInterfaceParamSerializer> FIntfParamSerializer;
};

// By content when the object is serializable, else by reference.
class TQ3XInterfaceParamSerializer : public TInterfacedObject, public IQ3XInterfaceParamSerializer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceParamSerializer)
  TQ3XInterfaceParamSerializer(Ptr<IQ3XInterfaceParamSerializer> AAutoProxySerializer,
                               Ptr<IQ3XInterfaceParamSerializer> AContentSerializer);
  RawByteString SerializeInterfaceParam(const IInterfacePtr& AIntf, const TGUID& AIID) override;

 private:
  Ptr<IQ3XInterfaceParamSerializer> FInterfaceParamAutoProxySerializer;
  Ptr<IQ3XInterfaceParamSerializer> FInterfaceParamContentSerializer;
};

// Exposes the object through a proxy server (one per object, reused) and
// sends its address and the interface ID.
class TQ3XInterfaceParamAutoProxySerializer : public TInterfacedObject, public IQ3XInterfaceParamSerializer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceParamSerializer)
  TQ3XInterfaceParamAutoProxySerializer(Ptr<IQ3XInterfaceProxyCommObjectList> AProxyServerList,
                                        Ptr<IQ3XInterfaceProxyCommServerFactory> AProxyServerFactory);
  RawByteString SerializeInterfaceParam(const IInterfacePtr& AIntf, const TGUID& AIID) override;

 private:
  Ptr<IQ3XInterfaceProxyCommObjectList> FProxyServerList;
  Ptr<IQ3XInterfaceProxyCommServerFactory> FProxyServerFactory;
};

class TQ3XInterfaceParamContentSerializer : public TInterfacedObject, public IQ3XInterfaceParamSerializer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceParamSerializer)
  RawByteString SerializeInterfaceParam(const IInterfacePtr& AIntf, const TGUID& AIID) override;
};

class TQ3XInterfaceMethodSerializerFactory : public TInterfacedObject,
                                             public IQ3XInterfaceMethodSerializerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceMethodSerializerFactory)
  explicit TQ3XInterfaceMethodSerializerFactory(Ptr<IQ3XInterfaceProxyCommObjectList> AProxyServerList);
  // Kept weakly (the factories form a circle).
  void InitProxyServerFactory(const Ptr<IQ3XInterfaceProxyCommServerFactory>& AProxyServerFactory);
  Ptr<IQ3XInterfaceMethodSerializer> CreateMethodSerializer() override;

 private:
  Ptr<IQ3XInterfaceProxyCommObjectList> FProxyServerList;
  Ptr<IQ3XWeakRef> FProxyServerFactoryRef;
};

class TQ3XInterfaceMethodUnSerializer : public TInterfacedObject, public IQ3XInterfaceMethodUnSerializer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceMethodUnSerializer)
  explicit TQ3XInterfaceMethodUnSerializer(Ptr<IQ3XInterfaceParamUnserializer> AInterfaceParamUnSerializer);
  void SetIntfMetaData(const TRemoteInterfaceDesc* AIntfMD) override;
  std::unique_ptr<TQ3XCallDescriptor> UnserializeMethod(const TQ3XCommMsg& ACommMsg) override;

 private:
  TRemoteValue UnserializeParam(TQ3XCommMsgReader& AReader, const TRemoteParamInfo& AParam);
  Ptr<IQ3XInterfaceParamUnserializer> FInterfaceParamUnSerializer;
  const TRemoteInterfaceDesc* FIntfRTTI = nullptr;
};

class TQ3XInterfaceParamUnserializer : public TInterfacedObject, public IQ3XInterfaceParamUnserializer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceParamUnserializer)
  TQ3XInterfaceParamUnserializer(Ptr<IQ3XInterfaceParamUnserializer> AAutoProxyUnSerializer,
                                 Ptr<IQ3XInterfaceParamUnserializer> AContentUnSerializer);
  // A nil result raises "na i=<name> v=<payload>".
  IInterfacePtr UnSerializeInterfaceParam(const RawByteString& AInterfaceName,
                                          const RawByteString& AValue) override;

 private:
  Ptr<IQ3XInterfaceParamUnserializer> FInterfaceParamAutoProxyUnSerializer;
  Ptr<IQ3XInterfaceParamUnserializer> FInterfaceParamContentUnSerializer;
};

class TQ3XInterfaceParamAutoProxyUnserializer : public TInterfacedObject,
                                                public IQ3XInterfaceParamUnserializer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceParamUnserializer)
  TQ3XInterfaceParamAutoProxyUnserializer(Ptr<IQ3XInterfaceProxyCommObjectList> AProxyClientList,
                                          const Ptr<IQ3XInterfaceProxyCommClientFactory>& AProxyClientFactory,
                                          TQ3XMsgPriority AMsgPriority);
  IInterfacePtr UnSerializeInterfaceParam(const RawByteString& AInterfaceName,
                                          const RawByteString& AValue) override;

 private:
  Ptr<IQ3XInterfaceProxyCommObjectList> FProxyClientList;
  Ptr<IQ3XWeakRef> FProxyClientFactory;
  TQ3XMsgPriority FMsgPriority;
};

class TQ3XInterfaceParamContentUnSerializer : public TInterfacedObject,
                                              public IQ3XInterfaceParamUnserializer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceParamUnserializer)
  explicit TQ3XInterfaceParamContentUnSerializer(Ptr<IQ3XGenericUnserializedObjectFactory> AGenericFactory);
  IInterfacePtr UnSerializeInterfaceParam(const RawByteString& AInterfaceName,
                                          const RawByteString& AValue) override;

 private:
  Ptr<IQ3XGenericUnserializedObjectFactory> FGenericFactory;
};

class TQ3XInterfaceMethodUnSerializerFactory : public TInterfacedObject,
                                               public IQ3XInterfaceMethodUnSerializerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceMethodUnSerializerFactory)
  TQ3XInterfaceMethodUnSerializerFactory(Ptr<IQ3XInterfaceProxyCommObjectList> AProxyClientList,
                                         Ptr<IQ3XInterfaceProxyCommClientFactory> AProxyClientFactory);
  Ptr<IQ3XInterfaceMethodUnSerializer> CreateIntfMethodUnSerializer(TQ3XMsgPriority AMsgPriority) override;

 private:
  Ptr<IQ3XInterfaceProxyCommObjectList> FProxyClientList;
  Ptr<IQ3XInterfaceProxyCommClientFactory> FProxyClientFactory;
};

// ReadParamLength: a signed 32-bit count N, N >= 0 ("z") and N elements
// of AElementSize bytes left in the content ("s"), counted in 64 bits.
int32_t ReadParamLength(TQ3XCommMsgReader& AReader, int32_t AElementSize);

}  // namespace q3x
