// UI languages and translated texts: the language enumeration and its
// two-letter codes, the process-wide routines that select the UI language
// and fetch texts by their language-string key, the hook through which those
// routines reach the translation store, the notification of language changes
// and the byte-size formatting with translated units.
//
// Without an installed hook the routines still work: texts are the keys
// themselves and the language is English.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

enum TQ3XLanguages : int32_t { wlSystem, wlEn, wlFr, wlAr, wlGr, wlCh, wlDe, wlEs, wlCs, wlHu };

inline constexpr int32_t LanguageCount = 10;

// The code of each language, indexed by its ordinal ("" for wlSystem).
inline constexpr std::string_view LanguageCodes[LanguageCount] = {"",   "en", "fr", "ar", "el",
                                                                  "zh", "de", "es", "cs", "hu"};

// The code of a language; "" for a value outside the enumeration.
std::string_view LanguageCode(TQ3XLanguages ALanguage);

struct Q3XLangUIHook : virtual IInterface {
  Q3X_INTERFACE(Q3XLangUIHook, IInterface, "{8E1751E7-9EFE-4A93-A458-3A5C2A6E714B}")
  virtual void UpdateLanguage(TQ3XLanguages ALanguage) = 0;
  virtual TQ3XLanguages AutoDetectLanguage() = 0;
  virtual std::string GetRSText(std::string_view TextID) = 0;
  virtual bool GetRSTextEx(std::string_view ATextID, std::string& ATextTranslated) = 0;
  virtual TQ3XLanguages GetLanguage() = 0;
};

// The installed hook, or nil. Installed and dropped only while the program
// starts and ends; readers take no lock.
Q3XLangUIHook* LangUIHook() noexcept;
void SetLangUIHook(const Ptr<Q3XLangUIHook>& AHook);

// The object through which components ask to be told of language changes.
// Observers are held weakly; there is no unregistration: a dead observer
// drops out by itself.
class TQ3XLangChangeNotifier {
 public:
  explicit TQ3XLangChangeNotifier(Ptr<IQ3XObserversNotifier> ANotifier);
  virtual ~TQ3XLangChangeNotifier();
  TQ3XLangChangeNotifier(const TQ3XLangChangeNotifier&) = delete;
  TQ3XLangChangeNotifier& operator=(const TQ3XLangChangeNotifier&) = delete;

  void RegisterObserver(const Ptr<IQ3XObserver>& AObserver);

 protected:
  Ptr<IQ3XObserversNotifier> FNotifier;
};

// The process-wide notifier; nil before InitializeLang and after
// FinalizeLang. ReplaceLangChangeNotifier frees the previous one.
TQ3XLangChangeNotifier* LangChangeNotifier() noexcept;
void ReplaceLangChangeNotifier(TQ3XLangChangeNotifier* ANotifier);

// Installs the process-wide number and date format settings of the
// language's locale (the system's default locale for wlSystem), then hands
// the language to the hook when one is installed.
void SetLanguage(TQ3XLanguages ALanguage);
// AIndex + 1 when that lies in 0 to 9, else wlSystem (-1 is the system
// language, 0 English, 1 French ... 8 Hungarian).
TQ3XLanguages LanguageFromConfigIndex(int32_t AIndex);
// The hook's answer; wlEn without a hook.
TQ3XLanguages AutoDetectLanguage();
// The hook's text for the key; the key itself without a hook.
std::string GetRSText(std::string_view AKey);
// Sets AText to the key, then answers the hook's GetRSTextEx. Without a
// hook answers whether the key, trimmed of blanks and control characters,
// is non-empty (AText keeps the key).
bool GetRSTextEx(std::string_view AKey, std::string& AText);
// The code of LanguageFromConfigIndex(AIndex) ("" for the system language).
std::string GetLanguageCode(int32_t AIndex);
// The hook's active language; wlEn without a hook.
TQ3XLanguages GetLanguage();
// The language whose code equals ACode, ASCII letter case ignored; an
// unknown code logs a warning and gives wlSystem.
TQ3XLanguages LanguageFromCode(std::string_view ACode);
// A byte count with its translated unit (B, KB, MB, GB, TB), APattern
// formatted with the number text and the unit text ("%s %s" gives
// "1.5 KB").
std::string FormatSize(int64_t ASize, std::string_view APattern);

// Start-up and shutdown of the language routines: the first notifier over a
// new weak observer notifier, no hook.
void InitializeLang();
void FinalizeLang();

}  // namespace q3x
