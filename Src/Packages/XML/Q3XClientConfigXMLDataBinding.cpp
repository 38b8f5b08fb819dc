// The Config.xml views over libxml2. Each view holds the shared document and
// its element; the document is freed with the last view.
#include "Packages/XML/Q3XClientConfigXMLDataBinding.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <charconv>
#include <cstring>
#include <memory>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFiles.h"

namespace q3x {

namespace xml_binding_detail {

// X and C only reinterpret the pointer: libxml2 keeps its strings as UTF-8 in unsigned chars, so
// no bytes are converted or copied.
inline const xmlChar* X(const char* AText) { return reinterpret_cast<const xmlChar*>(AText); }
inline const char* C(const xmlChar* AText) { return reinterpret_cast<const char*>(AText); }

// xmlFreeDoc frees every node still linked into the tree, which is why views hold plain node
// pointers beside the shared document.
struct TDocumentDeleter {
  void operator()(xmlDoc* ADoc) const noexcept { xmlFreeDoc(ADoc); }
};
using TDocument = std::shared_ptr<xmlDoc>;

// --- conversions --------------------------------------------------------

template <class T>
bool ParseDecimal(const std::string& AText, T& AValue) {
  // The whole text must be one number in T's range: "12a", " 12" and "" all fail. from_chars does
  // not accept a leading plus sign, so it is stepped over here and "+7" gives 7.
  const char* first = AText.data();
  const char* last = first + AText.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, AValue);
  return ec == std::errc() && end == last && first != last;
}

// Being noreturn, it lets the FromText functions end with this call instead of a return value.
[[noreturn]] void ConversionFailed(const std::string& AText, const char* AKind, const std::string& AName) {
  throw EXMLBindingError("'" + AText + "' is not a valid " + AKind + " value of \"" + AName + "\"");
}

template <class T>
T FromText(const std::string& AText, const std::string& AName);

template <>
std::string FromText<std::string>(const std::string& AText, const std::string&) {
  return AText;
}

template <>
bool FromText<bool>(const std::string& AText, const std::string& AName) {
  if (SameTextAscii(AText, "true")) return true;
  if (SameTextAscii(AText, "false")) return false;
  // Other numbers count as well: "0" is false, "2" and "-1" are true. An empty text is neither
  // word nor number and raises.
  int64_t number = 0;
  if (ParseDecimal(AText, number)) return number != 0;
  ConversionFailed(AText, "Boolean", AName);
}

template <>
int32_t FromText<int32_t>(const std::string& AText, const std::string& AName) {
  int32_t value = 0;
  if (!ParseDecimal(AText, value)) ConversionFailed(AText, "integer", AName);
  return value;
}

// Up to 64 bits, signed or not; the low 32 bits are kept.
template <>
uint32_t FromText<uint32_t>(const std::string& AText, const std::string& AName) {
  // The signed attempt comes first because it takes negative texts: "-1" becomes 4294967295, the
  // form ToText writes. Only values above the signed 64-bit range reach the second attempt, and
  // "4294967296" keeps its low 32 bits, which are 0.
  int64_t signedValue = 0;
  if (ParseDecimal(AText, signedValue)) return static_cast<uint32_t>(signedValue);
  uint64_t unsignedValue = 0;
  if (ParseDecimal(AText, unsignedValue)) return static_cast<uint32_t>(unsignedValue);
  ConversionFailed(AText, "unsigned", AName);
}

inline std::string ToText(const std::string& AValue) { return AValue; }
// A char pointer would choose this overload, since pointer to bool is a built-in conversion and
// pointer to std::string is not; pass texts as std::string.
inline std::string ToText(bool AValue) { return AValue ? "true" : "false"; }
inline std::string ToText(int32_t AValue) { return std::to_string(AValue); }
// The same 32 bits as a signed number: 4294967295 is written "-1".
inline std::string ToText(uint32_t AValue) { return std::to_string(static_cast<int32_t>(AValue)); }

// --- nodes --------------------------------------------------------------

// Names match by their local part (a namespace prefix is not part of it).
bool IsNamed(const xmlNode* ANode, const std::string& AName) {
  return ANode->name && AName == C(ANode->name);
}

// Looks at direct children only and compares case-sensitively; when a name occurs twice, the first
// one is used.
xmlNode* FindChildElement(xmlNode* AParent, const std::string& AName) {
  for (xmlNode* n = AParent->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && IsNamed(n, AName)) return n;
  return nullptr;
}

xmlAttr* FindAttribute(xmlNode* AElement, const std::string& AName) {
  for (xmlAttr* a = AElement->properties; a; a = a->next)
    if (a->name && AName == C(a->name)) return a;
  return nullptr;
}

// The text of an element or attribute: its one text or CDATA child, or
// nothing.
std::string NodeText(xmlNode* AFirstChild, const std::string& AName) {
  if (!AFirstChild) return {};
  // A comment beside the text, a nested element, or text followed by a CDATA section makes more
  // than one child or a child of another type, and raises rather than returning part of the
  // content.
  if (AFirstChild->next ||
      (AFirstChild->type != XML_TEXT_NODE && AFirstChild->type != XML_CDATA_SECTION_NODE))
    throw EXMLBindingError("\"" + AName + "\" does not hold a single text");
  return AFirstChild->content ? C(AFirstChild->content) : "";
}

// Also serves attributes, whose struct begins with the same fields as xmlNode. Unlinking moves
// AElement->children on to the next child, which is what ends the loop.
void ReplaceContent(xmlNode* AElement, const std::string& AText) {
  while (xmlNode* child = AElement->children) {
    xmlUnlinkNode(child);
    xmlFreeNode(child);
  }
  // The text goes in raw as a text node, so "&" and "<" are escaped by the serialiser and must not
  // be escaped beforehand. An empty text leaves no child at all, which NodeText reads back as
  // empty.
  if (!AText.empty())
    xmlAddChild(AElement, xmlNewDocTextLen(AElement->doc, X(AText.c_str()), static_cast<int>(AText.size())));
}

// With a node, writes that subtree without the XML declaration; with a null ANode, writes the
// whole document with it.
std::string Serialise(xmlDoc* ADoc, xmlNode* ANode) {
  xmlBuffer* buffer = xmlBufferCreate();
  xmlSaveCtxt* ctxt = ANode ? xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL)
                            : xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT);
  if (ANode)
    xmlSaveTree(ctxt, ANode);
  else
    xmlSaveDoc(ctxt, ADoc);
  // Closing flushes the pending output into the buffer, so the text can be taken only after this;
  // it is copied out before the buffer is freed.
  xmlSaveClose(ctxt);
  std::string text(C(xmlBufferContent(buffer)), static_cast<size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return text;
}

// --- views --------------------------------------------------------------

// What every view does with its element.
class TXMLViewBase : public TInterfacedObject, public virtual IXMLNode {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IXMLNode)

  TXMLViewBase(TDocument ADoc, xmlNode* ANode) : FDoc(std::move(ADoc)), FNode(ANode) {}

  std::string NodeName() override { return C(FNode->name); }
  // The two Has... checks leave the document unchanged, unlike the plain getters, which add what
  // they do not find.
  bool HasChildNode(const std::string& AName) override { return FindChildElement(FNode, AName) != nullptr; }
  bool HasAttribute(const std::string& AName) override { return FindAttribute(FNode, AName) != nullptr; }
  // Counts nodes of every kind, comments and texts included, not just elements.
  int32_t ChildNodeCount() override {
    int32_t n = 0;
    for (xmlNode* c = FNode->children; c; c = c->next) ++n;
    return n;
  }
  int32_t AttributeCount() override {
    int32_t n = 0;
    for (xmlAttr* a = FNode->properties; a; a = a->next) ++n;
    return n;
  }
  std::string XML() override { return Serialise(FDoc.get(), FNode); }

 protected:
  // The child element, appended empty when absent.
  xmlNode* ChildForRead(const std::string& AName) {
    // Since a missing element is created, reading through here can change what is saved later.
    if (xmlNode* found = FindChildElement(FNode, AName)) return found;
    return xmlNewChild(FNode, nullptr, X(AName.c_str()), nullptr);
  }

  // A missing element reads as empty text: a string value gives "", while Boolean and number
  // values raise because "" does not convert.
  template <class T>
  T ReadValue(const std::string& AName) {
    const std::string text = NodeText(ChildForRead(AName)->children, AName);
    return FromText<T>(text, AName);
  }
  // Adds nothing to the document. The default stands in for a missing or an empty element; a text
  // that is present but malformed still raises.
  template <class T>
  T ReadValueDef(const std::string& AName, const T& ADefault) {
    xmlNode* found = FindChildElement(FNode, AName);
    if (!found) return ADefault;
    const std::string text = NodeText(found->children, AName);
    return text.empty() ? ADefault : FromText<T>(text, AName);
  }
  template <class T>
  void WriteValue(const std::string& AName, const T& AValue) {
    ReplaceContent(ChildForRead(AName), ToText(AValue));
  }

  template <class T>
  T ReadAttribute(const std::string& AName) {
    xmlAttr* found = FindAttribute(FNode, AName);
    // Mirrors ChildForRead: a missing attribute is added with an empty value, and that empty text
    // is then converted.
    if (!found) found = xmlNewProp(FNode, X(AName.c_str()), X(""));
    return FromText<T>(NodeText(found->children, AName), AName);
  }
  template <class T>
  void WriteAttribute(const std::string& AName, const T& AValue) {
    const std::string text = ToText(AValue);
    if (xmlAttr* found = FindAttribute(FNode, AName)) {
      // The cast relies on the leading fields that xmlAttr and xmlNode share; ReplaceContent uses
      // only those.
      ReplaceContent(reinterpret_cast<xmlNode*>(found), text);
      return;
    }
    xmlNewProp(FNode, X(AName.c_str()), X(text.c_str()));
  }

  // Each call makes a new view object over the same element, so a write through one view is seen
  // by the others. The view gets its own share of the document and may outlive its parent view.
  template <class V>
  Ptr<typename V::TInterface> ChildView(const std::string& AName) {
    return Ptr<typename V::TInterface>(Make<V>(FDoc, ChildForRead(AName)));
  }

  TDocument FDoc;
  xmlNode* FNode;
};

// NAME becomes both the method names and, through #NAME, the element's tag, so renaming a value in
// its list also changes the tag read from and written to the file.
#define Q3X_XML_IMPLEMENT_VALUE(NAME, TYPE)                    \
  TYPE Get##NAME() override { return ReadValue<TYPE>(#NAME); } \
  void Set##NAME(const TYPE& AValue) override { WriteValue<TYPE>(#NAME, AValue); }
// The same setter, but the getter falls back to DEFAULT through ReadValueDef and so leaves a
// missing element missing.
#define Q3X_XML_IMPLEMENT_GUARDED(NAME, TYPE, DEFAULT)                           \
  TYPE Get##NAME() override { return ReadValueDef<TYPE>(#NAME, TYPE(DEFAULT)); } \
  void Set##NAME(const TYPE& AValue) override { WriteValue<TYPE>(#NAME, AValue); }

// VALUES is itself a macro: it is handed the two generators above and applies one of them to each
// value, so a value's kind is chosen in its list.
#define Q3X_XML_VIEW(CLASS, INTF, VALUES)                      \
  class CLASS final : public TXMLViewBase, public INTF {       \
   public:                                                     \
    using TInterface = INTF;                                   \
    Q3X_IMPLEMENTS(TXMLViewBase, INTF)                         \
    using TXMLViewBase::TXMLViewBase;                          \
    VALUES(Q3X_XML_IMPLEMENT_VALUE, Q3X_XML_IMPLEMENT_GUARDED) \
  };

Q3X_XML_VIEW(TXMLAvatarType, IXMLAvatarType, Q3X_XML_AVATAR_VALUES)
Q3X_XML_VIEW(TXMLProxyType, IXMLProxyType, Q3X_XML_PROXY_VALUES)
Q3X_XML_VIEW(TXMLConferencingType, IXMLConferencingType, Q3X_XML_CONFERENCING_VALUES)
Q3X_XML_VIEW(TXMLSkinLangType, IXMLSkinLangType, Q3X_XML_SKINLANG_VALUES)
Q3X_XML_VIEW(TXMLX3DType, IXMLX3DType, Q3X_XML_X3D_VALUES)
Q3X_XML_VIEW(TXMLNotificationType, IXMLNotificationType, Q3X_XML_NOTIFICATION_VALUES)

class TXMLRSServerType final : public TXMLViewBase, public IXMLRSServerType {
 public:
  using TInterface = IXMLRSServerType;
  Q3X_IMPLEMENTS(TXMLViewBase, IXMLRSServerType)
  using TXMLViewBase::TXMLViewBase;
  // Kept as an attribute of the element, while the values in the list below are child elements.
  // Its text must convert to a Boolean, so an empty one raises.
  bool GetIsPublic() override { return ReadAttribute<bool>("IsPublic"); }
  void SetIsPublic(const bool& AValue) override { WriteAttribute("IsPublic", AValue); }
  Q3X_XML_RSSERVER_VALUES(Q3X_XML_IMPLEMENT_VALUE, Q3X_XML_IMPLEMENT_GUARDED)
};

// Counting, lookup and creation share this tag; an item created under another name would not be
// found again.
constexpr const char* KItemTag = "RSServer";

// Treats the element's RSServer children as an indexed list. Other children are passed over and
// hold no index: with a comment and two RSServer elements, Count is 2 and ChildNodeCount is 3.
class TXMLRSServersType final : public TXMLViewBase, public IXMLRSServersType {
 public:
  using TInterface = IXMLRSServersType;
  Q3X_IMPLEMENTS(TXMLViewBase, IXMLRSServersType)
  using TXMLViewBase::TXMLViewBase;

  bool GetUsePublicServer() override { return ReadAttribute<bool>("UsePublicServer"); }
  bool GetRememberMe() override { return ReadAttribute<bool>("RememberMe"); }
  void SetUsePublicServer(const bool& AValue) override { WriteAttribute("UsePublicServer", AValue); }
  void SetRememberMe(const bool& AValue) override { WriteAttribute("RememberMe", AValue); }

  int32_t Count() override {
    int32_t n = 0;
    for (xmlNode* c = FNode->children; c; c = c->next)
      if (IsItem(c)) ++n;
    return n;
  }
  Ptr<IXMLRSServerType> GetRSServer(int32_t AIndex) override { return View(Item(AIndex)); }
  Ptr<IXMLRSServerType> Add() override { return View(xmlNewChild(FNode, nullptr, X(KItemTag), nullptr)); }
  Ptr<IXMLRSServerType> Insert(int32_t AIndex) override {
    // An index equal to Count has no item to go before, so it appends. With two items, Insert(2)
    // adds at the end and Insert(3) raises in Item.
    if (AIndex == Count()) return Add();
    // Looked up before the new node is made, so a bad index raises with nothing allocated or
    // changed.
    xmlNode* before = Item(AIndex);
    xmlNode* item = xmlNewDocNode(FNode->doc, nullptr, X(KItemTag), nullptr);
    xmlAddPrevSibling(before, item);
    return View(item);
  }
  // Deletes from the front, as the remaining items move down by one each time. Attributes and
  // children that are not items stay.
  void Clear() override {
    while (Count() > 0) Delete(0);
  }
  void Delete(int32_t AIndex) override {
    xmlNode* item = Item(AIndex);
    // xmlFreeNode does not detach the node from its siblings and parent, so it has to be unlinked
    // first.
    xmlUnlinkNode(item);
    xmlFreeNode(item);
  }

 private:
  static bool IsItem(const xmlNode* ANode) {
    return ANode->type == XML_ELEMENT_NODE && IsNamed(ANode, KItemTag);
  }
  // n advances only on items, because IsItem is tested first. For AIndex 1 the first item compares
  // 0 and the second compares 1 and is returned. Negative indexes and those past the end reach the
  // throw.
  xmlNode* Item(int32_t AIndex) {
    int32_t n = 0;
    if (AIndex >= 0)
      for (xmlNode* c = FNode->children; c; c = c->next)
        if (IsItem(c) && n++ == AIndex) return c;
    throw EXMLBindingError(ListIndexOutOfBoundsText(AIndex));
  }
  Ptr<IXMLRSServerType> View(xmlNode* AItem) {
    return MakeAs<IXMLRSServerType, TXMLRSServerType>(FDoc, AItem);
  }
};

// The view of the root element: three texts are its attributes, and each settings group is a child
// element that its getter creates when absent.
class TXMLConfigType final : public TXMLViewBase, public IXMLConfigType {
 public:
  Q3X_IMPLEMENTS(TXMLViewBase, IXMLConfigType)
  using TXMLViewBase::TXMLViewBase;

  std::string GetVersion() override { return ReadAttribute<std::string>("version"); }
  void SetVersion(const std::string& AValue) override { WriteAttribute("version", AValue); }
  std::string GetGUIOptions() override { return ReadAttribute<std::string>("GUIOptions"); }
  void SetGUIOptions(const std::string& AValue) override { WriteAttribute("GUIOptions", AValue); }
  std::string GetInstallUUID() override { return ReadAttribute<std::string>("InstallUUID"); }
  void SetInstallUUID(const std::string& AValue) override { WriteAttribute("InstallUUID", AValue); }

  Ptr<IXMLAvatarType> GetAvatar() override { return ChildView<TXMLAvatarType>("Avatar"); }
  Ptr<IXMLRSServersType> GetRSServers() override { return ChildView<TXMLRSServersType>("RSServers"); }
  Ptr<IXMLProxyType> GetProxy() override { return ChildView<TXMLProxyType>("Proxy"); }
  Ptr<IXMLConferencingType> GetConferencing() override {
    return ChildView<TXMLConferencingType>("Conferencing");
  }
  Ptr<IXMLSkinLangType> GetSkinLang() override { return ChildView<TXMLSkinLangType>("SkinLang"); }
  // The tag starts with a small x; names compare case-sensitively, so another spelling would miss
  // the stored element and append a second one.
  Ptr<IXMLX3DType> GetX3D() override { return ChildView<TXMLX3DType>("x3D"); }
  Ptr<IXMLNotificationType> GetNotification() override {
    return ChildView<TXMLNotificationType>("Notification");
  }

  std::string DocumentXML() override { return Serialise(FDoc.get(), nullptr); }
  // The complete text is built before ReplaceFile is called, so a failure while serialising does
  // not reach the file.
  void SaveToFile(const std::string& AFileName) override { ReplaceFile(AFileName, DocumentXML()); }
};

#undef Q3X_XML_VIEW
#undef Q3X_XML_IMPLEMENT_GUARDED
#undef Q3X_XML_IMPLEMENT_VALUE

Ptr<IXMLConfigType> RootView(xmlDoc* ADoc) {
  // Takes ownership of ADoc before anything can throw, so a wrong root element below also frees
  // the document.
  TDocument doc(ADoc, TDocumentDeleter());
  xmlNode* root = xmlDocGetRootElement(ADoc);
  // A document without a root, as NewConfig passes, gets an empty Config element that the getters
  // and setters then fill.
  if (!root) {
    root = xmlNewDocNode(ADoc, nullptr, X("Config"), nullptr);
    xmlDocSetRootElement(ADoc, root);
  }
  if (!IsNamed(root, "Config"))
    throw EXMLBindingError("The root element \"" + std::string(C(root->name)) + "\" is not \"Config\"");
  return MakeAs<IXMLConfigType, TXMLConfigType>(std::move(doc), root);
}

}  // namespace xml_binding_detail

Ptr<IXMLConfigType> LoadConfig(const std::string& AFileName) {
  // No network, no entity substitution, no DTD: the file is read as it
  // stands.
  if (!FileExists(AFileName))
    throw EXMLBindingError("Cannot load \"" + AFileName + "\": the file does not exist");
  // An explicit context is used so that the error text can be read from it after a failed parse.
  xmlParserCtxt* ctxt = xmlNewParserCtxt();
  if (!ctxt) throw EXMLBindingError("Cannot create the XML parser");
  // Dropping blank nodes keeps indentation out of the child counts and lets Serialise indent the
  // tree anew. The last two flags only silence libxml2's own printing; the error is still recorded
  // in the context.
  xmlDoc* doc =
      xmlCtxtReadFile(ctxt, AFileName.c_str(), nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    const xmlError* error = xmlCtxtGetLastError(ctxt);
    // Copied because the error belongs to the context, which is freed before the throw; the loop
    // after it trims the line end libxml2 puts on its messages.
    std::string message = error && error->message ? error->message : "cannot read the file";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    xmlFreeParserCtxt(ctxt);
    throw EXMLBindingError("Cannot load \"" + AFileName + "\": " + message);
  }
  // Freeing the context leaves the parsed document alive; RootView takes it over.
  xmlFreeParserCtxt(ctxt);
  return xml_binding_detail::RootView(doc);
}

// "1.0" is the XML version for the declaration, not a version of the configuration; the version
// attribute stays absent until it is read or set.
Ptr<IXMLConfigType> NewConfig() {
  return xml_binding_detail::RootView(xmlNewDoc(xml_binding_detail::X("1.0")));
}

}  // namespace q3x
