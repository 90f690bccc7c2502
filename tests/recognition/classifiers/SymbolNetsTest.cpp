/*
 * Checks the symbol nets against a text table of their types, names, classes and sizes. The first
 * test parses that table, starts an engine and walks both by one index, so table row, net kind and
 * text row must keep the same order. The second test builds nets directly and compares chosen
 * classes and paths with literals, so a mistake shared by the text and the code can still show.
 * Each test calls InitEngine first, because the expected data paths begin with the directory given
 * there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "recognition/classifiers/EngineConfig.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/nets/SymbolNetTable.h"
#include "recognition/classifiers/nets/SymbolNets.h"

namespace {

// TEST_DATA_DIR must be a macro for a string literal, since it is joined to the next literal at
// compile time.
const std::string kSymbolNetsFile = TEST_DATA_DIR "/../../tools/training/symbol_nets.txt";

struct TNetTextRow {
  std::string type, name;
  int classes = 0;
  int floats = 0;
  std::vector<int> ids;
};

// The nets' table as written down, ranges expanded.
std::vector<TNetTextRow> ReadSymbolNetsText() {
  std::vector<TNetTextRow> rows;
  // If the file can't be opened the loop never runs, and the caller's check on the row count
  // fails.
  std::ifstream in(kSymbolNetsFile);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, item;
    fields >> kind;
    if (kind != "net") continue;
    TNetTextRow row;
    fields >> row.type >> row.name >> row.classes >> row.floats;
    while (fields >> item) {
      // "114-117" gives 114, 115, 116 and 117; a lone "171" has no dash and gives itself. A
      // negative id would leave nothing before the dash, and stoi would throw.
      const size_t dash = item.find('-');
      const int first = std::stoi(item.substr(0, dash));
      const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
      for (int id = first; id <= last; ++id) row.ids.push_back(id);
    }
    rows.push_back(row);
  }
  return rows;
}

// Every net the engine holds, in its order, against the written table: its
// type, name string, classes, and a trained table of the nets' shape whose
// last layer has one neuron a class.
TEST(SymbolNetsTest, TheEnginesNetsAreTheTablesTwentyOneRows) {
  const std::vector<TNetTextRow> text = ReadSymbolNetsText();
  ASSERT_EQ(text.size(), 21u);
  ASSERT_EQ(GetSymbolNetTable().size(), 21u);
  morvane::InitEngine("/opt/varentolio/morvane", 1);
  morvane::Morvane engine;
  for (int i = 0; i < morvane::kSymbolNetCount; ++i) {
    const TNetTextRow& row = text[static_cast<size_t>(i)];
    SCOPED_TRACE(row.type);
    const morvane::LearnedNet& net = engine.GetNet(static_cast<morvane::ENetKind>(i));
    // Relies on mangled names of the Itanium ABI, where each name follows its length; the length
    // keeps a longer name with the same ending from matching.
    EXPECT_NE(std::string(typeid(net).name()).find("7morvane" + std::to_string(row.type.size()) + row.type),
              std::string::npos);
    EXPECT_STREQ(GetSymbolNetTable()[static_cast<size_t>(i)].name, row.name.c_str());
    std::string path;
    net.GetDataPath(path);
    EXPECT_EQ(path, "/opt/varentolio/morvane/" + row.name);
    ASSERT_EQ(net.GetClassCount(), row.classes);
    ASSERT_EQ(row.ids.size(), static_cast<size_t>(row.classes));
    for (int output = 0; output < row.classes; ++output)
      EXPECT_EQ(net.GetClassId(output), row.ids[static_cast<size_t>(output)]) << output;
    // Each class adds one neuron of 100 weights and a bias: 11 classes need 133032 + 909 = 133941
    // floats.
    EXPECT_EQ(net.GetWeightCount(), 133032 + 101 * (row.classes - 2));
    EXPECT_EQ(row.floats, net.GetWeightCount());
    const float* w = net.GetWeights();
    ASSERT_NE(w, nullptr);
    const std::vector<float> layer1 = {6, 13, 13, 5, 5, 1, 29, 29, 0};
    const std::vector<float> layer2 = {50, 5, 5, 5, 5, 6, 13, 13, 0};
    EXPECT_EQ(std::vector<float>(w, w + 9), layer1);
    // Layer 1 takes 9 header floats, 150 weights and 6 biases, so this header starts at 165.
    EXPECT_EQ(std::vector<float>(w + 165, w + 174), layer2);
    // 174 + 7500 weights + 50 biases = 7724.
    EXPECT_EQ(std::vector<float>(w + 7724, w + 7727), (std::vector<float>{100, 1250, 0}));
    // Layer 4's header: one neuron a class.
    EXPECT_EQ(std::vector<float>(w + 132827, w + 132830), (std::vector<float>{float(row.classes), 100, 0}));
  }
}

// A few rows as the nets' callers rely on them, independent of the text.
TEST(SymbolNetsTest, TheCallersClassesAndNamesAreTheirs) {
  morvane::InitEngine("/data", 1);
  const morvane::RestsNet rests;
  const std::vector<int> restIds = {114, 115, 116, 117, 194, 195, 197, 198, 199, 200, 171};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(rests.GetClassId(i), restIds[static_cast<size_t>(i)]);
  const morvane::AllNet all;
  EXPECT_EQ(all.GetClassCount(), 93);
  EXPECT_EQ(all.GetClassId(0), 34);
  EXPECT_EQ(all.GetClassId(92), 95);
  const morvane::MusicalSymbolsNet symbols;
  EXPECT_EQ(symbols.GetClassId(16), 112);
  EXPECT_EQ(symbols.GetClassId(17), 114);  // no net answers the half rest
  std::string path;
  morvane::NetDigits().GetDataPath(path);
  EXPECT_EQ(path, "/data/digitRecognitionNet");
  morvane::WholeNotesOnLineNet().GetDataPath(path);
  EXPECT_EQ(path, "/data/wholeNotesOnLinesNet");
  EXPECT_TRUE(morvane::TrillNet(true).IsLoaded());
}

}  // namespace
