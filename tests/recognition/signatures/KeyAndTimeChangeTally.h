#pragma once
// Key and time changes right of a barline inside a stave, read from drawn
// pages: each stave holds one change after its first barline (see the truth
// page's key-and-time table), naturals cancelling the old key before the
// new one.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "recognition/page/StaffLines.h"
#include "recognition/pipeline/SystemPage.h"
#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/symbols/LocPage.h"
#include "support/TruthPage.h"

// What one stave's change should give, and the inputs its barline hands the
// reader.
struct TStaveChange {
  int stave = -1;    // found stave
  int barline = 0;   // the column right of the barline
  int oldKey = 0;    // key code in force
  int newKey = 0;    // expected key code out
  int naturals = 0;  // drawn cancelling naturals
  int time = 0;      // expected time code
};

inline int KeyCode(int count, int flat) { return count == 0 ? 0 : count | (flat ? 0x200 : 0x100); }

struct TChangePage {
  explicit TChangePage(const CTruthPage& truth) : drawn(truth.Width(), truth.Height()) { truth.CopyTo(drawn.page); }

  int StaveAt(int y) {
    const TStaveTable& table = *drawn.pageRun.State().staveTable;
    for (int n = 0; n < table.count; ++n) {
      TStaffLines lines;
      lines.x = table.staves[n].xStart + 20;
      InterpolateStaffLines(lines, table.staves[n]);
      if (y >= lines.GetLineY(0) && y <= lines.GetLineY(4)) return n;
    }
    return -1;
  }

  // The truth's changes stave by stave, in the found staves' terms.
  std::vector<TStaveChange> Changes(const CTruthPage& truth) {
    drawn.Analyse();
    std::vector<TStaveChange> changes;
    for (size_t i = 0; i < truth.Staves().size(); ++i) {
      TStaveChange change;
      const TTruthStave& stave = truth.Staves()[i];
      change.stave = StaveAt(stave.top + 2 * stave.spacing);
      int keys = 0;
      for (const TTruthSymbol& symbol : truth.Symbols()) {
        if (symbol.stave != static_cast<int>(i)) continue;
        if (symbol.kind == ETruthKind::kBarline && change.barline == 0) change.barline = symbol.box.right + 1;
        if (symbol.kind == ETruthKind::kKeySignature && keys++ == 0) change.oldKey = KeyCode(symbol.code, symbol.second);
        if (symbol.kind == ETruthKind::kKeySignature && keys == 2) {
          change.naturals = symbol.step;
          const bool changed = KeyCode(symbol.code, symbol.second) != change.oldKey;
          change.newKey = !changed ? 0 : symbol.code == 0 ? -symbol.step : KeyCode(symbol.code, symbol.second);
        }
        if (symbol.kind == ETruthKind::kTimeSignature && change.barline != 0) {
          change.time = symbol.code * 256 + symbol.second;
        }
      }
      changes.push_back(change);
    }
    return changes;
  }

  SystemPage drawn;
};

struct TChangeTally {
  int staves = 0;
  int naturals = 0;  // cancel counts read right at the barline
  int keys = 0;
  int times = 0;
  int answers = 0;
};

inline TChangeTally ReadChanges(const CTruthPage& truth) {
  TChangePage page(truth);
  TChangeTally tally;
  TPageState& r = page.drawn.pageRun.State();
  for (const TStaveChange& c : page.Changes(truth)) {
    ++tally.staves;
    if (c.stave < 0 || c.barline == 0) continue;
    const TStaveTable& table = *r.staveTable;
    const size_t count = static_cast<size_t>(table.count);
    const size_t n = static_cast<size_t>(c.stave);
    std::vector<int> clefs(count, 1), keys(count, 0), times(count, 0);
    std::vector<TRleRect> extents(count * 9);
    keys[n] = c.oldKey;
    TRleRect region;
    region.Set(c.barline, 0, c.barline, 1);
    const int d = CKeySignatureReader(r).ReadCancelNaturals(1, c.oldKey, region, table.staves[c.stave]);
    tally.naturals += d == c.naturals;
    const bool answer = CKeySignatureReader(r).ReadKeyAndTimeAt(c.stave, c.barline, clefs, keys, times, extents);
    tally.keys += keys[n] == c.newKey;
    tally.times += times[n] == c.time;
    tally.answers += answer == (c.newKey != 0 || c.time != 0);
    if (d != c.naturals || keys[n] != c.newKey || times[n] != c.time) {
      std::printf("stave %d: naturals %d of %d, key %#x for %#x, time %#x for %#x\n", c.stave, d, c.naturals,
                  keys[n], c.newKey, times[n], c.time);
    }
  }
  return tally;
}

