// The window tests run the program's application object inside this
// process: the window toolkit is started once, and each test starts and ends
// the application's start-up sequence on it.

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "app/ui/VarentolioApp.h"
#include "support/RunningApp.h"

wxIMPLEMENT_APP_NO_MAIN(CVarentolioApp);

namespace {

// A failed assertion of the toolkit fails the test instead of asking.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "toolkit assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

// Many tests lay out dialogs in windows far smaller than a screen, and the
// toolkit complains of every negative size it meets. Those lines ran to
// thousands per run and hid the failures in the test log, so they alone are
// dropped; every other message of the toolkit is printed as usual.
bool IsShrunkWindowNoise(const char* message) {
  return message && (std::strstr(message, "gtk_box_gadget_distribute: assertion 'size >= 0' failed") ||
                     std::strstr(message, "gtk_widget_size_allocate(): attempt to allocate widget with"));
}

void FilterToolkitLog(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (IsShrunkWindowNoise(message)) {
    return;
  }
  g_log_default_handler(domain, level, message, nullptr);
}

// With VARENTOLIO_TEST_CASE_CPU=FILE, each case adds a line to FILE: its
// name and the user and system CPU-seconds the process spent on it (its
// fixture's start and end included), to find where the tests' time goes.
class CCaseCpuLog : public ::testing::EmptyTestEventListener {
 public:
  explicit CCaseCpuLog(std::string path) : m_path(std::move(path)) {}
  void OnTestStart(const ::testing::TestInfo&) override { m_start = Now(); }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const auto [user, system] = Now();
    if (FILE* log = std::fopen(m_path.c_str(), "a")) {
      std::fprintf(log, "%s.%s %.3f %.3f\n", info.test_suite_name(), info.name(), user - m_start.first,
                   system - m_start.second);
      std::fclose(log);
    }
  }

 private:
  static std::pair<double, double> Now() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
  }
  std::string m_path;
  std::pair<double, double> m_start;
};

// A program kept for the next case of a suite ends with the suite.
class CEndKeptProgram : public ::testing::EmptyTestEventListener {
  void OnTestSuiteEnd(const ::testing::TestSuite&) override { StopKeptProgram(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The same look wherever the tests run; CTest sets these too.
  ::setenv("GDK_BACKEND", "x11", 0);
  ::setenv("GTK_THEME", "Adwaita", 0);
  ::setenv("NO_AT_BRIDGE", "1", 0);
  ::setenv("GSETTINGS_BACKEND", "memory", 0);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "ui_tests: no display; run under xvfb-run\n");
    return 1;
  }
  wxSetAssertHandler(FailOnAssert);
  wxApp::SetInstance(new CVarentolioApp());
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "ui_tests: the window toolkit did not start\n");
    return 1;
  }
  // After the toolkit's start, which installs handlers of its own.
  g_log_set_handler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), FilterToolkitLog,
                    nullptr);
  wxTheApp->SetExitOnFrameDelete(false);
  ::testing::UnitTest::GetInstance()->listeners().Append(new CEndKeptProgram);
  if (const char* log = std::getenv("VARENTOLIO_TEST_CASE_CPU")) {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CCaseCpuLog(log));
  }
  int result = 0;
  {
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  return result;
}
