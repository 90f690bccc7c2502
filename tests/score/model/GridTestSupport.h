/*
 * Sets up a one-part document for grid tests and gives two ways to look at its grid without
 * changing it. CheckGrid walks the links from staves, columns, barlines and measures and names the
 * first that fails, so a test compares its result with an empty string. DescribeGrid turns the
 * state into text, so that two moments, such as before an edit and after its undo, can be compared
 * as strings.
 */
#pragma once
// A score document with the document options the grid reads, and helpers that
// check a grid's links and describe everything it holds.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "ScoreTestSupport.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "notation/BarlineChunk.h"
#include "notation/JumpChunk.h"
#include "notation/TimeSignatureChunk.h"

constexpr int kStartingNumber = 8242;
constexpr int kPlayAsWritten = 8321;

struct GridDocument : ScoreDocument {
  GridDocument() {
    auto properties = std::make_unique<IPropertiesOwner>();
    // The options are declared and handed to the document before the part and its grid are made,
    // so the grid finds them from the start.
    properties->CreatePropertySet(false);
    properties->DeclareInt(kStartingNumber, false, 1);
    properties->DeclareInt(kPlayAsWritten, false, 0);
    doc.SetProperties(std::move(properties));
    part = AddPart("Piano");
    grid = part->GetGrid();
  }
  CEditTransaction& Transaction() { return doc.GetTransaction(); }
  CUndoHistory& History() { return doc.GetUndoHistory(); }
  // A refused value fails the running test, so callers need not check.
  void SetOption(int id, int value) { EXPECT_TRUE(doc.GetProperties()->SetPropInt(id, value)); }
  // Grows the grid to the given shape, undoably.
  void Shape(int staves, int systems) {
    while (grid->GetStaffCount() < staves) grid->InsertStaff(Transaction(), kRegularStaff, grid->GetStaffCount());
    while (grid->GetSystemCount() < systems) grid->InsertSystem(Transaction(), grid->GetSystemCount(), 0);
  }

  // Set once by the constructor and not freed here; both point into the score.
  CPart* part = nullptr;
  CSystemManager* grid = nullptr;
};

// The first broken link of the grid, or empty when every link holds: column i
// and staff i know index i, neighbouring columns share their barline and the
// barline knows both, and every cell's measure knows its column and staff.
inline std::string CheckGrid(const CSystemManager& grid) {
  std::ostringstream problem;
  for (int s = 0; s < grid.GetStaffCount(); ++s) {
    const CStaff* staff = grid.GetStaff(s);
    // The null test comes first, as the other conditions dereference the staff.
    if (!staff || staff->GetStaffNumber() != s || staff->GetIndex() != s) return "staff " + std::to_string(s);
    // Checked before the cells, which are looked up through the staff's slots further down.
    if (staff->GetMeasureCount() != grid.GetSystemCount()) return "slots of staff " + std::to_string(s);
  }
  for (int c = 0; c < grid.GetSystemCount(); ++c) {
    const CSystem* system = grid.GetSystem(c);
    const std::string at = " of column " + std::to_string(c);
    if (!system || system->GetIndex() != c || system->GetManager() != &grid) return "index" + at;
    const CBarlineChunk* left = system->GetLeftBarline();
    const CBarlineChunk* right = system->GetRightBarline();
    if (!left || !right) return "barline missing" + at;
    if (left->GetRightSystem() != system || right->GetLeftSystem() != system) return "barline link" + at;
    // For the last column this index is one past the end, and the null it yields marks that column
    // as the last.
    const CSystem* next = grid.GetSystem(c + 1);
    if (next && next->GetLeftBarline() != right) return "shared barline" + at;
    // The outer barlines have a column on one side only: the last has none to its right, the first
    // none to its left.
    if (!next && right->GetRightSystem()) return "end barline" + at;
    if (c == 0 && left->GetLeftSystem()) return "start barline" + at;
    // Bar numbers run on from the first barline, a multi-bar rest counting
    // its bars.
    const int32_t bars = system->GetMultiRestCount() >= 2 ? system->GetMultiRestCount() : 1;
    // If the left barline has number 5, a rest of 4 bars puts 9 on the right one, while a count of
    // 0 or 1 puts 6 there.
    if (right->GetBarNumber() != left->GetBarNumber() + bars) return "bar number" + at;
    if (system->GetMeasureCount() != grid.GetStaffCount()) return "slots" + at;
    for (int s = 0; s < grid.GetStaffCount(); ++s) {
      const CMeasure* measure = system->GetMeasure(s);
      if (!measure) return "empty cell" + at;
      if (measure->GetSystem() != system || measure->GetStaff() != grid.GetStaff(s)) return "cell links" + at;
      // A cell is reachable through its column and through its staff, and both ways must end at
      // the same object.
      if (grid.GetStaff(s)->GetMeasure(c) != measure) return "staff slot" + at;
    }
  }
  return {};
}

inline void DescribeBarline(std::ostream& out, const CBarlineChunk* barline) {
  // A missing barline gets a sign of its own, so a broken grid can still be described and
  // compared.
  if (!barline) {
    out << "-";
    return;
  }
  out << barline->GetId() << "[";
  for (int p = 0; p < 4; ++p) out << barline->GetParam(p) << ",";
  out << barline->GetEndingNumbers() << "," << barline->GetEndingClose();
  // The jumps are written in their stored order, so a swapped pair changes the text too.
  for (int j = 0; j < barline->GetJumpCount(); ++j) {
    const CJumpChunk* jump = barline->GetJump(j);
    out << " j" << jump->GetId() << ":" << jump->GetKind() << ":" << jump->GetPositionCode() << ":"
        << jump->GetOffset() << ":" << jump->IsHidden();
  }
  out << "]";
}

// Every id and setting the grid holds, in order.
inline std::string DescribeGrid(const CSystemManager& grid) {
  std::ostringstream out;
  for (int s = 0; s < grid.GetStaffCount(); ++s) {
    const CStaff* staff = grid.GetStaff(s);
    // The cast makes the stream write the byte as a number and not as a character.
    out << "staff " << staff->GetId() << " kind " << staff->GetOssiaKind() << " '" << staff->GetOwnName() << "' '"
        << staff->GetOwnAbbreviation() << "' t" << staff->GetInstrumentIndex() << " b" << staff->GetBracketFlags()
        << " m" << int(staff->GetPercussionMaps().bytes[3]) << "\n";
  }
  for (int c = 0; c < grid.GetSystemCount(); ++c) {
    const CSystem* system = grid.GetSystem(c);
    out << "column " << system->GetId() << " w" << system->GetWidth() << " r" << system->GetMultiRestCount();
    // The bound is inclusive, so a parameter numbered above it would not show up in a comparison.
    for (int p = 0; p <= kSystemMetreFlag; ++p) out << " p" << system->GetParam(p);
    out << " bar " << system->GetStartBarNumber();
    // A borrowed signature is written as well. The word "own" tells the columns that hold one from
    // those that share it.
    if (const CTimeSignatureChunk* signature = system->GetTimeSignature()) {
      out << " sig " << signature->GetId() << " " << signature->GetNumerator() << "/"
          << signature->GetStoredDenominator() << (system->OwnsTimeSignature() ? " own" : "");
    }
    out << " left ";
    // An inner barline appears twice, as the right one of a column and the left one of the next,
    // so a broken share shows in the text.
    DescribeBarline(out, system->GetLeftBarline());
    out << " right ";
    DescribeBarline(out, system->GetRightBarline());
    out << " measures";
    for (int s = 0; s < system->GetMeasureCount(); ++s) {
      const CMeasure* measure = system->GetMeasure(s);
      // An empty slot is written as 0h, which keeps the remaining slots in their places.
      out << " " << (measure ? measure->GetId() : 0u) << (measure && measure->IsVisible() ? "v" : "h");
    }
    out << "\n";
  }
  return out.str();
}
