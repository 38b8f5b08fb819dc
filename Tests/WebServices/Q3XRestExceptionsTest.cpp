/*
 * Checks the text, class name and code of the REST exceptions, both caught through the base class
 * and built in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "WebServices/Q3XRestExceptions.h"

namespace q3x::rest_exceptions_test {

TEST(RestExceptions, JsonResultFormsCodeColonMessageAndKeepsLongBodies) {
  try {
    throw EQ3XJSonExceptionResult(1009, "Bad request");
  } catch (const EQ3XRestException& e) {
    EXPECT_EQ(e.Message(), "1009: Bad request");
    EXPECT_EQ(ExceptionClassName(e), "EQ3XJSonExceptionResult");
    // The reference cast throws std::bad_cast for another class, so this line checks the dynamic
    // type too.
    EXPECT_EQ(dynamic_cast<const EQ3XJSonExceptionResult&>(e).Code(), 1009);
  }
  // An empty message still leaves the colon and the space.
  EXPECT_EQ(EQ3XJSonExceptionResult(-3, "").Message(), "-3: ");
  // A server body is kept whole: no cut at 256 characters.
  const std::string body(1000, 'x');
  EXPECT_EQ(EQ3XRestException(body).Message(), body);
  EXPECT_EQ(EQ3XJSonExceptionResult(1, body).Message(), "1: " + body);
  EXPECT_EQ(ExceptionClassName(EQ3XRestException(body)), "EQ3XRestException");
}

}  // namespace q3x::rest_exceptions_test
