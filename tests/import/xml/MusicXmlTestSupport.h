#pragma once
// A score document into which a test imports MusicXML text it writes, under
// a transaction that records nothing, as the open job imports.

#include <memory>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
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
  int32_t Import(const std::string& text) {
    importer = std::make_unique<CMusicXmlImport>(score, nullptr);
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    const int32_t result = importer->Import(&transaction, files.Write("score.xml", text));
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

// A part-wise document: the part list's score parts, then the parts.
inline std::string PartWise(const std::string& partList, const std::string& parts) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
         "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
         "<score-partwise version=\"3.1\"><part-list>" +
         partList + "</part-list>" + parts + "</score-partwise>";
}

inline std::string ScorePart(const std::string& id, const std::string& name, const std::string& extra = {}) {
  return "<score-part id=\"" + id + "\"><part-name>" + name + "</part-name>" + extra + "</score-part>";
}

// A part whose measures are the given contents.
inline std::string Part(const std::string& id, std::initializer_list<std::string> measures) {
  std::string text = "<part id=\"" + id + "\">";
  int number = 1;
  for (const std::string& m : measures) text += "<measure number=\"" + std::to_string(number++) + "\">" + m + "</measure>";
  return text + "</part>";
}

// One part "P1" of the given measures.
inline std::string OnePart(std::initializer_list<std::string> measures) {
  return PartWise(ScorePart("P1", "Flute"), Part("P1", measures));
}

constexpr const char* kFourFour =
    "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
    "<clef><sign>G</sign><line>2</line></clef></attributes>";
