#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XAsciiText.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XObserversNotifierWeakImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace lang_detail {

// The hook and the notifier change only while the program starts and ends;
// a replaced hook is kept alive (as the log hook is) so that a reader on
// another thread never holds a dangling pointer.
struct TLangState {
  std::mutex Lock;
  std::atomic<Q3XLangUIHook*> Hook{nullptr};
  std::vector<Ptr<Q3XLangUIHook>> Kept;
  std::atomic<TQ3XLangChangeNotifier*> Notifier{nullptr};
};

TLangState& State() {
  static TLangState* s = new TLangState;  // never destroyed: read until exit
  return *s;
}

// The format settings of each language's locale. Built in rather than read
// from the C library, whose locales other than C may not be installed: the
// same language gives the same texts on every machine. Separators the
// settings cannot hold in one byte (the French no-break space) are blanks.
struct TLanguageNumbers {
  char DecimalSeparator;
  char ThousandSeparator;
  const char* CurrencyString;
  uint8_t CurrencyFormat;
  uint8_t NegCurrFormat;
};

// Indexed by language; wlSystem's row is unused (English).
constexpr TLanguageNumbers LanguageNumbers[LanguageCount] = {
    {'.', ',', "$", 0, 0},                   // system
    {'.', ',', "$", 0, 0},                   // English (United States)
    {',', ' ', "\xE2\x82\xAC", 3, 8},        // French
    {'.', ',', "\xD8\xB1.\xD8\xB3.", 2, 3},  // Arabic
    {',', '.', "\xE2\x82\xAC", 3, 8},        // Greek
    {'.', ',', "\xC2\xA5", 0, 2},            // Chinese
    {',', '.', "\xE2\x82\xAC", 3, 8},        // German
    {',', '.', "\xE2\x82\xAC", 3, 8},        // Spanish
    {',', ' ', "K\xC4\x8D", 3, 8},           // Czech
    {',', ' ', "Ft", 3, 8},                  // Hungarian
};

TFormatSettings LanguageSettings(TQ3XLanguages ALanguage) {
  const int32_t i = static_cast<int32_t>(ALanguage);
  const TLanguageNumbers& n = LanguageNumbers[i > 0 && i < LanguageCount ? i : 1];
  TFormatSettings fs;
  fs.DecimalSeparator = n.DecimalSeparator;
  fs.ThousandSeparator = n.ThousandSeparator;
  fs.CurrencyString = n.CurrencyString;
  fs.CurrencyFormat = n.CurrencyFormat;
  fs.NegCurrFormat = n.NegCurrFormat;
  return fs;
}

// One byte of a locale item, or ADefault when the item is empty or longer.
char SingleByte(const char* AItem, char ADefault) {
  return AItem && std::strlen(AItem) == 1 ? AItem[0] : ADefault;
}

// A numeric locale item (its value is the item's first byte); ADefault when
// the locale leaves it unspecified.
int NumericItem(nl_item AItem, locale_t ALocale, int ADefault) {
  const char* p = nl_langinfo_l(AItem, ALocale);
  const int v = p ? static_cast<unsigned char>(*p) : 127;
  return v == 127 ? ADefault : v;
}

// The settings of the system's default locale (LC_ALL, LC_NUMERIC,
// LC_MONETARY, LANG); English when that locale is not installed.
TFormatSettings SystemSettings() {
  TFormatSettings fs;
  locale_t loc =
      newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK | LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) return fs;
  for (int m = 0; m < 12; ++m)
    if (const char* name = nl_langinfo_l(static_cast<nl_item>(ABMON_1 + m), loc); name && *name)
      fs.ShortMonthNames[static_cast<size_t>(m)] = name;
  fs.DecimalSeparator = SingleByte(nl_langinfo_l(RADIXCHAR, loc), '.');
  const char* thou = nl_langinfo_l(THOUSEP, loc);
  fs.ThousandSeparator = thou && *thou ? SingleByte(thou, ' ') : fs.ThousandSeparator;
  // CRNCYSTR is the symbol behind a "-" (before the number), "+" (after it)
  // or "." (in place of the decimal separator).
  const char* cur = nl_langinfo_l(CRNCYSTR, loc);
  if (cur && cur[0] && cur[1]) {
    fs.CurrencyString = cur + 1;
    const bool precedes = *cur != '+';
    const bool spaced = NumericItem(__P_SEP_BY_SPACE, loc, 0) == 1;
    fs.CurrencyFormat = precedes ? (spaced ? 2 : 0) : (spaced ? 3 : 1);
    fs.NegCurrFormat = precedes ? (spaced ? 9 : 1) : (spaced ? 8 : 5);
    const int digits = NumericItem(__FRAC_DIGITS, loc, 2);
    if (digits >= 0 && digits <= 4) fs.CurrencyDecimals = static_cast<uint8_t>(digits);
  }
  freelocale(loc);
  return fs;
}

// The long month names of the system's locale for the system language,
// English otherwise (the short ones follow the same rule).
std::array<std::string, 12> LongMonthNamesOf(TQ3XLanguages ALanguage) {
  std::array<std::string, 12> names{"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  if (ALanguage != wlSystem) return names;
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) return names;
  for (int m = 0; m < 12; ++m)
    if (const char* name = nl_langinfo_l(static_cast<nl_item>(MON_1 + m), loc); name && *name)
      names[static_cast<size_t>(m)] = name;
  freelocale(loc);
  return names;
}

}  // namespace lang_detail

std::string_view LanguageCode(TQ3XLanguages ALanguage) {
  const int32_t i = static_cast<int32_t>(ALanguage);
  return i >= 0 && i < LanguageCount ? LanguageCodes[i] : std::string_view();
}

Q3XLangUIHook* LangUIHook() noexcept { return lang_detail::State().Hook.load(std::memory_order_acquire); }

void SetLangUIHook(const Ptr<Q3XLangUIHook>& AHook) {
  lang_detail::TLangState& s = lang_detail::State();
  std::lock_guard g(s.Lock);
  if (AHook) s.Kept.push_back(AHook);
  s.Hook.store(AHook.get(), std::memory_order_release);
}

TQ3XLangChangeNotifier::TQ3XLangChangeNotifier(Ptr<IQ3XObserversNotifier> ANotifier)
    : FNotifier(std::move(ANotifier)) {}

TQ3XLangChangeNotifier::~TQ3XLangChangeNotifier() = default;

void TQ3XLangChangeNotifier::RegisterObserver(const Ptr<IQ3XObserver>& AObserver) {
  if (FNotifier) FNotifier->RegisterObserver(AObserver);
}

TQ3XLangChangeNotifier* LangChangeNotifier() noexcept {
  return lang_detail::State().Notifier.load(std::memory_order_acquire);
}

void ReplaceLangChangeNotifier(TQ3XLangChangeNotifier* ANotifier) {
  delete lang_detail::State().Notifier.exchange(ANotifier, std::memory_order_acq_rel);
}

void SetLanguage(TQ3XLanguages ALanguage) {
  SetLongMonthNames(lang_detail::LongMonthNamesOf(ALanguage));
  SetFormatSettings(ALanguage == wlSystem ? lang_detail::SystemSettings()
                                          : lang_detail::LanguageSettings(ALanguage));
  if (Q3XLangUIHook* hook = LangUIHook()) hook->UpdateLanguage(ALanguage);
}

TQ3XLanguages LanguageFromConfigIndex(int32_t AIndex) {
  return AIndex >= -1 && AIndex <= 8 ? static_cast<TQ3XLanguages>(AIndex + 1) : wlSystem;
}

TQ3XLanguages AutoDetectLanguage() {
  Q3XLangUIHook* hook = LangUIHook();
  return hook ? hook->AutoDetectLanguage() : wlEn;
}

std::string GetRSText(std::string_view AKey) {
  Q3XLangUIHook* hook = LangUIHook();
  return hook ? hook->GetRSText(AKey) : std::string(AKey);
}

bool GetRSTextEx(std::string_view AKey, std::string& AText) {
  AText.assign(AKey);
  if (Q3XLangUIHook* hook = LangUIHook()) return hook->GetRSTextEx(AKey, AText);
  return !TrimBlanks(AKey).empty();
}

std::string GetLanguageCode(int32_t AIndex) {
  return std::string(LanguageCode(LanguageFromConfigIndex(AIndex)));
}

TQ3XLanguages GetLanguage() {
  Q3XLangUIHook* hook = LangUIHook();
  return hook ? hook->GetLanguage() : wlEn;
}

TQ3XLanguages LanguageFromCode(std::string_view ACode) {
  for (int32_t i = 0; i < LanguageCount; ++i)
    if (SameTextAscii(ACode, LanguageCodes[i])) return static_cast<TQ3XLanguages>(i);
  LogHook()->LogWarning(nullptr, "Unrecognized language %s, take default value %s",
                        {ACode, LanguageCodes[wlSystem]});
  return wlSystem;
}

std::string FormatSize(int64_t ASize, std::string_view APattern) {
  struct TUnit {
    int64_t Below;
    double Divisor;
    const char* Key;
  };
  static constexpr TUnit Units[] = {{1024LL, 1.0, "RSSizeFormatB"},
                                    {1048576LL, 1024.0, "RSSizeFormatKB"},
                                    {1073741824LL, 1048576.0, "RSSizeFormatMB"},
                                    {1099511627776LL, 1073741824.0, "RSSizeFormatGB"},
                                    {INT64_MAX, 1099511627776.0, "RSSizeFormatTB"}};
  const TUnit* unit = &Units[4];
  for (const TUnit& u : Units)
    if (ASize < u.Below) {
      unit = &u;
      break;
    }
  const double value = static_cast<double>(ASize) / unit->Divisor;
  const std::string unitText = GetRSText(unit->Key);
  const bool whole = unitText == GetRSText("RSSizeFormatB") || value > 10;
  const std::string number = Format(whole ? "%.0f" : "%.1f", value);
  return Format(APattern, number, unitText);
}

void InitializeLang() {
  ReplaceLangChangeNotifier(
      new TQ3XLangChangeNotifier(MakeAs<IQ3XObserversNotifier, TQ3XObserversNotifierWeak>()));
  SetLangUIHook(nullptr);
}

void FinalizeLang() {
  SetLangUIHook(nullptr);
  ReplaceLangChangeNotifier(nullptr);
  // Nothing reads the hook any more: the replaced ones can go.
  lang_detail::TLangState& s = lang_detail::State();
  std::lock_guard g(s.Lock);
  s.Kept.clear();
}

}  // namespace q3x
