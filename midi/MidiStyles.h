#pragma once
// Playback styles: note groups that change the performance of whole tracks.
// A style is shared by the styles groups of the root, of every part and of
// every track, and counts the groups that hold it. The styles themselves
// (swing, randomizer) fill in ApplyBeforeGroups.

#include <cstdint>
#include <vector>

#include "midi/MidiAddingGroups.h"
#include "midi/MidiNoteGroup.h"

// Tie continuations a style makes (a swung note lengthened over a bar line)
// are its generated events.
class CMidiStyle : public CMidiNormalEventAddingGroup {
 public:
  explicit CMidiStyle(int32_t kind) : CMidiNormalEventAddingGroup(kind, 0) {}

  // A style works before the measure's own groups; Apply and the work after
  // the groups do nothing.
  void Apply(CMidiMeasure* measure) override { (void)measure; }
  virtual void ApplyBeforeGroups(CMidiMeasure* measure) = 0;
  virtual void ApplyAfterGroups(CMidiMeasure* measure) { (void)measure; }

  int32_t GetReferenceCount() const { return m_references; }
  void AddReference() { ++m_references; }
  // Deletes the style when no group holds it any more.
  void Release();

 protected:
  // Has the measure of the same staff in the bar before or after rebuilt.
  static void MarkNeighbour(const CMidiMeasure& measure, bool before);

 private:
  int32_t m_references = 0;
};

class CMidiStylesGroup : public CMidiNoteGroup {
 public:
  static constexpr int32_t kKind = 19;
  static constexpr int32_t kSwingKind = 20;
  static constexpr int32_t kRandomKind = 21;

  CMidiStylesGroup() : CMidiNoteGroup(kKind, 0) {}
  ~CMidiStylesGroup() override;
  CMidiStylesGroup(const CMidiStylesGroup&) = delete;
  CMidiStylesGroup& operator=(const CMidiStylesGroup&) = delete;

  // The randomizer goes last, every other style first.
  void AddStyle(CMidiStyle* style);
  // False when the group holds no style of the kind.
  bool RemoveStyle(int32_t kind);
  CMidiStyle* FindStyle(int32_t kind) const;
  void CopyFrom(const CMidiStylesGroup& other);
  const std::vector<CMidiStyle*>& GetStyles() const { return m_styles; }

  void Apply(CMidiMeasure* measure) override;
  void ApplyBeforeGroups(CMidiMeasure* measure);
  void ApplyAfterGroups(CMidiMeasure* measure);
  void OnMeasureChanged(CMidiMeasure* measure) override;

 private:
  void ReleaseAll();

  std::vector<CMidiStyle*> m_styles;
};
