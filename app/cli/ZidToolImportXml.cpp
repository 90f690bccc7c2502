// zidtool --import-xml: a MusicXML file made into a new score and written as
// a score file.

#include <cstdio>
#include <fstream>
#include <memory>

#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "import/ScoreDocumentImport.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "notation/BeamChunkData.h"
#include "notation/StemChunk.h"
#include "platform/strings/StringTable.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/model/ScoreImportReport.h"

namespace zidtool {
namespace {

constexpr long kKeyMovedOnText = 9159;

// The imported document, left to the end of the process.
CVarentolio4Doc* g_importedUntilExit = nullptr;

// The bar column of a beam's chord, or -1.
int32_t BarOfChord(const CStemChunk* chord) {
  const CVerticalEventChunk* column = chord ? chord->GetColumn() : nullptr;
  const CMeasure* measure = column ? column->GetMeasure() : nullptr;
  return measure ? measure->GetColumnIndex() : -1;
}

// What the score plays and beams, for a comparison with the file: each
// note-on of the MIDI twin that starts a note ("note BAR TICK DIVISION KEY",
// bars from 0, the tick inside the bar) and each beam ("beam FIRST LAST",
// the bars of its first and last chord).
bool WriteNotesPlayed(const CScore& score, const std::string& path) {
  std::ofstream out(path);
  if (const CMidi* midi = score.GetMidi()) {
    for (int p = 0; p < midi->GetPartCount(); ++p) {
      const CMidiPart* part = midi->GetPart(p);
      for (int t = 0; part && t < part->GetTrackCount(); ++t) {
        const CMidiTrack* track = part->GetTrack(t);
        int32_t bar = 0;
        for (const CMidiMeasure* measure = track ? track->GetFirstMeasure() : nullptr; measure;
             measure = measure->GetNext(), ++bar) {
          for (const CMidiTrackEvent* event : measure->GetEvents()) {
            if (event->GetStatusField() != kMidiNoteOn) continue;
            const auto* note = dynamic_cast<const CMidiNote*>(event);
            if (!note || note->GetPrevTied() || note->GetGenerator()) continue;
            out << "note " << bar << ' ' << event->GetTick() << ' ' << midi->GetDivision() << ' ' << note->GetPitch()
                << '\n';
          }
        }
      }
    }
  }
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    for (int32_t s = 0; grid && s < grid->GetStaffCount(); ++s) {
      for (const CLongChunkData* span : grid->GetStaff(s)->GetSpans()) {
        const auto* beam = dynamic_cast<const CBeamChunkData*>(span);
        if (!beam || beam->GetChords().empty()) continue;
        out << "beam " << BarOfChord(beam->GetChords().front()) << ' ' << BarOfChord(beam->GetChords().back()) << '\n';
      }
    }
  }
  if (!out) std::fprintf(stderr, "zidtool: %s: cannot be written\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

bool ImportMusicXmlInto(CVarentolio4Doc& doc, const std::string& in) {
  TScoreImportReport report;
  if (!OpenImportedScore(doc, in, report)) {
    PrintLoadFailure(in, report.error);
    return false;
  }
  // What the reader leaves out, one line for each kind of element.
  for (const auto& [element, count] : report.skipped) {
    std::fprintf(stderr, "%s: skipped %lld <%s>\n", in.c_str(), static_cast<long long>(count), element.c_str());
  }
  const std::string movedOn = LoadString(kKeyMovedOnText);
  for (int32_t k : report.keysMovedOn) {
    std::fprintf(stderr, "%s: ", in.c_str());
    std::fprintf(stderr, movedOn.c_str(), static_cast<int>(k + 1), static_cast<int>(k + 2));
    std::fputc('\n', stderr);
  }
  return true;
}

// A MusicXML file imported into a new score, written as a score file.
// With --notes LOG, the written score is opened again and what it plays and
// beams is listed there.
int ImportMusicXml(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string notesPath;
  for (size_t k = 0; k < args.size(); ++k) {
    if (args[k] == "--notes" && k + 1 < args.size()) {
      notesPath = args[++k];
    } else if (args[k].starts_with("--")) {
      return Usage();
    } else {
      files.push_back(args[k]);
    }
  }
  if (files.size() != 2) return Usage();
  const std::string& in = files[0];
  const std::string& out = files[1];
  auto doc = std::make_unique<CVarentolio4Doc>();
  if (!ImportMusicXmlInto(*doc, in)) return kExitFailed;
  if (!WriteScoreFile(*doc, out)) return kExitFailed;
  PrintSummary(out, *doc->GetScore());
  if (!notesPath.empty()) {
    // What a user who opens the written score gets.
    auto opened = std::make_unique<CVarentolio4Doc>();
    if (!opened->OnOpenDocument(out) || !opened->GetScore()) {
      PrintLoadFailure(out, opened->GetOpenResult());
      return kExitFailed;
    }
    if (!WriteNotesPlayed(*opened->GetScore(), notesPath)) return kExitFailed;
    KeepUntilExit(std::move(opened));
  }
  // The process ends with the command: the system takes the score's memory
  // back at once, where taking a large score apart object by object costs
  // a twentieth of its import.
  g_importedUntilExit = doc.release();
  return 0;
}

}  // namespace zidtool
