// A score file opened into a complete document, as the user opens one. What
// opens must save; the save opened again must hold the same score and save
// to the same bytes.

#include <cstdint>
#include <vector>

#include "ScoreRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzSession();
  std::vector<uint8_t> first;
  std::string described;
  {
    FuzzOpenDocument opened;
    if (!opened.Open("input.zid", std::vector<uint8_t>(data, data + size))) return 0;
    first = FuzzSavedBytes(opened.Score());
    described = DescribeScore(opened.Score());
  }
  FuzzOpenDocument reopened;
  if (!reopened.Open("saved.zid", first)) {
    KeepForLook("first.zid", first);
    FuzzFinding("a saved score does not open");
  }
  if (DescribeScore(reopened.Score()) != described) {
    KeepForLook("opened.txt", described);
    KeepForLook("reopened.txt", DescribeScore(reopened.Score()));
    FuzzFinding("a saved score reads back differently");
  }
  CheckSavesAlike(first, reopened.Score());
  return 0;
}
