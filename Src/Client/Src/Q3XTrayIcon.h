// The desktop status-area icon with its two entries, show/hide (toggles the
// main window) and exit. It prefers the desktop's application-indicator
// tray; when the indicator cannot be registered (no desktop toolkit, or
// another icon already registered in this process) the same entries go into
// a menu bar on the main form. Texts follow the UI language. Main thread
// only.
#pragma once

#include <string>

#include "Client/Src/Q3XMainFormManager.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XAsyncCallReceiver.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFormDisplayer.h"

namespace q3x {

struct IQ3XTrayIcon : virtual IInterface {
  Q3X_INTERFACE(IQ3XTrayIcon, IInterface, "{6B2E9D41-8C3F-4A57-B1E6-2D7F0A9C5E38}")
  // Shows a hidden main window, hides a shown one.
  virtual void ChangeVisibility() = 0;
  // The indicator active (shown) or passive (hidden); no effect with the
  // menu bar.
  virtual void TrayIconVisible(bool AVisible) = 0;
};

// Whether the user can reach the program through the icon: without it a
// hidden main window cannot be brought back.
struct IQ3XTrayIconHostQuery : virtual IInterface {
  Q3X_INTERFACE(IQ3XTrayIconHostQuery, IInterface, "{C41A7E2B-5D93-4F06-8E1C-9B3A6D2F7E05}")
  // True while a status-notifier host shows the indicator; false with the
  // menu bar, without a host, or when the indicator fell back elsewhere.
  virtual bool IconShownByHost() = 0;
};

// Kept by the main window: the icon it toggles through when asked to close.
struct IQ3XTrayIconController : virtual IInterface {
  Q3X_INTERFACE(IQ3XTrayIconController, IInterface, "{47F0D85C-06D4-43E1-BB77-9C35173981D3}")
  virtual Ptr<IQ3XTrayIcon> GetTrayIcon() = 0;
  virtual void SetTrayIcon(const Ptr<IQ3XTrayIcon>& ATrayIcon) = 0;
};

class TQ3XTrayIcon : public TQ3XWeakInterfacedObject,
                     public IQ3XAsyncCallReceiver,
                     public IQ3XObserver,
                     public IQ3XTrayIcon,
                     public IQ3XTrayIconHostQuery {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XAsyncCallReceiver, IQ3XObserver, IQ3XTrayIcon,
                 IQ3XTrayIconHostQuery)
  // Main thread (assertion "TQ3XTrayIcon.Create"). AIconFileName is the
  // full path of the icon image; the main form must exist when the menu bar
  // is needed. AAppCtx, AForm and AStartHidden are for derived icons.
  TQ3XTrayIcon(const Ptr<IQ3XApplicationContext>& AAppCtx, const std::string& AIconFileName,
               const Ptr<IQ3XFormDisplayer>& AForm, const Ptr<IQ3XMainFormManager>& AMainFormManager,
               bool AStartHidden);
  // Main thread (assertion "TQ3XTrayIcon.Destroy"); the indicator is
  // unregistered only by the icon that registered it.
  ~TQ3XTrayIcon() override;

  // Toggles through the main form manager; a call made while one runs
  // (nested event processing) returns at once.
  void ChangeVisibility() override;
  void TrayIconVisible(bool AVisible) override;
  bool IconShownByHost() override;
  // Both refresh the menu texts.
  void ReceiveAsyncCall(const TVariantArray& Values) override;
  void Update(const IInterfacePtr& Subject) override;

  // The exit entry: by default ends the UI application's loop.
  virtual void ExitClick(TObject* Sender);

  // The indicator's menu activations: 0 exit, 1 show/hide, others nothing.
  static void TrayMenuCallback(int32_t AItem);

  // True when the menu bar stands in for the indicator.
  bool UsesMenuBar() const { return FPopupMenu != nullptr; }

 private:
  void BuildMenuBar();
  void UpdateMenuTexts();

  void* FPopupMenu = nullptr;  // GtkMenuBar*, null with the indicator
  void* FMainMenuItem = nullptr;
  void* FShowHideMenuItem = nullptr;
  void* FExitMenuItem = nullptr;
  bool FChangingVisibility = false;
  Ptr<IQ3XMainFormManager> FMainFormManager;
};

}  // namespace q3x
