#pragma once
// A score document into which a test imports MusicXML text it writes, under
// a transaction that records nothing, as the open job imports.

#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/MusicXmlSamples.h"
#include "import/xml/XmlTestFiles.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/ScratchUserFolders.h"

struct XmlImportDocument {
  XmlImportDocument() {
    doc.SetScore(std::make_unique<CScore>());
    score = doc.GetScore();
  }

  // Imports the text as a file; the importer stays for the test to ask.
  int32_t Import(const std::string& text) { return Import(text, true); }
  // The same with the bar columns left where the reader put them.
  int32_t ImportAsRead(const std::string& text) { return Import(text, false); }
  int32_t Import(const std::string& text, bool layOut) {
    importer = std::make_unique<CMusicXmlImport>(score, nullptr);
    importer->SetColumnLayout(layOut);
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    const int32_t result = importer->Import(transaction, files.Write("score.xml", text));
    importer->ApplyInstrumentSettings();
    part = importer->GetPart();
    grid = part ? part->GetGrid() : nullptr;
    return result;
  }
  CMeasure* Measure(int32_t staff, int32_t column) const {
    CSystem* system = grid ? grid->GetSystem(column) : nullptr;
    return system ? system->GetMeasure(staff) : nullptr;
  }

  ScratchUserFolders folders;
  XmlScratchFolder files;
  CVarentolio4Doc doc;
  CScore* score = nullptr;
  std::unique_ptr<CMusicXmlImport> importer;
  CPart* part = nullptr;
  CSystemManager* grid = nullptr;
};

