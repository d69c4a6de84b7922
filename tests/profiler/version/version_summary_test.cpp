#include "version/version_summary.h"

#include <gtest/gtest.h>

namespace Module2 {
namespace {

TEST(VersionSummary, JoinsTheDetailsInTheirOrder) {
  EXPECT_EQ(JoinVersionSummary({2, u"Windows XP", u"5.1", u"Service Pack 1", u"2600"}),
            u"Windows XP 5.1 build 2600 (Service Pack 1)");
  // The failed query leaves an empty record: only the separators remain.
  EXPECT_EQ(JoinVersionSummary(VersionDetails{}), u"  build  ()");
}

}  // namespace
}  // namespace Module2
