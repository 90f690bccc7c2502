// Writes the drum styles the program ships from their description
// (tools/drumstylegen/styles.txt): each style's strokes are played as drum
// notes into the bars of a MIDI document, the program's drum pattern
// generator turns them into the style as its dialog does, and the style is
// written as NAME.rvd into the folder.
//
// Usage: drumstylegen DESCRIPTION FOLDER

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "instruments/drums/DrumPatternGenerator.h"
#include "instruments/drums/DrumStyle.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"

namespace {

// One "drum" line of the description. The steps hold one character for each grid step across all
// bars of the style: '.' is silent, 'X' a stroke 20 louder than the velocity, 'o' one 25 softer,
// and any other character a stroke at the velocity itself.
struct TDrumLine {
  int key = 0;
  int velocity = 0;
  std::string steps;
};

// A style as described. The defaults stand for the words a style leaves out, so a bare style is
// one bar of 4/4 with four steps a beat, and each of its drums needs 16 steps.
struct TStyleText {
  std::string name;
  int category = 0;
  int beats = 4;
  int beatType = 4;
  int measures = 1;
  int grid = 4;
  std::vector<TDrumLine> drums;
};

bool Fail(int line, const std::string& why) {
  std::fprintf(stderr, "drumstylegen: line %d: %s\n", line, why.c_str());
  return false;
}

// Reads one word-led line at a time into the style between "style" and "end". The first mistake
// stops the reading; the styles read so far stay in the vector, so the caller must go by the
// result.
bool ReadStyles(const std::string& path, std::vector<TStyleText>& styles) {
  std::ifstream in(path);
  if (!in) return Fail(0, "cannot read " + path);
  std::string text;
  int number = 0;
  // The style being filled, null between "end" and the next "style". It points into the vector,
  // which may move its elements when it grows; that cannot hurt here because a style is only added
  // while this is null.
  TStyleText* open = nullptr;
  while (std::getline(in, text)) {
    ++number;
    // Cuts the comment before the line is split, so a '#' ends the text anywhere, even inside a
    // style name.
    if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream line(text);
    std::string word;
    if (!(line >> word)) continue;
    if (word == "style") {
      if (open) return Fail(number, "a style before the last one's end");
      styles.emplace_back();
      open = &styles.back();
      // The whole rest of the line is the name, so it may hold spaces. It later becomes the file
      // name, which is why it is checked first.
      std::getline(line >> std::ws, open->name);
      if (!IsPlainStyleName(open->name)) return Fail(number, "no plain style name");
      continue;
    }
    if (!open) return Fail(number, "\"" + word + "\" outside a style");
    bool read = true;
    if (word == "category") {
      read = static_cast<bool>(line >> open->category);
    } else if (word == "metre") {
      read = static_cast<bool>(line >> open->beats >> open->beatType);
    } else if (word == "measures") {
      read = static_cast<bool>(line >> open->measures);
    } else if (word == "grid") {
      read = static_cast<bool>(line >> open->grid);
    } else if (word == "drum") {
      TDrumLine drum;
      read = static_cast<bool>(line >> drum.key >> drum.velocity);
      // The steps may be written in groups: "X... x..." is joined to "X...x...". If a number
      // before them was unreadable, the stream has already failed, this loop reads nothing and the
      // check below reports the line.
      for (std::string part; line >> part;) drum.steps += part;
      open->drums.push_back(drum);
    } else if (word == "end") {
      open = nullptr;
    } else {
      return Fail(number, "unknown word \"" + word + "\"");
    }
    if (!read) return Fail(number, "\"" + word + "\" wants numbers");
  }
  if (open) return Fail(number, "the last style has no end");
  return true;
}

// The style's strokes as drum notes of a MIDI document, made into the style
// by the generator.
bool MakeStyle(const TStyleText& text, CDrumStyle& style) {
  // Values below 1 must stop here: the steps of a bar are a divisor further down.
  if (text.beats < 1 || text.beatType < 1 || text.measures < 1 || text.grid < 1) {
    std::fprintf(stderr, "drumstylegen: %s: a metre, measure count or grid below 1\n", text.name.c_str());
    return false;
  }
  CVarentolio4Doc doc;
  doc.SetMidi(std::make_unique<CMidi>());
  CMidi* root = doc.GetMidi();
  root->SetDocument(&doc);
  CMidiPart* part = root->CreatePart(0);
  for (int k = 0; k < text.measures; ++k) {
    CMidiSystem* bar = part->AppendSystem(true);
    bar->SetMetre(text.beats, text.beatType, bar->GetClickValue(), bar->GetThirtySecondsPerQuarter());
  }
  CMidiInstrument* drums = root->CreateInstrument();
  drums->SetPercussion(1);
  // In 4/4 with a grid of 4 this is 16, so a style of two bars wants 32 steps from each drum.
  const int stepsPerBar = text.beats * text.grid;
  for (const TDrumLine& drum : text.drums) {
    if (static_cast<int>(drum.steps.size()) != stepsPerBar * text.measures) {
      std::fprintf(stderr, "drumstylegen: %s: drum %d has %zu steps for %d\n", text.name.c_str(), drum.key,
                   drum.steps.size(), stepsPerBar * text.measures);
      return false;
    }
    for (int step = 0; step < static_cast<int>(drum.steps.size()); ++step) {
      const char mark = drum.steps[static_cast<size_t>(step)];
      if (mark == '.') continue;
      // With a velocity of 100, 'X' gives 120 and 'o' gives 75. The clamp below keeps the ends in
      // the MIDI range: 120 with 'X' becomes 127, and 20 with 'o' becomes 1 rather than -5.
      const int velocity = mark == 'X' ? drum.velocity + 20 : mark == 'o' ? drum.velocity - 25 : drum.velocity;
      // The quotient picks the bar and the remainder the place in it: with 16 steps a bar, step 18
      // is the third step of the second bar.
      CMidiSystem* bar = part->GetSystem(step / stepsPerBar);
      const int32_t stepTicks = bar->GetBarTicks() / stepsPerBar;
      auto* note = new CMidiNote(root->NewObjectId(), drum.key, std::clamp(velocity, 1, 127),
                                 (step % stepsPerBar) * stepTicks, stepTicks);
      bar->GetFirstMeasure()->InsertEvent(note);
      note->SetInstrument(drums);
    }
  }
  TDrumPatternRequest request;
  request.name = text.name;
  request.category = text.category;
  request.length = text.measures;
  const EDrumPatternResult made = MakeDrumPattern(*root, request, style);
  // Comes before the result is looked at, so that the parts are removed whether or not a style was
  // made.
  root->RemoveAllParts();
  if (made != EDrumPatternResult::kMade) {
    std::fprintf(stderr, "drumstylegen: %s: the generator made no style\n", text.name.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Exits with 2 for wrong arguments, 1 for the first failure and 0 when all is written. Styles
// written before a failure stay in the folder.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: drumstylegen DESCRIPTION FOLDER\n");
    return 2;
  }
  std::vector<TStyleText> styles;
  if (!ReadStyles(argv[1], styles)) return 1;
  const std::filesystem::path folder(argv[2]);
  std::error_code error;
  // The error code keeps this call from throwing. A folder that could not be made shows when the
  // first style is opened for writing.
  std::filesystem::create_directories(folder, error);
  for (const TStyleText& text : styles) {
    CDrumStyle style;
    if (!MakeStyle(text, style)) return 1;
    const std::vector<uint8_t> bytes = style.ToBytes();
    const std::filesystem::path path = folder / (text.name + ".rvd");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened also leaves the stream failed, so one test covers both
    // cases.
    if (!out) {
      std::fprintf(stderr, "drumstylegen: cannot write %s\n", path.string().c_str());
      return 1;
    }
    std::printf("%s: %d measures of %d beats, %zu strokes\n", path.string().c_str(), style.GetMeasures(),
                style.GetBeats(), style.GetEvents().size());
  }
  return 0;
}
