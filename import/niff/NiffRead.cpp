// Reading a NIFF file: header, setup section, version and units; chunks, tags
// and texts of the image.

#include "import/niff/NiffRead.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>

#include "platform/io/ByteCursor.h"
#include "platform/strings/StringTable.h"

namespace {

// One byte more than the three 4-byte fields that CheckHeader reads, so a file that ends right
// after them is refused.
constexpr std::size_t kHeaderBytes = 13;
constexpr std::size_t kSetupOffset = 12;
// Covers the fields that CheckUnits reads, the last of which occupies bytes 10 and 11.
constexpr std::size_t kInfoFixedBytes = 12;
constexpr char kCreatorMark[] = "DRAVONI's FELDRANO";

// The place in this table is the kind number that GetChunkKind returns, so entries can't be
// reordered or removed without renumbering. Slot 0 stands for no kind.
constexpr std::array<uint32_t, 41> kChunkKinds = {
    0,              NiffId("pghd"), NiffId("syhd"), NiffId("sthd"), NiffId("barl"), NiffId("clef"), NiffId("time"),
    NiffId("keys"), NiffId("stem"), NiffId("note"), NiffId("tmsl"), NiffId("rest"), NiffId("beam"), NiffId("slur"),
    NiffId("tie "), NiffId("acdl"), NiffId("augd"), NiffId("artc"), NiffId("ornm"), NiffId("rept"), NiffId("dynm"),
    NiffId("hrpn"), NiffId("tmlo"), NiffId("tupl"), NiffId("arpg"), NiffId("fing"), NiffId("glis"), NiffId("gttb"),
    NiffId("port"), NiffId("chrd"), NiffId("figb"), NiffId("pren"), NiffId("pdlo"), NiffId("text"), NiffId("tmpo"),
    NiffId("altg"), NiffId("pdlp"), NiffId("lyrc"), NiffId("octv"), NiffId("gtgr"), NiffId("user")};

// The form's length in the header, after "RIFX".
constexpr int64_t kFormLengthOffset = 4;

ELoadStatus StatusOf(int code) {
  switch (code) {
    case CNiffRead::kNotNiff: return ELoadStatus::kWrongFormat;
    case CNiffRead::kBadVersion: return ELoadStatus::kIncorrectVersion;
    case CNiffRead::kNoMemory: return ELoadStatus::kCannotRead;
    default: return ELoadStatus::kCorrupted;
  }
}

long StringOf(int code) {
  switch (code) {
    case CNiffRead::kSizeMismatch: return kStringNiffSizeMismatch;
    case CNiffRead::kNotNiff: return kStringNiffNotNiff;
    case CNiffRead::kNoMemory: return kStringNiffNoMemory;
    case CNiffRead::kBadSetup: return kStringNiffBadSetup;
    case CNiffRead::kBadData: return kStringNiffBadData;
    case CNiffRead::kBadVersion: return kStringNiffVersion;
    default: return kStringNiffNoGraphics;
  }
}

bool SameVersionText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string NiffReasonText(const TLoadResult& result) {
  static constexpr struct {
    long box;
    long reason;
  } kReasons[] = {
      {kStringNiffSizeMismatch, 9174}, {kStringNiffNotNiff, 9175}, {kStringNiffNoMemory, 9176},
      {kStringNiffBadSetup, 9177},     {kStringNiffBadData, 9178}, {kStringNiffVersion, 9179},
      {kStringNiffNoGraphics, 9180},
  };
  // Looks up the reason text by the message that Fail stored in the result. Results from
  // elsewhere, such as a file that couldn't be opened, match no row and get the general message.
  for (const auto& row : kReasons) {
    if (row.box != result.stringId) continue;
    return LoadString(row.reason);
  }
  return LoadResultMessage(result);
}

std::string NiffMessage(long stringId, const std::string& path, const std::string& version) {
  std::string text = LoadString(stringId);
  std::size_t from = 0;
  for (const std::string* fill : {&path, &version}) {
    const std::size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, *fill);
    // The search goes on behind the inserted text, so a path that itself contains "%s" isn't
    // filled with the version. A text with a single "%s" takes the path only.
    from = at + fill->size();
  }
  return text;
}

// Returns the size of the whole form and puts the verdict into code, which callers have to test
// first: on a size mismatch the size is returned as well.
uint64_t CNiffRead::CheckHeader(std::span<const uint8_t> head, uint64_t fileSize, int& code) {
  code = kNotNiff;
  if (head.size() < kHeaderBytes || fileSize < kHeaderBytes) return 0;
  CByteCursor cursor(head, EByteOrder::kBigEndian);
  const uint32_t riff = cursor.ReadU32();
  const uint64_t length = cursor.ReadU32();
  const uint32_t form = cursor.ReadU32();
  if (riff != NiffId("RIFX") || form != NiffId("NIFF")) return 0;
  // The length excludes the first 8 bytes, and an odd form is padded: 1001 gives 8 + 1001 + 1 =
  // 1010. The sum is 64-bit, so a length near the 32-bit limit doesn't wrap. A file longer than
  // this is accepted.
  const uint64_t size = 8 + length + (length & 1);
  code = fileSize < size ? kSizeMismatch : kOk;
  return size;
}

TLoadResult CNiffRead::LoadFile(const std::string& path) {
  // Opening at the end lets tellg give the file size before anything is read.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    TLoadResult result = TLoadResult::CannotOpen(errno);
    if (m_reporter) m_reporter->Report(result.stringId, LoadResultMessage(result));
    return result;
  }
  const auto fileSize = static_cast<uint64_t>(file.tellg());
  std::array<uint8_t, kHeaderBytes> head{};
  file.seekg(0);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(std::min<uint64_t>(fileSize, head.size())));
  int code = kOk;
  const uint64_t size = CheckHeader(std::span(head).first(std::min<std::size_t>(fileSize, head.size())), fileSize, code);
  if (code < 0) return Fail(code, path);
  try {
    // The size was already compared with the file, so a length field larger than the file fails
    // before this allocation.
    m_image.assign(static_cast<std::size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return Fail(kNoMemory, path);
  }
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(m_image.data()), static_cast<std::streamsize>(size))) {
    m_image.clear();
    TLoadResult result = TLoadResult::CannotRead(errno);
    if (m_reporter) m_reporter->Report(result.stringId, LoadResultMessage(result));
    return result;
  }
  return Parse(path);
}

TLoadResult CNiffRead::LoadBytes(std::span<const uint8_t> bytes, const std::string& name) {
  int code = kOk;
  const uint64_t size = CheckHeader(bytes, bytes.size(), code);
  if (code < 0) return Fail(code, name);
  // Copies only the form itself; bytes behind it are left out, as in LoadFile.
  m_image.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
  return Parse(name);
}

// The order matters. ParseSetup finds the chunks that the version and unit checks read and the
// length table that tag lookups need. BuildIndex starts from the setup chunk, and ComputeGeometry
// works on the records BuildIndex made.
TLoadResult CNiffRead::Parse(const std::string& name) {
  if (const int code = ParseSetup(); code < 0) return Fail(code, name);
  if (const int code = CheckVersion(); code < 0) return Fail(code, name);
  if (const int code = CheckUnits(); code < 0) return Fail(code, name);
  if (const int code = BuildIndex(); code < 0) return Fail(code, name);
  if (const int code = ComputeGeometry(); code < 0) return Fail(code, name);
  (void)FixPageSizes();  // a page it cannot mend keeps the size the file gave
  return TLoadResult::Loaded();
}

// Reports the failure and builds the result to return. The position is the first damage, if there
// was one; otherwise only a wrong header or a wrong length has a known place.
TLoadResult CNiffRead::Fail(int code, const std::string& name) {
  const std::string version = code == kBadVersion ? VersionText() : std::string();
  if (m_reporter) m_reporter->Report(StringOf(code), NiffMessage(StringOf(code), name, version));
  // Where the header says what the file is not, when no later part of it
  // was found damaged.
  int64_t at = m_damage;
  if (at < 0 && code == kNotNiff) at = 0;
  if (at < 0 && code == kSizeMismatch) at = kFormLengthOffset;
  TLoadResult result = TLoadResult::AtByte(StatusOf(code), StringOf(code), at, name);
  return result;
}

// Passes a success code through as true without reporting, so a caller can wrap a call in it.
bool CNiffRead::ReportError(int code, const std::string& path) {
  if (code >= 0) return true;
  if (m_reporter) m_reporter->Report(StringOf(code), NiffMessage(StringOf(code), path, VersionText()));
  return false;
}

void CNiffRead::MarkDamage(std::size_t at) const {
  // Only the first damage is kept, so later failures that follow from it don't hide where it
  // began.
  if (m_damage < 0) m_damage = static_cast<int64_t>(at);
}

// Reads the 8-byte chunk header at a position inside a container that ends at end. Reaching the
// end gives nothing and is no error. Too few bytes for a header, or a size that overruns the
// container, gives nothing and marks damage, so loops over chunks have to check m_damage
// afterwards.
std::optional<TNiffChunk> CNiffRead::ChunkAt(std::size_t at, std::size_t end) const {
  if (at >= end) return std::nullopt;
  if (end > m_image.size() || end - at < 8) {
    MarkDamage(at);
    return std::nullopt;
  }
  CByteCursor cursor(Image().subspan(at, 8), EByteOrder::kBigEndian);
  TNiffChunk chunk;
  chunk.start = at;
  chunk.id = cursor.ReadU32();
  chunk.data = at + 8;
  chunk.size = cursor.ReadU32();
  // Compares the size with the room left rather than adding it to the position. With at 100 and
  // end 120, 12 bytes of data fit and 13 are damage.
  if (uint64_t{chunk.size} > end - chunk.data) {
    MarkDamage(at);
    return std::nullopt;
  }
  return chunk;
}

// The type is the first 4 bytes of a LIST's data. For other chunks the answer is 0, so callers can
// compare it without testing the id.
uint32_t CNiffRead::ListType(const TNiffChunk& chunk) const {
  if (chunk.id != NiffId("LIST")) return 0;
  return ReadField(chunk, 0, 4).value_or(0);
}

std::optional<TNiffChunk> CNiffRead::NextSubChunk(const TNiffChunk& list, const TNiffChunk* previous) const {
  if (list.id != NiffId("LIST") || list.size < 4) return std::nullopt;
  // The first child follows the 4-byte list type. Children are bounded by the list, not by the
  // file, so one that runs over its parent is damage.
  return ChunkAt(previous ? previous->Next() : list.data + 4, list.End());
}

std::optional<TNiffChunk> CNiffRead::NextChunk(const TNiffChunk& chunk) const {
  return ChunkAt(chunk.Next(), m_image.size());
}

std::optional<uint32_t> CNiffRead::ReadField(const TNiffChunk& chunk, std::size_t offset, int n) const {
  // The offset is tested first, because the subtraction would wrap for an offset beyond the chunk.
  // A field that doesn't fit gives nothing and marks no damage.
  if (offset > chunk.size || chunk.size - offset < static_cast<std::size_t>(n)) return std::nullopt;
  CByteCursor cursor(Image().subspan(chunk.data + offset, static_cast<std::size_t>(n)), EByteOrder::kBigEndian);
  return cursor.ReadUnsigned(n);
}

std::optional<uint32_t> CNiffRead::ReadTagField(const TNiffTag& tag, std::size_t offset, int n) const {
  if (offset > tag.size || tag.size - offset < static_cast<std::size_t>(n)) return std::nullopt;
  CByteCursor cursor(Image().subspan(tag.data + offset, static_cast<std::size_t>(n)), EByteOrder::kBigEndian);
  return cursor.ReadUnsigned(n);
}

// Widens the short form with its sign, so 0xFFFF becomes -1 as 0xFFFFFFFF does in the long form.
// Callers take a negative offset as no string.
std::optional<int32_t> CNiffRead::ReadStringOffset(const TNiffChunk& chunk, std::size_t offset) const {
  if (m_longStrings) {
    const auto value = ReadField(chunk, offset, 4);
    return value ? std::optional<int32_t>(static_cast<int32_t>(*value)) : std::nullopt;
  }
  const auto value = ReadField(chunk, offset, 2);
  return value ? std::optional<int32_t>(static_cast<int16_t>(*value)) : std::nullopt;
}

// Finds the setup section and remembers its chunks; when nnfo, clt or stbl occurs twice, the later
// one counts. Besides an undamaged section it requires nnfo, a clt with at least one entry, and
// one part.
int CNiffRead::ParseSetup() {
  m_damage = -1;
  const auto setup = ChunkAt(kSetupOffset, m_image.size());
  // A chunk that is broken and one that is absent or of another type both fail here; the damage
  // mark decides which of the two is reported.
  if (!setup || ListType(*setup) != NiffId("setp")) return m_damage >= 0 ? kBadData : kBadSetup;
  m_setup = setup;
  for (auto sub = NextSubChunk(*setup, nullptr); sub; sub = NextSubChunk(*setup, &*sub)) {
    const uint32_t type = ListType(*sub);
    if (sub->id == NiffId("nnfo")) {
      m_nnfo = sub;
    } else if (sub->id == NiffId("clt ")) {
      m_clt = sub;
    } else if (sub->id == NiffId("stbl")) {
      m_stbl = sub;
    } else if (type == NiffId("prts") || type == NiffId("fnts")) {
      std::vector<TNiffChunk>& into = type == NiffId("prts") ? m_parts : m_fonts;
      const uint32_t wanted = type == NiffId("prts") ? NiffId("part") : NiffId("fntd");
      for (auto item = NextSubChunk(*sub, nullptr); item; item = NextSubChunk(*sub, &*item)) {
        if (item->id == wanted) into.push_back(*item);
      }
    } else if (type == NiffId("INFO")) {
      m_info = sub;
      for (auto item = NextSubChunk(*sub, nullptr); item; item = NextSubChunk(*sub, &*item)) {
        // Leaves out the terminating zero, so the software name in the file may go on after the
        // mark.
        const std::size_t mark = sizeof kCreatorMark - 1;
        if (item->id == NiffId("ISFT") && item->size >= mark &&
            std::memcmp(m_image.data() + item->data, kCreatorMark, mark) == 0) {
          m_fromCreator = true;
        }
      }
    }
  }
  if (m_damage >= 0) return kBadData;
  if (!m_nnfo || !m_clt || m_clt->size < 8 || m_parts.empty()) return kBadSetup;
  if (m_nnfo->size < kInfoFixedBytes) {
    MarkDamage(m_nnfo->start);
    return kBadData;
  }
  uint32_t partLength = 0;
  // Part chunks of 14 fixed bytes hold 4-byte string offsets, which puts their last field at byte
  // 13, where GetPart reads it. The length comes from clt, so this has to follow the check that
  // clt exists.
  m_longStrings = FindChunkLength(NiffId("part"), partLength) >= 0 && partLength == 14;
  return kOk;
}

std::string CNiffRead::VersionText() const {
  if (!m_nnfo) return {};
  const char* text = reinterpret_cast<const char*>(m_image.data() + m_nnfo->data);
  // The text may lack a terminating zero; strnlen stops at 7 bytes or at the chunk's end,
  // whichever is first.
  return std::string(text, strnlen(text, std::min<std::size_t>(7, m_nnfo->size)));
}

int CNiffRead::CheckVersion() {
  if (!m_nnfo) return kBadVersion;
  const char* field = reinterpret_cast<const char*>(m_image.data() + m_nnfo->data);
  const std::string_view text(field, strnlen(field, std::min<std::size_t>(8, m_nnfo->size)));
  // Letter case doesn't matter, and nothing may follow the two characters before the zero. The
  // index is 0 for "6a" and 1 for "6b".
  m_versionIndex = SameVersionText(text, "6a") ? 0 : SameVersionText(text, "6b") ? 1 : -1;
  return m_versionIndex < 0 ? kBadVersion : kOk;
}

int CNiffRead::CheckUnits() {
  if (!m_nnfo) return kNoGraphics;
  // A missing byte reads as 0xff, which becomes -1 and is refused below; the resolution's default
  // works the same way.
  m_unitsCode = static_cast<int8_t>(ReadField(*m_nnfo, 9, 1).value_or(0xff));
  const auto absolute = static_cast<int16_t>(ReadField(*m_nnfo, 10, 2).value_or(0xffff));
  if (m_unitsCode < 0 || m_unitsCode > 3 || absolute < 0) return kNoGraphics;
  // A resolution given in the file wins over the default for its unit. Zero means none was given:
  // unit 2 then gets 118, while unit 0 has no default and fails.
  if (absolute > 0) {
    m_resolution = absolute;
    return kOk;
  }
  // Centimetres: 300 per inch times 0.3937, rounded.
  static constexpr int kDefaultResolution[] = {0, 300, 118, 1};
  m_resolution = kDefaultResolution[m_unitsCode];
  return m_resolution > 0 ? kOk : kNoGraphics;
}

// Scans the length table, whose entries are a 4-byte id and a 4-byte length; an incomplete entry
// at its end is ignored. Returns the entry's index, or -1 with length left as it was.
int CNiffRead::FindChunkLength(uint32_t id, uint32_t& length) const {
  if (!m_clt) return -1;
  const std::size_t count = m_clt->size / 8;
  for (std::size_t i = 0; i < count; ++i) {
    if (ReadField(*m_clt, i * 8, 4) == id) {
      length = ReadField(*m_clt, i * 8 + 4, 4).value_or(0);
      return static_cast<int>(i);
    }
  }
  return -1;
}

int CNiffRead::GetChunkKind(uint32_t id) {
  if (id == 0) return 0;
  // The search starts behind slot 0, but the distance is taken from the table's beginning, so the
  // first real entry gives 1.
  const auto* found = std::find(kChunkKinds.begin() + 1, kChunkKinds.end(), id);
  return found == kChunkKinds.end() ? 0 : static_cast<int>(found - kChunkKinds.begin());
}

// Tags fill the rest of a chunk behind its fixed part, whose length stands only in the table. A
// chunk type without an entry there therefore has no tags to find. A fixed length that reaches the
// chunk's end means no tags and isn't damage.
std::optional<TNiffTag> CNiffRead::NextTag(const TNiffChunk& chunk, const TNiffTag* previous) const {
  uint32_t fixed = 0;
  if (FindChunkLength(chunk.id, fixed) < 0) return std::nullopt;
  // Tags are padded to an even length: one at 40 with size 3 has its data at 42 to 44, and the
  // next begins at 46.
  const uint64_t at = previous ? previous->data + previous->size + (previous->size & 1) : chunk.data + uint64_t{fixed};
  if (at >= chunk.End()) return std::nullopt;
  if (chunk.End() - at < 2) {
    MarkDamage(static_cast<std::size_t>(at));
    return std::nullopt;
  }
  TNiffTag tag;
  tag.start = static_cast<std::size_t>(at);
  tag.id = m_image[tag.start];
  tag.size = m_image[tag.start + 1];
  tag.data = tag.start + 2;
  if (tag.size > chunk.End() - tag.data) {
    MarkDamage(tag.start);
    return std::nullopt;
  }
  return tag;
}

// Returns the first tag with the id. A damaged tag ends the search as if the tag were missing, but
// leaves its mark in m_damage.
std::optional<TNiffTag> CNiffRead::FindTag(const TNiffChunk& chunk, uint8_t id) const {
  for (auto tag = NextTag(chunk, nullptr); tag; tag = NextTag(chunk, &*tag)) {
    if (tag->id == id) return tag;
  }
  return std::nullopt;
}

std::string CNiffRead::GetString(int32_t offset) const {
  if (!m_stbl || offset < 0 || static_cast<std::size_t>(offset) >= m_stbl->size) return {};
  const char* text = reinterpret_cast<const char*>(m_image.data() + m_stbl->data + offset);
  // The length is limited to what remains of the table, so a last string without a terminating
  // zero ends there.
  return std::string(text, strnlen(text, m_stbl->size - static_cast<std::size_t>(offset)));
}

TNiffPart CNiffRead::GetPart(std::size_t index) const {
  TNiffPart part;
  if (index >= m_parts.size()) return part;
  const TNiffChunk& chunk = m_parts[index];
  // A field that can't be read becomes offset -1, for which GetString returns an empty text.
  part.name = GetString(ReadStringOffset(chunk, 2).value_or(-1));
  // The abbreviation follows the name's offset at byte 2, so it moves from 4 to 6 when offsets
  // take 4 bytes; the transposition below moves from 9 to 13.
  part.abbreviation = GetString(ReadStringOffset(chunk, m_longStrings ? 6 : 4).value_or(-1));
  part.transposition = static_cast<int8_t>(ReadField(chunk, m_longStrings ? 13 : 9, 1).value_or(0));
  return part;
}
