#pragma once
// One staff ('staf') of a part's grid: one row of the grid running through
// every bar column. The bar columns own the measures; the staff keeps a
// pointer to its measure of each column, its names, its instrument template,
// its ossia kind, its bracket flags, its voice output settings and its
// percussion maps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "score/model/PercussionMaps.h"
#include "score/model/ScoreObject.h"

class CEditTransaction;
class CInstrumentTemplates;
class CLongChunkData;
class CMeasure;
class CMidiInstrument;
struct TInstrumentTemplate;
class CMidiTrack;
class CPart;
class CScore;
class CSystemManager;
class CZidWriter;

// Ossia kinds.
enum EOssiaKind : int32_t {
  kRegularStaff = 0,
  kOssiaAbove = 1,
  kOssiaBelow = 2,
};

// The output settings of one voice as the staff record stores them.
struct TStaffVoiceRecord {
  static constexpr uint32_t kSoundFromTemplate = 100;
  static constexpr uint8_t kProgramFromTemplate = 255;

  uint32_t port = 0;
  uint8_t channel = 0;
  uint8_t builtInPlayer = 0;
  uint32_t soundIndex = kSoundFromTemplate;
  uint8_t program = kProgramFromTemplate;
  // Bit 0: the volume was changed; bit 1: the pan was changed.
  uint8_t present = 0;
  uint8_t volume = 100;
  uint8_t pan = 64;
  uint8_t silenced = 0;
  uint8_t solo = 0;

  bool operator==(const TStaffVoiceRecord&) const = default;
};

class CStaff : public CScoreObject {
 public:
  static constexpr int kVoices = 4;
  static constexpr uint32_t kDefaultBracketFlags = 7;
  static constexpr int32_t kAbsent = 0x7fffffff;

  explicit CStaff(uint32_t id);
  // The measures forget the staff; the columns own them.
  ~CStaff() override;

  // Set-up by the grid: owner, staff number and one empty slot per column.
  void Init(CSystemManager* manager, int32_t number, int32_t columnCount);
  CSystemManager* GetManager() const { return m_manager; }
  void SetManager(CSystemManager* manager) { m_manager = manager; }
  int32_t GetStaffNumber() const { return m_staffNumber; }
  void SetStaffNumber(int32_t number) { m_staffNumber = number; }
  CPart* GetPart() const;
  CScore* GetScore() const;
  uint32_t* GetIdCounter() const;
  const CInstrumentTemplates* GetInstrumentTable() const;
  CMidiTrack* GetMidiTrack() const;

  // Position in the grid.
  int32_t GetIndex() const;
  // -1 for an ossia staff, else the index counting regular staves only.
  int32_t GetRegularIndex() const;
  CStaff* GetNextStaff() const;
  CStaff* GetPrevStaff() const;
  int32_t GetOssiaKind() const { return m_ossiaKind; }
  void SetOssiaKind(int32_t kind) { m_ossiaKind = kind; }
  bool IsOssia() const { return m_ossiaKind != kRegularStaff; }
  // The first measure starts with a tablature clef.
  bool IsTablatureStaff() const;
  // The consecutive ossia staves directly above (below) a regular staff; -1
  // for an ossia staff.
  int32_t CountOssiaAbove() const;
  int32_t CountOssiaBelow() const;
  // Ossia staff n counted from the topmost above, or from the first below;
  // null for an ossia staff or when n is not below the count.
  CStaff* GetOssiaAbove(int32_t n) const;
  CStaff* GetOssiaBelow(int32_t n) const;
  // Ossia staff n, made when n equals the count; null when n exceeds it or
  // the staff is itself an ossia staff.
  CStaff* GetOrCreateOssiaAbove(CEditTransaction* transaction, int32_t n, const CStaff* model);
  CStaff* GetOrCreateOssiaBelow(CEditTransaction* transaction, int32_t n, const CStaff* model);

  // Names in code page 1252. An ossia staff shows its kind and no short name;
  // an empty own name shows the template's.
  std::string GetName() const;
  std::string GetShortName() const;
  const std::string& GetOwnName() const { return m_name; }
  const std::string& GetOwnAbbreviation() const { return m_abbreviation; }
  void SetName(const std::string& name) { m_name = name; }
  void SetAbbreviation(const std::string& abbreviation) { m_abbreviation = abbreviation; }
  // Names equal to the template's are stored empty, so the template's show.
  void SetNames(CEditTransaction* transaction, const std::string& name, const std::string& abbreviation);

  int32_t GetInstrumentIndex() const { return m_templateIndex; }
  // Taken only when it names a template of the score's table.
  void SetInstrumentIndex(int32_t index);
  void SetStaffTemplate(CEditTransaction* transaction, int32_t index);
  // How far a recognised staff reaches up into the one above it (layout
  // units); the layout keeps the staves apart by it. Not stored.
  int32_t GetOverlap() const { return m_overlap; }
  void SetOverlap(int32_t overlap) { m_overlap = overlap; }
  uint32_t GetBracketFlags() const { return m_bracketFlags; }
  void SetBracketFlagsDirect(uint32_t flags) { m_bracketFlags = flags; }
  void SetBracketFlags(CEditTransaction* transaction, uint32_t flags);
  const TPercussionMaps& GetPercussionMaps() const { return m_percussionMaps; }
  void SetPercussionMapsDirect(const TPercussionMaps& maps) { m_percussionMaps = maps; }
  void SetPercussionMaps(CEditTransaction* transaction, const TPercussionMaps& maps);
  // The MIDI instrument of voice slot 0..3, or null; not owned.
  CMidiInstrument* GetSlotInstrument(int voice) const;
  // Binds the instrument to (this staff, voice); null empties the slot. An
  // instrument the slot held before is unbound.
  void SetSlotInstrument(CMidiInstrument* instrument, int voice);
  // The program of a voice's instrument; the template's own program makes the
  // voice follow the template again.
  void SetVoiceInstrument(CEditTransaction* transaction, int voice, int program);
  // The template that the voice instruments follow where they have no values
  // of their own; null without a table.
  const TInstrumentTemplate* GetCurrentTemplate() const;
  const TStaffVoiceRecord& GetVoiceRecord(int voice) const { return m_voices.at(static_cast<size_t>(voice)); }
  void SetVoiceRecord(int voice, const TStaffVoiceRecord& record) { m_voices.at(static_cast<size_t>(voice)) = record; }

  // Measure slots by column index; a slot may be empty while the grid is
  // being built or loaded.
  int32_t GetMeasureCount() const { return static_cast<int32_t>(m_measures.size()); }
  CMeasure* GetMeasure(int32_t column) const;
  CMeasure* GetFirstMeasure() const;
  // -1 when the measure is not in a slot.
  int32_t IndexOfMeasure(const CMeasure* measure) const;
  CMeasure* FindMeasureById(uint32_t id) const;
  // Each makes this staff the measure's staff.
  void SetMeasureAt(int32_t column, CMeasure* measure);
  void InsertMeasureAt(int32_t column, CMeasure* measure);
  // Empties the slot and returns what it held; unless keepSlot is set, every
  // empty slot is then removed.
  CMeasure* RemoveMeasureAt(int32_t column, bool keepSlot);
  // Empties every slot holding the measure, without touching the measure.
  void ForgetMeasure(const CMeasure* measure);
  // Takes over the other staff's measures behind its own and its spans; the
  // other staff is left empty.
  void AppendStaff(CStaff& other);
  // Sizes the slots to the columns of the part and fills every empty slot:
  // from the column when it holds a measure for this staff, else with a new
  // measure.
  void CreateMissingMeasures();

  // After a clef or key signature arrived, changed or went: walking the
  // measures in order, each learns the clef in force at its start and end
  // (and each time column the one in force there), and each key signature
  // the run of measures it governs.
  void RebuildStartClefs();
  void RelinkKeySignatures();
  // Each measure starts under the dynamic mark the measure before ends with.
  void BuildDynamicsChain();

  // Takes the staff out of the part in one step "Delete staff", its ossia
  // staves first. False without a transaction or a grid, or when the staff
  // could not be taken out.
  bool Delete(CEditTransaction* transaction);
  // Every span deletes itself undoably; the part's pages are rebuilt.
  void DeleteAllSpans(CEditTransaction* transaction);
  // Records, as changes to the present values, what re-creating the staff
  // would not bring back.
  void RecordForRemoval(CEditTransaction& transaction);

  // Stored references: row 0 the part id, row 1 the measure ids, row 2 the
  // span ids.
  void PrepareReferences();
  void SetStoredPartId(uint32_t id);
  void AddStoredMeasureId(uint32_t id);
  void AddStoredSpanId(uint32_t id);

  // The spans of the staff. The staff owns them: removing one hands it back
  // to the caller, and the staff deletes what it still holds.
  // At the index given, or at the end; a deleted span comes back in its place.
  void AddSpan(CLongChunkData* span, size_t index = SIZE_MAX);
  // The span's place in the list, or SIZE_MAX.
  size_t IndexOfSpan(const CLongChunkData* span) const;
  void RemoveSpan(CLongChunkData* span);
  CLongChunkData* FindSpanById(uint32_t id) const;
  const std::vector<CLongChunkData*>& GetSpans() const { return m_spans; }
  // Every span rebuilds its segments from its ends (after loading, and
  // whenever measures came or went under them).
  void FixSpanLinks();
  // Every span lays its segments out again.
  void LayoutSpans();
  // Spans no longer worth keeping (a beam left with fewer than two chords)
  // delete themselves.
  void RemoveInvalidSpans(CEditTransaction* transaction);
  // Every slur gets the playback extension.
  void SetSlurExtension(CEditTransaction* transaction, int32_t value, bool on);

  void SetCopyMark(bool value) override;
  bool TakeSelectionAsCopyMark() override;
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  // The part, and the spans that row 2 lists.
  void ResolveReference(CScoreObject* object) override;
  // Its spans, then the staff.
  void Collect(CScoreObjectList& list) override;
  // The staff's record, then those of its spans (only the copy-marked ones
  // when copyMarkedOnly is set).
  void SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const;

 private:
  // The spacing parameters of the model's first measure on every measure of
  // the staff.
  static void TakeSpacingOf(CStaff* staff, const CStaff* model, CEditTransaction* transaction);
  CStaff* GetOrCreateOssia(CEditTransaction* transaction, int32_t n, int32_t kind, int32_t index,
                           const CStaff* model);
  std::string GetTemplateName(bool shortName) const;
  void ReadVoiceRecords(CZidReader& reader);

  uint8_t m_clefChain = 1;
  CSystemManager* m_manager = nullptr;
  int32_t m_staffNumber = 0;
  std::vector<CMeasure*> m_measures;
  int32_t m_ossiaKind = kRegularStaff;
  int32_t m_templateIndex = 0;
  std::string m_name;
  std::string m_abbreviation;
  uint32_t m_bracketFlags = kDefaultBracketFlags;
  int32_t m_overlap = 0;
  std::array<TStaffVoiceRecord, kVoices> m_voices{};
  std::array<CMidiInstrument*, kVoices> m_voiceInstruments{};
  TPercussionMaps m_percussionMaps;
  std::vector<CLongChunkData*> m_spans;
};
