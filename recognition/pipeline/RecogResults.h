#pragma once
// The driver's store of page builders: one for every page that a worker has
// recognised, in the order in which the workers stored them, merged into the
// new score when the run is over.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/progress/JobProgress.h"

class CScore;
class CScoreCursor;

// The document's recognition summary.
struct TRecogSummary {
  int32_t systems = 0;
  int32_t pages = 0;
  int32_t largestStaves = 0;
  int32_t largestCount = 0;
  int32_t largestPage = 0;
  int32_t smallestStaves = INT32_MAX;
  int32_t smallestCount = 0;
  int32_t smallestPage = 0;
  // Pages that gave no page score, each with why, in the order they failed.
  std::vector<std::string> notRecognised;
  // Pages recognised without some elements their stages dropped at a
  // fault, each with the stages and faults.
  std::vector<std::string> droppedElements;
};

class CRecogResults {
 public:
  // The score under construction is not owned.
  CRecogResults(CScore* score, uint32_t passThrough);
  CRecogResults(const CRecogResults&) = delete;
  CRecogResults& operator=(const CRecogResults&) = delete;
  // Every builder left goes with its page score.
  ~CRecogResults();

  // A page score of the score's document and its builder, stored last; null
  // when they cannot be made.
  CScoreCursor* NewPage();
  // Removes the builder and deletes it with its page score.
  void DiscardPage(CScoreCursor* builder);
  // The page scores into the score, in stored order, and fresh ids for every
  // object of the score. False without a stored page.
  bool MergePages();
  // Marks the score as recognised, cleans it up and lays it out again, as
  // one step of the document's history, within one progress step.
  void Assemble(CJobProgress progress);
  void CollectStatistics(TRecogSummary& summary) const;
  // A page that failed, with why.
  void NotePageNotRecognised(std::string text) { m_notRecognised.push_back(std::move(text)); }
  // A recognised page whose stages went on without some elements, with them.
  void NoteDroppedElements(std::string text) { m_droppedElements.push_back(std::move(text)); }

  size_t GetPageCount() const { return m_pages.size(); }
  CScoreCursor* GetPage(size_t index) const;
  uint32_t GetPassThrough() const { return m_passThrough; }

 private:
  struct TStoredPage {
    std::unique_ptr<CScore> score;
    std::unique_ptr<CScoreCursor> builder;
  };

  std::vector<TStoredPage> m_pages;
  std::vector<std::string> m_notRecognised;
  std::vector<std::string> m_droppedElements;
  CScore* m_score;
  uint32_t m_passThrough;
};
