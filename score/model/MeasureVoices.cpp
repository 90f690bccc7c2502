// Voices and verses across the time columns of a measure.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/settings/AppSettings.h"
#include "midi/MidiMeasure.h"
#include "notation/DurationChunk.h"
#include "notation/StemChunk.h"
#include "notation/TextChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Application setting: how near columns must be to be merged after
// recognition, as a share of a head width.
constexpr int kMergeDistanceSetting = 525;
// Staves with more lines than this are left out of merging altogether.
constexpr int32_t kMaxMergeLines = 5;

// Settings 0 to 4 pick a share of the head width; every other value counts as a full width.
// Negative settings are sorted out by TidyAfterRecognition before the call.
double MergeFactor(int value) {
  switch (value) {
    case 0: return 0.0;
    case 1: return 0.125;
    case 2: return 0.25;
    case 3: return 0.5;
    case 4: return 0.75;
    default: return 1.0;
  }
}

// The result is a separate list, so callers can delete or detach columns, or add new ones, while
// they loop without disturbing the iteration over m_chunks.
std::vector<CVerticalEventChunk*> ColumnsOf(const std::vector<CMeasureChunk*>& chunks) {
  std::vector<CVerticalEventChunk*> columns;
  for (CMeasureChunk* chunk : chunks) {
    if (auto* column = DynCast<CVerticalEventChunk>(chunk)) columns.push_back(column);
  }
  return columns;
}

// Two syllables read for one instant make one.
TVerticalText MergedLyric(const TVerticalText& into, const TVerticalText& from) {
  if (into.empty) return from;
  if (from.empty) return into;
  // The fields other than the text stay those of the receiving entry, and no separator is put
  // between the texts: "glo" and "ria" give "gloria".
  TVerticalText joined = into;
  joined.text += from.text;
  return joined;
}

}  // namespace

// ---- voice order ----

bool CMeasure::ReorderColumnVoices(CEditTransaction& transaction, bool graceOnly) {
  const std::vector<CVerticalEventChunk*> columns = ColumnsOf(m_chunks);
  bool changed = false;
  if (!graceOnly) {
    for (CVerticalEventChunk* column : columns) {
      // The call stands left of the ||, so it still runs for each column once a change has been
      // found.
      if (!column->IsGrace()) changed = column->ReorderVoices(transaction, true) || changed;
    }
  }
  // Grace notes continue the voices after them, which are sorted by now.
  for (auto it = columns.rbegin(); it != columns.rend(); ++it) {
    if ((*it)->IsGrace()) changed = (*it)->ReorderVoices(transaction, true) || changed;
  }
  return changed;
}

void CMeasure::FinishReorder(bool changed) {
  // A measure whose order stayed costs nothing more, so that writing a
  // staff measure by measure stays linear.
  if (!changed) return;
  UpdateBarColumnTimes();
  if (CMidiMeasure* twin = GetMidiMeasure()) twin->FlushPendingUpdates(true);
}

// With either flag set, only this measure is sorted. Otherwise the sort runs from here to the end
// of the staff.
void CMeasure::ReorderVoices(CEditTransaction& transaction, bool graceOnly, bool noPropagation) {
  if (IsTablatureStaff()) return;
  if (graceOnly || noPropagation) {
    FinishReorder(ReorderColumnVoices(transaction, graceOnly));
    return;
  }
  // Forward to the end of the staff, then back: each measure's predecessor
  // re-sorts its grace columns against the columns now sorted after them.
  std::vector<std::pair<CMeasure*, bool>> walked;
  for (CMeasure* measure = this; measure; measure = measure->GetNextMeasureInStaff()) {
    walked.emplace_back(measure, measure->ReorderColumnVoices(transaction, false));
  }
  for (auto it = walked.rbegin(); it != walked.rend(); ++it) {
    // The graceOnly flag takes the short branch above, so this call does not start another walk.
    // For the first measure of the walk it also reaches the measure before it, whose closing grace
    // notes lead into this one.
    if (CMeasure* previous = it->first->GetPrevMeasureInStaff()) previous->ReorderVoices(transaction, true, false);
    // The flag covers the forward pass only; a change in the backward pass is finished inside the
    // call that made it.
    it->first->FinishReorder(it->second);
  }
}

// ---- columns and voices ----

void CMeasure::MergeSelectedColumns(CEditTransaction& transaction) {
  CVerticalEventChunk* p = DynCast<CVerticalEventChunk>(FindFirstChunk(tags::kVertical));
  while (p) {
    auto* q = DynCast<CVerticalEventChunk>(FindNextChunk(p, tags::kVertical));
    // The left column must still have a free voice, since it is the one that takes the notes.
    if (q && p->IsSelectedOrHasSelected(0) && p->CountVoices(false) < CVerticalEventChunk::kVoiceCount &&
        q->IsSelectedOrHasSelected(0)) {
      const int32_t before = p->CountVoices(false);
      q->MoveSelectedVoicesTo(transaction, p);
      // Once the emptied column is gone, the next search from p finds the column after it, so a
      // run of selected columns can gather in the first.
      if (!q->HasAnyVoice()) q->Delete(transaction, 0);
      // Nothing moved: the next pair is looked at, or this would not end.
      if (p->CountVoices(false) != before) continue;
    }
    p = q;
  }
}

void CMeasure::SplitSelectedColumns(CEditTransaction& transaction) {
  for (CVerticalEventChunk* column : ColumnsOf(m_chunks)) {
    // A column with a single voice has nothing to split.
    if (!column->IsSelectedOrHasSelected(0) || column->CountVoices(false) <= 1) continue;
    column->SplitSelectedVoices(transaction);
    if (!column->HasAnyVoice()) column->Delete(transaction, 0);
  }
}

void CMeasure::DeleteVoice(CEditTransaction& transaction, int32_t voice) {
  for (CVerticalEventChunk* column : ColumnsOf(m_chunks)) {
    if (CDurationChunk* chunk = column->GetVoiceChunk(voice)) chunk->Delete(transaction, 0);
    // The test runs for each column, so columns that were empty beforehand go as well.
    if (!column->HasAnyVoice()) column->Delete(transaction, 0);
  }
}

void CMeasure::ClearVoices(CEditTransaction& transaction) {
  for (CVerticalEventChunk* column : ColumnsOf(m_chunks)) column->DeleteVoices(transaction);
}

void CMeasure::DeleteEmptyColumns(CEditTransaction& transaction) {
  for (CVerticalEventChunk* column : ColumnsOf(m_chunks)) {
    if (!column->HasAnyVoice()) column->Delete(transaction, 0);
  }
}

// Works without a transaction, unlike DeleteEmptyColumns.
void CMeasure::DetachEmptyColumns() {
  for (CVerticalEventChunk* column : ColumnsOf(m_chunks)) {
    if (!column->HasAnyVoice()) RemoveChunk(column, true, nullptr);
  }
}

// Goes from left to right with one receiving column at a time. It keeps receiving until a column
// is too far away or cannot merge, and that column then becomes the receiver.
void CMeasure::MergeCloseColumns(int32_t distance, CEditTransaction& transaction) {
  if (m_lineCount > kMaxMergeLines) return;
  const std::vector<CVerticalEventChunk*> columns = ColumnsOf(m_chunks);
  CVerticalEventChunk* current = nullptr;
  for (CVerticalEventChunk* column : columns) {
    // Grace columns neither receive nor end a run: the columns on both sides of one can still
    // merge.
    if (column->IsGrace()) continue;
    if (!current) {
      if (!column->HasTablatureChord()) current = column;
      continue;
    }
    if (!column->HasAnyVoice()) continue;
    // The gap between the two columns' heads on the page: columns stand apart
    // across the page, whatever the pitches of their notes.
    const int64_t gap = int64_t{column->GetHeadsImageLeft()} - current->GetHeadsImageRight();
    // A gap equal to the distance still merges: with distance 3 and a right edge at 100, a left
    // edge at 103 passes and one at 104 does not.
    if (distance < gap || !column->CanMergeWith(*current)) {
      current = column;
      continue;
    }
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (CDurationChunk* chunk = column->GetVoiceChunk(slot)) chunk->ChangeColumn(transaction, current);
    }
    // Ranks are assigned once, after all the chunks have arrived.
    current->AssignVoiceRanks();
    const int32_t verses = std::max(current->GetLyricCount(), column->GetLyricCount());
    for (int32_t verse = 0; verse < verses; ++verse) {
      const TVerticalText merged = MergedLyric(current->GetLyric(verse), column->GetLyric(verse));
      if (!merged.empty) current->SetLyric(transaction, verse, merged);
    }
  }
  // The emptied columns are detached only now, because the loop still works through their
  // pointers.
  DetachEmptyColumns();
}

double CMeasure::AverageHeadWidth() const {
  int32_t sum = 0;
  int32_t count = 0;
  for (const CVerticalEventChunk* column : ColumnsOf(m_chunks)) {
    if (column->IsGrace()) continue;
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      if (const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot))) chord->SumHeadImageWidths(sum, count);
    }
  }
  // Without any chord heads to measure, the line distance stands in for the head width.
  return count > 0 ? static_cast<double>(sum) / count : m_lineDistance;
}

void CMeasure::TidyAfterRecognition(CEditTransaction& transaction) {
  const int setting = GetAppSettingInt(kMergeDistanceSetting);
  // A negative setting turns merging off, while 0 still merges columns whose heads touch or
  // overlap.
  if (setting >= 0) {
    // Adding 0.5 rounds to the nearest unit: width 13 at setting 3 gives 6.5, hence 7.
    const auto distance = static_cast<int32_t>(AverageHeadWidth() * MergeFactor(setting) + 0.5);
    MergeCloseColumns(distance, transaction);
  }
  // Verses are compacted after merging, which can join syllables, and the times are computed last,
  // from the columns that remain.
  CompactVerses();
  UpdateColumnTimes(false);
}

// ---- verses ----

bool CMeasure::IsVerseEmpty(int32_t verse) const {
  const std::vector<CVerticalEventChunk*> columns = ColumnsOf(m_chunks);
  return std::all_of(columns.begin(), columns.end(),
                     [verse](const CVerticalEventChunk* column) { return column->GetLyric(verse).empty; });
}

void CMeasure::DeleteVerse(CEditTransaction& transaction, int32_t verse) {
  for (CVerticalEventChunk* column : ColumnsOf(m_chunks)) column->DeleteVerse(transaction, verse);
}

void CMeasure::InsertVerse(CEditTransaction& transaction, int32_t verse) {
  for (CVerticalEventChunk* column : ColumnsOf(m_chunks)) column->InsertVerse(transaction, verse);
}

// Closes up blank verses first. Then, if no column holds more than one syllable, it moves them all
// to verse 0.
void CMeasure::CompactVerses() {
  const std::vector<CVerticalEventChunk*> columns = ColumnsOf(m_chunks);
  int32_t verses = 0;
  for (const CVerticalEventChunk* column : columns) verses = std::max(verses, column->GetLyricCount());
  std::vector<int32_t> blank;
  // Collected from the highest down, so that removing one leaves the lower numbers valid. With
  // verses 1 and 2 of four blank, verse 3 moves to 2 and then to 1.
  for (int32_t verse = verses - 1; verse >= 0; --verse) {
    if (IsVerseEmpty(verse)) blank.push_back(verse);
  }
  for (CVerticalEventChunk* column : columns) {
    for (const int32_t verse : blank) {
      const int32_t count = column->GetLyricCount();
      for (int32_t i = verse; i + 1 < count; ++i) {
        TVerticalText entry = column->GetLyric(i + 1);
        entry.verse = static_cast<uint8_t>(i);
        column->StoreLyric(entry, i);
      }
      // After the shift the last slot repeats the one before it, so it is blanked.
      if (count > verse) column->StoreLyric(TVerticalText{}, count - 1);
    }
  }
  for (CVerticalEventChunk* column : columns) {
    column->TrimTrailingLyrics();
    // A column with two syllables keeps the verses where they are.
    if (column->CountLyrics() > 1) {
      UpdateVerseCount();
      return;
    }
  }
  for (CVerticalEventChunk* column : columns) {
    const int32_t count = column->GetLyricCount();
    if (count <= 1) continue;
    // After trimming, the last entry is the column's only syllable.
    TVerticalText only = column->GetLyric(count - 1);
    only.verse = 0;
    column->StoreLyric(TVerticalText{}, count - 1);
    column->StoreLyric(only, 0);
    column->TrimTrailingLyrics();
  }
  UpdateVerseCount();
}

void CMeasure::MeasureTexts(const ITextMeasure& measure) {
  UpdateVerseCount();
  for (CVerticalEventChunk* column : ColumnsOf(m_chunks)) column->MeasureLyrics(measure);
  for (CMeasureChunk* chunk : m_chunks) {
    if (auto* text = DynCast<CTextChunk>(chunk)) text->Measure(measure);
  }
}

// Bit n of the mask stands for voice n: a mask of 5 keeps voices 0 and 2 and hides 1 and 3. Chunks
// already hidden stay so, even if their bit is set.
void CMeasure::HideVoices(CEditTransaction& transaction, uint32_t shown) {
  for (CVerticalEventChunk* column : ColumnsOf(m_chunks)) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      CDurationChunk* chunk = column->GetVoiceChunk(slot);
      if (!chunk || chunk->IsHidden()) continue;
      const int32_t voice = chunk->GetVoice();
      // The range test comes first, which also keeps the shift count valid; voices outside 0 to 3
      // are left as they are.
      if (voice < 0 || voice > 3 || ((shown >> voice) & 1u) != 0) continue;
      chunk->ChangeVisibility(transaction, true);
    }
  }
}
