// A NIFF file read and its index walked the way the importer walks it: every
// page, system and staff with each chunk, tag and text, with cursors cloned
// and freed. A read that fails says why; one that succeeds has an index whose
// records stay inside the image. Then the whole file is imported into a new
// score: a file that reads makes one part within the importer's limits; one
// that does not leaves the score without a part.
//
// With FUZZ_NIFF_SAVE (fuzz_niff_score) the imported score is also saved and
// opened again: it must read back as it was made and save to the same bytes.

#include <cstdint>
#include <memory>
#include <span>

#include "FuzzSupport.h"
#include "ScoreRoundTrip.h"
#include "editing/undo/EditTransaction.h"
#include "import/niff/NiffImport.h"
#include "import/niff/NiffRead.h"
#include "score/model/Part.h"
#include "score/model/SystemManager.h"

namespace {

struct QuietReporter : INiffReporter {
  void Report(long stringId, const std::string& text) override {
    if (stringId == 0 || text.empty()) FuzzFinding("a message without text");
  }
};

void WalkStaff(CNiffRead& reader, int cursor) {
  int x = 0;
  int y = 0;
  for (auto chunk = reader.NextStaffChunk(cursor, CNiffRead::kNext); chunk;
       chunk = reader.NextStaffChunk(cursor, CNiffRead::kNext)) {
    if (chunk->End() > reader.Image().size()) FuzzFinding("a chunk beyond the image");
    (void)CNiffRead::GetChunkKind(chunk->id);  // any answer; only the reading is checked
    (void)reader.GetPlacement(cursor, x, y);  // any answer; only the reading is checked
    for (auto tag = reader.NextTag(*chunk, nullptr); tag; tag = reader.NextTag(*chunk, &*tag)) {
      if (tag->data + tag->size > chunk->End()) FuzzFinding("a tag beyond its chunk");
    }
    // Any string, or none; only the reading is checked.
    (void)reader.GetString(static_cast<int32_t>(reader.ReadStringOffset(*chunk, 0).value_or(-1)));
  }
}

void ImportWhole(std::span<const uint8_t> bytes) {
  StartFuzzSession();
  QuietReporter reporter;
  CVarentolio4Doc document;
  document.SetScore(std::make_unique<CScore>());
  CNiffImport importer(document.GetScore(), &reporter);
  bool imported = false;
  {
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    imported = importer.ImportBytes(transaction, bytes, "input.nif");
  }
  CScore& score = *document.GetScore();
  if (!imported) {
    if (score.GetPartCount() != 0) FuzzFinding("a file that was not imported left a part");
    if (importer.GetError().Ok()) FuzzFinding("a refused file without a reason");
    return;
  }
  if (score.GetPartCount() != 1) FuzzFinding("an import did not make exactly one part");
  if (importer.GetPart()->GetGrid()->GetStaffCount() > CNiffScoreBuilder::kMaxStaves) {
    FuzzFinding("more staves than the importer makes");
  }
#ifdef FUZZ_NIFF_SAVE
  CheckMadeScoreReadsBack(score);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImportWhole(std::span(data, size));
  QuietReporter reporter;
  CNiffRead reader(&reporter);
  if (!reader.LoadBytes(std::span(data, size), "input.nif")) return 0;
  for (std::size_t i = 0; i < reader.Parts().size(); ++i) (void)reader.GetPart(i);  // any answer; only the reading is checked
  const int cursor = reader.AllocCursor();
  if (cursor < 0) FuzzFinding("no cursor in a fresh reader");
  for (int page = reader.SeekPage(cursor, 0); page >= 0; page = reader.SeekPage(cursor, CNiffRead::kNext)) {
    (void)reader.GetPageSize(cursor);  // any answer; only the reading is checked
    for (int system = reader.SeekSystem(cursor, 0); system >= 0; system = reader.SeekSystem(cursor, CNiffRead::kNext)) {
      (void)reader.GetSystemRect(cursor);  // any answer; only the reading is checked
      const int copy = reader.CloneCursor(cursor);
      for (int staff = reader.SeekStaff(copy, 0); staff >= 0; staff = reader.SeekStaff(copy, CNiffRead::kNext)) {
        (void)reader.GetStaffRect(copy);  // any answer; only the reading is checked
        (void)reader.GetScoreStaffIndex(copy);  // any answer; only the reading is checked
        WalkStaff(reader, copy);
      }
      if (reader.FreeCursor(copy) != 0) FuzzFinding("a clone could not be freed");
    }
  }
  if (reader.FreeCursor(cursor) != 0) FuzzFinding("the first cursor could not be freed");
  return 0;
}
