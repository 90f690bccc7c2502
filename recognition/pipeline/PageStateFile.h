#pragma once
// A page's state as the stages before the symbol run leave it, kept in a
// small file of our own so that tests can start the later stages from it
// without drawing or analysing a page: the row it was taken after, the
// page's resolution and lengths, its 1-bit rows (run-length coded, padding
// included), the stave table, the stave and gap barline tables and the
// barlines handed to the localiser page. Each section carries its length;
// the reader checks every length, count and index and tells where a damaged
// file fails.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recognition/page/BarlineTable.h"
#include "recognition/page/PageBitmap.h"

struct TPageState;
struct TStaveTable;

// A barline of the localiser page's barline manager.
struct TSavedBarline {
  int32_t stave = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t type = 0;
  int32_t skip = 0;
};

struct TSavedPageState {
  TSavedPageState();
  ~TSavedPageState();
  TSavedPageState(const TSavedPageState&) = delete;
  TSavedPageState& operator=(const TSavedPageState&) = delete;

  // The row of the stage table the state was taken after.
  std::string afterStage;
  // The page's resolution as its header gives it, and the lengths the
  // recogniser took from it.
  int32_t xPixelsPerMetre = 0;
  int32_t yPixelsPerMetre = 0;
  int16_t dpi = 0;
  int16_t unit = 0;
  int16_t sixth = 0;
  TPageBitmap bitmap;
  // The two palette entries between the page's header and its rows.
  std::array<uint8_t, 8> palette{};
  // What the job tells the later stages: the tuplet search on, and the
  // scale of a page enlarged before recognition.
  int32_t option517 = 0;
  double imageScale = 0;
  // The page's rows as the job holds them: bottom-up, bitmap.size bytes.
  std::vector<uint8_t> bits;
  std::unique_ptr<TStaveTable> staves;
  // The stave the table's current record points at; -1 for none.
  int32_t currentRecord = -1;
  TBarlineTable staveBarlines;
  TBarlineTable gapBarlines;
  std::vector<TSavedBarline> barlines;
};

// The file's version; a file of another version is refused.
constexpr uint16_t kPageStateVersion = 1;

std::vector<uint8_t> WritePageState(const TSavedPageState& state);
// False with the reason, the section and the byte offset where the file
// fails, when it is not a page state this reader takes.
bool ReadPageState(std::span<const uint8_t> bytes, TSavedPageState& state, std::string& error);

// A running page's state as the stages that ran so far left it, taken after
// the named stage; null for a page not yet analysed (no job's page or no
// stave table).
std::unique_ptr<TSavedPageState> SavePageState(const TPageState& page, std::string_view afterStage);
