// The Cross layer's document-object API, modelled on the browser DOM:
// elements found by id, attributes, inline style properties, text and HTML
// content, focus and scrolling, input values, event handlers bound to
// element ids, and mutation observers. Views use it instead of reaching the
// HTML panel's document directly.
//
// A wrapper never owns its element: it holds a handle that is resolved at
// each use, so a wrapper whose element left the document acts as a wrapper
// without element (every operation does nothing or answers empty). Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Packages/UI/Web/Q3XUIHtmlDocument.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

class TCrossControl;

// The data handed back to an event handler. The layer only stores and passes
// it; the code that creates it fills and owns it.
class TCrossProcParam : public TObject {
 public:
  std::string ElementId;
  IInterfacePtr ItemInfos;  // the data object behind the element
  std::string Event;
  int32_t EventTag = 0;
};

// Event handlers and on-load callbacks; the parameter may be null.
using TCrossProc = std::function<void(TCrossProcParam*)>;

enum class ECrossObserverInit : uint8_t { subtree = 0, childList = 1, attributes = 2, characterData = 3 };

// A set of ECrossObserverInit: bit n for value n.
struct TCrossObserverConfig {
  uint8_t Bits = 0;
  TCrossObserverConfig() = default;
  TCrossObserverConfig(std::initializer_list<ECrossObserverInit> AInits) {
    for (auto i : AInits) Bits |= static_cast<uint8_t>(1u << static_cast<unsigned>(i));
  }
  bool Contains(ECrossObserverInit AInit) const { return Bits & (1u << static_cast<unsigned>(AInit)); }
  bool operator==(const TCrossObserverConfig&) const = default;
};

struct RCrossAdaptaterData {
  TCrossProc Proc;
  TCrossProcParam* Param = nullptr;
  static RCrossAdaptaterData New(TCrossProc AProc, TCrossProcParam* AParam) {
    return {std::move(AProc), AParam};
  }
};

struct ICrossElement : virtual IInterface {
  Q3X_INTERFACE(ICrossElement, IInterface, "{6C1F0D0E-3B8A-4E52-9E5B-2B7C1A90C101}")
  virtual std::string getId() = 0;
  // Searches the element's whole document, not only its subtree.
  virtual Ptr<ICrossElement> getElementById(const std::string& AId) = 0;
  virtual int32_t childrenCount() = 0;
  // EListError outside 0 .. childrenCount - 1.
  virtual Ptr<ICrossElement> getChildren(int32_t AIndex) = 0;
  virtual void setAttribute(const std::string& AName, const std::string& AValue) = 0;
  virtual std::string getAttribute(const std::string& AName) = 0;
  virtual std::string getStyleProperty(const std::string& AName) = 0;
  virtual void setStyleProperty(const std::string& AName, const std::string& AValue) = 0;
  virtual void removeStyleProperty(const std::string& AName) = 0;
  virtual std::string getInnertText() = 0;
  virtual void setInnerText(const std::string& AInnerText) = 0;
  virtual std::string getInnerHTML() = 0;
  virtual void setInnerHTML(const std::string& AInnerHtml) = 0;
  virtual std::string getOuterHTML() = 0;
  virtual void setOuterHTML(const std::string& AOuterHtml) = 0;
  virtual void focus() = 0;
  virtual void addEventListener(const std::string& AEvent) = 0;
  virtual void RemoveEventListener(const std::string& AEvent) = 0;
  virtual void ScrollIntoView() = 0;
  virtual std::string getValue() = 0;
  virtual void setValue(const std::string& AValue) = 0;
  // The panel document's handle of the element.
  virtual ui::HtmlElement TagObject() = 0;
};

struct ICrossDocument : virtual ICrossElement {
  Q3X_INTERFACE(ICrossDocument, ICrossElement, "{6C1F0D0E-3B8A-4E52-9E5B-2B7C1A90C102}")
  virtual std::string GetCurrentFile() = 0;
  virtual void SetCurrentFile(const std::string& Value) = 0;
  // EListError "Duplicates not allowed" when the element and event already
  // have a handler (the first one stays).
  virtual void AddEvent(const Ptr<ICrossElement>& AElement, const std::string& AEvent, TCrossProc AProc,
                        TCrossProcParam* AParam) = 0;
  virtual void RemoveEvent(const Ptr<ICrossElement>& AElement, const std::string& AEvent) = 0;
  // Runs the handler bound to the element and event, as if it happened.
  virtual void RunEvent(const Ptr<ICrossElement>& AElement, const std::string& Event) = 0;
};

struct ICrossObserver;

struct RCrossObserverRecord {
  ECrossObserverInit init;  // the kind of change
  Ptr<ICrossElement> target;
  static RCrossObserverRecord New(ECrossObserverInit AInit, const Ptr<ICrossElement>& ATarget) {
    return {AInit, ATarget};
  }
};

using TCrossObserverProc = std::function<void(const RCrossObserverRecord&, const Ptr<ICrossObserver>&)>;

struct ICrossObserver : virtual IInterface {
  Q3X_INTERFACE(ICrossObserver, IInterface, "{6C1F0D0E-3B8A-4E52-9E5B-2B7C1A90C103}")
  virtual void Observe(const Ptr<ICrossElement>& AElement, TCrossObserverConfig AConfig) = 0;
  virtual void Disconnect() = 0;
};

class TCrossElement : public TInterfacedObject, public virtual ICrossElement {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, ICrossElement)
  explicit TCrossElement(const ui::HtmlElement& AElement) : FElement(AElement) {}

  std::string getId() override;
  Ptr<ICrossElement> getElementById(const std::string& AId) override;
  int32_t childrenCount() override;
  Ptr<ICrossElement> getChildren(int32_t AIndex) override;
  void setAttribute(const std::string& AName, const std::string& AValue) override;
  std::string getAttribute(const std::string& AName) override;
  std::string getStyleProperty(const std::string& AName) override;
  void setStyleProperty(const std::string& AName, const std::string& AValue) override;
  void removeStyleProperty(const std::string& AName) override;
  std::string getInnertText() override;
  void setInnerText(const std::string& AInnerText) override;
  std::string getInnerHTML() override;
  void setInnerHTML(const std::string& AInnerHtml) override;
  std::string getOuterHTML() override;
  void setOuterHTML(const std::string& AOuterHtml) override;
  void focus() override;
  void addEventListener(const std::string& AEvent) override;
  void RemoveEventListener(const std::string& AEvent) override;
  void ScrollIntoView() override;
  std::string getValue() override;
  void setValue(const std::string& AValue) override;
  ui::HtmlElement TagObject() override { return FElement; }

 protected:
  // Tells the observers about a change of this wrapper's element; AAnchor is
  // the node whose place decides who hears it, AAnchorIsParent when it is
  // the changed element's former parent (the element itself is gone).
  void ReportChange(ECrossObserverInit AKind, uint64_t AAnchor, bool AAnchorIsParent,
                    const std::shared_ptr<ui::HtmlDocument>& ADocument);

  ui::HtmlElement FElement;
};

class TCrossDocument : public TCrossElement, public virtual ICrossDocument {
 public:
  Q3X_IMPLEMENTS(TCrossElement, ICrossDocument)
  TCrossDocument(TCrossControl* AControl, const std::shared_ptr<ui::HtmlDocument>& ADocument);
  ~TCrossDocument() override;

  std::string GetCurrentFile() override { return FCurrentFile; }
  void SetCurrentFile(const std::string& Value) override { FCurrentFile = Value; }
  void AddEvent(const Ptr<ICrossElement>& AElement, const std::string& AEvent, TCrossProc AProc,
                TCrossProcParam* AParam) override;
  void RemoveEvent(const Ptr<ICrossElement>& AElement, const std::string& AEvent) override;
  void RunEvent(const Ptr<ICrossElement>& AElement, const std::string& Event) override;

  TCrossControl* Control() const { return FControl; }
  // The control goes: the document object, which others may still hold,
  // forgets it.
  void ForgetControl() { FControl = nullptr; }
  const std::shared_ptr<ui::HtmlDocument>& Document() const { return FDocument; }
  // The handler stored under AKey; false when none.
  bool FindHandler(const std::string& AKey, RCrossAdaptaterData& AData) const;

 protected:
  void BeforeDestruction() noexcept override;

 private:
  std::string FCurrentFile;
  TCrossControl* FControl;  // not counted
  std::shared_ptr<ui::HtmlDocument> FDocument;
  std::unique_ptr<std::map<std::string, RCrossAdaptaterData>> FAdapterDictionary;
};

class TCrossObserver : public TInterfacedObject, public virtual ICrossObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, ICrossObserver)
  explicit TCrossObserver(TCrossObserverProc ACallback);

  void Observe(const Ptr<ICrossElement>& AElement, TCrossObserverConfig AConfig) override;
  void Disconnect() override;

  const TCrossObserverProc& Callback() const { return FCallback; }
  const Ptr<ICrossElement>& Item() const { return FItem; }
  TCrossObserverConfig Config() const { return FConfig; }

 protected:
  void BeforeDestruction() noexcept override;

 private:
  TCrossObserverProc FCallback;
  Ptr<ICrossElement> FItem;
  TCrossObserverConfig FConfig;
};

// The receiver of the HTML panels' element events (the panel reports an
// event of an element marked through addEventListener).
class THtCrossAdapter {
 public:
  // AScript is ignored.
  static void Run(const ui::HtmlElement& AElement, const std::string& AEvent,
                  const std::string& AScript = {});
};

// The first document object makes THtCrossAdapter the panels' event
// receiver; InitializeCross does so ahead. FinalizeCross (at shutdown)
// removes the receiver and forgets the live documents and observers.
void InitializeCross();
void FinalizeCross();

// The live document objects in creation order (for the adapter and tests).
TCrossDocument* FirstCrossDocumentOf(const std::shared_ptr<ui::HtmlDocument>& ADocument);

}  // namespace q3x
