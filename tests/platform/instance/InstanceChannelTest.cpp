// The hand-over of a command line to the running program: what arrives,
// stale and live sockets, folders that are not private, and peers of
// another user.

#include "platform/instance/InstanceChannel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Serves as group id as well, in chown and in SocketOfPeer; the steps that use it run as root
// only, so it differs from the tests' own user.
constexpr uid_t kOtherUser = 65534;

// Gives each test a fresh temporary root and a list of received lines. m_folder is only a name at
// first: Start or PreparePrivateFolder creates the folder, so its mode can be checked. Servers are
// locals of the test body and so are gone before the members their receivers write to.
class InstanceChannelTest : public ::testing::Test {
 protected:
  InstanceChannelTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "instance-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) m_root = pattern;
    m_folder = (m_root / "varentolio").string();
  }
  ~InstanceChannelTest() override {
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }

  // The receiver may run on another thread while the test reads, hence the lock.
  CInstanceServer::Receiver Recorder() {
    return [this](const std::string& line) {
      std::lock_guard lock(m_mutex);
      m_received.push_back(line);
      m_arrived.notify_all();
    };
  }
  // Waits up to five seconds for count lines, then returns whatever is there, so a lost line shows
  // as a failed comparison and not as a hang. The predicate also covers lines that came before the
  // wait.
  std::vector<std::string> Received(size_t count) {
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, 5s, [&] { return m_received.size() >= count; });
    return m_received;
  }

  std::filesystem::path m_root;
  std::string m_folder;
  std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::vector<std::string> m_received;
};

TEST_F(InstanceChannelTest, CommandLinesArriveWhole) {
  CInstanceServer server;
  ASSERT_TRUE(server.Start(m_folder, Recorder()));
  struct stat folder {};
  ASSERT_EQ(lstat(m_folder.c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  // The largest length still accepted; one byte more is turned down at the end of this test.
  const std::string longest(kMaxHandOverBytes, 'x');
  const std::vector<std::string> lines = {"\"/home/u/My Scores/a.zid\"", "", "-r", longest};
  for (const std::string& line : lines) EXPECT_EQ(HandOverCommandLine(m_folder, line), EHandOver::kHandedOver);
  EXPECT_EQ(Received(lines.size()), lines);
  // Too long to be taken: this start goes on by itself.
  EXPECT_EQ(HandOverCommandLine(m_folder, longest + "x"), EHandOver::kNoInstance);
}

// Connections are served side by side: idle ones hold up no hand-over, and
// are dropped when their time is up.
TEST_F(InstanceChannelTest, IdleConnectionsHoldUpNoHandOver) {
  CInstanceServer server;
  ASSERT_TRUE(server.Start(m_folder, Recorder()));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = InstanceSocketPath(m_folder);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  std::vector<int> idle;
  for (int i = 0; i < 20; ++i) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // Half of them send the start of a hand-over and stop.
    if (i % 2 == 0) {
      ASSERT_EQ(write(fd, "VRN1", 4), 4);
    }
    idle.push_back(fd);
  }
  const auto start = std::chrono::steady_clock::now();
  // All twenty connections are still open here, ten silent and ten cut short, and the hand-over
  // has to get past them within its 1.5 seconds.
  EXPECT_EQ(HandOverCommandLine(m_folder, "a.zid", 1500ms), EHandOver::kHandedOver);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  EXPECT_EQ(Received(1), std::vector<std::string>{"a.zid"});
  for (int fd : idle) close(fd);
}

TEST(HandOverMessage, IsTakenWholeOrRefused) {
  // Four fixed bytes, the length with its high byte first, then the line: "abc" has 00 00 00 03
  // before it and makes 11 bytes, so cutting at 9 leaves just the a.
  const auto message = [](const std::string& line) {
    std::string bytes = "VRN1";
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((line.size() >> shift) & 0xff));
    return bytes + line;
  };
  struct Case {
    std::string bytes;
    EHandOverParse parsed;
  } cases[] = {{"", EHandOverParse::kIncomplete},
               {"VRN", EHandOverParse::kIncomplete},
               {"VRX", EHandOverParse::kRefused},
               {message("abc").substr(0, 9), EHandOverParse::kIncomplete},
               {message("abc"), EHandOverParse::kComplete},
               {message("abc") + "d", EHandOverParse::kRefused},
               {std::string("VRN1\x00\x00\x80\x01", 8), EHandOverParse::kRefused}};
  // The wrong third byte of VRX is refused at once, while a correct beginning is incomplete. The
  // last case announces 0x8001 = 32769 bytes and is refused before any of them come; its size is
  // given because a zero byte would end a C string.
  for (const Case& c : cases) {
    std::string line;
    EXPECT_EQ(ParseHandOver(c.bytes, line), c.parsed) << c.bytes.size();
    if (c.parsed == EHandOverParse::kComplete) {
      EXPECT_EQ(line, "abc");
    }
  }
  EXPECT_EQ(CheckHandedOverName("/home/u/Scores/é.zid"), EHandedOverName::kOpenable);
  // E9 opens a three-byte sequence in UTF-8, and a full stop cannot continue it.
  EXPECT_EQ(CheckHandedOverName("/home/u/\xe9.zid"), EHandedOverName::kNotUtf8);
  EXPECT_EQ(CheckHandedOverName("/home/" + std::string(256, 'a')), EHandedOverName::kTooLong);
  // No single component is long here; the whole name is.
  EXPECT_EQ(CheckHandedOverName(std::string(32767, '/')), EHandedOverName::kTooLong);
}

TEST_F(InstanceChannelTest, AStaleSocketIsTakenOverAndALiveOneIsNot) {
  ASSERT_TRUE(PreparePrivateFolder(m_folder));
  {
    // A socket file whose program ended without removing it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, InstanceSocketPath(m_folder).c_str());
    // bind creates the file and close leaves it; with nobody listening, a connection is refused.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
  }
  EXPECT_EQ(HandOverCommandLine(m_folder, "a"), EHandOver::kNoInstance);
  CInstanceServer first;
  ASSERT_TRUE(first.Start(m_folder, Recorder()));
  CInstanceServer second;
  EXPECT_FALSE(second.Start(m_folder, Recorder()));
  EXPECT_EQ(HandOverCommandLine(m_folder, "b"), EHandOver::kHandedOver);
  EXPECT_EQ(Received(1), std::vector<std::string>{"b"});
  first.Stop();
  EXPECT_FALSE(std::filesystem::exists(InstanceSocketPath(m_folder)));
  EXPECT_EQ(HandOverCommandLine(m_folder, "c"), EHandOver::kNoInstance);
}

TEST_F(InstanceChannelTest, AFolderOthersMayEnterIsNotUsed) {
  CInstanceServer server;
  ASSERT_TRUE(server.Start(m_folder, Recorder()));
  // Opened up after the program started listening.
  ASSERT_EQ(chmod(m_folder.c_str(), 0755), 0);
  // The sender checks the folder too, so a listening server is not enough.
  EXPECT_EQ(HandOverCommandLine(m_folder, "a"), EHandOver::kNoInstance);
  server.Stop();
  EXPECT_FALSE(server.Start(m_folder, Recorder()));
  // A link in the folder's place.
  const std::string linked = (m_root / "linked").string();
  // Private again, so that the link alone can be the reason for the refusal.
  ASSERT_EQ(chmod(m_folder.c_str(), 0700), 0);
  std::filesystem::create_directory_symlink(m_folder, linked);
  EXPECT_FALSE(PreparePrivateFolder(linked));
  if (geteuid() == 0) {
    ASSERT_EQ(chown(m_folder.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_FALSE(server.Start(m_folder, Recorder()));
  }
  EXPECT_TRUE(m_received.empty());
}

// A connected socket pair made by a process of the user given: a child
// process takes that user, makes the pair, writes a whole hand-over of "x"
// into the second end and sends both ends back.
std::array<int, 2> SocketOfPeer(uid_t user) {
  // Stays at -1 unless the descriptors arrive, which is how the caller learns of a failure.
  std::array<int, 2> ends{-1, -1};
  int channel[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, channel) != 0) return ends;
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    // The group goes first, since after setuid the process may no longer change it. Both precede
    // socketpair, which records its maker's user as that of the peer.
    if (user != geteuid() && (setgid(user) != 0 || setuid(user) != 0)) _exit(1);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) _exit(1);
    const char handOver[] = {'V', 'R', 'N', '1', 0, 0, 0, 1, 'x'};
    if (write(pair[1], handOver, sizeof(handOver)) != static_cast<ssize_t>(sizeof(handOver))) _exit(1);
    char control[CMSG_SPACE(sizeof(pair))] = {};
    // Descriptors travel beside ordinary data on a stream socket, so one byte goes along.
    char byte = 0;
    iovec data{&byte, 1};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    cmsghdr* rights = CMSG_FIRSTHDR(&message);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof(pair));
    std::memcpy(CMSG_DATA(rights), pair, sizeof(pair));
    // _exit skips the exit handlers and buffered output copied from the test process.
    _exit(sendmsg(channel[1], &message, 0) == 1 ? 0 : 1);
  }
  // With the parent's copy closed, recvmsg returns 0 if the child exits without sending.
  close(channel[1]);
  char control[CMSG_SPACE(sizeof(ends))] = {};
  char byte = 0;
  iovec data{&byte, 1};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  if (recvmsg(channel[0], &message, 0) == 1 && CMSG_FIRSTHDR(&message)) {
    std::memcpy(ends.data(), CMSG_DATA(CMSG_FIRSTHDR(&message)), sizeof(ends));
  }
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return ends;
}

TEST_F(InstanceChannelTest, OnlyTheSameUserHandsOver) {
  if (geteuid() != 0) GTEST_SKIP() << "taking another user needs root";
  CInstanceServer server;
  ASSERT_TRUE(server.Start(m_folder, Recorder()));
  for (const uid_t user : {kOtherUser, geteuid()}) {
    const std::array<int, 2> ends = SocketOfPeer(user);
    ASSERT_GE(ends[0], 0);
    // Called directly on one end; both peers sent the same bytes, so only the user can decide the
    // result.
    EXPECT_EQ(server.ServeConnection(ends[0]), user == geteuid()) << user;
    close(ends[0]);
    close(ends[1]);
  }
  EXPECT_EQ(m_received, std::vector<std::string>{"x"});
}

}  // namespace
