/*
 * Keeps one full-screen flag and passes its changes on to a list of listeners. The Enter and Quit
 * methods act only when the flag really changes, while SetFullScreen also drives the main form
 * manager and notifies on each call. The enter_fs and exit_fs text commands reach the same methods
 * through the executors that GetExecutor returns.
 */
#include "Client/Src/Q3XFullScreenManager.h"

#include <charconv>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

// A decimal 32-bit integer (an optional sign, then digits only).
int32_t FullScreenWordToInt(const std::string& AWord) {
  std::string_view text = AWord;
  // std::from_chars takes a minus sign but no plus sign, so "+12" has its sign cut here and gives
  // 12.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: "12px" stops after "12" and throws, as does 2147483648,
  // which overflows.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    throw EConvertError("'" + AWord + "' is not a valid integer value");
  return value;
}

}  // namespace

TQ3XFullScreenManager::TQ3XFullScreenManager(const Ptr<IQ3XInterfaceList>& AListenerList)
    : FListenerList(AListenerList) {
  Q3X_ASSERT(FListenerList != nullptr, "l");
}

// Copies the list under its lock and hands out the copy, so listeners are called without the lock
// held. Entries that are no full-screen listener are skipped.
std::vector<Ptr<IQ3XFullScreenListener>> TQ3XFullScreenManager::Listeners() {
  std::vector<Ptr<IQ3XFullScreenListener>> listeners;
  FListenerList->Lock();
  try {
    for (int32_t i = 0; i < FListenerList->GetCount(); ++i)
      if (auto listener = As<IQ3XFullScreenListener>(FListenerList->Get(i))) listeners.push_back(listener);
  } catch (...) {
    FListenerList->UnLock();
    throw;
  }
  FListenerList->UnLock();
  return listeners;
}

void TQ3XFullScreenManager::EnterFullScreenMode(int32_t APosX, int32_t APosY, int32_t AWidth,
                                                int32_t AHeight) {
  if (FFullScreen) return;
  // Set before the listeners run, so a listener that calls back into Enter returns at once.
  FFullScreen = true;
  for (auto& listener : Listeners()) listener->EnterFullScreenMode(APosX, APosY, AWidth, AHeight);
}

void TQ3XFullScreenManager::EnterFullScreenMode() {
  if (FFullScreen) return;
  FFullScreen = true;
  for (auto& listener : Listeners()) listener->EnterFullScreenMode();
}

void TQ3XFullScreenManager::QuitFullScreenMode() {
  if (!FFullScreen) return;
  FFullScreen = false;
  for (auto& listener : Listeners()) listener->QuitFullScreenMode();
}

void TQ3XFullScreenManager::AddListener(const Ptr<IQ3XFullScreenListener>& AListener) {
  Q3X_ASSERT(AListener != nullptr);
  FListenerList->Add(AListener);
}

void TQ3XFullScreenManager::RemoveListener(const Ptr<IQ3XFullScreenListener>& AListener) {
  FListenerList->Remove(AListener);
}

void TQ3XFullScreenManager::SetFullScreen(bool AValue) {
  if (FMainFormManager) FMainFormManager->Fullscreen(AValue);
  FFullScreen = AValue;
  for (auto& listener : Listeners()) {
    if (AValue)
      listener->EnterFullScreenMode();
    else
      listener->QuitFullScreenMode();
  }
}

void TQ3XFullScreenManager::SetMainformManager(const Ptr<IQ3XMainFormManager>& AValue) {
  if (FMainFormManager != AValue) FMainFormManager = AValue;
}

Ptr<IQ3XCommandLineExecutor> TQ3XFullScreenManager::GetExecutor(const std::string& AName) {
  // The executor holds this reference, which keeps the manager alive as long as the command can
  // run.
  Ptr<TQ3XFullScreenManager> self(this);
  if (SameTextAscii(AName, "enter_fs"))
    return Method2CmdLineExecutor(
        [self](const TQ3XCommandWords& w) { return self->Execute_EnterFullScreen(w); });
  if (SameTextAscii(AName, "exit_fs"))
    return Method2CmdLineExecutor(
        [self](const TQ3XCommandWords& w) { return self->Execute_ExitFullScreen(w); });
  return nullptr;
}

std::string TQ3XFullScreenManager::Execute_EnterFullScreen(const TQ3XCommandWords& AWords) {
  // Words 1 to 4 are the numbers, hence at least five words. "enter_fs 10 20 800 600" gives left
  // 10, top 20, width 800, height 600; "enter_fs 10 20" falls back to four zeros.
  if (AWords.size() < 5) {
    EnterFullScreenMode(0, 0, 0, 0);
  } else {
    // All four words are converted before the mode changes, so a bad number throws with the flag
    // untouched.
    const int32_t left = FullScreenWordToInt(AWords[1]);
    const int32_t top = FullScreenWordToInt(AWords[2]);
    const int32_t width = FullScreenWordToInt(AWords[3]);
    const int32_t height = FullScreenWordToInt(AWords[4]);
    EnterFullScreenMode(left, top, width, height);
  }
  return {};
}

std::string TQ3XFullScreenManager::Execute_ExitFullScreen(const TQ3XCommandWords&) {
  QuitFullScreenMode();
  return {};
}

}  // namespace q3x
