/*
 * Reads score files older than version 512 into a plain layout, then converts that layout.
 * ReadLayout descends through parts, pages, page lines and staff lines in the order the bytes lie,
 * and the version decides which fields are present. A wrong skip or read size therefore shifts
 * everything after it. The counted loops stop once the reader has overrun, which Failed reports.
 * Each staff line ends with a table of texts and lyrics, which LookupText and LookupLyrics search
 * by keys counted back from the table's end.
 */
#include "score/file/ZidOldConverter.h"

#include <algorithm>
#include <cstring>

#include "formatting/styles/TextStyle.h"
#include "notation/StemChunk.h"
#include "platform/strings/StringTable.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/model/Tags.h"

namespace {

constexpr long kStringDefaultStyle = 24580;
constexpr long kStringLyricStyle = 24581;
// Styles 2 to 4 of a score were added after the files that name only the
// first two, which therefore move every later style up by three.
constexpr int kInsertedStyles = 3;
// Where the face name's last byte lies in a style's byte image.
constexpr size_t kFaceNameEnd = tagETextStyle::kNameSize + 4 * TFontRecord::kNumberCount + TFontRecord::kByteCount +
                                TFontRecord::kFaceNameSize - 1;
constexpr uint32_t kEndOfLine = MakeTag("send");
// Syllable and list ends of a lyric entry.
constexpr uint8_t kSyllableEnd = 4;

// The last byte of the face name is forced to zero, so a name that fills its whole field still
// ends inside it.
tagETextStyle ReadOldStyle(CZidReader& reader) {
  uint8_t image[tagETextStyle::kImageSize] = {};
  reader.ReadBytes(image, static_cast<int>(sizeof image));
  image[kFaceNameEnd] = 0;
  return StyleFromImage(image);
}

// Low byte first: 0x34, 0x12 gives 0x1234. The caller makes sure that at + 1 lies inside the
// table.
uint16_t LittleU16(const std::vector<uint8_t>& table, size_t at) {
  return static_cast<uint16_t>(table[at] | (table[at + 1] << 8));
}

// Where the characters of the entry a key addresses begin, and the entry's
// style value; none when the key or the back-offset leaves the table.
std::optional<std::pair<size_t, uint16_t>> LocateEntry(const std::vector<uint8_t>& table, uint16_t key) {
  // The key counts back from the table's end to four bytes, a back-offset and a style value, so a
  // key below 4 would read past the end and one above the size would start before the table.
  if (key < 4 || key > table.size()) return std::nullopt;
  const size_t point = table.size() - key;
  // The back-offset counts six bytes more than the distance to the text. In a table of 40 bytes,
  // key 10 gives point 30, and a stored 16 gives start 30 - 10 = 20. A value below 6 moves the
  // start forward instead, hence the check at both ends.
  const int64_t start = static_cast<int64_t>(point) - (int64_t{LittleU16(table, point)} - 6);
  if (start < 0 || start >= static_cast<int64_t>(table.size())) return std::nullopt;
  return std::pair{static_cast<size_t>(start), LittleU16(table, point + 2)};
}

}  // namespace

bool CZidOldConverter::Run() {
  // The old layout is read whole before anything of the score changes, so a
  // damaged file leaves the score as it was.
  if (!ReadLayout()) return false;
  Convert();
  return true;
}

bool CZidOldConverter::Failed() const { return m_reader.HasOverrun(); }

std::string CZidOldConverter::ReadOldText(size_t limit) {
  // The whole string is taken from the stream before it is cut, so the limit shortens what is kept
  // and does not shift what is read next.
  std::string text = m_reader.ReadStdString(kEncodingWestern);
  if (text.size() > limit) text.resize(limit);
  return text;
}

bool CZidOldConverter::ReadLayout() {
  // Starting from an empty layout keeps a second run from adding to what an earlier one read.
  m_layout = TOldScoreLayout{};
  ReadTextStyles(m_layout.textStyles);
  ReadStaffSizes();
  ReadInstruments();
  if (m_reader.GetVersion() >= 292) ReadDrumSettings();
  m_reader.Skip(22);
  SkipOldTable();
  // The part count stands ahead of the title, the composer and the ignored values, while the parts
  // themselves come after them.
  const uint16_t partCount = m_reader.ReadU16();
  m_layout.title = ReadOldText(48);
  m_layout.composer = ReadOldText(48);
  SkipIgnoredValues();
  for (uint16_t i = 0; i < partCount && !Failed(); ++i) {
    TOldPart part;
    ReadPart(part);
    m_layout.parts.push_back(std::move(part));
  }
  return !Failed();
}

void CZidOldConverter::ReadTextStyles(CETextStyleMgr& styles) {
  const uint16_t v = m_reader.GetVersion();
  if (v > 266) {
    const int count = m_reader.ReadU16();
    // Each record takes 132 bytes: a count the file cannot hold is damage.
    if (static_cast<int64_t>(count) * static_cast<int64_t>(tagETextStyle::kImageSize) > m_reader.Remaining()) {
      // The product fits an int: even 65535 styles make 8650620 bytes.
      m_reader.Skip(count * static_cast<int>(tagETextStyle::kImageSize));
      return;
    }
    if (v >= 298) {
      // A count below the standard number leaves the array at its size, so the styles the file
      // does not name keep what they had.
      if (count >= CETextStyleMgr::kStandardStyleCount) (void)styles.SetSize(count);  // a style it cannot hold is read past
      for (int i = 0; i < count; ++i) {
        const tagETextStyle style = ReadOldStyle(m_reader);
        if (i < styles.GetSize()) (void)styles.SetAt(i, style);  // inside, so it holds
      }
    } else {
      // A style the array cannot hold is read past, as above.
      (void)styles.SetSize(std::max(count + kInsertedStyles, CETextStyleMgr::kStandardStyleCount));
      // Styles 0 and 1 keep their places, 2 goes to 5 and 3 to 6. LookupText moves the style
      // numbers of texts in the same way, and the two must stay in step.
      for (int i = 0; i < count; ++i) {
        const tagETextStyle style = ReadOldStyle(m_reader);
        (void)styles.SetAt(i < 2 ? i : i + kInsertedStyles, style);  // likewise
      }
      if (count > 0) styles.ElementAt(0).SetName(LoadString(kStringDefaultStyle));
      if (count > 1) styles.ElementAt(1).SetName(LoadString(kStringLyricStyle));
    }
  }
  // This also covers styles the file did not supply. Heights end up negative or zero: 12 becomes
  // -12, and -12 stays.
  for (int i = 0; i < styles.GetSize(); ++i) {
    TFontRecord& font = styles.ElementAt(i).lf;
    const int32_t height = font.GetNumber(TFontRecord::kHeight);
    font.SetNumber(TFontRecord::kHeight, height > 0 ? -height : height);
    font.SetNumber(TFontRecord::kWidth, 0);
  }
}

void CZidOldConverter::ReadStaffSizes() {
  const uint16_t count = m_reader.ReadU16();
  // The count is not checked beforehand; an overrun ends the loop. The entry read during the
  // overrun is never converted, because ReadLayout then fails.
  for (uint16_t i = 0; i < count && !Failed(); ++i) {
    m_reader.Skip(2);
    m_layout.staffSizes.push_back(m_reader.ReadI16());
  }
}

void CZidOldConverter::ReadInstruments() {
  const uint16_t v = m_reader.GetVersion();
  const uint16_t count = m_reader.ReadU16();
  m_reader.Skip(2);
  for (uint16_t i = 0; i < count && !Failed(); ++i) {
    TOldInstrument instrument;
    instrument.flagAndValue = m_reader.ReadU16();
    instrument.name = ReadOldText(26);
    instrument.shortName = ReadOldText(12);
    instrument.program = m_reader.ReadI16();
    if (v < 276) m_reader.Skip(4);
    instrument.transpose = m_reader.ReadI16();
    instrument.color = m_reader.ReadU32();
    m_layout.instruments.push_back(std::move(instrument));
  }
}

// The settings' own reader knows both forms: the list of the later
// versions and the single style name before.
void CZidOldConverter::ReadDrumSettings() { m_layout.drumTrack.ReadZid(m_reader); }

void CZidOldConverter::SkipOldTable() {
  const uint16_t v = m_reader.GetVersion();
  if (v > 275) return;
  m_reader.Skip(4);
  const uint16_t count = m_reader.ReadU16();
  // An entry takes 15 bytes before version 273 and 11 from 273 to 275, so ten entries of version
  // 272 skip 150 bytes. Later versions have no such table and returned above.
  const int entry = 7 + (v < 273 ? 4 : 0) + 4;
  m_reader.Skip(count * entry);
}

void CZidOldConverter::SkipIgnoredValues() {
  const uint16_t v = m_reader.GetVersion();
  if (v > 285) m_reader.Skip(2);
  m_reader.Skip(2);
  if (v > 264) m_reader.Skip(2);
  // This block carries its own 16-bit length, which is read before the skip. In version 272 with a
  // length of 10, the whole method passes 2 + 2 + 2 + 10 = 16 bytes.
  if (v > 270) m_reader.Skip(m_reader.ReadU16());
  if (v > 275) m_reader.Skip(518);
  if (v > 286) m_reader.Skip(33);
}

void CZidOldConverter::ReadPart(TOldPart& part) {
  const uint16_t v = m_reader.GetVersion();
  m_reader.Skip(26);
  SkipOldTable();
  m_reader.Skip(4);
  const uint16_t staffCount = m_reader.ReadU16();
  for (uint16_t i = 0; i < staffCount && !Failed(); ++i) {
    TOldStaff staff;
    m_reader.Skip(3);
    for (uint8_t& program : staff.programs) program = m_reader.ReadU8();
    if (v < 273) m_reader.Skip(4);
    m_reader.Skip(2);
    staff.bracketFlags = m_reader.ReadU16();
    part.staves.push_back(std::move(staff));
  }
  // The names follow in a second run over the same staves, after the fixed fields of the last one,
  // so the two loops cannot be merged.
  for (TOldStaff& staff : part.staves) {
    if (Failed()) return;
    if (v >= 276) staff.templateIndex = m_reader.ReadI16();
    staff.name = ReadOldText(128);
    staff.shortName = ReadOldText(16);
  }
  // Versions from 288 on skip 1440 bytes here, versions 276 to 287 skip 1280.
  if (v > 275) m_reader.Skip((v >= 288 ? 36 : 32) * 40);
  if (v > 281) m_reader.Skip(3);
  if (v > 282) m_reader.Skip(1);
  part.name = ReadOldText(128);
  (void)ReadOldText(16);  // the short name is not kept
  const uint16_t pageCount = m_reader.ReadU16();
  for (uint16_t i = 0; i < pageCount && !Failed(); ++i) {
    TOldPage page;
    ReadPage(page);
    part.pages.push_back(std::move(page));
  }
}

void CZidOldConverter::ReadPage(TOldPage& page) {
  m_reader.Skip(2);
  int32_t dpi = 0;
  page.setup.ReadOldForm(m_reader, dpi);
  // Settled before the lines are read, because their pixel distances are scaled by it; a
  // resolution of 0 or less counts as 300.
  page.dpi = dpi > 0 ? dpi : 300;
  page.imagePath = ReadOldText(256);
  page.imagePage = m_reader.ReadU16();
  const uint16_t lineCount = m_reader.ReadU16();
  for (uint16_t i = 0; i < lineCount && !Failed(); ++i) {
    TOldPageLine line;
    ReadPageLine(line, page.dpi);
    page.lines.push_back(std::move(line));
  }
}

void CZidOldConverter::ReadPageLine(TOldPageLine& line, int32_t dpi) {
  const uint16_t v = m_reader.GetVersion();
  m_reader.Skip(6);
  const uint16_t entryCount = m_reader.ReadU16();
  for (uint16_t i = 0; i < entryCount && !Failed(); ++i) {
    TOldStaffEntry entry;
    entry.staffIndex = m_reader.ReadU8();
    m_reader.Skip(1);
    entry.sizeIndex = m_reader.ReadU8();
    m_reader.Skip(4);
    if (v < 273) m_reader.Skip(4);
    entry.gap = ScaleOldPixels(m_reader.ReadU16(), dpi);
    m_reader.Skip(2);
    line.entries.push_back(entry);
  }
  m_reader.Skip(10);
  // One staff line follows for each entry, in the same order, so entry i describes staff line i.
  for (size_t i = 0; i < line.entries.size() && !Failed(); ++i) {
    TOldStaffLine staffLine;
    ReadStaffLine(staffLine, dpi);
    line.staffLines.push_back(std::move(staffLine));
  }
}

void CZidOldConverter::ReadStaffLine(TOldStaffLine& staffLine, int32_t dpi) {
  const uint16_t v = m_reader.GetVersion();
  m_reader.Skip(2);
  staffLine.x0 = ScaleOldPixels(m_reader.ReadU16(), dpi);
  staffLine.second = ScaleOldPixels(m_reader.ReadU16(), dpi);
  staffLine.x2 = ScaleOldPixels(m_reader.ReadU16(), dpi);
  staffLine.fourth = ScaleOldPixels(m_reader.ReadU16(), dpi);
  if (v > 278) m_reader.Skip(2);
  m_reader.Skip(4);
  m_reader.Skip(6);
  staffLine.areaSize = m_reader.ReadU16();
  // The length is stored ahead of the elements, but the table itself comes after them. Files up to
  // version 265 have none.
  const uint16_t textLength = v > 265 ? m_reader.ReadU16() : 0;

  staffLine.elements.clear();
  int32_t lengths = 0;
  for (bool more = true; more && !Failed();) {
    TOldElement element;
    // The lengths are summed to be compared with the area size below. The end mark is itself kept
    // as the last element.
    lengths += element.Read(m_reader, dpi);
    more = element.tag != kEndOfLine;
    staffLine.elements.push_back(std::move(element));
  }
  // Records the area still counts after the end mark belong to no symbol.
  while (staffLine.areaSize >= lengths && !Failed()) {
    // Read only to bring the reader to the text table; this goes on until the sum exceeds the area
    // size.
    TOldElement dropped;
    lengths += dropped.Read(m_reader, dpi);
  }
  ReadTextTable(staffLine, textLength);
}

void CZidOldConverter::ReadTextTable(TOldStaffLine& staffLine, uint16_t length) {
  // A length of 0 leaves an empty table, in which LocateEntry finds no key.
  staffLine.textTable.assign(length, 0);
  m_reader.ReadBytes(staffLine.textTable.data(), length);
}

std::optional<TOldText> CZidOldConverter::LookupText(const std::vector<uint8_t>& table, uint16_t key,
                                                     uint16_t version) {
  const auto entry = LocateEntry(table, key);
  if (!entry) return std::nullopt;
  const auto begin = table.begin() + static_cast<std::ptrdiff_t>(entry->first);
  TOldText text;
  // The text stops at the first zero byte, or at the table's end when there is none.
  text.text.assign(begin, std::find(begin, table.end(), uint8_t{0}));
  text.style = entry->second;
  if (version <= 297 && text.style >= 2) text.style += kInsertedStyles;
  return text;
}

std::optional<std::vector<TOldSyllable>> CZidOldConverter::LookupLyrics(const std::vector<uint8_t>& table,
                                                                       uint16_t key) {
  const auto entry = LocateEntry(table, key);
  // The byte before the first syllable holds its ending, so an entry at offset 0 cannot be a
  // lyric.
  if (!entry || entry->first == 0) return std::nullopt;
  std::vector<TOldSyllable> syllables;
  size_t at = entry->first;
  // Each syllable's ending comes before its text. The bytes 0x0C, l, a, 4, 0x00, d, a, 0 give "la"
  // with a hyphen, then "da" with a space.
  uint8_t endByte = table[at - 1];
  for (;;) {
    TOldSyllable syllable;
    while (at < table.size() && table[at] != 0 && table[at] != kSyllableEnd) {
      syllable.text.push_back(static_cast<char>(table[at++]));
    }
    // Only the low four bits count, so 0x3C ends in a hyphen just as 0x0C does.
    const uint8_t end = endByte & 0x0F;
    syllable.ending = end == 0x0C || end == 0x0E ? '-' : end == 0x0F ? '_' : ' ';
    // An empty syllable with ending 0x0C or 0x0F gets the sign as its text; with 0x0E it stays
    // empty.
    if (syllable.text.empty() && end == 0x0C) syllable.text = "-";
    if (syllable.text.empty() && end == 0x0F) syllable.text = "_";
    syllables.push_back(std::move(syllable));
    // A syllable that runs to the table's end ends the list there.
    if (at + 1 >= table.size() || table[at] == 0) break;
    endByte = table[at + 1];
    // Steps over the separator and the ending byte. This may land exactly on the table's end,
    // which adds one empty syllable before the loop stops.
    at += 2;
  }
  return syllables;
}

// CScore::ReadZid calls this for converted files once references are resolved and the grids
// repaired.
void FinishConvertedStems(const CScoreObjectList& objects) {
  for (CScoreObject* object : objects) {
    if (object->GetTag() != tags::kStem) continue;
    // The tag alone does not prove the class, so an object of another class under the stem tag is
    // passed over.
    auto* stem = dynamic_cast<CStemChunk*>(object);
    if (!stem) continue;
    stem->SortHeads();
    stem->LayoutNoteHeads();
  }
}
