// The HTML document of an HtmlView: a DOM held in memory (libxml2's HTML
// parser behind this header) that code reads and changes synchronously,
// while the web engine that draws it runs in another process.
//
// Every node has a number of its own (its xid; the document node has 0).
// An HtmlElement is a handle (document, xid) that is resolved at each use:
// a handle whose node left the document, or whose document is gone, acts as
// "no node". Each change is made here first and queued as a patch for the
// engine, addressed by xid; the view sends the queued patches in one call.
//
// HTML keeps every node and attribute here. The engine never parses HTML of
// this document: it gets node trees (the engine copy) written from an
// allow-list of elements and attributes, and builds the nodes itself, so it
// shows exactly that tree: no comments, no script, no raw-text elements, no
// "on…" attributes, no "javascript:" addresses. Content (what setInnerHtml
// and setOuterHtml bring, such as other people's messages) gets the narrow
// lists: no style elements, no ids, no form controls, inline style only from
// a list of properties that cannot move a box out of its place or above
// others, and each piece of content clips what it draws to its own box.
// The engine's node numbers stay in the view's bridge, never in the page.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace q3x::ui {

class HtmlDocument;

class HtmlElement {
 public:
  HtmlElement() = default;
  HtmlElement(const std::shared_ptr<HtmlDocument>& ADocument, uint64_t AXid)
      : FDocument(ADocument), FXid(AXid) {}

  // The document, while it lives and the node is still in it; null otherwise.
  std::shared_ptr<HtmlDocument> document() const;
  uint64_t xid() const { return FXid; }
  bool alive() const { return document() != nullptr; }
  bool operator==(const HtmlElement& AOther) const;

 private:
  std::weak_ptr<HtmlDocument> FDocument;
  uint64_t FXid = 0;
};

class HtmlDocument : public std::enable_shared_from_this<HtmlDocument> {
 public:
  struct Impl;
  // Parses AHtml (UTF-8). ACurrentFile is the file it was read from (empty
  // for other sources).
  static std::shared_ptr<HtmlDocument> Parse(const std::string& AHtml, const std::string& ACurrentFile = {});
  explicit HtmlDocument(std::unique_ptr<Impl> AImpl);
  ~HtmlDocument();
  HtmlDocument(const HtmlDocument&) = delete;
  HtmlDocument& operator=(const HtmlDocument&) = delete;

  const std::string& currentFile() const;
  HtmlElement root() { return {shared_from_this(), 0}; }

  // -- reading (AXid must be live: see contains)
  bool contains(uint64_t AXid) const;
  bool isElement(uint64_t AXid) const;
  // The lower-case tag name of an element; empty for other nodes.
  std::string tagName(uint64_t AXid) const;
  // AHas is false when the element has no such attribute.
  std::string attribute(uint64_t AXid, const std::string& AName, bool* AHas = nullptr) const;
  bool hasAttributes(uint64_t AXid) const;
  size_t childCount(uint64_t AXid) const;
  // The xid of child node AIndex (< childCount).
  uint64_t childAt(uint64_t AXid, size_t AIndex) const;
  // True when ANode lies below AAncestor, at any depth (not the node itself).
  bool isBelow(uint64_t ANode, uint64_t AAncestor) const;
  // The xid of the parent node; false for the document node.
  bool parentOf(uint64_t AXid, uint64_t& AParent) const;
  // The first element in document order whose "id" attribute is exactly AId.
  bool findById(const std::string& AId, uint64_t& AXid) const;
  std::string innerText(uint64_t AXid) const;
  std::string innerHtml(uint64_t AXid) const;
  std::string outerHtml(uint64_t AXid) const;
  // Input elements (input, textarea): the current value, as set or typed.
  bool isInput(uint64_t AXid) const;
  std::string value(uint64_t AXid) const;

  // -- changes (each queues its patch)
  void setAttribute(uint64_t AXid, const std::string& AName, const std::string& AValue);
  void removeAttribute(uint64_t AXid, const std::string& AName);
  void setInnerText(uint64_t AXid, const std::string& AText);
  void setInnerHtml(uint64_t AXid, const std::string& AHtml);
  // Replaces the node in its parent by the parsed nodes; nothing for the
  // document node.
  void setOuterHtml(uint64_t AXid, const std::string& AHtml);
  void setValue(uint64_t AXid, const std::string& AValue);
  // The engine's side only: marks the element so that the engine reports
  // AEvent of it (the view's event bridge), or clears the mark.
  void markEvent(uint64_t AXid, const std::string& AEvent, bool AMarked);
  bool isMarked(uint64_t AXid, const std::string& AEvent) const;
  void focus(uint64_t AXid);
  void scrollIntoView(uint64_t AXid);
  // A value typed in the engine: taken over without a patch.
  void takeTypedValue(uint64_t AXid, const std::string& AValue);

  // -- the engine's side
  // The whole document as the engine gets it: a JSON list of the document's
  // nodes, in which a text is a string and an element [xid, tag,
  // {attribute: value}, [children]].
  std::string engineCopy() const;
  // Replaces the queued patches by the whole engine copy and the marks (the
  // engine gets the document anew).
  void queueEngineCopy();
  // Whether the engine copy may hold the element ATag (AAttribute empty) or
  // its attribute AAttribute, inside an svg drawing (ASvg) or content
  // (AContent).
  static bool EngineAllows(const std::string& ATag, const std::string& AAttribute, bool ASvg, bool AContent);
  // Queues a patch of the view's own (a JSON object's text).
  void queuePatch(std::string AJsonObject);
  // The queued patches as one JSON array's text (empty when none); the
  // queue is emptied.
  std::string takePatches();
  size_t pendingPatchCount() const;
  // Drops the queued patches (the engine gets the whole document anew).
  void dropPatches();

  // Told when a patch was queued (the view schedules sending).
  std::function<void()> onPatchQueued;
  // The document's size-changed event: the panel that shows the document
  // installs it and recomputes its scrolled content.
  std::function<void()> onSizeChanged;

  Impl& impl() { return *FImpl; }

 private:
  std::unique_ptr<Impl> FImpl;
};

}  // namespace q3x::ui
