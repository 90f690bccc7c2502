// Time columns: the lyric syllables, one entry per verse.

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/ColumnOperations.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiBuilder.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiTrackEvent.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"

namespace {
}  // namespace

// Returns a copy, and a default entry for a verse out of range, so callers can ask a neighbouring
// column for a verse it does not have.
TVerticalText CVerticalEventChunk::GetLyric(int32_t verse) const {
  if (verse < 0 || verse >= GetLyricCount()) return {};
  return m_lyrics[static_cast<size_t>(verse)];
}

int32_t CVerticalEventChunk::GetLyricWidth(int32_t verse) const {
  if (verse < 0 || verse >= GetLyricCount()) return 0;
  return m_lyrics[static_cast<size_t>(verse)].width;
}

void CVerticalEventChunk::SetLyricWidth(int32_t verse, int32_t width) {
  if (verse < 0 || verse >= GetLyricCount()) return;
  TVerticalText& entry = m_lyrics[static_cast<size_t>(verse)];
  // An entry that is only a line takes no width, whatever was measured.
  entry.width = entry.IsLineOnly() ? 0 : width;
}

// Counts filled entries only. Gaps between verses stay in the list as empty entries and are left
// out here.
int32_t CVerticalEventChunk::CountLyrics() const {
  return static_cast<int32_t>(
      std::count_if(m_lyrics.begin(), m_lyrics.end(), [](const TVerticalText& e) { return !e.empty; }));
}

// The base of the reverse iterator points just behind the last filled entry, so filled, empty,
// filled, empty shrinks to three entries. If none is filled, the list is cleared.
void CVerticalEventChunk::TrimTrailingLyrics() {
  auto lastFilled = std::find_if(m_lyrics.rbegin(), m_lyrics.rend(), [](const TVerticalText& e) { return !e.empty; });
  m_lyrics.erase(lastFilled.base(), m_lyrics.end());
}

void CVerticalEventChunk::SetLyric(CEditTransaction& transaction, int32_t verse, const TVerticalText& entry) {
  CEditLevel level(transaction, cmd::kStepSetLyric);
  // The step names this column in its measure, so it applies.
  Change<COpVeLyric>(transaction, this, verse, entry);
}

void CVerticalEventChunk::SetLyricText(CEditTransaction& transaction, int32_t verse, const std::string& text,
                                       char separator) {
  TVerticalText entry;
  entry.Assign(text, separator, static_cast<uint8_t>(verse));
  SetLyric(transaction, verse, entry);
}

// Writes the entry straight into the list, without a transaction; edits that belong to one go
// through SetLyric. The list never ends in an empty entry after a change here: an empty entry past
// the end is ignored, and clearing one trims the tail.
void CVerticalEventChunk::StoreLyric(const TVerticalText& entry, int32_t verse) {
  if (verse < 0) return;
  const auto index = static_cast<size_t>(verse);
  const bool pastEnd = index >= m_lyrics.size();
  if (pastEnd && entry.empty) return;
  // Verses skipped by the resize become default entries.
  if (pastEnd) m_lyrics.resize(index + 1);
  m_lyrics[index] = entry;
  if (entry.empty) TrimTrailingLyrics();
  // The measure recounts only when the list may have grown or shrunk; replacing text within it
  // changes no count.
  if ((entry.empty || pastEnd) && GetMeasure()) GetMeasure()->UpdateVerseCount();
  // The first verse sounds as the MIDI twin's lyric event.
  CMidiMeasure* twin = GetMeasure() ? GetMeasure()->GetMidiMeasure() : nullptr;
  // The built event lives in the twin measure; no pointer to it is kept here.
  if (verse == 0 && twin) (void)BuildLyric(this, 0, twin, dynamic_cast<CMidiTrackEvent*>(GetMidiObject()));
}

void CVerticalEventChunk::DeleteVerse(CEditTransaction& transaction, int32_t verse) {
  if (verse < 0) return;
  // The loop reads from this snapshot because clearing the last verse can shorten the live list.
  // Deleting verse 0 of A, B, C first clears entry 2, then puts C into 1 and B into 0.
  const std::vector<TVerticalText> before = m_lyrics;
  for (int32_t i = static_cast<int32_t>(before.size()) - 1; i >= verse; --i) {
    const auto next = static_cast<size_t>(i) + 1;
    TVerticalText entry = next < before.size() ? before[next] : TVerticalText{};
    // An entry carries its own verse number, which must follow it to the new place.
    entry.verse = static_cast<uint8_t>(i);
    SetLyric(transaction, i, entry);
  }
}

void CVerticalEventChunk::InsertVerse(CEditTransaction& transaction, int32_t verse) {
  if (verse < 0) return;
  // Working from the end down, each entry is read before it is overwritten. Inserting at 1 into A,
  // B copies B to 2, then empties 1. A verse at or past the end moves nothing.
  for (int32_t i = GetLyricCount(); i > verse; --i) {
    TVerticalText entry = GetLyric(i - 1);
    entry.verse = static_cast<uint8_t>(i);
    SetLyric(transaction, i, entry);
  }
  TVerticalText empty;
  empty.verse = static_cast<uint8_t>(verse);
  SetLyric(transaction, verse, empty);
}

void CVerticalEventChunk::DrawLyrics(IScorePainter& painter, int32_t x, int32_t lineEndX, const TLyricPlace* previous,
                                     const TLyricPlace* next) const {
  for (int32_t verse = 0; verse < GetLyricCount(); ++verse) {
    // The verse marked as being edited is left out of the drawing.
    if (verse == m_editedVerse) continue;
    const TVerticalText& entry = m_lyrics[static_cast<size_t>(verse)];
    if (entry.empty) continue;
    const int32_t end = x + entry.width / 2;
    // A lone underscore is not printed but continues the line from the right edge of the previous
    // column's syllable to this column. Without a previous column nothing is drawn for it.
    if (entry.text == "_") {
      if (previous && previous->column) {
        painter.DrawLyricExtender(previous->x + previous->column->GetLyricWidth(verse) / 2, x, verse);
      }
    } else {
      painter.DrawLyricSyllable(x, verse, entry.text);
    }
    const bool hasNext = next && next->column;
    const TVerticalText following = hasNext ? next->column->GetLyric(verse) : TVerticalText{};
    if (entry.separator == TVerticalText::kHyphen) {
      if (!hasNext) {
        // At the end of the line the hyphen stands halfway between the syllable and the line end.
        painter.DrawLyricSyllable((end + lineEndX) / 2, verse, "-");
      } else if (following.text != "-" && entry.text != "-") {
        // The hyphen is centred in the gap between the two texts. With x 100 and next x 160, both
        // 20 wide, the gap runs from 110 to 150 and the hyphen stands at 130. If either text is
        // itself a hyphen, none is added.
        const int32_t start = next->x - following.width / 2;
        painter.DrawLyricSyllable((end + start) / 2, verse, "-");
      }
    } else if (entry.separator == TVerticalText::kExtender && !hasNext) {
      painter.DrawLyricExtender(end, lineEndX, verse);
    }
  }
}
