// What another participant writes in the chat, as the chat rows turn it into
// HTML: the bytes up to the first NUL are the text, the rest the attendee
// nicknames one a line. Whatever they hold, the HTML has no tag but the
// message div, links, mention spans and <br/>, no quote outside an
// attribute, and every link goes to an http or https address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageHtml.h"

namespace {

bool StartsWithText(const std::string& AText, size_t AAt, const std::string& APrefix) {
  if (AText.size() - AAt < APrefix.size()) return false;
  for (size_t i = 0; i < APrefix.size(); ++i) {
    char c = AText[AAt + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != APrefix[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
  if (ASize > 20000) return 0;
  const std::string input(reinterpret_cast<const char*>(AData), ASize);
  const size_t nul = input.find('\0');
  const std::string text = input.substr(0, nul);
  std::vector<std::string> names;
  if (nul != std::string::npos) {
    size_t at = nul + 1;
    while (at <= input.size() && names.size() < 64) {
      size_t end = input.find('\n', at);
      if (end == std::string::npos) end = input.size();
      names.push_back(input.substr(at, end - at));
      at = end + 1;
    }
  }
  bool cut = false;
  const std::string html = q3x::BuildChatMessageHtml(q3x::ChatShownText(text, cut), names);
  const std::string head = "<html><body><div class=\"msg\">", tail = "</div></body></html>";
  if (html.compare(0, head.size(), head) != 0 || html.size() < head.size() + tail.size() ||
      html.compare(html.size() - tail.size(), tail.size(), tail) != 0)
    abort();
  const std::string body = html.substr(head.size(), html.size() - head.size() - tail.size());
  for (size_t i = 0; i < body.size();) {
    if (body[i] == '"' || body[i] == '>') abort();
    if (body[i] != '<') {
      ++i;
      continue;
    }
    if (body.compare(i, 5, "<br/>") == 0) {
      i += 5;
    } else if (body.compare(i, 4, "</a>") == 0) {
      i += 4;
    } else if (body.compare(i, 7, "</span>") == 0) {
      i += 7;
    } else if (body.compare(i, 22, "<span class=\"mention\">") == 0) {
      i += 22;
    } else if (body.compare(i, 9, "<a href=\"") == 0) {
      i += 9;
      if (!StartsWithText(body, i, "http://") && !StartsWithText(body, i, "https://")) abort();
      const size_t close = body.find("\">", i);
      if (close == std::string::npos) abort();
      for (size_t k = i; k < close; ++k)
        if (body[k] == '<' || body[k] == '>' || body[k] == '"') abort();
      i = close + 2;
    } else {
      abort();
    }
  }
  return 0;
}
