// The classes of the cloud-storage data objects (interfaces and key lists
// in RESTNimbrel.h). Nested classes stand before the classes that hold them.
#pragma once

#include "WebServices/Q3XJX2.h"
#include "WebServices/RESTNimbrel.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"

namespace q3x::rest {

namespace nbdetail {
// The slot of an object of class T held by its owner.
template <class T>
class TClassSlot final : public TJX2ObjectSlot {
 public:
  explicit TClassSlot(Ptr<T>& AField) : FField(AField) {}
  TIJX2* Get() const override { return FField.get(); }
  void Set(const Ptr<TIJX2>& AObject) override {
    T* obj = dynamic_cast<T*>(AObject.get());
    if (AObject && !obj) RaiseIntfCastError();
    FField = obj;
  }

 private:
  Ptr<T>& FField;
};

template <class T>
Ptr<T> CloneClass(const Ptr<T>& ASource) {
  if (!ASource) return nullptr;
  const Ptr<IJX2> copy = ASource->CloneSelf();
  return Ptr<T>(dynamic_cast<T*>(copy.get()));
}

// A plain flag seen as a boxed Boolean: always written; a decoded value
// that is not a Boolean leaves the flag as it was.
inline void VisitFlag(TJX2Visitor& V, std::string_view AKey, bool& AFlag) {
  TValue value(AFlag);
  V.Box(AKey, value);
  if (const bool* b = JX2ValueIf<bool>(value)) AFlag = *b;
}
}  // namespace nbdetail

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

// Visiting a field by kind.
#define Q3X_NB_VISIT_BOX(k, C) V.Box(#k, k);
#define Q3X_NB_VISIT_BOXC(k, C) V.Box(#k, k);
#define Q3X_NB_VISIT_BOXS(k, C) V.Box(#k, k);
#define Q3X_NB_VISIT_SIZE(k, C) V.Box(#k, k);
#define Q3X_NB_VISIT_FLAG(k, C) ::q3x::rest::nbdetail::VisitFlag(V, #k, k);
#define Q3X_NB_VISIT_VLIST(k, C) V.ValueList(#k, k);
#define Q3X_NB_VISIT_VLISTC(k, C) V.ValueList(#k, k);
#define Q3X_NB_VISIT_OLISTD(k, C) V.ObjList("$" #k, k, T##C::JX2ClassInfo());
#define Q3X_NB_VISIT_OBJ(k, C)                \
  {                                           \
    ::q3x::jx2detail::TPtrSlot<I##C> slot(k); \
    V.Object(#k, slot, T##C::JX2ClassInfo()); \
  }
#define Q3X_NB_VISIT_CLS(k, C)                       \
  {                                                  \
    ::q3x::rest::nbdetail::TClassSlot<T##C> slot(k); \
    V.Object(#k, slot, T##C::JX2ClassInfo());        \
  }
#define Q3X_NB_VISIT(K, k, C) Q3X_NB_VISIT_##K(k, C)

// Copying a field by kind, deeply.
#define Q3X_NB_COPY_VALUE(k) D.k = k;
#define Q3X_NB_COPY_PTR(k) ::q3x::jx2detail::CopyField(k, D.k);
#define Q3X_NB_COPY_BOX(k) Q3X_NB_COPY_VALUE(k)
#define Q3X_NB_COPY_BOXC(k) Q3X_NB_COPY_VALUE(k)
#define Q3X_NB_COPY_BOXS(k) Q3X_NB_COPY_VALUE(k)
#define Q3X_NB_COPY_SIZE(k) Q3X_NB_COPY_VALUE(k)
#define Q3X_NB_COPY_FLAG(k) Q3X_NB_COPY_VALUE(k)
#define Q3X_NB_COPY_VLIST(k) Q3X_NB_COPY_PTR(k)
#define Q3X_NB_COPY_VLISTC(k) Q3X_NB_COPY_PTR(k)
#define Q3X_NB_COPY_OLISTD(k) Q3X_NB_COPY_PTR(k)
#define Q3X_NB_COPY_OBJ(k) Q3X_NB_COPY_PTR(k)
#define Q3X_NB_COPY_CLS(k) D.k = ::q3x::rest::nbdetail::CloneClass(k);
#define Q3X_NB_COPY(K, k, C) Q3X_NB_COPY_##K(k)

// The class T<NAME> on BASE (TIJX2 or TQ3XJX2Response), answering I<NAME>,
// with public fields named as its keys.
#define Q3X_NB_CLASS(NAME, BASE)                                                                         \
  class T##NAME : public BASE, public virtual I##NAME {                                                  \
    using Self = T##NAME;                                                                                \
                                                                                                         \
   public:                                                                                               \
    Q3X_IMPLEMENTS(BASE, I##NAME)                                                                        \
    static const ::q3x::TJX2ClassInfo& JX2ClassInfo() {                                                  \
      static const ::q3x::TJX2ClassInfo info{"T" #NAME, &::q3x::jx2detail::NewBare<Self>, I##NAME::IID}; \
      return info;                                                                                       \
    }                                                                                                    \
    const ::q3x::TJX2ClassInfo& JX2Class() const override { return JX2ClassInfo(); }                     \
    void JX2Visit(::q3x::TJX2Visitor& V) override {                                                      \
      BASE::JX2Visit(V);                                                                                 \
      Q3X_NB_KEYS_T##NAME(Q3X_NB_VISIT)                                                                  \
    }                                                                                                    \
    Q3X_NB_KEYS_T##NAME(Q3X_NB_CLASS_OP) Q3X_NB_KEYS_T##NAME(Q3X_NB_CLASS_FIELD)                         \
                                                                                                         \
        protected : void JX2CopyTo(::q3x::TIJX2& ADest) override {                                       \
      BASE::JX2CopyTo(ADest);                                                                            \
      Self& D = static_cast<Self&>(ADest);                                                               \
      Q3X_NB_KEYS_T##NAME(Q3X_NB_COPY)                                                                   \
    }                                                                                                    \
  };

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
