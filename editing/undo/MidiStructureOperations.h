#pragma once
// Steps on the structure of a MIDI model: bars, measures and tracks of parts
// that have no score twin, and the metre of a bar. Each names its objects by
// the ids of their path from the root and keeps what its inverse restores.

#include <cstdint>
#include <memory>
#include <string>

#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/ValueChangeOperation.h"

class CMidiMeasure;
class CMidiPart;
class CMidiSystem;
class CMidiTimeSignature;
class CMidiTrack;

// The four metre values of a bar and its repeat count.
struct TMidiBarValues {
  int32_t numerator = 4;
  int32_t denominator = 4;
  int32_t click = 120;
  int32_t thirtySeconds = 8;
  int32_t repeatCount = 1;
};

// A bar with the id at the index; no track gets a measure in it.
class COpMidiSystemIns : public CMidiAtomOperation {
 public:
  COpMidiSystemIns(CMidiPart* part, uint32_t id, int32_t index);
  // The bar as it was when it was taken out, in the part named by the path.
  COpMidiSystemIns(CMidi* root, const TMidiPathIds& path, uint32_t id, int32_t index, const TMidiBarValues& values);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_id;
  int32_t m_index;
  bool m_restore = false;
  TMidiBarValues m_values;
};

class COpMidiSystemDel : public CMidiAtomOperation {
 public:
  explicit COpMidiSystemDel(CMidiSystem* bar);
  COpMidiSystemDel(CMidi* root, const TMidiPathIds& path, int32_t index, const TMidiBarValues& values);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_index;
  TMidiBarValues m_values;
};

// A new empty measure with the id for the track in the bar.
class COpMidiMeasureIns : public CMidiAtomOperation {
 public:
  COpMidiMeasureIns(CMidiTrack* track, CMidiSystem* bar, uint32_t id);
  COpMidiMeasureIns(CMidi* root, const TMidiPathIds& path, uint32_t id);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_id;
};

// Takes an emptied measure out of its track.
class COpMidiMeasureDel : public CMidiAtomOperation {
 public:
  explicit COpMidiMeasureDel(CMidiMeasure* measure);
  COpMidiMeasureDel(CMidi* root, const TMidiPathIds& path);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;
};

// A new track with the id and name at the index.
class COpMidiTrackIns : public CMidiAtomOperation {
 public:
  COpMidiTrackIns(CMidiPart* part, uint32_t id, int32_t index, std::string name);
  COpMidiTrackIns(CMidi* root, const TMidiPathIds& path, uint32_t id, int32_t index, std::string name);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  uint32_t m_id;
  int32_t m_index;
  std::string m_name;
};

// Takes an emptied track out of its part.
class COpMidiTrackDel : public CMidiAtomOperation {
 public:
  explicit COpMidiTrackDel(CMidiTrack* track);
  COpMidiTrackDel(CMidi* root, const TMidiPathIds& path, int32_t index, std::string name);

  bool Apply() override;
  std::unique_ptr<COperation> CreateInverse() const override;

 private:
  int32_t m_index;
  std::string m_name;
};

// The metre of a bar (CMidiSystem::SetMetre); the repeat count is kept.
class COpMidiTimeSignatureChg
    : public TValueChangeOperation<COpMidiTimeSignatureChg, CMidiAtomOperation, CMidiSystem, TMidiBarValues> {
 public:
  COpMidiTimeSignatureChg(CMidiSystem* bar, const TMidiBarValues& values);
  // The metre of the bar that holds the time-signature event.
  COpMidiTimeSignatureChg(CMidiTimeSignature* event, const TMidiBarValues& values);
  COpMidiTimeSignatureChg(CMidi* root, const TMidiPathIds& path, const TMidiBarValues& values,
                          const TMidiBarValues& old);

  CMidiSystem* FindTarget();
  static void Store(CMidiSystem& bar, const TMidiBarValues& values);
};

// The values of a bar as the operations keep them.
TMidiBarValues MidiBarValuesOf(const CMidiSystem& bar);
