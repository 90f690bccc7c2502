#pragma once
// Holds the re-timing of every bar column of a grid while a build fills its
// bars, so that each measure is timed once when the build lets go rather
// than the whole bar column at every chunk added. The builder times a
// measure itself (CMeasure::UpdateColumnTimesNow) where it needs its times
// before then.

#include <unordered_set>

class CSystem;
class CSystemManager;

class CColumnTimesHold {
 public:
  explicit CColumnTimesHold(CSystemManager& grid);
  // One bar column, which lasts as long as the hold.
  explicit CColumnTimesHold(CSystem& column);
  CColumnTimesHold(const CColumnTimesHold&) = delete;
  CColumnTimesHold& operator=(const CColumnTimesHold&) = delete;
  // Times every measure that was due, bar column by bar column.
  ~CColumnTimesHold();

 private:
  CSystemManager* m_grid = nullptr;
  CSystem* m_column = nullptr;
  // The bar columns held; those the build removes are no longer walked.
  std::unordered_set<const CSystem*> m_held;
};
