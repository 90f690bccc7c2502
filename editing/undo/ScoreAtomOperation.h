#pragma once
// A step on the score. It names its target by the object ids of the path from
// the score down (part, bar column, staff, measure, then up to three levels of
// chunks) and finds the objects again from those ids whenever it is applied
// after the command that made it, so it never holds on to an object that an
// earlier undo may have deleted and re-created.

#include <cstdint>
#include <vector>

#include "editing/undo/IdPathOperation.h"

class CChunk;
class CMeasure;
class CPart;
class CScore;
class CScoreObject;
class CStaff;
class CSystem;

// Levels of a score path.
enum EScorePathLevel : int {
  kPathPart = 0,
  kPathSystem = 1,
  kPathStaff = 2,
  kPathMeasure = 3,
  kPathChunk = 4,       // a chunk of the measure's chunk list
  kPathChild = 5,       // a child of that chunk
  kPathGrandchild = 6,  // a child of that child
  kScorePathLevels = 7
};

using TScoreIdPathOperation = TIdPathOperation<CScore, CScoreObject, kScorePathLevels, 0>;
using TScorePathIds = TScoreIdPathOperation::TPathIds;
using TScorePathObjects = TScoreIdPathOperation::TPathObjects;

class CScoreAtomOperation : public TScoreIdPathOperation {
 public:
  using TScoreIdPathOperation::TScoreIdPathOperation;

  // Takes the document's score.
  void SetContext(CVarentolio4Doc* document) override;
  // The next application finds its objects again from their ids.
  void Prepare() override { m_resolved = false; }

  CScore* GetScore() const { return GetRoot(); }
  void SetScore(CScore* score) { SetRoot(score); }
  // The depth is the number of chunk levels (0 to 3) that resolution follows.
  bool IsResolved() const { return m_resolved; }
  // The paths of the other objects the step changes besides its own (a
  // destination, a partner), so that the end of the command lays them out.
  virtual std::vector<const TScorePathIds*> GetOtherPaths() const { return {}; }

  // Path setters. Each writes the object's id and pointer into the given path
  // (the operation's own or a second one, such as a destination), and marks
  // the own path resolved when it writes its part level.
  void SetPathObject(int level, CScoreObject* object);
  void SetPathPart(CPart* part, TScorePathIds& ids, TScorePathObjects& objects);
  CPart* SetPathStaff(CStaff* staff, TScorePathIds& ids, TScorePathObjects& objects);
  void SetPathSystem(CSystem* system, TScorePathIds& ids, TScorePathObjects& objects, bool withPart);
  void SetPathMeasure(CMeasure* measure, TScorePathIds& ids, TScorePathObjects& objects);
  // True when every id given at the levels the depth covers was found.
  bool ResolvePath(CScore* score, const TScorePathIds& ids, TScorePathObjects& objects) const;

 protected:
  // Finds the own path again when it is not resolved; false leaves the
  // document untouched.
  bool ResolveOwnPath();

  CPart* GetPathPart() const;
  CSystem* GetPathSystem() const;
  CStaff* GetPathStaff() const;
  CMeasure* GetPathMeasure() const;
  // Level 4, 5 or 6.
  CChunk* GetPathChunk(int level) const;

 private:
  void MarkResolvedIfOwn(const TScorePathIds& ids);

  bool m_resolved = false;
};
