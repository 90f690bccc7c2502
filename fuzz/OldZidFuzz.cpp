// The layout of a score file older than version 512, read whole, with every
// text key of its staff lines looked up in their tables. A file that reads
// must end within its bytes; one that does not must say where it stopped.

#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "score/file/ZidOldConverter.h"
#include "score/file/ZidReader.h"
#include "score/model/Score.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFolders();
  CZidReader reader;
  reader.InitFromBytes(std::vector<uint8_t>(data, data + size));
  reader.ReadHeader();
  if (reader.HasOverrun() || reader.GetVersion() >= 512) return 0;
  CScore score;
  CScoreObjectList objects;
  std::vector<uint32_t> partIds;
  CZidOldConverter converter(reader, score, objects, partIds);
  if (!converter.ReadLayout()) {
    const int32_t at = reader.GetOverrunOffset();
    if (at < 0 || at > reader.GetLength()) FuzzFinding("a short old file does not say where it stopped");
    return 0;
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
  return 0;
}
