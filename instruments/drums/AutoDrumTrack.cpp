/*
 * Keeps a list of drum styles over ranges of measures and repairs it after each edit, so that the
 * ranges cover the piece without gaps or overlaps. The edits insert, cut or exchange ranges and
 * may leave the list rough; Normalize then trims overlaps, merges neighbours of one name and fills
 * what is left with silences. The play cursor and the selection are plain indexes into that list,
 * so a normalisation rewinds the first and clamps the second. Ranges read from a file go through
 * the same insertion.
 */
#include "instruments/drums/AutoDrumTrack.h"

#include <algorithm>

#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// The first version whose score record lists ranges rather than one name.
constexpr uint16_t kRangesVersion = 296;
// No piece has more ranges than the editor has measures; a longer list in a
// file is damage, and inserting each of its entries would cost quadratic time.
constexpr uint32_t kMaxReadEntries = 2 * (CAutoDrumTrack::kLastEditableMeasure + 1);
// Every pass of the normalisation shortens or removes a range; the bound only
// guards against a loop.
constexpr int kMaxNormalizePasses = 1 << 16;

// Read as unsigned, a last measure of -1 ranks above every start, so Normalize treats a range cut
// back before measure 0 as an overlap.
bool IsBelowUnsigned(int32_t a, int32_t b) { return static_cast<uint32_t>(a) < static_cast<uint32_t>(b); }

}  // namespace

void CAutoDrumTrack::Reset() {
  m_entries.clear();
  (void)Normalize(true);
}

CDrumStyle CAutoDrumTrack::MakeStyle(const std::string& name) {
  CDrumStyle style;
  // A name that is no plain file name cannot be played: it stands as a silence.
  if (!IsPlainStyleName(name)) return style;
  style.SetName(name);
  (void)style.Load(true);
  return style;
}

void CAutoDrumTrack::ReadZid(CZidReader& reader) {
  Reset();
  if (reader.GetVersion() < kRangesVersion) {
    const std::string name = reader.ReadStdString(kEncodingUtf8);
    // After Reset the list holds one silence from measure 0, so AppendLegacy starts the style at
    // measure 1 and measure 0 stays silent.
    if (!name.empty() && !reader.HasOverrun()) AppendLegacy(name);
    return;
  }
  const uint32_t count = reader.ReadU16();
  for (uint32_t i = 0; i < count && !reader.HasOverrun(); ++i) {
    const auto first = static_cast<int32_t>(reader.ReadU32());
    const auto last = static_cast<int32_t>(reader.ReadU32());
    const std::string name = reader.ReadStdString(kEncodingUtf8);
    // Entries past the limit are still read, which keeps the reader in step with the record, but
    // they are not inserted.
    if (!reader.HasOverrun() && i < kMaxReadEntries) InsertRange(name, first, last);
  }
}

bool CAutoDrumTrack::IsWholeSilence() const {
  return m_entries.empty() || (m_entries.size() == 1 && m_entries[0].IsSilence() &&
                               m_entries[0].GetFirstMeasure() == 0 && m_entries[0].GetLastMeasure() == kToTheEnd);
}

void CAutoDrumTrack::WriteZid(CZidWriter& writer) const {
  // A silent track reads back as one whole silence, however it was kept; an
  // empty list keeps a new score's record as it always was.
  const size_t count = IsWholeSilence() ? 0 : std::min<size_t>(m_entries.size(), UINT16_MAX);
  writer.WriteU16(static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i) {
    writer.WriteU32(static_cast<uint32_t>(m_entries[i].GetFirstMeasure()));
    writer.WriteU32(static_cast<uint32_t>(m_entries[i].GetLastMeasure()));
    writer.WriteStdString(m_entries[i].GetName(), kEncodingUtf8);
  }
}

bool CAutoDrumTrack::LoadStyles() {
  for (CDrumStyle& entry : m_entries) {
    if (!entry.IsSilence() && !entry.HasEvents()) (void)entry.Load(true);
    if (entry.HasEvents()) return true;
  }
  return false;
}

// When no range holds the measure, the cursor ends past the list and NextPlayEntry reports the end
// at once.
void CAutoDrumTrack::SeekPlay(int32_t measure) {
  const auto wanted = static_cast<uint32_t>(measure);
  for (m_play = 0; m_play < m_entries.size(); ++m_play) {
    const CDrumStyle& entry = m_entries[m_play];
    if (static_cast<uint32_t>(entry.GetFirstMeasure()) <= wanted &&
        wanted <= static_cast<uint32_t>(entry.GetLastMeasure())) {
      return;
    }
  }
}

bool CAutoDrumTrack::NextPlayEntry(CDrumStyle*& entry) {
  if (m_play >= m_entries.size()) {
    entry = nullptr;
    return false;
  }
  entry = &m_entries[m_play++];
  return true;
}

void CAutoDrumTrack::Select(int32_t index) {
  if (index < 0 || m_entries.empty()) {
    m_selected = -1;
    return;
  }
  m_selected = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(index), m_entries.size() - 1));
}

CDrumStyle* CAutoDrumTrack::GetNextEntry() {
  if (m_selected < 0 || IsSelectedLast()) return nullptr;
  return &m_entries[static_cast<size_t>(m_selected) + 1];
}

// Silences before the selection may be overrun, but a named entry keeps its first measure: behind
// a style on 2 to 5 the limit is 3. Reaching entry 0 gives 0, whatever that entry holds.
int32_t CAutoDrumTrack::GetFirstLimit() const {
  for (int32_t i = m_selected - 1; i >= 0; --i) {
    if (i == 0) return 0;
    const CDrumStyle& entry = m_entries[static_cast<size_t>(i)];
    if (!entry.IsSilence()) return entry.GetFirstMeasure() + 1;
  }
  return 0;
}

int32_t CAutoDrumTrack::GetLastLimit() const {
  if (m_selected < 0) return kLastEditableMeasure;
  const CDrumStyle& selected = m_entries[static_cast<size_t>(m_selected)];
  if (selected.GetLastMeasure() == kToTheEnd) return kLastEditableMeasure;
  // The same towards the end: silences are passed over and a named entry keeps its last measure,
  // so a style on 6 to 9 gives 8.
  for (size_t i = static_cast<size_t>(m_selected) + 1; i < m_entries.size(); ++i) {
    const CDrumStyle& entry = m_entries[i];
    if (entry.GetLastMeasure() == kToTheEnd) return kLastEditableMeasure;
    if (!entry.IsSilence()) return entry.GetLastMeasure() - 1;
  }
  return selected.GetLastMeasure();
}

void CAutoDrumTrack::InsertFrom(const std::string& name, int32_t first) { InsertRange(name, first, kToTheEnd, false); }

void CAutoDrumTrack::InsertRange(const std::string& name, int32_t first, int32_t last) {
  InsertRange(name, first, last, true);
}

void CAutoDrumTrack::InsertRange(const std::string& name, int32_t first, int32_t last, bool cutLast) {
  CDrumStyle style = MakeStyle(name);
  // The cut falls on the list's last entry, so ranges added this way must come in ascending order:
  // a last entry that starts at first or later becomes empty and is removed.
  if (cutLast && !m_entries.empty()) m_entries.back().SetLastMeasure(first - 1);
  style.SetFirstMeasure(first);
  style.SetLastMeasure(last);
  // Taken before the move, after which style can't be relied on. A named style clears the old
  // silences out of its way; a new silence must survive the first pass to cut the styles it
  // overlaps.
  const bool silence = style.IsSilence();
  m_entries.push_back(std::move(style));
  Sort();
  (void)Normalize(!silence);
}

void CAutoDrumTrack::AppendLegacy(const std::string& name) {
  InsertFrom(name, m_entries.empty() ? 0 : m_entries.back().GetFirstMeasure() + 1);
}

void CAutoDrumTrack::ClearSelected() {
  if (m_selected < 0) return;
  const auto index = static_cast<size_t>(m_selected);
  CDrumStyle& selected = m_entries[index];
  // Clearing a silence at the end would just bring it back through FillGaps, so the entry before
  // it is stretched: a style on 0 to 3 then runs to the end.
  if (selected.IsSilence() && selected.GetLastMeasure() == kToTheEnd && index > 0) {
    m_entries[index - 1].SetLastMeasure(kToTheEnd);
  }
  m_entries[index].Clear();
  (void)Normalize(true);
}

bool CAutoDrumTrack::SwapWith(int32_t neighbour) {
  if (m_selected < 0 || neighbour < 0 || static_cast<size_t>(neighbour) >= m_entries.size()) return false;
  CDrumStyle& a = m_entries[static_cast<size_t>(m_selected)];
  CDrumStyle& b = m_entries[static_cast<size_t>(neighbour)];
  const int32_t first = a.GetFirstMeasure();
  const int32_t last = a.GetLastMeasure();
  // The ranges change hands, not the lengths: with A on 0 to 3 and B on 4 to 5, B gets 0 to 3 and
  // A gets 4 to 5. The selection keeps its index and doesn't follow the entry.
  a.SetFirstMeasure(b.GetFirstMeasure());
  a.SetLastMeasure(b.GetLastMeasure());
  b.SetFirstMeasure(first);
  b.SetLastMeasure(last);
  Sort();
  (void)Normalize(false);
  return true;
}

bool CAutoDrumTrack::SwapWithNext() { return SwapWith(m_selected < 0 ? -1 : m_selected + 1); }

bool CAutoDrumTrack::SwapWithPrevious() { return SwapWith(m_selected < 0 ? -1 : m_selected - 1); }

// The sort must be stable: of two entries with the same start the one added later stays behind,
// and Normalize then empties the earlier, so a new style replaces the old.
void CAutoDrumTrack::Sort() {
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const CDrumStyle& a, const CDrumStyle& b) {
    return a.GetFirstMeasure() < b.GetFirstMeasure();
  });
}

void CAutoDrumTrack::RemoveSilences() {
  std::erase_if(m_entries, [](const CDrumStyle& entry) { return entry.IsSilence(); });
}

void CAutoDrumTrack::RemoveEmptyRanges() {
  // Signed on purpose, unlike IsBelowUnsigned: 0 to -1 has to count as empty.
  std::erase_if(m_entries, [](const CDrumStyle& entry) { return entry.GetLastMeasure() < entry.GetFirstMeasure(); });
}

bool CAutoDrumTrack::FillGaps() {
  std::vector<CDrumStyle> silences;
  auto silence = [&silences](int32_t first, int32_t last) {
    CDrumStyle gap;
    gap.SetFirstMeasure(first);
    gap.SetLastMeasure(last);
    silences.push_back(std::move(gap));
  };
  if (m_entries.empty()) {
    silence(0, kToTheEnd);
  } else {
    // Relies on sorted ranges without overlaps: styles on 2 to 3 and 6 to 7 get silences on 0 to
    // 1, on 4 to 5 and from 8 to the end.
    if (m_entries.front().GetFirstMeasure() > 0) silence(0, m_entries.front().GetFirstMeasure() - 1);
    for (size_t i = 0; i + 1 < m_entries.size(); ++i) {
      const int32_t end = m_entries[i].GetLastMeasure();
      if (m_entries[i + 1].GetFirstMeasure() != end + 1) silence(end + 1, m_entries[i + 1].GetFirstMeasure() - 1);
    }
    if (m_entries.back().GetLastMeasure() != kToTheEnd) silence(m_entries.back().GetLastMeasure() + 1, kToTheEnd);
  }
  for (CDrumStyle& gap : silences) m_entries.push_back(std::move(gap));
  Sort();
  return !silences.empty();
}

bool CAutoDrumTrack::Normalize(bool dropSilences) {
  for (int pass = 0; pass < kMaxNormalizePasses; ++pass) {
    if (dropSilences) RemoveSilences();
    bool changed = false;
    for (size_t i = 0; i + 1 < m_entries.size(); ++i) {
      CDrumStyle& a = m_entries[i];
      CDrumStyle& b = m_entries[i + 1];
      // The later start wins: with A on 0 to 9 and B on 4 to 6, A is cut to 0 to 3 and does not
      // resume after B.
      if (!IsBelowUnsigned(a.GetLastMeasure(), b.GetFirstMeasure())) {
        a.SetLastMeasure(b.GetFirstMeasure() - 1);
        changed = true;
      }
      if (a.GetName() == b.GetName() && a.GetLastMeasure() + 1 == b.GetFirstMeasure()) {
        // The later entry takes over the joined range and the earlier is marked empty, so a chain
        // collapses in one pass: 0 to 3, 4 to 7 and 8 to 9 become 0 to 9.
        b.SetFirstMeasure(a.GetFirstMeasure());
        a.SetLastMeasure(a.GetFirstMeasure() - 1);
        changed = true;
      }
    }
    RemoveEmptyRanges();
    if (!changed) break;
    // Once a range has changed, the old silences may no longer fit; they are dropped and FillGaps
    // makes them anew from what the named entries leave free.
    dropSilences = true;
  }
  const bool filled = FillGaps();
  if (m_selected >= 0) Select(m_selected);
  m_play = 0;
  return filled;
}

bool CAutoDrumTrack::HasNamedEntry() const {
  return std::any_of(m_entries.begin(), m_entries.end(), [](const CDrumStyle& e) { return !e.IsSilence(); });
}

bool CAutoDrumTrack::operator==(const CAutoDrumTrack& other) const {
  // Checked first because an empty list and a single silence over the whole piece count as equal.
  if (IsWholeSilence() || other.IsWholeSilence()) return IsWholeSilence() && other.IsWholeSilence();
  return std::equal(m_entries.begin(), m_entries.end(), other.m_entries.begin(), other.m_entries.end(),
                    [](const CDrumStyle& a, const CDrumStyle& b) {
                      return a.GetName() == b.GetName() && a.GetFirstMeasure() == b.GetFirstMeasure() &&
                             a.GetLastMeasure() == b.GetLastMeasure();
                    });
}
