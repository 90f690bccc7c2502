/*
 * Inserts and removes the bars, measures and tracks of a MIDI part and changes a bar's metre. Each
 * insertion and its removal are each other's inverse: the insertion adds the new object's id to
 * the path for the removal, and the removal hands its id back so that the object returns under the
 * same one. Later steps that name the object by id therefore still find it after undo and redo. An
 * insertion resolves only the owners of the new object, a removal also the object itself. Apply
 * returns false when a part of the path it needs is gone.
 */
#include "editing/undo/MidiStructureOperations.h"

#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiMetaEvents.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"

namespace {

// A null part gives a null root; unless a context supplies one later, the path does not resolve
// and the step is refused.
CMidi* RootOf(const CMidiPart* part) { return part ? part->GetMidi() : nullptr; }

// The path of an object with the part's id and one more id at a level.
TMidiPathIds PathOf(const CMidiPart* part, int level = kMidiPathPart, uint32_t id = 0) {
  TMidiPathIds ids{};
  ids[kMidiPathPart] = part ? part->GetId() : 0;
  // At the part level the id argument is ignored, because the part's own id already stands there.
  if (level != kMidiPathPart) ids[static_cast<size_t>(level)] = id;
  return ids;
}

}  // namespace

TMidiBarValues MidiBarValuesOf(const CMidiSystem& bar) {
  return {bar.GetNumerator(), bar.GetDenominator(), bar.GetClickValue(), bar.GetThirtySecondsPerQuarter(),
          bar.GetRepeatCount()};
}

// Bars.

COpMidiSystemIns::COpMidiSystemIns(CMidiPart* part, uint32_t id, int32_t index) : m_id(id), m_index(index) {
  SetMidi(RootOf(part));
  m_ids = PathOf(part);
  // Depth 0 resolves the part alone; the bar does not exist yet.
  SetDepth(0);
}

// The form the removal uses to bring a bar back: m_restore makes Apply put the remembered metre
// and repeat count on the new bar. The bar id leaves the path, as it names what is about to be
// made.
COpMidiSystemIns::COpMidiSystemIns(CMidi* root, const TMidiPathIds& path, uint32_t id, int32_t index,
                                   const TMidiBarValues& values)
    : m_id(id), m_index(index), m_restore(true), m_values(values) {
  SetMidi(root);
  m_ids = path;
  m_ids[kMidiPathBar] = 0;
  SetDepth(0);
}

bool COpMidiSystemIns::Apply() {
  if (!ResolveOwnPath() || !GetPathPart()) return false;
  CMidiSystem* bar = GetPathPart()->InsertSystem(m_id, m_index, false);
  if (m_restore) {
    bar->SetMetre(m_values.numerator, m_values.denominator, m_values.click, m_values.thirtySeconds);
    bar->SetRepeatCount(m_values.repeatCount);
  }
  return true;
}

std::unique_ptr<COperation> COpMidiSystemIns::CreateInverse() const {
  TMidiPathIds path = m_ids;
  // The removal must find the new bar, so its id joins the path here.
  path[kMidiPathBar] = m_id;
  TMidiBarValues values = m_values;
  // A bar that was not restored has no remembered values; the blank ones do no harm, since the
  // removal reads the real ones from the bar when it is applied.
  if (!m_restore) values = TMidiBarValues{};
  return std::make_unique<COpMidiSystemDel>(GetMidi(), path, m_index, values);
}

COpMidiSystemDel::COpMidiSystemDel(CMidiSystem* bar) : m_index(bar ? bar->GetIndex() : -1) {
  if (bar) {
    SetMidi(RootOf(bar->GetPart()));
    m_ids = PathOf(bar->GetPart(), kMidiPathBar, bar->GetId());
    m_values = MidiBarValuesOf(*bar);
  }
  SetDepth(1);
}

COpMidiSystemDel::COpMidiSystemDel(CMidi* root, const TMidiPathIds& path, int32_t index, const TMidiBarValues& values)
    : m_index(index), m_values(values) {
  SetMidi(root);
  m_ids = path;
  SetDepth(1);
}

bool COpMidiSystemDel::Apply() {
  if (!ResolveOwnPath() || !GetPathPart() || !GetPathBar()) return false;
  // Read again before the bar goes, since the metre may have changed after the step was made; an
  // inverse created after this carries the latest values.
  m_values = MidiBarValuesOf(*GetPathBar());
  GetPathPart()->RemoveSystem(GetPathBar(), false);
  return true;
}

std::unique_ptr<COperation> COpMidiSystemDel::CreateInverse() const {
  return std::make_unique<COpMidiSystemIns>(GetMidi(), m_ids, m_ids[kMidiPathBar], m_index, m_values);
}

// Measures.

COpMidiMeasureIns::COpMidiMeasureIns(CMidiTrack* track, CMidiSystem* bar, uint32_t id) : m_id(id) {
  CMidiPart* part = track ? track->GetPart() : nullptr;
  SetMidi(RootOf(part));
  m_ids = PathOf(part, kMidiPathTrack, track ? track->GetId() : 0);
  m_ids[kMidiPathBar] = bar ? bar->GetId() : 0;
  // Depth 2 looks up both the bar and the track, and Apply needs the two.
  SetDepth(2);
}

COpMidiMeasureIns::COpMidiMeasureIns(CMidi* root, const TMidiPathIds& path, uint32_t id) : m_id(id) {
  SetMidi(root);
  m_ids = path;
  // The measure is still to be made, so neither it nor an event may stay in the path.
  m_ids[kMidiPathMeasure] = 0;
  m_ids[kMidiPathEvent] = 0;
  SetDepth(2);
}

bool COpMidiMeasureIns::Apply() {
  if (!ResolveOwnPath() || !GetPathTrack() || !GetPathBar()) return false;
  CMidiTrack* track = GetPathTrack();
  CMidiSystem* bar = GetPathBar();
  // A track has at most one measure in a bar, so a second one is refused.
  if (bar->GetTrackMeasure(track)) return false;
  // The position comes from the track's own count of measures before the bar, not from the bar's
  // index, because a track may have no measure in some bars.
  return track->InsertMeasure(track->CountMeasuresBefore(bar), std::make_unique<CMidiMeasure>(m_id), bar) != nullptr;
}

std::unique_ptr<COperation> COpMidiMeasureIns::CreateInverse() const {
  TMidiPathIds path = m_ids;
  path[kMidiPathMeasure] = m_id;
  return std::make_unique<COpMidiMeasureDel>(GetMidi(), path);
}

COpMidiMeasureDel::COpMidiMeasureDel(CMidiMeasure* measure) {
  CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
  SetMidi(RootOf(track ? track->GetPart() : nullptr));
  // Writes the part, track, bar and measure ids. As the bar id is set, the measure is later looked
  // up in its bar and not along the track.
  if (measure) SetPathMeasure(measure, m_ids);
  SetDepth(3);
}

COpMidiMeasureDel::COpMidiMeasureDel(CMidi* root, const TMidiPathIds& path) {
  SetMidi(root);
  m_ids = path;
  SetDepth(3);
}

bool COpMidiMeasureDel::Apply() {
  if (!ResolveOwnPath() || !GetPathTrack() || !GetPathMeasure()) return false;
  return GetPathTrack()->RemoveMeasure(GetPathMeasure(), false, true);
}

// The inverse carries only the path and the measure's id: it makes a new measure and brings none
// of the old one's content.
std::unique_ptr<COperation> COpMidiMeasureDel::CreateInverse() const {
  return std::make_unique<COpMidiMeasureIns>(GetMidi(), m_ids, m_ids[kMidiPathMeasure]);
}

// Tracks.

COpMidiTrackIns::COpMidiTrackIns(CMidiPart* part, uint32_t id, int32_t index, std::string name)
    : m_id(id), m_index(index), m_name(std::move(name)) {
  SetMidi(RootOf(part));
  m_ids = PathOf(part);
  SetDepth(0);
}

COpMidiTrackIns::COpMidiTrackIns(CMidi* root, const TMidiPathIds& path, uint32_t id, int32_t index, std::string name)
    : m_id(id), m_index(index), m_name(std::move(name)) {
  SetMidi(root);
  m_ids = path;
  m_ids[kMidiPathTrack] = 0;
  SetDepth(0);
}

bool COpMidiTrackIns::Apply() {
  if (!ResolveOwnPath() || !GetPathPart()) return false;
  // The step builds the track and hands it over to the part. The name is set first, because the
  // local pointer is empty after the move.
  auto track = std::make_unique<CMidiTrack>(m_id, GetPathPart());
  track->SetName(m_name);
  return GetPathPart()->InsertTrack(m_index, std::move(track));
}

std::unique_ptr<COperation> COpMidiTrackIns::CreateInverse() const {
  // The path held no track while it was to be inserted; with the id added, the removal can resolve
  // it at depth 2.
  TMidiPathIds path = m_ids;
  path[kMidiPathTrack] = m_id;
  return std::make_unique<COpMidiTrackDel>(GetMidi(), path, m_index, m_name);
}

COpMidiTrackDel::COpMidiTrackDel(CMidiTrack* track)
    : m_index(track ? track->GetIndex() : -1), m_name(track ? track->GetName() : std::string()) {
  SetMidi(RootOf(track ? track->GetPart() : nullptr));
  if (track) SetPathTrack(track, m_ids);
  SetDepth(2);
}

COpMidiTrackDel::COpMidiTrackDel(CMidi* root, const TMidiPathIds& path, int32_t index, std::string name)
    : m_index(index), m_name(std::move(name)) {
  SetMidi(root);
  m_ids = path;
  SetDepth(2);
}

bool COpMidiTrackDel::Apply() {
  if (!ResolveOwnPath() || !GetPathPart() || !GetPathTrack()) return false;
  // Position and name are taken again before the removal, since the track may have been moved or
  // renamed after the step was made. An inverse created after this puts it back where it last was.
  m_index = GetPathTrack()->GetIndex();
  m_name = GetPathTrack()->GetName();
  GetPathPart()->RemoveTrack(GetPathTrack(), true);
  return true;
}

std::unique_ptr<COperation> COpMidiTrackDel::CreateInverse() const {
  return std::make_unique<COpMidiTrackIns>(GetMidi(), m_ids, m_ids[kMidiPathTrack], m_index, m_name);
}

// Metre.

COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidiSystem* bar, const TMidiBarValues& values)
    : TValueChangeOperation(values, bar ? MidiBarValuesOf(*bar) : TMidiBarValues{}) {
  if (bar) {
    SetMidi(RootOf(bar->GetPart()));
    m_ids = PathOf(bar->GetPart(), kMidiPathBar, bar->GetId());
  }
  SetDepth(1);
}

// Starts from a time signature event but changes the bar that holds it. The old values are filled
// in the body, once the measure and its bar are known; without them the path stays empty and
// FindTarget gives null.
COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidiTimeSignature* event, const TMidiBarValues& values)
    : TValueChangeOperation(values, TMidiBarValues{}) {
  CMidiMeasure* measure = event ? event->GetMeasure() : nullptr;
  if (measure && measure->GetSystem()) {
    m_old = MidiBarValuesOf(*measure->GetSystem());
    SetMidi(event->GetMidi());
    SetPathMeasure(measure, m_ids);
    m_ids[kMidiPathEvent] = event->GetId();
  }
  // All levels down to the event are looked up, so the step finds no target once the event is
  // gone, even if the bar is still there.
  SetDepth(kMidiPathEvent);
}

COpMidiTimeSignatureChg::COpMidiTimeSignatureChg(CMidi* root, const TMidiPathIds& path, const TMidiBarValues& values,
                                                 const TMidiBarValues& old)
    : TValueChangeOperation(values, old) {
  SetMidi(root);
  m_ids = path;
  // Only the part and the bar are resolved here; track, measure and event ids in the path are
  // ignored.
  SetDepth(1);
}

// The bar can be null even when the path resolves, namely when its id is 0.
CMidiSystem* COpMidiTimeSignatureChg::FindTarget() { return ResolveOwnPath() ? GetPathBar() : nullptr; }

// Writes the metre, click and thirty-seconds only; the repeat count in the values is not applied,
// unlike when a removed bar is restored.
void COpMidiTimeSignatureChg::Store(CMidiSystem& bar, const TMidiBarValues& values) {
  bar.SetMetre(values.numerator, values.denominator, values.click, values.thirtySeconds);
}
