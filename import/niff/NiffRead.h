#pragma once
// The reader of NIFF files (a RIFX form of type "NIFF"): the file is read
// once into one image that is never changed; chunks, tags and texts are
// addressed inside it, each bounded by the data of the chunk that holds it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/io/LoadResult.h"

// Where the reader's messages go: message boxes in the application, a list
// in tests.
class INiffReporter {
 public:
  virtual ~INiffReporter() = default;
  virtual void Report(long stringId, const std::string& text) = 0;
};

// One chunk of the image: its header offset, identifier and data.
struct TNiffChunk {
  std::size_t start = 0;
  uint32_t id = 0;
  std::size_t data = 0;
  std::size_t size = 0;
  std::size_t End() const { return data + size; }
  // Where the chunk that follows begins (after the pad byte of odd data).
  std::size_t Next() const { return data + size + (size & 1); }
  bool operator==(const TNiffChunk&) const = default;
};

// One tag of a chunk: where it begins, its identifier and its data.
struct TNiffTag {
  std::size_t start = 0;
  uint8_t id = 0;
  std::size_t data = 0;
  std::size_t size = 0;
};

// A rectangle in file units.
struct TNiffRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const TNiffRect&) const = default;
};

struct TNiffSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TNiffSize&) const = default;
};

struct TNiffPageRecord {
  TNiffSize size;
  int firstSystem = 0;
  int systemCount = 0;
  TNiffChunk list;
};

struct TNiffSystemRecord {
  TNiffRect rect;
  int page = 0;
  int firstStaff = 0;
  int staffCount = 0;
  TNiffChunk list;
};

struct TNiffStaffRecord {
  TNiffRect rect;
  int system = 0;
  // The score staff this staff feeds (its header's tag 18), -1 without.
  int scoreStaff = -1;
  TNiffChunk list;
};

// A position in the index: page, system and staff (-1 for none, system and
// staff counted within their parent) and the chunk of the staff walk.
struct TNiffCursor {
  bool inUse = false;
  int page = -1;
  int system = -1;
  int staff = -1;
  bool walking = false;
  std::optional<TNiffChunk> chunk;
};

struct TNiffPart {
  std::string name;
  std::string abbreviation;
  int8_t transposition = 0;
};

constexpr uint32_t NiffId(const char (&text)[5]) {
  return (uint32_t{static_cast<uint8_t>(text[0])} << 24) | (uint32_t{static_cast<uint8_t>(text[1])} << 16) |
         (uint32_t{static_cast<uint8_t>(text[2])} << 8) | uint32_t{static_cast<uint8_t>(text[3])};
}

// The texts of the reader's failure codes.
constexpr long kStringNiffSizeMismatch = 57360;
constexpr long kStringNiffBadSetup = 57361;
constexpr long kStringNiffBadData = 57362;
constexpr long kStringNiffVersion = 57363;
constexpr long kStringNiffNoGraphics = 57364;
constexpr long kStringNiffNotNiff = 57365;
constexpr long kStringNiffNoMemory = 57366;

class CNiffRead {
 public:
  enum ECode : int {
    kOk = 0,
    kSizeMismatch = -1,
    kNotNiff = -2,
    kNoMemory = -3,
    kBadSetup = -4,
    kBadData = -5,
    kBadVersion = -6,
    kNoGraphics = -7,
  };

  explicit CNiffRead(INiffReporter* reporter = nullptr) : m_reporter(reporter) {}

  // The whole read with its checks; each failure is also reported.
  TLoadResult LoadFile(const std::string& path);
  // The same over bytes already in memory; name stands for the path in the
  // messages.
  TLoadResult LoadBytes(std::span<const uint8_t> bytes, const std::string& name);

  // The image size 8 + L (L rounded up to even) of a file of fileSize bytes
  // whose first bytes are head, and the code 0, -1 or -2.
  static uint64_t CheckHeader(std::span<const uint8_t> head, uint64_t fileSize, int& code);
  [[nodiscard]] int ParseSetup();
  [[nodiscard]] int CheckVersion();
  [[nodiscard]] int CheckUnits();
  // Reports a negative code and answers false; true for 0 and above.
  bool ReportError(int code, const std::string& path);

  // The index of an identifier in the chunk-length table and its fixed
  // length, or -1.
  int FindChunkLength(uint32_t id, uint32_t& length) const;
  static int GetChunkKind(uint32_t id);
  std::optional<TNiffChunk> NextSubChunk(const TNiffChunk& list, const TNiffChunk* previous) const;
  std::optional<TNiffChunk> NextChunk(const TNiffChunk& chunk) const;
  std::optional<TNiffTag> NextTag(const TNiffChunk& chunk, const TNiffTag* previous) const;
  std::optional<TNiffTag> FindTag(const TNiffChunk& chunk, uint8_t id) const;
  std::string GetString(int32_t offset) const;
  // The list type of a "LIST" chunk, 0 for any other chunk.
  uint32_t ListType(const TNiffChunk& chunk) const;
  // A number of n bytes (1, 2 or 4) at an offset of a chunk's data (its
  // fixed part) or a tag's data; nothing when it does not fit.
  std::optional<uint32_t> ReadField(const TNiffChunk& chunk, std::size_t offset, int n) const;
  std::optional<uint32_t> ReadTagField(const TNiffTag& tag, std::size_t offset, int n) const;
  // A string offset field of a chunk, in the file's offset width.
  std::optional<int32_t> ReadStringOffset(const TNiffChunk& chunk, std::size_t offset) const;

  // ---- the index of pages, systems and staves ----
  [[nodiscard]] int BuildIndex();
  [[nodiscard]] int ComputeGeometry();
  int FixPageSizes();
  const std::vector<TNiffPageRecord>& Pages() const { return m_pages; }
  const std::vector<TNiffSystemRecord>& Systems() const { return m_systems; }
  const std::vector<TNiffStaffRecord>& Staves() const { return m_staves; }

  // ---- cursors: eight positions in the index ----
  static constexpr int kCursorCount = 8;
  int AllocCursor();
  int FreeCursor(int cursor);
  int CloneCursor(int cursor);
  // The target is an index, kLast, kNext, kPrevious or kNone; the answer is
  // the new index, -1 when there is no such element (the cursor stays), -4
  // for an index beyond the count, -2 for a cursor not in use.
  enum ESeek : int { kLast = -1, kNext = -2, kPrevious = -3, kNone = -4 };
  int SeekPage(int cursor, int target);
  int SeekSystem(int cursor, int target);
  int SeekStaff(int cursor, int target);
  int GetStaffIndex(int cursor) const;
  // kNone restarts the walk of the staff's chunks; kNext gives the header
  // first, then each chunk after it; nothing after the last.
  std::optional<TNiffChunk> NextStaffChunk(int cursor, int mode);
  std::optional<TNiffChunk> GetCurrentChunk(int cursor) const;
  std::optional<TNiffTag> FindTagInCurrentChunk(int cursor, uint8_t id) const;
  TNiffSize GetPageSize(int cursor) const;
  TNiffRect GetSystemRect(int cursor) const;
  TNiffRect GetStaffRect(int cursor) const;
  int GetScoreStaffIndex(int cursor) const;
  bool GetPlacement(int cursor, int& x, int& y) const;

  TNiffPart GetPart(std::size_t index) const;
  const std::vector<TNiffChunk>& Parts() const { return m_parts; }
  const std::vector<TNiffChunk>& Fonts() const { return m_fonts; }
  const std::optional<TNiffChunk>& InfoList() const { return m_info; }
  const std::optional<TNiffChunk>& SetupList() const { return m_setup; }
  std::span<const uint8_t> Image() const { return m_image; }
  int GetVersionIndex() const { return m_versionIndex; }
  int GetUnitsCode() const { return m_unitsCode; }
  int GetResolution() const { return m_resolution; }
  bool HasLongStringOffsets() const { return m_longStrings; }
  bool IsFromCreator() const { return m_fromCreator; }
  // The version field as the message shows it: at most 7 characters.
  std::string VersionText() const;
  // Where damage was found in the image, or -1.
  int64_t DamageOffset() const { return m_damage; }

 private:
  TLoadResult Parse(const std::string& name);
  TLoadResult Fail(int code, const std::string& name);
  std::optional<TNiffChunk> ChunkAt(std::size_t at, std::size_t end) const;
  void MarkDamage(std::size_t at) const;
  const TNiffCursor* Cursor(int cursor) const;
  int HeaderPlacementGeometry(bool& complete);
  int TimeSliceLayout();
  int MeasureStaffFromTimeSlices(const TNiffStaffRecord& staff, int64_t& width, int64_t& height);
  std::optional<TNiffChunk> FirstSubChunk(const TNiffChunk& list, uint32_t id) const;
  int16_t TagValue(const TNiffChunk& chunk, uint8_t id, int& found) const;

  INiffReporter* m_reporter = nullptr;
  std::vector<uint8_t> m_image;
  std::optional<TNiffChunk> m_setup;
  std::optional<TNiffChunk> m_nnfo;
  std::optional<TNiffChunk> m_clt;
  std::optional<TNiffChunk> m_info;
  std::vector<TNiffChunk> m_parts;
  std::vector<TNiffChunk> m_fonts;
  std::optional<TNiffChunk> m_stbl;
  std::vector<TNiffPageRecord> m_pages;
  std::vector<TNiffSystemRecord> m_systems;
  std::vector<TNiffStaffRecord> m_staves;
  TNiffCursor m_cursors[kCursorCount];
  int m_cursorsInUse = 0;
  int m_versionIndex = -1;
  int m_unitsCode = 0;
  int m_resolution = 0;
  bool m_longStrings = false;
  bool m_fromCreator = false;
  mutable int64_t m_damage = -1;
};

// The text of a message of the reader, %s filled with the path and, for the
// version message, the version text.
std::string NiffMessage(long stringId, const std::string& path, const std::string& version = {});
// Why a NIFF import refused a file or stopped its music, without the file's
// name, which a line of the form "FILE: byte N: reason" gives already; the
// text of the result for a failure of another kind.
std::string NiffReasonText(const TLoadResult& result);
