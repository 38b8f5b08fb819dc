// A document element with a fixed inner markup whose document is a map of
// such elements by id, for code that reads templates out of a document;
// every other operation does nothing. It counts the reads of its markup.
#pragma once

#include <map>
#include <string>

#include "Packages/UI/Cross/Q3XCrossElement.h"

namespace q3x::test {

class TFakeCrossElement : public TInterfacedObject, public virtual ICrossElement {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, ICrossElement)
  using TDocument = std::map<std::string, Ptr<ICrossElement>>;
  // ADocument (may be null) outlives the element.
  TFakeCrossElement(std::string AId, std::string AInner, const TDocument* ADocument = nullptr)
      : FId(std::move(AId)), FInner(std::move(AInner)), FDocument(ADocument) {}
  std::string getId() override { return FId; }
  Ptr<ICrossElement> getElementById(const std::string& AId) override {
    if (!FDocument) return nullptr;
    const auto it = FDocument->find(AId);
    return it == FDocument->end() ? nullptr : it->second;
  }
  int32_t childrenCount() override { return 0; }
  Ptr<ICrossElement> getChildren(int32_t) override { return nullptr; }
  void setAttribute(const std::string&, const std::string&) override {}
  std::string getAttribute(const std::string&) override { return {}; }
  std::string getStyleProperty(const std::string&) override { return {}; }
  void setStyleProperty(const std::string&, const std::string&) override {}
  void removeStyleProperty(const std::string&) override {}
  std::string getInnertText() override { return FInner; }
  void setInnerText(const std::string&) override {}
  std::string getInnerHTML() override {
    ++Reads;
    return FInner;
  }
  void setInnerHTML(const std::string&) override {}
  std::string getOuterHTML() override { return FInner; }
  void setOuterHTML(const std::string&) override {}
  void focus() override {}
  void addEventListener(const std::string&) override {}
  void RemoveEventListener(const std::string&) override {}
  void ScrollIntoView() override {}
  std::string getValue() override { return {}; }
  void setValue(const std::string&) override {}
  ui::HtmlElement TagObject() override { return {}; }

  int Reads = 0;

 private:
  std::string FId, FInner;
  const TDocument* FDocument;
};

}  // namespace q3x::test
