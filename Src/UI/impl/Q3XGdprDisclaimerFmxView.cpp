/*
 * Draws the disclaimer as a styled panel and keeps the view's height equal to that of its two
 * labels. SetController sets the style lookup; once the style is applied, the labels are wired up
 * and the controller is asked for the text, which comes back through SetGdprText. Label resizes
 * lead to LabelResized, which reports a new height to the owner. The event handlers share the
 * FAlive flag, so one that runs late does not touch a destroyed view.
 */
#include "UI/impl/Q3XGdprDisclaimerFmxViewImpl.h"

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLogging.h"

namespace q3x {

namespace gdpr_view_detail {

float HeightWithMargins(const ui::Control* AControl) {
  return AControl ? AControl->margins().top + AControl->height() + AControl->margins().bottom : 0;
}

// The length of AText cut to at most AMax bytes without splitting a UTF-8
// character.
size_t CutLength(std::string_view AText, size_t AMax) {
  if (AText.size() <= AMax) return AText.size();
  // AText[n] is the first byte cut off. While it is a continuation byte (10xxxxxx) the cut lies
  // inside a character and moves back. For the bytes 61 C3 A9 and AMax 2, A9 moves n to 1, where
  // C3 starts a character, so just 61 is kept.
  size_t n = AMax;
  while (n > 0 && (static_cast<unsigned char>(AText[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace gdpr_view_detail

std::string GdprDisclaimerText(std::string_view AText, std::string_view ACaption) {
  if (AText.size() > kGdprTextMaxBytes) {
    LogHook()->LogWarning(nullptr, "The GDPR text of the server (%d bytes) is cut to %d bytes",
                          {static_cast<int64_t>(AText.size()), static_cast<int64_t>(kGdprTextMaxBytes)});
    AText = AText.substr(0, gdpr_view_detail::CutLength(AText, kGdprTextMaxBytes));
  }
  // With the caption "OK", "Press %s, 100%s" becomes "Press OK, 100%s": the search runs once, over
  // the server's text, so a "%s" inside the caption is not replaced either.
  const size_t at = AText.find("%s");
  if (at == std::string_view::npos) return std::string(AText);
  std::string text;
  text.reserve(AText.size() + ACaption.size());
  text.append(AText.substr(0, at)).append(ACaption).append(AText.substr(at + 2));
  return text;
}

TQ3XGdprDisclaimerFmxView::TQ3XGdprDisclaimerFmxView(bool AIsForSignup,
                                                     const std::string& AAcceptButtonRSName)
    : TInterfacedFrame(nullptr), FAcceptButtonRSName(AAcceptButtonRSName) {
  setName("TQ3XGdprDisclaimerFmxView");
  FPanel = new ui::StyledControl(this);
  FPanel->setName("GdprPanel");
  FPanel->setParent(this);
  FPanel->setAlign(ui::Align::Client);
  FPanel->onApplyStyleLookup = [this, alive = FAlive](ui::Control*) {
    if (*alive) PanelApplyStyleLookup();
  };
  // A label takes no mouse of its own: the panel takes the clicks and
  // hands on those that fall on the link.
  FPanel->setHitTest(true);
  FPanel->onMouseUp = [this, alive = FAlive](ui::Control*, ui::MouseButton AButton, ui::ShiftState,
                                             ui::PointF APoint) {
    if (*alive && AButton == ui::MouseButton::Left) PanelClicked(APoint);
  };
  FPanelStyle = AIsForSignup ? "gdpr_disclaimer_panelstyle" : "gdpr_disclaimer_dialog_panelstyle";
}

TQ3XGdprDisclaimerFmxView::~TQ3XGdprDisclaimerFmxView() {
  *FAlive = false;
  FOnLabelClicked = nullptr;
  FOnResize = nullptr;
  FController.reset();
}

void TQ3XGdprDisclaimerFmxView::SetController(const Ptr<IQ3XGdprDisclaimerController>& AController) {
  // A nil controller leaves FController nil and trips the assertion below.
  FController = AController ? WeakRef(AController) : nullptr;
  Q3X_ASSERT(FController != nullptr, "FController");
  // The first style application asks for the text: it waits for the
  // controller.
  if (FPanel->styleLookup().empty()) FPanel->setStyleLookup(FPanelStyle);
}

ui::Label* TQ3XGdprDisclaimerFmxView::GdprLabel() const {
  return FPanel->findStyleResource<ui::Label>("GdprLabel");
}

ui::Label* TQ3XGdprDisclaimerFmxView::GdprLinkLabel() const {
  return FPanel->findStyleResource<ui::Label>("GdprLinkLabel");
}

void TQ3XGdprDisclaimerFmxView::PanelApplyStyleLookup() {
  ui::Label* text = GdprLabel();
  // Without either label there is nowhere to put the text, so the view collapses and no request is
  // made.
  if (!text) {
    LogHook()->LogError(this, "Could not read GdprLabel from style");
    Hide();
    return;
  }
  text->setWordWrap(true);
  text->onResize = [this, alive = FAlive](ui::Control*) {
    if (*alive) LabelResized();
  };
  ui::Label* link = GdprLinkLabel();
  if (!link) {
    LogHook()->LogError(this, "Could not read GdprLinkLabel from style");
    Hide();
    return;
  }
  link->onResize = text->onResize;
  Ptr<IQ3XGdprDisclaimerController> controller;
  // The weak reference gives nothing once the controller is gone, and the request is then skipped.
  if (WeakRefGetAs(FController, controller)) controller->RequestTextUpdate();
}

void TQ3XGdprDisclaimerFmxView::PanelClicked(ui::PointF APoint) {
  ui::Label* link = GdprLinkLabel();
  if (!link || !FOnLabelClicked) return;
  const ui::RectF panel = FPanel->absoluteRect();
  const ui::RectF r = link->absoluteRect();
  // APoint is relative to the panel while the link's rectangle is absolute: a click at x 5 in a
  // panel that starts at 100 is tested as 105. The right and bottom edges count as outside.
  const float x = panel.x + APoint.x, y = panel.y + APoint.y;
  if (x >= r.x && x < r.right() && y >= r.y && y < r.bottom()) FOnLabelClicked();
}

void TQ3XGdprDisclaimerFmxView::LabelResized() {
  const float height =
      gdpr_view_detail::HeightWithMargins(GdprLabel()) + gdpr_view_detail::HeightWithMargins(GdprLinkLabel());
  // Both labels report here, and a report that leaves the sum unchanged ends at this line, so the
  // owner hears of real changes alone. A text label of 40 with margins 4 and 4 plus a link of 20
  // without margins gives 68.
  if (height == this->height()) return;
  setHeight(height);
  if (FOnResize) FOnResize(this);
}

void TQ3XGdprDisclaimerFmxView::SetGdprText(const std::string& AText) {
  if (ui::Label* text = GdprLabel()) text->setText(GdprDisclaimerText(AText, GetRSText(FAcceptButtonRSName)));
  if (ui::Label* link = GdprLinkLabel()) link->setText(GetRSText("RS_GDPR_LEARN_MORE"));
  setVisible(true);
  // Called directly because Hide may have set the height to 0, and setting the same text again
  // need not make a label report a resize.
  LabelResized();
}

void TQ3XGdprDisclaimerFmxView::Hide() {
  setVisible(false);
  // The height is zeroed as well as the visibility, so the view takes up no height in its parent;
  // FOnResize is not called for this.
  setHeight(0);
}

}  // namespace q3x
