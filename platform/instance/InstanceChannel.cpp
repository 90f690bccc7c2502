/*
 * Carries a command line from a newly started program to one of the same user that is already
 * running, over a Unix socket in a private folder. The sender checks the folder and the peer,
 * writes one tagged message and waits for a receipt byte. On the other side Start binds the socket
 * and launches a thread running Serve, which polls all connections together, gathers their bytes
 * with ReadSome and lets ParseHandOver decide when a message is whole. The receiver callback runs
 * on that thread, so Stop, which joins it, must be called from another one.
 */
#include "platform/instance/InstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"

namespace {

// A hand-over: the tag, the command line's length (4 bytes, big-endian) and
// its bytes; the receipt is one byte.
constexpr std::array<char, 4> kHandOverTag = {'V', 'R', 'N', '1'};
constexpr char kReceipt = 'K';
// How long the running program waits for a hand-over's bytes, and how many
// connections it reads at once.
constexpr int kServeTimeoutMs = 2000;
constexpr size_t kMaxPendingHandOvers = 16;

std::string EnvironmentFolder(const char* name) {
  const char* value = std::getenv(name);
  // An unset, empty or relative value counts as absent, so the socket's place never depends on the
  // current directory.
  return value && value[0] == '/' ? std::string(value) : std::string();
}

bool FillSocketAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The terminating null must fit as well, so a path exactly as long as sun_path is refused rather
  // than cut short.
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof(peer);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof(peer)) return false;
  return peer.uid == geteuid();
}

// Waits until the socket can be read or written, within the time left.
bool WaitReady(int fd, short events, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    // Worked out anew on each pass, so a signal that interrupts poll does not extend the wait. The
    // cast drops fractions: less than one millisecond left counts as time over.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left.count()));
    // An error or hang-up reported without the wanted event counts as failure.
    if (ready > 0) return (entry.revents & events) != 0;
    if (ready < 0 && errno != EINTR) return false;
  }
}

bool ReadAll(int fd, char* data, size_t size, std::chrono::steady_clock::time_point deadline) {
  size_t done = 0;
  while (done < size) {
    if (!WaitReady(fd, POLLIN, deadline)) return false;
    const ssize_t got = recv(fd, data + done, size - done, 0);
    // The peer closed before all the bytes came; part of a message is of no use to the callers.
    if (got == 0) return false;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const char* data, size_t size, std::chrono::steady_clock::time_point deadline) {
  size_t done = 0;
  while (done < size) {
    if (!WaitReady(fd, POLLOUT, deadline)) return false;
    // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a vanished peer
    // into an error return instead of a SIGPIPE that would end the program.
    const ssize_t sent = send(fd, data + done, size - done, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    done += static_cast<size_t>(sent);
  }
  return true;
}

// A socket connected to the path; -1 when nothing listens there.
int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  if (!FillSocketAddress(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

class CFdCloser {
 public:
  explicit CFdCloser(int fd) : m_fd(fd) {}
  ~CFdCloser() {
    if (m_fd >= 0) close(m_fd);
  }
  // A copy would close the same descriptor twice, and the second close could hit an unrelated file
  // opened in between.
  CFdCloser(const CFdCloser&) = delete;
  CFdCloser& operator=(const CFdCloser&) = delete;

 private:
  int m_fd;
};

}  // namespace

std::string GetInstanceFolder() {
  const std::string runtime = EnvironmentFolder("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return runtime + "/varentolio";
  std::string temporary = EnvironmentFolder("TMPDIR");
  if (temporary.empty()) temporary = "/tmp";
  return temporary + "/varentolio-" + std::to_string(geteuid());
}

std::string InstanceSocketPath(const std::string& folder) { return folder + "/instance"; }

bool PreparePrivateFolder(const std::string& folder) {
  // Creates the last path component only; the parent must exist. A folder that is already there is
  // accepted here and judged below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test. Wrong
  // permissions are refused, not repaired: 0755 & 077 leaves 055, so such a folder is turned down.
  if (lstat(folder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Every failure, from a missing folder to a missing receipt, comes back as kNoInstance, so the
// caller has a single case to handle. Unlike Start, it never creates the folder.
EHandOver HandOverCommandLine(const std::string& folder, const std::string& commandLine,
                              std::chrono::milliseconds timeout) {
  if (commandLine.size() > kMaxHandOverBytes) return EHandOver::kNoInstance;
  // A folder that others may change could hold anyone's socket.
  struct stat info {};
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & 077) != 0) {
    return EHandOver::kNoInstance;
  }
  const int fd = ConnectTo(InstanceSocketPath(folder));
  if (fd < 0) return EHandOver::kNoInstance;
  const CFdCloser closer(fd);
  // The command line goes to no one but this user's program.
  if (!PeerIsThisUser(fd)) return EHandOver::kNoInstance;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string message(kHandOverTag.begin(), kHandOverTag.end());
  const auto size = static_cast<uint32_t>(commandLine.size());
  // Highest byte first: a length of 258 is sent as 0, 0, 1, 2.
  for (int shift = 24; shift >= 0; shift -= 8) message.push_back(static_cast<char>((size >> shift) & 0xff));
  message += commandLine;
  char receipt = 0;
  if (!WriteAll(fd, message.data(), message.size(), deadline) || !ReadAll(fd, &receipt, 1, deadline) ||
      receipt != kReceipt) {
    return EHandOver::kNoInstance;
  }
  return EHandOver::kHandedOver;
}

CInstanceServer::~CInstanceServer() { Stop(); }

bool CInstanceServer::Start(const std::string& folder, Receiver receiver) {
  // A second Start replaces the first server. If it then fails, m_listen stays -1 and Stop has
  // nothing to do.
  Stop();
  if (!PreparePrivateFolder(folder)) return false;
  const std::string path = InstanceSocketPath(folder);
  sockaddr_un address{};
  if (!FillSocketAddress(path, address)) return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    // A socket left by a program that ended is taken over; a live one is not.
    bool stale = false;
    // errno is still the one bind set; ConnectTo below may overwrite it, so it is tested first.
    if (errno == EADDRINUSE) {
      const int live = ConnectTo(path);
      if (live >= 0) close(live);
      stale = live < 0;
    }
    if (!stale || unlink(path.c_str()) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      close(fd);
      return false;
    }
  }
  if (chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0 || pipe2(m_wake, O_CLOEXEC) != 0) {
    close(fd);
    unlink(path.c_str());
    return false;
  }
  // Serve reads these members without a lock, so they are all set before the thread starts and
  // change again only after Stop has joined it.
  m_listen = fd;
  m_path = path;
  m_receiver = std::move(receiver);
  m_thread = std::thread([this] { Serve(); });
  return true;
}

void CInstanceServer::Stop() {
  // Makes repeated calls harmless, including the destructor's after an explicit Stop.
  if (m_listen < 0) return;
  const char stop = 0;
  // The thread also sees the pipe close below if this write fails.
  (void)!write(m_wake[1], &stop, 1);
  // Joined before the descriptors close, because the thread still polls them and a closed number
  // could be reused for another file.
  if (m_thread.joinable()) m_thread.join();
  close(m_listen);
  close(m_wake[0]);
  close(m_wake[1]);
  m_listen = -1;
  m_wake[0] = m_wake[1] = -1;
  unlink(m_path.c_str());
  m_path.clear();
  m_receiver = nullptr;
}

namespace {

// A connection being read: its bytes so far and until when it may send them.
struct TPendingHandOver {
  int fd = -1;
  std::chrono::steady_clock::time_point deadline;
  // Kept from the first byte on, since ParseHandOver starts from the beginning at each call.
  std::string bytes;
};

// Reads what the connection has now. False when it is done with: complete
// (the receiver has had it), refused, broken or closed.
bool ReadSome(TPendingHandOver& pending, const CInstanceServer::Receiver& receiver) {
  std::array<char, 4096> chunk{};
  for (;;) {
    const ssize_t got = recv(pending.fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (got == 0) return false;
    // Nothing more to read for now: the connection stays pending and Serve polls it again. Other
    // errors end it.
    if (got < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    pending.bytes.append(chunk.data(), static_cast<size_t>(got));
    std::string commandLine;
    const EHandOverParse parsed = ParseHandOver(pending.bytes, commandLine);
    if (parsed == EHandOverParse::kRefused) return false;
    if (parsed == EHandOverParse::kComplete) {
      // The receipt is one byte into an empty socket buffer: it does not wait.
      if (send(pending.fd, &kReceipt, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1 && receiver) receiver(commandLine);
      return false;
    }
  }
}

}  // namespace

// Judges the bytes received so far and keeps no state, so it can be called again as more arrive.
// commandLine is written only when the result is kComplete.
EHandOverParse ParseHandOver(const std::string& bytes, std::string& commandLine) {
  const size_t tagged = std::min(bytes.size(), kHandOverTag.size());
  // Compares just the part of the tag that has come: "VR" is still incomplete, while a wrong first
  // byte is refused at once.
  if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(tagged), kHandOverTag.begin())) {
    return EHandOverParse::kRefused;
  }
  if (bytes.size() < 8) return EHandOverParse::kIncomplete;
  uint32_t size = 0;
  for (size_t i = 4; i < 8; ++i) size = (size << 8) | static_cast<uint8_t>(bytes[i]);
  // The limit is tested first because 8 + size is 32-bit arithmetic and would wrap for a length
  // near the top of the range. Bytes beyond the announced length refuse the message.
  if (size > kMaxHandOverBytes || bytes.size() > 8 + size) return EHandOverParse::kRefused;
  if (bytes.size() < 8 + size) return EHandOverParse::kIncomplete;
  commandLine = bytes.substr(8);
  return EHandOverParse::kComplete;
}

void CInstanceServer::Serve() {
  // Every connection is read as its bytes come: one that sends nothing holds
  // up no other, and is dropped when its time is up.
  std::vector<TPendingHandOver> pending;
  const auto dropAt = [&](size_t i) {
    close(pending[i].fd);
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
  };
  for (;;) {
    std::vector<pollfd> entries{pollfd{m_listen, POLLIN, 0}, pollfd{m_wake[0], POLLIN, 0}};
    // -1 makes poll wait without limit, which is right while no connection has a deadline.
    auto wait = std::chrono::milliseconds(-1);
    const auto now = std::chrono::steady_clock::now();
    for (const TPendingHandOver& one : pending) {
      entries.push_back(pollfd{one.fd, POLLIN, 0});
      // The cast rounds down, so 0.4 ms left would become 0 and poll would return at once, over
      // and over; the extra millisecond puts the wake-up past the deadline.
      const auto left = std::max(std::chrono::milliseconds(0),
                                 std::chrono::duration_cast<std::chrono::milliseconds>(one.deadline - now) +
                                     std::chrono::milliseconds(1));
      if (wait.count() < 0 || left < wait) wait = left;
    }
    if (poll(entries.data(), entries.size(), static_cast<int>(wait.count())) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (entries[1].revents != 0) break;
    // From the last so that erasing leaves the earlier entries in place.
    for (size_t i = pending.size(); i-- > 0;) {
      // The first two entries are the listening socket and the wake pipe, so connection i sits at
      // i + 2. New connections join pending only after this loop, which keeps the two lists
      // matched.
      const short events = entries[i + 2].revents;
      if ((events & (POLLIN | POLLHUP | POLLERR)) != 0 && !ReadSome(pending[i], m_receiver)) {
        dropAt(i);
      } else if (std::chrono::steady_clock::now() >= pending[i].deadline) {
        dropAt(i);
      }
    }
    if ((entries[0].revents & POLLIN) == 0) continue;
    const int connection = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    if (!PeerIsThisUser(connection)) {
      close(connection);
      continue;
    }
    // The oldest waiting connection makes room for a new one.
    if (pending.size() >= kMaxPendingHandOvers) dropAt(0);
    pending.push_back({connection, std::chrono::steady_clock::now() + std::chrono::milliseconds(kServeTimeoutMs), {}});
  }
  // Only the accepted connections are closed here; the listening socket and the pipe belong to
  // Stop.
  for (const TPendingHandOver& one : pending) close(one.fd);
}

// Reads one connection from start to end, waiting for its bytes, where Serve takes them as they
// come. The descriptor stays the caller's to close.
bool CInstanceServer::ServeConnection(int fd) {
  if (!PeerIsThisUser(fd)) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServeTimeoutMs);
  std::array<char, 8> header{};
  if (!ReadAll(fd, header.data(), header.size(), deadline)) return false;
  std::string bytes(header.begin(), header.end());
  std::string commandLine;
  // With the header alone this refuses a wrong tag or an excessive length before the buffer grows
  // to the announced size; kIncomplete is the normal answer here.
  if (ParseHandOver(bytes, commandLine) == EHandOverParse::kRefused) return false;
  uint32_t size = 0;
  for (size_t i = 4; i < 8; ++i) size = (size << 8) | static_cast<uint8_t>(header[i]);
  bytes.resize(8 + size);
  if (size > 0 && !ReadAll(fd, bytes.data() + 8, size, deadline)) return false;
  if (ParseHandOver(bytes, commandLine) != EHandOverParse::kComplete) return false;
  if (!WriteAll(fd, &kReceipt, 1, deadline)) return false;
  if (m_receiver) m_receiver(commandLine);
  return true;
}

EHandedOverName CheckHandedOverName(const std::string& name) {
  if (!IsValidUtf8(name)) return EHandedOverName::kNotUtf8;
  // PATH_MAX counts the terminating null, so with a value of 4096 the longest name accepted has
  // 4095 bytes.
  if (name.size() >= PATH_MAX) return EHandedOverName::kTooLong;
  size_t start = 0;
  while (start <= name.size()) {
    // Without another slash, find returns npos and min turns it into the end of the name. For
    // "a/bc" the parts are 0 to 1 and 2 to 4; start then becomes 5 and the loop ends. Lengths are
    // in bytes, not characters.
    const size_t end = std::min(name.find('/', start), name.size());
    if (end - start > NAME_MAX) return EHandedOverName::kTooLong;
    start = end + 1;
  }
  return EHandedOverName::kOpenable;
}
