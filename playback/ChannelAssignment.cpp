// The automatic channel assignment. While the enabled devices have channels
// enough, each used instrument gets one of its kind; else the instruments
// with notes get their own and those without share one; and when even that
// does not fit, melodic instruments are grouped onto shared channels and all
// percussion shares one. Instruments of the built-in player keep theirs.
// The voices of one staff that sound alike are one instrument to a listener
// and share a channel in every pass: a pedal mark, which reaches every voice,
// does not spread a staff over four channels.

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "playback/PlaybackChannelAllocator.h"
#include "score/model/Staff.h"

namespace {

using TPosition = std::pair<int, int>;
using TReserved = std::multimap<TPosition, CMidiInstrument*>;
using TGroupKey = std::pair<int32_t, int32_t>;
using TGrouping = std::multimap<TGroupKey, CMidiInstrument*>;

constexpr int kPercussionFallbackChannel = 9;

bool IsUsed(const CMidiInstrument* instrument) { return instrument->GetUseCount() > 0; }
bool HasNotes(const CMidiInstrument* instrument) { return instrument->GetNoteCount() > 0; }

// Voices of one regular staff with the same program and sound.
bool SoundAsOneStaff(const CMidiInstrument* a, const CMidiInstrument* b) {
  const CStaff* staff = a->GetScoreLink();
  return staff && !staff->IsOssia() && staff == b->GetScoreLink() && a->GetProgram() == b->GetProgram() &&
         a->GetTransposition() == b->GetTransposition() && a->IsPercussion() == b->IsPercussion();
}

void Put(CMidiInstrument* instrument, const TPosition& position) {
  instrument->SetPort(position.first);
  instrument->SetChannel(static_cast<uint8_t>(position.second));
}

// The channel searches of one kind over the enabled devices, in list order.
class CChannelSearch {
 public:
  CChannelSearch(const CPlaybackChannelAllocator& allocator, bool percussion)
      : m_allocator(allocator), m_percussion(percussion) {}

  bool IsPercussion() const { return m_percussion; }
  bool IsOfKind(int port, int channel) const {
    return m_allocator.IsOutputEnabled(port) && m_allocator.IsPercussionChannel(port, channel) == m_percussion;
  }
  bool First(TPosition* position) const { return Scan(0, 0, position); }
  bool Next(TPosition* position) const { return Scan(position->first, position->second + 1, position); }
  bool FirstUnreserved(const TReserved& reserved, TPosition* position) const {
    if (!First(position)) return false;
    return reserved.count(*position) == 0 || NextUnreserved(reserved, position);
  }
  bool NextUnreserved(const TReserved& reserved, TPosition* position) const {
    while (Next(position)) {
      if (reserved.count(*position) == 0) return true;
    }
    return false;
  }
  // Moves on; when the channels run out the search starts again at (0, 0).
  bool Advance(const TReserved& reserved, TPosition* position) const {
    if (NextUnreserved(reserved, position)) return true;
    *position = {0, 0};
    return false;
  }
  int Count() const {
    int count = 0;
    for (size_t port = 0; port < m_allocator.GetOutputDevices().size(); ++port) {
      for (int channel = 0; channel < 16; ++channel) count += IsOfKind(static_cast<int>(port), channel) ? 1 : 0;
    }
    return count;
  }

 private:
  bool Scan(int port, int channel, TPosition* position) const {
    const int ports = static_cast<int>(m_allocator.GetOutputDevices().size());
    for (int p = port; p < ports; ++p, channel = 0) {
      for (int c = channel; c < 16; ++c) {
        if (!IsOfKind(p, c)) continue;
        *position = {p, c};
        return true;
      }
    }
    *position = {0, 0};
    return false;
  }

  const CPlaybackChannelAllocator& m_allocator;
  bool m_percussion;
};

class CChannelAssignment {
 public:
  CChannelAssignment(const CPlaybackChannelAllocator& allocator, CMidi& root, CMidiInstrumentSet& set)
      : m_allocator(allocator), m_root(root), m_set(set) {}

  bool Run() {
    const CChannelSearch melodic(m_allocator, false);
    const CChannelSearch percussion(m_allocator, true);
    const int channelsM = melodic.Count();
    const int channelsP = percussion.Count();
    FindStaffLeaders();
    // A staff's voices that share its channel count as one instrument, with
    // notes when any of them has notes.
    int usedM = 0, usedP = 0, notesM = 0, notesP = 0;
    for (CMidiInstrument* instrument : Instruments()) {
      if (!IsUsed(instrument) || Leader(instrument) != instrument) continue;
      int& used = instrument->IsPercussion() ? usedP : usedM;
      int& notes = instrument->IsPercussion() ? notesP : notesM;
      ++used;
      if (GroupHasNotes(instrument)) ++notes;
    }
    // Room for the one channel that the instruments without notes share.
    if (usedM > notesM) ++notesM;
    if (usedP > notesP) ++notesP;

    bool melodicDone = true;
    if (usedM <= channelsM) melodicDone = OnePerChannel(melodic);
    else if (notesM <= channelsM) melodicDone = NotesFirst(melodic);
    else melodicDone = Grouped(melodic, channelsM);
    bool percussionDone = true;
    if (usedP <= channelsP) percussionDone = OnePerChannel(percussion);
    else if (notesP <= channelsP) percussionDone = NotesFirst(percussion);
    else percussionDone = Shared(percussion);
    KeepInsideTheDevices();
    return melodicDone && percussionDone;
  }

 private:
  // Each used voice of a staff that another voice of the staff, earlier in
  // the list, sounds like follows that one onto its channel.
  void FindStaffLeaders() {
    m_leaders.clear();
    m_groupNotes.clear();
    if (!m_root.GetScore()) return;
    std::vector<CMidiInstrument*> leaders;
    for (CMidiInstrument* instrument : Instruments()) {
      if (!IsUsed(instrument) || instrument->IsNativePlayer()) continue;
      const auto found = std::find_if(leaders.begin(), leaders.end(),
                                      [&](const CMidiInstrument* leader) { return SoundAsOneStaff(leader, instrument); });
      CMidiInstrument* leader = found == leaders.end() ? instrument : *found;
      if (leader == instrument) leaders.push_back(instrument);
      m_leaders[instrument] = leader;
      m_groupNotes[leader] = m_groupNotes[leader] || HasNotes(instrument);
    }
  }
  CMidiInstrument* Leader(CMidiInstrument* instrument) const {
    const auto found = m_leaders.find(instrument);
    return found == m_leaders.end() ? instrument : found->second;
  }
  bool GroupHasNotes(CMidiInstrument* instrument) const {
    const auto found = m_groupNotes.find(Leader(instrument));
    return found == m_groupNotes.end() ? HasNotes(instrument) : found->second;
  }
  // A follower takes its leader's place, which the list order placed first.
  bool FollowLeader(CMidiInstrument* instrument) const {
    const CMidiInstrument* leader = Leader(instrument);
    if (leader == instrument) return false;
    Put(instrument, {leader->GetPort(), leader->GetChannel()});
    return true;
  }

  std::vector<CMidiInstrument*> Instruments() const {
    std::vector<CMidiInstrument*> instruments;
    for (int i = 0; i < m_set.GetCount(); ++i) instruments.push_back(m_set.GetInstrument(i));
    return instruments;
  }
  // Used, not of the built-in player, and of the search's kind.
  std::vector<CMidiInstrument*> Assignable(const CChannelSearch& search) const {
    std::vector<CMidiInstrument*> instruments;
    for (CMidiInstrument* instrument : Instruments()) {
      if (IsUsed(instrument) && !instrument->IsNativePlayer() && instrument->IsPercussion() == search.IsPercussion()) {
        instruments.push_back(instrument);
      }
    }
    return instruments;
  }
  // The built-in player's instruments of the kind keep their places, put
  // back on the devices when the list no longer holds them.
  TReserved CollectFixed(const CChannelSearch& search) const {
    const bool percussion = search.IsPercussion();
    TReserved reserved;
    for (CMidiInstrument* instrument : Instruments()) {
      if (!IsUsed(instrument) || !instrument->IsNativePlayer() || instrument->IsPercussion() != percussion) continue;
      if (!m_allocator.IsOutputEnabled(instrument->GetPort())) {
        instrument->SetPort(std::max(m_allocator.GetFirstOutputDevice(), 0));
      }
      if (instrument->GetChannel() > 15) {
        int channel = percussion ? kPercussionFallbackChannel : 0;
        for (int c = 0; c < 16; ++c) {
          if (search.IsOfKind(instrument->GetPort(), c)) {
            channel = c;
            break;
          }
        }
        Put(instrument, {instrument->GetPort(), channel});
      }
      reserved.emplace(TPosition{instrument->GetPort(), instrument->GetChannel()}, instrument);
    }
    return reserved;
  }

  bool OnePerChannel(const CChannelSearch& search) {
    const TReserved reserved = CollectFixed(search);
    TPosition position;
    (void)search.FirstUnreserved(reserved, &position);
    for (CMidiInstrument* instrument : Assignable(search)) {
      if (FollowLeader(instrument)) continue;
      Put(instrument, position);
      (void)search.Advance(reserved, &position);
    }
    return true;
  }

  bool NotesFirst(const CChannelSearch& search) {
    const TReserved reserved = CollectFixed(search);
    TPosition position;
    (void)search.FirstUnreserved(reserved, &position);
    const std::vector<CMidiInstrument*> instruments = Assignable(search);
    for (CMidiInstrument* instrument : instruments) {
      if (!GroupHasNotes(instrument)) continue;
      if (FollowLeader(instrument)) continue;
      Put(instrument, position);
      (void)search.Advance(reserved, &position);
    }
    for (CMidiInstrument* instrument : instruments) {
      if (!GroupHasNotes(instrument)) Put(instrument, position);
    }
    return true;
  }

  TGrouping Grouping(const std::vector<CMidiInstrument*>& candidates, bool byStaff, bool secondPart) const {
    TGrouping grouping;
    for (CMidiInstrument* instrument : candidates) {
      const int32_t program = instrument->GetProgram();
      TGroupKey key;
      if (byStaff) {
        const CStaff* staff = instrument->GetScoreLink();
        const int32_t s = staff && !staff->IsOssia() ? staff->GetRegularIndex() : -program;
        key = {s, secondPart ? program : 0};
      } else {
        key = {program, secondPart ? instrument->GetTransposition() : 0};
      }
      grouping.emplace(key, instrument);
    }
    return grouping;
  }
  static int GroupCount(const TGrouping& grouping) {
    int groups = 0;
    for (auto entry = grouping.begin(); entry != grouping.end(); entry = grouping.upper_bound(entry->first)) ++groups;
    return groups;
  }

  bool Grouped(const CChannelSearch& search, int channels) {
    const TReserved reserved = CollectFixed(search);
    const int free = channels - static_cast<int>(reserved.size());
    std::vector<CMidiInstrument*> candidates;
    std::vector<CMidiInstrument*> withoutNotes;
    for (CMidiInstrument* instrument : Assignable(search)) {
      (HasNotes(instrument) ? candidates : withoutNotes).push_back(instrument);
    }
    const bool scored = m_root.GetScore() != nullptr;
    TGrouping grouping;
    if (scored) {
      grouping = Grouping(candidates, true, true);
      if (GroupCount(grouping) > free) grouping = Grouping(candidates, true, false);
    }
    if (!scored || GroupCount(grouping) > free) {
      grouping = Grouping(candidates, false, true);
      if (GroupCount(grouping) > free) grouping = Grouping(candidates, false, false);
    }
    bool result = GroupCount(grouping) <= free;

    TPosition position;
    (void)search.FirstUnreserved(reserved, &position);
    for (auto entry = grouping.begin(); entry != grouping.end(); ++entry) {
      Put(entry->second, position);
      const auto next = std::next(entry);
      if (next != grouping.end() && next->first != entry->first && !search.Advance(reserved, &position)) {
        // The groups left keep the channels they had.
        result = false;
        break;
      }
    }
    (void)search.Advance(reserved, &position);
    for (CMidiInstrument* instrument : withoutNotes) Put(instrument, position);
    return result;
  }

  bool Shared(const CChannelSearch& search) {
    const TReserved reserved = CollectFixed(search);
    TPosition position;
    if (!reserved.empty()) {
      position = reserved.begin()->first;
    } else if (!search.First(&position)) {
      return false;
    }
    for (CMidiInstrument* instrument : Assignable(search)) Put(instrument, position);
    return true;
  }

  // Ports and channels from files or older device lists may name nothing:
  // whatever the passes left there is brought onto the first enabled device.
  void KeepInsideTheDevices() {
    for (CMidiInstrument* instrument : Instruments()) {
      if (!IsUsed(instrument) || m_allocator.IsValidPosition(instrument->GetPort(), instrument->GetChannel())) continue;
      const int port = std::max(m_allocator.GetFirstOutputDevice(), 0);
      Put(instrument, {port, instrument->IsPercussion() ? kPercussionFallbackChannel : 0});
    }
  }

  const CPlaybackChannelAllocator& m_allocator;
  const CMidi& m_root;
  CMidiInstrumentSet& m_set;
  std::unordered_map<const CMidiInstrument*, CMidiInstrument*> m_leaders;
  std::unordered_map<const CMidiInstrument*, bool> m_groupNotes;
};

}  // namespace

bool CPlaybackChannelAllocator::AssignChannels(CMidi* root) {
  CMidiInstrumentSet* set = root ? root->GetInstrumentSet() : nullptr;
  if (!set) return false;
  return CChannelAssignment(*this, *root, *set).Run();
}
