#include "import/xml/MusicXmlImport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/document/DocumentOptions.h"
#include "app/settings/PropertiesOwner.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "import/xml/RVXmlTree.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "instruments/templates/NameBanks.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/SlurChunkData.h"
#include "score/layout/PageLayout.h"
#include "score/model/ColumnSpacer.h"
#include "score/model/ColumnTimesHold.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SpanLayout.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The instrument of the table that a part's name names, letter case aside:
// its name, or failing that the first whose name is the part's name and a
// number ("Violin I" for "Violin"); -1 when none does.
int32_t TemplateOfPartName(const CInstrumentTemplates& table, const std::string& name) {
  const std::string wanted = LowerCase(name);
  if (wanted.empty()) return -1;
  for (int k = 0; k < table.GetCount(); ++k) {
    if (LowerCase(table.GetName(k)) == wanted) return k;
  }
  for (int k = 0; k < table.GetCount(); ++k) {
    const std::string other = LowerCase(table.GetName(k));
    if (other.starts_with(wanted + " ") && other.find_first_not_of(" ivx123456789", wanted.size()) == std::string::npos) {
      return k;
    }
  }
  return -1;
}

// The General MIDI program a part's name names, letter case aside; -1 when
// none does.
int32_t ProgramOfPartName(const std::string& name) {
  const std::string wanted = LowerCase(name);
  if (wanted.empty()) return -1;
  for (int program = 0; program < kNamesPerBank; ++program) {
    if (LowerCase(LoadInstrumentName(program, 0)) == wanted) return program;
  }
  return -1;
}

// The reader's messages in the string table.
constexpr long kStrCannotOpen = 9150;
constexpr long kStrCannotRead = 9151;
constexpr long kStrEmpty = 9152;
constexpr long kStrMalformed = 9153;
constexpr long kStrEntities = 9154;
constexpr long kStrCompressed = 9155;
constexpr long kStrTimeWise = 9156;
constexpr long kStrNotMusicXml = 9157;
constexpr long kStrNothingToRead = 9158;

// Bar-column parameters of the new part's first column (layout units).
constexpr int32_t kFirstColumnIndent = 9144;
constexpr int32_t kFirstColumnNameOffset = -2286;
// A staff's line distance the file may set (layout units: 1/360 mm), from
// half a millimetre to three.
constexpr double kLayoutUnitsPerMillimetre = 360;
constexpr double kSmallestLineDistance = 180;
constexpr double kLargestLineDistance = 1080;
// The pages a file may set: from 5 cm to a metre, each known paper within
// two millimetres (layout units).
constexpr double kSmallestPage = 18000;
constexpr double kLargestPage = 360000;
constexpr double kPaperTolerance = 720;
// The names' option: long names on the part's first line, short ones after.
constexpr int32_t kNamesFirstLineShortAfter = 0;
constexpr int32_t kNamesFirstLineOnly = 1;
// A name's letter at the names' size, and in the short-name mode, the room
// of a brace or bracket before the staves, the indent of a first line
// without names, and the longest name given room (layout units, letters).
constexpr int32_t kNameLetter = 610;
constexpr int32_t kShortNameLetter = 460;
constexpr int32_t kBracketRoom = 1800;
constexpr int32_t kFirstLineIndent = 3048;
constexpr int64_t kLongestName = 24;
// Bracket flags of a MusicXML part's staves.
constexpr uint32_t kGrandStaffMember = 0x100;
constexpr uint32_t kGroupStart = 0x200;
constexpr uint32_t kGroupEnd = 0x400;
constexpr uint32_t kBracketMember = 0x10;
constexpr uint32_t kBracketStart = 0x20;
constexpr uint32_t kBracketEnd = 0x40;
constexpr uint32_t kBarlineGroupStart = 0x2;
constexpr uint32_t kBarlineGroupEnd = 0x4;

}  // namespace

CMusicXmlImport::CMusicXmlImport(CScore* score, CJobProgress progress) : m_score(score), m_progress(progress) {}

CMusicXmlImport::~CMusicXmlImport() = default;

// The reader's side of the parse: the part list and every other child of
// the root are read whole, a part's measures one by one as each is
// complete, and each goes once read, so that only one measure's elements
// are held at a time. The progress of the reading counts the kilobytes of
// the file the parser has read.
class CMusicXmlImport::CDocumentReader final : public IRVXmlListener {
 public:
  CDocumentReader(CMusicXmlImport& importer, const CRVXmlTree& tree) : m_importer(importer), m_tree(tree) {}

  void OnElementStart(const CRVXmlElement& element, int32_t depth) override {
    if (depth == 0) {
      m_partWise = element.GetName() == "score-partwise";
      // The document keeps the instrument set it has: its instruments may
      // be bound to the staves of the score's other parts.
      m_importer.CreatePart();
    } else if (depth == 1) {
      ++m_rootChildren;
      m_partOpen = false;
      m_partChecked = false;
      m_k = 0;
    } else if (depth == 2 && m_partWise && !m_partChecked && element.GetParent()->GetName() == "part") {
      // A part is read once it shows a child.
      m_partChecked = true;
      m_partOpen = m_importer.BeginPart(*element.GetParent());
    }
  }

  EAfter OnElementEnd(const CRVXmlElement& element, int32_t depth) override {
    if (depth == 0 || depth > 2) return kKeep;
    if (!m_partWise) return kFree;
    if (depth == 2) {
      if (!m_partOpen) return element.GetParent()->GetName() == "part" ? kFree : kKeep;
      if (element.GetName() == "measure" && m_k < kMaxColumns) {
        m_importer.ReadMeasure(element, m_k++);
        m_importer.ReleaseAppliedOperations();
      } else if (element.GetName() == "measure") {
        ++m_k;
      }
    } else if (element.GetName() == "part-list") {
      m_importer.ReadPartList(element);
    } else if (element.GetName() == "work" || element.GetName() == "movement-title" ||
               element.GetName() == "identification") {
      m_importer.ReadHeader(element);
    } else if (element.GetName() == "defaults") {
      m_importer.ReadDefaults(element);
    } else if (element.GetName() == "part") {
      // The bars a saved part cannot hold are said, once for the part.
      if (m_partOpen && m_k > kMaxColumns) m_importer.NoteUnread(ImportTooManyBarsText(m_k));
      if (m_partOpen) m_importer.EndPart();
      m_partOpen = false;
    } else {
      m_importer.Skip(*element.GetParent(), element);
    }
    return Step() == EProgress::kStop ? kStop : kFree;
  }

  // Nonzero when the root is "score-partwise" with children.
  int32_t GetResult() const { return m_partWise && m_rootChildren > 0 ? 1 : 0; }

 private:
  static constexpr int64_t kStepBytes = 1024;

  EProgress Step() {
    const int64_t done = m_tree.GetBytesRead() / kStepBytes;
    const auto steps = static_cast<int32_t>(std::clamp<int64_t>(done - m_stepped, 0, INT32_MAX));
    m_stepped += steps;
    return m_importer.m_progress.Step(steps);
  }

  CMusicXmlImport& m_importer;
  const CRVXmlTree& m_tree;
  bool m_partWise = false;
  int32_t m_rootChildren = 0;
  // The part being read: whether its first child was met, and whether the
  // part list names it.
  bool m_partChecked = false;
  bool m_partOpen = false;
  int32_t m_k = 0;
  int64_t m_stepped = 0;
};

int32_t CMusicXmlImport::Import(CEditTransaction& transaction, const std::string& path) {
  // A failed import takes back what it made, through steps a direct
  // transaction would neither find nor keep.
  if (!m_score || !ResolvesIdPaths(transaction)) return 0;
  m_transaction = &transaction;
  m_transaction->Begin(0);
  m_progress.BeginStage(2);
  CVarentolio4Doc* document = m_score->GetDocument();
  const int instrumentsBefore = document ? document->GetInstrumentSet().GetCount() : 0;
  if (IsCompressed(path)) {
    SetError(ELoadStatus::kUnsupported, kStrCompressed);
    m_progress.EndStage();
    m_transaction->End();
    return 0;
  }
  int32_t result = 0;
  bool failed = false;
  {
    // The tree goes before the layout, which reuses its memory.
    CRVXmlTree tree;
    CDocumentReader reader(*this, tree);
    std::error_code sizeError;
    const uintmax_t size = std::filesystem::file_size(path, sizeError);
    m_progress.BeginStage(sizeError ? 1 : static_cast<int32_t>(std::min<uintmax_t>(size / 1024 + 1, INT32_MAX)));
    const bool parsed = tree.Parse(path, reader);
    m_progress.EndStage();
    result = parsed ? reader.GetResult() : 0;
    const std::string rootName = tree.GetRoot() ? tree.GetRoot()->GetName() : std::string();
    if (!parsed || !tree.GetRoot()) {
      // A file that stops short makes nothing, though its first measures
      // were read; a cancelled one goes the same way.
      failed = tree.GetError().kind != TRVXmlError::kStopped;
      if (failed) SetParseError(tree.GetError());
    } else if (rootName == "score-timewise") {
      SetError(ELoadStatus::kUnsupported, kStrTimeWise);
    } else if (rootName != "score-partwise") {
      SetError(ELoadStatus::kWrongFormat, kStrNotMusicXml, rootName);
    } else if (result == 0) {
      SetError(ELoadStatus::kCorrupted, kStrNothingToRead);
    }
  }
  ReleaseDynamicsLinks();
  ReleaseClefChains();
  if (failed || m_progress.IsCancelled()) {
    m_progress.EndStage();
    m_transaction->End();
    DiscardCancelledImport(instrumentsBefore);
    return 0;
  }
  m_progress.Step();
  PostPass();
  m_progress.Step();
  m_progress.EndStage();
  m_transaction->End();
  return result;
}

void CMusicXmlImport::DiscardCancelledImport(int instrumentsBefore) {
  m_slurs.clear();
  m_slurSidesGiven.clear();
  m_deferred.clear();
  if (const int index = m_score->IndexOfPart(m_part); index >= 0) m_score->RemovePartAt(index);
  m_part = nullptr;
  // The part's instruments were made for it and are played by nothing else.
  if (CVarentolio4Doc* document = m_score->GetDocument()) {
    CMidiInstrumentSet& set = document->GetInstrumentSet();
    for (int i = set.GetCount() - 1; i >= instrumentsBefore; --i) {
      if (set.GetInstrument(i)->GetUseCount() == 0) set.RemoveInstrument(set.GetInstrument(i));
    }
  }
}

bool CMusicXmlImport::IsCompressed(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::array<char, 4> head{};
  return file.read(head.data(), head.size()) && head == std::array<char, 4>{'P', 'K', '\x03', '\x04'};
}

void CMusicXmlImport::SetError(ELoadStatus status, long stringId, const std::string& detail) {
  m_error = TLoadResult::Failed(status, stringId, detail);
}

void CMusicXmlImport::SetParseError(const TRVXmlError& error) {
  switch (error.kind) {
    case TRVXmlError::kCannotOpen:
      SetError(ELoadStatus::kCannotOpen, kStrCannotOpen, error.detail);
      break;
    case TRVXmlError::kCannotRead:
      SetError(ELoadStatus::kCannotRead, kStrCannotRead, error.detail);
      break;
    case TRVXmlError::kEmpty:
      SetError(ELoadStatus::kWrongFormat, kStrEmpty);
      break;
    case TRVXmlError::kEntities:
      SetError(ELoadStatus::kUnsupported, kStrEntities);
      break;
    case TRVXmlError::kMalformed:
    case TRVXmlError::kStopped:
    case TRVXmlError::kNone:
      SetError(ELoadStatus::kCorrupted, kStrMalformed, error.detail);
      break;
  }
  m_error.line = error.line;
  m_error.column = error.column;
}

void CMusicXmlImport::Skip(const CRVXmlElement& parent, const CRVXmlElement& child) {
  ++m_skipped[parent.GetName() + "/" + child.GetName()];
}

void CMusicXmlImport::CreatePart() {
  auto part = std::make_unique<CPart>(m_transaction->NewObjectId());
  const uint32_t staffId = m_transaction->NewObjectId();
  const uint32_t systemId = m_transaction->NewObjectId();
  const uint32_t measureId = m_transaction->NewObjectId();
  const uint32_t leftId = m_transaction->NewObjectId();
  const uint32_t rightId = m_transaction->NewObjectId();
  part->CreateGridWithIds(m_score, staffId, systemId, measureId, leftId, rightId);
  m_part = part.get();
  m_score->AddPart(std::move(part));
  if (CSystem* first = m_part->GetGrid()->GetSystem(0)) {
    first->SetParam(kSystemLeftIndent, kFirstColumnIndent);
    first->SetParam(kSystemNameOffset, kFirstColumnNameOffset);
  }
  m_firstStaffFree = true;
}

void CMusicXmlImport::ReadPartList(const CRVXmlElement& list) {
  if (list.GetChildCount() == 0) return;
  m_firstPartIndex = -1;
  m_currentPartIndex = -1;
  for (const CRVXmlElement* child = list.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == "score-part") {
      ReadScorePart(*child);
    } else if (child->GetName() == "part-group") {
      ReadPartGroup(*child);
    } else {
      Skip(list, *child);
    }
  }
}

void CMusicXmlImport::ReadHeader(const CRVXmlElement& element) {
  // A score that has a title or composer keeps it: the import only adds a
  // part to it.
  const auto setTitle = [this](const std::string& text) {
    if (text.empty() || !m_score->GetTitle().empty()) return;
    m_score->SetTitle(text);
    m_part->SetParam(kPartShowTitle, 1);
  };
  if (element.GetName() == "movement-title") {
    setTitle(element.Text());
    return;
  }
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    std::string type;
    if (child->GetName() == "work-title") {
      setTitle(child->Text());
    } else if (child->GetName() == "creator" && child->GetAttribute("type", type) && type == "composer") {
      if (!child->Text().empty() && m_score->GetComposer().empty()) {
        m_score->SetComposer(child->Text());
        m_part->SetParam(kPartShowComposer, 1);
      }
    } else {
      Skip(element, *child);
    }
  }
}

void CMusicXmlImport::ReadDefaults(const CRVXmlElement& element) {
  const auto number = [](const CRVXmlElement& value) { return std::atof(value.Text().c_str()); };
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == "scaling") {
      // Millimetres for a number of tenths of the staff's line distance.
      double millimetres = 0;
      double tenths = 0;
      for (const CRVXmlElement* value = child->GetFirstChild(); value; value = value->GetNextSibling()) {
        if (value->GetName() == "millimeters") millimetres = number(*value);
        if (value->GetName() == "tenths") tenths = number(*value);
      }
      if (!(millimetres > 0) || !(tenths > 0)) continue;
      m_millimetresPerTenth = millimetres / tenths;
      const double distance = m_millimetresPerTenth * 10 * kLayoutUnitsPerMillimetre;
      // A staff of a size no page is printed in says nothing.
      if (distance >= kSmallestLineDistance && distance <= kLargestLineDistance) {
        m_lineDistance = static_cast<int32_t>(std::lround(distance));
      }
    } else if (child->GetName() == "page-layout") {
      // The size of the page and the margins of its first kind (both, odd or
      // even: the pages are all set up alike), in tenths.
      bool margins = false;
      for (const CRVXmlElement* value = child->GetFirstChild(); value; value = value->GetNextSibling()) {
        if (value->GetName() == "page-width") m_filePage.width = number(*value);
        if (value->GetName() == "page-height") m_filePage.height = number(*value);
        if (value->GetName() != "page-margins" || margins) continue;
        margins = true;
        for (const CRVXmlElement* side = value->GetFirstChild(); side; side = side->GetNextSibling()) {
          if (side->GetName() == "left-margin") m_filePage.left = number(*side);
          if (side->GetName() == "right-margin") m_filePage.right = number(*side);
          if (side->GetName() == "top-margin") m_filePage.top = number(*side);
          if (side->GetName() == "bottom-margin") m_filePage.bottom = number(*side);
        }
      }
    } else {
      Skip(element, *child);
    }
  }
}

void CMusicXmlImport::ApplyFilePage() {
  // A score this import adds to keeps its pages.
  if (!m_part || m_score->GetPartCount() != 1 || !(m_millimetresPerTenth > 0)) return;
  const auto units = [this](double tenths) { return tenths * m_millimetresPerTenth * kLayoutUnitsPerMillimetre; };
  const double width = units(m_filePage.width);
  const double height = units(m_filePage.height);
  const double sides[] = {units(m_filePage.left), units(m_filePage.right), units(m_filePage.top),
                          units(m_filePage.bottom)};
  // Only a page of a size paper comes in, whose margins leave it room.
  const auto paper = [](double length) { return length >= kSmallestPage && length <= kLargestPage; };
  if (!paper(width) || !paper(height)) return;
  for (double side : sides) {
    if (!(side >= 0) || side > kLargestPage) return;
  }
  if (sides[0] + sides[1] >= width / 2 || sides[2] + sides[3] >= height / 2) return;
  TPageLayout layout = m_part->GetLayout();
  const auto near = [](double length, int32_t size) { return std::abs(length - size) <= kPaperTolerance; };
  const double shortSide = std::min(width, height);
  const double longSide = std::max(width, height);
  int32_t kind = kPaperCustom;
  if (near(shortSide, 75600) && near(longSide, 106920)) kind = kPaperA4;
  if (near(shortSide, 77724) && near(longSide, 100584)) kind = kPaperLetter;
  if (near(shortSide, 77724) && near(longSide, 128016)) kind = kPaperLegal;
  const int32_t orientation = width > height ? kLandscape : kPortrait;
  for (int32_t slot = 0; slot < static_cast<int32_t>(layout.Fixed.size()); ++slot) {
    TPageSetup setup = layout.GetFixedSetup(slot);
    setup.Width = static_cast<int32_t>(std::lround(width));
    setup.Height = static_cast<int32_t>(std::lround(height));
    setup.LeftMargin = static_cast<int32_t>(std::lround(sides[0]));
    setup.RightMargin = static_cast<int32_t>(std::lround(sides[1]));
    setup.TopMargin = static_cast<int32_t>(std::lround(sides[2]));
    setup.BottomMargin = static_cast<int32_t>(std::lround(sides[3]));
    setup.PaperKind = kind;
    setup.Orientation = orientation;
    layout.SetFixedSetup(slot, setup);
  }
  layout.PaperKind = kind;
  layout.Orientation = orientation;
  m_part->SetLayoutDirect(layout);
}

void CMusicXmlImport::ApplyLineDistance() {
  CSystemManager* grid = m_part ? m_part->GetGrid() : nullptr;
  // A score this import adds to keeps its staves' size.
  if (!grid || m_lineDistance <= 0 || m_score->GetPartCount() != 1) return;
  for (int32_t k = 0; k < grid->GetSystemCount(); ++k) {
    CSystem* column = grid->GetSystem(k);
    for (int32_t staff = 0; column && staff < column->GetMeasureCount(); ++staff) {
      CMeasure* measure = column->GetMeasure(staff);
      if (!measure || measure->GetParam(CMeasure::kParamLineDistance) != CMeasure::kDefaultLineDistance) continue;
      // The room above and below the staff keeps its share of the staff.
      for (int index : {CMeasure::kParamTopDistance, CMeasure::kParamBottomDistance}) {
        measure->SetParam(index, static_cast<int32_t>(int64_t{measure->GetParam(index)} * m_lineDistance /
                                                      CMeasure::kDefaultLineDistance));
      }
      measure->SetParam(CMeasure::kParamLineDistance, m_lineDistance);
    }
  }
}

void CMusicXmlImport::ReadScorePart(const CRVXmlElement& element) {
  auto record = std::make_unique<TMusicXmlPart>();
  element.GetAttribute("id", record->id);
  TMusicXmlStaff* first = EnsureStaff(*record, 0);
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "part-name") {
      record->name = child->Text();
      std::string printed;
      if (child->GetAttribute("print-object", printed)) record->nameShown = printed != "no";
      if (first) first->staff->SetName(child->Text());
    } else if (name == "part-abbreviation") {
      if (first) first->staff->SetAbbreviation(child->Text());
      std::string printed;
      record->shortNamed = !child->Text().empty() &&
                           !(child->GetAttribute("print-object", printed) && printed == "no");
    } else if (name == "score-instrument") {
      ReadScoreInstrument(*record, *child);
    } else if (name == "midi-instrument") {
      ReadMidiInstrument(*record, *child);
    }
  }
  m_parts.push_back(std::move(record));
}

void CMusicXmlImport::ReadPartGroup(const CRVXmlElement& element) {
  std::string type;
  std::string number = "1";
  (void)element.GetAttribute("type", type);  // without a type it says nothing
  (void)element.GetAttribute("number", number);  // the first group by default
  if (type == "start") {
    TPartGroup group;
    group.number = number;
    group.first = m_parts.size();
    for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
      const std::string& text = child->Text();
      if (child->GetName() == "group-symbol") {
        group.brace = text == "brace";
        group.bracket = text == "bracket" || text == "square";
      } else if (child->GetName() == "group-barline") {
        group.barline = text == "yes";
      }
    }
    m_partGroups.push_back(std::move(group));
  } else if (type == "stop") {
    for (auto it = m_partGroups.rbegin(); it != m_partGroups.rend(); ++it) {
      if (it->number != number || it->last >= 0) continue;
      it->last = static_cast<int64_t>(m_parts.size()) - 1;
      break;
    }
  }
}

void CMusicXmlImport::ApplyPartGroups() {
  for (const TPartGroup& group : m_partGroups) {
    if (group.last < static_cast<int64_t>(group.first) || group.last >= static_cast<int64_t>(m_parts.size())) continue;
    std::vector<CStaff*> staves;
    for (size_t p = group.first; p <= static_cast<size_t>(group.last); ++p) {
      for (const auto& record : m_parts[p]->staves) {
        if (record && record->staff) staves.push_back(record->staff);
      }
    }
    // A group of one staff is drawn as the staff's own.
    if (staves.size() < 2) continue;
    for (CStaff* staff : staves) {
      uint32_t flags = staff->GetBracketFlags();
      const bool first = staff == staves.front();
      const bool last = staff == staves.back();
      if (group.bracket) {
        flags |= kBracketMember | (first ? kBracketStart : 0) | (last ? kBracketEnd : 0);
      } else if (group.brace) {
        flags |= kGrandStaffMember | (first ? kGroupStart : 0) | (last ? kGroupEnd : 0);
      }
      if (group.barline) {
        if (!first) flags &= ~kBarlineGroupStart;
        if (!last) flags &= ~kBarlineGroupEnd;
      }
      staff->SetBracketFlags(*m_transaction, flags);
    }
  }
}

void CMusicXmlImport::ShowPartNames() {
  CSystemManager* grid = m_part ? m_part->GetGrid() : nullptr;
  // A score this import adds to keeps its own names and indents.
  IPropertiesOwner* options = m_part ? m_part->GetDocumentProperties() : nullptr;
  if (!grid || grid->GetSystemCount() == 0 || m_score->GetPartCount() != 1) return;
  // Several named instruments show their names at the systems, as the file
  // prints them; a single instrument goes unnamed, as printed solo parts are.
  const auto shown = [](const auto& part) { return part->nameShown && !part->name.empty(); };
  const bool named = std::count_if(m_parts.begin(), m_parts.end(), shown) >= 2;
  // The lines after the first show short names when the file gives every
  // named instrument one; the staves' own short names are no instrument's.
  const bool shortNames = named && std::all_of(m_parts.begin(), m_parts.end(), [&shown](const auto& part) {
    return !shown(part) || part->shortNamed;
  });
  const int32_t names = shortNames ? kNamesFirstLineShortAfter : kNamesFirstLineOnly;
  if (named && !(options && options->SetPropInt(doc_option::kPartNames, names))) return;
  // The longest name of each kind, in letters (a continuation byte of UTF-8
  // starts none).
  const auto letters = [](const std::string& text) {
    return std::min<int64_t>(std::count_if(text.begin(), text.end(),
                                           [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }),
                             kLongestName);
  };
  int64_t longName = 0;
  int64_t shortName = 0;
  for (const auto& part : m_parts) {
    if (!shown(part) || part->staves.empty() || !part->staves.front()) continue;
    longName = std::max(longName, letters(part->name));
    shortName = std::max(shortName, letters(part->staves.front()->staff->GetShortName()));
  }
  // Each line is indented by its names, as wide as their letters come at
  // the names' size, and the brace or bracket beside the staves; the first
  // line by a few spaces at least, as a piece's first system is.
  const auto indent = [](int64_t count, int32_t letter) {
    return static_cast<int32_t>(std::max<int64_t>(count * letter + kFirstColumnNameOffset + kBracketRoom, kBracketRoom));
  };
  CSystem* first = grid->GetSystem(0);
  first->SetParam(kSystemLeftIndent, named ? std::max(indent(longName, kNameLetter), kFirstLineIndent) : kFirstLineIndent);
  if (!shortNames) return;
  for (int32_t i = 1; i < grid->GetSystemCount(); ++i) {
    CSystem* column = grid->GetSystem(i);
    column->SetParam(kSystemLeftIndent, indent(shortName, kShortNameLetter));
    column->SetParam(kSystemNameOffset, kFirstColumnNameOffset);
  }
}

void CMusicXmlImport::ReadScoreInstrument(TMusicXmlPart& part, const CRVXmlElement& element) {
  std::string id;
  if (!element.GetAttribute("id", id) || part.instruments.contains(id) || !element.GetFirstChild()) return;
  TMusicXmlInstrument record;
  record.name = element.GetFirstChild()->Text();
  if (!record.name.empty()) part.instruments.emplace(id, std::move(record));
}

void CMusicXmlImport::ReadMidiInstrument(TMusicXmlPart& part, const CRVXmlElement& element) {
  std::string id;
  if (!element.GetAttribute("id", id)) return;
  auto found = part.instruments.find(id);
  // A sound the part declares no instrument for is the part's instrument
  // all the same.
  if (found == part.instruments.end()) found = part.instruments.emplace(id, TMusicXmlInstrument{}).first;
  TMusicXmlInstrument& record = found->second;
  // Values outside what MIDI can carry are ignored.
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->Text().empty()) continue;
    const std::string& name = child->GetName();
    const int32_t value = ToInt(child->Text());
    if (name == "midi-channel") {
      if (value >= 1 && value <= 16) record.channel = value - 1;
    } else if (name == "midi-program") {
      if (value >= 1 && value <= 128) record.program = value - 1;
    } else if (name == "midi-unpitched") {
      if (value < 1 || value > 128) continue;
      part.unpitched[id] = value;
      // A percussion sound is never bound to a voice.
      part.instruments.erase(found);
      return;
    } else if (name == "volume") {
      if (value >= 0 && value <= 100) record.volume = static_cast<int32_t>((value * 127) / 100.0);
    } else if (name == "pan") {
      if (value >= -90 && value <= 90) record.pan = static_cast<int32_t>(value * 63.5 / 90 + 63.5);
    }
  }
}

TMusicXmlStaff* CMusicXmlImport::EnsureStaff(TMusicXmlPart& part, int32_t index) {
  if (index < 0 || index >= kMaxStaves) return nullptr;
  CSystemManager* grid = m_part->GetGrid();
  for (int32_t i = static_cast<int32_t>(part.staves.size()); i <= index; ++i) {
    auto record = std::make_unique<TMusicXmlStaff>();
    if (m_firstStaffFree) {
      record->staff = grid->GetStaff(0);
      m_firstStaffFree = false;
    } else {
      // The new part holds at most kMaxStaves staves in all.
      if (grid->GetStaffCount() >= kMaxStaves) return nullptr;
      const int32_t at = i == 0 ? grid->GetStaffCount() : part.staves.back()->staff->GetIndex() + 1;
      record->staff = grid->CreateStaffAt(m_transaction->NewObjectId(), kRegularStaff, at);
      grid->CreateMeasuresForStaff(record->staff->GetIndex(), DirectTransaction());
    }
    record->staff->HoldDynamicsLinks();
    m_heldStaves.push_back(record->staff);
    part.staves.push_back(std::move(record));
  }
  return part.staves[static_cast<size_t>(index)].get();
}

TMusicXmlPart* CMusicXmlImport::CurrentPart() const {
  if (m_currentPartIndex < 0 || m_currentPartIndex >= static_cast<int32_t>(m_parts.size())) return nullptr;
  return m_parts[static_cast<size_t>(m_currentPartIndex)].get();
}

CMeasure* CMusicXmlImport::MeasureOf(TMusicXmlPart& part, int32_t staffIndex, int32_t k) {
  TMusicXmlStaff* record = EnsureStaff(part, staffIndex);
  return record ? record->staff->GetMeasure(k) : nullptr;
}

bool CMusicXmlImport::BeginPart(const CRVXmlElement& element) {
  std::string id;
  element.GetAttribute("id", id);
  const auto found = std::find_if(m_parts.begin(), m_parts.end(), [&](const auto& p) { return p->id == id; });
  if (found == m_parts.end()) {
    NoteUnread("part \"" + id + "\", which the part list does not name");
    return false;
  }
  m_currentPartIndex = static_cast<int32_t>(found - m_parts.begin());
  m_visible = true;
  m_lineCount = 5;
  m_beams.clear();
  m_beamsOnContinue.clear();
  m_openTies.clear();
  m_voiceChords.clear();
  m_chordBefore = nullptr;
  m_pendingKeys.clear();
  // A wedge left open in an earlier part cannot end on this part's staves.
  m_openWedges = {};
  m_openShifts.clear();
  m_openTrills.clear();
  m_lines.clear();
  return true;
}

void CMusicXmlImport::EndPart() {
  ReleaseClefChains();
  MakeLines();
  m_readingColumn = -1;
  // A key changed inside the last bar has no bar to start.
  if (!m_pendingKeys.empty()) NoteUnread("key change inside the last bar");
  m_pendingKeys.clear();
  TMusicXmlPart* part = CurrentPart();
  if (!part) return;
  ApplyStemDirections();
  PlaceFreeArticulations();
  LowerMarksUnderNotes();
  if (part->instruments.empty()) {
    BindDefaultInstruments(*part);
    return;
  }
  const TMusicXmlInstrument& first = part->instruments.begin()->second;
  for (const auto& staff : part->staves) {
    for (int32_t slot = 0; slot < CStaff::kVoices; ++slot) {
      if (staff->voiceFlags[static_cast<size_t>(slot)] == 0 || !staff->staff->GetSlotInstrument(slot)) {
        AssignInstrument(staff->staff, slot, first);
      }
    }
  }
}

void CMusicXmlImport::BindDefaultInstruments(const TMusicXmlPart& part) {
  // A part that names no instrument plays the staff's own, as a staff does
  // that is asked for one: the MIDI twin plays only instruments of the set.
  // A part whose name is that of an instrument of the score's table (a
  // "Violin", a "flute") is that instrument.
  CVarentolio4Doc* document = m_score->GetDocument();
  if (!document) return;
  const int32_t named = TemplateOfPartName(m_score->GetInstrumentTable(), part.name);
  const int32_t program = named < 0 ? ProgramOfPartName(part.name) : -1;
  for (const auto& staff : part.staves) {
    if (staff->staff->IsPercussionStaff()) continue;
    if (named >= 0) staff->staff->SetStaffTemplate(*m_transaction, named);
    for (int32_t slot = 0; slot < CStaff::kVoices; ++slot) {
      CMidiInstrument* instrument = staff->staff->GetVoiceInstrument(slot, document);
      if (instrument && program >= 0) instrument->SetProgram(static_cast<uint8_t>(program));
      if (!instrument || !part.transposed || staff.get() != part.staves.front().get()) continue;
      const auto held = std::find_if(m_deferred.begin(), m_deferred.end(),
                                     [instrument](const TDeferredSound& d) { return d.instrument == instrument; });
      if (held == m_deferred.end()) m_deferred.push_back(TDeferredSound{instrument, -1, -1, true, part.transposition});
    }
  }
}

void CMusicXmlImport::ReleaseAppliedOperations() {
  // A transaction without a history keeps what it applied only until its
  // outermost level closes, and merges each new change with the changes it
  // keeps: over a whole file that search grows with the file. Nothing of an
  // import can be undone, so the level closes after each measure.
  if (m_transaction->HasHistory() || m_transaction->GetNestingDepth() != 1) return;
  m_transaction->End();
  m_transaction->Begin(0);
}

void CMusicXmlImport::ReleaseDynamicsLinks() {
  for (CStaff* staff : m_heldStaves) staff->ReleaseDynamicsLinks();
  m_heldStaves.clear();
}

void CMusicXmlImport::AssignInstrument(CStaff* staff, int32_t slot, const TMusicXmlInstrument& record) {
  CVarentolio4Doc* document = m_score->GetDocument();
  if (!document || !staff) return;
  CMidiInstrumentSet& set = document->GetInstrumentSet();
  CMidiInstrument* instrument = set.CreateInstrument();
  if (!record.name.empty()) instrument->SetName(record.name);
  instrument->SetChannel(static_cast<uint8_t>(record.channel));
  instrument->SetProgram(static_cast<uint8_t>(record.program));
  TDeferredSound deferred{instrument, record.pan, record.volume, false, 0};
  CMidiInstrument* old = staff->GetSlotInstrument(slot);
  // The staff's own fresh instrument holds no sound value, and goes.
  if (old && !old->GetSet()) old = nullptr;
  staff->SetSlotInstrument(instrument, slot);
  if (old) {
    // The old instrument's sound value, as it stands or as it waits.
    const auto waiting = std::find_if(m_deferred.begin(), m_deferred.end(),
                                      [old](const TDeferredSound& d) { return d.instrument == old && d.hasSound; });
    if (waiting != m_deferred.end()) {
      deferred.hasSound = true;
      deferred.sound = waiting->sound;
    } else if (old->GetStoredTransposition() != CMidiInstrument::kFromTemplateTransposition) {
      deferred.hasSound = true;
      deferred.sound = old->GetStoredTransposition();
    }
    std::erase_if(m_deferred, [old](const TDeferredSound& d) { return d.instrument == old; });
    // An instrument that events still play on stays in the set.
    if (old->GetUseCount() == 0) set.RemoveInstrument(old);
  }
  // A transposing part sounds so in every voice of its first staff, bound
  // before its "transpose" or after it.
  const TMusicXmlPart* part = CurrentPart();
  if (!deferred.hasSound && part && part->transposed && !part->staves.empty() &&
      part->staves.front()->staff == staff) {
    deferred.hasSound = true;
    deferred.sound = part->transposition;
  }
  m_deferred.push_back(deferred);
}

void CMusicXmlImport::ApplyInstrumentSettings() {
  for (const TDeferredSound& d : m_deferred) {
    if (d.pan >= 0) d.instrument->SetPan(d.pan);
    if (d.volume >= 0) d.instrument->SetVolume(d.volume);
    if (d.hasSound) d.instrument->SetTransposition(d.sound);
  }
  m_deferred.clear();
}

CSystem* CMusicXmlImport::EnsureColumn(int32_t k) {
  CSystemManager* grid = m_part->GetGrid();
  if (k >= grid->GetSystemCount()) {
    const uint32_t systemId = m_transaction->NewObjectId();
    const uint32_t barlineId = m_transaction->NewObjectId();
    if (CSystem* column = grid->CreateSystemAt(systemId, barlineId, k, 0)) column->FillMissingMeasures();
  }
  return grid->GetSystem(k);
}

void CMusicXmlImport::ApplyLineCount(int32_t k) {
  TMusicXmlPart* part = CurrentPart();
  if (!part) return;
  for (const auto& staff : part->staves) {
    if (CMeasure* measure = staff->staff->GetMeasure(k)) measure->SetLineCount(m_lineCount);
  }
}

void CMusicXmlImport::ReadMeasure(const CRVXmlElement& element, int32_t k) {
  TMusicXmlPart* part = CurrentPart();
  CSystem* column = part ? EnsureColumn(k) : nullptr;
  if (!column) return;
  TMusicXmlMeasureState state;
  m_tuplets.clear();
  m_barSpans.clear();
  m_readingColumn = k;
  HoldClefChains(*part);
  for (const auto& staff : part->staves) LinkClefsFrom(staff->staff->GetMeasure(k));
  ApplyPendingKeys(k);
  if (element.GetChildCount() == 0) return;
  ApplyLineCount(k);
  ReadMeasureChildren(element, k, state, *column);
  NoteKeysMovedOn(k, state);
  for (const auto& staff : part->staves) {
    CMeasure* measure = staff->staff->GetMeasure(k);
    if (!measure) continue;
    measure->SetVisibleDirect(m_visible);
    if (!state.tupletMeasures.contains(measure)) measure->ReorderVoicesHere(*m_transaction);
  }
  FollowReorderedVoices();
  ApplyAlterations();
}

void CMusicXmlImport::ReadMeasureChildren(const CRVXmlElement& element, int32_t k, TMusicXmlMeasureState& state,
                                          CSystem& column) {
  // The bar column's measures are timed once the bar is read, not at every
  // chunk added.
  CColumnTimesHold hold(column);
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "attributes") {
      ReadAttributes(*child, k, state);
      ApplyLineCount(k);
    } else if (name == "note") {
      (void)ReadNote(*child, k, state);  // a note that makes nothing is skipped
    } else if (name == "backup") {
      ReadBackup(*child, state);
    } else if (name == "forward") {
      ReadForward(*child, k, state);
    } else if (name == "direction") {
      ReadDirection(*child, k, state);
    } else if (name == "barline") {
      ReadBarline(*child, k);
    } else if (name == "print") {
      ReadPrint(*child, k);
    } else if (name == "sound") {
      ReadSound(*child, k, state);
    } else {
      Skip(element, *child);
    }
    state.furthest = std::max(state.furthest, state.position);
  }
}

void CMusicXmlImport::NoteKeysMovedOn(int32_t k, const TMusicXmlMeasureState& state) {
  // A key written at the bar's end (as a courtesy before the barline)
  // starts where it is meant to.
  const bool moved = std::any_of(m_pendingKeys.begin(), m_pendingKeys.end(),
                                 [&state](const TPendingKey& key) { return key.position < state.furthest; });
  if (moved) m_keysMovedOn.push_back(k);
}

void CMusicXmlImport::PostPass() {
  m_progress.BeginStage(3);
  DropEmptyBeams();
  CloseDiscontinuedEndings();
  PlaceJumps();
  ApplyTupletBrackets();
  for (const auto& part : m_parts) {
    if (part->staves.size() < 2) continue;
    CStaff* first = part->staves.front()->staff;
    CStaff* last = part->staves.back()->staff;
    for (const auto& record : part->staves) {
      CStaff* staff = record->staff;
      // The staves of one instrument share their barlines as well as the
      // brace: one barline group from the first staff to the last.
      uint32_t flags = staff->GetBracketFlags() | kGrandStaffMember;
      if (staff != first) flags &= ~kBarlineGroupStart;
      if (staff != last) flags &= ~kBarlineGroupEnd;
      if (staff == first) flags |= kGroupStart;
      if (staff == last) flags |= kGroupEnd;
      staff->SetBracketFlags(*m_transaction, flags);
    }
    const std::string name = first->GetName();
    const std::string shortName = first->GetShortName();
    for (size_t i = 1; i < part->staves.size(); ++i) {
      part->staves[i]->staff->SetName(name);
      part->staves[i]->staff->SetAbbreviation(shortName);
    }
  }
  ApplyFilePage();
  ApplyPartGroups();
  ShowPartNames();
  ApplyLineDistance();
  (void)m_score->RebuildPages(nullptr);  // the counter it returns is not needed
  m_score->ResetPageLines();
  m_progress.Step();
  LayOutColumns();
  LayOutSpans(*m_score);
  m_progress.Step();
  PostPassSlurs();
  // It answers 1 whatever it does.
  (void)m_score->RebuildPages(nullptr);
  // With the braces and the bars final, every pedal mark puts its visitors
  // into the other staves of its brace, as an opened score's marks do.
  for (const auto& part : m_parts) {
    for (const auto& record : part->staves) record->staff->ReevaluatePedals();
  }
  m_progress.Step();
  m_progress.EndStage();
}

void CMusicXmlImport::LayOutColumns() {
  CSystemManager* grid = m_part ? m_part->GetGrid() : nullptr;
  if (!grid || !m_layOutColumns) return;
  // Syllables take the room their width asks, as the program draws them.
  (void)m_score->PrepareLayoutWithProgramMeasure();  // without a measurer the texts keep their widths
  // A column is laid out on its own, and its changes are let go before the
  // next column's, so that every pass is linear in the bars.
  const auto eachColumn = [this, grid](const auto& change) {
    for (int32_t i = 0; i < grid->GetSystemCount(); ++i) {
      if (CSystem* column = grid->GetSystem(i)) change(*column);
      ReleaseAppliedOperations();
    }
  };
  eachColumn([this](CSystem& column) { column.Respace(*m_transaction); });
  // Each column takes its natural width, so that a line holds the bars that
  // fit it at their own spacing and the line's justification shares out what
  // is left.
  std::vector<int32_t> tight(static_cast<size_t>(grid->GetSystemCount()));
  eachColumn([this, &tight](CSystem& column) {
    CColumnSpacer spacer(column, *m_transaction);
    column.Resize(*m_transaction, spacer.MeasureNaturalWidth());
    if (column.GetIndex() >= 0 && static_cast<size_t>(column.GetIndex()) < tight.size()) {
      tight[static_cast<size_t>(column.GetIndex())] = std::min(spacer.MeasureTightWidth(), column.GetWidth());
    }
  });
  FitFileSystems(tight);
  // The times stand as the first spacing left them: neither the places it
  // gave nor the width change a time.
  // Nor does the spacing widen a bar again: a bar pressed to hold the file's
  // system keeps the width that makes its line.
  eachColumn([this](CSystem& column) {
    CColumnSpacer(column, *m_transaction, 0, CColumnSpacer::kAllStaves, false).Run();
  });
}

void CMusicXmlImport::FitFileSystems(const std::vector<int32_t>& tight) {
  CSystemManager* grid = m_part ? m_part->GetGrid() : nullptr;
  if (!grid || m_systemStarts.empty() || grid->GetSystemCount() == 0 ||
      tight.size() != static_cast<size_t>(grid->GetSystemCount())) {
    return;
  }
  // The narrowest page the part's layout gives its first pages.
  int32_t content = 0;
  for (int32_t page = 0; page < 4; ++page) {
    const TPageSetup setup = m_part->GetLayout().GetSetupForPage(page);
    const int32_t width = setup.Width - setup.LeftMargin - setup.RightMargin;
    content = page == 0 ? width : std::min(content, width);
  }
  if (content <= 0) return;
  const auto available = [content, grid](int32_t k) {
    const CSystem& first = *grid->GetSystem(k);
    return int64_t{content} - first.GetParam(kSystemLeftIndent) - first.GetParam(kSystemRightIndent);
  };
  const auto natural = [grid](int32_t k) { return int64_t{grid->GetSystem(k)->GetWidth()}; };
  const auto tightest = [&tight](int32_t k) { return int64_t{tight[static_cast<size_t>(k)]}; };
  // A line's first bar also holds the clef and key the line starts with
  // (a key it changes to is in its widths already).
  const auto lineStart = [grid](int32_t k) {
    const CSystem& column = *grid->GetSystem(k);
    int64_t widest = 0;
    for (int32_t staff = 0; staff < column.GetMeasureCount(); ++staff) {
      const CMeasure* measure = column.GetMeasure(staff);
      if (!measure) continue;
      const int32_t space = measure->GetParam(CMeasure::kParamLineDistance);
      widest = std::max<int64_t>(widest, int64_t{measure->GetClefWidth(space)} + space / 2 +
                                             std::max(0, measure->GetKeySignatureWidth(space, true) -
                                                             measure->GetKeySignatureWidth(space, false)));
    }
    return widest;
  };
  const auto sumOf = [](int32_t first, int32_t end, const auto& width) {
    int64_t sum = 0;
    for (int32_t k = first; k < end; ++k) sum += width(k);
    return sum;
  };
  // The columns from first to end make one line as wide as it is: widened
  // in proportion, or pressed from their natural widths toward their
  // tightest, each by the same share of its free space.
  const auto fill = [&](int32_t first, int32_t end) {
    const int64_t room = available(first) - lineStart(first);
    const int64_t wide = sumOf(first, end, natural);
    const int64_t narrow = sumOf(first, end, tightest);
    // The piece's last line, much shorter than its line, keeps its bars'
    // widths (the line loosens them a little).
    if (room <= 0 || wide <= 0 || (end == grid->GetSystemCount() && 2 * wide < room)) return;
    std::vector<int64_t> widths;
    for (int32_t k = first; k < end; ++k) {
      if (wide <= room || wide <= narrow) {
        widths.push_back(natural(k) * room / wide);
      } else {
        const int64_t share = std::clamp<int64_t>(room - narrow, 0, wide - narrow);
        widths.push_back(tightest(k) + (natural(k) - tightest(k)) * share / (wide - narrow));
      }
    }
    int64_t given = 0;
    for (size_t i = 0; i + 1 < widths.size(); ++i) given += widths[i];
    widths.back() = std::max<int64_t>(room - given, 1);
    widths.front() += lineStart(first);
    for (int32_t k = first; k < end; ++k) {
      grid->GetSystem(k)->Resize(*m_transaction, static_cast<int32_t>(std::max<int64_t>(widths[k - first], 1)));
      ReleaseAppliedOperations();
    }
  };
  int32_t first = 0;
  while (first < grid->GetSystemCount()) {
    // The file's system: up to the next column that starts one.
    int32_t end = first + 1;
    while (end < grid->GetSystemCount() && !m_systemStarts.contains(end)) ++end;
    if (sumOf(first, end, tightest) + lineStart(first) <= available(first)) {
      fill(first, end);
    } else {
      // Lines of the bars that fit at their own widths, as the pages would
      // break them; a bar glued to the one before stays with it.
      int32_t start = first;
      int64_t used = lineStart(first);
      for (int32_t k = first; k < end; ++k) {
        if (k > start && used + natural(k) > available(start) && !grid->GetSystem(k)->IsKeptWithPrevious()) {
          fill(start, k);
          start = k;
          used = lineStart(k);
        }
        used += natural(k);
      }
      fill(start, end);
    }
    first = end;
  }
}

void CMusicXmlImport::PostPassSlurs() {
  m_progress.BeginStage(static_cast<int32_t>(m_slurs.size()));
  // Without an undo history the shapes change in place: an abort takes the
  // slurs back with their creation, and a step per point would look each
  // slur up among all the staff's spans again.
  CEditTransaction& shaping = m_transaction->HasHistory() ? *m_transaction : DirectTransaction();
  for (size_t i = 0; i < m_slurs.size(); ++i) {
    CSlurChunkData* slur = m_slurs[i];
    // Each slur keeps the side the file gave it, or takes the one its
    // stems, final now, ask for; its ends follow the chords' final places.
    const bool given = i < m_slurSidesGiven.size() && m_slurSidesGiven[i];
    slur->SetSide(shaping, given ? slur->IsCurvedDown() : slur->BelongsBelow());
    m_progress.Step();
  }
  m_progress.EndStage();
}

int32_t CMusicXmlImport::ColumnX(int64_t position) const { return ClampX((position + 1) * m_step - 1); }

int32_t CMusicXmlImport::ClampX(int64_t x) const { return static_cast<int32_t>(std::clamp<int64_t>(x, 0, kMaxX)); }

void CMusicXmlImport::AdvanceBy(TMusicXmlMeasureState& state, int64_t duration) const {
  // Each duration is a 32-bit value, so a 64-bit sum cannot overflow within
  // any file; the sum is kept far inside the range all the same.
  constexpr int64_t kLimit = int64_t{1} << 40;
  state.position = std::clamp<int64_t>(state.position + duration, -kLimit, kLimit);
}
