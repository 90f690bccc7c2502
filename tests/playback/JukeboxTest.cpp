/*
 * Drives the jukebox through whole play lists without real time, windows or sound. A fake host
 * queues posts, keeps timers against a clock the tests move, and logs what its documents do;
 * starting or stopping a document notifies the jukebox, whose posts wait until Pump delivers them.
 * So a test acts, pumps, and then looks at the host's state, its log or the recorded listener
 * messages. The last test covers the functions that edit a play list, which need no jukebox.
 */
#include "playback/Jukebox.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Posts, timers and documents of the jukebox's own making: the test pumps
// the posts and moves the clock, and the documents "play" by telling the
// playback listener as the playback window would.
class CFakeJukeboxHost : public IJukeboxHost {
 public:
  // Documents keep no playing state of their own: it is the host's, since one playback serves them
  // all. The destructor's log line is how the tests see when the jukebox lets a document go.
  class CDocument : public IJukeboxDocument {
   public:
    CDocument(CFakeJukeboxHost& host, std::string name) : m_host(host), m_name(std::move(name)) {}
    ~CDocument() override { m_host.Log("close " + m_name); }
    void StartPlaybackUnlessJukebox() override { m_host.StartPlaying(m_name, "play "); }
    // Toggles on the host's state. The "resume " prefix tells this way of starting from
    // StartPlaybackUnlessJukebox, which logs "play ".
    void OnPlay() override {
      if (m_host.m_playing) m_host.StopPlaying("pause " + m_name);
      else m_host.StartPlaying(m_name, "resume ");
    }
    void OnStop() override { m_host.StopPlaying("stop " + m_name); }

   private:
    CFakeJukeboxHost& m_host;
    std::string m_name;
  };

  std::unique_ptr<IJukeboxDocument> OpenDocument(const std::string& path) override {
    if (m_missing.count(path)) {
      Log("missing " + path);
      return nullptr;
    }
    Log("open " + path);
    return std::make_unique<CDocument>(*this, path);
  }
  void PostToJukebox(uint32_t message, uint32_t wParam) override { m_posts.push_back({message, wParam}); }
  void SetTimer(uint32_t id, uint32_t milliseconds) override {
    // Holds the time at which the timer is due, not the delay. Setting an id again replaces its
    // time, but m_timersSet counts that call too.
    m_timers[id] = m_now + milliseconds;
    ++m_timersSet;
  }
  void KillTimer(uint32_t id) override { m_timers.erase(id); }
  // There is one place for a listener, so adding another replaces the first.
  void AddPlaybackListener(IPlaybackListener* listener) override { m_listener = listener; }
  void RemovePlaybackListener(IPlaybackListener* listener) override {
    if (m_listener == listener) m_listener = nullptr;
  }
  bool IsPlaybackPlaying() override { return m_playing; }

  void Log(const std::string& line) { m_log.push_back(line); }
  void StartPlaying(const std::string& name, const std::string& how) {
    Log(how + name);
    m_playing = true;
    m_playingName = name;
    // Sent after the state has changed, so a listener that asks IsPlaybackPlaying from within the
    // notice gets the new answer.
    if (m_listener) m_listener->OnPlaybackNotice(WM_PLAYBACK_STARTED, 1, 0);
  }
  void StopPlaying(const std::string& line) {
    // Stopping when nothing plays neither logs nor notifies. A pause, a stop and the end of a file
    // all pass through here and send the same notice, so the jukebox has to tell them apart
    // itself.
    if (!m_playing) return;
    Log(line);
    m_playing = false;
    if (m_listener) m_listener->OnPlaybackNotice(WM_PLAYBACK_STOPPED, 0, 0);
  }

  // Delivers what was posted, and what that posts in turn.
  void Pump(CJukebox& jukebox) {
    while (!m_posts.empty()) {
      // Copied and removed before delivery, because OnMessage may post again; such posts go to the
      // back and are delivered in the same loop.
      const auto [message, wParam] = m_posts.front();
      m_posts.pop_front();
      jukebox.OnMessage(message, wParam);
    }
  }
  void MoveClock(CJukebox& jukebox, uint32_t milliseconds) {
    m_now += milliseconds;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
      const uint32_t id = it->first;
      // A timer is due when the clock reaches its time: one set at 0 for 2000 stays quiet at 1999
      // and fires at 2000.
      if (it->second > m_now) {
        ++it;
        continue;
      }
      jukebox.OnTimer(id);
      // OnTimer may kill or set timers, which can invalidate the iterator, so the search goes on
      // from the next higher id. Firing does not remove a timer; only KillTimer does, and one left
      // in place fires again at the next move of the clock.
      it = m_timers.lower_bound(id + 1);
    }
    Pump(jukebox);
  }

  std::set<std::string> m_missing;
  std::vector<std::string> m_log;
  std::deque<std::pair<uint32_t, uint32_t>> m_posts;
  std::map<uint32_t, uint32_t> m_timers;
  int m_timersSet = 0;
  uint32_t m_now = 0;
  IPlaybackListener* m_listener = nullptr;
  bool m_playing = false;
  std::string m_playingName;
};

class CJukeboxNoticeRecorder : public IJukeboxListener {
 public:
  // Stored relative to kWmUser, so that the tests can compare small numbers.
  void PostJukeboxMessage(uint32_t message) override { m_messages.push_back(message - kWmUser); }
  std::vector<uint32_t> m_messages;
};

class JukeboxTest : public ::testing::Test {
 protected:
  void SetUpList(std::vector<std::string> list, int pauseSeconds) {
    m_jukebox.m_playList = std::move(list);
    m_jukebox.m_pauseSeconds = pauseSeconds;
  }
  void Start() {
    m_jukebox.AddListenerAndStart(&m_listener);
    m_host.Pump(m_jukebox);
  }
  // The file that plays comes to its end.
  void EndOfPlay() {
    // Sends the stop notice without any call to the document, as a file that runs out would; the
    // pump then lets the jukebox move on.
    m_host.StopPlaying("end " + m_host.m_playingName);
    m_host.Pump(m_jukebox);
  }
  // Tells only that the line was logged, not when or how often.
  bool Logged(const std::string& line) const {
    return std::find(m_host.m_log.begin(), m_host.m_log.end(), line) != m_host.m_log.end();
  }

  // The host is declared before the jukebox and so destroyed after it, since documents the jukebox
  // still holds write to the host's log as they close.
  CFakeJukeboxHost m_host;
  CJukeboxNoticeRecorder m_listener;
  CJukebox m_jukebox{m_host};
};

TEST_F(JukeboxTest, WithoutPauseTheNextFileStartsAtTheEndWithoutATimer) {
  SetUpList({"/m/a.zid", "/m/b.mid"}, 0);
  Start();
  EXPECT_TRUE(m_jukebox.IsPlaying());
  EXPECT_EQ(m_host.m_playingName, "/m/a.zid");
  EXPECT_TRUE(m_jukebox.HasNextDocument());  // opened while the first plays
  EndOfPlay();
  EXPECT_EQ(m_host.m_playingName, "/m/b.mid");
  EXPECT_TRUE(m_host.m_playing);
  EXPECT_EQ(m_jukebox.m_currentIndex, 1u);
  EXPECT_EQ(m_host.m_timersSet, 0);
  EndOfPlay();
  EXPECT_FALSE(m_jukebox.IsPlaying());
  EXPECT_FALSE(m_jukebox.HasCurrentDocument());
  // The jukebox takes itself off the host's playback notices once the list has run out.
  EXPECT_EQ(m_host.m_listener, nullptr);
  EXPECT_TRUE(Logged("close /m/a.zid"));
  EXPECT_TRUE(Logged("close /m/b.mid"));
}

TEST_F(JukeboxTest, APauseOfTwoSecondsStartsTheNextFileByTheClock) {
  SetUpList({"/m/a.zid", "/m/b.zid"}, 2);
  Start();
  EndOfPlay();
  EXPECT_FALSE(m_host.m_playing);
  EXPECT_EQ(m_host.m_timers.count(CJukebox::kPauseTimer), 1u);
  // One millisecond short of the two seconds, so the next step of 1 lands exactly on the due time.
  m_host.MoveClock(m_jukebox, 1999);
  EXPECT_FALSE(m_host.m_playing);
  m_host.MoveClock(m_jukebox, 1);
  EXPECT_TRUE(m_host.m_playing);
  EXPECT_EQ(m_host.m_playingName, "/m/b.zid");
  EXPECT_EQ(m_host.m_timers.count(CJukebox::kPauseTimer), 0u);
}

TEST_F(JukeboxTest, AMissingSecondFileIsSkippedWhileTheFirstPlays) {
  SetUpList({"/m/a.zid", "/m/gone.zid", "/m/c.mid"}, 0);
  m_host.m_missing = {"/m/gone.zid"};
  Start();
  EXPECT_EQ(m_host.m_playingName, "/m/a.zid");
  EXPECT_TRUE(Logged("missing /m/gone.zid"));
  EXPECT_TRUE(Logged("open /m/c.mid"));
  // Loading runs ahead of playing: entry 1 fails to open, so entry 2 is loaded while entry 0 still
  // plays, and the current index later goes from 0 to 2.
  EXPECT_EQ(m_jukebox.GetLoadIndex(), 2u);
  EndOfPlay();
  EXPECT_EQ(m_host.m_playingName, "/m/c.mid");
  EXPECT_EQ(m_jukebox.m_currentIndex, 2u);
}

TEST_F(JukeboxTest, PauseStopsWithoutAdvancingAndResumesTheSameDocument) {
  SetUpList({"/m/a.zid", "/m/b.zid"}, 0);
  Start();
  EXPECT_TRUE(m_jukebox.TogglePause());
  m_host.Pump(m_jukebox);
  EXPECT_FALSE(m_host.m_playing);
  EXPECT_TRUE(m_jukebox.HasCurrentDocument());
  EXPECT_EQ(m_jukebox.m_currentIndex, 0u);
  // The pause sends the same stop notice as the end of a file, yet the document must stay open and
  // the index unchanged, or there would be nothing to resume.
  EXPECT_FALSE(Logged("close /m/a.zid"));
  EXPECT_FALSE(m_jukebox.TogglePause());
  m_host.Pump(m_jukebox);
  EXPECT_TRUE(m_host.m_playing);
  EXPECT_TRUE(Logged("resume /m/a.zid"));
  EXPECT_EQ(m_host.m_playingName, "/m/a.zid");
}

TEST_F(JukeboxTest, StopClosesTheDocumentOpenedInAdvance) {
  SetUpList({"/m/a.zid", "/m/b.zid"}, 0);
  Start();
  ASSERT_TRUE(m_jukebox.HasNextDocument());
  // Both documents have to go: the one playing is stopped and closed, and the one opened in
  // advance is closed without having played.
  m_jukebox.RemoveListenerAndStop(&m_listener);
  m_host.Pump(m_jukebox);
  EXPECT_FALSE(m_jukebox.HasNextDocument());
  EXPECT_FALSE(m_jukebox.HasCurrentDocument());
  EXPECT_TRUE(Logged("close /m/b.zid"));
  EXPECT_TRUE(Logged("stop /m/a.zid"));
  EXPECT_TRUE(Logged("close /m/a.zid"));
  EXPECT_FALSE(m_host.m_playing);
  EXPECT_EQ(m_host.m_listener, nullptr);
}

TEST_F(JukeboxTest, ListenersHearLoadingLoadedAndRefreshInOrder) {
  SetUpList({"/m/a.zid", "/m/b.zid", "/m/c.zid"}, 0);
  Start();
  EndOfPlay();
  EndOfPlay();
  EndOfPlay();
  // The 6 comes once, at the start; after it 7 and 5 alternate in four pairs over the start and
  // the three ends.
  const std::vector<uint32_t> expected{6, 7, 5, 7, 5, 7, 5, 7, 5};
  EXPECT_EQ(m_listener.m_messages, expected);
  EXPECT_EQ(m_jukebox.m_currentIndex, 3u);  // past the end: nothing plays
}

TEST_F(JukeboxTest, PauseTwiceWhileWaitingBetweenFilesWaitsAgainAndPlaysOn) {
  SetUpList({"/m/a.zid", "/m/b.zid"}, 2);
  Start();
  EndOfPlay();
  ASSERT_EQ(m_host.m_timers.count(CJukebox::kPauseTimer), 1u);
  // During a wait the results are the reverse of those while a file plays: this call returns false
  // and drops the timer, and the next returns true and sets a new one for the full two seconds.
  EXPECT_FALSE(m_jukebox.TogglePause());  // the wait ends: nothing starts
  m_host.Pump(m_jukebox);
  EXPECT_EQ(m_host.m_timers.count(CJukebox::kPauseTimer), 0u);
  m_host.MoveClock(m_jukebox, 5000);
  EXPECT_FALSE(m_host.m_playing);
  EXPECT_TRUE(m_jukebox.TogglePause());
  m_host.Pump(m_jukebox);
  m_host.MoveClock(m_jukebox, 2000);
  EXPECT_TRUE(m_host.m_playing);
  EXPECT_EQ(m_host.m_playingName, "/m/b.zid");
}

TEST_F(JukeboxTest, ANoticeAfterStopAndAListThatOpensNothingEndQuietly) {
  SetUpList({"/m/x.zid"}, 2);
  m_host.m_missing = {"/m/x.zid"};
  Start();
  EXPECT_FALSE(m_jukebox.HasCurrentDocument());
  EXPECT_EQ(m_listener.m_messages, (std::vector<uint32_t>{6, 7, 5}));
  // With no current document a stop notice must not begin a wait, even though the list has a pause
  // of two seconds.
  m_jukebox.OnMessage(WM_PLAYBACK_STOPPED, 0);
  EXPECT_EQ(m_host.m_timersSet, 0);
}

TEST(JukeboxNames, TheFileNameFollowsTheLastSlash) {
  CFakeJukeboxHost host;
  CJukebox jukebox(host);
  jukebox.m_playList = {"/home/me/Scores/waltz.zid", "bare.mid", "/trailing/"};
  EXPECT_EQ(jukebox.GetFileName(0), "waltz.zid");
  EXPECT_EQ(jukebox.GetFileName(1), "bare.mid");
  EXPECT_EQ(jukebox.GetFileName(2), "");
  // An index past the end gives an empty name, just as a path ending in a slash does.
  EXPECT_EQ(jukebox.GetFileName(3), "");
}

}  // namespace

#include "playback/JukeboxPlayList.h"

namespace {

TEST(JukeboxPlayList, MovesStopAtTheEndsAndRemoveTakesTheFirstEqualEntry) {
  const std::vector<std::string> start{"/a.zid", "/b.mid", "/a.zid"};
  std::vector<std::string> list = start;
  // The selection is passed along and follows the moved entry; at an end, or outside the list as
  // with -1 and 3, the move returns false and the list stays as it was.
  int selection = 0;
  EXPECT_FALSE(MovePlayListEntryUp(list, selection));
  selection = 2;
  EXPECT_FALSE(MovePlayListEntryDown(list, selection));
  selection = -1;
  EXPECT_FALSE(MovePlayListEntryDown(list, selection));
  selection = 3;
  EXPECT_FALSE(MovePlayListEntryUp(list, selection));
  EXPECT_FALSE(RemovePlayListEntry(list, 3));
  EXPECT_FALSE(RemovePlayListEntry(list, -1));
  EXPECT_EQ(list, start);
  selection = 1;
  EXPECT_TRUE(MovePlayListEntryUp(list, selection));
  EXPECT_EQ(selection, 0);
  EXPECT_EQ(list, (std::vector<std::string>{"/b.mid", "/a.zid", "/a.zid"}));
  EXPECT_TRUE(MovePlayListEntryDown(list, selection));
  EXPECT_EQ(selection, 1);
  EXPECT_EQ(list, start);
  list = {"/a.zid", "/b.mid", "/a.zid", "/c.mid"};
  // Index 2 only names the text to remove: the first "/a.zid", at index 0, is the one that goes,
  // which leaves "/b.mid" in front.
  EXPECT_TRUE(RemovePlayListEntry(list, 2));
  EXPECT_EQ(list, (std::vector<std::string>{"/b.mid", "/a.zid", "/c.mid"}));
  AppendPlayListEntries(list, {"/d.zid", "/e.zid"});
  EXPECT_EQ(list.back(), "/e.zid");
  EXPECT_EQ(list.size(), 5u);
}

}  // namespace
