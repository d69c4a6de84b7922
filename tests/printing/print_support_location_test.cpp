// Where the print support module is loaded from: a copy of this test program, laid out as an
// installed program outside the build tree, runs one print case of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QString>

#include "offscreen_app.h"
#include "private_cups_server.h"
#include "run_command.h"
#include "window/platform_error.h"
#include "window/printer.h"

namespace ostiv::test {
namespace {

namespace fs = std::filesystem;

struct InstalledCopy {
  InstalledCopy() {
    std::string pattern = (fs::temp_directory_path() / "ostiv-installed-XXXXXX").string();
    prefix = mkdtemp(pattern.data());
    fs::create_directories(prefix / "bin");
    fs::copy_file(fs::read_symlink("/proc/self/exe"), program());
  }
  ~InstalledCopy() { fs::remove_all(prefix); }
  InstalledCopy(const InstalledCopy&) = delete;
  InstalledCopy& operator=(const InstalledCopy&) = delete;

  fs::path program() const { return prefix / "bin" / "ostiv_printing_tests"; }
  fs::path module() const {
    return (prefix / "bin" / OSTIV_PRINT_SUPPORT_FROM_PROGRAMS).lexically_normal();
  }
  CommandResult PrintOnePage() const {
    return RunCommand(program().string() +
                      " --gtest_also_run_disabled_tests"
                      " --gtest_filter=PrintSupportLocation.DISABLED_PrintsOnePageInAChild");
  }

  fs::path prefix;
};

// Run only by the cases below, in a copy of this program.
TEST(PrintSupportLocation, DISABLED_PrintsOnePageInAChild) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv print support test");
  printer.print(u"one line");
  try {
    printer.endDoc();
  } catch (const win::PlatformError& error) {
    FAIL() << QString::fromStdU16String(error.description).toStdString();
  }
  EXPECT_EQ(server.WaitForJobs().size(), 1u) << server.ErrorLog();
}

TEST(PrintSupportLocation, AnInstalledProgramLoadsTheModuleOfItsOwnPrefix) {
  InstalledCopy installed;
  fs::create_directories(installed.module().parent_path());
  fs::copy_file(OSTIV_PRINT_SUPPORT_BUILT, installed.module());
  const CommandResult printed = installed.PrintOnePage();
  EXPECT_EQ(printed.exitCode, 0) << printed.output;
}

// Were the module missing from an installed tree, a path in a build tree (which anyone may have
// made, under /tmp say) must not be tried in its place.
TEST(PrintSupportLocation, AnInstalledProgramWithoutItsModuleNeverLoadsTheBuildTreesOne) {
  InstalledCopy installed;
  const CommandResult printed = installed.PrintOnePage();
  EXPECT_NE(printed.exitCode, 0) << printed.output;
  EXPECT_NE(printed.output.find("the print support cannot be loaded"), std::string::npos)
      << printed.output;
  EXPECT_NE(printed.output.find(installed.module().filename().string()), std::string::npos)
      << printed.output;
}

}  // namespace
}  // namespace ostiv::test
