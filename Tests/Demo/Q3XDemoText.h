// What the demo reads of the texts and requests others send it: the
// scripted participant's answer to a chat text and one parameter of a
// request's query. Both take outside input as it came.
#pragma once

#include <string>

namespace q3x::demo {

// The answer to one chat text written by someone else; empty for a text
// that gets none (a reaction, a blank text). The other person's text is
// quoted as it was written (it stays text: the chat shows it as such), on
// one line (control characters become blanks) and cut to at most
// cDemoQuoteUnits UTF-16 units.
inline constexpr size_t cDemoQuoteUnits = 200;
std::string DemoAnswerTo(const std::string& AText);

// The value of the parameter AName of a query ("a=1&b=2") as sent, empty
// when the query has none.
std::string DemoQueryValue(const std::string& AQuery, const std::string& AName);

}  // namespace q3x::demo
