#pragma once
// The visitors a pedal mark or a pedal-line step puts into the measure of
// its bar column in every other staff of its brace, so that each staff's
// track receives the pedal. Visitors are made and deleted directly, never
// stored; undo reaches them through their owner's attach, detach and moves.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CMeasureChunk;
class IControlChange;

class CPedalVisitorList {
 public:
  // Makes a visitor with the id, linked to the owner.
  using TFactory = std::function<std::unique_ptr<CMeasureChunk>(uint32_t id)>;

  CPedalVisitorList() = default;
  CPedalVisitorList(const CPedalVisitorList&) = delete;
  CPedalVisitorList& operator=(const CPedalVisitorList&) = delete;

  // Prunes the visitors outside the owner's brace or bar column, gives the
  // rest the owner's position and makes the missing ones. Nothing when the
  // owner is in no measure.
  void Refresh(CMeasureChunk& owner, const TFactory& make);
  // Called by a visitor's destructor.
  void Forget(const CMeasureChunk* visitor);
  // Detaches and deletes every visitor.
  void DeleteAll();
  const std::vector<CMeasureChunk*>& Get() const { return m_visitors; }

 private:
  CMeasureChunk* FindInStaff(const void* staff) const;

  std::vector<CMeasureChunk*> m_visitors;
};

// The controller events of a chunk that moved, placed again in its
// measure's twin.
void RefreshControlEvents(CMeasureChunk& chunk);
