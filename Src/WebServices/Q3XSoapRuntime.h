// Our SOAP 1.1 runtime for the management server's document-literal
// services: the operation element holds arg0, arg1 ... and the answer's
// holds return. Requests are written as text by TQ3XSoapWriter; answers are
// parsed (no network access, entities or DTDs) into a small element tree.
// Records describe their members once, in a constexpr field table, from which
// writing and reading both come; each optional member keeps whether it was
// specified and whether it was nil.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

// A SOAP fault: the fault text as message, the detail element as XML.
class ERemotableException : public Exception {
 public:
  ERemotableException(std::string AFaultString, std::string AFaultCode, std::string ADetailXml)
      : Exception(std::move(AFaultString)),
        FFaultCode(std::move(AFaultCode)),
        FDetail(std::move(ADetailXml)) {}
  const std::string& FaultCode() const { return FFaultCode; }
  const std::string& FaultDetail() const { return FDetail; }

 private:
  std::string FFaultCode, FDetail;
};

// An HTTP answer that is no SOAP answer: its status (0 when none came).
class ESOAPHTTPException : public Exception {
 public:
  ESOAPHTTPException(int AStatusCode, std::string AMessage)
      : Exception(std::move(AMessage)), FStatusCode(AStatusCode) {}
  int StatusCode() const { return FStatusCode; }

 private:
  int FStatusCode;
};

namespace soap {

// One parsed element: local name, namespace URI, text content, attributes
// (local name, value) and element children in document order.
struct TSoapNode {
  std::string Name;
  std::string Ns;
  std::string Text;
  bool Nil = false;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<TSoapNode> Children;

  const TSoapNode* Child(std::string_view ALocalName) const;
  std::vector<const TSoapNode*> ChildrenNamed(std::string_view ALocalName) const;
  std::string Attribute(std::string_view ALocalName) const;
};

// Parses a whole document and returns its root element; malformed XML
// raises Exception.
TSoapNode ParseXml(std::string_view AText);
// The answer to a call: the first child of the envelope's Body (an empty
// node when the Body is empty). A Fault raises ERemotableException; text
// that is not XML or not a SOAP envelope raises Exception. AAnswer is
// released once it is parsed, and the parsed document while the nodes are
// built, so that the answer is never held twice.
TSoapNode ReadSoapAnswer(std::string& AAnswer);
// The detail element of a SOAP answer's Fault as a standalone XML document
// (namespaces declared on its ancestors kept); empty when there is none.
std::string ParseDetailXml(std::string_view ADocument);

// Writes elements as text, escaping what needs it. When the output must grow
// it moves to a larger buffer and wipes the old one, since a request may hold
// a password.
class TQ3XSoapWriter {
 public:
  explicit TQ3XSoapWriter(std::string& AOut) : FOut(AOut) {}
  void Raw(std::string_view AText);
  // "<name attrs>"; AAttributes is written as given (already escaped).
  void Open(std::string_view AName, std::string_view AAttributes = {});
  void Close(std::string_view AName);
  void Text(std::string_view AText);
  void Element(std::string_view AName, std::string_view AText);
  void NilElement(std::string_view AName);
  std::string& Out() { return FOut; }

 private:
  void Raw(char AChar) { Raw(std::string_view(&AChar, 1)); }
  std::string& FOut;
};
std::string XmlEscape(std::string_view AText);

// An optional member: absent (not specified), nil, or a value.
template <class T>
struct TOpt {
  std::optional<T> Value;
  bool Nil = false;
  bool Specified() const { return Value.has_value() || Nil; }
  void Set(T AValue) {
    Value = std::move(AValue);
    Nil = false;
  }
  void SetNil() {
    Value.reset();
    Nil = true;
  }
  // The value, or T's empty value when absent.
  T Get() const { return Value ? *Value : T{}; }
};

template <class R, class M>
struct TSoapField {
  std::string_view Name;
  M R::*Member;
  bool Nillable = false;
  std::string_view Item;  // array item element; empty: the element repeats
};
template <class R, class M>
constexpr TSoapField<R, M> Field(std::string_view AName, M R::*AMember, bool ANillable = false,
                                 std::string_view AItem = {}) {
  return {AName, AMember, ANillable, AItem};
}

template <class T>
concept SoapRecord = requires {
  T::Fields;
};

// An enumeration that travels as the text of its value: a function
// SoapEnumNames(E), found by argument-dependent lookup, gives the wire text of
// each value in ordinal order. Q3X_SOAP_ENUM declares one from a value list.
template <class T>
concept SoapEnum = std::is_enum_v<T> && requires(T v) {
  { SoapEnumNames(v) } -> std::convertible_to<std::span<const std::string_view>>;
};
template <SoapEnum E>
std::string_view EnumText(E AValue) {
  const std::span<const std::string_view> names = SoapEnumNames(E{});
  const auto i = static_cast<size_t>(AValue);
  return i < names.size() ? names[i] : std::string_view{};
}
// The value whose wire text is exactly AText; false when there is none.
template <SoapEnum E>
bool EnumFromText(std::string_view AText, E& AValue) {
  const std::span<const std::string_view> names = SoapEnumNames(E{});
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == AText) {
      AValue = static_cast<E>(i);
      return true;
    }
  return false;
}
[[noreturn]] void RaiseUnknownEnumText(std::string_view AElement, std::string_view AText);

#define Q3X_SOAP_ENUM_VALUE_(V) V,
#define Q3X_SOAP_ENUM_TEXT_(V) #V,
// enum class NAME with the listed values (ordinals from 0), whose names are
// their wire texts.
#define Q3X_SOAP_ENUM(NAME, VALUES)                                            \
  enum class NAME { VALUES(Q3X_SOAP_ENUM_VALUE_) };                            \
  inline std::span<const std::string_view> SoapEnumNames(NAME) {               \
    static constexpr std::string_view Names[] = {VALUES(Q3X_SOAP_ENUM_TEXT_)}; \
    return Names;                                                              \
  }

void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, const std::string& V);
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, int32_t V);
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, int64_t V);
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, bool V);
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, double V);
// The password fields of requests: written from the held bytes, never kept
// in a plain string.
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, const TQ3XSecureString& V);
// Date-times of the records are on the local clock: written as UTC
// ("2026-06-01T08:00:00.000Z"; a local time that never occurs raises
// ELocalTimeInvalid), read back to the local clock with the offset the text
// carries (none: local).
void WriteScalar(TQ3XSoapWriter& W, std::string_view AName, TDateTime V);
void ReadScalar(const TSoapNode& N, std::string& V);
void ReadScalar(const TSoapNode& N, int32_t& V);
void ReadScalar(const TSoapNode& N, int64_t& V);
void ReadScalar(const TSoapNode& N, bool& V);
void ReadScalar(const TSoapNode& N, double& V);
void ReadScalar(const TSoapNode& N, TQ3XSecureString& V);
void ReadScalar(const TSoapNode& N, TDateTime& V);

template <class T>
void WriteValue(TQ3XSoapWriter& W, std::string_view AName, const T& V, std::string_view AItem = {});
template <class T>
void ReadValue(const TSoapNode& N, T& V, std::string_view AItem = {});

template <SoapRecord R>
void WriteRecordContent(TQ3XSoapWriter& W, const R& ARecord) {
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              const auto& opt = ARecord.*(f.Member);
              if (opt.Nil)
                W.NilElement(f.Name);
              else if (opt.Value)
                WriteValue(W, f.Name, *opt.Value, f.Item);
            }(),
            ...);
      },
      R::Fields);
}

// The elements AAll, all of one name, hold an array in one of two shapes:
// one wrapper element whose children named AItem are the items, or the
// items themselves, repeated. A single element is the wrapper when it is
// nil, empty (no child, blank text) or when its first child is named AItem;
// one holding text is the one item of the repeated shape.
inline bool IsArrayWrapper(const std::vector<const TSoapNode*>& AAll, std::string_view AItem) {
  if (AItem.empty() || AAll.size() != 1) return false;
  const TSoapNode& n = *AAll[0];
  if (n.Nil) return true;
  if (n.Children.empty()) return n.Text.find_first_not_of(" \t\r\n") == std::string::npos;
  return n.Children[0].Name == AItem;
}

template <SoapRecord R>
void ReadRecordContent(const TSoapNode& N, R& ARecord) {
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              auto& opt = ARecord.*(f.Member);
              using TValue = std::remove_reference_t<decltype(*opt.Value)>;
              opt = {};
              if constexpr (requires(TValue v) { v.push_back(v.front()); } &&
                            !std::is_same_v<TValue, std::string>) {
                // Arrays: named items inside one element, or the element
                // itself repeated.
                const std::vector<const TSoapNode*> all = N.ChildrenNamed(f.Name);
                if (all.empty()) return;
                TValue items;
                const bool wrapped = IsArrayWrapper(all, f.Item);
                if (wrapped && all[0]->Nil) {
                  opt.SetNil();
                  return;
                }
                const std::vector<const TSoapNode*> nodes = wrapped ? all[0]->ChildrenNamed(f.Item) : all;
                for (const TSoapNode* n : nodes) {
                  typename TValue::value_type item{};
                  ReadValue(*n, item);
                  items.push_back(std::move(item));
                }
                opt.Set(std::move(items));
              } else {
                const TSoapNode* n = N.Child(f.Name);
                if (!n) return;
                if (n->Nil) {
                  opt.SetNil();
                  return;
                }
                TValue v{};
                ReadValue(*n, v);
                opt.Set(std::move(v));
              }
            }(),
            ...);
      },
      R::Fields);
}

template <class T>
void WriteValue(TQ3XSoapWriter& W, std::string_view AName, const T& V, std::string_view AItem) {
  if constexpr (SoapRecord<T>) {
    W.Open(AName);
    WriteRecordContent(W, V);
    W.Close(AName);
  } else if constexpr (requires {
                         V.begin();
                         V.size();
                         typename T::value_type;
                       } &&
                       !std::is_same_v<T, std::string>) {
    if (!AItem.empty()) W.Open(AName);
    for (const auto& item : V) WriteValue(W, AItem.empty() ? AName : AItem, item);
    if (!AItem.empty()) W.Close(AName);
  } else if constexpr (SoapEnum<T>) {
    W.Element(AName, EnumText(V));
  } else {
    WriteScalar(W, AName, V);
  }
}

template <class T>
void ReadValue(const TSoapNode& N, T& V, std::string_view) {
  if constexpr (SoapRecord<T>) {
    ReadRecordContent(N, V);
  } else if constexpr (SoapEnum<T>) {
    if (!EnumFromText(N.Text, V)) {
      // An enumeration with an error text of its own declares
      // RaiseUnknownSoapEnumText(E, text), found by argument-dependent lookup.
      if constexpr (requires { RaiseUnknownSoapEnumText(V, std::string_view{}); })
        RaiseUnknownSoapEnumText(V, N.Text);
      RaiseUnknownEnumText(N.Name, N.Text);
    }
  } else {
    ReadScalar(N, V);
  }
}

// A record parameter whose element is qualified with ANamespace
// ("<d:arg0 xmlns:d=...>"); the record's own elements stay unqualified.
template <SoapRecord R>
void WriteQualifiedRecord(TQ3XSoapWriter& W, std::string_view AName, std::string_view ANamespace,
                          const R& V) {
  const std::string name = "d:" + std::string(AName);
  W.Open(name, "xmlns:d=\"" + XmlEscape(ANamespace) + "\"");
  WriteRecordContent(W, V);
  W.Close(name);
}

// Reads a record from an element.
template <SoapRecord R>
R ReadRecord(const TSoapNode& N) {
  R r;
  ReadRecordContent(N, r);
  return r;
}

// A header sent with the calls of a port; it writes its element itself.
// AEndpoint is the URL the request goes to.
struct ISoapHeader : virtual IInterface {
  Q3X_INTERFACE(ISoapHeader, IInterface, "{6C1E2B3A-7D4F-4A59-8E0B-1F2A3B4C5D6E}")
  virtual void WriteHeader(TQ3XSoapWriter& AWriter, const std::string& AEndpoint) = 0;
};

// The transport settings of one remote-interface object.
struct TSoapTransport {
  std::string UserName;       // proxy login
  TQ3XSecureString Password;  // proxy password
  std::string Proxy;          // "host:port", empty: direct
  std::string ProxyByPass;    // hosts reached directly (";" or "," separated, "*" wildcards)
  int ConnectTimeout = 4000;
  int SendTimeout = 10000;
  int ReceiveTimeout = 10000;
};

// A file sent beside the envelope as a MIME part of its own, read from
// disk while the request is written.
struct TSoapAttachmentPart {
  std::string ContentId;  // without angle brackets
  std::string ContentType;
  std::string TransferEncoding;
  std::string FilePath;
};
using TSoapAttachmentList = std::vector<TSoapAttachmentPart>;

// The largest SOAP answer read, in bytes, decoded (the largest real answers
// are a few hundred KB); a larger one fails the call.
inline constexpr size_t KMaxSoapAnswerSize = size_t{4} << 20;

// The remote-interface object: one endpoint, its transport and the headers
// sent with every call.
class TQ3XHTTPRIO {
 public:
  std::string WSDLLocation;
  std::string URL;  // the endpoint; setting it clears WSDLLocation
  TSoapTransport HTTPWebNode;

  void SetURL(const std::string& AURL) {
    URL = AURL;
    WSDLLocation.clear();
  }
  void SendHeader(const Ptr<ISoapHeader>& AHeader);
  void ClearHeaders() { FHeaders.clear(); }

  // Posts one operation with the headers handed since the last call and
  // returns the operation's answer element (the first element of the Body).
  // AWriteArgs writes arg0, arg1 ...
  TSoapNode Invoke(std::string_view ANamespace, std::string_view AOperation,
                   const std::function<void(TQ3XSoapWriter&)>& AWriteArgs);
  // The same for arguments that may register attachments: with any, the
  // request travels as multipart/related, the envelope first, then each
  // file streamed from disk. A file that cannot be opened fails the call
  // before anything is sent.
  TSoapNode InvokeWithAttachments(
      std::string_view ANamespace, std::string_view AOperation,
      const std::function<void(TQ3XSoapWriter&, TSoapAttachmentList&)>& AWriteArgs);
  // The request text, as it would be sent (for diagnostics and tests).
  std::string BuildRequest(std::string_view ANamespace, std::string_view AOperation,
                           const std::function<void(TQ3XSoapWriter&)>& AWriteArgs);

 private:
  std::string BuildEnvelope(const std::vector<Ptr<ISoapHeader>>& AHeaders, std::string_view ANamespace,
                            std::string_view AOperation,
                            const std::function<void(TQ3XSoapWriter&)>& AWriteArgs);
  TSoapNode Post(std::string& AEnvelope, const TSoapAttachmentList& AAttachments);
  std::vector<Ptr<ISoapHeader>> FHeaders;
};

// Whether AHost is matched by the proxy bypass list.
bool HostBypassed(std::string_view AHost, std::string_view AByPass);

}  // namespace soap
}  // namespace q3x
