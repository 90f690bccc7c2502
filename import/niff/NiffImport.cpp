// The NIFF import: the file read, the score-wide data of its setup section
// (instruments, title, composer, fonts) and the new part.

#include "import/niff/NiffImport.h"

#include <cmath>
#include <cstring>

#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "formatting/styles/TextStyle.h"
#include "import/niff/NiffUnits.h"
#include "platform/text/TextConvert.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

// Runs a NIFF import from loaded bytes to a finished part. Import and ImportBytes differ only in
// how they fill m_reader; both then go through Run, which fixes the scale, fills the instrument
// table, title and composer, creates the part with its builder, adds the fonts and lets
// ImportPages do the rest. The steps share m_reader, m_score, m_part and m_builder, so the reader
// must be loaded before any of them and the part must exist before the builder.
constexpr int32_t kBoldWeight = 700;
constexpr uint8_t kWesternCharSet = 1;
constexpr uint8_t kStyleBold = 0x1;
constexpr uint8_t kStyleItalic = 0x2;
constexpr uint8_t kStyleUnderline = 0x4;

// NIFF texts are single-byte texts of the Western code page.
std::string FromWestern(const std::string& text) {
  std::string utf8;
  ConvertToUtf8(text, kEncodingWestern, utf8);
  return utf8;
}

}  // namespace

CNiffImport::CNiffImport(CScore* score, INiffReporter* reporter)
    : m_reader(reporter), m_reporter(reporter), m_score(score) {}

// The builder is kept after a completed Run for GetBuilder, so Finish is then called a second time
// here and has to accept that.
CNiffImport::~CNiffImport() {
  if (m_builder) m_builder->Finish();
}

bool CNiffImport::Import(CEditTransaction& transaction, const std::string& path) {
  m_path = path;
  m_error = m_reader.LoadFile(path);
  // Run starts only on a successful load; otherwise m_error already holds the reason and the score
  // has not been touched.
  return m_error && Run(transaction);
}

bool CNiffImport::ImportBytes(CEditTransaction& transaction, std::span<const uint8_t> bytes, const std::string& name) {
  m_path = name;
  m_error = m_reader.LoadBytes(bytes, name);
  return m_error && Run(transaction);
}

bool CNiffImport::Run(CEditTransaction& transaction) {
  // A failed import takes back what it made, through steps a direct
  // transaction would neither find nor keep.
  if (!m_score || !ResolvesIdPaths(transaction)) return false;
  // The scale is settled before the first change to the score, so that unusable units can still
  // fail with the score as it was.
  m_scale = NiffScale(NiffUnitsPerInch(m_reader.GetUnitsCode(), m_reader.GetResolution()));
  if (m_scale <= 0) {
    // Units that give no length per inch (cut to 16 bits, nothing is left).
    (void)m_reader.ReportError(CNiffRead::kNoGraphics, m_path);
    m_error = TLoadResult::Failed(ELoadStatus::kCorrupted, kStringNiffNoGraphics, m_path);
    return false;
  }
  ImportParts();
  CreatePart(transaction);
  m_builder = std::make_unique<CNiffScoreBuilder>(m_part, transaction);
  ImportFonts();
  ImportPages();
  m_builder->Finish();
  // True even when the music pass ended early: ImportPages returns nothing, and GetStop tells
  // about such a stop.
  return true;
}

void CNiffImport::CreatePart(CEditTransaction& transaction) {
  auto part = std::make_unique<CPart>(transaction.NewObjectId());
  // Taking each id in a statement of its own fixes their order; as arguments of one call, C++
  // would leave the order of evaluation open.
  const uint32_t staffId = transaction.NewObjectId();
  const uint32_t systemId = transaction.NewObjectId();
  const uint32_t measureId = transaction.NewObjectId();
  const uint32_t leftId = transaction.NewObjectId();
  const uint32_t rightId = transaction.NewObjectId();
  part->CreateGridWithIds(m_score, staffId, systemId, measureId, leftId, rightId);
  // The pointer has to be taken before the move, which leaves part empty. m_part does not own the
  // object.
  m_part = part.get();
  m_score->AddPart(std::move(part));
}

void CNiffImport::ImportParts() {
  // The records are added to a copy, and the score gets the whole table in one call after the
  // loop.
  CInstrumentTemplates table = m_score->GetInstrumentTable();
  for (std::size_t i = 0; i < m_reader.Parts().size(); ++i) {
    const TNiffPart part = m_reader.GetPart(i);
    // A full table takes no more instruments.
    const int entry = table.AddRecord();
    if (entry < 0) continue;
    table.SetName(entry, FromWestern(part.name));
    table.SetShortName(entry, FromWestern(part.abbreviation));
    table.SetTranspose(entry, part.transposition);
  }
  m_score->SetInstrumentTable(table);
  const auto& info = m_reader.InfoList();
  // Without an info list the score keeps the title and composer it has.
  if (!info) return;
  for (auto item = m_reader.NextSubChunk(*info, nullptr); item; item = m_reader.NextSubChunk(*info, &*item)) {
    if (item->id != NiffId("INAM") && item->id != NiffId("IART")) continue;
    const char* data = reinterpret_cast<const char*>(m_reader.Image().data() + item->data);
    // The text ends at its first zero byte or at the chunk's size, whichever comes first, so an
    // item without a terminator is not read beyond its data.
    const std::string text = FromWestern(std::string(data, strnlen(data, item->size)));
    if (item->id == NiffId("INAM")) {
      m_score->SetTitle(text);
    } else {
      m_score->SetComposer(text);
    }
  }
}

void CNiffImport::ImportFonts() {
  // Long string offsets take 4 bytes instead of 2, which moves every field after the name by 2:
  // size from 2 to 4, style from 8 to 10.
  const bool longOffsets = m_reader.HasLongStringOffsets();
  CETextStyleMgr& styles = m_score->GetTextStyles();
  for (const TNiffChunk& font : m_reader.Fonts()) {
    const auto nameOffset = m_reader.ReadStringOffset(font, 0);
    const auto size = m_reader.ReadField(font, longOffsets ? 4 : 2, 2);
    const auto style = m_reader.ReadField(font, longOffsets ? 10 : 8, 1);
    // A description too short for its fields describes no font.
    if (!nameOffset || !size || !style) continue;
    const std::string name = m_reader.GetString(*nameOffset);
    // The height is a twentieth of the signed size, negated and cut toward zero: 240 gives -12,
    // and 250 gives -12.5, cut to -12.
    const auto height = static_cast<int32_t>(std::trunc(static_cast<int16_t>(*size) * -0.05));
    // The style byte is a set of bits: 5 is bold and underlined, not italic.
    const bool bold = (*style & kStyleBold) != 0;
    const bool italic = (*style & kStyleItalic) != 0;
    const bool underline = (*style & kStyleUnderline) != 0;
    tagETextStyle added;
    added.SetName(name);
    added.lf.SetNumber(TFontRecord::kHeight, height);
    added.lf.SetByte(TFontRecord::kCharSet, kWesternCharSet);
    added.lf.SetNumber(TFontRecord::kWeight, bold ? kBoldWeight : 0);
    added.lf.SetByte(TFontRecord::kItalic, italic ? 1 : 0);
    added.lf.SetByte(TFontRecord::kUnderline, underline ? 1 : 0);
    added.lf.SetFaceNameBytes(name);
    bool known = false;
    // Styles added by earlier turns are searched too, so a font that the file lists twice is added
    // once.
    for (int i = 0; i < styles.GetSize() && !known; ++i) {
      const TFontRecord& lf = styles.GetAt(i).lf;
      // A weight other than 700 counts as not bold, so a plain font matches an existing style of
      // weight 400 although a new one would get 0. The style's own name is not compared.
      known = lf.GetHeight() == height && (lf.GetWeight() == kBoldWeight) == bold && lf.IsItalic() == italic &&
              lf.IsUnderline() == underline && lf.GetFaceNameBytes() == added.lf.GetFaceNameBytes();
    }
    if (!known) styles.Add(added);
  }
}
