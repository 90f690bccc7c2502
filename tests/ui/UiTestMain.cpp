// The window tests run the program's application object inside this
// process: the window toolkit is started once, and each test starts and ends
// the application's start-up sequence on it.

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdlib>

#include "app/ui/VarentolioApp.h"

wxIMPLEMENT_APP_NO_MAIN(CVarentolioApp);

namespace {

// A failed assertion of the toolkit fails the test instead of asking.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "toolkit assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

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
  wxTheApp->SetExitOnFrameDelete(false);
  int result = 0;
  {
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  return result;
}
