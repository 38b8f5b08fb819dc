// The language hook over our own translation store: the translation
// dispatcher that owns the active UI language and tells of its changes, the
// process-wide translation component the hook reads texts from, and the
// notifier that passes the dispatcher's changes to the registered observers.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"

namespace q3x {

class TQ3XTranslationStore;

// Owns the active language, numbered as the translation store numbers its
// languages (1 English ... 9 Hungarian); setting another one fires
// OnLanguageChanged on the caller's thread.
class TQ3XLangDispatcher : public TObject {
 public:
  explicit TQ3XLangDispatcher(std::vector<std::string> ALangNames);

  const std::vector<std::string>& LangNames() const { return FLangNames; }
  int ActiveLanguage() const { return FActiveLanguage.load(std::memory_order_acquire); }
  void SetActiveLanguage(int ALanguage);

  TNotifyEvent OnLanguageChanged;

 private:
  std::vector<std::string> FLangNames;
  std::atomic<int> FActiveLanguage{1};
};

// The process-wide dispatcher and translation component; nil outside
// InitializeLangUI/FinalizeLangUI and before a strings module exists. The
// hook reads texts under a lock that SetTranslationComponent also takes, so
// a component may be freed as soon as it has been replaced, even while
// other threads look texts up.
TQ3XLangDispatcher* LangDispatcher() noexcept;
const TQ3XTranslationStore* TranslationComponent() noexcept;
void SetTranslationComponent(const TQ3XTranslationStore* AComponent) noexcept;

class TQ3XLangUIHook final : public TInterfacedObject, public Q3XLangUIHook {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, Q3XLangUIHook)
  // wlSystem activates the detected language, wlEn to wlHu themselves, any
  // other value English.
  void UpdateLanguage(TQ3XLanguages ALanguage) override;
  // The desktop's language (the first of GLib's language names), when it is
  // one of the UI languages; else English.
  TQ3XLanguages AutoDetectLanguage() override;
  // The text in the active language with the English fall-back (empty for
  // a key the table lacks); "No translation found for: " and the key while
  // no translation component is set.
  std::string GetRSText(std::string_view TextID) override;
  // Empties ATextTranslated, puts the component's text there, and answers
  // whether that text, trimmed of blanks and control characters, is not
  // empty.
  bool GetRSTextEx(std::string_view ATextID, std::string& ATextTranslated) override;
  TQ3XLanguages GetLanguage() override;
};

// Tells the observers of its notifier (with an empty subject) each time the
// dispatcher's language changes.
class TQ3XUILangChangeNotifier final : public TQ3XLangChangeNotifier {
 public:
  TQ3XUILangChangeNotifier(TQ3XLangDispatcher* ALangDispatcher, Ptr<IQ3XObserversNotifier> ANotifier);
  ~TQ3XUILangChangeNotifier() override;

 private:
  void UpdateLanguage(TObject* Sender);
  TQ3XLangDispatcher* FDispatcher;
};

// Start-up (after InitializeLang): the dispatcher with the nine language
// names, the UI notifier in place of the first one, and the hook. Shutdown
// frees the dispatcher and drops the hook.
void InitializeLangUI();
void FinalizeLangUI();

}  // namespace q3x
