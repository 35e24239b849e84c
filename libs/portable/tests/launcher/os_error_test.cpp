/*
 * Checks the text format_os_error builds from an error code and the result of the system message
 * lookup, which is passed as optional text plus the lookup's own error.
 */
#include "launcher/os_error.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(OsErrorDescription, SystemTextWithoutTrailingWhiteSpaceThenTheCode) {
  EXPECT_EQ(format_os_error(5, {u"Access denied.\r\n", 0}), "Access denied. (os error 5)");
  EXPECT_EQ(format_os_error(32, {u"\u62d2\u7edd\u8bbf\u95ee\u3002 \r\n", 0}), "拒绝访问。 (os error 32)");
}

TEST(OsErrorDescription, FallbacksWhenTheSystemHasNoUsableText) {
  // The code is printed as unsigned decimal: 0xC0000005 becomes 3221225477.
  EXPECT_EQ(format_os_error(0xC0000005, {std::nullopt, 1813}),
            "OS Error 3221225477 (FormatMessageW() returned error 1813)");
  EXPECT_EQ(format_os_error(2, {std::u16string(u"bad \xD800 text"), 0}),
            "OS Error 2 (FormatMessageW() returned invalid UTF-16)");
}

}  // namespace
}  // namespace vx
