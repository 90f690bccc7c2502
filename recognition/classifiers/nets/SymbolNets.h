#pragma once
// The engine's 21 symbol nets. Each answers one narrow question about a
// rectangle of the page and differs from the others only by its row of the
// symbol-net table: class count, class table, name string, and the trained
// weights table linked under that name.

#include <string>

#include "recognition/classifiers/nets/LearnedNet.h"

struct TCompiledNetTable;
struct TSymbolNetRow;

namespace morvane {

// The nets in the order the engine holds them; the value is the net's row
// of the symbol-net table.
enum class ENetKind {
  kAll,
  kDot,
  kFlag,
  kMusicalSymbols,
  kNoteheads,
  kDigits,
  kTimeSignNumbers,
  kTrill,
  kRests,
  kSemicircleTimeSign,
  kShortTie,
  kSimileMark,
  kSingleDigits,
  kSolidNoteheads,
  kStemMiddles,
  kStemNotesLines,
  kStemNotesSpaces,
  kPedals,
  kWholeNotesOnLine,
  kWholeNotesOnSpace,
  kWholeNotes,
};
constexpr int kSymbolNetCount = 21;

// A net over its row of the table and its linked weights. A net whose
// table is not linked in has no weights (count 0) and never loads.
class CTabledNet : public LearnedNet {
 public:
  int GetClassCount() const override;
  int GetClassId(int output) const override;
  void GetDataPath(std::string& path) const override;
  // The linked table's length, which is what Load may read.
  int GetWeightCount() const override;
  const float* GetWeights() const override;
  ENetKind GetKind() const { return m_kind; }

 protected:
  // Loads at once when loadNow is set; a damaged table then throws
  // FileReadException out of the constructor.
  CTabledNet(ENetKind kind, bool loadNow);

 private:
  ENetKind m_kind;
  const TSymbolNetRow& m_row;
  const TCompiledNetTable* m_table;
};

#define MORVANE_SYMBOL_NET(Type, Kind)                                    \
  class Type final : public CTabledNet {                                  \
   public:                                                                \
    explicit Type(bool loadNow = false) : CTabledNet(Kind, loadNow) {} \
  };

MORVANE_SYMBOL_NET(AllNet, ENetKind::kAll)
MORVANE_SYMBOL_NET(DotNet, ENetKind::kDot)
MORVANE_SYMBOL_NET(FlagNet, ENetKind::kFlag)
MORVANE_SYMBOL_NET(MusicalSymbolsNet, ENetKind::kMusicalSymbols)
MORVANE_SYMBOL_NET(NoteheadsNet, ENetKind::kNoteheads)
MORVANE_SYMBOL_NET(NetDigits, ENetKind::kDigits)
MORVANE_SYMBOL_NET(TimeSignNumbersNet, ENetKind::kTimeSignNumbers)
MORVANE_SYMBOL_NET(TrillNet, ENetKind::kTrill)
MORVANE_SYMBOL_NET(RestsNet, ENetKind::kRests)
MORVANE_SYMBOL_NET(SemicircleTimeSignNet, ENetKind::kSemicircleTimeSign)
MORVANE_SYMBOL_NET(ShortTieNet, ENetKind::kShortTie)
MORVANE_SYMBOL_NET(SimileMarkNet, ENetKind::kSimileMark)
MORVANE_SYMBOL_NET(SingleDigitsNet, ENetKind::kSingleDigits)
MORVANE_SYMBOL_NET(SolidNoteheadsNet, ENetKind::kSolidNoteheads)
MORVANE_SYMBOL_NET(StemMiddlesNet, ENetKind::kStemMiddles)
MORVANE_SYMBOL_NET(StemNotesLinesNet, ENetKind::kStemNotesLines)
MORVANE_SYMBOL_NET(StemNotesSpacesNet, ENetKind::kStemNotesSpaces)
MORVANE_SYMBOL_NET(PedalsNet, ENetKind::kPedals)
MORVANE_SYMBOL_NET(WholeNotesOnLineNet, ENetKind::kWholeNotesOnLine)
MORVANE_SYMBOL_NET(WholeNotesOnSpaceNet, ENetKind::kWholeNotesOnSpace)
MORVANE_SYMBOL_NET(WholeNotesNet, ENetKind::kWholeNotes)

#undef MORVANE_SYMBOL_NET

}  // namespace morvane
