// The classes of the cloud-storage data objects (interfaces and key lists
// in RESTNimbrel.h). Nested classes stand before the classes that hold them.
#pragma once

#include "WebServices/Q3XJX2.h"
#include "WebServices/RESTNimbrel.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"

namespace q3x::rest {

// Class operations by kind; those not on the interface carry no override.
#define Q3X_NB_OVR_BOX override
#define Q3X_NB_OVR_FLAG override
#define Q3X_NB_OVR_VLIST override
#define Q3X_NB_OVR_OLISTD override
#define Q3X_NB_OVR_OBJ override
#define Q3X_NB_OVR_CLS override
#define Q3X_NB_OVR_BOXC
#define Q3X_NB_OVR_VLISTC
#define Q3X_NB_OVR_SIZE
#define Q3X_NB_OVRS_BOX override
#define Q3X_NB_OVRS_FLAG override
#define Q3X_NB_OVRS_VLIST override
#define Q3X_NB_OVRS_OLISTD override
#define Q3X_NB_OVRS_OBJ override
#define Q3X_NB_OVRS_CLS override
#define Q3X_NB_OVRS_BOXC
#define Q3X_NB_OVRS_VLISTC
#define Q3X_NB_OVRS_SIZE
#define Q3X_NB_OVRS_BOXS override
#define Q3X_NB_OVR_BOXS
#define Q3X_NB_OPNAME_BOX(k) k
#define Q3X_NB_OPNAME_BOXC(k) k
#define Q3X_NB_OPNAME_BOXS(k) k
#define Q3X_NB_OPNAME_FLAG(k) k
#define Q3X_NB_OPNAME_VLIST(k) k
#define Q3X_NB_OPNAME_VLISTC(k) k
#define Q3X_NB_OPNAME_OLISTD(k) k
#define Q3X_NB_OPNAME_OBJ(k) k
#define Q3X_NB_OPNAME_CLS(k) k
#define Q3X_NB_OPNAME_SIZE(k) Size
#define Q3X_NB_CAT2(a, b) a##b
#define Q3X_NB_CAT(a, b) Q3X_NB_CAT2(a, b)
#define Q3X_NB_CLASS_OP(K, k, C)                                                          \
  Q3X_NB_TYPE_##K(C) Q3X_NB_CAT(Get, Q3X_NB_OPNAME_##K(k))() Q3X_NB_OVR_##K { return k; } \
  void Q3X_NB_CAT(Set, Q3X_NB_OPNAME_##K(k))(const Q3X_NB_TYPE_##K(C) & Value) Q3X_NB_OVRS_##K { k = Value; }
#define Q3X_NB_CLASS_FIELD_FLAG(k, C) bool k = false;
#define Q3X_NB_CLASS_FIELD_ANY(K, k, C) Q3X_NB_TYPE_##K(C) k;
#define Q3X_NB_CLASS_FIELD_BOX(k, C) Q3X_NB_CLASS_FIELD_ANY(BOX, k, C)
#define Q3X_NB_CLASS_FIELD_BOXC(k, C) Q3X_NB_CLASS_FIELD_ANY(BOXC, k, C)
#define Q3X_NB_CLASS_FIELD_BOXS(k, C) Q3X_NB_CLASS_FIELD_ANY(BOXS, k, C)
#define Q3X_NB_CLASS_FIELD_SIZE(k, C) Q3X_NB_CLASS_FIELD_ANY(SIZE, k, C)
#define Q3X_NB_CLASS_FIELD_VLIST(k, C) Q3X_NB_CLASS_FIELD_ANY(VLIST, k, C)
#define Q3X_NB_CLASS_FIELD_VLISTC(k, C) Q3X_NB_CLASS_FIELD_ANY(VLISTC, k, C)
#define Q3X_NB_CLASS_FIELD_OLISTD(k, C) Q3X_NB_CLASS_FIELD_ANY(OLISTD, k, C)
#define Q3X_NB_CLASS_FIELD_OBJ(k, C) Q3X_NB_CLASS_FIELD_ANY(OBJ, k, C)
#define Q3X_NB_CLASS_FIELD_CLS(k, C) Q3X_NB_CLASS_FIELD_ANY(CLS, k, C)
#define Q3X_NB_CLASS_FIELD(K, k, C) Q3X_NB_CLASS_FIELD_##K(k, C)

// The field-table entry of a key by kind: lists of objects under "$" and
// the field's name, objects with the class of their table.
#define Q3X_NB_KEY_BOX(k) #k
#define Q3X_NB_KEY_BOXC(k) #k
#define Q3X_NB_KEY_BOXS(k) #k
#define Q3X_NB_KEY_SIZE(k) #k
#define Q3X_NB_KEY_FLAG(k) #k
#define Q3X_NB_KEY_VLIST(k) #k
#define Q3X_NB_KEY_VLISTC(k) #k
#define Q3X_NB_KEY_OLISTD(k) "$" #k
#define Q3X_NB_KEY_OBJ(k) #k
#define Q3X_NB_KEY_CLS(k) #k
#define Q3X_NB_ATTR_BOX(C)
#define Q3X_NB_ATTR_BOXC(C)
#define Q3X_NB_ATTR_BOXS(C)
#define Q3X_NB_ATTR_SIZE(C)
#define Q3X_NB_ATTR_FLAG(C)
#define Q3X_NB_ATTR_VLIST(C)
#define Q3X_NB_ATTR_VLISTC(C)
#define Q3X_NB_ATTR_OLISTD(C) , &T##C::JX2ClassInfo
#define Q3X_NB_ATTR_OBJ(C) , &T##C::JX2ClassInfo
#define Q3X_NB_ATTR_CLS(C) , &T##C::JX2ClassInfo
#define Q3X_NB_CLASS_ENTRY(K, k, C) \
  std::make_tuple(::q3x::Q3XField(Q3X_NB_KEY_##K(k), &Self::k Q3X_NB_ATTR_##K(C))),

// The class T<NAME> on BASE (TIJX2 or TQ3XJX2Response), answering I<NAME>,
// with public fields named as its keys.
#define Q3X_NB_CLASS(NAME, BASE) \
  Q3X_JX2_CLASS_OF(NAME, BASE, Q3X_NB_KEYS_T, Q3X_NB_CLASS_OP, Q3X_NB_CLASS_FIELD, Q3X_NB_CLASS_ENTRY, public)

Q3X_NB_CLASS(NBItemCreator, TIJX2)
Q3X_NB_CLASS(NBItem, TIJX2)
Q3X_NB_CLASS(NBItems, TQ3XJX2Response)
Q3X_NB_CLASS(NBCreateShareOptions, TIJX2)
Q3X_NB_CLASS(NBCreateShareReq, TIJX2)
Q3X_NB_CLASS(NBCreateShareOptionsReq, TIJX2)
Q3X_NB_CLASS(NBCreateShareCreator, TIJX2)
Q3X_NB_CLASS(NBCreateShareItems, TIJX2)
Q3X_NB_CLASS(NBCreateShareRes, TQ3XJX2Response)
Q3X_NB_CLASS(NBGetUserToken, TIJX2)
Q3X_NB_CLASS(NBGetItems, TIJX2)
Q3X_NB_CLASS(NBGetGFoldersTree, TIJX2)
Q3X_NB_CLASS(NBGetFolderChildren, TIJX2)

}  // namespace q3x::rest
