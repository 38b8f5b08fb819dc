/*
 * Builds a message box from a style, sizes it to its message and passes the clicked button's
 * result to a callback. Both show methods fill in default texts and end in InternalShowDialog,
 * which needs the parent from SetParent first. FDialog marks a box as shown: it is set as the box
 * is built and cleared in DestroyDialog, which hides the box and hands it to the delayed
 * destructor. The one-shot timer, the next show or Finalize then triggers the actual freeing.
 */
#include "UI/Q3XSceneDialogManager.h"

#include <algorithm>
#include <sstream>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"

namespace q3x {

namespace scene_dialog_detail {

struct TButtonInfo {
  const char* key;
  TModalResult result;
};

// In the order of the buttons: the order they read from left to right.
const TButtonInfo ButtonInfos[MessageButtonCount] = {
    {"RS_MessageButtonTextYes", mrYes},         {"RS_MessageButtonTextNo", mrNo},
    {"RS_MessageButtonTextOK", mrOk},           {"RS_MessageButtonTextCancel", mrCancel},
    {"RS_MessageButtonTextAbort", mrAbort},     {"RS_MessageButtonTextRetry", mrRetry},
    {"RS_MessageButtonTextIgnore", mrIgnore},   {"RS_MessageButtonTextAll", mrAll},
    {"RS_MessageButtonTextNoToAll", mrNoToAll}, {"RS_MessageButtonTextYesToAll", mrYesToAll},
    {"RS_MessageButtonTextHelp", mrNone}};

// Indexed by TQ3XMessageType, so the order must follow that enumeration. The null entry belongs to
// sdConfigNow, whose caption stays empty.
const char* const CaptionKeys[sdConfigNow + 1] = {"RS_MessageCaptionWarning",
                                                  "RS_MessageCaptionError",
                                                  "RS_MessageCaptionInformation",
                                                  "RS_MessageCaptionConfirmation",
                                                  "RS_MessageCaptionChat",
                                                  "RS_MessageCaptionFileTransfer",
                                                  nullptr};

// Allocated once and never freed, so the texts stay valid even while other static objects are
// destroyed at exit. ButtonTexts does the same.
std::array<std::string, sdConfigNow + 1>& Captions() {
  static auto* captions = new std::array<std::string, sdConfigNow + 1>();
  return *captions;
}

TQ3XMessageButtonsText& ButtonTexts() {
  static auto* texts = new TQ3XMessageButtonsText();
  return *texts;
}

void LoadDialogTexts() {
  for (int t = 0; t <= sdConfigNow; ++t)
    Captions()[t] = CaptionKeys[t] ? GetRSText(CaptionKeys[t]) : std::string();
  for (int b = 0; b < MessageButtonCount; ++b) ButtonTexts()[b] = GetRSText(ButtonInfos[b].key);
}

// Only blanks and control characters.
bool IsBlank(const std::string& AText) {
  // An empty text counts as blank too, since all_of holds for an empty range. The unsigned cast
  // keeps UTF-8 bytes from 0x80 up from looking like negative control characters.
  return std::all_of(AText.begin(), AText.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// Characters (code points) of UTF-8 text.
size_t CharCount(const std::string& AText) {
  // Skips UTF-8 continuation bytes (10xxxxxx): "é" is the two bytes C3 A9 and counts as 1.
  return static_cast<size_t>(std::count_if(
      AText.begin(), AText.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A part absent from the style (nil) adds no height.
float HeightWithMargins(const ui::Control* AControl) {
  return AControl ? AControl->height() + AControl->margins().top + AControl->margins().bottom : 0;
}

// A dialog shows the icons of the four dialog kinds only.
const char* IconStyle(TQ3XMessageType AType) {
  return AType == sdMessageChat || AType == sdMessageFileTransfer ? nullptr : MessageIconStyle(AType);
}

}  // namespace scene_dialog_detail

const char* MessageIconStyle(TQ3XMessageType AType) {
  switch (AType) {
    case sdMessageWarning:
      return "icon_warn_panelstyle";
    case sdMessageError:
      return "icon_error_panelstyle";
    case sdMessageInformation:
      return "icon_info_panelstyle";
    case sdMessageConfirmation:
      return "icon_confirm_panelstyle";
    case sdMessageChat:
      return "icon_chat_panelstyle";
    case sdMessageFileTransfer:
      return "icon_filetransfer_panelstyle";
    case sdConfigNow:
      break;
  }
  return nullptr;
}

const std::array<std::string, sdConfigNow + 1>& DefaultDialogCaptions() {
  return scene_dialog_detail::Captions();
}
const TQ3XMessageButtonsText& DefaultButtonTexts() { return scene_dialog_detail::ButtonTexts(); }
// AButton indexes the table unchecked, so it must be a value of the enumeration.
TModalResult ButtonModalResult(TQ3XMessageButton AButton) {
  return scene_dialog_detail::ButtonInfos[AButton].result;
}

TQ3XSceneDialogManager::TQ3XSceneDialogManager(
    const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor) {
  Q3X_ASSERT(IsMainThread(), "TQ3XSceneDialogManager.Create");
  FDestroyTimer = std::make_unique<ui::Timer>();
  // Stays off until DestroyDialog has a box waiting to be freed.
  FDestroyTimer->setEnabled(false);
  FDestroyTimer->setInterval(1);
  FDestroyTimer->setOnTimer([this](ui::Timer*) { DestroyTimerFired(); });
  Q3X_ASSERT(ADelayedObjectsDestructor != nullptr, "d");
  FDelayedObjectsDestructor = ADelayedObjectsDestructor;
  scene_dialog_detail::LoadDialogTexts();
}

TQ3XSceneDialogManager::~TQ3XSceneDialogManager() {
  // The variant that does not throw, because an exception leaving a destructor would end the
  // program.
  Q3X_ASSERT_NOTHROW(IsMainThread(), "TQ3XSceneDialogManager.Destroy");
  FDelayedObjectsDestructor = nullptr;
  FDestroyTimer.reset();
  FCreateCustomDialogs = nullptr;
}

void TQ3XSceneDialogManager::SetParent(ui::Control* AParent) { FParent = AParent; }

void TQ3XSceneDialogManager::ShowDialog(const std::string& AMessage, TQ3XMessageType AType,
                                        TQ3XMessageButtons AButtonKinds,
                                        const Ptr<IQ3XSceneDialogCallback>& ACallBack) {
  // The empty caption and the empty button texts are blank, so ShowCustomDialog replaces them all
  // with defaults.
  ShowCustomDialog("", AMessage, AType, AButtonKinds, ACallBack, TQ3XMessageButtonsText());
}

void TQ3XSceneDialogManager::ShowCustomDialog(const std::string& ACaption, const std::string& AMessage,
                                              TQ3XMessageType AType, TQ3XMessageButtons AButtonKinds,
                                              const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                                              const TQ3XMessageButtonsText& ACustomButtonNames) {
  using namespace scene_dialog_detail;
  // Must come before the defaults are read below, or the box would show the texts of the previous
  // load.
  LoadDialogTexts();
  const std::string caption = IsBlank(ACaption) ? DefaultDialogCaptions()[AType] : ACaption;
  TQ3XMessageButtonsText texts;
  // Each button falls back on its own: a custom text for Yes alone leaves the other buttons with
  // their defaults.
  for (int b = 0; b < MessageButtonCount; ++b)
    texts[b] = IsBlank(ACustomButtonNames[b]) ? DefaultButtonTexts()[b] : ACustomButtonNames[b];
  InternalShowDialog(caption, AMessage, AType, AButtonKinds, ACallBack, texts);
}

void TQ3XSceneDialogManager::CloseDialog() { DestroyDialog(); }

void TQ3XSceneDialogManager::InternalShowDialog(const std::string& ACaption, const std::string& AMessage,
                                                TQ3XMessageType AType, TQ3XMessageButtons AButtonKinds,
                                                const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                                                const TQ3XMessageButtonsText& AButtonTexts) {
  using namespace scene_dialog_detail;
  Q3X_ASSERT(IsMainThread(), "TQ3XSceneDialogManager.InternalShowDialog");
  Q3X_ASSERT(FParent != nullptr, "p");
  // The dropped request's callback is neither stored nor called; the box on screen keeps its own.
  if (FDialog) return;  // one box at a time: the request is dropped
  // Frees a box closed just before, without waiting for its tick, and stops the timer.
  DestroyTimerFired();
  FCallBack = ACallBack;

  auto* dialog = new ui::StyledControl();
  FDialog = dialog;
  dialog->setHitTest(true);  // the box takes the clicks that land on it
  // At most 500 wide: a parent of 360 gives a box of 360, a parent of 1200 gives 500.
  dialog->setWidth(std::min(FParent->width(), 500.f));
  dialog->setAlign(ui::Align::Center);
  dialog->setParent(FParent);
  dialog->setStyleLookup("message_dialogstyle");
  if (auto* close = dialog->findStyleResource<ui::Control>("CloseButton"))
    close->onClick = [this](ui::Control* ASender) { CloseButtonClick(ASender); };

  FBox = dialog->findStyleResource<ui::Control>("DialogBox");
  // Hidden while it is filled, and shown again once AdjustBoxHeight has set the final height.
  if (FBox) FBox->setVisible(false);
  FTitle = dialog->findStyleResource<ui::Control>("DialogTitle");
  if (auto* icon = dialog->findStyleResource<ui::Control>("DialogIcon"))
    if (const char* style = IconStyle(AType)) icon->setStyleName(style);
  if (auto* caption = dialog->findStyleResource<ui::Label>("DialogCaption")) caption->setText(ACaption);
  auto* content = dialog->findStyleResource<ui::Control>("DialogContent");
  FMessage = dialog->findStyleResource<ui::Label>("DialogMsg");
  float messageHeight = 0;
  if (FMessage) {
    FMessage->setWordWrap(true);
    FMessage->setText(AMessage);
    // The height of the lines, each wrapped at the label's width.
    float height = 0;
    // Splits at line feeds and measures each piece by itself, so "A\n\nB" adds up three heights,
    // the empty middle line included. A line feed at the very end adds no further line.
    std::istringstream lines(AMessage);
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line)) {
      height += ui::CalcTextHeight(*FMessage, line, FMessage->width());
      ++count;
    }
    // An empty message yields no lines at all; it gets the height of one empty line.
    if (count == 0) height = ui::CalcTextHeight(*FMessage, "", FMessage->width());
    messageHeight = height + 1;
    FMessage->setHeight(messageHeight);
  }
  if (FCreateCustomDialogs && content) FCreateCustomDialogs(content);
  if (FMessage) {
    // Aligned at the top with the measured height (a client-aligned label
    // took the content's height meanwhile).
    FMessage->setAlign(ui::Align::MostTop);
    FMessage->setHeight(messageHeight);
  }

  // Without a content part there is no button row, so the loop below is skipped and
  // AdjustBoxHeight counts nothing for it.
  FButtonsLayout = content ? dialog->findStyleResource<ui::Control>("DialogButtons") : nullptr;
  // OK goes before Yes, then Retry. For {Yes, No} the default is Yes and the cancel button No; for
  // {OK} one button takes both roles. When the fallback is not in the set, no button gets the
  // role, since the loop skips absent kinds.
  const TQ3XMessageButton defaultButton = AButtonKinds.Contains(sdButtonOK)    ? sdButtonOK
                                          : AButtonKinds.Contains(sdButtonYes) ? sdButtonYes
                                                                               : sdButtonRetry;
  const TQ3XMessageButton cancelButton = AButtonKinds.Contains(sdButtonCancel) ? sdButtonCancel
                                         : AButtonKinds.Contains(sdButtonNo)   ? sdButtonNo
                                                                               : sdButtonOK;
  if (FButtonsLayout) {
    for (int b = 0; b < MessageButtonCount; ++b) {
      const auto kind = static_cast<TQ3XMessageButton>(b);
      if (!AButtonKinds.Contains(kind)) continue;
      auto* button = new ui::Button(dialog);
      const std::string& text = AButtonTexts[b];
      const size_t chars = CharCount(text);
      // Starts far to the right, so that right alignment puts it after the buttons already in the
      // row and the table's order is kept.
      button->setPosition({1000, 0});
      button->setMargins({6, 0, 0, 0});
      // Width by characters, not bytes: up to 6 give 70, 7 or 8 give 85, 9 or more give 93.
      button->setWidth(chars < 7 ? 70.f : chars < 9 ? 85.f : 93.f);
      button->setText(text);
      button->setName(std::string("DialogButton") + std::to_string(b));
      // DialogButtonClick reads the result back from the button, so one handler serves the whole
      // row.
      button->setModalResult(ButtonInfos[b].result);
      button->setStyleName("shellbuttonstyle");
      if (kind == defaultButton) {
        button->setDefault(true);
        button->setStyleName("shelldefaultbuttonstyle");
      }
      if (kind == cancelButton) button->setCancel(true);
      button->onClick = [this](ui::Control* ASender) { DialogButtonClick(ASender); };
      button->setParent(FButtonsLayout);
      button->setAlign(ui::Align::Right);
    }
  }
  AdjustBoxHeight(0);
  if (FBox) FBox->setVisible(true);
}

void TQ3XSceneDialogManager::AdjustBoxHeight(float AExtra) {
  using scene_dialog_detail::HeightWithMargins;
  if (!FDialog || !FBox) return;
  // With margins included, a title of 40, a message of 61, no extra and buttons of 50 give 40 + 61
  // + 0 + 50 + 10 = 161.
  FBox->setHeight(HeightWithMargins(FTitle) + HeightWithMargins(FMessage) + AExtra +
                  HeightWithMargins(FButtonsLayout) + 10);
  FDialog->setHeight(FBox->height());
}

void TQ3XSceneDialogManager::CloseButtonClick(ui::Control* /*Sender*/) {
  if (FCallBack) FCallBack->OnDialogClose(mrClose);
  CloseDialog();
}

void TQ3XSceneDialogManager::DialogButtonClick(ui::Control* Sender) {
  // The callback may close this box and show another: that one stays.
  const ui::WeakRef<ui::StyledControl> dialog(FDialog);
  // The weak reference is tested first, so a new box that happens to reuse a freed box's address
  // is not taken for this one.
  const auto stillThisBox = [&] { return dialog && dialog.get() == FDialog; };
  if (FCallBack) {
    auto* button = dynamic_cast<ui::Button*>(Sender);
    Q3X_ASSERT(button != nullptr, "b");
    // A local reference keeps the callback alive during the call, even if FCallBack is replaced or
    // cleared meanwhile.
    Ptr<IQ3XSceneDialogCallback> callback = FCallBack;
    try {
      callback->OnDialogClose(button->modalResult());
    } catch (...) {
      // A failing callback still closes its box before the exception travels on; a box it opened
      // in place of this one is left alone.
      if (stillThisBox()) {
        FCallBack = nullptr;
        DestroyDialog();
      }
      throw;
    }
    if (!stillThisBox()) {
      // With no box left the callback is released. If a new box is up, FCallBack already belongs
      // to it and must stay.
      if (!FDialog) FCallBack = nullptr;
      return;
    }
    FCallBack = nullptr;
  }
  DestroyDialog();
}

void TQ3XSceneDialogManager::DestroyDialog() {
  Q3X_ASSERT(IsMainThread(), "TQ3XSceneDialogManager.DestroyDialog");
  if (!FDialog) return;
  ui::StyledControl* dialog = FDialog;
  // The fields are cleared first, so a second call returns early and a new box can be shown at
  // once.
  FDialog = nullptr;
  FBox = FTitle = FButtonsLayout = nullptr;
  FMessage = nullptr;
  dialog->setVisible(false);
  // Out of the parent's tree: a parent destroyed before the timer fires
  // must not take the waiting box with it.
  dialog->setParent(nullptr);
  FDelayedObjectsDestructor->FreeObjectWithDelay(dialog);
  FDestroyTimer->setEnabled(true);
}

void TQ3XSceneDialogManager::DestroyTimerFired() {
  // Makes the timer fire once per request; DestroyDialog switches it on again.
  FDestroyTimer->setEnabled(false);
  if (FDelayedObjectsDestructor) FDelayedObjectsDestructor->DoDestruction();
}

void TQ3XSceneDialogManager::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  // Releases the callback, which could otherwise keep its owner alive, then frees waiting boxes
  // without relying on another tick.
  FCallBack = nullptr;
  DestroyTimerFired();
}

Ptr<IQ3XSceneDialogCallback> Method2SceneDialogCallback(const TQ3XDialogCloseCallBackMethod& AMethod) {
  // An empty std::function would throw when called, so no callback object is made and the click
  // handlers skip the call.
  if (!AMethod) return nullptr;
  return MakeAs<IQ3XSceneDialogCallback, TQ3XMethod2SceneDialogCallback>(AMethod);
}

}  // namespace q3x
