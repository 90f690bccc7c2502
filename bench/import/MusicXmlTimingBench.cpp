// How many notes of generated piano files sound where the file puts them:
// 200 files of 16 bars in 4/4, two voices on each staff, each voice written
// after a backup, starting late (a forward without a voice) in some bars,
// in quarters, eighths, sixteenths and triplet eighths with and without
// tuplet elements. The counters give the share of notes at their onset and
// with their duration, in percent.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "notation/DurationCodes.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"

namespace {

// Twelve divisions to the quarter give every value used here a whole length: quarter 12, eighth 6,
// sixteenth 3, triplet eighth 4. WriteVoice and the divisions element in Piece spell these lengths
// as literals, so a change here must be carried there too.
constexpr int kDivisions = 12;
// Every voice fills its bar up to this length, 48 divisions.
constexpr int kBar = 4 * kDivisions;

// A note as the score must sound it: bar, staff, key, onset, duration.
using TNote = std::tuple<int, int, int, int, int>;

struct TFile {
  std::string xml;
  std::vector<TNote> notes;
};

// One voice of one bar from `from` to the bar's end: a run of values in
// divisions, triplets written as groups of three.
void WriteVoice(std::mt19937& random, int bar, int staff, int voice, int from, int low, std::string& text,
                std::vector<TNote>& notes) {
  static const char* const kSteps[] = {"C", "D", "E", "F", "G", "A", "B"};
  int at = from;
  const auto note = [&](int duration, const char* type, const std::string& extra) {
    const int step = static_cast<int>(random() % 7);
    const int octave = low + static_cast<int>(random() % 2);
    static constexpr int kNatural[] = {0, 2, 4, 5, 7, 9, 11};
    text += std::string("<note><pitch><step>") + kSteps[step] + "</step><octave>" + std::to_string(octave) +
            "</octave></pitch><duration>" + std::to_string(duration) + "</duration><voice>" + std::to_string(voice) +
            "</voice><type>" + type + "</type>" + extra + "<staff>" + std::to_string(staff) + "</staff></note>";
    // The expected key follows the MIDI numbering where C4 is 60: an E in octave 5 gives (5 + 1) *
    // 12 + 4 = 76. The step alone decides it, as the notes are written without alterations and the
    // file without a key.
    notes.emplace_back(bar, staff, (octave + 1) * 12 + kNatural[step], at, duration);
    at += duration;
  };
  // `from` is 0, 12 or 24 and each pass adds 3, 6 or 12, so `at` stays a multiple of 3 and the run
  // ends exactly on the bar line, never past it.
  while (at < kBar) {
    const int left = kBar - at;
    const int pick = static_cast<int>(random() % 5);
    // Triplets start only on a beat and take it whole, 3 * 4 = 12, so the values after them are
    // back on the grid of sixteenths.
    if (pick == 0 && left >= 12 && at % 12 == 0) {
      // Triplet eighths: with the tuplet elements, or the time modification alone.
      const bool brackets = random() % 2 == 0;
      const std::string modification =
          "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>";
      for (int i = 0; i < 3; ++i) {
        std::string extra = modification;
        if (brackets && i == 0) extra += "<notations><tuplet type=\"start\"/></notations>";
        if (brackets && i == 2) extra += "<notations><tuplet type=\"stop\"/></notations>";
        note(4, "eighth", extra);
      }
    } else if (pick == 1 && left >= 3) {
      note(3, "16th", "");
    } else if (pick == 2 && left >= 6) {
      note(6, "eighth", "");
    } else if (left >= 12 && at % 12 == 0) {
      note(12, "quarter", "");
    } else {
      // Reached when the value picked does not fit: at 45 only 3 divisions are left and a
      // sixteenth closes the bar; at 18 a quarter would start off the beat, so an eighth moves on
      // to 24.
      note(left >= 6 ? 6 : 3, left >= 6 ? "eighth" : "16th", "");
    }
  }
}

// The text and the notes expected from it grow in the same pass. The seed alone decides both, so a
// seed gives the same file on every run.
TFile Piece(unsigned seed, int bars) {
  std::mt19937 random(seed);
  TFile file;
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
      "<score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list><part id=\"P1\">";
  for (int bar = 0; bar < bars; ++bar) {
    text += "<measure number=\"" + std::to_string(bar + 1) + "\">";
    if (bar == 0) {
      text += "<attributes><divisions>12</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
              "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
              "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
    }
    // Each voice draws from octaves `low` and `low + 1`, so the two voices of a staff share one:
    // voices 1 and 2 can both strike the same key in octave 5 at the same onset.
    const struct {
      int staff;
      int voice;
      int low;
    } voices[] = {{1, 1, 5}, {1, 2, 4}, {2, 5, 3}, {2, 6, 2}};
    bool first = true;
    for (const auto& v : voices) {
      // The voice before ended on the bar line, so going back a whole bar lands on its start.
      if (!first) text += "<backup><duration>" + std::to_string(kBar) + "</duration></backup>";
      first = false;
      // Voices after the first often start late.
      int from = 0;
      // A late voice skips one or two quarters, 12 or 24 divisions, which keeps its first note on
      // a beat.
      if (v.voice != 1 && random() % 3 == 0) {
        from = 12 * static_cast<int>(1 + random() % 2);
        text += "<forward><duration>" + std::to_string(from) + "</duration></forward>";
      }
      WriteVoice(random, bar, v.staff, v.voice, from, v.low, text, file.notes);
    }
    text += "</measure>";
  }
  file.xml = text + "</part></score-partwise>";
  std::sort(file.notes.begin(), file.notes.end());
  return file;
}

// Reads the score back into the same tuples as Piece expects: the system's index stands for the
// bar, the staff's index plus one for the staff number. The result is sorted like the expected
// notes.
std::vector<TNote> Sounding(const CSystemManager& grid) {
  std::vector<TNote> notes;
  const auto divisions = [](int32_t time) {
    // Score time is scaled so that a quarter becomes 12, then rounded to the nearest division; a
    // deviation under half a division therefore still counts as exact.
    return static_cast<int>(std::lround(static_cast<double>(time) * kDivisions / kScoreQuarter));
  };
  for (int32_t c = 0; c < grid.GetSystemCount(); ++c) {
    for (int32_t s = 0; s < grid.GetStaffCount(); ++s) {
      for (CMeasureChunk* chunk : grid.GetSystem(c)->GetMeasure(s)->GetChunks()) {
        const auto* column = DynCast<CVerticalEventChunk>(chunk);
        // A chunk that is not a vertical event leaves `column` null, and the loop ends before its
        // first slot.
        for (int32_t slot = 0; column && slot < CVerticalEventChunk::kVoiceCount; ++slot) {
          const auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(slot));
          if (!chord) continue;
          for (const CNoteChunk* head : chord->GetHeads()) {
            // The onset comes from the column, shared by its voices, while the duration belongs to
            // each chord.
            notes.emplace_back(c, s + 1, head->GetMidiPitch(false), divisions(column->GetTime()),
                               divisions(chord->GetDuration(true)));
          }
        }
      }
    }
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

void BM_ImportedNotesAtTheirTime(benchmark::State& state) {
  constexpr int kFiles = 200;
  constexpr int kBars = 16;
  int64_t total = 0;
  int64_t atOnset = 0;
  int64_t withDuration = 0;
  const auto path = std::filesystem::temp_directory_path() /
                    ("varentolio-timing-bench-" + std::to_string(::getpid()) + ".xml");
  for (auto _ : state) {
    for (unsigned seed = 1; seed <= kFiles; ++seed) {
      const TFile file = Piece(seed, kBars);
      // The temporary stream closes at the end of this statement, so the text is fully written
      // before the import opens the path. Each seed overwrites the file of the one before.
      std::ofstream(path, std::ios::binary) << file.xml;
      // Declared ahead of the importer and the transaction, the document is destroyed after them,
      // and both were given pointers to it or its score.
      auto document = std::make_unique<CVarentolio4Doc>();
      document->SetScore(std::make_unique<CScore>());
      CMusicXmlImport importer(document->GetScore(), nullptr);
      importer.SetColumnLayout(false);
      CEditTransaction transaction(document.get(), nullptr, document->GetIdCounter());
      if (importer.Import(transaction, path.string()) != 1) state.SkipWithError("the import failed");
      // Without an imported part the list is empty, and all the file's notes count as missed.
      const std::vector<TNote> sounding = importer.GetPart() ? Sounding(*importer.GetPart()->GetGrid()) : std::vector<TNote>{};
      // Each note of the file found among the score's by bar, staff, key
      // and onset, then with its duration.
      std::vector<bool> used(sounding.size());
      for (const TNote& note : file.notes) {
        // Counted before the search, so a note that is not found lowers both shares.
        ++total;
        for (size_t i = 0; i < sounding.size(); ++i) {
          if (used[i] || std::get<0>(sounding[i]) != std::get<0>(note) || std::get<1>(sounding[i]) != std::get<1>(note) ||
              std::get<2>(sounding[i]) != std::get<2>(note) || std::get<3>(sounding[i]) != std::get<3>(note)) {
            continue;
          }
          // A sounding note answers for one written note only: where two voices strike the same
          // key together and the score holds it once, one of the two is missed. As both lists are
          // sorted with duration last, such twins of 3 and 6 divisions pair up in that order.
          used[i] = true;
          ++atOnset;
          if (std::get<4>(sounding[i]) == std::get<4>(note)) ++withDuration;
          break;
        }
      }
    }
  }
  std::filesystem::remove(path);
  state.counters["notes"] = static_cast<double>(total);
  state.counters["at onset %"] = total ? 100.0 * static_cast<double>(atOnset) / static_cast<double>(total) : 0;
  // Measured against all notes, not those found at their onset, so this share cannot exceed the
  // one above.
  state.counters["with duration %"] = total ? 100.0 * static_cast<double>(withDuration) / static_cast<double>(total) : 0;
}

// One iteration already runs through all 200 seeds, and the fixed seeds would give further ones
// the same files.
BENCHMARK(BM_ImportedNotesAtTheirTime)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
