// Test main for the window tests: one QApplication, offscreen unless told otherwise.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Gives every test its own settings file in a private folder, so that no window restores what
// another test's window stored and nothing is written beside the test program.
class FreshSettings : public ::testing::EmptyTestEventListener {
 public:
  FreshSettings() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tlm-ui-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~FreshSettings() override {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  void OnTestStart(const ::testing::TestInfo&) override {
    const std::string file = folder_ + "/tlm-" + std::to_string(++count_) + ".xml";
    ::setenv("TALLOWMERE_SETTINGS", file.c_str(), 1);
  }

 private:
  std::string folder_;
  int count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs the program without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshSettings);
  return RUN_ALL_TESTS();
}
