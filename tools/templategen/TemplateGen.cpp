// Writes the score files of the New Score dialog's system templates from
// their description (tools/templategen/templates.txt): each template's part
// is built as the dialog builds a custom one, its tablature and percussion
// staves converted as the staff properties convert them, its page set-up
// given, and the score saved as NAME.zid into the folder.
//
// Usage: templategen DESCRIPTION FOLDER

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/application/SystemTemplates.h"
#include "app/document/Varentolio4Doc.h"
#include "app/progress/JobProgress.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "instruments/templates/InstrumentTemplates.h"
#include "notation/ClefKinds.h"
#include "score/file/ScoreSave.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageSetup.h"
#include "score/layout/StaffRow.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"

namespace {

// Margins are given in millimetres and stored in these units. An inch is 25.4 * 360 = 9144 of
// them, so the default margin of 6858 is three quarters of an inch.
constexpr int32_t kUnitsPerMillimetre = 360;
// Standard guitar tuning, highest string first.
constexpr int32_t kGuitarStrings[] = {64, 59, 55, 50, 45, 40};

// One "staff" line as read. The clef stays a word here, so a misspelt one passes the parser and is
// refused only in Describe.
struct TStaffLine {
  std::string instrument;
  std::string clef;
  // BracketFlags looks for "|", "[", "]", "{" and "}"; other words are kept but have no effect
  // there.
  std::vector<std::string> marks;
};

// The defaults stand for whatever lines a template leaves out; each keyword line overwrites its
// own fields.
struct TTemplate {
  std::string name;
  int32_t paper = kPaperLetter;
  int32_t orientation = kPortrait;
  int32_t mode = kLayoutLooseLeaf;
  // Top, bottom, left, right, already in layout units, not millimetres.
  int32_t margins[4] = {6858, 6858, 6858, 6858};
  int32_t systems = 1;
  int32_t bars = 4;
  // Line, staff and system spacing, in that order, passed on unscaled.
  int32_t spacing[3] = {48, 360, 500};
  bool piano = false;
  std::vector<TStaffLine> staves;
};

// Returns false so that a caller can report and give up in one statement.
bool Fail(int line, const std::string& why) {
  std::fprintf(stderr, "templategen: line %d: %s\n", line, why.c_str());
  return false;
}

// Reads the rest of a staff line: "Violin I" treble [ | gives the instrument Violin I, the clef
// treble and the marks "[" and "|". The quotes allow blanks in the name.
bool ParseStaff(std::istringstream& in, TStaffLine& staff) {
  in >> std::ws;
  if (in.get() != '"') return false;
  // Without a closing quote this takes the whole rest of the line and still succeeds; the clef
  // read after it then fails and refuses the line.
  if (!std::getline(in, staff.instrument, '"')) return false;
  if (!(in >> staff.clef)) return false;
  // Marks need blanks between them: "[|" would be a single mark that equals neither.
  for (std::string mark; in >> mark;) staff.marks.push_back(mark);
  return true;
}

// Applies one line to the template being described. False means an unknown keyword or a bad value;
// ReadDescription adds the line number and ends the run.
bool ParseLine(const std::string& keyword, std::istringstream& in, TTemplate& t) {
  std::string a, b;
  if (keyword == "paper") {
    if (!(in >> a >> b)) return false;
    // An unknown word becomes -1, which the return below turns into a refusal.
    t.paper = a == "a4" ? kPaperA4 : a == "legal" ? kPaperLegal : a == "letter" ? kPaperLetter : -1;
    t.orientation = b == "landscape" ? kLandscape : b == "portrait" ? kPortrait : -1;
    return t.paper >= 0 && t.orientation >= 0;
  }
  if (keyword == "pages") {
    if (!(in >> a)) return false;
    t.mode = a == "loose-leaf"      ? kLayoutLooseLeaf
             : a == "header-page"   ? kLayoutLooseLeafWithHeader
             : a == "facing"        ? kLayoutFacing
             : a == "facing-header" ? kLayoutFacingWithHeader
                                    : -1;
    return t.mode >= 0;
  }
  if (keyword == "margins") {
    for (int32_t& m : t.margins) {
      if (!(in >> m)) return false;
      // A margin of 20 is stored as 20 * 360 = 7200.
      m *= kUnitsPerMillimetre;
    }
    return true;
  }
  // Reads "systems 4 bars 5"; the word between the numbers is required, and both numbers must be
  // above zero.
  if (keyword == "systems") return (in >> t.systems >> a >> t.bars) && a == "bars" && t.systems > 0 && t.bars > 0;
  if (keyword == "spacing") return static_cast<bool>(in >> t.spacing[0] >> t.spacing[1] >> t.spacing[2]);
  if (keyword == "piano") {
    t.piano = true;
    return true;
  }
  if (keyword == "staff") {
    TStaffLine staff;
    if (!ParseStaff(in, staff)) return false;
    // The order of the staff lines is the order of the staves in the score; later steps match them
    // by index.
    t.staves.push_back(staff);
    return true;
  }
  return false;
}

bool ReadDescription(const std::string& path, std::vector<TTemplate>& templates) {
  std::ifstream file(path);
  if (!file) return Fail(0, "cannot read " + path);
  std::string text;
  int number = 0;
  while (std::getline(file, text)) {
    ++number;
    std::istringstream in(text);
    std::string keyword;
    // A blank line yields no keyword and is skipped like a comment.
    if (!(in >> keyword) || keyword[0] == '#') continue;
    if (keyword == "template") {
      // Starts again from the defaults; the lines that follow belong to this entry until the next
      // "template".
      templates.emplace_back();
      if (!(in >> templates.back().name)) return Fail(number, "a template needs a name");
      continue;
    }
    // Guards the back() below, which needs an entry to exist.
    if (templates.empty()) return Fail(number, "no template before \"" + keyword + "\"");
    if (!ParseLine(keyword, in, templates.back())) return Fail(number, "cannot read \"" + text + "\"");
  }
  return true;
}

// 0 stands for an unknown word, which Describe refuses, so no clef constant listed here may be 0.
int32_t ClefKind(const std::string& clef) {
  if (clef == "treble") return kClefTreble;
  if (clef == "bass") return kClefBass;
  if (clef == "alto") return kClefAlto;
  if (clef == "tenor") return kClefTenor;
  if (clef == "treble-8vb") return kClefTrebleOctaveDown;
  if (clef == "percussion") return kClefPercussion;
  if (clef == "tab") return kClefTablature;
  return 0;
}

bool HasMark(const TStaffLine& staff, const char* mark) {
  for (const std::string& m : staff.marks) {
    if (m == mark) return true;
  }
  return false;
}

// The bracket flags of every staff from the marks: barline groups run along
// the joins, brackets and braces from their opening to their closing mark.
std::vector<uint16_t> BracketFlags(const std::vector<TStaffLine>& staves) {
  // Three staves marked "[ |", "|" and "]" give one barline group and one bracket: the first staff
  // carries both starts, the second only the running flags, the third both ends.
  std::vector<uint16_t> flags(staves.size(), 0);
  bool inBracket = false, inBrace = false;
  for (size_t i = 0; i < staves.size(); ++i) {
    const TStaffLine& s = staves[i];
    const bool joinedAbove = i > 0 && HasMark(staves[i - 1], "|");
    // A "|" on the last staff has nothing to join, so that staff still ends its group. A staff
    // joined to neither neighbour is a group of one, with both start and end.
    const bool joinsBelow = HasMark(s, "|") && i + 1 < staves.size();
    int32_t f = CStaffRow::kBarlineGroup;
    if (!joinedAbove) f |= CStaffRow::kBarlineGroupStart;
    if (!joinsBelow) f |= CStaffRow::kBarlineGroupEnd;
    // The opening mark is applied before the running state is tested and the closing mark after
    // it, so the first and last staves both lie inside the bracket. Braces work the same way with
    // their own state, so the two may overlap.
    if (HasMark(s, "[")) inBracket = true, f |= CStaffRow::kBracketStart;
    if (inBracket) f |= CStaffRow::kBracket;
    if (HasMark(s, "]")) inBracket = false, f |= CStaffRow::kBracketEnd | CStaffRow::kBracket;
    if (HasMark(s, "{")) inBrace = true, f |= CStaffRow::kBraceStart;
    if (inBrace) f |= CStaffRow::kBrace;
    if (HasMark(s, "}")) inBrace = false, f |= CStaffRow::kBraceEnd | CStaffRow::kBrace;
    flags[i] = static_cast<uint16_t>(f);
  }
  return flags;
}

TPageLayout PageLayout(const TTemplate& t) {
  TPageLayout layout;
  layout.Mode = t.mode;
  layout.PaperKind = t.paper;
  layout.Orientation = t.orientation;
  // All four page roles get the same paper and margins, whichever page mode is chosen. The set-up
  // is edited as a copy, so it must be put back with SetFixedSetup.
  for (int role = 0; role < 4; ++role) {
    TPageSetup setup = layout.GetFixedSetup(role);
    setup.SetPaper(t.paper, t.orientation);
    setup.TopMargin = t.margins[0];
    setup.BottomMargin = t.margins[1];
    setup.LeftMargin = t.margins[2];
    setup.RightMargin = t.margins[3];
    layout.SetFixedSetup(role, setup);
  }
  return layout;
}

// Turns the words of the description into what the New Score code takes. The instruments must be
// loaded first, since names are looked up among them.
bool Describe(const TTemplate& t, const CInstrumentTemplates& instruments, TNewScoreInfo& info) {
  info.title.clear();
  info.templateIndex = TNewScoreInfo::kCustomTemplate;
  info.pageLayout = PageLayout(t);
  TPartInfo& part = info.part;
  part.systemType = t.piano ? TPartInfo::kPianoSystem : 0;
  part.insertClefs = 1;
  part.staffCount = static_cast<int32_t>(t.staves.size());
  part.lineCount = t.systems;
  part.barsPerLine = t.bars;
  part.lineSpacing = t.spacing[0];
  part.staffSpacing = t.spacing[1];
  part.systemSpacing = t.spacing[2];
  part.showTitle = 1;
  part.showComposer = 1;
  const std::vector<uint16_t> flags = BracketFlags(t.staves);
  part.staves.clear();
  for (size_t i = 0; i < t.staves.size(); ++i) {
    const TStaffLine& s = t.staves[i];
    const int32_t clef = ClefKind(s.clef);
    int instrument = -1;
    // The name must match exactly; the first match ends the search.
    for (int k = 0; k < instruments.GetCount() && instrument < 0; ++k) {
      if (instruments.GetName(k) == s.instrument) instrument = k;
    }
    // The bound on i is tested before clefs[i] is written below, so a template with more than
    // kTableSize staves is refused. The message counts staves from 1.
    if (clef == 0 || instrument < 0 || i >= TPartInfo::kTableSize) {
      std::fprintf(stderr, "templategen: %s: staff %zu (\"%s\" %s) names no instrument or clef\n", t.name.c_str(),
                   i + 1, s.instrument.c_str(), s.clef.c_str());
      return false;
    }
    // The staff conversions below put their own clefs.
    part.clefs[i] = clef == kClefTablature || clef == kClefPercussion ? kClefTreble : clef;
    part.staves.push_back({static_cast<uint8_t>(instrument), flags[i]});
  }
  return true;
}

// Tablature and percussion staves are made as the staff properties make them,
// which also give them their strings and percussion clef.
void ConvertStaves(CVarentolio4Doc& doc, const TTemplate& t, const TNewScoreInfo& info) {
  CScore& score = *doc.GetScore();
  CSystemManager* grid = score.GetPartAt(0)->GetGrid();
  // The level is declared after the transaction it works on, so it is destroyed first.
  CEditTransaction transaction(&doc, nullptr, score.GetIdCounter());
  transaction.SetScoreOverride(&score);
  CEditLevel level(transaction, 0);
  for (size_t i = 0; i < t.staves.size(); ++i) {
    CStaff* staff = grid->GetStaff(static_cast<int32_t>(i));
    const int32_t clef = ClefKind(t.staves[i].clef);
    // The 6 passed with kGuitarStrings is that array's length; change them together. Each
    // tablature staff gets this tuning, whatever its instrument.
    if (clef == kClefTablature) {
      (void)staff->MakeTablatureStaff(transaction, 6, kGuitarStrings, false, CJobProgress());
    } else if (clef == kClefPercussion) {
      staff->MakePercussionStaff(transaction, CJobProgress());
    }
    // Done for converted and plain staves alike, after any conversion, so the instrument from the
    // description is the one set last.
    staff->SetStaffTemplate(transaction, info.part.staves[i].templateIndex);
  }
  (void)score.RebuildPages(nullptr);
}

// Each template gets a fresh document and score, so nothing carries over from one to the next. The
// staves can be converted only once the score has been created from the info.
bool Write(const TTemplate& t, const std::filesystem::path& folder) {
  CVarentolio4Doc doc;
  doc.SetScore(std::make_unique<CScore>());
  TNewScoreInfo info;
  CInstrumentTemplates instruments;
  if (!instruments.LoadBuiltIn() || !Describe(t, instruments, info)) return false;
  // Describe selects kCustomTemplate, so the score is built from the info with an empty set of
  // system templates.
  const CSystemTemplates none{CSystemTemplates::TEmpty{}};
  if (!doc.GetScore()->CreateFromNewScoreInfo(&doc, info, none)) {
    std::fprintf(stderr, "templategen: %s: cannot build the score\n", t.name.c_str());
    return false;
  }
  ConvertStaves(doc, t, info);
  const std::string path = (folder / (t.name + ".zid")).string();
  std::string why;
  if (!SaveScoreFile(*doc.GetScore(), path, why)) {
    std::fprintf(stderr, "templategen: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  // Written paths go to standard output and errors to standard error, so the output lists just the
  // files made.
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: templategen DESCRIPTION FOLDER\n");
    return 2;
  }
  std::vector<TTemplate> templates;
  // The whole description is parsed before the folder is made, so a syntax error leaves nothing
  // behind.
  if (!ReadDescription(argv[1], templates)) return 1;
  const std::filesystem::path folder = argv[2];
  std::filesystem::create_directories(folder);
  for (const TTemplate& t : templates) {
    // An unknown clef or instrument shows up only here; the run stops, and files of earlier
    // templates stay.
    if (!Write(t, folder)) return 1;
  }
  return 0;
}
