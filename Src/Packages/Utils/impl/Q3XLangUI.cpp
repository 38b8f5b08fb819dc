#include "Packages/Utils/impl/Q3XLangUI.h"
#include "Packages/Utils/Q3XAsciiText.h"

#include <glib.h>

#include <mutex>
#include <shared_mutex>

#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/impl/Q3XTranslationStore.h"

namespace q3x {

namespace lang_ui_detail {

std::atomic<TQ3XLangDispatcher*> GDispatcher{nullptr};
std::atomic<const TQ3XTranslationStore*> GComponent{nullptr};
// Held shared while a text is read from the component and exclusively while
// the component is swapped: once SetTranslationComponent returns, no thread
// still reads the table it replaced, so its owner may free it.
std::shared_mutex GComponentLock;

// The two-letter language of a locale name ("fr_FR.UTF-8" -> "fr"); empty
// for "C", "POSIX" and anything not starting with two letters.
std::string LanguageOfLocaleName(std::string_view AName) {
  const size_t end = AName.find_first_of("_.@");
  std::string_view lang = AName.substr(0, end);
  if (lang.size() != 2) return {};
  std::string r;
  for (char c : lang) {
    c = AsciiLower(c);
    if (c < 'a' || c > 'z') return {};
    r += c;
  }
  return r;
}

}  // namespace lang_ui_detail

TQ3XLangDispatcher::TQ3XLangDispatcher(std::vector<std::string> ALangNames)
    : FLangNames(std::move(ALangNames)) {}

void TQ3XLangDispatcher::SetActiveLanguage(int ALanguage) {
  if (FActiveLanguage.exchange(ALanguage, std::memory_order_acq_rel) == ALanguage) return;
  if (OnLanguageChanged) OnLanguageChanged(this);
}

TQ3XLangDispatcher* LangDispatcher() noexcept {
  return lang_ui_detail::GDispatcher.load(std::memory_order_acquire);
}

const TQ3XTranslationStore* TranslationComponent() noexcept {
  return lang_ui_detail::GComponent.load(std::memory_order_acquire);
}

void SetTranslationComponent(const TQ3XTranslationStore* AComponent) noexcept {
  std::unique_lock g(lang_ui_detail::GComponentLock);
  lang_ui_detail::GComponent.store(AComponent, std::memory_order_release);
}

void TQ3XLangUIHook::UpdateLanguage(TQ3XLanguages ALanguage) {
  TQ3XLanguages lang = ALanguage;
  if (ALanguage == wlSystem)
    lang = AutoDetectLanguage();
  else if (ALanguage < wlEn || ALanguage > wlHu)
    lang = wlEn;
  if (TQ3XLangDispatcher* d = LangDispatcher()) d->SetActiveLanguage(static_cast<int>(lang));
}

TQ3XLanguages TQ3XLangUIHook::AutoDetectLanguage() {
  const gchar* const* names = g_get_language_names();
  const std::string id = names && names[0] ? lang_ui_detail::LanguageOfLocaleName(names[0]) : std::string();
  for (TQ3XLanguages lang : {wlFr, wlAr, wlGr, wlCh, wlDe, wlEs, wlCs, wlHu})
    if (id == LanguageCodes[lang]) return lang;
  return wlEn;
}

std::string TQ3XLangUIHook::GetRSText(std::string_view TextID) {
  const int lang = static_cast<int>(GetLanguage());
  std::shared_lock g(lang_ui_detail::GComponentLock);
  const TQ3XTranslationStore* component = TranslationComponent();
  if (!component) return "No translation found for: " + std::string(TextID);
  return component->GetText(TextID, lang);
}

bool TQ3XLangUIHook::GetRSTextEx(std::string_view ATextID, std::string& ATextTranslated) {
  ATextTranslated.clear();
  const int lang = static_cast<int>(GetLanguage());
  {
    std::shared_lock g(lang_ui_detail::GComponentLock);
    if (const TQ3XTranslationStore* component = TranslationComponent())
      ATextTranslated = component->GetText(ATextID, lang);
  }
  return !TrimBlanks(ATextTranslated).empty();
}

TQ3XLanguages TQ3XLangUIHook::GetLanguage() {
  TQ3XLangDispatcher* d = LangDispatcher();
  return d ? static_cast<TQ3XLanguages>(d->ActiveLanguage()) : wlEn;
}

TQ3XUILangChangeNotifier::TQ3XUILangChangeNotifier(TQ3XLangDispatcher* ALangDispatcher,
                                                   Ptr<IQ3XObserversNotifier> ANotifier)
    : TQ3XLangChangeNotifier(std::move(ANotifier)), FDispatcher(ALangDispatcher) {
  if (FDispatcher) FDispatcher->OnLanguageChanged = [this](TObject* Sender) { UpdateLanguage(Sender); };
}

TQ3XUILangChangeNotifier::~TQ3XUILangChangeNotifier() {
  if (FDispatcher) FDispatcher->OnLanguageChanged = nullptr;
}

void TQ3XUILangChangeNotifier::UpdateLanguage(TObject*) {
  if (FNotifier) FNotifier->NotifyObservers(nullptr);
}

void InitializeLangUI() {
  auto* dispatcher = new TQ3XLangDispatcher(
      {"English", "French", "Arabic", "Greek", "Chinese", "German", "Spanish", "Czech", "Hungarian"});
  lang_ui_detail::GDispatcher.store(dispatcher, std::memory_order_release);
  ReplaceLangChangeNotifier(
      new TQ3XUILangChangeNotifier(dispatcher, MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>()));
  SetLangUIHook(MakeAs<Q3XLangUIHook, TQ3XLangUIHook>());
}

void FinalizeLangUI() {
  SetLangUIHook(nullptr);
  // The notifier stops listening to the dispatcher before the dispatcher
  // goes; it is freed with the language routines.
  ReplaceLangChangeNotifier(
      new TQ3XLangChangeNotifier(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>()));
  delete lang_ui_detail::GDispatcher.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace q3x
