// The index of a NIFF file's data section: pages, systems and staves with
// their rectangles, from the staff headers or laid out from the time slices.

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "import/niff/NiffRead.h"

namespace {

constexpr uint8_t kTagPlacement = 1;
constexpr uint8_t kTagSubject = 2;
constexpr uint8_t kIndexTagHeight = 17;
constexpr uint8_t kTagScoreStaff = 18;
constexpr uint8_t kTagStemLength = 22;
constexpr uint8_t kIndexTagWidth = 48;
constexpr uint8_t kIndexMeasureStart = 1;

}  // namespace

// Looks at the first sub-chunk only. A header that comes later in the list counts as missing.
std::optional<TNiffChunk> CNiffRead::FirstSubChunk(const TNiffChunk& list, uint32_t id) const {
  const auto first = NextSubChunk(list, nullptr);
  return first && first->id == id ? first : std::nullopt;
}

// Clears found when the tag is missing or too short, but never sets it. A caller sets it to 1
// once, reads several tags and tests it at the end. The value is signed, and a missing one reads
// as 0.
int16_t CNiffRead::TagValue(const TNiffChunk& chunk, uint8_t id, int& found) const {
  const auto tag = FindTag(chunk, id);
  const auto value = tag ? ReadTagField(*tag, 0, 2) : std::nullopt;
  if (!value) found = 0;
  return static_cast<int16_t>(value.value_or(0));
}

// Fills three flat vectors from the nested page, system and staff lists. The data section has to
// be the chunk right after the setup section. Lists of other types are skipped at each level.
int CNiffRead::BuildIndex() {
  if (!m_setup) return kBadData;
  const auto data = NextChunk(*m_setup);
  if (!data || ListType(*data) != NiffId("data")) return kBadData;
  try {
    for (auto page = NextSubChunk(*data, nullptr); page; page = NextSubChunk(*data, &*page)) {
      if (ListType(*page) != NiffId("page")) continue;
      // The sizes of the vectors serve as indices. This page's systems are appended next and in
      // one run, so firstSystem plus systemCount describes them.
      TNiffPageRecord pageRecord{{}, static_cast<int>(m_systems.size()), 0, *page};
      for (auto system = NextSubChunk(*page, nullptr); system; system = NextSubChunk(*page, &*system)) {
        if (ListType(*system) != NiffId("syst")) continue;
        // The page is pushed only after its systems, so m_pages.size() is already the index it
        // will get. The same holds for a staff and its system below. Pushing a record earlier
        // would shift these links by one.
        TNiffSystemRecord systemRecord{{}, static_cast<int>(m_pages.size()), static_cast<int>(m_staves.size()), 0, *system};
        for (auto staff = NextSubChunk(*system, nullptr); staff; staff = NextSubChunk(*system, &*staff)) {
          if (ListType(*staff) != NiffId("staf")) continue;
          TNiffStaffRecord staffRecord{{}, static_cast<int>(m_systems.size()), -1, *staff};
          if (const auto header = FirstSubChunk(*staff, NiffId("sthd"))) {
            int found = 1;
            // A staff without a header or without this tag keeps scoreStaff at -1.
            const int16_t index = TagValue(*header, kTagScoreStaff, found);
            if (found) staffRecord.scoreStaff = index;
          }
          m_staves.push_back(staffRecord);
          ++systemRecord.staffCount;
        }
        m_systems.push_back(systemRecord);
        ++pageRecord.systemCount;
      }
      m_pages.push_back(pageRecord);
    }
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  // The loops end in the same way at the end of a list and at a damaged chunk; only m_damage tells
  // the two apart.
  if (m_damage >= 0) return kBadData;
  if (m_pages.empty() || m_systems.empty() || m_staves.empty()) return kNoMemory;
  return kOk;
}

// Needs the index from BuildIndex. Page sizes come first because TimeSliceLayout fits staves into
// them, then staff rectangles, then system rectangles built from the staves.
int CNiffRead::ComputeGeometry() {
  for (TNiffPageRecord& page : m_pages) {
    const auto header = FirstSubChunk(page.list, NiffId("pghd"));
    if (!header) return kBadData;
    int found = 1;
    page.size = {TagValue(*header, kIndexTagWidth, found), TagValue(*header, kIndexTagHeight, found)};
    if (!found) return kNoGraphics;
  }
  bool complete = true;
  if (const int code = HeaderPlacementGeometry(complete); code < 0) return code;
  if (!complete) {
    // One staff without a full placement is enough to lay out every staff again, replacing the
    // rectangles already read from headers, so the two sources are never mixed.
    if (const int code = TimeSliceLayout(); code < 0) return code;
  }
  for (TNiffSystemRecord& system : m_systems) {
    if (system.staffCount == 0) continue;
    const auto first = m_staves.begin() + system.firstStaff;
    const auto last = first + (system.staffCount - 1);
    // Top and bottom come from the first and last staff, which relies on the staves being stored
    // from top to bottom. Left and right are widened over all of them in the loop.
    system.rect = {first->rect.left, first->rect.top, first->rect.right, last->rect.bottom};
    for (auto staff = first; staff <= last; ++staff) {
      system.rect.left = std::min(system.rect.left, staff->rect.left);
      system.rect.right = std::max(system.rect.right, staff->rect.right);
    }
  }
  if (m_fromCreator) {
    // For files that carry the creator mark, each staff is stretched to the right edge of its
    // system. This has to follow the loop that computes that edge.
    for (TNiffStaffRecord& staff : m_staves) staff.rect.right = m_systems[static_cast<size_t>(staff.system)].rect.right;
  }
  return m_damage >= 0 ? kBadData : kOk;
}

int CNiffRead::HeaderPlacementGeometry(bool& complete) {
  for (TNiffStaffRecord& staff : m_staves) {
    const auto header = FirstSubChunk(staff.list, NiffId("sthd"));
    if (!header) return kBadData;
    int found = 1;
    const auto placement = FindTag(*header, kTagPlacement);
    const auto x = placement ? ReadTagField(*placement, 0, 2) : std::nullopt;
    const auto y = placement ? ReadTagField(*placement, 2, 2) : std::nullopt;
    const int32_t width = TagValue(*header, kIndexTagWidth, found);
    const int32_t height = TagValue(*header, kIndexTagHeight, found);
    if (!found || !x || !y) {
      // The loop goes on after an incomplete staff, so a later staff with no header at all is
      // still reported as bad data.
      complete = false;
      continue;
    }
    const int32_t left = static_cast<int16_t>(*x);
    const int32_t top = static_cast<int16_t>(*y);
    // The edges are inclusive: left 10 and width 100 give right 109.
    staff.rect = {left, top, left + width - 1, top + height - 1};
  }
  return kOk;
}

// Estimates a staff's size from its measure starts: the width from the sum of their x offsets, the
// height from the mean of their y offsets. Fails with kNoGraphics when a stem or time slice lacks
// its layout tags, and with kBadData when there is no measure start.
int CNiffRead::MeasureStaffFromTimeSlices(const TNiffStaffRecord& staff, int64_t& width, int64_t& height) {
  std::array<int64_t, 256> sums{};
  int64_t vertical = 0;
  int64_t count = 0;
  const auto header = NextSubChunk(staff.list, nullptr);
  for (auto chunk = header ? NextSubChunk(staff.list, &*header) : std::nullopt; chunk;
       chunk = NextSubChunk(staff.list, &*chunk)) {
    if (chunk->id == NiffId("stem")) {
      if (!FindTag(*chunk, kIndexTagHeight) || !FindTag(*chunk, kTagStemLength)) return kNoGraphics;
      continue;
    }
    if (chunk->id != NiffId("tmsl")) continue;
    const auto placement = FindTag(*chunk, kTagPlacement);
    const auto x = placement ? ReadTagField(*placement, 0, 2) : std::nullopt;
    const auto y = placement ? ReadTagField(*placement, 2, 2) : std::nullopt;
    // Tested before the slice type, so a slice that isn't a measure start must have a placement
    // too.
    if (!x || !y) return kNoGraphics;
    if (ReadField(*chunk, 0, 1) != kIndexMeasureStart) continue;
    const auto subject = FindTag(*chunk, kTagSubject);
    const auto which = subject ? ReadTagField(*subject, 0, 1) : std::nullopt;
    const int64_t dx = static_cast<int16_t>(*x);
    // A start with a subject tag advances that subject's sum only; one without advances all 256.
    // Offsets of 200 and 300 without a subject and 50 for subject 2 give 550 for subject 2 and 500
    // for the others, so the width is 550.
    if (which) {
      sums[*which] += dx;
    } else {
      for (int64_t& sum : sums) sum += dx;
    }
    vertical += static_cast<int16_t>(*y);
    ++count;
  }
  if (count == 0) return kBadData;
  width = std::max<int64_t>(0, *std::max_element(sums.begin(), sums.end()));
  // Rounds the mean to the nearest whole number, halves upward: 40 and 41 give 40.5 and then 41.
  height = static_cast<int64_t>(std::floor(static_cast<double>(vertical) / static_cast<double>(count) + 0.5));
  return kOk;
}

// Stacks the staves of each page with equal gaps, and a second gap between systems. All staves of
// a page are measured before one is placed, since the margin and the gap depend on the totals.
int CNiffRead::TimeSliceLayout() {
  for (const TNiffPageRecord& page : m_pages) {
    if (page.systemCount == 0) return kBadData;
    const auto systems = std::span(m_systems).subspan(static_cast<size_t>(page.firstSystem), static_cast<size_t>(page.systemCount));
    std::vector<std::pair<int64_t, int64_t>> sizes;
    int64_t widest = 0;
    int64_t heights = 0;
    for (const TNiffSystemRecord& system : systems) {
      for (int i = 0; i < system.staffCount; ++i) {
        int64_t width = 0;
        int64_t height = 0;
        if (const int code = MeasureStaffFromTimeSlices(m_staves[static_cast<size_t>(system.firstStaff + i)], width, height); code < 0) {
          return code;
        }
        sizes.emplace_back(width, height);
        widest = std::max(widest, width);
        heights += height;
      }
    }
    if (sizes.empty() || widest > page.size.width || heights > page.size.height) return kBadData;
    // The space left beside the widest staff, halved, also serves as top and bottom margin.
    const int64_t margin = (int64_t{page.size.width} - widest) / 2;
    // Counts the gaps: one between neighbouring staves and one more between systems. Two systems
    // of two staves have 3 + 1 = 4, which is 2 + 4 - 2. A page with a single staff has none and
    // fails.
    const int64_t divisor = static_cast<int64_t>(systems.size() + sizes.size()) - 2;
    if (divisor <= 0) return kBadData;
    const double free = static_cast<double>(page.size.height - 2 * margin - heights);
    // With a page height of 1000, a margin of 100 and four staves of 100 in two systems, 400 is
    // free and the gap is 100. The tops are 100, 300, 600 and 800, and the last staff ends at 900,
    // one margin above the page end.
    const auto gap = static_cast<int64_t>(std::floor(free / static_cast<double>(divisor) + 0.5));
    if (gap <= 0) return kBadData;
    int64_t y = margin;
    size_t next = 0;
    for (const TNiffSystemRecord& system : systems) {
      for (int i = 0; i < system.staffCount; ++i, ++next) {
        // next has to step through the staves in the order in which sizes was filled.
        const auto [width, height] = sizes[next];
        // Staves are aligned on the right, so a narrower one starts further in.
        const int64_t left = page.size.width - width - margin;
        m_staves[static_cast<size_t>(system.firstStaff + i)].rect = {
            static_cast<int32_t>(left), static_cast<int32_t>(y), static_cast<int32_t>(left + width),
            static_cast<int32_t>(y + height)};
        y += height + gap;
      }
      y += gap;
    }
  }
  return kOk;
}

// Compares the stated page size with the space its systems cover, so it has to run after
// ComputeGeometry.
int CNiffRead::FixPageSizes() {
  for (TNiffPageRecord& page : m_pages) {
    if (page.systemCount == 0) continue;
    const auto first = m_systems.begin() + page.firstSystem;
    const auto last = first + (page.systemCount - 1);
    int32_t right = first->rect.right;
    int32_t bottom = first->rect.bottom;
    for (auto system = first; system <= last; ++system) {
      right = std::max(right, system->rect.right);
      bottom = std::max(bottom, system->rect.bottom);
    }
    if (right >= 0 && right < page.size.width - 1 && bottom >= 0 && bottom < page.size.height - 1) continue;
    if (page.size.width == page.size.height) {
      const TNiffRect& lastStaff = m_staves[static_cast<size_t>(last->firstStaff + std::max(0, last->staffCount - 1))].rect;
      // A square page gains nothing from a swap, so its height is set to the lowest system edge
      // plus two heights of the last staff. A bottom of 1200 and a staff from 1161 to 1200 give
      // 1200 + 80 + 1 = 1281.
      page.size.height = bottom + 2 * (lastStaff.bottom - lastStaff.top + 1) + 1;
    } else {
      // The systems don't fit, so width and height are exchanged: 850 by 1100 with a right edge at
      // 1000 becomes 1100 by 850.
      std::swap(page.size.width, page.size.height);
    }
  }
  return kOk;
}
