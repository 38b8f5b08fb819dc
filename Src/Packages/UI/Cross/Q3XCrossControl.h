// Cross controls: host one HTML document in the user interface. A control
// owns an HTML panel, loads it from a file, a URL or text lines, hands the
// document out as an ICrossDocument, cuts HTML and SVG fragments out of it
// and tells the panel to recompute its scrolled content after changes made
// through the Cross API, optionally batching many changes into one. A layout
// is the form views use: the panel client-aligned inside a plain layout the
// view places in its own tree.
//
// The panel is made at the first load. A document that is only an html and
// a body around one <svg> (what LoadSVGFromControl builds) is shown by an
// SvgView, drawn with librsvg without a web engine, instead of an HtmlView;
// the document and the Cross API over it are the same. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Packages/UI/Cross/Q3XCrossElement.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

namespace ui {
class Control;
class HtmlView;
class Layout;
class SvgView;
}  // namespace ui

struct ICrossControl : virtual IInterface {
  Q3X_INTERFACE(ICrossControl, IInterface, "{6C1F0D0E-3B8A-4E52-9E5B-2B7C1A90C111}")
  virtual void LoadHTMLFromFile(const std::string& FileName, TCrossProc AOnloadEvent) = 0;
  virtual void LoadHTMLFromURL(const std::string& URL, TCrossProc AOnloadEvent) = 0;
  virtual void LoadHTMLFromStrs(const std::vector<std::string>& AStrs, TCrossProc AOnloadEvent) = 0;
  virtual void LoadSVGFromControl(const Ptr<ICrossControl>& AControl, const std::string& AId,
                                  const std::string& ABackgroundColor, TCrossProc AOnloadEvent) = 0;
  virtual Ptr<ICrossDocument> getDocument() = 0;
  virtual std::string getFragment(const std::string& AId) = 0;
  virtual std::string getSVGFragment(const std::string& AId) = 0;
  virtual void ScrollIntoView(const Ptr<ICrossElement>& AElement) = 0;
  virtual void BeginChange() = 0;
  virtual void EndChange() = 0;
};

struct ICrossLayout : virtual ICrossControl {
  Q3X_INTERFACE(ICrossLayout, ICrossControl, "{6C1F0D0E-3B8A-4E52-9E5B-2B7C1A90C112}")
  // The layout a view parents and aligns in its own tree.
  virtual ui::Control* getFmxControl() = 0;
};

struct ICrossFixes : virtual IInterface {
  Q3X_INTERFACE(ICrossFixes, IInterface, "{6C1F0D0E-3B8A-4E52-9E5B-2B7C1A90C113}")
  virtual void SetScrollBottom(bool value) = 0;
  virtual bool GetScrollBottom() = 0;
};

// The source text of the SVG drawing whose tag carries id AId, cut from
// AText: from the nearest "<" before the attribute text id="AId" up to and
// including the first "</svg>" after it; empty when any of them is missing.
std::string CutSVGFragment(const std::string& AText, const std::string& AId);

class TCrossControl : public TInterfacedObject, public virtual ICrossControl, public virtual ICrossFixes {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, ICrossControl, ICrossFixes)
  TCrossControl();
  ~TCrossControl() override;

  void LoadHTMLFromFile(const std::string& FileName, TCrossProc AOnloadEvent) override;
  void LoadHTMLFromURL(const std::string& URL, TCrossProc AOnloadEvent) override;
  void LoadHTMLFromStrs(const std::vector<std::string>& AStrs, TCrossProc AOnloadEvent) override;
  void LoadSVGFromControl(const Ptr<ICrossControl>& AControl, const std::string& AId,
                          const std::string& ABackgroundColor, TCrossProc AOnloadEvent) override;
  Ptr<ICrossDocument> getDocument() override { return FDocument; }
  std::string getFragment(const std::string& AId) override;
  std::string getSVGFragment(const std::string& AId) override;
  void ScrollIntoView(const Ptr<ICrossElement>& AElement) override;
  void BeginChange() override;
  void EndChange() override;

  void SetScrollBottom(bool value) override;
  bool GetScrollBottom() override;

  // The HTML panel; null before the first load, while an SvgView shows the
  // document and once a layout let it go.
  ui::HtmlView* Panel() const { return Fhtpanel; }
  // The SVG panel; null unless it shows the document.
  ui::SvgView* SvgPanel() const { return FSvgPanel; }
  // The style name the panels take.
  void SetPanelStyleLookup(const std::string& AStyleLookup);
  bool Changing() const { return FChanging; }
  int32_t ChangedCount() const { return FChangedCount; }

 protected:
  // The new document object over the panel's document, the observation,
  // then the on-load callback.
  void DocumentLoaded(bool AFromFile, const TCrossProc& AOnloadEvent);
  void ChangeNotification();
  // Loads into the HTML panel, made when missing; once the load worked, a
  // new panel replaces the SVG panel.
  void LoadInHtmlPanel(const std::function<void(ui::HtmlView&)>& ALoad);
  // The SVG panel, made when missing; the HTML panel is freed.
  ui::SvgView* UseSvgPanel();
  // Places a new panel (a layout makes it its client).
  virtual void PlacePanel(ui::Control* APanel) { (void)APanel; }
  // Shows AText; ASvg: in an SvgView even when the body holds no drawing.
  void LoadText(const std::string& AText, bool ASvg, const TCrossProc& AOnloadEvent);

  Ptr<ICrossDocument> FDocument;
  Ptr<ICrossObserver> FObserver;
  bool FChanging = false;
  int32_t FChangedCount = 0;
  ui::HtmlView* Fhtpanel = nullptr;
  ui::SvgView* FSvgPanel = nullptr;
  std::string FPanelStyleLookup;
  // Kept for the HTML panels made later.
  bool FScrollBottom = false;
};

class TCrossLayout : public TCrossControl, public virtual ICrossLayout {
 public:
  Q3X_IMPLEMENTS(TCrossControl, ICrossLayout)
  TCrossLayout();
  ~TCrossLayout() override;
  ui::Control* getFmxControl() override;

 protected:
  void PlacePanel(ui::Control* APanel) override;
  ui::Layout* FLayout = nullptr;
};

class TFinalizableCrossLayout : public TQ3XFinalizableOf<TCrossLayout> {
 public:
  TFinalizableCrossLayout() = default;
};

}  // namespace q3x
