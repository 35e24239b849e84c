/*
 * Checks that is_verified_update_file_name accepts only a name with one exact lower-case prefix
 * and a lower-case ".exe" suffix, whatever lies between, even nothing or non-ASCII bytes.
 */
#include "launcher/update_cleanup.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(IsVerifiedUpdateFileName, PrefixAndSuffixExactlyAsWritten) {
  for (const char* yes : {"brivex-verified-2.0.exe", "brivex-verified-.exe", "brivex-verified-\xE6\x9B\xB4.exe"}) {
    EXPECT_TRUE(is_verified_update_file_name(yes)) << yes;
  }
  for (const char* no : {"Brivex-Verified-2.0.exe", "brivex-verified-2.0.EXE", "brivex-verified-2.0.exe.bak",
                         "brivex-verified-", "brivex-verified.exe", "vexadrom-setup.exe", ""}) {
    EXPECT_FALSE(is_verified_update_file_name(no)) << no;
  }
}

}  // namespace
}  // namespace vx
