/*
 * Marks how barlines, bracket groups and grand-staff groups run over the staves, working only on
 * the flags in the table and not on the staves themselves. Apply marks its target staves as one
 * run; with the window open it may then mend the groups and recompute the barlines. Repair walks
 * the table from the top with one CGroupCheck for each group kind. The barline passes go the same
 * way, and a staff that starts a run can close the run above it.
 */
#include "formatting/symbols/BracketDlg.h"

#include <algorithm>

#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// The member, start and end bits of a group kind, with each mask that
// clears the marks a place in a group must not have.
struct TGroupBits {
  uint32_t member;
  uint32_t start;
  uint32_t end;
  uint32_t all() const { return member | start | end; }
};

TGroupBits BitsOf(int32_t kind) {
  // The kind is itself the member bit, with start and end in the next two bits: 16 gives 0x10,
  // 0x20 and 0x40, and 256 gives 0x100, 0x200 and 0x400.
  const auto m = static_cast<uint32_t>(kind);
  return {m, m << 1, m << 2};
}

// Position in the list decides the role, so the pointers must come in table order. Marks that do
// not fit the role are cleared, as a staff may have held another place in an older group.
void SetRun(std::vector<uint32_t*>& flags, const TGroupBits& g) {
  const size_t n = flags.size();
  for (size_t i = 0; i < n; ++i) {
    uint32_t& f = *flags[i];
    if (n == 1) {
      f |= g.all();
    } else if (i == 0) {
      f = (f & ~g.end) | g.member | g.start;
    } else if (i + 1 == n) {
      f = (f & ~g.start) | g.member | g.end;
    } else {
      f = (f & ~(g.start | g.end)) | g.member;
    }
  }
}

void SetBarlines(uint32_t& flags, uint32_t bits) { flags = (flags & ~bracket::kBarlineBits) | bits; }

// One group kind's pass state over the staves.
class CGroupCheck {
 public:
  explicit CGroupCheck(int32_t kind) : m_bits(BitsOf(kind)) {}

  // Checks the staff after the previous one (null for the first); mends
  // when fixing. False when the staff was wrong.
  bool Step(uint32_t& flags, uint32_t* previous, bool fix) {
    const uint32_t g = flags & m_bits.all();
    if (g == m_bits.member) {
      if (m_open) return true;
      if (fix) {
        flags |= m_bits.start;
        // The staff now starts a group, so the members below it count as right. A check without
        // fixing leaves the state alone, as Repair stops at this staff.
        m_open = true;
      }
      return false;
    }
    if (g == (m_bits.member | m_bits.start)) {
      const bool wrong = m_open;
      // A start inside an open group ends the earlier group on the staff above; the fault is still
      // reported for this staff.
      if (wrong && fix && previous) *previous |= m_bits.end;
      m_open = true;
      return !wrong;
    }
    if (g == (m_bits.member | m_bits.end)) {
      if (m_open) {
        m_open = false;
        return true;
      }
      // An end without its start becomes a group of its own staff.
      if (fix) flags |= m_bits.start;
      // The group stays closed, since the mended staff holds both its start and its end.
      return false;
    }
    // No group, or a group of one staff.
    if (!m_open) return true;
    // The open group ended without an end mark, so the staff above, its last member, gets one.
    if (fix && previous) *previous |= m_bits.end;
    m_open = false;
    return false;
  }

  // A group still open after the last staff lacks its end.
  bool Finish(uint32_t* last, bool fix) {
    if (!m_open) return true;
    if (fix && last) *last |= m_bits.end;
    m_open = false;
    return false;
  }

 private:
  TGroupBits m_bits;
  bool m_open = false;
};

}  // namespace

TBracketTable BuildBracketTable(const CSystemManager& grid) {
  TBracketTable table;
  for (CStaff* staff : grid.GetStaves()) {
    // Null staves are skipped, so table indexes can differ from those of the grid.
    if (staff) table.push_back({staff, staff->GetBracketFlags()});
  }
  return table;
}

std::vector<size_t> CBracketDlg::Targets(bool selectionOnly) const {
  std::vector<size_t> targets;
  if (!selectionOnly) {
    for (size_t i = 0; i < m_table.size(); ++i) targets.push_back(i);
    return targets;
  }
  for (const int32_t index : selection) {
    // The limit counts valid entries before duplicates are removed.
    if (targets.size() == kMaxSelection) break;
    if (index >= 0 && static_cast<size_t>(index) < m_table.size()) targets.push_back(static_cast<size_t>(index));
  }
  // Sorted and made unique because Apply takes the first and last target as the ends of the run.
  std::sort(targets.begin(), targets.end());
  targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
  return targets;
}

int32_t CBracketDlg::Apply(int32_t kind, bool selectionOnly, bool add) {
  const std::vector<size_t> targets = Targets(selectionOnly);
  std::vector<uint32_t*> flags;
  // The pointers hold as long as the table is not resized, and nothing in Apply resizes it.
  for (const size_t i : targets) flags.push_back(&m_table[i].flags);
  if (kind == kClearGroups) {
    for (uint32_t* f : flags) *f &= ~bracket::kGroupBits;
  } else if (kind == kBarlines) {
    const size_t n = flags.size();
    for (size_t i = 0; i < n; ++i) {
      uint32_t& f = *flags[i];
      if (!add) {
        f &= ~bracket::kBarlineBits;
      } else if (n == 1) {
        SetBarlines(f, 7);
      } else if (i == 0) {
        // Bit 1 is member, 2 start and 4 end, so a run over three staves becomes 3, 1, 5 and a
        // single staff 7.
        f = (f & ~4u) | 3u;
      } else if (i + 1 == n) {
        f = (f & ~2u) | 5u;
      } else {
        f = (f & ~6u) | 1u;
      }
    }
  } else if (kind == kBracket || kind == kGrandStaff) {
    if (add) {
      SetRun(flags, BitsOf(kind));
    } else {
      for (uint32_t* f : flags) *f &= ~BitsOf(kind).all();
    }
  } else {
    return 0;
  }
  if (windowOpen) {
    // A selection with gaps can leave broken groups. Bracketing staves 0 and 2 of three unmarked
    // ones gives a start and an end with a gap between, which Repair turns into two groups of one
    // staff.
    if (selectionOnly && repair) (void)Repair(true);
    if (barlineMode != kBarlinesAsMarked) {
      // Rewrites the barline bits of the whole table, including any that this call has just set.
      ApplyBarlineMode(barlineMode);
    } else if (kind == kBarlines) {
      NormaliseBarlineRuns();
    }
  }
  return static_cast<int32_t>(flags.size());
}

int32_t CBracketDlg::Repair(bool fix) {
  CGroupCheck brackets(kBracket);
  CGroupCheck grandStaves(kGrandStaff);
  int32_t wrong = -1;
  uint32_t* previous = nullptr;
  for (size_t i = 0; i < m_table.size(); ++i) {
    uint32_t& f = m_table[i].flags;
    bool right = brackets.Step(f, previous, fix);
    // A bracket group inside a grand staff starts and ends with a part of it.
    if ((f & 0x20) && (f & 0x100) && !(f & 0x200)) {
      right = false;
      // Must come before the grand-staff step below, which then sees the new start and closes the
      // grand staff above it.
      if (fix) f |= 0x200;
    }
    if ((f & 0x40) && (f & 0x100) && !(f & 0x400)) {
      right = false;
      if (fix) f |= 0x400;
    }
    // Step stands first in the expression so that it runs, and keeps its open state current, even
    // when this staff is already known to be wrong.
    right = grandStaves.Step(f, previous, fix) && right;
    if (!right) {
      wrong = static_cast<int32_t>(i);
      if (!fix) return wrong;
    }
    previous = &f;
  }
  const bool closed = brackets.Finish(previous, fix);
  if (!(grandStaves.Finish(previous, fix) && closed) && !m_table.empty()) wrong = static_cast<int32_t>(m_table.size() - 1);
  return wrong;
}

void CBracketDlg::ApplyBarlineMode(int32_t mode) {
  if (m_table.empty()) return;
  if (mode == kBarlinesAlone) {
    for (TBracketEntry& entry : m_table) SetBarlines(entry.flags, 7);
    return;
  }
  if (mode != kBarlinesByGroup) return;
  for (size_t i = 0; i < m_table.size(); ++i) {
    uint32_t& f = m_table[i].flags;
    // A run starts where membership of either group kind differs from the staff above, or where a
    // group starts. A bracket over the first two of four staves gives barline bits 3, 5, 3, 5.
    const bool newRun = i == 0 || (f & 0x110) != (m_table[i - 1].flags & 0x110) || (f & 0x220) != 0;
    if (newRun && i > 0) m_table[i - 1].flags |= 4;
    SetBarlines(f, newRun ? 3 : 1);
  }
  m_table.back().flags |= 4;
}

// Goes from the top down because each staff is judged by the one above after that one was settled.
// Bits 3, 1, 7, 0 become 3, 5, 7, 7.
void CBracketDlg::NormaliseBarlineRuns() {
  for (size_t i = 0; i < m_table.size(); ++i) {
    uint32_t& f = m_table[i].flags;
    uint32_t* previous = i > 0 ? &m_table[i - 1].flags : nullptr;
    const uint32_t b = f & bracket::kBarlineBits;
    if (b == 3 || b == 7) {
      if (previous && (*previous & 1)) *previous |= 4;
    } else if (b == 0 || b == 1 || b == 5) {
      const bool joins = previous && (*previous & 1) && !(*previous & 4);
      SetBarlines(f, joins ? 1 : 3);
    }
  }
  if (!m_table.empty() && (m_table.back().flags & 1)) m_table.back().flags |= 4;
}
