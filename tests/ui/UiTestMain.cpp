// The window tests run the program's application object inside this
// process: the window toolkit is started once, and each test starts and ends
// the application's start-up sequence on it.

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdlib>
#include <cstring>

#include "app/ui/VarentolioApp.h"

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
  int result = 0;
  {
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  return result;
}
