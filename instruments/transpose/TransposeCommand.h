#pragma once
// The Transpose command as one operation on a part: the range it names (the
// whole part, the measures of a selection, or bar numbers "from" through
// "through"), the kind of change and its values, run as one undo step
// "Transpose" of the transaction. The sheet gathers the values and calls
// it; so do the tests. A run that marks itself failed is taken back whole.

#include <cstdint>
#include <vector>

class CEditTransaction;
class CMeasure;
class CPart;
class CSystemManager;

enum class ETransposeOutcome {
  kCancelled,
  kTransposed,
  // The job marked itself failed and changed nothing: the user is told to
  // unify the signatures first.
  kFailed,
};

struct TTransposeCommand {
  // Ranges, as the Limits page numbers its buttons.
  static constexpr int32_t kEntireScore = 0;
  static constexpr int32_t kSelectedArea = 1;
  static constexpr int32_t kMeasureRange = 2;
  // Kinds, as the Type page numbers them.
  static constexpr int32_t kClef = 0;
  static constexpr int32_t kKey = 1;
  static constexpr int32_t kPitch = 2;

  int32_t range = kEntireScore;
  // Bar numbers of the measure range.
  int32_t from = 0;
  int32_t through = 0;
  // -1 every staff of the part, else one staff's index.
  int32_t staff = -1;
  // -1 every voice, else 0 to 3.
  int32_t voice = -1;
  int32_t kind = kKey;
  // The key and clef the range starts in, and the chosen ones.
  int32_t oldKey = 0;
  int32_t oldClef = 1;
  int32_t newKey = 0;
  int32_t newClef = 1;
  // 0 keep the notes, 1 up, -1 down, 2 closest (a change of key).
  int32_t direction = 2;
  int32_t semitones = 0;
  int32_t octaves = 0;
  int32_t strategy = 1;
  bool adjustStems = true;
  bool transposeSymbols = true;
  bool askChord = false;
  bool moveRests = false;
};

// The key a measure is in (fifths, flats negative) and the clef kind in
// force at its first event (1 without one): where the choices start.
int32_t TransposeKeyOf(const CMeasure& measure);
int32_t TransposeClefOf(const CMeasure& measure);

// The selection's measures in range order: bar column by bar column, staff
// by staff within each, each once. The caller takes them from the selection
// before anything may change it.
std::vector<CMeasure*> SortTransposeSelection(const std::vector<CMeasure*>& selected);

// The measures of the command's range, in range order: column by column,
// staff by staff (the command's staff alone unless it is -1). A bar number
// that no column carries reads as the first or the last column; the
// selected area is the selected measures as they are.
std::vector<CMeasure*> TransposeRangeMeasures(const CSystemManager& grid, int32_t range, int32_t from, int32_t through,
                                             int32_t staff, const std::vector<CMeasure*>& selected);

// Runs the command on the part in one undo step "Transpose". Nothing is
// done, and kCancelled comes back, when the range is empty.
ETransposeOutcome TransposePart(CPart& part, CEditTransaction& transaction, const std::vector<CMeasure*>& selected,
                                const TTransposeCommand& command);
