/*
 * Gives each page a worker takes a score and builder of its own, so that pages can be recognised
 * side by side, and later copies those scores one after another into the score under construction.
 * A page's place is fixed when NewPage stores it, before it is recognised, and a page that fails
 * is taken out again by DiscardPage. Nothing here locks: the worker loop makes its calls with the
 * driver's lock held.
 */
#include "recognition/pipeline/RecogResults.h"

#include <algorithm>
#include <new>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/JobProgress.h"
#include "app/settings/AppSettings.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/model/Score.h"

namespace {

constexpr int kOptionPartLinking = 524;

}  // namespace

CRecogResults::CRecogResults(CScore* score, uint32_t passThrough) : m_score(score), m_passThrough(passThrough) {}

CRecogResults::~CRecogResults() {
  // Builders refer to their page scores: they go first.
  for (TStoredPage& page : m_pages) page.builder.reset();
}

// The returned pointer stays good while other pages are added, since the vector moves only the
// owning pointers and not the builders.
CScoreCursor* CRecogResults::NewPage() {
  auto score = std::unique_ptr<CScore>(new (std::nothrow) CScore());
  if (!score) return nullptr;
  if (m_score) score->SetDocument(m_score->GetDocument());
  auto builder = std::unique_ptr<CScoreCursor>(new (std::nothrow) CScoreCursor(score.get(), m_passThrough));
  if (!builder) return nullptr;
  m_pages.push_back({std::move(score), std::move(builder)});
  return m_pages.back().builder.get();
}

void CRecogResults::DiscardPage(CScoreCursor* builder) {
  auto it = std::find_if(m_pages.begin(), m_pages.end(),
                         [builder](const TStoredPage& page) { return page.builder.get() == builder; });
  if (it == m_pages.end()) return;
  // Erasing shifts the later pages down by move assignment, score first; without this reset the
  // page's score would be deleted while its builder still referred to it.
  it->builder.reset();
  m_pages.erase(it);
}

CScoreCursor* CRecogResults::GetPage(size_t index) const {
  return index < m_pages.size() ? m_pages[index].builder.get() : nullptr;
}

bool CRecogResults::MergePages() {
  if (m_pages.empty() || !m_score) return false;
  // A setting of 0 or below gives 1, a positive one gives 0.
  const int32_t alignFromBottom = std::max(0, GetAppSettingInt(kOptionPartLinking)) == 0 ? 1 : 0;
  for (const TStoredPage& page : m_pages) {
    // The first page opens a part whatever its flag says if the score has none yet.
    const bool newPart = page.builder->GetNewPartFlag() != 0 || m_score->GetPartCount() == 0;
    // The first title and composer read on a page head the score.
    if (m_score->GetTitle().empty()) m_score->SetTitle(page.score->GetTitle());
    if (m_score->GetComposer().empty()) m_score->SetComposer(page.score->GetComposer());
    m_score->AddRecognizedPart(*page.score, newPart, alignFromBottom);
  }
  // Ids are dealt out once all pages are in, in one pass over the whole score.
  if (uint32_t* counter = m_score->GetIdCounter()) {
    CScoreObjectList objects;
    m_score->Collect(objects);
    CIdAssigner(counter).AssignNewIds(objects);
  }
  // The pages lie in one score now, each id once: a tie printed over a page
  // break finds both its heads. The merge is no step of the history.
  std::vector<CScoreCursor*> builders;
  for (const TStoredPage& page : m_pages) builders.push_back(page.builder.get());
  // With a null history the joined ties leave no step to undo.
  CEditTransaction transaction(m_score->GetDocument(), nullptr, m_score->GetIdCounter());
  transaction.SetScoreOverride(m_score);
  transaction.Begin(0);
  CScoreCursor::JoinTiesAcrossPages(transaction, builders);
  transaction.End();
  return true;
}

void CRecogResults::Assemble(CJobProgress progress) {
  if (!m_score) return;
  CVarentolio4Doc* document = m_score->GetDocument();
  // The whole assembly is one step of the document's history.
  CEditTransaction transaction(document, document ? &document->GetUndoHistory() : nullptr, m_score->GetIdCounter());
  transaction.SetScoreOverride(m_score);
  // The level lasts until the function returns, so the new layout below belongs to the same step.
  CEditLevel level(transaction, 0);
  m_score->SetParam(transaction, 0, 1);
  {
    CProgressStage stage(progress, 1);
    m_score->FinishRecognition(m_passThrough, progress);
    stage.Step();
  }
  m_score->RebuildPages(nullptr);
}

void CRecogResults::CollectStatistics(TRecogSummary& summary) const {
  summary = TRecogSummary{};
  for (const TStoredPage& page : m_pages) {
    const CScoreCursor& b = *page.builder;
    summary.systems += b.GetSystemCountFound();
    if (b.GetSmallestStaves() < summary.smallestStaves) {
      summary.smallestStaves = b.GetSmallestStaves();
      summary.smallestCount = b.GetSmallestCount();
      // The builder counts its pages from its own start; summary.pages still holds only the pages
      // of earlier builders, which is why it is raised last. After 3 finished pages, a builder's
      // page 1 becomes 4.
      summary.smallestPage = summary.pages + b.GetSmallestPage();
    } else if (b.GetSmallestStaves() == summary.smallestStaves) {
      // A tie adds to the count but keeps the earlier page: smallest staves of 3, 2 and 2 with
      // counts 2, 1 and 4 give 2 staves, count 5 and the second builder's page.
      summary.smallestCount += b.GetSmallestCount();
    }
    if (b.GetLargestStaves() > summary.largestStaves) {
      summary.largestStaves = b.GetLargestStaves();
      summary.largestCount = b.GetLargestCount();
      summary.largestPage = summary.pages + b.GetLargestPage();
    } else if (b.GetLargestStaves() == summary.largestStaves) {
      summary.largestCount += b.GetLargestCount();
    }
    summary.pages += b.GetPagesFinished();
  }
  summary.notRecognised = m_notRecognised;
  summary.droppedElements = m_droppedElements;
}
