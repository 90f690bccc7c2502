/*
 * Keeps the MIDI side of a part as a grid: tracks run along one axis and bars along the other, and
 * a measure belongs both to its track's chain and to a slot of its bar. InsertTrack and
 * RemoveTrack keep the two axes, the track numbers, the player and the views in step, and the drum
 * track and the splitting of the first track are built on them. DeleteBars and Reset work on the
 * lists directly and notify no view. The rest looks up or reassigns instruments by program change,
 * builds a play order from the score's selection and passes styles on to the tracks.
 */
#include "midi/MidiPart.h"

#include <algorithm>
#include <map>
#include <utility>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiHints.h"
#include "midi/MidiFlatIterator.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiStyles.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTitleFormat.h"
#include "midi/MidiTrack.h"
#include "midi/ports/MidiPlayer.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/playorder/PlayOrder.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

constexpr long kStringShortTitle = 24758;
constexpr long kStringNamedShortTitle = 24759;
constexpr long kStringPartTitle = 24760;
constexpr long kStringNamedPartTitle = 24761;
constexpr long kStringAutomaticDrumTrack = 24762;
constexpr int kChannels = 16;

}  // namespace

CMidiPart::CMidiPart(uint32_t id, CMidi* root)
    : CMidiRangeSelectionObject(id), m_root(root), m_styles(std::make_unique<CMidiStylesGroup>()) {}

// The bars are deleted by hand, so destruction goes through DeleteBars, which also fixes the order
// of tracks before bars.
CMidiPart::~CMidiPart() { DeleteBars(); }

uint32_t CMidiPart::NewObjectId() const { return m_root ? m_root->NewObjectId() : 0; }

void CMidiPart::StopPlayback() {
  if (m_root) m_root->StopPlaybackForEdit();
}

std::string CMidiPart::GetName() const {
  // A linked score part's name takes precedence; m_name counts only for a part without one.
  if (const CPart* part = GetScorePart()) return part->GetName();
  return m_name;
}

std::string CMidiPart::GetTitle(bool shortForm) const {
  const auto number = static_cast<unsigned>(m_index + 1);
  const std::string name = GetName();
  if (shortForm) {
    return name.empty() ? FormatTableText(kStringShortTitle, number)
                        : FormatTableText(kStringNamedShortTitle, number, name.c_str());
  }
  return name.empty() ? FormatTableText(kStringPartTitle, number)
                      : FormatTableText(kStringNamedPartTitle, number, name.c_str());
}

int CMidiPart::GetTrackCount(bool withoutFirst) const {
  return withoutFirst && !m_tracks.empty() ? GetTrackCount() - 1 : GetTrackCount();
}

CMidiTrack* CMidiPart::GetTrack(int index) const {
  if (index < 0 || index >= GetTrackCount()) return nullptr;
  return m_tracks[static_cast<size_t>(index)].get();
}

int CMidiPart::GetTrackIndex(const CMidiTrack* track) const {
  for (int i = 0; i < GetTrackCount(); ++i) {
    if (m_tracks[static_cast<size_t>(i)].get() == track) return i;
  }
  return -1;
}

CMidiTrack* CMidiPart::FindTrackById(uint32_t id) const {
  for (const auto& track : m_tracks) {
    if (track->GetId() == id) return track.get();
  }
  return nullptr;
}

// Tracks before the given index keep their numbers, so a caller passes the position where it
// inserted or removed. AssignInstrumentsFromProgramChanges uses these indices to address its
// table.
void CMidiPart::RenumberTracks(int from) {
  for (int i = std::max(from, 0); i < GetTrackCount(); ++i) m_tracks[static_cast<size_t>(i)]->SetIndex(i);
}

void CMidiPart::RenumberFirstTrackNumbers() {
  if (!m_root) return;
  // The count starts from this part's own first number, which is taken as correct, and runs
  // through the parts that follow: with 3 tracks from number 4, the next part begins at 7.
  int number = m_firstTrackNumber;
  for (CMidiPart* part = this; part; part = m_root->GetNextPart(part)) {
    part->m_firstTrackNumber = number;
    number += part->GetTrackCount();
  }
}

bool CMidiPart::InsertTrack(int index, std::unique_ptr<CMidiTrack> owned) {
  if (!owned) return false;
  StopPlayback();
  // An index out of range is moved to the nearest end, so only a null track makes the insertion
  // fail.
  index = std::clamp(index, 0, GetTrackCount());
  CMidiTrack* track = owned.get();
  track->SetPart(this);
  m_tracks.insert(m_tracks.begin() + index, std::move(owned));
  RenumberTracks(index);
  RenumberFirstTrackNumbers();
  // Every bar needs its slot at this index before the measures are entered below; otherwise
  // SetTrackMeasure would address the slot of the neighbouring track.
  for (CMidiSystem* bar = GetFirstSystem(); bar; bar = bar->GetNext()) bar->InsertMeasureSlot(index);
  CMidiSystem* bar = GetFirstSystem();
  for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext()) {
    // A track longer than the part makes the part grow: with 3 bars and 5 measures, the fourth and
    // fifth measure each get a new bar at the end.
    if (!bar) bar = InsertSystem(NewObjectId(), GetSystemCount(), false);
    bar->SetTrackMeasure(index, measure);
    measure->SetSystem(bar);
    bar = bar->GetNext();
  }
  track->GetStyles().CopyFrom(*m_styles);
  if (m_root && m_root->GetExistingPlayer()) m_root->GetExistingPlayer()->AddTrack(track);
  if (m_root) {
    // The views hear of the track last, once its slots, numbers, styles and player entry are in
    // place.
    CMidiTrackInsertHint hint(track);
    m_root->NotifyViews(kMidiUpdateTrackInserted, &hint);
  }
  return true;
}

bool CMidiPart::AppendTrack(std::unique_ptr<CMidiTrack> track) { return InsertTrack(GetTrackCount(), std::move(track)); }

// Returns the track to the caller, or null when it is not in this part or was to be destroyed;
// null alone does not tell these two cases apart.
std::unique_ptr<CMidiTrack> CMidiPart::RemoveTrack(CMidiTrack* track, bool destroy) {
  const int index = GetTrackIndex(track);
  if (index < 0) return nullptr;
  StopPlayback();
  // The first notice goes out while the track is still in its place, so a view can look it up; the
  // second follows when slots and numbers are closed up.
  CMidiTrackRemoveHint before(track, track->GetId());
  if (m_root) m_root->NotifyViews(kMidiUpdateTrackRemoving, &before);
  if (m_root && m_root->GetExistingPlayer()) m_root->GetExistingPlayer()->ForgetTrack(track);
  // This is a plain pointer beside the owning list and would dangle once the track is gone.
  if (m_drumTrack == track) m_drumTrack = nullptr;
  for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext()) {
    RemovePendingMeasure(measure);
  }
  // Moving the track out before the erase keeps the object alive until the function returns, so
  // the second notice can still carry its pointer even when the track is to be destroyed.
  std::unique_ptr<CMidiTrack> removed = std::move(m_tracks[static_cast<size_t>(index)]);
  m_tracks.erase(m_tracks.begin() + index);
  RenumberTracks(index);
  RenumberFirstTrackNumbers();
  for (CMidiSystem* bar = GetFirstSystem(); bar; bar = bar->GetNext()) bar->RemoveMeasureSlot(index);
  CMidiTrackRemoveHint after(track, track->GetId());
  if (m_root) m_root->NotifyViews(kMidiUpdateTrackRemoved, &after);
  if (destroy) return nullptr;
  return removed;
}

bool CMidiPart::CanRemoveTrack(const CMidiTrack* track) const {
  if (!track) return false;
  const CPart* part = GetScorePart();
  // Without a score part only the first track is protected. With one, the drum track is refused
  // and at least two regular staves must exist, so that one remains. RemoveTrack does not ask this
  // itself, which lets RemoveDrumTrack take a track refused here.
  if (!part) return !track->IsFirstTrack();
  if (track == m_drumTrack || !part->GetGrid()) return false;
  return part->GetGrid()->CountRegularStaves() > 1;
}

void CMidiPart::DeleteBars() {
  // The work lists and the drum pointer are emptied before the tracks and bars they may refer to
  // are destroyed.
  m_pending.clear();
  m_queued.clear();
  m_new.clear();
  m_fresh.clear();
  m_drumTrack = nullptr;
  while (!m_tracks.empty()) m_tracks.pop_back();
  while (CMidiSystem* bar = m_bars.GetFirst()) {
    // Unlinking has to come before the delete: it moves GetFirst on to the next bar, and without
    // it the loop would get the deleted bar again.
    m_bars.Unlink(bar);
    delete bar;
  }
}

void CMidiPart::Reset() {
  StopPlayback();
  DeleteBars();
  // The part is new or emptied: nobody has to hear of its first track.
  auto first = std::make_unique<CMidiTrack>(NewObjectId(), this);
  // CanRemoveTrack and RefreshStyles recognise the first track by this flag.
  first->SetFirstTrackFlag(true);
  m_tracks.push_back(std::move(first));
  RenumberTracks(0);
  RenumberFirstTrackNumbers();
}

CMidiTrack* CMidiPart::AppendTrackWithMeasures(bool drum) {
  auto owned = std::make_unique<CMidiTrack>(NewObjectId(), this, drum);
  // The plain pointer is taken before ownership moves into the part, as the track is needed
  // afterwards.
  CMidiTrack* track = owned.get();
  AppendTrack(std::move(owned));
  if (drum) m_drumTrack = track;
  for (CMidiSystem* bar = GetFirstSystem(); bar; bar = bar->GetNext()) {
    // The new track has no measure in this bar yet, so it takes one.
    (void)track->AppendMeasure(std::make_unique<CMidiMeasure>(NewObjectId()), bar);
  }
  return track;
}

CMidiTrack* CMidiPart::GetOrCreateDrumTrack() {
  if (!m_drumTrack) {
    // AppendTrackWithMeasures sets m_drumTrack when asked for a drum track, and the lines below
    // depend on that. The pattern is filled on every call, for an existing track too.
    CMidiTrack* track = AppendTrackWithMeasures(true);
    track->SetName(LoadString(kStringAutomaticDrumTrack));
  }
  m_drumTrack->FillDrumPattern(GetFirstSystem());
  return m_drumTrack;
}

void CMidiPart::RemoveDrumTrack() {
  if (m_drumTrack) RemoveTrack(m_drumTrack, true);
}

void CMidiPart::SplitFirstTrack(bool byChannel) {
  CMidiTrack* first = GetFirstTrack();
  if (!first || !GetFirstSystem()) return;
  int32_t end = GetLastSystem()->GetEndTick();
  // The new tracks end where the first track's end event stands; the end of the last bar serves
  // when there is no such event or it lies in no measure.
  if (const CMidiMetaEOT* eot = first->GetEndOfTrack(); eot && eot->GetMeasure()) end = eot->GetAbsoluteTick();
  std::vector<CMidiTrack*> targets(kChannels, nullptr);
  CMidiTrack* fallback = first;
  auto newTrackAt = [&](int index) {
    auto owned = std::make_unique<CMidiTrack>(NewObjectId(), this);
    CMidiTrack* track = owned.get();
    InsertTrack(index, std::move(owned));
    for (CMidiSystem* bar = GetFirstSystem(); bar; bar = bar->GetNext()) {
      // The new track has no measure in this bar yet, so it takes one.
      (void)track->AppendMeasure(std::make_unique<CMidiMeasure>(NewObjectId()), bar);
    }
    track->SetEndTick(end);
    return track;
  };
  if (byChannel) {
    std::vector<CMidiInstrument*> used;
    for (const auto& [instrument, count] : first->GetInstrumentUses()) {
      if (count > 0) used.push_back(instrument);
    }
    for (const CMidiInstrument* instrument : used) {
      // Only the channel counts here, not the port: instruments on the same channel of two ports
      // share one new track.
      const int channel = instrument->GetChannel() & 15;
      if (targets[static_cast<size_t>(channel)]) continue;
      // Counting the lower channels that already have a track keeps the new tracks in channel
      // order whatever the order of the instruments. With channels 3 and 9 at positions 1 and 2,
      // channel 5 counts one below it and goes in at 2, moving channel 9 to 3.
      const auto below = std::count_if(targets.begin(), targets.begin() + channel, [](CMidiTrack* t) { return t; });
      targets[static_cast<size_t>(channel)] = newTrackAt(1 + static_cast<int>(below));
    }
    if (GetTrackCount() >= 2) fallback = GetTrack(1);
  } else {
    fallback = newTrackAt(GetTrackCount());
    // Without a split by channel all sixteen entries name the same new track at the end, so the
    // loop below serves both cases.
    targets.assign(kChannels, fallback);
  }
  for (CMidiMeasure* measure = first->GetFirstMeasure(); measure; measure = measure->GetNext()) {
    measure->DistributeEventsByChannel(targets, fallback);
  }
}

CMidiInstrument* CMidiPart::FindInstrumentAt(const CMidiEvent* event, int channel, int port) const {
  if (!event) return nullptr;
  const int32_t tick = event->GetAbsoluteTick();
  // A program change in the event's own track wins even when another track has a later one; the
  // other tracks are searched only when it has none.
  if (const CMidiTrack* own = event->GetTrack()) {
    if (const CMidiProgramChange* change = own->FindProgramChangeBefore(tick, channel, port)) {
      return change->GetInstrument();
    }
  }
  const CMidiProgramChange* latest = nullptr;
  for (const auto& track : m_tracks) {
    const CMidiProgramChange* change = track->FindProgramChangeBefore(tick, channel, port);
    // The latest change across the tracks wins; at equal ticks the strict comparison keeps the one
    // from the earlier track.
    if (change && (!latest || change->GetAbsoluteTick() > latest->GetAbsoluteTick())) latest = change;
  }
  return latest ? latest->GetInstrument() : nullptr;
}

void CMidiPart::AssignInstrumentsFromProgramChanges(CEditTransaction& transaction) {
  CEditLevel level(transaction, cmd::kStepChangeMidiChannel);
  using TKey = std::pair<int, int>;  // port, channel
  // Both tables hold the instrument of the last program change passed so far for a port and
  // channel, so an event is affected only by changes the walk visited before it.
  std::map<TKey, CMidiInstrument*> partWide;
  std::vector<std::map<TKey, CMidiInstrument*>> byTrack(static_cast<size_t>(GetTrackCount()));
  CMidiFlatIterator walk(kMidiWalkForward, this, nullptr, false);
  while (walk.Next()) {
    CMidiTrackEvent* event = walk.GetEvent();
    if (!event) continue;
    auto* channelEvent = dynamic_cast<CMidiEvent*>(event);
    CMidiInstrument* own = channelEvent ? channelEvent->GetInstrument() : nullptr;
    if (!own) continue;
    const TKey key{own->GetPort(), own->GetChannel()};
    auto& trackMap = byTrack[static_cast<size_t>(event->GetTrack()->GetIndex())];
    // Program changes supply the instruments and are not reassigned themselves.
    if (event->GetStatusField() == kMidiProgramChange) {
      trackMap[key] = own;
      partWide[key] = own;
      continue;
    }
    auto found = trackMap.find(key);
    CMidiInstrument* wanted = found != trackMap.end() ? found->second : nullptr;
    // The track's own table comes first, then the part-wide one: a note on port 0, channel 9 takes
    // a change made in another track only if its own track has had none for that pair.
    if (!wanted) {
      found = partWide.find(key);
      wanted = found != partWide.end() ? found->second : nullptr;
    }
    // Events that already have the right instrument are left out, so they add nothing to the undo
    // record.
    if (wanted && wanted != own) channelEvent->SetInstrumentUndoable(transaction, wanted);
  }
}

bool CMidiPart::HasMark() const {
  return IsMarked() || std::any_of(m_tracks.begin(), m_tracks.end(), [](const auto& t) { return t->HasMark(); });
}

std::unique_ptr<TPlayOrder> CMidiPart::BuildPlayOrder() const {
  const CPart* part = GetScorePart();
  if (!part) return nullptr;
  auto order = std::make_unique<TPlayOrder>();
  const CSystemManager* grid = part->GetGrid();
  for (int32_t i = 0; grid && i < grid->GetSystemCount(); ++i) {
    CSystem* column = grid->GetSystem(i);
    bool selected = false;
    for (int32_t m = 0; column && m < column->GetMeasureCount() && !selected; ++m) {
      const CMeasure* measure = column->GetMeasure(m);
      selected = measure && measure->IsMeasureSelected();
    }
    if (selected) {
      order->Add({i, column, 0});
    } else if (!order->IsEmpty()) {
      // Only the first unbroken run of selected columns is taken: with 2, 3 and 5 selected, the
      // order holds 2 and 3. One selected measure is enough to select its column.
      break;
    }
  }
  // With nothing selected, the score part supplies the order.
  if (order->IsEmpty()) part->BuildPlayOrder(*order);
  return order;
}

void CMidiPart::AddStyle(CMidiStyle* style) {
  // The part's own group is kept up to date as well, because InsertTrack copies it into tracks
  // that come later.
  m_styles->AddStyle(style);
  for (const auto& track : m_tracks) track->AddStyle(style);
}

bool CMidiPart::RemoveStyle(int32_t kind) {
  bool removed = m_styles->RemoveStyle(kind);
  for (const auto& track : m_tracks) removed = track->RemoveStyle(kind);
  return removed;
}

void CMidiPart::RefreshStyles() {
  for (const auto& track : m_tracks) {
    if (track.get() == m_drumTrack || track->IsFirstTrack()) continue;
    for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext()) {
      measure->SetModified(false);
    }
  }
  FlushPendingMeasures(true);
}

CMidiRangeSelectionObject* CMidiPart::GetRangeChild(int index) const { return GetTrack(index); }

void CMidiPart::RebuildScorePages() {
  if (CPart* part = GetScorePart()) part->RebuildPages();
}

void CMidiPart::ConvertDivision(int32_t oldDivision, int32_t newDivision) {
  // Relayout is asked of the first bar only, and a part without bars still has its tracks retimed.
  if (CMidiSystem* first = GetFirstSystem()) first->Relayout();
  for (const auto& track : m_tracks) track->RetimeForDivision(oldDivision, newDivision);
}
