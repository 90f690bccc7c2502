#pragma once
// A print server of the test's own: the print system's scheduler (cupsd)
// started on a scratch configuration in a temporary folder, listening on a
// socket there, with the queues the test names, each on a file: device.
// This process asks that server while the object lives. When the scheduler
// or its administration tool is missing, or it cannot start, Problem() says
// why and the test skips.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/printing/Printers.h"

class CScratchCupsServer {
 public:
  explicit CScratchCupsServer(const std::vector<std::string>& queues) {
    if (!std::filesystem::exists(kScheduler) || !std::filesystem::exists(kAdmin)) {
      m_problem = "the print system's scheduler or lpadmin is not installed";
      return;
    }
    // A socket path must stay short: the folder goes below /tmp itself.
    char pattern[] = "/tmp/cups-test-XXXXXX";
    if (!::mkdtemp(pattern)) {
      m_problem = "no scratch folder";
      return;
    }
    m_folder = pattern;
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    for (const char* sub : {"spool", "cache", "state", "tmp"}) std::filesystem::create_directories(m_folder / sub);
    WriteConfiguration();
    if (!StartScheduler()) return;
    for (const std::string& queue : queues) {
      if (!Run({kAdmin, "-h", Socket(), "-p", queue, "-E", "-v", "file:///dev/null"})) {
        m_problem = "lpadmin could not add the queue " + queue;
        return;
      }
    }
    UsePrintServer(Socket());
  }
  ~CScratchCupsServer() {
    UsePrintServer("");
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      int status = 0;
      (void)::waitpid(m_pid, &status, 0);
    }
    std::error_code error;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, error);
  }
  CScratchCupsServer(const CScratchCupsServer&) = delete;
  CScratchCupsServer& operator=(const CScratchCupsServer&) = delete;

  // Empty while the server runs with its queues.
  const std::string& Problem() const { return m_problem; }
  std::string Socket() const { return (m_folder / "cups.sock").string(); }
  // Where the server keeps the documents of the jobs it took (d<job>-001).
  std::filesystem::path JobDocument(int job) const {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d-001", job);
    return m_folder / "spool" / name;
  }

 private:
  static constexpr const char* kScheduler = "/usr/sbin/cupsd";
  static constexpr const char* kAdmin = "/usr/sbin/lpadmin";

  void WriteConfiguration() {
    std::ofstream(m_folder / "cupsd.conf") << "Listen " << Socket() << "\n"
                                           << "LogLevel warn\nErrorLog stderr\nBrowsing Off\n"
                                           << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                           << "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                           << "  </Limit>\n</Policy>\n";
    std::ofstream(m_folder / "cups-files.conf")
        << "ServerRoot " << m_folder.string() << "\nRequestRoot " << (m_folder / "spool").string() << "\nCacheDir "
        << (m_folder / "cache").string() << "\nStateDir " << (m_folder / "state").string() << "\nTempDir "
        << (m_folder / "tmp").string() << "\nAccessLog stderr\nErrorLog stderr\nPageLog stderr\nFileDevice Yes\n";
  }

  bool StartScheduler() {
    // The child runs nothing but system calls: everything is made before.
    const std::string log = (m_folder / "cupsd.log").string();
    const std::string conf = (m_folder / "cupsd.conf").string();
    const std::string files = (m_folder / "cups-files.conf").string();
    m_pid = ::fork();
    if (m_pid == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
      }
      ::execl(kScheduler, "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    if (m_pid < 0) {
      m_problem = "the scheduler could not be started";
      return false;
    }
    // Ready once the socket takes a connection; given up after 10 s.
    for (int tries = 0; tries < 200; ++tries) {
      int status = 0;
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        std::ostringstream text;
        text << std::ifstream(log).rdbuf();
        m_problem = "the scheduler stopped at once: " + text.str();
        return false;
      }
      if (Connects()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_problem = "the scheduler does not answer on its socket";
    return false;
  }

  bool Connects() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Socket();
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
  }

  static bool Run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, 1);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::filesystem::path m_folder;
  std::string m_problem;
  pid_t m_pid = -1;
};
