#pragma once
// The scanner library's "test" device for the scan tests: a configuration
// folder of the test program's own (SANE_CONFIG_DIR) whose dll.conf names the
// test backend, and whose test.conf sets the device's picture and options. No
// scanner and no machine configuration is needed.

#include <dlfcn.h>
#include <sane/sane.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class CSaneTestDevice {
 public:
  // options: lines of test.conf (e.g. "test-picture \"Grid\"").
  explicit CSaneTestDevice(const std::string& options = "", bool withDevice = true) {
    // The folder is made again: a test may have removed the temporary
    // folder it lies in since the library read its name.
    const std::filesystem::path folder = Folder();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "dll.conf") << (withDevice ? "test\n" : "");
    // A later line of the same name overrides an earlier one.
    std::ofstream(folder / "test.conf") << "number_of_devices 1\n" << options << "\n";
  }

  static constexpr const char* kName = "test:0";

 private:

  // The scanner library reads its folder once a process: one folder for all.
  struct TFolder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("sane_test_" + std::to_string(::getpid()));
    TFolder() {
      std::filesystem::create_directories(path);
      ::setenv("SANE_CONFIG_DIR", path.c_str(), 1);
      KeepBackendLoaded();
    }
    // The test backend loses the buffer of its reader thread when a scan
    // ends before that thread does; held loaded, the loss is told by the
    // backend's name, which the test programs' leak check leaves aside. The
    // backend lies in the "sane" folder beside the library.
    static void KeepBackendLoaded() {
      Dl_info info{};
      if (!::dladdr(reinterpret_cast<void*>(&sane_init), &info) || !info.dli_fname) return;
      const std::filesystem::path backend =
          std::filesystem::path(info.dli_fname).parent_path() / "sane" / "libsane-test.so.1";
      (void)::dlopen(backend.c_str(), RTLD_NOW | RTLD_NODELETE);
    }
    ~TFolder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const std::filesystem::path& Folder() {
    static const TFolder folder;
    return folder.path;
  }
};
