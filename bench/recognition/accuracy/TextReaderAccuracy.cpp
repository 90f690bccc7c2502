#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "recognition/classifiers/DrawnText.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/text/TextReader.h"
#include "recognition/pipeline/RecognitionDriver.h"

namespace {

using ocr::CTextReader;

// What the symbol recognisers read with the reader: tuplet, ending and
// multi-measure-rest numbers, octave figures and short words.
std::vector<std::string> DrawnTexts() {
  std::vector<std::string> texts;
  for (int n = 1; n <= 19; ++n) texts.push_back(std::to_string(n));
  for (const char* t : {"1.", "2.", "1., 2.", "8", "8va", "loco", "Fine", "solo", "tutti", "dim."}) texts.push_back(t);
  return texts;
}

bool IsWholeNumber(const std::string& text) { return text.find_first_not_of("0123456789") == std::string::npos; }

struct TStyle {
  bool sans;
  int weight;
  bool italic;
  const char* name;
};

constexpr TStyle kStyles[] = {{false, 400, false, "Serif"},        {true, 400, false, "Sans"},
                              {false, 700, false, "Serif bold"},   {true, 700, false, "Sans bold"},
                              {false, 400, true, "Serif italic"},  {true, 400, true, "Sans italic"}};
constexpr int kPoints[] = {10, 12, 14};

// Every text in every style and size, each drawn on a page of its own and
// read with a reader of its own; the tallies by style and overall.
TReadTally ReadDrawnTexts(const char* title, std::mt19937& random, bool degrade) {
  constexpr EDrawnDegradation kDegradations[] = {EDrawnDegradation::kBlur, EDrawnDegradation::kThicker,
                                                 EDrawnDegradation::kThinner, EDrawnDegradation::kSpeckle};
  TReadTally all;
  std::map<std::string, TReadTally> byStyle;
  std::vector<std::string> misses;
  int k = 0;
  for (const TStyle& style : kStyles) {
    for (const int points : kPoints) {
      for (const std::string& text : DrawnTexts()) {
        const EDrawnDegradation degradation = degrade ? kDegradations[k++ % 4] : EDrawnDegradation::kNone;
        const TDrawnText drawn = DrawText(text, DrawnFont(style.sans, style.weight, style.italic, points),
                                          degradation, random);
        EXPECT_TRUE(drawn.inked) << text;
        CTextReader reader(nullptr);
        reader.ReadRect(drawn.page.Header(), drawn.left, drawn.top, drawn.right, drawn.bottom);
        const std::string reading = ReadingOf(reader.GetResults());
        all.Add(text, reading, IsWholeNumber(text));
        byStyle[style.name].Add(text, reading, IsWholeNumber(text));
        if (WithoutSpaces(text) != (IsWholeNumber(text) ? AsNumber(reading) : reading) && misses.size() < 20)
          misses.push_back(std::string(style.name) + " " + std::to_string(points) + "pt \"" + text + "\" -> \"" +
                           reading + "\"");
      }
    }
  }
  std::printf("%s: characters %.1f %% of %d, numbers whole %.1f %% of %d\n", title, all.CharacterRate(),
              all.characters, all.NumberRate(), all.numbers);
  for (const auto& [name, tally] : byStyle)
    std::printf("  %-13s characters %5.1f %%, numbers %5.1f %%\n", name.c_str(), tally.CharacterRate(),
                tally.NumberRate());
  for (const std::string& miss : misses) std::printf("  miss: %s\n", miss.c_str());
  return all;
}

// Numbers, figures and words in Liberation Serif and Sans, regular, bold
// and italic, at 10, 12 and 14 points and 300 dpi: 95 characters in 100
// and nine numbers in ten are read right.
TEST(TextReaderAccuracy, ReadsDrawnNumbersAndWords) {
  std::mt19937 random(101);
  const TReadTally tally = ReadDrawnTexts("clean", random, false);
  EXPECT_GE(tally.CharacterRate(), 95.0);
  EXPECT_GE(tally.NumberRate(), 90.0);
}

// The same texts blurred, thickened, thinned or speckled, in turn: more
// than 85 characters in 100 are read.
TEST(TextReaderAccuracy, ReadsDegradedCharacters) {
  std::mt19937 random(102);
  const TReadTally tally = ReadDrawnTexts("degraded", random, true);
  EXPECT_GE(tally.CharacterRate(), 85.0);
}

}  // namespace
