/*
 * Checks that format_credits puts the given separator between groups of thousands.
 */
#include <gtest/gtest.h>

#include "screen/format.h"

TEST(Smoke, Formats) { EXPECT_EQ(quenthar::format_credits(2000000, ","), "2,000,000"); }
