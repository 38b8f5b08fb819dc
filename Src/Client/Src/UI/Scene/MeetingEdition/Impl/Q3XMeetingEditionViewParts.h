// What the pages of the meeting edition share in their forms: the row of
// Previous and Next at the bottom, the error panel above it, the form's
// texts in the store's languages, and following the UI language.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

struct TQ3XMeetingPageButtons {
  ui::Layout* ButtonsLayout;
  ui::Button* PrevButton;
  ui::Button* NextButton;
};

// The buttons' row at the very bottom of AParent, its clicks to the handlers.
TQ3XMeetingPageButtons AddMeetingPageButtons(ui::Object* AOwner, ui::Control* AParent,
                                             std::function<void(ui::Control*)> APrevClick,
                                             std::function<void(ui::Control*)> ANextClick);

// The frame of a page: the scene's rectangle filling AFrame, its
// background (clicks to ABackgroundClick) with the content layout, the
// waiting panel and its animation.
struct TQ3XMeetingPageFrame {
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::Panel* WaitingPanel;
  ui::AniIndicator* waitingAnimation;
};
TQ3XMeetingPageFrame AddMeetingPageFrame(ui::Object* AOwner, ui::Control* AFrame,
                                         std::function<void()> ABackgroundClick);

// A page's content panel on AParent, with the Previous / Next row and the
// error panel at its bottom.
struct TQ3XMeetingPageContent {
  ui::Panel* ContentPanel;
  ui::Layout* ButtonsLayout;
  ui::Button* PrevButton;
  ui::Button* NextButton;
  ui::Panel* ErrorPanel;
  ui::Label* Errorlabel;
};
TQ3XMeetingPageContent AddMeetingPageContent(ui::Object* AOwner, ui::Control* AParent,
                                             std::function<void(ui::Control*)> APrevClick,
                                             std::function<void(ui::Control*)> ANextClick);

// Shows the parts of a page for its state (0 waiting, 1 active, 2 error):
// the waiting panel alone, or the content with the buttons, and the error
// panel in error.
void ShowMeetingPageState(int AState, ui::Control* AWaitingPanel, ui::Control* AContent,
                          ui::Control* AButtonsLayout, ui::Control* AErrorPanel);

// Shows AMessage in the error panel, grown to the text.
void ShowMeetingPageError(ui::Panel* AErrorPanel, ui::Label* AErrorlabel, const std::string& AMessage);

struct TQ3XMeetingPageError {
  ui::Panel* ErrorPanel;
  ui::Label* Errorlabel;
};

// The hidden error panel at the bottom of AParent, AHeight high, with its
// centred label.
TQ3XMeetingPageError AddMeetingPageError(ui::Object* AOwner, ui::Control* AParent, float AHeight,
                                         bool AWordWrap);

// The bottom of a page's content: the Previous / Next row and, above it, the
// hidden error panel.
struct TQ3XMeetingPageFooter {
  ui::Layout* ButtonsLayout;
  ui::Button* PrevButton;
  ui::Button* NextButton;
  ui::Panel* ErrorPanel;
  ui::Label* Errorlabel;
  // Stores the controls in the page's members of the same names.
  template <class TPage>
  void StoreIn(TPage& APage) const {
    APage.ButtonsLayout = ButtonsLayout;
    APage.PrevButton = PrevButton;
    APage.NextButton = NextButton;
    APage.ErrorPanel = ErrorPanel;
    APage.Errorlabel = Errorlabel;
  }
};

// The buttons' row (AddMeetingPageButtons) then the error panel
// (AddMeetingPageError, AErrorHeight high) at the bottom of AParent.
TQ3XMeetingPageFooter AddMeetingPageFooter(ui::Object* AOwner, ui::Control* AParent,
                                           std::function<void(ui::Control*)> APrevClick,
                                           std::function<void(ui::Control*)> ANextClick, float AErrorHeight,
                                           bool AWordWrap);

// The transparent scroll box of a form's rows, filling AParent: its rows are
// as wide as the box, so it scrolls vertically only.
ui::ScrollBox* AddMeetingPageRowsBox(ui::Object* AOwner, ui::Control* AParent, const std::string& AName);

// A text of a form in the store's languages: English, French, Arabic,
// Greek, Chinese, German, Spanish, Czech, Hungarian; an empty one is
// English.
using TQ3XMeetingFormText = TQ3XFormText;

// The text named AName of ATexts in ALanguage (1 English … 9 Hungarian);
// empty when ATexts has no such name.
template <size_t N>
std::string MeetingFormText(const TQ3XMeetingFormText (&ATexts)[N], std::string_view AName, int ALanguage) {
  return FormText(ATexts, AName, ALanguage);
}

// The captions of "NextButton" and "PrevButton" in ALanguage.
std::string MeetingButtonText(std::string_view AName, int ALanguage);

// The active UI language (1 English when no dispatcher is set).
int MeetingFormLanguage();

// Calls ATranslate at each change of the UI language while *AAlive holds;
// the observer to keep (nil without a language notifier). The notifier may
// keep the observer past the view, hence the flag.
Ptr<IQ3XObserver> FollowMeetingFormLanguage(std::shared_ptr<bool> AAlive, std::function<void()> ATranslate);

}  // namespace q3x
