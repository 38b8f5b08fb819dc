/*
 * Turns INI text into sections that hold items (keys, blank lines, comments), lets callers look up
 * and change them, and writes them back as text. Loading decodes the bytes to UTF-8, splits them
 * into lines, joins the lines of a quoted value and files each item under the latest header;
 * saving runs the other way and quotes what the reader would otherwise misread. FSections owns the
 * sections in order, while FIndex maps folded names to raw pointers into it, so the two must
 * change together. Callers get plain pointers to items the parser still owns.
 */
#include "Common/Q3XIniParser.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_set>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace ini_parser_detail {

// Key names: "a".."z" fold onto "A".."Z"; other letters compare exactly.
bool SameKeyName(std::string_view A, std::string_view B) { return SameTextAscii(A, B); }

// Pairs bytes into 16-bit units in the given order: 41 00 read little-endian gives 0x0041. An odd
// last byte is ignored.
std::string DecodeUtf16(std::string_view S, bool ABigEndian) {
  std::u16string units;
  units.reserve(S.size() / 2);
  for (size_t i = 0; i + 1 < S.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(S[ABigEndian ? i + 1 : i]);
    const auto hi = static_cast<unsigned char>(S[ABigEndian ? i : i + 1]);
    units.push_back(static_cast<char16_t>(hi << 8 | lo));
  }
  return Utf16ToUtf8(units);
}

// The file's bytes as UTF-8 text: a byte-order mark selects its encoding and
// is skipped; without one the text is UTF-8.
std::string DecodeFileText(std::string_view ABytes) {
  if (ABytes.starts_with("\xEF\xBB\xBF")) return MakeValidUtf8(ABytes.substr(3));
  if (ABytes.starts_with("\xFF\xFE")) return DecodeUtf16(ABytes.substr(2), false);
  if (ABytes.starts_with("\xFE\xFF")) return DecodeUtf16(ABytes.substr(2), true);
  return MakeValidUtf8(ABytes);
}

// Splits at LF, CR or CR LF.
std::vector<std::string_view> SplitLines(std::string_view AText) {
  // The views point into AText, so the text must outlive the result.
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < AText.size(); ++i) {
    if (AText[i] != '\n' && AText[i] != '\r') continue;
    lines.push_back(AText.substr(start, i - start));
    // The LF of a CR LF pair is skipped here; otherwise each such line end would give an extra
    // empty line.
    if (AText[i] == '\r' && i + 1 < AText.size() && AText[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text that ends in a line break gives no empty last line: "a\n" is one line, "a\n\nb" is three.
  if (start < AText.size()) lines.push_back(AText.substr(start));
  return lines;
}

// The quote character of a raw line: the first character of the value when
// it is a quote and the first "=" comes before any ";".
char QuoteCharOf(std::string_view ALine) {
  // With ";" first, as in a;b="c, the quote belongs to a comment and must not start a quoted
  // value.
  const size_t p = ALine.find_first_of("=;");
  if (p == std::string_view::npos || ALine[p] != '=') return 0;
  const std::string_view rest = TrimLeftBlanks(ALine.substr(p + 1));
  if (!rest.empty() && (rest[0] == '"' || rest[0] == '\'')) return rest[0];
  return 0;
}

// How many quote characters the text holds, counting up to two (the second
// one closes the value).
int CountQuotes(std::string_view AText, char AQuote, int ACount) {
  for (char c : AText)
    if (ACount < 2 && c == AQuote) ++ACount;
  return ACount;
}

// Position of the first ";" outside quoted regions, or npos.
size_t FindComment(std::string_view ALine, char AQuote) {
  // A doubled quote flips the state twice and so leaves it unchanged: in k = "a"";b" the ";" still
  // counts as quoted.
  bool inside = false;
  for (size_t i = 0; i < ALine.size(); ++i) {
    if (AQuote != 0 && ALine[i] == AQuote)
      inside = !inside;
    else if (ALine[i] == ';' && !inside)
      return i;
  }
  return std::string_view::npos;
}

// A value enclosed in the quote character loses the outer pair; inside it a
// doubled quote becomes one and a lone one is dropped.
std::string Unquote(std::string_view AValue, char AQuote) {
  // A value with text after its closing quote, such as "a" b, is not enclosed and keeps its
  // quotes.
  if (AQuote == 0 || AValue.size() < 2 || AValue.front() != AQuote || AValue.back() != AQuote)
    return std::string(AValue);
  const std::string_view inner = AValue.substr(1, AValue.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] != AQuote) {
      out += inner[i];
    } else if (i + 1 < inner.size() && inner[i + 1] == AQuote) {
      out += AQuote;
      ++i;
    }
  }
  return out;
}

// True for values that would not read back unchanged when written bare: ";" would start a comment,
// a line break would end the value, and outer blanks would be trimmed.
bool NeedsQuotes(std::string_view AValue) {
  return AValue.find_first_of(";='\"\r\n") != std::string_view::npos ||
         TrimBlanks(AValue).size() != AValue.size();
}

std::string QuoteValue(std::string_view AValue) {
  if (!NeedsQuotes(AValue)) return std::string(AValue);
  std::string out = "\"";
  for (char c : AValue) {
    // Doubling is what Unquote undoes: a"b is written as "a""b". Single quotes need none, because
    // the outer pair is always double.
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CommentPart(const std::string& AComment) {
  return AComment.empty() ? std::string() : "; " + AComment;
}

// The trim removes the blank that the callers' format strings leave before an empty comment. Outer
// blanks of a value survive because QuoteValue puts them inside quotes.
void AppendLine(std::string& AOut, std::string_view ALine) {
  AOut.append(TrimRightBlanks(ALine));
  AOut += '\n';
}

}  // namespace ini_parser_detail

namespace inipd = ini_parser_detail;

// Tells whether a section name survives being written as a header and read again. Outer blanks
// fail because the reader trims them; a;b fails because the rest would become a comment; a="b
// fails because its open quote would swallow the next lines.
bool IniHeaderCarries(std::string_view AName) {
  if (AName.find_first_of("\r\n") != std::string_view::npos || TrimBlanks(AName).size() != AName.size())
    return false;
  // The header line as the reader reads it: no quoted value that would run
  // on over the following lines, and no comment outside its quotes.
  std::string header = "[" + std::string(AName) + "]";
  // SaveToText writes "\" as ".", so the check runs on the same text.
  std::replace(header.begin(), header.end(), '\\', '.');
  const char quote = inipd::QuoteCharOf(header);
  if (quote != 0 && inipd::CountQuotes(header, quote, 0) < 2) return false;
  return inipd::FindComment(header, quote) == std::string_view::npos;
}

// Gives the key used in FIndex: case is folded and "\" equals ".", so "Net\Proxy" and "net.proxy"
// are one section. Section names fold beyond ASCII, unlike key names.
std::string IniFoldSectionName(std::string_view AName) {
  std::string out;
  out.reserve(AName.size());
  size_t pos = 0;
  while (pos < AName.size()) {
    const auto c = static_cast<unsigned char>(AName[pos]);
    if (c < 0x80) {
      out += c == '\\' ? '.' : AsciiLower(static_cast<char>(c));
      ++pos;
      continue;
    }
    std::string chunk;
    // Utf8Decode moves pos past the character it reads, which is what advances the loop on this
    // branch.
    Utf8Append(chunk, Utf8Decode(AName, pos));
    gchar* folded = g_utf8_casefold(chunk.data(), static_cast<gssize>(chunk.size()));
    out += folded;
    // GLib hands over ownership of the folded string, so it is freed here after being copied.
    g_free(folded);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Items
// ---------------------------------------------------------------------------

TItemSection::TItemSection(std::string ASection, std::string AComment)
    : TItem(std::move(AComment)), FSection(std::move(ASection)) {}

bool TItemSection::IsEmpty() const { return TrimBlanks(FSection).empty(); }

TItemKey::TItemKey(std::string AKey, std::string AValue, std::string AComment)
    : TItem(std::move(AComment)), FName(std::move(AKey)), FValue(std::move(AValue)) {}

// Saving skips empty keys, so setting a value to "" removes the key from the written file, along
// with its comment.
bool TItemKey::IsEmpty() const { return TrimBlanks(FName).empty() || FValue.empty(); }

// The match is exact: "True" and "1" both read as false.
bool TItemKey::AsBoolean() const { return FValue == "true"; }

void TItemKey::AsBoolean(bool AValue) { FValue = AValue ? "true" : "false"; }

// Reads an optional sign, then decimal digits or hexadecimal ones after "0x", "$" or "x". Anything
// malformed or out of range gives 0, which callers cannot tell from a stored 0. "-0x10" gives -16.
int32_t TItemKey::AsInteger() const {
  std::string_view s = FValue;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.starts_with("0x") || s.starts_with("0X")) {
    base = 16;
    s.remove_prefix(2);
  } else if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
    base = 16;
    s.remove_prefix(1);
  }
  // One sign was already taken, so a second one, as in "--5" or "0x-5", makes the value invalid.
  if (s.empty() || s[0] == '+' || s[0] == '-') return 0;
  uint64_t magnitude = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  // The end check rejects trailing text: "12a" gives 0, not 12.
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  if (base == 16) {
    // Hexadecimal gives the 32-bit pattern ("$FFFFFFFF" is -1).
    if (magnitude > UINT32_MAX) return 0;
    const auto bits = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
    // The negation is done unsigned, because negating the pattern 0x80000000 as a signed number
    // would overflow.
    return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(bits)) : bits;
  }
  // The negative side reaches one further, so "-2147483648" is accepted while "2147483648" gives
  // 0.
  if (negative)
    return magnitude > uint64_t(INT32_MAX) + 1 ? 0 : static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  return magnitude > uint64_t(INT32_MAX) ? 0 : static_cast<int32_t>(magnitude);
}

void TItemKey::AsInteger(int32_t AValue) { FValue = std::to_string(AValue); }

double TItemKey::AsFloat() const {
  std::string_view s = FValue;
  // std::from_chars accepts a leading "-" but no "+", so the plus is removed first.
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty() || s[0] == '+') return 0.0;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return 0.0;
  return v;
}

void TItemKey::AsFloat(double AValue) {
  TFormatSettings fs;
  // The separator is fixed to a dot because AsFloat reads only that form, whatever the locale.
  fs.DecimalSeparator = '.';
  FValue = FloatToStr(AValue, fs);
}

// ---------------------------------------------------------------------------
// Parser
// ---------------------------------------------------------------------------

TQ3XIniParser::TQ3XIniParser() = default;
TQ3XIniParser::~TQ3XIniParser() = default;

// Expects a name already trimmed; folding does not trim. Returns null when the section is missing
// and adds nothing.
TQ3XIniParser::TSectionEntry* TQ3XIniParser::FindSection(std::string_view ATrimmedName) {
  const auto it = FIndex.find(IniFoldSectionName(ATrimmedName));
  return it == FIndex.end() ? nullptr : it->second;
}

TQ3XIniParser::TSectionEntry& TQ3XIniParser::FindOrAddSection(std::string_view ATrimmedName,
                                                              std::string AComment) {
  // An existing section keeps its own spelling and comment; the ones passed in are dropped.
  if (TSectionEntry* found = FindSection(ATrimmedName)) return *found;
  auto entry = std::make_unique<TSectionEntry>();
  entry->Header = std::make_unique<TItemSection>(std::string(ATrimmedName), std::move(AComment));
  // The entry lives on the heap, so this pointer stays valid when FSections grows or moves its
  // elements.
  TSectionEntry* raw = entry.get();
  FSections.push_back(std::move(entry));
  FIndex.emplace(IniFoldSectionName(ATrimmedName), raw);
  return *raw;
}

// Needed after sections are erased, since FIndex would otherwise keep pointers to freed entries.
void TQ3XIniParser::RebuildIndex() {
  FIndex.clear();
  for (auto& s : FSections) FIndex.emplace(IniFoldSectionName(s->Header->FSection), s.get());
}

// Ends the life of all sections and items, so pointers obtained earlier must not be used after
// this or after a load.
void TQ3XIniParser::Clear() {
  FIndex.clear();
  FSections.clear();
}

void TQ3XIniParser::Load(const std::string& FileName) {
  Clear();
  // The old content is dropped before the file is read, so if reading throws, the parser is left
  // with just the empty unnamed section.
  FindOrAddSection("", "");
  LoadFromText(ReadWholeFile(FileName));
}

void TQ3XIniParser::LoadFromText(std::string_view ABytes) {
  Clear();
  // Keys before the first header go into the unnamed section, which is created first and so is
  // also saved first.
  std::vector<std::unique_ptr<TItem>>* current = &FindOrAddSection("", "").Items;
  // The lines are views into this string, so it has to stay alive and unchanged through the loop.
  const std::string text = inipd::DecodeFileText(ABytes);
  const std::vector<std::string_view> lines = inipd::SplitLines(text);

  for (size_t n = 0; n < lines.size(); ++n) {
    std::string line(lines[n]);
    const char quote = inipd::QuoteCharOf(line);
    // A quoted value runs on over the following lines up to its closing
    // quote; the count carries over, so each line is looked at once.
    int quotes = quote != 0 ? inipd::CountQuotes(line, quote, 0) : 2;
    // Joined lines are separated by LF whatever line end the file used. A quote that is never
    // closed takes in the rest of the file.
    while (quotes < 2 && n + 1 < lines.size()) {
      line += '\n';
      line += lines[++n];
      quotes = inipd::CountQuotes(lines[n], quote, quotes);
    }
    std::string_view body = TrimBlanks(line);
    std::string comment;
    if (const size_t p = inipd::FindComment(body, quote); p != std::string_view::npos) {
      comment = std::string(TrimLeftBlanks(body.substr(p + 1)));
      body = TrimRightBlanks(body.substr(0, p));
    }
    if (body.empty()) {
      current->push_back(std::make_unique<TItemBlank>(std::move(comment)));
    } else if (body.front() == '[' && body.back() == ']') {
      const std::string_view name = TrimBlanks(body.substr(1, body.size() - 2));
      // A repeated header adds its items to the section already there, so two [A] blocks are saved
      // as one.
      current = &FindOrAddSection(name, std::move(comment)).Items;
    } else {
      const size_t eq = body.find('=');
      // A line without "=" becomes a key with an empty value; it can be looked up, but is not
      // saved unless it gets a value.
      std::string name(eq == std::string_view::npos ? body : TrimRightBlanks(body.substr(0, eq)));
      std::string value = eq == std::string_view::npos
                              ? std::string()
                              : inipd::Unquote(TrimLeftBlanks(body.substr(eq + 1)), quote);
      current->push_back(std::make_unique<TItemKey>(std::move(name), std::move(value), std::move(comment)));
    }
  }
  // The empty lines before the next header or at the end of the file.
  for (auto& s : FSections)
    while (!s->Items.empty() && s->Items.back()->Type() == TItem::TType::Blank && s->Items.back()->IsEmpty())
      s->Items.pop_back();
}

std::string TQ3XIniParser::SaveToText() const {
  std::string out;
  for (const auto& s : FSections) {
    // A section whose items are all empty is left out entirely, including its header and header
    // comment.
    bool worth = false;
    for (const auto& item : s->Items) worth = worth || !item->IsEmpty();
    if (!worth) continue;
    if (!s->Header->FSection.empty()) {
      // A header that would read back as another section, or as keys, is
      // never written.
      if (!IniHeaderCarries(s->Header->FSection))
        throw EArgumentException("A section name holds a character that a header cannot carry");
      std::string name = s->Header->FSection;
      std::replace(name.begin(), name.end(), '\\', '.');
      // The empty line before a header is added on each save; loading drops such lines from the
      // end of the preceding section, so they do not pile up over load and save cycles.
      out += '\n';
      inipd::AppendLine(out, Format("[%s] %s", name, inipd::CommentPart(s->Header->FComment)));
    }
    for (const auto& item : s->Items) {
      if (item->Type() == TItem::TType::Key) {
        const auto& key = static_cast<const TItemKey&>(*item);
        if (key.IsEmpty()) continue;
        inipd::AppendLine(out, Format("%s = %s %s", key.FName, inipd::QuoteValue(key.FValue),
                                      inipd::CommentPart(key.FComment)));
      } else if (item->Type() == TItem::TType::Blank) {
        inipd::AppendLine(out, inipd::CommentPart(item->FComment));
      }
    }
  }
  return out;
}

// The text is complete before ReplaceFile is called, so an exception from SaveToText leaves the
// file untouched.
void TQ3XIniParser::Save(const std::string& FileName) { ReplaceFile(FileName, SaveToText()); }

// Never returns null: a missing section or key is added, with an empty value that saving skips
// until it is set. Among duplicate keys the first wins. The pointer stays valid until the key or
// its section is removed, or the parser is cleared or loaded again.
TItemKey* TQ3XIniParser::GetKey(const std::string& Section, const std::string& Key) {
  const std::string_view key = TrimBlanks(Key);
  auto& items = FindOrAddSection(TrimBlanks(Section), "").Items;
  for (auto& item : items)
    if (item->Type() == TItem::TType::Key && inipd::SameKeyName(static_cast<TItemKey&>(*item).FName, key))
      return static_cast<TItemKey*>(item.get());
  items.push_back(std::make_unique<TItemKey>(std::string(key), std::string(), std::string()));
  return static_cast<TItemKey*>(items.back().get());
}

// Adds the section when it is missing. The list is a snapshot: items added later do not appear in
// it.
std::vector<TItem*> TQ3XIniParser::GetSectionItems(const std::string& Section) {
  std::vector<TItem*> r;
  for (auto& item : FindOrAddSection(TrimBlanks(Section), "").Items) r.push_back(item.get());
  return r;
}

std::vector<TItemSection*> TQ3XIniParser::GetSubSections(const std::string& Prefix) {
  const std::string prefix = IniFoldSectionName(Prefix);
  std::vector<TItemSection*> r;
  for (auto& s : FSections) {
    const std::string name = IniFoldSectionName(s->Header->FSection);
    // Requiring a "." after the prefix keeps "Network" out when asked for "Net"; "Net.A" and
    // "Net.A.B" both match, "Net" itself does not. The size test keeps the index in range.
    if (name.size() > prefix.size() && name.starts_with(prefix) && name[prefix.size()] == '.')
      r.push_back(s->Header.get());
  }
  return r;
}

std::vector<TItemSection*> TQ3XIniParser::GetSections() {
  std::vector<TItemSection*> r;
  r.reserve(FSections.size());
  for (auto& s : FSections) r.push_back(s->Header.get());
  return r;
}

bool TQ3XIniParser::SectionExists(const std::string& Section) {
  return FindSection(TrimBlanks(Section)) != nullptr;
}

void TQ3XIniParser::EraseSection(const std::string& Section) {
  TSectionEntry* found = FindSection(TrimBlanks(Section));
  if (!found) return;
  // The entry is freed here, so found must not be used afterwards.
  std::erase_if(FSections, [found](const auto& s) { return s.get() == found; });
  RebuildIndex();
}

void TQ3XIniParser::EraseSubSections(const std::string& Prefix) {
  const std::vector<TItemSection*> found = GetSubSections(Prefix);
  if (found.empty()) return;
  // Collecting the header pointers in a set lets one pass over FSections remove them all. The
  // section named by the prefix itself stays.
  const std::unordered_set<const TItemSection*> erased(found.begin(), found.end());
  std::erase_if(FSections, [&erased](const auto& s) { return erased.count(s->Header.get()) != 0; });
  RebuildIndex();
}

void TQ3XIniParser::DeleteKey(const std::string& Section, const std::string& Key) {
  TSectionEntry* found = FindSection(TrimBlanks(Section));
  if (!found) return;
  const std::string_view key = TrimBlanks(Key);
  // Removes all keys of that name, including duplicates that GetKey would never reach.
  std::erase_if(found->Items, [key](const auto& item) {
    return item->Type() == TItem::TType::Key &&
           inipd::SameKeyName(static_cast<const TItemKey&>(*item).FName, key);
  });
}

// Unlike GetKey, this adds nothing. A key that GetKey has just created counts as existing even
// while its value is empty.
bool TQ3XIniParser::KeyExists(const std::string& Section, const std::string& Key) {
  TSectionEntry* found = FindSection(TrimBlanks(Section));
  if (!found) return false;
  const std::string_view key = TrimBlanks(Key);
  for (const auto& item : found->Items)
    if (item->Type() == TItem::TType::Key &&
        inipd::SameKeyName(static_cast<const TItemKey&>(*item).FName, key))
      return true;
  return false;
}

// The item goes to the end of the section, so the order of calls sets where a comment stands among
// the keys.
TItemBlank* TQ3XIniParser::AddBlank(const std::string& Section, const std::string& Comment) {
  auto& items = FindOrAddSection(TrimBlanks(Section), "").Items;
  items.push_back(std::make_unique<TItemBlank>(Comment));
  return static_cast<TItemBlank*>(items.back().get());
}

}  // namespace q3x
