// A score file older than version 512: its layout read whole, with every
// text key of its staff lines looked up in their tables, then the file
// opened into a complete document as the user opens one. A file that reads
// must end within its bytes; one that does not must say where it stopped.
// What opens must save, and the save opened again must hold the same score
// and save to the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "ScoreRoundTrip.h"
#include "score/file/ZidOldConverter.h"
#include "score/file/ZidReader.h"
#include "score/model/Score.h"

namespace {

bool IsOldScoreFile(const std::vector<uint8_t>& bytes) {
  CZidReader reader;
  reader.InitFromBytes(bytes);
  reader.ReadHeader();
  const bool magic = reader.GetMagic() == kZidMagic || reader.GetMagic() == kZidMagicF;
  return magic && !reader.HasOverrun() && reader.GetVersion() < 512;
}

// The layout alone; true when it reads whole.
bool ReadsAsOldLayout(const std::vector<uint8_t>& bytes) {
  CZidReader reader;
  reader.InitFromBytes(bytes);
  reader.ReadHeader();
  if (reader.HasOverrun() || reader.GetVersion() >= 512) return false;
  CScore score;
  CScoreObjectList objects;
  std::vector<uint32_t> partIds;
  CZidOldConverter converter(reader, score, objects, partIds);
  if (!converter.ReadLayout()) {
    const int32_t at = reader.GetOverrunOffset();
    if (at < 0 || at > reader.GetLength()) FuzzFinding("a short old file does not say where it stopped");
    return false;
  }
  if (reader.GetPosition() > reader.GetLength()) FuzzFinding("an old file read past its end");
  for (const TOldPart& part : converter.GetLayout().parts) {
    for (const TOldPage& page : part.pages) {
      for (const TOldPageLine& line : page.lines) {
        for (const TOldStaffLine& staffLine : line.staffLines) {
          for (const TOldElement& element : staffLine.elements) {
            // Any text, or none: the lookups are checked only for reading inside the table.
            (void)CZidOldConverter::LookupText(staffLine.textTable, element.textKey, reader.GetVersion());
            (void)CZidOldConverter::LookupLyrics(staffLine.textTable, element.textKey);  // the same
          }
        }
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzSession();
  const std::vector<uint8_t> bytes(data, data + size);
  const bool layout = ReadsAsOldLayout(bytes);
  std::vector<uint8_t> first;
  std::string described;
  {
    FuzzOpenDocument opened;
    const bool open = opened.Open("old.zid", bytes);
    // Only a file whose layout reads whole converts.
    if (open && !layout && IsOldScoreFile(bytes)) FuzzFinding("an old file that does not read opens");
    if (!open) return 0;
    first = FuzzSavedBytes(opened.Score());
    described = DescribeScore(opened.Score());
  }
  FuzzOpenDocument reopened;
  if (!reopened.Open("saved.zid", first)) {
    KeepForLook("first.zid", first);
    FuzzFinding("a converted score saved does not open");
  }
  if (DescribeScore(reopened.Score()) != described) {
    KeepForLook("converted.txt", described);
    KeepForLook("reopened.txt", DescribeScore(reopened.Score()));
    FuzzFinding("a converted score reads back differently");
  }
  CheckSavesAlike(first, reopened.Score());
  return 0;
}
