// The keys the controller claims before the view's own shortcuts: fret
// digits of a selected tablature note, and every key of an open text or
// lyric editor, with the lyric navigation from syllable to syllable.

#include <algorithm>
#include <string>
#include <vector>

#include "editing/controller/EditController.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "notation/TabNoteChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

// These are key codes as they come with a key press, not characters. The two agree for Tab and
// Space, but 0x2E is Delete in OnKeyDown and a full stop in OnChar, so most of them must not be
// compared with a character.
constexpr int kKeyBackspace = 8;
constexpr int kKeyTab = 9;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyEnd = 0x23;
constexpr int kKeyLeft = 0x25;
constexpr int kKeyUp = 0x26;
constexpr int kKeyRight = 0x27;
constexpr int kKeyDown = 0x28;
constexpr int kKeyDelete = 0x2E;

// The lyric editor kinds form one unbroken range, one kind for each verse, so a kind minus
// kFirstLyricEditor gives the verse counted from 0.
bool IsLyricKind(int kind) {
  return kind >= CEditController::kFirstLyricEditor && kind <= CEditController::kLastLyricEditor;
}

bool IsSeparator(int character) {
  return character == kKeyTab || character == ' ' || character == '-' || character == '_';
}

CStaff* MutableStaffOfColumn(const CVerticalEventChunk* column) {
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  return measure ? measure->GetStaff() : nullptr;
}

// The search goes through the staff and not the measure, so the column found may lie in another
// measure or on another row. LyricKeyDown checks for the change of row.
CVerticalEventChunk* PrevColumnOf(const CVerticalEventChunk* column) {
  CStaff* staff = MutableStaffOfColumn(column);
  return staff ? staff->GetPrevColumn(column) : nullptr;
}

CVerticalEventChunk* NextColumnOf(const CVerticalEventChunk* column) {
  CStaff* staff = MutableStaffOfColumn(column);
  return staff ? staff->GetNextColumn(column) : nullptr;
}

// The row the column is drawn on, null when it is not drawn.
CStaffRow* RowOfColumn(const CVerticalEventChunk* column) {
  const TDisplayItem* item = column ? column->GetFirstDrawItem() : nullptr;
  return item ? item->row : nullptr;
}

// The measures may hold different numbers of verses and the largest counts: 1, 3 and 2 give 3.
int32_t RowVerseCount(const CStaffRow& row) {
  int32_t count = 0;
  for (const CMeasure* measure : row.GetMeasures()) {
    if (measure) count = std::max(count, measure->GetVerseCount());
  }
  return count;
}

// Null entries are skipped, and a row without measures counts as empty.
bool IsRowVerseEmpty(const CStaffRow& row, int32_t verse) {
  for (const CMeasure* measure : row.GetMeasures()) {
    if (measure && !measure->IsVerseEmpty(verse)) return false;
  }
  return true;
}

// A verse line taken out of (put into) every measure of the row: the verses
// below move up (down) one line.
void RemoveRowVerse(CEditTransaction& transaction, const CStaffRow& row, int32_t verse) {
  for (CMeasure* measure : row.GetMeasures()) {
    if (measure) measure->DeleteVerse(transaction, verse);
  }
}

// The line goes into all the measures together; otherwise one verse would sit on different lines
// within the row.
void AddRowVerse(CEditTransaction& transaction, const CStaffRow& row, int32_t verse) {
  for (CMeasure* measure : row.GetMeasures()) {
    if (measure) measure->InsertVerse(transaction, verse);
  }
}

}  // namespace

// ---- fret typing ----

void CEditController::SelectTabNote(CChunk* note, bool fresh) {
  // The old note is reset before the new one is marked. When both are the same note, as after
  // typing a digit, the reverse order would wipe out its new state.
  if (auto* previous = DynCast<CTabulatureNoteChunk>(m_selectedTabNote)) previous->SetEntryState(0);
  // The timer is stopped first and started again below, so each digit typed gives the full delay
  // anew. With 3 seconds set it runs for 3000 ms.
  if (m_view) m_view->KillTimer(TEditTimer::kTabNoteRelease);
  m_selectedTabNote = note;
  if (auto* tab = DynCast<CTabulatureNoteChunk>(note)) tab->SetEntryState(fresh ? 1 : 2);
  if (!m_view) return;
  const int32_t seconds = GetAppOption(70);
  // No delay set: the note stays until Enter, Escape or Space.
  if (note && seconds > 0) m_view->SetTimer(TEditTimer::kTabNoteRelease, seconds * 1000);
  m_view->Invalidate();
}

void CEditController::EndTabNoteEntry() {
  if (auto* note = DynCast<CTabulatureNoteChunk>(m_selectedTabNote)) note->SetEntryState(0);
  m_selectedTabNote = nullptr;
  if (!m_view) return;
  m_view->KillTimer(TEditTimer::kTabNoteRelease);
  m_view->Invalidate();
}

// The result tells whether the key is used up. Digits return true here without an edit, since
// OnChar does the typing.
bool CEditController::TabNoteKeyDown(int key) {
  auto* note = DynCast<CTabulatureNoteChunk>(m_selectedTabNote);
  if (!note) return false;
  switch (key) {
    case kKeyBackspace:
    case kKeyDelete:
      // Erasing a digit sounds the note and selects it again as not fresh, so entry goes on and
      // the release timer starts over.
      note->EraseFretDigit(m_transaction);
      SoundHead(note);
      SelectTabNote(note, false);
      return true;
    case kKeyEnter:
    case kKeyEscape:
    case kKeySpace:
      // The view still sees the key.
      EndTabNoteEntry();
      return false;
    default:
      // The digit itself comes as a character.
      return key >= '0' && key <= '9';
  }
}

// ---- keys ----

bool CEditController::OnKeyDown(int key) {
  // An open text editor takes the keys even while a tablature note is still selected.
  if (m_selectedTabNote && !m_textEditor) return TabNoteKeyDown(key);
  if (m_textEditor) return EditorKeyDown(key);
  return false;
}

bool CEditController::OnChar(int character) {
  if (m_textEditor) {
    // In a lyric editor the separators end the syllable instead of being typed. Other editors
    // receive them as plain characters.
    if (IsLyricKind(m_textEditorKind) && IsSeparator(character)) return LyricSeparator(character);
    (void)m_textEditor->InsertChar(character, false);  // control characters are not typed
    if (m_view) m_view->Invalidate();
    return true;
  }
  auto* note = DynCast<CTabulatureNoteChunk>(m_selectedTabNote);
  if (!note || character < '0' || character > '9') return false;
  note->TypeFretDigit(m_transaction, character - '0');
  SoundHead(note);
  SelectTabNote(note, false);
  return true;
}

// Escape is handled before the split into lyric and other editors, so it closes both kinds in the
// same way.
bool CEditController::EditorKeyDown(int key) {
  if (key == kKeyEscape) {
    CommitTextEditor(true);
    return true;
  }
  if (IsLyricKind(m_textEditorKind)) return LyricKeyDown(key);
  (void)m_textEditor->OnKey(key, m_view && m_view->IsShiftDown());  // the editor takes every key
  if (m_view) m_view->Invalidate();
  return true;
}

CVerticalEventChunk* CEditController::EditedColumn() const {
  // The edited chunk is a column only while a lyric editor is open, so other editors yield null.
  return IsLyricKind(m_textEditorKind) ? DynCast<CVerticalEventChunk>(m_editedChunk) : nullptr;
}

void CEditController::RelayoutRowsOf(CVerticalEventChunk* column) {
  CStaffRow* row = RowOfColumn(column);
  if (CPageLine* line = row ? row->GetLine() : nullptr) line->RefreshDisplayLists(false);
  // The rows' items were made again.
  m_touchedItem = nullptr;
}

// The cheap way comes first: refresh the cursor and look for an item. Failing that, the page lines
// are laid out again and the current line's items rebuilt. The result can still be null, so
// callers have to check it.
TDisplayItem* CEditController::ShownItemOf(CVerticalEventChunk* column) {
  if (!column) return nullptr;
  (void)RefreshCursor();  // a changed layout gives the column new items
  if (TDisplayItem* item = column->GetFirstDrawItem()) return item;
  if (m_score) m_score->ResetPageLines();
  (void)ResyncCursor();  // the lines laid out again
  if (CStaffRow* row = GetCurrentRow(); row && row->GetLine()) row->GetLine()->RefreshDisplayLists(false);
  return column->GetFirstDrawItem();
}

void CEditController::OpenLyricOnColumn(CVerticalEventChunk* column, int kind, bool caretAtEnd) {
  TDisplayItem* item = ShownItemOf(column);
  if (!item) return;
  MoveCursorTo(item);
  FollowItemInView(item, true, false);
  // Scrolling to the item may have renewed the layout, so the old pointer is not used again and
  // the item is fetched afresh from the column.
  item = column->GetFirstDrawItem();
  if (!item) return;
  MoveCursorTo(item);
  OpenLyricEditor(item, kind);
  if (caretAtEnd && m_textEditor) (void)m_textEditor->OnKey(kKeyEnd, false);
}

// A case that breaks hands the key to the editor at the bottom; a case that returns has moved
// between syllables or verses.
bool CEditController::LyricKeyDown(int key) {
  const int kind = m_textEditorKind;
  const int32_t verse = kind - kFirstLyricEditor;
  // Kind, verse and column are taken down now, because committing closes the editor they are read
  // from.
  CVerticalEventChunk* column = EditedColumn();
  const bool shift = m_view && m_view->IsShiftDown();
  switch (key) {
    case kKeyBackspace: {
      // Backspace leaves the syllable only with the caret at its start; elsewhere it deletes
      // inside the text.
      if (!m_textEditor->IsAtStart()) break;
      CEditLevel level(m_transaction, cmd::kStepSetLyric);
      CStaffRow* row = RowOfColumn(column);
      CommitTextEditor(false);
      RelayoutRowsOf(column);
      CVerticalEventChunk* previous = PrevColumnOf(column);
      const bool previousOnSameRow = previous && row && RowOfColumn(previous) == row;
      if (previous) {
        // Stepping back joins the two syllables, so the hyphen or extender after the previous one
        // is dropped. An empty entry is left untouched.
        TVerticalText entry = previous->GetLyric(verse);
        entry.separator = TVerticalText::kPlain;
        if (!entry.empty) previous->SetLyric(m_transaction, verse, entry);
      }
      TDisplayItem* shown = previous ? ShownItemOf(previous) : nullptr;
      if (previous && !shown) return true;
      // The row is looked up again because the layout above may have replaced it.
      row = RowOfColumn(column);
      // Backing out of an empty verse line at the row's start takes the line away.
      if (row && !previousOnSameRow && IsRowVerseEmpty(*row, verse)) {
        RemoveRowVerse(m_transaction, *row, verse);
        RelayoutRowsOf(column);
      }
      if (previous) OpenLyricOnColumn(previous, kind, true);
      return true;
    }
    case kKeyEnter: {
      // Enter moves to the next verse at the row's first column, so the row is noted before the
      // commit and the new layout.
      CStaffRow* row = RowOfColumn(column);
      CommitTextEditor(false);
      RelayoutRowsOf(column);
      CVerticalEventChunk* first = row ? row->FindFirstTimeColumn() : nullptr;
      if (!ShownItemOf(first)) return true;
      row = RowOfColumn(first);
      // A new verse line goes under this one; ten are the most a row holds.
      if (shift && row && RowVerseCount(*row) < kMaxVerses && kind < kLastLyricEditor) {
        CEditLevel level(m_transaction, cmd::kStepSetLyric);
        AddRowVerse(m_transaction, *row, verse + 1);
      }
      // On the last verse the minimum keeps the kind as it is, and Enter merely returns to the
      // start of the row.
      OpenLyricOnColumn(first, std::min(kind + 1, kLastLyricEditor), false);
      return true;
    }
    case kKeyUp:
    case kKeyDown: {
      const int next = key == kKeyUp ? kind - 1 : kind + 1;
      // Past the first or last verse the key is swallowed and the editor stays open with its text.
      if (next < kFirstLyricEditor || next > kLastLyricEditor) return true;
      CommitTextEditor(false);
      OpenLyricOnColumn(column, next, false);
      return true;
    }
    case kKeyLeft:
    case kKeyRight: {
      const bool left = key == kKeyLeft;
      // The arrows move the caret within the text until it reaches the edge, and only then go on
      // to the neighbouring column.
      if (left ? !m_textEditor->IsAtStart() : !m_textEditor->IsAtEnd()) break;
      CEditLevel level(m_transaction, cmd::kStepSetLyric);
      CommitTextEditor(false);
      RelayoutRowsOf(column);
      CVerticalEventChunk* target = left ? PrevColumnOf(column) : NextColumnOf(column);
      // Going left puts the caret at the end of the syllable and going right at its start, so it
      // travels on without a jump. Without a neighbour the editor stays closed.
      if (target) OpenLyricOnColumn(target, kind, left);
      return true;
    }
    default:
      break;
  }
  (void)m_textEditor->OnKey(key, shift);  // the editor takes every key
  if (m_view) m_view->Invalidate();
  return true;
}

bool CEditController::LyricSeparator(int character) {
  const int kind = m_textEditorKind;
  const int32_t verse = kind - kFirstLyricEditor;
  CVerticalEventChunk* column = EditedColumn();
  const std::vector<std::string>& lines = m_textEditor->GetText().GetLines();
  // Emptiness is noted before a character can be inserted below, since the choice of the next
  // column depends on the text as it was.
  const bool empty = lines.empty() || lines.front().empty();
  // Tab moves on and keeps the syllable as it was.
  if (character != kKeyTab) {
    m_textEditor->SetSeparator(static_cast<char>(character));
    // In an empty syllable the hyphen or underscore itself becomes the text; a space only sets the
    // separator.
    if (empty && (character == '-' || character == '_')) (void)m_textEditor->InsertChar(character, false);
    m_textEditor->SetModified(true);
  }
  // The level opens before the commit, so the syllable and the extender written after it are
  // undone together.
  CEditLevel level(m_transaction, cmd::kStepSetLyric);
  CommitTextEditor(false);
  CVerticalEventChunk* next = NextColumnOf(column);
  // An underscore after text fills the next column with an extender and skips it. With columns A,
  // B and C, typing it after A's syllable marks B and opens C; in an empty A it opens B.
  if (character == '_' && !empty && next) {
    next->SetLyricText(m_transaction, verse, "_", TVerticalText::kExtender);
    next = NextColumnOf(next);
  }
  RelayoutRowsOf(column);
  if (next) OpenLyricOnColumn(next, kind, false);
  return true;
}
