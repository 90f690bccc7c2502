#pragma once
// What the steps of a command leave pending is worked off once, where the
// command, an undo or a redo ends: the bars of the columns the steps touched
// are laid out again (and the bars after them while the clef they end with
// changes), their spans rebuild their segments, the notes of the
// heads the steps changed are built once, the MIDI twin that playback uses
// is brought up to date and the instrument list takes its order. A state the history returns to is then the same state the command
// ended in, however its steps were reached.
//
//   CCommandMarks marks;
//   marks.Take(group);                    // the steps just applied
//   FlushAtCommandEnd(document, marks);

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

class CMultiOperation;
class COperation;
class CPart;
class CVarentolio4Doc;

// The bar columns the steps named, by id, and the parts whose every bar is
// to be laid out (a step on a part, a staff or a column not found again):
// an undo makes objects again under the ids they had, and a part gone since
// is simply not found.
class CCommandMarks {
 public:
  void Take(const COperation& operation);
  bool IsEmpty() const { return !m_all && m_parts.empty() && m_columns.empty(); }
  // True when a step named the part or something of it.
  bool Covers(const CPart& part) const;
  // The columns of the part whose bars are laid out; null: every bar.
  const std::unordered_set<uint32_t>* ColumnsOf(const CPart& part) const;

 private:
  void TakePath(uint32_t part, uint32_t column, bool own);

  bool m_all = false;
  std::unordered_set<uint32_t> m_parts;
  // A part named only by another object's staff has no columns here.
  std::unordered_map<uint32_t, std::unordered_set<uint32_t>> m_columns;
};

// From the start of a command, an undo or a redo, the heads it changes mark
// themselves for FlushAtCommandEnd instead of building their notes at once.
void DeferTwinsToCommandEnd(CVarentolio4Doc* document);
void FlushAtCommandEnd(CVarentolio4Doc* document, const CCommandMarks& marks);
// The marked heads' notes alone, for a level that closes without a history.
void FlushDeferredTwins(CVarentolio4Doc* document);
