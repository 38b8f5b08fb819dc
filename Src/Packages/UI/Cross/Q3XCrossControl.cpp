#include "Packages/UI/Cross/Q3XCrossControl.h"

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "Packages/UI/Web/Q3XUISvgView.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

std::string CutSVGFragment(const std::string& AText, const std::string& AId) {
  const std::string attr = "id=\"" + AId + "\"";
  const size_t at = AText.find(attr);
  if (at == std::string::npos || at == 0) return {};
  const size_t start = AText.rfind('<', at - 1);
  if (start == std::string::npos) return {};
  const size_t end = AText.find("</svg>", at + attr.size());
  if (end == std::string::npos) return {};
  return AText.substr(start, end + 6 - start);
}

// ---------------------------------------------------------------------------
// TCrossControl

TCrossControl::TCrossControl() {
  FObserver =
      MakeAs<ICrossObserver, TCrossObserver>([this](const RCrossObserverRecord&, const Ptr<ICrossObserver>&) {
        if (FChanging)
          ++FChangedCount;
        else
          ChangeNotification();
      });
}

TCrossControl::~TCrossControl() {
  FObserver = nullptr;
  if (auto* doc = dynamic_cast<TCrossDocument*>(FDocument.get())) doc->ForgetControl();
  FDocument = nullptr;
  if (Fhtpanel) ui::Object::Release(Fhtpanel);
  Fhtpanel = nullptr;
  if (FSvgPanel) ui::Object::Release(FSvgPanel);
  FSvgPanel = nullptr;
}

void TCrossControl::LoadInHtmlPanel(const std::function<void(ui::HtmlView&)>& ALoad) {
  if (Fhtpanel) {
    ALoad(*Fhtpanel);
    return;
  }
  // A load that fails keeps the panel shown until then.
  auto* panel = new ui::HtmlView();
  panel->setScrollBottom(FScrollBottom);
  try {
    ALoad(*panel);
  } catch (...) {
    ui::Object::Release(panel);
    throw;
  }
  if (FSvgPanel) ui::Object::Release(FSvgPanel);
  FSvgPanel = nullptr;
  Fhtpanel = panel;
  Fhtpanel->setStyleName(FPanelStyleLookup);
  PlacePanel(Fhtpanel);
}

ui::SvgView* TCrossControl::UseSvgPanel() {
  if (Fhtpanel) ui::Object::Release(Fhtpanel);
  Fhtpanel = nullptr;
  if (!FSvgPanel) {
    FSvgPanel = new ui::SvgView();
    FSvgPanel->setStyleName(FPanelStyleLookup);
    PlacePanel(FSvgPanel);
  }
  return FSvgPanel;
}

void TCrossControl::SetPanelStyleLookup(const std::string& AStyleLookup) {
  FPanelStyleLookup = AStyleLookup;
  if (Fhtpanel) Fhtpanel->setStyleName(AStyleLookup);
  if (FSvgPanel) FSvgPanel->setStyleName(AStyleLookup);
}

void TCrossControl::DocumentLoaded(bool AFromFile, const TCrossProc& AOnloadEvent) {
  if (auto* previous = dynamic_cast<TCrossDocument*>(FDocument.get())) previous->ForgetControl();
  const std::shared_ptr<ui::HtmlDocument>& shown = Fhtpanel ? Fhtpanel->document() : FSvgPanel->document();
  FDocument = MakeAs<ICrossDocument, TCrossDocument>(this, shown);
  if (AFromFile) FDocument->SetCurrentFile(shown->currentFile());
  FObserver->Observe(FDocument, {ECrossObserverInit::subtree, ECrossObserverInit::childList,
                                 ECrossObserverInit::attributes, ECrossObserverInit::characterData});
  if (AOnloadEvent) AOnloadEvent(nullptr);
}

void TCrossControl::LoadHTMLFromFile(const std::string& FileName, TCrossProc AOnloadEvent) {
  LoadInHtmlPanel([&](ui::HtmlView& APanel) { APanel.loadFile(FileName); });
  DocumentLoaded(true, AOnloadEvent);
}

void TCrossControl::LoadHTMLFromURL(const std::string& URL, TCrossProc AOnloadEvent) {
  LoadInHtmlPanel([&](ui::HtmlView& APanel) { APanel.loadUrl(URL); });
  DocumentLoaded(false, AOnloadEvent);
}

namespace cross_control_detail {
std::string JoinedLines(const std::vector<std::string>& AStrs) {
  std::string text;
  for (const auto& s : AStrs) {
    text += s;
    text += '\n';
  }
  return text;
}
}  // namespace cross_control_detail

void TCrossControl::LoadHTMLFromStrs(const std::vector<std::string>& AStrs, TCrossProc AOnloadEvent) {
  LoadText(cross_control_detail::JoinedLines(AStrs), false, AOnloadEvent);
}

void TCrossControl::LoadText(const std::string& AText, bool ASvg, const TCrossProc& AOnloadEvent) {
  auto document = ui::HtmlDocument::Parse(AText);
  if (ui::SvgView::IsSvgDocument(*document, ASvg))
    UseSvgPanel()->setDocument(std::move(document));
  else
    LoadInHtmlPanel([&](ui::HtmlView& APanel) { APanel.loadDocument(std::move(document)); });
  DocumentLoaded(false, AOnloadEvent);
}

void TCrossControl::LoadSVGFromControl(const Ptr<ICrossControl>& AControl, const std::string& AId,
                                       const std::string& ABackgroundColor, TCrossProc AOnloadEvent) {
  (void)AOnloadEvent;
  std::vector<std::string> lines = {
      "<html style=\"width: 100%; height: 100%;\">",
      "<body style=\"width: 100%; height: 100%; min-width: 100%; min-height: 100%; background-color: " +
          ABackgroundColor + ";\">"};
  if (AControl) lines.push_back(AControl->getSVGFragment(AId));
  LoadText(cross_control_detail::JoinedLines(lines), true, nullptr);
}

std::string TCrossControl::getFragment(const std::string& AId) {
  if (!FDocument) return {};
  auto element = FDocument->getElementById(AId);
  return element ? element->getOuterHTML() : std::string();
}

std::string TCrossControl::getSVGFragment(const std::string& AId) {
  if (!FDocument) return {};
  const std::string file = FDocument->GetCurrentFile();
  if (file.empty()) return {};
  std::string text;
  try {
    text = ReadWholeFile(file);
  } catch (const EStreamError&) {
    return {};
  }
  return CutSVGFragment(text, AId);
}

void TCrossControl::ScrollIntoView(const Ptr<ICrossElement>& AElement) {
  if (AElement) AElement->ScrollIntoView();
}

void TCrossControl::ChangeNotification() {
  if (!Fhtpanel || !Fhtpanel->document() || !Fhtpanel->document()->onSizeChanged) return;
  Fhtpanel->document()->onSizeChanged();
}

void TCrossControl::BeginChange() {
  if (FChanging) return;
  FChanging = true;
  FChangedCount = 0;
  if (Fhtpanel) Fhtpanel->beginPatchBatch();
}

void TCrossControl::EndChange() {
  if (!FChanging) return;
  FChanging = false;
  if (FChangedCount > 0) ChangeNotification();
  FChangedCount = 0;
  if (Fhtpanel) Fhtpanel->endPatchBatch();
}

void TCrossControl::SetScrollBottom(bool value) {
  FScrollBottom = value;
  if (Fhtpanel) Fhtpanel->setScrollBottom(value);
}

bool TCrossControl::GetScrollBottom() { return FScrollBottom; }

// ---------------------------------------------------------------------------
// TCrossLayout

TCrossLayout::TCrossLayout() : FLayout(new ui::Layout()) {}

void TCrossLayout::PlacePanel(ui::Control* APanel) {
  APanel->setParent(FLayout);
  APanel->setAlign(ui::Align::Client);
}

TCrossLayout::~TCrossLayout() {
  // The layout frees the panel, its child.
  ui::Object::Release(FLayout);
  FLayout = nullptr;
  Fhtpanel = nullptr;
  FSvgPanel = nullptr;
}

ui::Control* TCrossLayout::getFmxControl() { return FLayout; }

}  // namespace q3x
