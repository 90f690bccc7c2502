/*
 * Builds the list of available styles and applies the dialog's edits to a private copy of a drum
 * track. ListDrumStyles gathers rows from both folders, sorts them and drops repeated names. The
 * editing methods take 1-based measures, pass 0-based ones to the track, and then set the
 * selection again through Refresh or a direct search, because an edit can change the entries and
 * their order.
 */
#include "instruments/drums/DrumTrackEditor.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/paths/Paths.h"

namespace {

std::string Upper(const std::string& text) {
  std::string upper = text;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

void ScanFolder(const std::string& folder, std::vector<TDrumPatternInfo>& rows) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  // A folder that does not exist simply adds no rows.
  if (error) return;
  for (const std::filesystem::directory_entry& file : it) {
    if (file.path().extension() != ".rvd" || !file.is_regular_file(error)) continue;
    CDrumStyle style;
    style.SetNameFromFileName(file.path().filename().string());
    // Load goes by name and tries the user's folder first, so a program style with a user copy of
    // the same name gets the user's values here too. Only the header is read; damaged files are
    // left out.
    if (!IsPlainStyleName(style.GetName()) || !style.Load(false)) continue;
    rows.push_back({style.GetName(), style.GetBeats(), style.GetMeasures(), style.GetCategory()});
  }
}

}  // namespace

std::vector<TDrumPatternInfo> ListDrumStyles() {
  std::vector<TDrumPatternInfo> found;
  ScanFolder(GetUserDataPath("Style"), found);
  ScanFolder(GetProgramFilePath("Style"), found);
  // The sort must be stable: the user's folder was scanned first, so its row stays ahead of an
  // equal one from the program and is the one kept below.
  std::stable_sort(found.begin(), found.end(), [](const TDrumPatternInfo& a, const TDrumPatternInfo& b) {
    return a.beats != b.beats ? a.beats > b.beats : a.name > b.name;
  });
  // A name is listed once: the same file in both folders. A name that only
  // begins like a listed one is another style and stays.
  std::vector<TDrumPatternInfo> rows;
  for (TDrumPatternInfo& row : found) {
    // Names are compared without regard to case, so "Rock1" and "ROCK1" are one style, while
    // "Rock" and "Rock1" both stay.
    const std::string key = Upper(row.name);
    if (std::none_of(rows.begin(), rows.end(), [&key](const TDrumPatternInfo& r) { return Upper(r.name) == key; })) {
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

CDrumTrackEditor::CDrumTrackEditor(const CAutoDrumTrack& track) : m_track(track) {
  (void)m_track.Normalize(true);
  m_track.Select(0);
}

std::vector<std::string> CDrumTrackEditor::GetLines() const {
  std::vector<std::string> lines;
  for (const CDrumStyle& entry : m_track.GetEntries()) lines.push_back(entry.FormatRangeLine());
  return lines;
}

void CDrumTrackEditor::SelectLine(int32_t line) { m_track.Select(line); }

TDrumEntryControls CDrumTrackEditor::GetControls() const {
  TDrumEntryControls controls;
  const int32_t index = m_track.GetSelectedIndex();
  if (index < 0) return controls;
  const CDrumStyle& entry = m_track.GetEntries()[static_cast<size_t>(index)];
  controls.previousEnabled = !m_track.IsSelectedFirst();
  controls.nextEnabled = !m_track.IsSelectedLast();
  // A silence offers no Begin or End, but it can still be swapped with its neighbours.
  if (entry.IsSilence()) return controls;
  controls.beginShown = true;
  controls.beginMin = m_track.GetFirstLimit() + 1;
  controls.beginMax = m_track.GetLastLimit() + 1;
  controls.begin = entry.GetFirstMeasure() + 1;
  // An entry that runs to the end of the piece has no end value to show.
  if (entry.GetLastMeasure() != CAutoDrumTrack::kToTheEnd) {
    controls.endShown = true;
    controls.endMin = entry.GetFirstMeasure() + 1;
    controls.endMax = m_track.GetLastLimit() + 1;
    controls.end = entry.GetLastMeasure() + 1;
  }
  return controls;
}

void CDrumTrackEditor::Refresh(int32_t offset) {
  const auto count = static_cast<int32_t>(m_track.GetEntries().size());
  int32_t line = std::max(GetSelectedLine(), 0);
  if (line >= count) line = count - 1;
  m_track.Select(std::clamp(line + offset, 0, std::max(count - 1, 0)));
}

bool CDrumTrackEditor::Insert(const std::string& name, int32_t measure) {
  // An empty name passes, as it stands for a silence.
  if (!name.empty() && !IsPlainStyleName(name)) return false;
  measure = std::clamp(measure, 1, kMaxInsertMeasure);
  m_track.InsertFrom(name, measure - 1);
  Refresh(0);
  return true;
}

void CDrumTrackEditor::InsertSilence(int32_t measure) { (void)Insert(std::string(), measure); }

void CDrumTrackEditor::ClearSelected() {
  m_track.ClearSelected();
  Refresh(0);
}

void CDrumTrackEditor::DeleteAll() {
  m_track.Reset();
  Refresh(0);
}

bool CDrumTrackEditor::SwapWithPrevious() {
  if (!m_track.SwapWithPrevious()) return false;
  Refresh(-1);
  return true;
}

bool CDrumTrackEditor::SwapWithNext() {
  if (!m_track.SwapWithNext()) return false;
  Refresh(1);
  return true;
}

// Setting Begin to 5 stores first measure 4. An entry that ended earlier is stretched to that one
// measure, and a next entry also starting at 4 is pushed to 5, so the two do not share a start.
void CDrumTrackEditor::SetBegin(int32_t begin) {
  CDrumStyle* entry = m_track.GetSelected();
  if (!entry || entry->IsSilence() || begin < 1) return;
  const int32_t first = begin - 1;
  entry->SetFirstMeasure(first);
  if (entry->GetLastMeasure() < first) entry->SetLastMeasure(first);
  if (CDrumStyle* next = m_track.GetNextEntry(); next && next->GetFirstMeasure() == first) next->SetFirstMeasure(begin);
  (void)m_track.Normalize(true);
  // Normalising rebuilds the silences, so the old index may point elsewhere and entry must not be
  // used any more; the edited entry is found again by its start.
  const std::vector<CDrumStyle>& entries = m_track.GetEntries();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].GetFirstMeasure() == first) {
      m_track.Select(static_cast<int32_t>(i));
      return;
    }
  }
  Refresh(0);
}

void CDrumTrackEditor::SetEnd(int32_t end) {
  CDrumStyle* entry = m_track.GetSelected();
  if (!entry || entry->IsSilence() || end < 1) return;
  const int32_t old = entry->GetLastMeasure();
  entry->SetLastMeasure(end - 1);
  // Only a later end moves the next entry: End 8 stores last measure 7 and starts the next one at
  // 8. An entry running to the end holds the largest value, so any end set for it counts as
  // earlier.
  if (end - 1 > old) {
    if (CDrumStyle* next = m_track.GetNextEntry()) next->SetFirstMeasure(end);
  }
  (void)m_track.Normalize(true);
  Refresh(0);
}
