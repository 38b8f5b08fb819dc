/*
 * Runs a translate callback on each language change until the shared flag turns false. The flag is
 * read at every call, so an observer still registered then does nothing. Without a notifier the
 * result is null.
 */
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"

#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"

namespace q3x {

Ptr<IQ3XObserver> FollowUILanguage(std::shared_ptr<bool> AAlive, std::function<void()> ATranslate) {
  TQ3XLangChangeNotifier* notifier = LangChangeNotifier();
  if (!notifier) return nullptr;
  Ptr<IQ3XObserver> observer = closure::IQ3XObserver(
      [alive = std::move(AAlive), translate = std::move(ATranslate)](const IInterfacePtr&) {
        if (*alive) translate();
      });
  notifier->RegisterObserver(observer);
  return observer;
}

}  // namespace q3x
