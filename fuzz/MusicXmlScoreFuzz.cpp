// A MusicXML file imported into a new score as the user imports one, then
// saved and opened again: the reopened score must hold what the import made
// and save to the same bytes.

#include <cstdint>
#include <memory>

#include "ScoreRoundTrip.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartFuzzSession();
  const std::string path = WriteFuzzInput("score.xml", data, size);
  CVarentolio4Doc document;
  document.SetScore(std::make_unique<CScore>());
  CMusicXmlImport importer(document.GetScore(), nullptr);
  int32_t result = 0;
  {
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    result = importer.Import(transaction, path);
  }
  importer.ApplyInstrumentSettings();
  if (result == 0) return 0;
  CheckMadeScoreReadsBack(*document.GetScore());
  return 0;
}
