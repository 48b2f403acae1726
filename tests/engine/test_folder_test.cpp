// A test's scratch folder lies directly in the temporary folder, a parameterised test's included:
// the name of its case holds a slash, and a folder made below another would leave that one behind
// when the test removes its own.
#include "tests/shared/test_folder.h"

namespace {

class ScratchOfACase : public ::testing::TestWithParam<int> {};

TEST_P(ScratchOfACase, LiesDirectlyInTheTemporaryFolder) {
  EXPECT_EQ(TestFolder("zel_case").parent_path(), std::filesystem::temp_directory_path());
}

INSTANTIATE_TEST_SUITE_P(Cases, ScratchOfACase, ::testing::Values(0, 1));

}  // namespace
