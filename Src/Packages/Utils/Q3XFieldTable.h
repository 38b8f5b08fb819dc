// Field tables: a record class describes its members once, as a constexpr
// tuple of (key, member pointer, attribute) entries, in the order the
// members are read and written. Serializers, readers, copiers and key
// listers walk that one table, so key names and order cannot drift between
// them. The attribute is whatever a mapping needs per member (a converter,
// a nested class, a required flag); TQ3XNoFieldAttr when it needs nothing.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

namespace q3x {

struct TQ3XNoFieldAttr {};

template <class R, class M, class A = TQ3XNoFieldAttr>
struct TQ3XFieldDef {
  using Record = R;
  using Member = M;
  std::string_view Key;
  M R::*Ptr;
  A Attr{};
};

template <class R, class M>
constexpr TQ3XFieldDef<R, M> Q3XField(std::string_view AKey, M R::*APtr) {
  return {AKey, APtr, {}};
}
template <class R, class M, class A>
constexpr TQ3XFieldDef<R, M, A> Q3XField(std::string_view AKey, M R::*APtr, A AAttr) {
  return {AKey, APtr, AAttr};
}

// A class whose static Fields member is its field table.
template <class T>
concept Q3XFieldTabled = requires {
  T::Fields;
};

// Calls AFn(entry) for every entry of the table, in table order.
template <class Tuple, class F>
constexpr void Q3XForEachField(const Tuple& AFields, F&& AFn) {
  std::apply([&](const auto&... f) { (AFn(f), ...); }, AFields);
}

template <class Tuple>
constexpr size_t Q3XFieldCount(const Tuple&) {
  return std::tuple_size_v<Tuple>;
}

}  // namespace q3x
