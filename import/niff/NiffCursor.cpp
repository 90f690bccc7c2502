// Cursors over the index of a NIFF file: eight independent positions, each a
// page, a system, a staff and a chunk of that staff.

#include "import/niff/NiffRead.h"

namespace {

// The element a seek lands on among count elements from current, or -1; -4
// for an index beyond the count.
int SeekTarget(int current, int count, int target) {
  if (target >= 0) return target < count ? target : CNiffRead::kNone;
  switch (target) {
    case CNiffRead::kLast: return count > 0 ? count - 1 : -1;
    // A current of -1 means nothing is chosen yet, so next then lands on element 0, while previous
    // finds nothing.
    case CNiffRead::kNext: return current + 1 < count ? current + 1 : -1;
    case CNiffRead::kPrevious: return current > 0 ? current - 1 : -1;
    default: return -1;
  }
}

}  // namespace

// The gate for every cursor number passed in: out of range or not allocated gives null, which
// callers turn into an error code or an empty result.
const TNiffCursor* CNiffRead::Cursor(int cursor) const {
  if (cursor < 0 || cursor >= kCursorCount || !m_cursors[cursor].inUse) return nullptr;
  return &m_cursors[cursor];
}

int CNiffRead::AllocCursor() {
  for (int i = 0; i < kCursorCount; ++i) {
    if (!m_cursors[i].inUse) {
      // The slot is reset before it is handed out, so nothing of its former position, nor a
      // half-done chunk walk, reaches the new owner.
      m_cursors[i] = TNiffCursor{};
      m_cursors[i].inUse = true;
      ++m_cursorsInUse;
      return i;
    }
  }
  return kNoMemory;
}

int CNiffRead::FreeCursor(int cursor) {
  // A cursor that is already free is refused, which keeps m_cursorsInUse from being lowered twice
  // for one slot.
  if (!Cursor(cursor)) return kNotNiff;
  m_cursors[cursor].inUse = false;
  --m_cursorsInUse;
  return kOk;
}

int CNiffRead::CloneCursor(int cursor) {
  if (!Cursor(cursor)) return kNotNiff;
  const int copy = AllocCursor();
  // The whole state is copied, the current chunk included, so the copy goes on from the same place
  // and then moves independently. The inUse flag stays true because the source is in use too.
  if (copy >= 0) m_cursors[copy] = m_cursors[cursor];
  return copy;
}

int CNiffRead::SeekPage(int cursor, int target) {
  if (!Cursor(cursor)) return kNotNiff;
  TNiffCursor& c = m_cursors[cursor];
  const int index = SeekTarget(c.page, static_cast<int>(m_pages.size()), target);
  // An index beyond the count leaves the cursor where it was. This differs from passing kNone as
  // the target, for which SeekTarget answers -1 and the position is cleared below.
  if (index == kNone) return kNone;
  if (target == kNone) c.page = -1;
  // Stepping past either end also changes nothing, so a loop that seeks kNext until the answer is
  // negative leaves the cursor on the last element.
  if (index < 0 && target != kNone) return -1;
  if (index >= 0) c.page = index;
  // System, staff and chunk only have meaning within the page, so a successful seek drops them,
  // even one to the same page.
  c.system = c.staff = -1;
  c.walking = false;
  c.chunk.reset();
  return index;
}

int CNiffRead::SeekSystem(int cursor, int target) {
  if (!Cursor(cursor)) return kNotNiff;
  if (m_pages.empty()) return -1;
  TNiffCursor& c = m_cursors[cursor];
  // Without a chosen page the first one is used, but it is stored in the cursor only once the seek
  // has found a system.
  const int page = c.page < 0 ? 0 : c.page;
  const int index = SeekTarget(c.system, m_pages[static_cast<size_t>(page)].systemCount, target);
  if (index == kNone) return kNone;
  if (target == kNone) c.system = -1;
  if (index < 0 && target != kNone) return -1;
  if (index >= 0) {
    c.page = page;
    c.system = index;
  }
  c.staff = -1;
  c.walking = false;
  c.chunk.reset();
  return index;
}

int CNiffRead::SeekStaff(int cursor, int target) {
  if (!Cursor(cursor)) return kNotNiff;
  if (m_pages.empty()) return -1;
  TNiffCursor& c = m_cursors[cursor];
  const int page = c.page < 0 ? 0 : c.page;
  const int system = c.system < 0 ? 0 : c.system;
  const TNiffPageRecord& pageRecord = m_pages[static_cast<size_t>(page)];
  // Guards the lookup below when system 0 was only assumed and the page holds no systems.
  if (system >= pageRecord.systemCount) return -1;
  // Cursor positions count within their parent, records within the whole file: on a page whose
  // firstSystem is 3, system 1 is record 4.
  const TNiffSystemRecord& systemRecord = m_systems[static_cast<size_t>(pageRecord.firstSystem + system)];
  const int index = SeekTarget(c.staff, systemRecord.staffCount, target);
  if (index == kNone) return kNone;
  if (target == kNone) c.staff = -1;
  if (index < 0 && target != kNone) return -1;
  if (index >= 0) {
    c.page = page;
    c.system = system;
    c.staff = index;
  }
  c.walking = false;
  c.chunk.reset();
  return index;
}

// The position within the system, -1 when no staff is chosen; GetScoreStaffIndex gives the staff's
// number in the score instead.
int CNiffRead::GetStaffIndex(int cursor) const {
  const TNiffCursor* c = Cursor(cursor);
  return c ? c->staff : kNotNiff;
}

namespace {

// The record indexes of a cursor's system and staff, -1 where it has none.
struct TRecordIndexes {
  int system = -1;
  int staff = -1;
};

}  // namespace

// Takes the result of Cursor() as it is: a null cursor gives -1 for both indexes, so the callers
// need test only the index they use.
static TRecordIndexes RecordsOf(const TNiffCursor* c, const std::vector<TNiffPageRecord>& pages,
                                const std::vector<TNiffSystemRecord>& systems) {
  TRecordIndexes r;
  if (!c || c->page < 0 || c->system < 0) return r;
  r.system = pages[static_cast<size_t>(c->page)].firstSystem + c->system;
  if (c->staff >= 0) r.staff = systems[static_cast<size_t>(r.system)].firstStaff + c->staff;
  return r;
}

std::optional<TNiffChunk> CNiffRead::NextStaffChunk(int cursor, int mode) {
  const TRecordIndexes r = RecordsOf(Cursor(cursor), m_pages, m_systems);
  if (r.staff < 0) return std::nullopt;
  TNiffCursor& c = m_cursors[cursor];
  // Restarting only forgets the walk and answers no chunk; the next call with another mode gives
  // the staff's first chunk.
  if (mode == kNone) {
    c.walking = false;
    c.chunk.reset();
    return std::nullopt;
  }
  const TNiffChunk& list = m_staves[static_cast<size_t>(r.staff)].list;
  // Walking without a chunk means the end was reached. Without this test the null chunk would
  // start the list again, and loops that run until no chunk comes would not end there.
  if (c.walking && !c.chunk) return std::nullopt;
  c.chunk = NextSubChunk(list, c.walking ? &*c.chunk : nullptr);
  c.walking = true;
  return c.chunk;
}

std::optional<TNiffChunk> CNiffRead::GetCurrentChunk(int cursor) const {
  const TNiffCursor* c = Cursor(cursor);
  return c ? c->chunk : std::nullopt;
}

std::optional<TNiffTag> CNiffRead::FindTagInCurrentChunk(int cursor, uint8_t id) const {
  const auto chunk = GetCurrentChunk(cursor);
  return chunk ? FindTag(*chunk, id) : std::nullopt;
}

TNiffSize CNiffRead::GetPageSize(int cursor) const {
  const TNiffCursor* c = Cursor(cursor);
  return c && c->page >= 0 ? m_pages[static_cast<size_t>(c->page)].size : TNiffSize{};
}

TNiffRect CNiffRead::GetSystemRect(int cursor) const {
  const TRecordIndexes r = RecordsOf(Cursor(cursor), m_pages, m_systems);
  return r.system >= 0 ? m_systems[static_cast<size_t>(r.system)].rect : TNiffRect{};
}

TNiffRect CNiffRead::GetStaffRect(int cursor) const {
  const TRecordIndexes r = RecordsOf(Cursor(cursor), m_pages, m_systems);
  return r.staff >= 0 ? m_staves[static_cast<size_t>(r.staff)].rect : TNiffRect{};
}

int CNiffRead::GetScoreStaffIndex(int cursor) const {
  const TRecordIndexes r = RecordsOf(Cursor(cursor), m_pages, m_systems);
  return r.staff >= 0 ? m_staves[static_cast<size_t>(r.staff)].scoreStaff : -1;
}

// Reads tag 1 of the current chunk. On a missing or short tag both values stay 0, which callers
// that ignore the result rely on.
bool CNiffRead::GetPlacement(int cursor, int& x, int& y) const {
  x = y = 0;
  const auto tag = FindTagInCurrentChunk(cursor, 1);
  const auto px = tag ? ReadTagField(*tag, 0, 2) : std::nullopt;
  const auto py = tag ? ReadTagField(*tag, 2, 2) : std::nullopt;
  if (!px || !py) return false;
  // The fields are signed 16-bit values: a stored 65526 is -10, a place to the left of the
  // reference point.
  x = static_cast<int16_t>(*px);
  y = static_cast<int16_t>(*py);
  return true;
}
