// The comment-keeping INI text layer under config.ini.
//
// A parser holds one file as an ordered list of sections, each with its lines
// in file order: key lines, empty lines and comment-only lines. Comments that
// follow a header or a value on the same line are kept with that item, so a
// rewritten file still carries every explanation a user or the template put
// there. The parser deals in strings, with three typed accessors on a key; it
// knows nothing of records, defaults or versions.
//
// Section names compare case-insensitively over all of Unicode, with "\"
// taken as "."; key names compare case-insensitively for ASCII letters only.
// A parser is used by one thread at a time and takes no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

// One line of a file.
class TItem {
 public:
  enum class TType : uint8_t { Section = 0, Key = 1, Blank = 2 };

  explicit TItem(std::string AComment) : FComment(std::move(AComment)) {}
  virtual ~TItem() = default;
  TItem(const TItem&) = delete;
  TItem& operator=(const TItem&) = delete;

  virtual TType Type() const = 0;
  // Whether the item carries nothing worth writing.
  virtual bool IsEmpty() const = 0;

  // The text after the line's ";", leading whitespace removed.
  std::string FComment;
  const std::string& Comment() const { return FComment; }
};

// A section header; the name is trimmed, empty for the unnamed top section.
class TItemSection final : public TItem {
 public:
  TItemSection(std::string ASection, std::string AComment);
  TType Type() const override { return TType::Section; }
  bool IsEmpty() const override;

  std::string FSection;
  const std::string& Section() const { return FSection; }
};

// A key line. The value is trimmed and unquoted and may hold line feeds.
class TItemKey final : public TItem {
 public:
  TItemKey(std::string AKey, std::string AValue, std::string AComment);
  TType Type() const override { return TType::Key; }
  // True when the trimmed name or the value is empty.
  bool IsEmpty() const override;

  std::string FName;
  std::string FValue;
  const std::string& Name() const { return FName; }
  std::string& Value() { return FValue; }
  const std::string& Value() const { return FValue; }

  // True exactly for "true" (case-sensitive); writes "true" or "false".
  bool AsBoolean() const;
  void AsBoolean(bool AValue);
  // Decimal with an optional sign, or hexadecimal after "$", "x", "X", "0x"
  // or "0X"; 0 when the text does not parse completely or overflows.
  int32_t AsInteger() const;
  void AsInteger(int32_t AValue);
  // "." as decimal separator in both directions; 0.0 when the text does not
  // parse. Written in general format with at most 15 significant digits.
  double AsFloat() const;
  void AsFloat(double AValue);
};

// An empty line or a comment-only line.
class TItemBlank final : public TItem {
 public:
  explicit TItemBlank(std::string AComment) : TItem(std::move(AComment)) {}
  TType Type() const override { return TType::Blank; }
  bool IsEmpty() const override { return FComment.empty(); }
};

// The items handed out stay owned by the parser; they live until the parser
// removes them or is released.
struct IQ3XIniParser : virtual IInterface {
  Q3X_INTERFACE(IQ3XIniParser, IInterface, "{55F05541-F682-444D-B12D-57554935E45F}")
  // Replaces the whole content by the file's; EFOpenError (or EReadError)
  // when the file cannot be read, leaving only the empty unnamed section.
  virtual void Load(const std::string& FileName) = 0;
  // Writes the content; the file is replaced as a whole (a new file in the
  // same folder, flushed to disk, then renamed over it), so a failed write
  // leaves the old file as it was. EFCreateError when it cannot be written.
  virtual void Save(const std::string& FileName) = 0;
  // Removes every section, the unnamed top section included.
  virtual void Clear() = 0;
  // The first key of that name in the section; the section and the key are
  // appended when missing.
  virtual TItemKey* GetKey(const std::string& Section, const std::string& Key) = 0;
  // The section's keys and blank lines in order; a missing section is first
  // appended, empty.
  virtual std::vector<TItem*> GetSectionItems(const std::string& Section) = 0;
  // Every section whose name is the prefix (as given, case-insensitively)
  // followed by "." or "\" and more, in section order.
  virtual std::vector<TItemSection*> GetSubSections(const std::string& Prefix) = 0;
  virtual bool SectionExists(const std::string& Section) = 0;
  virtual void EraseSection(const std::string& Section) = 0;
  // Removes every section that GetSubSections(Prefix) gives, in one pass.
  virtual void EraseSubSections(const std::string& Prefix) = 0;
  // Removes every key of that name from the section.
  virtual void DeleteKey(const std::string& Section, const std::string& Key) = 0;
  // The section holds a key of that name, whatever its value.
  virtual bool KeyExists(const std::string& Section, const std::string& Key) = 0;
  // A comment line appended at the end of the section (appended first when
  // missing).
  virtual TItemBlank* AddBlank(const std::string& Section, const std::string& Comment) = 0;
};

class TQ3XIniParser : public TInterfacedObject, public IQ3XIniParser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIniParser)

 public:
  TQ3XIniParser();
  ~TQ3XIniParser() override;

  void Load(const std::string& FileName) override;
  void Save(const std::string& FileName) override;
  void Clear() override;
  TItemKey* GetKey(const std::string& Section, const std::string& Key) override;
  std::vector<TItem*> GetSectionItems(const std::string& Section) override;
  std::vector<TItemSection*> GetSubSections(const std::string& Prefix) override;
  bool SectionExists(const std::string& Section) override;
  void EraseSection(const std::string& Section) override;
  void EraseSubSections(const std::string& Prefix) override;
  void DeleteKey(const std::string& Section, const std::string& Key) override;
  bool KeyExists(const std::string& Section, const std::string& Key) override;
  TItemBlank* AddBlank(const std::string& Section, const std::string& Comment) override;

  // Every section header in file order (the unnamed top section first).
  std::vector<TItemSection*> GetSections();

  // The same reading and writing on text in memory (the file's bytes).
  void LoadFromText(std::string_view ABytes);
  std::string SaveToText() const;

 private:
  struct TSectionEntry {
    std::unique_ptr<TItemSection> Header;
    std::vector<std::unique_ptr<TItem>> Items;
  };
  TSectionEntry* FindSection(std::string_view ATrimmedName);
  TSectionEntry& FindOrAddSection(std::string_view ATrimmedName, std::string AComment);
  void RebuildIndex();

  // Sections in insertion order, and their index by folded name.
  std::vector<std::unique_ptr<TSectionEntry>> FSections;
  std::unordered_map<std::string, TSectionEntry*> FIndex;
};

// Whether a section of that name, written as a header, reads back as the
// same section: no line break, no ";", no "=" before a quote, no blank at
// either end. Saving a section that fails it raises EArgumentException.
bool IniHeaderCarries(std::string_view AName);

// Section-name comparison key: "\" replaced by ".", then case-folded.
std::string IniFoldSectionName(std::string_view AName);

}  // namespace q3x
