#pragma once
// The trained nets as linked into the program, each over its class table,
// and a drawn page as the nets read it. The tests and the accuracy benchmark
// of the trained tables both ask them.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "recognition/classifiers/NetTables.h"
#include "recognition/classifiers/nets/CompiledNetTables.h"
#include "support/TruthPage.h"

namespace nettables {

// Printed characters, id = character code - 31: capitals, small letters,
// digits, then the signs.
inline std::vector<int> AllNetClasses() {
  std::vector<int> ids;
  auto range = [&ids](int first, int last) {
    for (int id = first; id <= last; ++id) ids.push_back(id);
  };
  range(34, 59), range(66, 91), range(17, 26), range(2, 7), range(13, 13), range(9, 12), range(14, 16), range(27, 33),
      range(60, 65), range(92, 95);
  return ids;
}

inline std::vector<int> MusicalSymbolsNetClasses() {
  std::vector<int> ids;
  for (int id = 96; id <= 166; ++id)
    if (id != 113) ids.push_back(id);
  return ids;
}

// The class tables of the trained nets, output 0 first.
inline const std::map<std::string, std::vector<int>>& NetClasses() {
  static const std::map<std::string, std::vector<int>> kClasses = {
      {"restsNet", {114, 115, 116, 117, 194, 195, 197, 198, 199, 200, 171}},
      {"flagNet", {202, 203, 204, 205, 206, 171}},
      {"dotNet", {15, 171}},
      {"noteheadsNet", {169, 170, 171}},
      {"solidNoteheadsNet", {169, 170, 171}},
      {"wholeNotesNet", {97, 171}},
      {"wholeNotesOnLinesNet", {97, 171}},
      {"wholeNotesOnSpacesNet", {97, 171}},
      {"timeSignNumbersNet", {173, 174, 175, 176, 177, 178, 179, 180, 183, 171}},
      {"semicircleTimeSignNet", {125, 126, 171}},
      {"pedalsNet", {158, 159, 171}},
      {"stemMiddlesNet", {191, 171}},
      {"stemNotesLinesNet", {169, 171}},
      {"stemNotesSpacesNet", {169, 171}},
      {"TrillNet", {201, 171}},
      {"SimileMarkNet", {193, 171}},
      {"shortTieNet", {207, 208, 171}},
      {"musicalSymbolsNet", MusicalSymbolsNetClasses()},
      {"all", AllNetClasses()},
      {"digitRecognitionNet", {17, 18, 19, 20, 21, 22, 23, 24, 25, 26}},
      {"SingleDigitsNet", {18, 19, 20, 21, 22, 171}},
  };
  return kClasses;
}

inline std::unique_ptr<CTableNet> LinkedNet(const std::string& name) {
  const TCompiledNetTable* table = FindCompiledNetTable(name);
  if (!table) return nullptr;
  return std::make_unique<CTableNet>(std::vector<float>(table->weights, table->weights + table->count),
                                                NetClasses().at(name));
}

inline morvane::Image GreyPage(const CTruthPage& truth) {
  morvane::Image page = GreyImage(truth.Width(), truth.Height());
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      page.pixels[static_cast<size_t>(y) * page.width + x] = truth.IsInk(x, y) ? 0 : 255;
  return page;
}

// The flag counter's and the dot finder's square: a side of the stave's
// height (top line to bottom line) about a point.
inline morvane::Rect NetStaveSquareAbout(int x, int y, int spacing) {
  const int side = 4 * spacing;
  return {x - side / 2, y - side / 2, side, side};
}

}  // namespace nettables
