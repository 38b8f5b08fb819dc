// Feeds arbitrary bytes to the readers of received framework blocks: the
// raw-block extractors, the plain and the unscrambling parser, and the
// fragment reassembler (whose output goes through the parsers again). Every
// malformed block must be refused with the parser's error or the "not enough
// data" error, never read outside the input; whatever parses must carry the
// destinations and content the block holds; the reassembler never hands out
// more than it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Packages/Comm/impl/Q3XCommMsgImpl.h"
#include "Packages/Comm/impl/Q3XCommScramblingImpl.h"
#include "Packages/Comm/impl/Q3XMsgCatImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace {

using namespace q3x;

const TBytes& FuzzKey() {
  static const TBytes key = CommKeyOfMeetingAddress("fuzz@meet.example.org");
  return key;
}

// Parses one block as the receiver does; checks what a successful parse holds.
void Parse(const TBytes& ABlock, bool AScrambled) {
  TQ3XMsgPriority priority;
  bool reliable;
  if (!ABlock.empty() && TQ3XCommMsgParser::IsCommMsg(ABlock, priority, reliable)) {
    try {
      TQ3XCommMsgParser::ExtractSequenceNumber(ABlock);
      TQ3XCommMsgParser::ExtractSourceID(ABlock);
    } catch (const EAbort&) {
    }
  }
  auto copy = std::make_shared<TBytes>(ABlock);
  try {
    Ptr<IQ3XCommMsgParser> parser =
        AScrambled ? MakeAs<IQ3XCommMsgParser, TQ3XCommDeObfuscatorAndMsgParser>(copy, FuzzKey())
                   : MakeAs<IQ3XCommMsgParser, TQ3XCommMsgParser>(copy);
    const size_t n = parser->GetDestinations().size();
    const int32_t content = parser->GetMsg()->GetMsg().Length();
    if (n < 1 || content < 1 || 15 + 8 * n + size_t(content) != ABlock.size()) abort();
    if (!parser->GetMsg()->GetSourceAddress().IsValid()) abort();
    for (TQ3XCommAddress a : parser->GetDestinations())
      if (!a.IsValid()) abort();
  } catch (const EQ3XException&) {
  } catch (const EAssertionFailed&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogHook(nullptr);
  InstallAssertionHandler();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const TBytes input(data + 1, data + size);
  if (mode < 0x80) {
    Parse(input, (mode & 1) != 0);
    return 0;
  }
  // Units for the reassembler: each a length byte and that many bytes, for
  // sessions 1 and 2 (session 3 is never added).
  auto cat = Make<TQ3XMsgCat>(MakeAs<IQ3XLockable, TQ3XLockable>(), nullptr);
  cat->AddSession(1);
  cat->AddSession(2);
  size_t given = 0;
  for (size_t pos = 0; pos < input.size();) {
    const size_t length = std::min<size_t>(input[pos], input.size() - pos - 1);
    const int32_t session = 1 + input[pos] % 3;
    auto unit = std::make_shared<TBytes>(input.begin() + pos + 1, input.begin() + pos + 1 + length);
    pos += 1 + length;
    given += unit->size();
    if (unit->size() == 1 && (mode & 1)) cat->RemoveSession(session == 3 ? 1 : session);
    const TQ3XByteArray whole = cat->HandleMsg(unit, session);
    if (!whole) abort();
    if (whole->size() > given) abort();
    if (!whole->empty()) Parse(*whole, (mode & 2) != 0);
  }
  return 0;
}
