// The sample played in the window as a user plays it, Space in the playback
// console, and what the machine's sound output then plays listened to: a
// sound server of the test's own (PulseAudio on a null sink, its monitor
// recorded) when the machine can start one, else the built-in player's own
// WAV device. With the server gone, Play says which output failed and why
// and plays nothing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/ui/MidiConsole.h"
#include "app/ui/ScoreDocument.h"
#include "editing/undo/CommandIds.h"
#include "midi/Midi.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/WavFileWaveOutput.h"
#include "support/RunningApp.h"

extern char** environ;

namespace {

// A program of the machine's, run in the background until it is stopped.
class CChildProgram {
 public:
  // Starts the program found on the PATH with its arguments, its standard
  // output into the file when one is named; false when it cannot start.
  bool Start(const std::vector<std::string>& arguments, const std::string& output = "") {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.empty() ? "/dev/null" : output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) m_pid = -1;
    return m_pid > 0;
  }
  void Stop() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
  }
  bool IsRunning() {
    if (m_pid <= 0) return false;
    int status = 0;
    return ::waitpid(m_pid, &status, WNOHANG) == 0;
  }
  ~CChildProgram() { Stop(); }

 private:
  pid_t m_pid = -1;
};

bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The loudest 16-bit sample of raw or WAV-framed sound in the file, past the
// bytes to skip.
int LoudestSample(const std::string& path, size_t skip) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int loudest = 0;
  for (size_t k = skip; k + 1 < bytes.size(); k += 2) {
    const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[k]) | static_cast<uint8_t>(bytes[k + 1]) << 8);
    loudest = std::max(loudest, std::abs(int{sample}));
  }
  return loudest;
}

class PlaybackHeardTest : public RunningAppTest {
 protected:
  PlaybackHeardTest() {
    // The built-in player's routines, whatever an earlier test left, on
    // the sound card unless the test says otherwise.
    InstallNativeSoundsMidiOut();
    SetNativeSoundsOutput({});
    m_socket = Folder("run") + "/pulse/native";
  }
  ~PlaybackHeardTest() override {
    Stop();
    SetNativeSoundsOutput({});
    m_recorder.Stop();
    m_server.Stop();
    if (m_oldServer) ::setenv("PULSE_SERVER", m_oldServer->c_str(), 1);
    else ::unsetenv("PULSE_SERVER");
  }

  // A PulseAudio server of the test's own with a null sink, which the
  // program reaches and nothing else does; false when the machine has none
  // or it does not come up.
  bool StartSoundServer() {
    if (const char* old = std::getenv("PULSE_SERVER")) m_oldServer = old;
    ::setenv("PULSE_SERVER", ("unix:" + m_socket).c_str(), 1);
    if (!OnPath("pulseaudio") || !OnPath("parec")) return false;
    std::filesystem::create_directories(std::filesystem::path(m_socket).parent_path());
    if (!m_server.Start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                         "--use-pid-file=no", "--system=false",
                         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + m_socket,
                         "--load=module-null-sink sink_name=heard"})) {
      return false;
    }
    return PumpUntil([&] { return std::filesystem::exists(m_socket) || !m_server.IsRunning(); },
                     std::chrono::seconds(20)) &&
           m_server.IsRunning();
  }
  // Records the null sink's monitor as raw 16-bit stereo.
  bool StartRecording(const std::string& path) {
    return m_recorder.Start({"parec", "-s", "unix:" + m_socket, "-d", "heard.monitor", "--format=s16le",
                             "--rate=44100", "--channels=2", "--latency-msec=20"},
                            path);
  }

  CScoreDocument* Document() const {
    const auto documents = App().GetDocManager()->GetDocumentsVector();
    return documents.empty() ? nullptr : dynamic_cast<CScoreDocument*>(documents.back());
  }
  // The playback console shown for the document, with the keyboard.
  CMidiConsole* ShowConsole(CScoreDocument& document) {
    wxCommandEvent show(wxEVT_MENU, cmd::kPlaybackConsole);
    (void)document.ProcessEvent(show);
    CMidiConsole* console = CMidiConsole::GetInstance();
    if (console) WaitShown(*console);
    return console;
  }

  std::string m_socket;
  std::optional<std::string> m_oldServer;
  CChildProgram m_server;
  CChildProgram m_recorder;
};

}  // namespace

TEST_F(PlaybackHeardTest, SpaceInTheConsolePlaysTheSampleOnTheSoundOutputAndAMissingServerIsTold) {
  const bool server = StartSoundServer();
  const std::string heard = Folder("tmp") + "/heard.raw";
  // Without a server of its own the test listens to the built-in player's
  // WAV device instead.
  if (!server) {
    SetNativeSoundsOutput({[heard] { return std::make_unique<CWavFileWaveOutput>(heard); }, nullptr, ""});
  }
  ASSERT_TRUE(Start(SampleScore()));
  CScoreDocument* document = Document();
  ASSERT_NE(document, nullptr);
  CMidiConsole* console = ShowConsole(*document);
  ASSERT_NE(console, nullptr);
  if (server) {
    ASSERT_TRUE(StartRecording(heard));
  }

  PressKey(*console, WXK_SPACE);
  EXPECT_TRUE(PumpUntil([&] { return document->GetMidi()->IsPlaying(); })) << "Space did not start playing";
  // The sample's first chord is loud: the sound output plays it.
  EXPECT_TRUE(PumpUntil([&] { return LoudestSample(heard, server ? 0 : 44) > 1000; }))
      << (server ? "the sink's monitor" : "the WAV device") << " heard nothing";
  EXPECT_TRUE(MessagesShown().empty());
  PressKey(*console, WXK_SPACE);
  EXPECT_TRUE(PumpUntil([&] { return !document->GetMidi()->IsPlaying(); }));
  if (!server) return;

  // The server goes away: the next Play names the output and why, offers
  // the device set-up, and does not start.
  m_recorder.Stop();
  m_server.Stop();
  // The player hears of it from its sound output's failing writes.
  ASSERT_TRUE(PumpUntil([] { return !GetNativeSoundsStreamError().empty(); }));
  PressKey(*console, WXK_SPACE);
  Settle();
  EXPECT_FALSE(document->GetMidi()->IsPlaying());
  const std::vector<std::string> messages = MessagesShown();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("the output \"VST plugins\" did not open: "), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("MIDI Devices?"), std::string::npos) << messages[0];
}
