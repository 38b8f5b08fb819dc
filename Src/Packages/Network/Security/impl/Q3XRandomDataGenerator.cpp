/*
 * Fills buffers from OpenSSL's random generator and either delivers the full count or throws.
 */
#include "Packages/Network/Security/Q3XRandomDataGenerator.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <climits>
#include <cstring>
#include <string>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XException.h"

namespace q3x {

void TQ3XRandomDataGenerator::GetRandomBytes(uint8_t* ABuffer, size_t ACount) {
  // RAND_bytes takes an int count: larger requests go in pieces.
  size_t done = 0;
  while (done < ACount) {
    const size_t chunk = std::min<size_t>(ACount - done, INT_MAX);
    if (RAND_bytes(ABuffer + done, static_cast<int>(chunk)) != 1) {
      const unsigned long code = ERR_get_error();
      // Also wipes the pieces already filled, so a caller that catches the exception is not left
      // with a partly random buffer.
      std::memset(ABuffer, 0, ACount);
      char text[256] = "";
      ERR_error_string_n(code, text, sizeof text);
      throw EQ3XException(std::string("No random data: ") + text);
    }
    done += chunk;
  }
}

std::vector<uint8_t> TQ3XRandomDataGenerator::RandomBytes(size_t ACount) {
  // Only this form asserts on a count of 0; GetRandomBytes skips its loop then and leaves the
  // buffer alone.
  Q3X_ASSERT(ACount != 0, "l");
  std::vector<uint8_t> bytes(ACount);
  GetRandomBytes(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace q3x
