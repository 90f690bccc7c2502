// Systems a peer engraver printed at 300 dpi, recognised through the driver
// as Begin Recognition recognises a page file: the barlines split them into
// the bars printed, and the keys after them take force where printed.
// key-change-double-barline-system.tif: a grand staff in one flat, two bars,
// a double barline, two bars in two sharps. cut-time-system.tif: two parts in
// two flats and cut time, four bars, a whole note, then halves and quarters,
// the sign set closer to the key than two spaces.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "score/model/Score.h"
#include "score/model/ScoreDump.h"
#include "support/EngravedPage.h"

namespace {

// The page file under tests/data recognised into a new score, as the dump
// writes it.
std::string RecognisedDump(const std::string& name) {
  std::ostringstream out;
  const std::string path = std::string(TEST_DATA_DIR) + "/recognition/engraved/" + name;
  RecogniseEngravedPage(path, [&out](const CScore& score) { DumpScore(score, out); });
  return out.str();
}

// Each staff's bars, by the key and the time in force at each ("-1 -1 2 2",
// "2/2 2/2"), and the pitches of each staff's first bar.
struct TPrintedStaves {
  std::vector<std::string> keys;
  std::vector<std::string> times;
  std::vector<std::string> firstBarPitches;
};

// The word after the field's name on a bar's line.
std::string FieldOf(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + " ");
  if (at == std::string::npos) return {};
  std::istringstream fields(line.substr(at + name.size() + 2));
  std::string value;
  fields >> value;
  return value;
}

void Append(std::string& list, const std::string& value) { list += (list.empty() ? "" : " ") + value; }

TPrintedStaves ReadStaves(const std::string& dump) {
  TPrintedStaves staves;
  std::istringstream in(dump);
  std::string line;
  int bar = 0;
  while (std::getline(in, line)) {
    if (line.rfind("staff ", 0) == 0) {
      staves.keys.emplace_back();
      staves.times.emplace_back();
      staves.firstBarPitches.emplace_back();
      bar = 0;
    } else if (line.rfind("  bar ", 0) == 0 && !staves.keys.empty()) {
      ++bar;
      Append(staves.keys.back(), FieldOf(line, "key"));
      Append(staves.times.back(), FieldOf(line, "time"));
    } else if (line.rfind("    chord ", 0) == 0 && bar == 1 && !staves.keys.empty()) {
      const size_t pitches = line.find(" pitches ");
      const size_t rect = line.find(" rect ");
      if (pitches == std::string::npos || rect == std::string::npos || rect < pitches) continue;
      Append(staves.firstBarPitches.back(), line.substr(pitches + 9, rect - pitches - 9));
    }
  }
  return staves;
}

struct TPrintedSystemCase {
  const char* file;
  // What was printed: per staff the key and time of every bar, and the
  // first bar's pitches.
  std::vector<std::string> keys;
  std::vector<std::string> times;
  std::vector<std::string> firstBarPitches;
};

}  // namespace

// A double barline that leaves the gap of a grand staff blank the trace from
// the gap pieces misses: the key printed after it was never looked for. A
// cut-time sign's bar, which stops half a space inside the outer lines in
// this face, was taken for a barline: an empty first bar before the sign,
// and once that bar was gone, the sign read as a whole note.
TEST(PrintedBarlines, SystemsSplitIntoThePrintedBarsWithTheirKeysAndTimes) {
  const std::string cut = "2/2 2/2 2/2 2/2", common = "4/4 4/4 4/4 4/4";
  const TPrintedSystemCase cases[] = {
      {"key-change-double-barline-system.tif",
       {"-1 -1 2 2", "-1 -1 2 2"},
       {common, common},
       {"69 67 65", "53 48"}},
      {"cut-time-system.tif", {"-2 -2 -2 -2", "-2 -2 -2 -2"}, {cut, cut}, {"72", "51 48"}},
  };
  for (const TPrintedSystemCase& c : cases) {
    const std::string dump = RecognisedDump(c.file);
    const TPrintedStaves staves = ReadStaves(dump);
    EXPECT_EQ(staves.keys, c.keys) << c.file << "\n" << dump;
    EXPECT_EQ(staves.times, c.times) << c.file << "\n" << dump;
    EXPECT_EQ(staves.firstBarPitches, c.firstBarPitches) << c.file << "\n" << dump;
  }
}
