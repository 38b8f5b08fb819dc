// Type descriptions of the interfaces that are called across sites: for
// each method its slot index, its parameters with their names, passing
// modes and wire types, and a caller that performs a described call on an
// object. The remote-call layer reads them from the invoke registry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Kinds of parameter types. Remote calls take integers, 8- and 16-bit
// characters, enumerations (Boolean included), floats, 64-bit integers,
// byte strings, UTF-16 texts and interfaces; the others are refused.
enum class TRemoteTypeKind : uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
  tkClassRef,
  tkPointer,
  tkProcedure
};

// Storage of integer-like kinds (and of sets).
enum class TRemoteOrdType : uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
// Float kinds; the number is the kind byte on the wire.
enum class TRemoteFloatType : uint8_t { ftSingle = 0, ftDouble = 1, ftExtended = 2, ftComp = 3, ftCurr = 4 };
enum class TRemoteParamMode : uint8_t { pmValue, pmConst, pmVar, pmOut };

struct TRemoteTypeInfo {
  TRemoteTypeKind Kind = TRemoteTypeKind::tkUnknown;
  std::string_view Name;
  TRemoteOrdType OrdType = TRemoteOrdType::otSLong;
  TRemoteFloatType FloatType = TRemoteFloatType::ftDouble;
  // Size in bytes of record and fixed-array types.
  int32_t Size = 0;
  // The interface's ID for the interface kind.
  TGUID IID;
};

struct TRemoteParamInfo {
  std::string Name;
  TRemoteParamMode Mode = TRemoteParamMode::pmConst;
  // Nil for a parameter without a type.
  const TRemoteTypeInfo* Type = nullptr;
  // A secret (password, key): logs show its size, never its value.
  bool Secret = false;
};

struct TRemoteValue;
// Performs a call on AIntf, the object's implementation of the method's
// interface (a counted reference that the caller takes over), with one
// argument per parameter.
using TRemoteMethodCaller = void (*)(void* AIntf, const TRemoteValue* AArgs);

struct TRemoteMethodInfo {
  std::string Name;
  bool HasResult = false;
  // Slot index: 3 for the first method after the three base slots.
  int32_t Index = 3;
  std::vector<TRemoteParamInfo> Params;
  TRemoteMethodCaller Call = nullptr;
  // The interface that declares the method.
  TGUID InterfaceIID;
  std::string_view InterfaceName;
};

class TQ3XVirtualInterface;
// The dynamic implementation of one interface for a virtual-interface
// object: an object that presents the interface's method table and hands
// every call to its owner.
class TQ3XInternalVirtualInterface {
 public:
  virtual ~TQ3XInternalVirtualInterface() = default;
  // The interface, as QueryInterface hands it out (no reference taken).
  virtual IInterface* Interface() noexcept = 0;
};
using TVirtualInterfaceMaker = TQ3XInternalVirtualInterface* (*)(TQ3XVirtualInterface* AOwner);

struct TRemoteInterfaceDesc {
  std::string_view Name;
  TGUID IID;
  // The parent interface; remote interfaces derive from IInterface itself.
  TGUID ParentIID = IInterface::IID;
  std::string_view ParentName = "IInterface";
  // Own methods first, in declaration order, then the ancestors' methods.
  std::vector<TRemoteMethodInfo> Methods;
  TVirtualInterfaceMaker MakeVirtualInterface = nullptr;
};

}  // namespace q3x
