// The GDPR disclaimer's view, built in code: a styled panel filling the
// view, whose style holds the text label "GdprLabel" and the link label
// "GdprLinkLabel". The view's height follows the two labels.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XGdprDisclaimerController.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The longest server text shown, in bytes; a longer one is cut.
inline constexpr size_t kGdprTextMaxBytes = 64 * 1024;

// AText with its first "%s" replaced by ACaption; every other "%" stays as
// it is, so the server's text never acts as a format. A text longer than
// kGdprTextMaxBytes is cut (on a character boundary) first.
std::string GdprDisclaimerText(std::string_view AText, std::string_view ACaption);

class TQ3XGdprDisclaimerFmxView : public TInterfacedFrame, public IQ3XGdprDisclaimerView {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XGdprDisclaimerView)
  Q3X_CLASS_NAME(TQ3XGdprDisclaimerFmxView)
  TQ3XGdprDisclaimerFmxView(bool AIsForSignup, const std::string& AAcceptButtonRSName);
  ~TQ3XGdprDisclaimerFmxView() override;

  // Kept weakly ("FController").
  void SetController(const Ptr<IQ3XGdprDisclaimerController>& AController);

  void SetOnLabelClicked(TQ3XGdprLinkClickedEvent AEvent) override { FOnLabelClicked = std::move(AEvent); }
  void SetOnResize(ui::NotifyHandler AEvent) override { FOnResize = std::move(AEvent); }
  void SetGdprText(const std::string& AText) override;
  void SetParent(ui::Control* AParent) override { setParent(AParent); }
  void SetAlign(ui::Align AAlign) override { setAlign(AAlign); }
  void Hide() override;

  ui::StyledControl* Panel() const { return FPanel; }
  // The two labels of the panel's style; nil until it is applied.
  ui::Label* GdprLabel() const;
  ui::Label* GdprLinkLabel() const;

 protected:
  const char* DestroyTag() const override { return "TQ3XGdprDisclaimerFmxView.Destroy"; }

 private:
  void PanelApplyStyleLookup();
  void LabelResized();
  // A click on the panel at APoint (its own coordinates).
  void PanelClicked(ui::PointF APoint);

  ui::StyledControl* FPanel = nullptr;
  std::string FAcceptButtonRSName;
  std::string FPanelStyle;
  Ptr<IQ3XWeakRef> FController;
  TQ3XGdprLinkClickedEvent FOnLabelClicked;
  ui::NotifyHandler FOnResize;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
