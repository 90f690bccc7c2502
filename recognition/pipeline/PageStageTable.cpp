// The page's stage table: every stage of a page's recognition in the order
// the runner takes them, with what each reads and writes of the page's state.

#include <string>
#include <vector>

#include "recognition/pipeline/LocPageSequence.h"
#include "recognition/pipeline/PageStageEntries.h"
#include "recognition/pipeline/PageStages.h"

namespace {

// Short names for the bits of the rows' masks; a row joins several with |, which has to work at
// compile time because the table is constexpr.
constexpr EPageData kJob = EPageData::kJob;
constexpr EPageData kPageBits = EPageData::kPageBits;
constexpr EPageData kRunLengths = EPageData::kRunLengths;
constexpr EPageData kStaveTable = EPageData::kStaveTable;
constexpr EPageData kBarlineTables = EPageData::kBarlineTables;
constexpr EPageData kPageBuilder = EPageData::kPageBuilder;
constexpr EPageData kLocPage = EPageData::kLocPage;
// The symbol run sits in the stage context, not in the page's state, and RunStages resets it on
// every way out. A row that reads it therefore has to stand after "symbol engine", in the same
// pass of the runner.
constexpr EPageData kSymbolRun = EPageData::kSymbolRun;
// What most symbol steps read and write: the localiser page and the run.
constexpr EPageData kLocRun = kLocPage | kSymbolRun;

// The row that opens the symbol run.
constexpr size_t kFirstSymbolStage = 6;

// RunStages goes by position and uses only a row's name and function, so a correct mask does not
// make up for a misplaced row. "analyse page" comes first because it passes on only with a stave
// table, which "turn request" dereferences unchecked. "turn request" precedes "set up page" so
// that a skewed first attempt ends before the builder is touched. "measure table" follows "ossia
// check" because that may add staves. The name also labels the stage's time and is what
// GetFailedStep returns after a fault.
constexpr TPageStage kStages[] = {
    {"analyse page", kJob | kPageBits, kRunLengths | kStaveTable | kBarlineTables | kJob, pagestage::AnalysePage},
    {"turn request", kJob | kStaveTable, kJob, pagestage::TurnRequest},
    {"set up page", kJob, kPageBuilder, pagestage::SetUpPage},
    {"barlines", kRunLengths | kStaveTable | kBarlineTables | kPageBuilder, kStaveTable | kBarlineTables | kPageBuilder,
     pagestage::Barlines},
    {"system barlines", kStaveTable | kBarlineTables | kPageBuilder, kBarlineTables | kLocPage,
     pagestage::SystemBarlines},
    {"hand over barlines", kStaveTable | kBarlineTables, kLocPage, pagestage::HandOverBarlines},
    {"symbol engine", kJob | kStaveTable | kBarlineTables | kLocPage, kSymbolRun | kLocPage, pagestage::SymbolEngine},
    {"measure span bands", kStaveTable | kBarlineTables, kSymbolRun, pagestage::MeasureSpanBands},
    // The ossia staves join the stave table and the page builder here.
    {"ossia check", kStaveTable | kBarlineTables | kSymbolRun, kStaveTable | kPageBuilder, pagestage::OssiaCheck},
    {"measure table", kStaveTable | kBarlineTables | kSymbolRun, kSymbolRun, pagestage::MeasureTable},
    {"dynamics pass", kPageBits | kStaveTable | kLocRun, kLocRun, symbolstep::DynamicsPass},
    {"start clefs", kStaveTable | kLocRun, kLocRun, symbolstep::StartClefs},
    {"start key signatures", kStaveTable | kLocRun, kLocRun, symbolstep::StartKeySignatures},
    {"time signatures", kStaveTable | kLocRun, kLocRun, symbolstep::TimeSignatures},
    {"clef changes", kStaveTable | kLocRun, kLocRun, symbolstep::ClefChanges},
    {"measures", kStaveTable | kBarlineTables | kSymbolRun, kSymbolRun, pagestage::Measures},
    {"stave start verticals", kPageBits | kRunLengths | kStaveTable | kSymbolRun, kSymbolRun,
     pagestage::StaveStartVerticals},
    {"stave scans", kPageBits | kRunLengths | kStaveTable | kLocRun, kLocRun, symbolstep::StaveScans},
    {"stem widths", kLocPage, kLocPage, symbolstep::StemWidths},
    {"cross-stave stems", kLocPage, kLocPage, symbolstep::CrossStaveStems},
    {"key signs", kLocPage, kLocPage, symbolstep::KeySigns},
    {"time signs", kLocPage, kLocPage, symbolstep::TimeSigns},
    {"stems before bars", kLocRun, kLocPage, symbolstep::StemsBeforeBars},
    {"stems of accidentals", kLocPage, kLocPage, symbolstep::StemsOfAccidentals},
    {"stem beams", kLocPage, kLocPage, symbolstep::StemBeams},
    {"stemless notes", kLocPage, kLocPage, symbolstep::StemlessNotes},
    {"beams", kLocPage, kLocPage, symbolstep::Beams},
    {"stave candidates", kLocPage, kLocPage, symbolstep::StaveCandidates},
    {"arpeggio stems", kLocPage, kLocPage, symbolstep::ArpeggioStems},
    {"thin stems", kLocPage, kLocPage, symbolstep::ThinStems},
    {"stem heads", kLocPage, kLocPage, symbolstep::StemHeads},
    {"note pass", kLocPage, kLocPage, symbolstep::NotePass},
    {"sort barlines", kLocPage, kLocPage, symbolstep::SortBarlines},
    {"grace notes", kLocPage, kLocPage, symbolstep::GraceNotes},
    {"text bands", kJob | kStaveTable | kLocRun, kLocPage, symbolstep::TextBands},
    {"erase and rescan", kJob | kStaveTable | kLocRun, kLocPage, symbolstep::EraseAndRescan},
    {"signs", kPageBits | kStaveTable | kLocRun, kLocRun, symbolstep::Signs},
    {"octave lines", kLocPage, kLocPage, symbolstep::OctaveLines},
    {"long marks and fingerings", kLocPage, kLocPage, symbolstep::LongMarksAndFingerings},
    {"rest marks", kLocPage, kLocPage, symbolstep::RestMarks},
    {"net symbols", kJob | kRunLengths | kLocRun, kLocPage, pagestage::NetSymbols},
    {"emission", kLocPage | kPageBuilder, kPageBuilder, pagestage::Emission},
    {"finish symbols", kJob | kSymbolRun, kJob, pagestage::FinishSymbols},
};

// Six rows, 0 to 5, come before the symbol run. A row added among them would move "symbol engine"
// to 7 and leave index 6 on "hand over barlines"; this stops the build until the constant follows.
static_assert(kStages[kFirstSymbolStage].name == "symbol engine");

}  // namespace

// A view of the static table, valid for the whole program. RunPageStages cuts it at its first
// argument, which must not exceed the number of rows.
std::span<const TPageStage> GetPageStages() { return kStages; }

// The same rows from index 6 to the end, not a copy, so an edit to the table reaches both views.
// These stages build on the stave and barline tables that the rows before them fill.
std::span<const TPageStage> GetSymbolStages() { return GetPageStages().subspan(kFirstSymbolStage); }

std::vector<std::string> PageStageNames(bool standInsOnly) {
  std::vector<std::string> names;
  for (const TPageStage& stage : kStages) {
    if (!standInsOnly || stage.standIn) names.emplace_back(stage.name);
  }
  return names;
}
