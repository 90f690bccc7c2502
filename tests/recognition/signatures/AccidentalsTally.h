#pragma once
// Accidentals in front of the drawn note heads of painted pages: every head
// the painter drew with a sign in front is handed to the accidental finder
// with the staves that stave detection found.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "recognition/signatures/HeadAccidentals.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/SystemPage.h"
#include "support/TruthPage.h"

struct TAccidentalTally {
  int drawn = 0;
  int found = 0;     // the drawn code over the drawn sign
  int wrong = 0;     // another code, or a box off the sign
  int plain = 0;     // heads drawn without a sign
  int invented = 0;  // of those, heads given one
};

inline TRleRect AccidentalRleBox(const TInkBox& b) {
  TRleRect r;
  r.Set(b.left, b.top, b.right + 1, b.bottom + 1);
  return r;
}

// Shares at least half of the smaller box.
inline bool AccidentalCovers(const TRleRect& a, const TInkBox& drawn) {
  const TRleRect b = AccidentalRleBox(drawn);
  TRleRect common;
  if (!IntersectRleRects(common, a, b)) return false;
  const int64_t shared = int64_t{common.right - common.left} * (common.bottom - common.top);
  const int64_t areaA = int64_t{a.right - a.left} * (a.bottom - a.top);
  const int64_t areaB = int64_t{b.right - b.left} * (b.bottom - b.top);
  return 2 * shared >= std::min(areaA, areaB);
}

// The found stave whose middle line lies nearest the row at that column.
inline const TStaveRecord* AccidentalStaveAt(const TStaveTable& table, int x, int y) {
  const TStaveRecord* best = nullptr;
  int distance = std::numeric_limits<int>::max();
  for (int s = 0; s < table.count; ++s) {
    TStaffLines lines;
    lines.x = x;
    lines.count = 5;
    InterpolateStaffLines(lines, table.staves[s]);
    const int d = std::abs(lines.GetLineY(2) - y);
    if (d < distance) distance = d, best = &table.staves[s];
  }
  return best;
}

inline void TallyAccidentals(const CTruthPage& truth, TAccidentalTally& tally) {
  SystemPage page(truth.Width(), truth.Height());
  truth.CopyTo(page.page);
  const TStaveTable& staves = page.Analyse();
  ASSERT_GT(staves.count, 0);
  const CHeadAccidentals finder(page.pageRun.State());
  std::vector<uint16_t> buffer(static_cast<size_t>(std::max(truth.Width(), truth.Height())));
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  for (size_t i = 0; i < symbols.size(); ++i) {
    const TTruthSymbol& head = symbols[i];
    if (head.kind != ETruthKind::kNoteHead) continue;
    // The sign drawn just before the head, on its stave and step.
    const TTruthSymbol* sign = nullptr;
    if (i > 0 && symbols[i - 1].kind == ETruthKind::kAccidental && symbols[i - 1].stave == head.stave &&
        symbols[i - 1].step == head.step) {
      sign = &symbols[i - 1];
    }
    TRleRect box = AccidentalRleBox(head.box);
    auto centre = static_cast<uint16_t>((box.top + box.bottom) / 2);
    const TStaveRecord* stave = AccidentalStaveAt(staves, box.left, centre);
    ASSERT_NE(stave, nullptr);
    const bool any = finder.FindHeadAccidentals(&box, &centre, 1, buffer.data(), *stave);
    if (!sign) {
      ++tally.plain;
      if (any) ++tally.invented;
      continue;
    }
    ++tally.drawn;
    if (any && centre == sign->code && AccidentalCovers(box, sign->box)) {
      ++tally.found;
    } else {
      ++tally.wrong;
    }
  }
}

// The heads of each chord of a chord page, from the highest, handed to the
// finder together as the stem does: a head right of the stem searches from
// the stem's left edge.
inline void TallyChordAccidentals(const CTruthPage& truth, TAccidentalTally& tally) {
  SystemPage page(truth.Width(), truth.Height());
  truth.CopyTo(page.page);
  const TStaveTable& staves = page.Analyse();
  ASSERT_GT(staves.count, 0);
  std::vector<uint16_t> buffer(static_cast<size_t>(std::max(truth.Width(), truth.Height())));
  struct THead {
    const TTruthSymbol* head;
    const TTruthSymbol* sign;
  };
  std::vector<THead> chord;
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  for (size_t i = 0; i < symbols.size(); ++i) {
    const TTruthSymbol& symbol = symbols[i];
    if (symbol.kind == ETruthKind::kNoteHead) {
      const bool signed_ = i + 1 < symbols.size() && symbols[i + 1].kind == ETruthKind::kAccidental &&
                           symbols[i + 1].step == symbol.step;
      chord.push_back({&symbol, signed_ ? &symbols[i + 1] : nullptr});
      continue;
    }
    if (symbol.kind != ETruthKind::kStem || chord.empty()) continue;
    const int stemLeft = symbol.box.left;
    std::vector<TRleRect> boxes;
    std::vector<uint16_t> values;
    for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
      TRleRect box = AccidentalRleBox(it->head->box);
      if (box.left >= stemLeft) box.left = static_cast<int16_t>(stemLeft);
      values.push_back(static_cast<uint16_t>((box.top + box.bottom) / 2));
      boxes.push_back(box);
    }
    const TStaveRecord* stave = AccidentalStaveAt(staves, boxes.front().left, values.front());
    ASSERT_NE(stave, nullptr);
    CHeadAccidentals(page.pageRun.State())
        .FindHeadAccidentals(boxes.data(), values.data(), static_cast<int>(boxes.size()), buffer.data(), *stave);
    for (size_t k = 0; k < boxes.size(); ++k) {
      const THead& h = chord[chord.size() - 1 - k];
      if (!h.sign) {
        ++tally.plain;
        if (values[k] != 0) ++tally.invented;
        continue;
      }
      ++tally.drawn;
      if (values[k] == h.sign->code && AccidentalCovers(boxes[k], h.sign->box)) {
        ++tally.found;
      } else {
        ++tally.wrong;
      }
    }
    chord.clear();
  }
}

inline void ReportAccidentals(const char* name, const TAccidentalTally& t) {
  std::printf("[ accidentals %s ] drawn %d found %d wrong %d; plain heads %d given one %d\n", name, t.drawn, t.found,
              t.wrong, t.plain, t.invented);
}

inline void AddAccidentals(TAccidentalTally& to, const TAccidentalTally& one) {
  to.drawn += one.drawn, to.found += one.found, to.wrong += one.wrong;
  to.plain += one.plain, to.invented += one.invented;
}

