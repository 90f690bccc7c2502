#pragma once
// What the steps of a command leave pending is worked off once, where the
// command, an undo or a redo ends: the bars of the parts the steps touched
// are laid out again, their spans rebuild their segments, the notes of the
// heads the steps changed are built once, the MIDI twin that playback uses
// is brought up to date and the instrument list takes its order. A state the history returns to is then the same state the command
// ended in, however its steps were reached.
//
//   CCommandMarks marks;
//   marks.Take(group);                    // the steps just applied
//   FlushAtCommandEnd(document, marks);

#include <cstdint>
#include <unordered_set>

class CMultiOperation;
class COperation;
class CPart;
class CVarentolio4Doc;

// The parts the steps named, by id: an undo makes objects again under the
// ids they had, and a part gone since is simply not found.
class CCommandMarks {
 public:
  void Take(const COperation& operation);
  bool IsEmpty() const { return !m_all && m_parts.empty(); }
  bool Covers(const CPart& part) const;

 private:
  bool m_all = false;
  std::unordered_set<uint32_t> m_parts;
};

// From the start of a command, an undo or a redo, the heads it changes mark
// themselves for FlushAtCommandEnd instead of building their notes at once.
void DeferTwinsToCommandEnd(CVarentolio4Doc* document);
void FlushAtCommandEnd(CVarentolio4Doc* document, const CCommandMarks& marks);
// The marked heads' notes alone, for a level that closes without a history.
void FlushDeferredTwins(CVarentolio4Doc* document);
