// The program's one full-screen flag and its listeners (the main form
// manager resizing the main window, windowable views following). In the
// headless mode it also serves the commands "enter_fs" (optionally with left,
// top, width and height) and "exit_fs".
#pragma once

#include <cstdint>

#include "Client/Src/Q3XMainFormManager.h"
#include "Packages/Utils/Q3XCommandLine.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

struct IQ3XFullScreenListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XFullScreenListener, IInterface, "{4E8B1C27-9D3A-4F65-B0E2-7A19C5D3F806}")
  virtual void EnterFullScreenMode(int32_t APosX, int32_t APosY, int32_t AWidth, int32_t AHeight) = 0;
  virtual void EnterFullScreenMode() = 0;
  virtual void QuitFullScreenMode() = 0;
};

struct IQ3XFullScreenManager : virtual IQ3XFullScreenListener {
  Q3X_INTERFACE(IQ3XFullScreenManager, IQ3XFullScreenListener, "{B73D0E95-1A6C-4E28-9F4B-3C8D2E7A1F50}")
  virtual void AddListener(const Ptr<IQ3XFullScreenListener>& AListener) = 0;
  virtual void RemoveListener(const Ptr<IQ3XFullScreenListener>& AListener) = 0;
  virtual bool GetFullScreen() = 0;
  // Always sets the flag and notifies, also when it does not change.
  virtual void SetFullScreen(bool AValue) = 0;
  virtual Ptr<IQ3XMainFormManager> GetMainformManager() = 0;
  virtual void SetMainformManager(const Ptr<IQ3XMainFormManager>& AValue) = 0;
};

class TQ3XFullScreenManager : public TInterfacedObject,
                              public IQ3XFullScreenManager,
                              public IQ3XCommandLineExecutorGetter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFullScreenManager, IQ3XCommandLineExecutorGetter)
  // AListenerList is required (assertion "l").
  explicit TQ3XFullScreenManager(const Ptr<IQ3XInterfaceList>& AListenerList);

  // The rectangle and plain forms enter only from windowed, Quit leaves only
  // from full screen.
  void EnterFullScreenMode(int32_t APosX, int32_t APosY, int32_t AWidth, int32_t AHeight) override;
  void EnterFullScreenMode() override;
  void QuitFullScreenMode() override;

  void AddListener(const Ptr<IQ3XFullScreenListener>& AListener) override;
  void RemoveListener(const Ptr<IQ3XFullScreenListener>& AListener) override;
  bool GetFullScreen() override { return FFullScreen; }
  // Without a main form manager the flag is only stored and notified.
  void SetFullScreen(bool AValue) override;
  Ptr<IQ3XMainFormManager> GetMainformManager() override { return FMainFormManager; }
  void SetMainformManager(const Ptr<IQ3XMainFormManager>& AValue) override;

  // "enter_fs" and "exit_fs", letters A to Z compared ignoring case.
  Ptr<IQ3XCommandLineExecutor> GetExecutor(const std::string& AName) override;

  std::string Execute_EnterFullScreen(const TQ3XCommandWords& AWords);
  std::string Execute_ExitFullScreen(const TQ3XCommandWords& AWords);

 private:
  // The listeners the list holds now, in list order.
  std::vector<Ptr<IQ3XFullScreenListener>> Listeners();

  bool FFullScreen = false;
  Ptr<IQ3XInterfaceList> FListenerList;
  Ptr<IQ3XMainFormManager> FMainFormManager;
};

}  // namespace q3x
