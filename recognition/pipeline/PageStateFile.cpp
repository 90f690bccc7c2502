/*
 * Turns a saved page state into bytes and back, numbers low byte first. The writer lays down a
 * mark, a version and a length for all the rest, then the sections: stage name, page with its
 * rows, staves, two barline tables, barline items. The reader takes them in the same order, so a
 * field added on one side must be added on the other. A section's length is filled in when the
 * writer closes it, and the reader keeps within it. The page section comes before the tables
 * because its width and height bound the places in them. Reading stops at the first failure.
 */
#include "recognition/pipeline/PageStateFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/RecogList.h"

namespace {

// The first four bytes of a file, compared before its version is looked at.
constexpr std::array<uint8_t, 4> kMagic = {'V', 'P', 'G', 'S'};
// A page of 600 dpi on the largest paper the driver takes fits well inside.
constexpr uint32_t kMostPageBytes = 64U << 20;
// The localiser page takes the barlines of the two tables' rows, a gap
// piece once for each barline near it, and the systems' traced barlines.
constexpr uint32_t kMostBarlineItems = 4 * kMaxStaves * kBarlineRowEntries;
// Pages enlarged before recognition are enlarged a few times at most.
constexpr double kLargestImageScale = 64;
// In bytes; an empty name is refused too.
constexpr size_t kLongestStageName = 64;
// Bits of a row of the file's run lists alternate from a clear run.
constexpr int kRowRepeated = 0;
constexpr int kRowRuns = 1;

// The stave record and the barline row are kept as their words, trailing
// zero words left out: both are plain arrays of one integer type.
static_assert(std::is_trivially_copyable_v<TStaveRecord> && sizeof(TStaveRecord) % sizeof(int32_t) == 0);
static_assert(std::is_trivially_copyable_v<TBarlineRow> && sizeof(TBarlineRow) % sizeof(int16_t) == 0);
// These counts size the flat copies of a record, so the reader's limit on a record's words is also
// the limit of its buffer. A field put in the middle of either record shifts the words after it,
// and files already written would be misread unless kPageStateVersion goes up with the change.
constexpr uint32_t kStaveWords = sizeof(TStaveRecord) / sizeof(int32_t);
constexpr uint32_t kRowValues = sizeof(TBarlineRow) / sizeof(int16_t);

// Appends to one growing vector. Sections nest, as each Open hands its own place back to the
// caller, who must give it to the matching Close.
class CStateWriter {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    m_out.insert(m_out.end(), p, p + size);
  }
  void U8(uint8_t v) { m_out.push_back(v); }
  void U16(uint16_t v) { U8(static_cast<uint8_t>(v)), U8(static_cast<uint8_t>(v >> 8)); }
  void U32(uint32_t v) { U16(static_cast<uint16_t>(v)), U16(static_cast<uint16_t>(v >> 16)); }
  void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  // Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 goes out
  // as 0xAC 0x02, and 0 as a single zero byte.
  void Var(uint32_t v) {
    while (v >= 0x80) U8(static_cast<uint8_t>(v | 0x80)), v >>= 7;
    U8(static_cast<uint8_t>(v));
  }
  // A section: its length first, filled in when it closes.
  size_t Open() {
    // An offset and not a pointer, since the vector may move as it grows.
    const size_t at = m_out.size();
    U32(0);
    return at;
  }
  void Close(size_t at) {
    // The length leaves out its own four bytes: a section opened at 10 and closed at 30 has length
    // 16.
    const auto length = static_cast<uint32_t>(m_out.size() - at - 4);
    for (int i = 0; i < 4; ++i) m_out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
  }
  // A reference, so that the finished bytes can be moved out instead of copied.
  std::vector<uint8_t>& Out() { return m_out; }

 private:
  std::vector<uint8_t> m_out;
};

// Reads forward from m_at and never past m_end. It only refers to the caller's bytes and error
// text, so both must outlive it. A read that fails answers false, which callers pass straight up.
class CStateReader {
 public:
  CStateReader(std::span<const uint8_t> bytes, std::string& error)
      : m_bytes(bytes), m_error(error), m_end(bytes.size()) {}

  bool Fail(const std::string& what) { return FailAt(m_at, what); }
  // A record found wrong once read: the byte where it starts.
  bool FailAt(size_t at, const std::string& what) {
    // The first failure is the one kept, so nothing reported on the way out can cover its cause.
    if (m_error.empty()) m_error = m_section + ": " + what + " (byte " + std::to_string(at) + ")";
    return false;
  }
  bool Bytes(void* out, size_t size) {
    // Compares with what is left, since m_at + size could overflow; m_at never passes m_end, so
    // the difference cannot wrap. On failure nothing is copied and the place stays.
    if (size > m_end - m_at) return Fail("ends early");
    std::memcpy(out, m_bytes.data() + m_at, size);
    m_at += size;
    return true;
  }
  bool U8(uint8_t& v) { return Bytes(&v, 1); }
  bool U16(uint16_t& v) {
    uint8_t b[2];
    if (!Bytes(b, 2)) return false;
    // Put together by shifts, so the machine's own byte order does not matter: 0x34 0x12 gives
    // 0x1234.
    v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool U32(uint32_t& v) {
    uint16_t lo = 0, hi = 0;
    if (!U16(lo) || !U16(hi)) return false;
    v = lo | static_cast<uint32_t>(hi) << 16;
    return true;
  }
  bool I16(int16_t& v) {
    uint16_t u = 0;
    if (!U16(u)) return false;
    v = static_cast<int16_t>(u);
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    // Takes the same 32 bits back as signed: -1 was written as 0xFFFFFFFF and returns as -1.
    v = static_cast<int32_t>(u);
    return true;
  }
  bool Var(uint32_t& v) {
    v = 0;
    // Shifts of 0, 7, 14, 21 and 28: five bytes are enough for 32 bits, and a fifth byte that
    // still has its top bit set ends in the failure below.
    for (int shift = 0; shift < 35; shift += 7) {
      uint8_t b = 0;
      if (!U8(b)) return false;
      v |= static_cast<uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return Fail("a number runs past five bytes");
  }
  // Opens the next section: its length must lie inside the file.
  bool Open(const char* name) {
    // Set before the length is read, so that a failure on the length itself already carries this
    // section's name.
    m_section = name;
    // Sections are opened one after another here, not inside each other; the length around the
    // whole file is checked by ReadPageState itself.
    m_end = m_bytes.size();
    uint32_t length = 0;
    if (!U32(length)) return false;
    // m_at already stands behind the length, so this compares with the bytes that really follow
    // it.
    if (length > m_bytes.size() - m_at) return Fail("length " + std::to_string(length) + " runs past the file");
    m_end = m_at + length;
    return true;
  }
  // The section must have been read to its end, no more and no less.
  bool Close() {
    if (m_at != m_end) return Fail("holds " + std::to_string(m_end - m_at) + " byte(s) more than it should");
    // Lifts the limit back to the file's end, or the next section's length could not be read.
    m_end = m_bytes.size();
    return true;
  }
  // Changes only the name used in failures, not the limit; for parts read outside a section.
  void Section(const char* name) { m_section = name; }
  size_t Left() const { return m_end - m_at; }
  size_t At() const { return m_at; }

 private:
  std::span<const uint8_t> m_bytes;
  std::string& m_error;
  std::string m_section = "header";
  size_t m_at = 0;
  // One past the last byte that may be read: the open section's end, or the file's between
  // sections.
  size_t m_end = 0;
};

// The bits are kept as they are, so a value returns exactly, and an infinity or NaN would as well;
// whoever reads one tests that it is finite.
void WriteDouble(CStateWriter& w, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  w.U32(static_cast<uint32_t>(bits)), w.U32(static_cast<uint32_t>(bits >> 32));
}

bool ReadDouble(CStateReader& r, double& value) {
  uint32_t lo = 0, hi = 0;
  if (!r.U32(lo) || !r.U32(hi)) return false;
  const uint64_t bits = lo | static_cast<uint64_t>(hi) << 32;
  std::memcpy(&value, &bits, sizeof bits);
  return true;
}

// The top bit of a byte is the leftmost pixel: i = 10 looks at byte 1, mask 0x20.
bool BitAt(const uint8_t* row, uint32_t i) { return (row[i / 8] >> (7 - i % 8)) & 1; }

// Writes each row as a mark, then nothing more if it equals the row before, or else the number of
// its runs and their lengths. The bits must hold height rows of stride bytes.
void WriteRows(CStateWriter& w, const TPageBitmap& bitmap, const std::vector<uint8_t>& bits) {
  const uint32_t stride = bitmap.stride;
  // Counts the padding bits past the width too, so that rows come back byte for byte.
  const uint32_t pixels = stride * 8;
  for (uint32_t r = 0; r < bitmap.height; ++r) {
    const uint8_t* row = bits.data() + static_cast<size_t>(r) * stride;
    // Row 0 has no row before it and is written as runs even when blank; ReadRows refuses a repeat
    // there.
    if (r > 0 && std::memcmp(row, row - stride, stride) == 0) {
      w.U8(kRowRepeated);
      continue;
    }
    std::vector<uint32_t> runs;
    // Starting from clear means no run needs its colour stored. A row whose first bit is set opens
    // with an empty run: 11100000 gives 0, 3, 5, while a blank byte gives just 8.
    bool value = false;
    uint32_t length = 0;
    for (uint32_t i = 0; i < pixels; ++i) {
      if (BitAt(row, i) != value) runs.push_back(length), length = 0, value = !value;
      ++length;
    }
    // The last run is still open when the loop ends.
    runs.push_back(length);
    w.U8(kRowRuns);
    w.Var(static_cast<uint32_t>(runs.size()));
    for (const uint32_t run : runs) w.Var(run);
  }
}

bool ReadRows(CStateReader& r, const TPageBitmap& bitmap, std::vector<uint8_t>& bits) {
  const uint32_t stride = bitmap.stride;
  const uint32_t pixels = stride * 8;
  // All clear to begin with, so only the set runs have to be painted.
  bits.assign(bitmap.size, 0);
  for (uint32_t y = 0; y < bitmap.height; ++y) {
    uint8_t* row = bits.data() + static_cast<size_t>(y) * stride;
    uint8_t tag = 0;
    if (!r.U8(tag)) return false;
    if (tag == kRowRepeated) {
      // Without this the copy below would read from before the buffer.
      if (y == 0) return r.Fail("row 0 repeats a row before it");
      std::memcpy(row, row - stride, stride);
      continue;
    }
    if (tag != kRowRuns) return r.Fail("row " + std::to_string(y) + " has the unknown mark " + std::to_string(tag));
    uint32_t count = 0;
    if (!r.Var(count)) return false;
    // One run for each pixel at most, and one more for an empty first run: 10101010 has nine runs
    // over eight pixels.
    if (count == 0 || count > pixels + 1) return r.Fail("row " + std::to_string(y) + " has " + std::to_string(count) + " runs");
    uint32_t at = 0;
    for (uint32_t k = 0; k < count; ++k) {
      uint32_t length = 0;
      if (!r.Var(length)) return false;
      // Keeps at from passing pixels, so the subtraction cannot wrap and the painting below stays
      // inside the row.
      if (length > pixels - at) return r.Fail("row " + std::to_string(y) + " runs past its " + std::to_string(pixels) + " pixels");
      // Runs 0, 2, 4 are clear and 1, 3, 5 are set.
      if (k % 2 == 1) {
        for (uint32_t i = at; i < at + length; ++i) row[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
      }
      at += length;
    }
    // Runs that stop short are refused, not filled up with clear pixels.
    if (at != pixels) return r.Fail("row " + std::to_string(y) + " covers " + std::to_string(at) + " of its " + std::to_string(pixels) + " pixels");
  }
  return true;
}

// Counts the words up to the last one that is not zero: 5, 0, 7, 0, 0 gives 3, and a record of
// zeros gives 0. Zeros between used words are kept, since words are stored by position.
template <typename TWord, typename TRecord>
uint32_t UsedWords(const TRecord& record) {
  constexpr uint32_t words = sizeof(TRecord) / sizeof(TWord);
  std::array<TWord, words> flat{};
  std::memcpy(flat.data(), &record, sizeof(TRecord));
  uint32_t used = words;
  while (used > 0 && flat[used - 1] == 0) --used;
  return used;
}

// The record in hand is given as an index, because the table's own pointer to it would mean
// nothing in a file.
void WriteStaves(CStateWriter& w, const TStaveTable& table, int32_t current) {
  w.I32(current);
  w.I32(table.count), w.I32(table.previous), w.I32(table.current), w.I32(table.next), w.I32(table.skew);
  WriteDouble(w, table.skewExact);
  // Looks back from the table's end and not from its count, so records past the count that still
  // hold something are written too.
  uint32_t records = kMaxStaves;
  while (records > 0 && UsedWords<int32_t>(table.staves[records - 1]) == 0) --records;
  w.U32(records);
  for (uint32_t n = 0; n < records; ++n) {
    std::array<int32_t, kStaveWords> flat{};
    std::memcpy(flat.data(), &table.staves[n], sizeof(TStaveRecord));
    const uint32_t used = UsedWords<int32_t>(table.staves[n]);
    w.U32(used);
    for (uint32_t i = 0; i < used; ++i) w.I32(flat[i]);
  }
}

// What the later stages index the page and its tables with: every place on
// the page lies on it, every length fits in it, so that no stage reads
// outside the page and no product of two of them leaves 32 bits.
struct TPageExtent {
  int32_t width = 0;
  int32_t height = 0;

  bool HoldsX(int64_t x) const { return x >= 0 && x <= width; }
  bool HoldsY(int64_t y) const { return y >= 0 && y <= height; }
  // Stricter than HoldsY, because a line's y has to be a row that exists: on a page 3000 high,
  // HoldsY takes 3000 but this takes 2999 at most.
  bool HoldsRow(int64_t y) const { return y >= 0 && y < height; }
};

std::string Pair(int64_t a, int64_t b) { return std::to_string(a) + ", " + std::to_string(b); }

// A sample in use: its lines on the page, top to bottom.
bool CheckSample(CStateReader& r, size_t at, const std::string& where, const TStaffLines& sample,
                 const TPageExtent& page) {
  // Only the lower limit is tested here; CheckStave has already held the count to kMaxStaffLines,
  // which the loop over y relies on.
  if (sample.count < 1) return r.FailAt(at, where + " has no lines");
  if (!page.HoldsX(sample.x)) return r.FailAt(at, where + " lies at x " + std::to_string(sample.x) + ", off the page");
  for (int j = 0; j < sample.count; ++j) {
    // Two lines may share a y; only a line above the one before it fails.
    if (!page.HoldsRow(sample.y[j]) || (j > 0 && sample.y[j] < sample.y[j - 1])) {
      return r.FailAt(at, where + " has line " + std::to_string(j) + " at y " + std::to_string(sample.y[j]) +
                              ", off the page or above the line before it");
    }
  }
  if (!page.HoldsY(sample.extra)) return r.FailAt(at, where + " has an extra length of " + std::to_string(sample.extra));
  return true;
}

// A stave record against the page. Records past the table's count are kept
// as a stage left them and checked alike, but may hold no samples.
bool CheckStave(CStateReader& r, size_t at, uint32_t n, const TStaveRecord& stave, bool counted,
                const TPageExtent& page) {
  const std::string name = "stave " + std::to_string(n);
  // Tested before anything else, since the last loop indexes the samples up to this number.
  if (stave.sampleCount < (counted ? 1 : 0) || stave.sampleCount > kMaxStaveSamples) {
    return r.FailAt(at, name + " has " + std::to_string(stave.sampleCount) + " samples");
  }
  // Goes over the whole array, including samples past sampleCount, before CheckSample uses any
  // sample's count.
  for (const TStaffLines& sample : stave.samples) {
    if (sample.count < 0 || sample.count > kMaxStaffLines) {
      return r.FailAt(at, name + " has a sample of " + std::to_string(sample.count) + " lines");
    }
  }
  if (!page.HoldsX(stave.xStart) || !page.HoldsX(stave.xEnd) || stave.xStart > stave.xEnd) {
    return r.FailAt(at, name + " runs from x " + Pair(stave.xStart, stave.xEnd) + ", not along the page");
  }
  if (!page.HoldsY(stave.lineSpacing) || !page.HoldsY(stave.lineWeight)) {
    return r.FailAt(at, name + " has lines " + std::to_string(stave.lineWeight) + " thick and " +
                            std::to_string(stave.lineSpacing) + " apart");
  }
  // The drift is a rise over the stave's length, or the level stave's mark.
  if (std::abs(int64_t{stave.drift}) > kMaxPageExtent) {
    return r.FailAt(at, name + " has a drift of " + std::to_string(stave.drift));
  }
  // Widened before abs, because the lowest 32-bit number has no positive counterpart in 32 bits.
  // An offset may go either way, up to the page's width.
  if (std::abs(int64_t{stave.startOffset}) > page.width || std::abs(int64_t{stave.endOffset}) > page.width) {
    return r.FailAt(at, name + " is offset by " + Pair(stave.startOffset, stave.endOffset) + " from its system");
  }
  // The trims are columns of the stave's end, or the one left of the page.
  for (const int32_t trim : stave.endTrim) {
    if (trim < -1 || trim > page.width) return r.FailAt(at, name + " is trimmed at x " + std::to_string(trim));
  }
  // Samples must run from left to right, though two may share an x: 100, 100, 250 passes and 100,
  // 90 fails. Starting at 0 lets any first sample on the page through.
  int32_t x = 0;
  for (int k = 0; k < stave.sampleCount; ++k) {
    const TStaffLines& sample = stave.samples[k];
    const std::string where = name + " sample " + std::to_string(k);
    if (!CheckSample(r, at, where, sample, page)) return false;
    if (sample.x < x) return r.FailAt(at, where + " lies left of the sample before it");
    x = sample.x;
  }
  return true;
}

// Fills the table as it reads, so a false answer leaves it half filled. Records the file does not
// hold stay as they came in, so the table should be a new one.
bool ReadStaves(CStateReader& r, TStaveTable& table, int32_t& current, const TPageExtent& page) {
  uint32_t records = 0;
  // Kept because the neighbours and the skew are judged only after all of them are read; their
  // failures then point at the section's start.
  const size_t start = r.At();
  if (!r.I32(current)) return false;
  // -1 stands for no current record.
  if (current < -1 || current >= kMaxStaves) return r.Fail("current stave " + std::to_string(current));
  if (!r.I32(table.count) || !r.I32(table.previous) || !r.I32(table.current) || !r.I32(table.next) ||
      !r.I32(table.skew) || !ReadDouble(r, table.skewExact) || !r.U32(records)) {
    return false;
  }
  if (table.count < 0 || table.count > kMaxStaves) return r.Fail("stave count " + std::to_string(table.count));
  // The stave the stages take the lines of, and its neighbours.
  if (table.current < 0 || table.current >= kMaxStaves || table.previous < -1 || table.previous > kMaxStaves ||
      table.next < -1 || table.next > kMaxStaves) {
    return r.FailAt(start, "staves " + std::to_string(table.previous) + ", " + std::to_string(table.current) +
                               ", " + std::to_string(table.next) + " around the current one");
  }
  // The test for a finite value is needed on its own: every comparison with NaN is false, so a NaN
  // would slip past the range test.
  if (std::abs(int64_t{table.skew}) > kMaxPageExtent || !std::isfinite(table.skewExact) ||
      std::abs(table.skewExact) > kMaxPageExtent) {
    return r.FailAt(start, "a skew of " + std::to_string(table.skew));
  }
  // Bounds the index into the table's fixed set of records below.
  if (records > static_cast<uint32_t>(kMaxStaves)) return r.Fail(std::to_string(records) + " stave records");
  for (uint32_t n = 0; n < records; ++n) {
    const size_t at = r.At();
    uint32_t used = 0;
    if (!r.U32(used)) return false;
    if (used > kStaveWords) return r.Fail("stave " + std::to_string(n) + " has " + std::to_string(used) + " words");
    // Starts as zeros, which brings back the trailing words the writer left out: with 3 words
    // used, all from the fourth on stay zero.
    std::array<int32_t, kStaveWords> flat{};
    for (uint32_t i = 0; i < used; ++i) {
      if (!r.I32(flat[i])) return false;
    }
    TStaveRecord& stave = table.staves[n];
    std::memcpy(static_cast<void*>(&stave), flat.data(), sizeof(TStaveRecord));
    if (!CheckStave(r, at, n, stave, n < static_cast<uint32_t>(table.count), page)) return false;
  }
  // A counted stave with no record would have no samples.
  if (records < static_cast<uint32_t>(table.count)) {
    return r.Fail(std::to_string(table.count) + " staves but " + std::to_string(records) + " records");
  }
  // No pointer is made here; the caller gets the index in current instead.
  table.currentRecord = nullptr;
  return true;
}

// Unlike the staves, rows are all written, an empty one as a used count of 0, so the table comes
// back with the same number of rows.
void WriteBarlineTable(CStateWriter& w, const TBarlineTable& table) {
  w.U32(static_cast<uint32_t>(table.size()));
  for (const TBarlineRow& row : table) {
    std::array<int16_t, kRowValues> flat{};
    std::memcpy(flat.data(), &row, sizeof(TBarlineRow));
    const uint32_t used = UsedWords<int16_t>(row);
    w.U32(used);
    for (uint32_t i = 0; i < used; ++i) w.I16(flat[i]);
  }
}

bool ReadBarlineTable(CStateReader& r, TBarlineTable& table, const TPageExtent& page) {
  uint32_t rows = 0;
  if (!r.U32(rows)) return false;
  // Tested before the table is sized, so a damaged number cannot ask for a huge one.
  if (rows > static_cast<uint32_t>(kMaxStaves)) return r.Fail(std::to_string(rows) + " rows");
  table.assign(rows, TBarlineRow{});
  for (uint32_t n = 0; n < rows; ++n) {
    const size_t at = r.At();
    uint32_t used = 0;
    if (!r.U32(used)) return false;
    if (used > kRowValues) return r.Fail("row " + std::to_string(n) + " has " + std::to_string(used) + " values");
    std::array<int16_t, kRowValues> flat{};
    for (uint32_t i = 0; i < used; ++i) {
      if (!r.I16(flat[i])) return false;
    }
    TBarlineRow& row = table[n];
    std::memcpy(static_cast<void*>(&row), flat.data(), sizeof(TBarlineRow));
    // Comes from the words just copied in, so it is only file data until the test below has
    // bounded it for the loop.
    const int count = row.Count();
    if (count < 0 || count > kBarlineRowEntries) {
      return r.FailAt(at, "row " + std::to_string(n) + " counts " + std::to_string(count) + " entries");
    }
    // The entries in use; those after them are what a stage left behind and
    // is never read.
    for (int k = 1; k < count; ++k) {
      // Entry 0 is passed over: a count of 3 checks entries 1 and 2, and a count of 0 or 1 checks
      // none.
      const TBarlineEntry& e = row.entries[k];
      if (!page.HoldsX(e.x0) || !page.HoldsX(e.x1) || !page.HoldsY(e.y0) || !page.HoldsY(e.y1) || e.x0 > e.x1 ||
          e.y0 > e.y1) {
        return r.FailAt(at, "row " + std::to_string(n) + " entry " + std::to_string(k) + " from " +
                                Pair(e.x0, e.y0) + " to " + Pair(e.x1, e.y1) + " is not a rectangle of the page");
      }
    }
  }
  return true;
}

}  // namespace

// The reader and the writer both follow staves without a null test, so the table is made along
// with the state.
TSavedPageState::TSavedPageState() : staves(std::make_unique<TStaveTable>()) {}
// Defined here because the header only declares TStaveTable, and unique_ptr needs the whole type
// to delete it.
TSavedPageState::~TSavedPageState() = default;

std::vector<uint8_t> WritePageState(const TSavedPageState& state) {
  CStateWriter w;
  w.Bytes(kMagic.data(), kMagic.size());
  w.U16(kPageStateVersion);
  // Stays open round all the sections and is closed last. The mark, the version and this length
  // take ten bytes, so a file of 500 bytes says 490.
  const size_t file = w.Open();
  size_t at = w.Open();
  // No terminator is written; the section's length is the name's length.
  w.Bytes(state.afterStage.data(), state.afterStage.size());
  w.Close(at);
  at = w.Open();
  w.I32(state.xPixelsPerMetre), w.I32(state.yPixelsPerMetre);
  w.I16(state.dpi), w.I16(state.unit), w.I16(state.sixth);
  w.Bytes(state.palette.data(), state.palette.size());
  w.I32(state.option517);
  WriteDouble(w, state.imageScale);
  // The size is not written; the reader has DescribePageBitmap fill in the bitmap from these four.
  w.U16(state.bitmap.width), w.U16(state.bitmap.height), w.U16(state.bitmap.stride), w.U16(state.bitmap.polarity);
  if (state.bits.size() == state.bitmap.size) {
    WriteRows(w, state.bitmap, state.bits);
  } else {
    // Rows the state lacks are written as clear, never read from past its bits.
    const size_t kept = std::min(state.bits.size(), size_t{state.bitmap.size});
    // With 900 bytes held of 1000 needed, 900 are copied and the last 100 are clear; bytes past
    // bitmap.size are dropped.
    std::vector<uint8_t> rows(state.bits.begin(), state.bits.begin() + static_cast<ptrdiff_t>(kept));
    rows.resize(state.bitmap.size, 0);
    WriteRows(w, state.bitmap, rows);
  }
  w.Close(at);
  at = w.Open();
  WriteStaves(w, *state.staves, state.currentRecord);
  w.Close(at);
  at = w.Open();
  WriteBarlineTable(w, state.staveBarlines);
  w.Close(at);
  at = w.Open();
  WriteBarlineTable(w, state.gapBarlines);
  w.Close(at);
  at = w.Open();
  w.U32(static_cast<uint32_t>(state.barlines.size()));
  for (const TSavedBarline& b : state.barlines) {
    // The reader lists the same seven fields in this order; the two lists must change together.
    for (const int32_t v : {b.stave, b.left, b.top, b.right, b.bottom, b.type, b.skip}) w.I32(v);
  }
  w.Close(at);
  w.Close(file);
  return std::move(w.Out());
}

// Fills the state as it goes, so after a false answer it may be half filled and should not be
// used.
bool ReadPageState(std::span<const uint8_t> bytes, TSavedPageState& state, std::string& error) {
  error.clear();
  CStateReader r(bytes, error);
  std::array<uint8_t, 4> magic{};
  uint16_t version = 0;
  if (!r.Bytes(magic.data(), magic.size())) return false;
  if (magic != kMagic) return r.Fail("not a page state");
  if (!r.U16(version)) return false;
  if (version != kPageStateVersion) return r.Fail("version " + std::to_string(version) + " is not read here");
  // The header is behind us; a wrong length is reported as the file's.
  r.Section("file");
  uint32_t length = 0;
  if (!r.U32(length)) return false;
  // Ten bytes have been read by now, so the subtraction cannot wrap. A file cut short and one with
  // bytes added are both refused here.
  if (length != bytes.size() - 10) {
    return r.Fail("says " + std::to_string(length) + " bytes follow, but " + std::to_string(bytes.size() - 10) + " do");
  }
  if (!r.Open("stage")) return false;
  if (r.Left() == 0 || r.Left() > kLongestStageName) return r.Fail("a name of " + std::to_string(r.Left()) + " bytes");
  // Whatever the section holds is the name; the string gets its length first because the bytes are
  // copied straight into it.
  state.afterStage.assign(r.Left(), '\0');
  if (!r.Bytes(state.afterStage.data(), state.afterStage.size()) || !r.Close()) return false;
  if (!r.Open("page")) return false;
  TPageBitmap& bitmap = state.bitmap;
  uint16_t width = 0, height = 0, stride = 0, polarity = 0;
  if (!r.I32(state.xPixelsPerMetre) || !r.I32(state.yPixelsPerMetre) || !r.I16(state.dpi) || !r.I16(state.unit) ||
      !r.I16(state.sixth) || !r.Bytes(state.palette.data(), state.palette.size()) || !r.I32(state.option517) ||
      !ReadDouble(r, state.imageScale) || !r.U16(width) ||
      !r.U16(height) || !r.U16(stride) || !r.U16(polarity)) {
    return false;
  }
  if (state.dpi <= 0 || state.unit <= 0 || state.sixth < 0) return r.Fail("resolution or lengths out of range");
  // Zero, the field's default, is let through.
  if (!std::isfinite(state.imageScale) || state.imageScale < 0 || state.imageScale > kLargestImageScale) {
    return r.Fail("an image scale of " + std::to_string(state.imageScale));
  }
  // Comes before ReadRows, which allocates bitmap.size bytes, so the rows never take more than 64
  // MiB.
  if (!DescribePageBitmap(width, height, stride, bitmap, polarity) || bitmap.size > kMostPageBytes) {
    return r.Fail("a page of " + std::to_string(width) + " x " + std::to_string(height) + " pixels, stride " +
                  std::to_string(stride));
  }
  // A page recognition would refuse to read is refused as a state too: its
  // stages would take the time and memory of such a page.
  if (int64_t{width} * height > kMaxRecognisedPagePixels) {
    return r.Fail("a page of " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
                  std::to_string(kMaxRecognisedPagePixels / 1000000) + " million recognition takes");
  }
  const TPageExtent page{width, height};
  if (!ReadRows(r, bitmap, state.bits) || !r.Close()) return false;
  if (!r.Open("staves") || !ReadStaves(r, *state.staves, state.currentRecord, page) || !r.Close()) return false;
  if (!r.Open("stave barlines") || !ReadBarlineTable(r, state.staveBarlines, page) || !r.Close()) return false;
  if (!r.Open("gap barlines") || !ReadBarlineTable(r, state.gapBarlines, page) || !r.Close()) return false;
  if (!r.Open("barline items")) return false;
  uint32_t count = 0;
  if (!r.U32(count)) return false;
  // Refused before the list is allocated, so a damaged count cannot claim much memory.
  if (count > kMostBarlineItems) return r.Fail(std::to_string(count) + " barlines");
  state.barlines.assign(count, TSavedBarline{});
  for (TSavedBarline& b : state.barlines) {
    const size_t at = r.At();
    for (int32_t* v : {&b.stave, &b.left, &b.top, &b.right, &b.bottom, &b.type, &b.skip}) {
      if (!r.I32(*v)) return false;
    }
    // Measured against the count ReadStaves has checked, so the staves must be read before these
    // items.
    if (b.stave < 0 || b.stave >= state.staves->count) {
      return r.FailAt(at, "a barline of stave " + std::to_string(b.stave));
    }
    if (!page.HoldsX(b.left) || !page.HoldsX(b.right) || !page.HoldsY(b.top) || !page.HoldsY(b.bottom) ||
        b.left > b.right || b.top > b.bottom) {
      return r.FailAt(at, "a barline from " + Pair(b.left, b.top) + " to " + Pair(b.right, b.bottom) +
                              " is not a rectangle of the page");
    }
  }
  return r.Close();
}
