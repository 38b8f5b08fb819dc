// The HTML panel: a control that shows one HtmlDocument in a web engine view
// (WebKitGTK behind this header, one web view per document).
//
// The document is the truth and reads synchronously; the engine draws it.
// Changes of the document reach the engine as queued patches, sent in one
// call at the next main-loop turn, or when a batch (beginPatchBatch /
// endPatchBatch) closes. The engine runs no script of the page (script
// elements and "on…" attributes never run), follows no navigation and loads
// nothing but files below the resource folder and data: addresses (a
// request filter refuses every other load before it leaves the process).
// The view's own bridge, in a script world of its own, builds the nodes
// from the document's engine copy, keeps which node is which, and reports
// the events of the elements marked through HtmlDocument::markEvent, the
// values typed into inputs and the document's height, which keeps the
// content at the bottom while scrollBottom is set. The engine loads a
// document only once the view is in a window (and the request filter is
// built), so a panel that is never shown starts no web process. Main
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Web/Q3XUIHtmlDocument.h"

namespace q3x::ui {

class HtmlView : public Control {
 public:
  // The process-wide receiver of element events: (the element, the event
  // name). Only elements marked for that event are reported.
  using EventHook = std::function<void(const HtmlElement& AElement, const std::string& AEvent)>;
  static void setEventHook(EventHook AHook);

  explicit HtmlView(Object* AOwner = nullptr);
  ~HtmlView() override;

  // The document becomes AHtml; ABaseUri resolves its relative addresses
  // (empty: none). ACurrentFile: the file it came from.
  void loadHtml(const std::string& AHtml, const std::string& ABaseUri = {},
                const std::string& ACurrentFile = {});
  // Shows ADocument (not null), a document parsed elsewhere.
  void loadDocument(std::shared_ptr<HtmlDocument> ADocument, const std::string& ABaseUri = {});
  // Reads AFileName (EFOpenError when it cannot be read; the shown document
  // stays) and shows it.
  void loadFile(const std::string& AFileName);
  // Fetches AURL (file, http or https) and shows the content.
  void loadUrl(const std::string& AURL);

  // Null before the first load.
  const std::shared_ptr<HtmlDocument>& document() const { return FDocument; }

  // Keeps the document's last line at the bottom edge while the document is
  // taller than the view.
  bool scrollBottom() const { return FScrollBottom; }
  void setScrollBottom(bool AValue);
  // Recomputes the scrolled content (the document's size-changed handler).
  void realign();
  // Scrolls the view so that the element is visible.
  void scrollToElement(const HtmlElement& AElement);

  // Patches wait while a batch is open; batches do not nest.
  void beginPatchBatch();
  void endPatchBatch();
  // Sends the queued patches now (one engine call).
  void flushPatches();

  // -- state of the engine side
  bool engineLoaded() const { return FEngineLoaded; }
  // The document's laid-out height as the engine last reported it.
  float documentHeight() const { return FDocumentHeight; }
  // Engine calls that carried patches, realigns run (for tests).
  int patchCallCount() const { return FPatchCalls; }
  int realignCount() const { return FRealigns; }
  // Navigations refused since creation.
  int refusedNavigationCount() const { return FRefusedNavigations; }
  // Called with the address of each link click the view refused (the view
  // itself never follows it); the receiver decides whether to open it.
  std::function<void(const std::string& AURL)> onLinkRefused;

  // The document is laid out without a doctype (quirks mode: unitless
  // sizes in style sheets hold); takes effect at the next load.
  void setQuirksMode(bool AValue) { FQuirks = AValue; }
  // Adds ACss as one more user style sheet of the view; earlier sheets stay
  // and later rules win.
  void addUserStyleSheet(const std::string& ACss);
  int userStyleSheetCount() const { return static_cast<int>(FUserStyleSheets.size()); }
  const std::vector<std::string>& userStyleSheets() const { return FUserStyleSheets; }
  // Runs ADone once all patches sent so far were applied by the engine.
  void whenApplied(std::function<void()> ADone);
  // The element's rectangle in the view's coordinates, as laid out; false
  // when the element is not shown.
  void queryElementRect(const HtmlElement& AElement, std::function<void(bool, RectF)> ADone);
  // A picture of the visible part of the view.
  void snapshot(std::function<void(bool, const Bitmap&)> ADone);

  struct Engine;

 private:
  void schedulePatches();
  void startEngineLoad();
  void onBridgeMessage(const std::string& AJson);

  std::unique_ptr<Engine> FEngine;
  std::shared_ptr<HtmlDocument> FDocument;
  bool FScrollBottom = false, FEngineLoaded = false, FBatch = false, FFlushQueued = false;
  bool FQuirks = false;
  std::vector<std::string> FUserStyleSheets;
  float FDocumentHeight = 0;
  int FPatchCalls = 0, FRealigns = 0, FRefusedNavigations = 0;
  uint64_t FLoadSerial = 0;
};

}  // namespace q3x::ui
