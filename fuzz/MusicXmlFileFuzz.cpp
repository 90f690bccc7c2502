// A MusicXML file, imported into a new part of a fresh score document under
// a transaction that records nothing; what it makes stays inside the
// reader's limits.

#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SystemManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzInput("score.xml", data, size);
  CVarentolio4Doc document;
  document.SetScore(std::make_unique<CScore>());
  CMusicXmlImport importer(document.GetScore(), nullptr);
  {
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    const int32_t result = importer.Import(transaction, path);
    if (result != 0 && result != 1) FuzzFinding("import result");
  }
  importer.ApplyInstrumentSettings();
  if (document.GetScore()->GetPartCount() > 1) FuzzFinding("more than one part");
  if (const CPart* part = importer.GetPart()) {
    if (part->GetGrid()->GetStaffCount() > CMusicXmlImport::kMaxStaves) FuzzFinding("staves beyond the limit");
    if (part->GetGrid()->GetSystemCount() > CMusicXmlImport::kMaxColumns) FuzzFinding("columns beyond the limit");
  }
  return 0;
}
