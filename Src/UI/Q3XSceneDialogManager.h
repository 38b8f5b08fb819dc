// Message boxes drawn inside a scene: a box from the style
// "message_dialogstyle" (caption, an icon by message type, the message and
// a row of buttons), centred over the parent control the scene's view
// gives, that reports the chosen button to a callback. One manager shows
// at most one box at a time; a request while a box is shown is dropped.
// A closed box is freed by the delayed destructor on the next tick of a
// 1 ms timer, never inside the click that closed it.
//
// The captions and button texts are read from the language texts at every
// construction and every show, so a language change applies to the next
// box. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XMethod2Observer.h"
#include "UI/Q3XDelayedObjectsDestructor.h"

namespace q3x::ui {
class Button;
class Control;
class Label;
class Layout;
class Object;
class StyledControl;
class Timer;
}  // namespace q3x::ui

namespace q3x {

// The modal results.
using TModalResult = int32_t;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                              mrYes = 6, mrNo = 7, mrClose = 8, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14;

enum TQ3XMessageType {
  sdMessageWarning,
  sdMessageError,
  sdMessageInformation,
  sdMessageConfirmation,
  sdMessageChat,
  sdMessageFileTransfer,
  sdConfigNow
};

// The style of a message's icon panel: "icon_warn_panelstyle",
// "icon_error_panelstyle", "icon_info_panelstyle" and
// "icon_confirm_panelstyle" for the four dialog kinds,
// "icon_chat_panelstyle" and "icon_filetransfer_panelstyle" for the chat and
// file-transfer notices; nil for sdConfigNow and a value outside the
// enumeration.
const char* MessageIconStyle(TQ3XMessageType AType);

enum TQ3XMessageButton {
  sdButtonYes,
  sdButtonNo,
  sdButtonOK,
  sdButtonCancel,
  sdButtonAbort,
  sdButtonRetry,
  sdButtonIgnore,
  sdButtonAll,
  sdButtonNoToAll,
  sdButtonYesToAll,
  sdButtonHelp
};
inline constexpr int MessageButtonCount = sdButtonHelp + 1;

// A set of buttons (16 bits).
class TQ3XMessageButtons {
 public:
  TQ3XMessageButtons() = default;
  TQ3XMessageButtons(std::initializer_list<TQ3XMessageButton> AButtons) {
    for (TQ3XMessageButton b : AButtons) FBits |= Bit(b);
  }
  bool Contains(TQ3XMessageButton AButton) const { return (FBits & Bit(AButton)) != 0; }
  uint16_t Bits() const { return FBits; }

 private:
  static uint16_t Bit(TQ3XMessageButton AButton) { return static_cast<uint16_t>(1u << AButton); }
  uint16_t FBits = 0;
};

// Texts by button; a blank entry takes the default text.
using TQ3XMessageButtonsText = std::array<std::string, MessageButtonCount>;

struct IQ3XSceneDialogCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneDialogCallback, IInterface, "{6D1F8B34-A2E7-4C95-B08D-3E5A9C7F1D62}")
  virtual void OnDialogClose(TModalResult AResult) = 0;
};

struct IQ3XSceneDialogManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneDialogManager, IInterface, "{C8A34E19-5B7D-4F02-A6E3-1D9B8F2C7A40}")
  virtual void ShowDialog(const std::string& AMessage, TQ3XMessageType AType, TQ3XMessageButtons AButtonKinds,
                          const Ptr<IQ3XSceneDialogCallback>& ACallBack) = 0;
  virtual void ShowCustomDialog(const std::string& ACaption, const std::string& AMessage,
                                TQ3XMessageType AType, TQ3XMessageButtons AButtonKinds,
                                const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                                const TQ3XMessageButtonsText& ACustomButtonNames) = 0;
  // Closes the box without calling its callback.
  virtual void CloseDialog() = 0;
};

struct IQ3XFmxSceneDialogManager : virtual IQ3XSceneDialogManager {
  Q3X_INTERFACE(IQ3XFmxSceneDialogManager, IQ3XSceneDialogManager, "{2F7B9D45-E1C3-4A86-9B2F-5C8E0A3D6B17}")
  // The control boxes are centred over; before the first box.
  virtual void SetParent(ui::Control* AParent) = 0;
};

using TQ3XDialogCloseCallBackMethod = std::function<void(TModalResult AResult)>;
using TQ3XCustomDialogsProcedure = std::function<void(ui::Object* AParent)>;

// The default captions by message type and texts by button, as last loaded.
const std::array<std::string, sdConfigNow + 1>& DefaultDialogCaptions();
const TQ3XMessageButtonsText& DefaultButtonTexts();
// The modal result of each button.
TModalResult ButtonModalResult(TQ3XMessageButton AButton);

class TQ3XSceneDialogManager : public TFinalizableInterfacedObject, public IQ3XFmxSceneDialogManager {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFmxSceneDialogManager, IQ3XSceneDialogManager)
  explicit TQ3XSceneDialogManager(const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor);
  ~TQ3XSceneDialogManager() override;

  void ShowDialog(const std::string& AMessage, TQ3XMessageType AType, TQ3XMessageButtons AButtonKinds,
                  const Ptr<IQ3XSceneDialogCallback>& ACallBack) override;
  void ShowCustomDialog(const std::string& ACaption, const std::string& AMessage, TQ3XMessageType AType,
                        TQ3XMessageButtons AButtonKinds, const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                        const TQ3XMessageButtonsText& ACustomButtonNames) override;
  void CloseDialog() override;
  void SetParent(ui::Control* AParent) override;
  void Finalize() override;

  // The box on screen (nil when none), for the scene's view and tests.
  ui::StyledControl* Dialog() const { return FDialog; }

 protected:
  virtual void DestroyDialog();
  // Sets the box's height from its title, message and buttons plus AExtra.
  void AdjustBoxHeight(float AExtra);
  // Called with the content layout, before the buttons are made.
  TQ3XCustomDialogsProcedure FCreateCustomDialogs;
  ui::Control* FParent = nullptr;
  ui::StyledControl* FDialog = nullptr;
  ui::Control* FBox = nullptr;
  ui::Control* FTitle = nullptr;
  ui::Control* FButtonsLayout = nullptr;
  ui::Label* FMessage = nullptr;

 private:
  void InternalShowDialog(const std::string& ACaption, const std::string& AMessage, TQ3XMessageType AType,
                          TQ3XMessageButtons AButtonKinds, const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                          const TQ3XMessageButtonsText& AButtonTexts);
  void CloseButtonClick(ui::Control* Sender);
  void DialogButtonClick(ui::Control* Sender);
  void DestroyTimerFired();

  Ptr<IQ3XDelayedObjectsDestructor> FDelayedObjectsDestructor;
  std::unique_ptr<ui::Timer> FDestroyTimer;
  Ptr<IQ3XSceneDialogCallback> FCallBack;
};

// Calls a method with the result.
class TQ3XMethod2SceneDialogCallback : public TQ3XMethod2Intf, public IQ3XSceneDialogCallback {
 public:
  Q3X_IMPLEMENTS(TQ3XMethod2Intf, IQ3XSceneDialogCallback)
  explicit TQ3XMethod2SceneDialogCallback(TQ3XDialogCloseCallBackMethod AMethod)
      : TQ3XMethod2Intf(nullptr), FMethod(std::move(AMethod)) {}
  void OnDialogClose(TModalResult AResult) override { FMethod(AResult); }

 private:
  TQ3XDialogCloseCallBackMethod FMethod;
};

// Nil when AMethod is empty.
Ptr<IQ3XSceneDialogCallback> Method2SceneDialogCallback(const TQ3XDialogCloseCallBackMethod& AMethod);

}  // namespace q3x
