// The markup of one message: its text and its sender's name as HTML text,
// and the message template filled with them. Only the standard library:
// the fuzz target compiles this file alone.
#pragma once

#include <string>
#include <string_view>

namespace q3x {

// AText with the HTML entities of "&", "<", ">" and the double quote.
std::string MessageHtmlEscape(std::string_view AText);
// "&", "<", ">" and the double quote as entities; then each CR LF and each
// remaining LF as "<br/>" (a lone CR stays).
std::string MessageTextToHtml(std::string_view AText);
// ATemplate with every "$text", "$sender" and "$date" replaced in one pass:
// the inserted texts are never searched for the placeholders again.
std::string FillMessageTemplate(std::string_view ATemplate, std::string_view AText, std::string_view ASender,
                                std::string_view ADate);

}  // namespace q3x
