#pragma once
// How a second start of the program finds the running one and hands it its
// command line: the running program listens on a local socket in a folder
// private to the user; a later start of the same user connects, sends its
// command line, waits for the receipt and ends. Only the same user is
// served, both ways: the folder is the user's own with mode 0700, the socket
// file 0600, and each side checks the other's credentials.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// The folder of the socket: "varentolio" in $XDG_RUNTIME_DIR when that is an
// absolute path, else "varentolio-UID" in $TMPDIR (or /tmp). Read from the
// environment on every call.
std::string GetInstanceFolder();
// The socket's path in that folder.
std::string InstanceSocketPath(const std::string& folder);
// Creates the folder private to the user when it is missing. False when it
// cannot be made, is a link or not a folder, belongs to someone else, or
// others may enter it: then it is not used.
[[nodiscard]] bool PreparePrivateFolder(const std::string& folder);

// The longest command line handed over, in bytes.
inline constexpr size_t kMaxHandOverBytes = 32768;

enum class EHandOver {
  // No program of this user listens (or it did not answer): this start goes on.
  kNoInstance,
  // The running program took the command line: this start ends.
  kHandedOver,
};

// Hands the command line (which may be empty: the running program is only
// brought to the front) to the program listening in the folder.
EHandOver HandOverCommandLine(const std::string& folder, const std::string& commandLine,
                              std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// How the bytes of a hand-over read so far stand: not whole yet, whole (the
// command line is set), or not a hand-over (wrong tag, too long, or more
// bytes than it said).
enum class EHandOverParse { kIncomplete, kComplete, kRefused };
EHandOverParse ParseHandOver(const std::string& bytes, std::string& commandLine);

// Whether a file name handed over can be opened as a name: not text (not
// UTF-8), or longer than a path or one of its parts may be here.
enum class EHandedOverName { kOpenable, kNotUtf8, kTooLong };
EHandedOverName CheckHandedOverName(const std::string& name);

class CInstanceServer {
 public:
  // Called on the server's own thread with each command line received.
  // Connections are read side by side, each for at most 2 s.
  using Receiver = std::function<void(const std::string& commandLine)>;

  CInstanceServer() = default;
  ~CInstanceServer();
  CInstanceServer(const CInstanceServer&) = delete;
  CInstanceServer& operator=(const CInstanceServer&) = delete;

  // Listens in the folder. False when the folder is not private, another
  // program of the user listens there already, or the socket cannot be made.
  [[nodiscard]] bool Start(const std::string& folder, Receiver receiver);
  // Stops listening and removes the socket; no receiver call follows.
  void Stop();
  bool IsListening() const { return m_listen >= 0; }

  // Reads one hand-over from a connected socket and answers it: true when it
  // came from this user and was whole. Anything else is ignored.
  bool ServeConnection(int fd);

 private:
  void Serve();

  int m_listen = -1;
  int m_wake[2] = {-1, -1};
  std::string m_path;
  Receiver m_receiver;
  std::thread m_thread;
};
