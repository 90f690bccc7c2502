// The score's imports of MusicXML and NIFF files: the reader runs inside a
// transaction that keeps nothing for undo, and the score's pages are laid
// out after a success. Also the texts every import gives at its limits.

#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "editing/undo/EditTransaction.h"
#include "import/ImportLimits.h"
#include "import/niff/NiffImport.h"
#include "import/xml/MusicXmlImport.h"
#include "platform/strings/NumberedText.h"
#include "score/file/ZidLoadResult.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"

namespace {

struct TMusicXmlJob {
  CVarentolio4Doc* document;
  CMusicXmlImport* importer;
  const std::string* path;
};

int32_t RunMusicXmlImport(CProgressTask&, void* data) {
  auto& job = *static_cast<TMusicXmlJob*>(data);
  CEditTransaction transaction(job.document, nullptr, job.document ? job.document->GetIdCounter() : nullptr);
  return job.importer->Import(transaction, *job.path);
}

// Keeps the reader's messages for the report.
class CNiffMessages : public INiffReporter {
 public:
  void Report(long, const std::string& text) override { m_texts.push_back(text); }
  std::vector<std::string>& Texts() { return m_texts; }

 private:
  std::vector<std::string> m_texts;
};

// "The file reaches %d bars; a score keeps at most %d bars in a part: the
// bars after bar %d are not imported"
constexpr long kStringTooManyBars = 9171;
// The same for pages.
constexpr long kStringTooManyPages = 9172;

}  // namespace

std::string ImportTooManyBarsText(int64_t bars) {
  return LoadStringWithNumbers(kStringTooManyBars, {static_cast<long>(bars), kImportMaxColumns, kImportMaxColumns});
}

std::string ImportTooManyPagesText(int64_t pages) {
  return LoadStringWithNumbers(kStringTooManyPages, {static_cast<long>(pages), kImportMaxPages, kImportMaxPages});
}

bool CScore::ImportMusicXmlFile(CVarentolio4Doc* document, const std::string& path, TScoreImportReport* report) {
  m_document = document;
  TMusicXmlJob job{document, nullptr, &path};
  CProgressTask run(&RunMusicXmlImport, &job, 0);
  CMusicXmlImport importer(this, &run);
  job.importer = &importer;
  run.SetStatusTextString(LoadingStatusText(path));
  const bool imported = run.Run() != 0;
  // The channel allocator hears of the new instruments on this thread.
  importer.ApplyInstrumentSettings();
  if (report) {
    report->error = importer.GetError();
    report->skipped = importer.GetSkipped();
    report->keysMovedOn = importer.GetKeysMovedOn();
  }
  if (!imported) return false;
  // The import's own last pass built the pages; this one lays out with the
  // line metrics that pass settled. RebuildPages always answers 1.
  (void)RebuildPages(nullptr);
  return true;
}

bool CScore::ImportNiffFile(CVarentolio4Doc* document, const std::string& path, TScoreImportReport* report) {
  m_document = document;
  CNiffMessages messages;
  CNiffImport importer(this, &messages);
  bool imported = false;
  {
    CEditTransaction transaction(document, nullptr, document ? document->GetIdCounter() : nullptr);
    imported = importer.Import(transaction, path);
  }
  if (report) {
    report->error = importer.GetError();
    report->stop = importer.GetStop();
    report->messages = std::move(messages.Texts());
  }
  if (!imported) return false;
  // RebuildPages always answers 1; the second pass lays out with the line metrics the first one settled.
  (void)RebuildPages(nullptr);
  (void)RebuildPages(nullptr);
  return true;
}
