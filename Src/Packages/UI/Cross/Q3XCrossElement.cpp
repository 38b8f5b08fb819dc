#include "Packages/UI/Cross/Q3XCrossElement.h"

#include <algorithm>
#include <vector>

#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"

namespace q3x {

namespace {

// A list of live objects in creation order. An entry that goes while the list
// is walked is blanked and swept once the walk ends, so walks neither skip
// nor revisit entries.
template <class T>
class TCrossRegistry {
 public:
  void Add(T* AItem) { FItems.push_back(AItem); }
  void Remove(T* AItem) {
    auto it = std::find(FItems.begin(), FItems.end(), AItem);
    if (it == FItems.end()) return;
    if (FWalking)
      *it = nullptr;
    else
      FItems.erase(it);
  }
  // Forgets every entry (blanked while a walk runs).
  void Clear() {
    if (FWalking)
      std::fill(FItems.begin(), FItems.end(), nullptr);
    else
      FItems.clear();
  }
  template <class F>
  void ForEach(F AVisit) {
    ++FWalking;
    try {
      for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]) AVisit(FItems[i]);
    } catch (...) {
      EndWalk();
      throw;
    }
    EndWalk();
  }
  template <class F>
  T* FindFirst(F APredicate) const {
    for (T* item : FItems)
      if (item && APredicate(item)) return item;
    return nullptr;
  }

 private:
  void EndWalk() {
    if (--FWalking == 0) FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
  }
  std::vector<T*> FItems;
  int FWalking = 0;
};

// Made on first use and kept to the end of the process, so objects that go
// during exit still find them.
TCrossRegistry<TCrossDocument>& CrossDocuments() {
  static auto* registry = new TCrossRegistry<TCrossDocument>;
  return *registry;
}
TCrossRegistry<TCrossObserver>& CrossObservers() {
  static auto* registry = new TCrossRegistry<TCrossObserver>;
  return *registry;
}
bool GCrossHookInstalled = false;

// Makes THtCrossAdapter the panels' event receiver, once.
void CrossInstallEventHook() {
  if (GCrossHookInstalled) return;
  GCrossHookInstalled = true;
  ui::HtmlView::setEventHook([](const ui::HtmlElement& AElement, const std::string& AEvent) {
    THtCrossAdapter::Run(AElement, AEvent);
  });
}

// One declaration of an inline style text: its name and value as written.
struct TCrossStyleDecl {
  std::string_view Name, Value;
};

// The counted declarations: split at ";" and ":", empty parts dropped, only
// those with exactly a name and a value.
std::vector<TCrossStyleDecl> CrossParseStyle(std::string_view AStyle) {
  std::vector<TCrossStyleDecl> r;
  size_t pos = 0;
  while (pos <= AStyle.size()) {
    size_t end = AStyle.find(';', pos);
    if (end == std::string_view::npos) end = AStyle.size();
    std::string_view decl = AStyle.substr(pos, end - pos);
    pos = end + 1;
    if (decl.empty()) continue;
    std::vector<std::string_view> parts;
    size_t p = 0;
    while (p <= decl.size()) {
      size_t e = decl.find(':', p);
      if (e == std::string_view::npos) e = decl.size();
      if (e > p) parts.push_back(decl.substr(p, e - p));
      p = e + 1;
    }
    if (parts.size() == 2) r.push_back({parts[0], parts[1]});
  }
  return r;
}

bool CrossStyleNameMatches(std::string_view ADeclName, std::string_view AName) {
  return AsciiLowerCopy(TrimBlanks(ADeclName)) == AsciiLowerCopy(TrimBlanks(AName));
}

void CrossAppendDecl(std::string& AOut, std::string_view AName, std::string_view AValue) {
  AOut += AName;
  AOut += ": ";
  AOut += AValue;
  AOut += "; ";
}

}  // namespace

// ---------------------------------------------------------------------------
// TCrossElement

std::string TCrossElement::getId() {
  auto doc = FElement.document();
  return doc ? doc->attribute(FElement.xid(), "id") : std::string();
}

Ptr<ICrossElement> TCrossElement::getElementById(const std::string& AId) {
  auto doc = FElement.document();
  uint64_t xid = 0;
  if (!doc || !doc->findById(AId, xid)) return nullptr;
  return MakeAs<ICrossElement, TCrossElement>(ui::HtmlElement(doc, xid));
}

int32_t TCrossElement::childrenCount() {
  auto doc = FElement.document();
  return doc ? static_cast<int32_t>(doc->childCount(FElement.xid())) : 0;
}

Ptr<ICrossElement> TCrossElement::getChildren(int32_t AIndex) {
  auto doc = FElement.document();
  if (!doc) return nullptr;
  const size_t count = doc->childCount(FElement.xid());
  if (count == 0) return nullptr;
  if (AIndex < 0 || static_cast<size_t>(AIndex) >= count) throw EListError(ListIndexOutOfBoundsText(AIndex));
  return MakeAs<ICrossElement, TCrossElement>(ui::HtmlElement(doc, doc->childAt(FElement.xid(), AIndex)));
}

void TCrossElement::setAttribute(const std::string& AName, const std::string& AValue) {
  auto doc = FElement.document();
  if (!doc) return;
  doc->setAttribute(FElement.xid(), AName, AValue);
  ReportChange(ECrossObserverInit::attributes, FElement.xid(), false, doc);
}

std::string TCrossElement::getAttribute(const std::string& AName) {
  auto doc = FElement.document();
  return doc ? doc->attribute(FElement.xid(), AName) : std::string();
}

std::string TCrossElement::getStyleProperty(const std::string& AName) {
  auto doc = FElement.document();
  if (!doc) return {};
  const std::string style = doc->attribute(FElement.xid(), "style");
  for (const auto& d : CrossParseStyle(style))
    if (CrossStyleNameMatches(d.Name, AName)) return std::string(TrimBlanks(d.Value));
  return {};
}

void TCrossElement::setStyleProperty(const std::string& AName, const std::string& AValue) {
  auto doc = FElement.document();
  if (!doc) return;
  const std::string style = doc->attribute(FElement.xid(), "style");
  std::string text;
  bool matched = false;
  for (const auto& d : CrossParseStyle(style)) {
    if (CrossStyleNameMatches(d.Name, AName)) {
      matched = true;
      CrossAppendDecl(text, TrimBlanks(d.Name), AValue);
    } else {
      CrossAppendDecl(text, TrimBlanks(d.Name), TrimBlanks(d.Value));
    }
  }
  if (!matched) CrossAppendDecl(text, TrimBlanks(AName), TrimBlanks(AValue));
  doc->setAttribute(FElement.xid(), "style", text);
  ReportChange(ECrossObserverInit::attributes, FElement.xid(), false, doc);
}

void TCrossElement::removeStyleProperty(const std::string& AName) {
  auto doc = FElement.document();
  if (!doc) return;
  const std::string style = doc->attribute(FElement.xid(), "style");
  std::string text;
  for (const auto& d : CrossParseStyle(style))
    if (!CrossStyleNameMatches(d.Name, AName)) CrossAppendDecl(text, TrimBlanks(d.Name), TrimBlanks(d.Value));
  doc->setAttribute(FElement.xid(), "style", text);
  ReportChange(ECrossObserverInit::attributes, FElement.xid(), false, doc);
}

std::string TCrossElement::getInnertText() {
  auto doc = FElement.document();
  return doc ? doc->innerText(FElement.xid()) : std::string();
}

void TCrossElement::setInnerText(const std::string& AInnerText) {
  auto doc = FElement.document();
  if (!doc) return;
  doc->setInnerText(FElement.xid(), AInnerText);
  ReportChange(ECrossObserverInit::characterData, FElement.xid(), false, doc);
}

std::string TCrossElement::getInnerHTML() {
  auto doc = FElement.document();
  return doc ? doc->innerHtml(FElement.xid()) : std::string();
}

void TCrossElement::setInnerHTML(const std::string& AInnerHtml) {
  auto doc = FElement.document();
  if (!doc) return;
  doc->setInnerHtml(FElement.xid(), AInnerHtml);
  ReportChange(ECrossObserverInit::childList, FElement.xid(), false, doc);
}

std::string TCrossElement::getOuterHTML() {
  auto doc = FElement.document();
  return doc ? doc->outerHtml(FElement.xid()) : std::string();
}

void TCrossElement::setOuterHTML(const std::string& AOuterHtml) {
  auto doc = FElement.document();
  uint64_t parent = 0;
  if (!doc || !doc->parentOf(FElement.xid(), parent)) return;
  doc->setOuterHtml(FElement.xid(), AOuterHtml);
  ReportChange(ECrossObserverInit::childList, parent, true, doc);
}

void TCrossElement::focus() {
  if (auto doc = FElement.document()) doc->focus(FElement.xid());
}

void TCrossElement::addEventListener(const std::string& AEvent) {
  auto doc = FElement.document();
  if (!doc) return;
  doc->setAttribute(FElement.xid(), "on" + AEvent, " ");
  doc->markEvent(FElement.xid(), AEvent, true);
}

void TCrossElement::RemoveEventListener(const std::string& AEvent) {
  auto doc = FElement.document();
  if (!doc) return;
  doc->removeAttribute(FElement.xid(), "on" + AEvent);
  doc->markEvent(FElement.xid(), AEvent, false);
}

void TCrossElement::ScrollIntoView() {
  auto doc = FElement.document();
  if (!doc) return;
  TCrossDocument* owner = FirstCrossDocumentOf(doc);
  if (!owner || !owner->Control() || !owner->Control()->Panel()) return;
  owner->Control()->Panel()->scrollToElement(FElement);
}

std::string TCrossElement::getValue() {
  auto doc = FElement.document();
  return doc ? doc->value(FElement.xid()) : std::string();
}

void TCrossElement::setValue(const std::string& AValue) {
  if (auto doc = FElement.document()) doc->setValue(FElement.xid(), AValue);
}

void TCrossElement::ReportChange(ECrossObserverInit AKind, uint64_t AAnchor, bool AAnchorIsParent,
                                 const std::shared_ptr<ui::HtmlDocument>& ADocument) {
  Ptr<ICrossElement> self(this);
  CrossObservers().ForEach([&](TCrossObserver* AObserver) {
    if (!AObserver->Callback() || !AObserver->Config().Contains(AKind)) return;
    const Ptr<ICrossElement>& item = AObserver->Item();
    if (!item) return;
    if (item != self) {
      const ui::HtmlElement observed = item->TagObject();
      if (observed.document() != ADocument) return;
      const bool below = ADocument->isBelow(AAnchor, observed.xid()) ||
                         (AAnchorIsParent && AAnchor == observed.xid() && ADocument->contains(AAnchor));
      if (!below) return;
    }
    Ptr<ICrossObserver> observer(AObserver);
    const TCrossObserverProc callback = AObserver->Callback();
    callback(RCrossObserverRecord::New(AKind, self), observer);
  });
}

// ---------------------------------------------------------------------------
// TCrossDocument

TCrossDocument::TCrossDocument(TCrossControl* AControl, const std::shared_ptr<ui::HtmlDocument>& ADocument)
    : TCrossElement(ADocument ? ADocument->root() : ui::HtmlElement()),
      FCurrentFile(ADocument ? ADocument->currentFile() : std::string()),
      FControl(AControl),
      FDocument(ADocument),
      FAdapterDictionary(std::make_unique<std::map<std::string, RCrossAdaptaterData>>()) {
  CrossDocuments().Add(this);
  CrossInstallEventHook();
}

TCrossDocument::~TCrossDocument() = default;

void TCrossDocument::BeforeDestruction() noexcept {
  FControl = nullptr;
  FDocument.reset();
  FAdapterDictionary.reset();
  CrossDocuments().Remove(this);
  TCrossElement::BeforeDestruction();
}

void TCrossDocument::AddEvent(const Ptr<ICrossElement>& AElement, const std::string& AEvent, TCrossProc AProc,
                              TCrossProcParam* AParam) {
  if (!AElement || !FAdapterDictionary) return;
  AElement->addEventListener(AEvent);
  const std::string key = AElement->getId() + AEvent;
  if (!FAdapterDictionary->try_emplace(key, RCrossAdaptaterData::New(std::move(AProc), AParam)).second)
    detail::RaiseDuplicatesNotAllowed();
}

void TCrossDocument::RemoveEvent(const Ptr<ICrossElement>& AElement, const std::string& AEvent) {
  if (!AElement || !FAdapterDictionary) return;
  AElement->RemoveEventListener(AEvent);
  FAdapterDictionary->erase(AElement->getId() + AEvent);
}

void TCrossDocument::RunEvent(const Ptr<ICrossElement>& AElement, const std::string& Event) {
  if (!AElement) return;
  const std::string id = AElement->getId();
  if (id.empty()) return;
  RCrossAdaptaterData data;
  if (FindHandler(id + Event, data) && data.Proc) data.Proc(data.Param);
}

bool TCrossDocument::FindHandler(const std::string& AKey, RCrossAdaptaterData& AData) const {
  if (!FAdapterDictionary) return false;
  auto it = FAdapterDictionary->find(AKey);
  if (it == FAdapterDictionary->end()) return false;
  AData = it->second;
  return true;
}

// ---------------------------------------------------------------------------
// TCrossObserver

TCrossObserver::TCrossObserver(TCrossObserverProc ACallback) : FCallback(std::move(ACallback)) {
  CrossObservers().Add(this);
}

void TCrossObserver::Observe(const Ptr<ICrossElement>& AElement, TCrossObserverConfig AConfig) {
  FItem = AElement;
  FConfig = AConfig;
}

void TCrossObserver::Disconnect() {
  FItem = nullptr;
  FConfig = {};
}

void TCrossObserver::BeforeDestruction() noexcept {
  FCallback = nullptr;
  Disconnect();
  CrossObservers().Remove(this);
  TInterfacedObject::BeforeDestruction();
}

// ---------------------------------------------------------------------------
// The adapter and the registries

TCrossDocument* FirstCrossDocumentOf(const std::shared_ptr<ui::HtmlDocument>& ADocument) {
  if (!ADocument) return nullptr;
  return CrossDocuments().FindFirst([&](TCrossDocument* d) { return d->Document() == ADocument; });
}

void THtCrossAdapter::Run(const ui::HtmlElement& AElement, const std::string& AEvent,
                          const std::string& AScript) {
  (void)AScript;
  auto doc = AElement.document();
  if (!doc) return;
  const std::string id = doc->attribute(AElement.xid(), "id");
  if (id.empty()) return;
  TCrossDocument* owner = FirstCrossDocumentOf(doc);
  if (!owner) return;
  Ptr<ICrossDocument> keep(owner);
  RCrossAdaptaterData data;
  if (owner->FindHandler(id + AEvent, data) && data.Proc) data.Proc(data.Param);
}

void InitializeCross() { CrossInstallEventHook(); }

void FinalizeCross() {
  ui::HtmlView::setEventHook(nullptr);
  GCrossHookInstalled = false;
  CrossObservers().Clear();
  CrossDocuments().Clear();
}

}  // namespace q3x
