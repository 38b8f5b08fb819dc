#include "WebServices/Q3XJsonMapping.h"

#include <charconv>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Packages/Utils/Q3XDateUtils.h"

namespace q3x {

// The floating-point numbers of a document with their texts as received.
// nlohmann keeps only the value, so a SAX pass records each text in document
// order and a walk over the finished tree (objects keep their key order)
// pairs them with the nodes. A document with a repeated key drops the texts:
// the repeated value replaced an earlier one in place, so the order no
// longer pairs them.
// The objects that had a name more than once are kept too (by their place
// in the finished tree), for the readers that must refuse them.
struct TQ3XJsonDocument::TNumberTexts {
  std::unordered_map<const TJson*, std::string> Texts;
  std::unordered_set<const TJson*> RepeatedKeyObjects;
};

namespace {

thread_local std::vector<const std::unordered_map<const TJson*, std::string>*> gJsonMappingLiveTexts;
thread_local std::vector<const std::unordered_set<const TJson*>*> gJsonMappingLiveRepeats;

class TJsonMappingSax {
 public:
  explicit TJsonMappingSax(TJson& ARoot) : FDom(ARoot, false) {}
  bool TooDeep() const { return FDom.TooDeep; }
  std::vector<std::string> FloatTexts;
  bool RepeatedKey = false;
  std::string Error;

  // JSON pointers of the objects that had a repeated name.
  std::vector<std::string> RepeatedKeyPaths;

  bool null() {
    NextValue();
    return FDom.null();
  }
  bool boolean(bool v) {
    NextValue();
    return FDom.boolean(v);
  }
  bool number_integer(TJson::number_integer_t v) {
    NextValue();
    return FDom.number_integer(v);
  }
  bool number_unsigned(TJson::number_unsigned_t v) {
    NextValue();
    return FDom.number_unsigned(v);
  }
  bool number_float(TJson::number_float_t v, const std::string& s) {
    NextValue();
    FloatTexts.push_back(s);
    return FDom.number_float(v, s);
  }
  bool string(std::string& v) {
    NextValue();
    return FDom.string(v);
  }
  bool binary(TJson::binary_t& v) {
    NextValue();
    return FDom.binary(v);
  }
  bool start_object(std::size_t n) {
    NextValue();
    FKeys.emplace_back();
    FFrames.push_back({false, 0, {}, false});
    return FDom.start_object(n);
  }
  bool key(std::string& v) {
    if (!FKeys.empty() && !FKeys.back().insert(v).second) {
      RepeatedKey = true;
      if (!FFrames.back().Repeated) {
        FFrames.back().Repeated = true;
        RepeatedKeyPaths.push_back(CurrentPath());
      }
    }
    FFrames.back().Token = v;
    return FDom.key(v);
  }
  bool end_object() {
    FKeys.pop_back();
    FFrames.pop_back();
    return FDom.end_object();
  }
  bool start_array(std::size_t n) {
    NextValue();
    FFrames.push_back({true, 0, {}, false});
    return FDom.start_array(n);
  }
  bool end_array() {
    FFrames.pop_back();
    return FDom.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    Error = e.what();
    return false;
  }

 private:
  // One open object or array: the name or index of the value being read.
  struct TFrame {
    bool IsArray;
    size_t Next;
    std::string Token;
    bool Repeated;
  };
  // A value starts: inside an array it takes the next index.
  void NextValue() {
    if (!FFrames.empty() && FFrames.back().IsArray)
      FFrames.back().Token = std::to_string(FFrames.back().Next++);
  }
  // The JSON pointer of the innermost open container.
  std::string CurrentPath() const {
    std::string path;
    for (size_t i = 0; i + 1 < FFrames.size(); ++i) {
      path += '/';
      for (const char c : FFrames[i].Token) {
        if (c == '~')
          path += "~0";
        else if (c == '/')
          path += "~1";
        else
          path += c;
      }
    }
    return path;
  }

  TJsonNestingLimitedDom<TJson> FDom;
  std::vector<std::unordered_set<std::string>> FKeys;
  std::vector<TFrame> FFrames;
};

// Recursive: the parse refused texts nested deeper than KJsonMaxNesting.
void JsonMappingPairFloats(const TJson& ANode, const std::vector<std::string>& ATexts, size_t& AIndex,
                           std::unordered_map<const TJson*, std::string>& AOut) {
  if (ANode.is_number_float()) {
    if (AIndex < ATexts.size()) AOut.emplace(&ANode, ATexts[AIndex]);
    ++AIndex;
  } else if (ANode.is_structured()) {
    for (const TJson& child : ANode) JsonMappingPairFloats(child, ATexts, AIndex, AOut);
  }
}

}  // namespace

TQ3XJsonDocument::TQ3XJsonDocument(std::string_view AText) : FTexts(std::make_unique<TNumberTexts>()) {
  TJsonMappingSax sax(FRoot);
  const bool ok =
      TJson::sax_parse(AText.begin(), AText.end(), &sax, nlohmann::detail::input_format_t::json, true, false);
  if (sax.TooDeep()) throw EQ3XJsonDecodeError(KJsonTooDeepText);
  if (!ok) throw EQ3XJsonDecodeError(sax.Error.empty() ? std::string("Invalid JSON text") : sax.Error);
  if (!sax.RepeatedKey && !sax.FloatTexts.empty()) {
    size_t index = 0;
    JsonMappingPairFloats(FRoot, sax.FloatTexts, index, FTexts->Texts);
    if (index != sax.FloatTexts.size()) FTexts->Texts.clear();
  }
  for (const std::string& path : sax.RepeatedKeyPaths) {
    const TJson::json_pointer pointer(path);
    if (FRoot.contains(pointer)) FTexts->RepeatedKeyObjects.insert(&FRoot.at(pointer));
  }
  gJsonMappingLiveTexts.push_back(&FTexts->Texts);
  gJsonMappingLiveRepeats.push_back(&FTexts->RepeatedKeyObjects);
}

TQ3XJsonDocument::~TQ3XJsonDocument() {
  for (auto it = gJsonMappingLiveTexts.end(); it != gJsonMappingLiveTexts.begin();) {
    --it;
    if (*it == &FTexts->Texts) {
      gJsonMappingLiveTexts.erase(it);
      break;
    }
  }
  for (auto it = gJsonMappingLiveRepeats.end(); it != gJsonMappingLiveRepeats.begin();) {
    --it;
    if (*it == &FTexts->RepeatedKeyObjects) {
      gJsonMappingLiveRepeats.erase(it);
      break;
    }
  }
}

bool JsonHasRepeatedKey(const TJson& AObject) {
  for (const auto* repeats : gJsonMappingLiveRepeats)
    if (repeats->contains(&AObject)) return true;
  return false;
}

std::string JsonText(const TJson& AValue) {
  switch (AValue.type()) {
    case TJson::value_t::string:
      return AValue.get_ref<const std::string&>();
    case TJson::value_t::number_float:
      for (auto it = gJsonMappingLiveTexts.rbegin(); it != gJsonMappingLiveTexts.rend(); ++it)
        if (const auto found = (*it)->find(&AValue); found != (*it)->end()) return found->second;
      return AValue.dump();
    case TJson::value_t::number_integer:
    case TJson::value_t::number_unsigned:
    case TJson::value_t::boolean:
      return AValue.dump();
    default:
      return {};
  }
}

bool JsonTextToInt64(const std::string& AText, int64_t& AValue) {
  const char* first = AText.data();
  const char* last = first + AText.size();
  if (first != last && *first == '+') return false;
  const auto [p, ec] = std::from_chars(first, last, AValue);
  return ec == std::errc() && p == last && first != last;
}

namespace json_detail {

void RaiseWrongKind(std::string_view AKey, std::string_view AExpected) {
  throw EQ3XJsonDecodeError("JSON value of \"%s\" has the wrong kind (%s expected)",
                            {std::string(AKey), std::string(AExpected)});
}

void RaiseMissingKey(std::string_view AKey) {
  throw EQ3XJsonDecodeError("Required JSON key \"%s\" not found", {std::string(AKey)});
}

void RaiseNotObject() { throw EQ3XJsonDecodeError("JSON object expected"); }

TJson WriteDateTime(TDateTime AValue) { return TJson(DateTimeToISO8601(AValue)); }

TDateTime ReadDateTime(const TJson& AJson, std::string_view AKey) {
  if (!AJson.is_string()) RaiseWrongKind(AKey, "date and time text");
  std::optional<int> offset;
  const std::optional<TDateTime> v = ISO8601ToDateTime(AJson.get_ref<const std::string&>(), offset);
  if (!v)
    throw EConvertError("'" + AJson.get<std::string>() + "' is not a valid ISO 8601 date and time for " +
                        std::string(AKey));
  return *v;
}

}  // namespace json_detail

}  // namespace q3x
