// Properties mode's click: the dialog of the touched symbol, chosen by its
// tag, filled from the symbol and, on OK, applied as one undo step to the
// symbol or to every symbol of its kind in the score; several dialogs also
// keep defaults in the application's settings. Cancel changes nothing.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditHost.h"
#include "editing/controller/PropertySetups.h"
#include "editing/controller/ScoreViewServices.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/KeySignatureOperations.h"
#include "editing/undo/TempoOperations.h"
#include "editing/undo/TimeSignatureOperations.h"
#include "formatting/symbols/SymbolPropValues.h"
#include "notation/ArpeggioChunk.h"
#include "notation/BarlineChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/DynamicsChunkData.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/layout/DisplayItem.h"
#include "score/layout/PageLine.h"
#include "score/layout/StaffRow.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// These setting ids go to WriteSetting or the options lookup. They are kept apart from the
// property set-ups because the arpeggio, trill and barline dialogs don't load one.
constexpr int32_t kArpeggioSetting = 1062;
constexpr int32_t kTrillSetting = 1030;
constexpr int32_t kOptionMidiRepeats = 8321;
// Two separate bits, 12 together. An item whose kind has either of them set counts as a match in
// the barline dialog's mask test.
constexpr int32_t kLineEndItems = 0x4 | 0x8;
// The barline dialog works with the count less this number, so a stored 2 shows as 0 and a chosen
// 1 is stored as 3. Reading and writing must use the same offset.
constexpr int32_t kDefaultRepeatCount = 2;
// The note dialog's rows: the duration chunk's parameter 4, then the
// chord's parameters 8, 6 and 7, with their settings.
constexpr int kRowParams[CStemPropDlg::kRowCount] = {4, 8, 6, 7};
// Runs parallel to kRowParams by row index: row 0 pairs parameter 4 with setting 1066, row 1 pairs
// 8 with 1065, row 2 pairs 6 with 1068 and row 3 pairs 7 with 1064. Reordering one array without
// the other would keep a default under the wrong setting.
constexpr int32_t kRowSettings[CStemPropDlg::kRowCount] = {1066, 1065, 1068, 1064};
// The marks of the chord's articulation record that the rows play.
constexpr size_t kStaccatoMark = 0;
// The accent and the soft accent are separate marks that share one row, so either of them makes
// the accents row present.
constexpr size_t kAccentMark = 1;
constexpr size_t kSoftAccentMark = 2;
constexpr size_t kTenutoMark = 4;

// The tags ending in "~" belong to the drawn segments of a line-like mark. OpenProperties picks
// the dialog by them, and that dialog then reaches the mark's own data through SpanOf.
constexpr uint32_t kTempoLineSegment = MakeTag("acc~");
constexpr uint32_t kCrescendoSegment = MakeTag("cre~");
constexpr uint32_t kHairpinSegment = MakeTag("dyn~");
constexpr uint32_t kSlurSegment = MakeTag("slu~");
constexpr uint32_t kPropertyTrillSegment = MakeTag("tri~");
constexpr uint32_t kTupletSegment = MakeTag("tup~");
constexpr uint32_t kPropertyExpressionTag = MakeTag("expr");

// Goes from a touched segment to the span that holds its values, so that the dialogs edit the span
// and not the one segment. The result is null when the chunk is null or no segment, when it has no
// span, or when the span is of another type; callers test that single result before they open a
// dialog.
template <typename Span>
Span* SpanOf(CChunk* chunk) {
  auto* segment = dynamic_cast<CLongChunk*>(chunk);
  return segment ? dynamic_cast<Span*>(segment->GetSpan()) : nullptr;
}

// Id 0 stands for "no setting" and is skipped, as is every write while there are no application
// settings. No transaction is involved, so a default written here is not part of the undo step
// that changes the symbol.
void WriteSetting(int32_t id, int32_t value) {
  IPropertiesOwner* settings = GetAppSettings();
  if (id != 0 && settings) (void)settings->SetSettingInt(id, value);  // a setting not declared keeps nothing
}

}  // namespace

// Tries three targets in turn: the bare staff when nothing is touched, then the touched symbol by
// its tag, then a multi-measure rest under the pointer. It returns true when the click ended at
// the staff dialog or at a symbol other than an expression, even if that dialog was cancelled or
// the tag has no dialog. The expression and rest paths, and a click that hit nothing, refresh the
// line controllers and return false.
bool CEditController::OpenProperties(const TViewPoint& point) {
  if (IsOverviewState()) return true;
  (void)RefreshCursor();  // an empty score leaves the cursor empty
  // Read only after RefreshCursor, which may change what the controller holds about the layout.
  TDisplayItem* touched = m_touchedItem;
  if (!touched) {
    CStaffRow* row = GetCurrentRow();
    // The margin of 1 is handed to the row range test together with the staff step under the
    // pointer. A click outside that range skips the staff dialog and goes on to the tests below.
    if (row && IsStepInRowRange(RowStaffStep(point.y), 1)) {
      int32_t offset = 0;
      CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
      // A column holding a multi-measure rest is left for the last branch, which edits the rest's
      // count. With no measure at this x, or a measure without a column, the click still means the
      // staff.
      if (!measure || !measure->GetSystem() || measure->GetSystem()->GetMultiRestCount() == 0) {
        EditStaffProperties(row);
        return true;
      }
    }
  }
  // A touched item may still be turned down here, in which case the click is handled like one on a
  // multi-measure rest.
  if (TDisplayItem* item = AcceptingTouched(0)) {
    CChunk* chunk = item->chunk;
    const uint32_t tag = chunk->GetTag();
    if (tag == kTempoLineSegment) EditTempoLineProperties(chunk);
    else if (tag == tags::kArpeggio) EditArpeggioProperties(chunk);
    else if (tag == tags::kBarline) EditBarlineProperties(item);
    else if (tag == kCrescendoSegment) EditCrescendoLineProperties(chunk);
    else if (tag == tags::kDynamics) EditDynamicsSymbolProperties(chunk);
    else if (tag == kHairpinSegment) EditHairpinProperties(chunk);
    else if (tag == tags::kKeySignature) EditKeySignatureProperties(chunk);
    else if (tag == tags::kNote || tag == tags::kRest) EditNoteProperties(chunk);
    else if (tag == kSlurSegment) EditSlurProperties(chunk);
    else if (tag == tags::kTempoMark) EditTempoMarkProperties(chunk);
    else if (tag == tags::kTempoSymbol) EditTempoWordProperties(chunk);
    else if (tag == tags::kTimeSignature) EditTimeSignatureProperties(chunk);
    else if (tag == kPropertyTrillSegment) EditTrillProperties(chunk);
    else if (tag == kTupletSegment) EditTupletProperties(chunk);
    // Every tag but the expression's is finished here, including one that matched nothing in the
    // chain above.
    if (tag != kPropertyExpressionTag) return true;
    // The cast has no runtime check and rests on the tag test just above, so it must stay behind
    // that test.
    EditExpression(point, static_cast<CMeasureChunk*>(chunk));
  } else {
    int32_t offset = 0;
    CMeasure* measure = MeasureAtX(LayoutX(point), offset, false);
    CSystem* column = measure ? measure->GetSystem() : nullptr;
    // Both conditions are needed: the column must hold a multi-measure rest, and the pointer's
    // step must lie on this measure's own staff. A click between staves in such a column therefore
    // opens nothing.
    if (column && column->GetMultiRestCount() > 0 && IsStepOnStaff(*measure, RowStaffStep(point.y))) {
      EditMultiRestProperties(column);
    }
  }
  RefreshLineControllers();
  return false;
}

// ---- the value dialog's set-ups ----

void CEditController::SaveDynaDefaults(const TPropertySetup& setup, const CDynaChunkPropDlg& dialog, int32_t kind) {
  // A reset writes the factory values even when the chosen ones are not
  // kept; keeping them then overwrites the reset.
  if (setup.setup == EPropertySetup::kDynamicsLetter) {
    // Each dynamics kind has its own volume setting, so the id comes from the kind and not from
    // the set-up. The factory value is read from the dialog, which the caller must have filled
    // before showing it.
    const int32_t id = GetDynamicsVolumeSetting(kind);
    if (dialog.resetDefaults) WriteSetting(id, dialog.factory[0]);
    if (dialog.saveAsDefault) WriteSetting(id, dialog.values[0]);
    return;
  }
  if (setup.setup == EPropertySetup::kTempoWord) {
    // The built-in tempo is looked up again instead of being taken from dialog.factory, where a
    // built-in of 0 was replaced by the score's rate for display. With a built-in of 0 and a rate
    // of 120 the dialog shows 120, but the reset must store 0 to keep meaning "None".
    if (dialog.resetDefaults) SetTempoWordDefault(kind, GetTempoWordBuiltIn(kind));
    if (dialog.saveAsDefault) SetTempoWordDefault(kind, dialog.none ? 0 : dialog.values[0]);
    return;
  }
  if (setup.setup == EPropertySetup::kSlur) {
    if (dialog.resetDefaults) WriteSetting(setup.settings[0], setup.defaults[0]);
    // Packs the extension and "None" into one number: the low seven bits hold the value and bit 7
    // holds the tick. A value of 20 with "None" ticked is stored as 20 | 128 = 148, and
    // EditSlurProperties takes it apart again as 148 & 127 = 20 with the tick set.
    if (dialog.saveAsDefault) WriteSetting(setup.settings[0], (std::abs(dialog.values[0]) & 0x7F) | (dialog.none ? 0x80 : 0));
    return;
  }
  // The remaining set-ups keep one setting per value. The loop stops at the set-up's own value
  // count, so a set-up with a single value never touches the second slot.
  for (size_t i = 0; i < static_cast<size_t>(setup.ValueCount()); ++i) {
    if (dialog.resetDefaults) WriteSetting(setup.settings[i], setup.defaults[i]);
    if (dialog.saveAsDefault) WriteSetting(setup.settings[i], dialog.values[i]);
  }
}

// The pattern the value dialogs share: find the data, load the set-up, put in the symbol's current
// values, show the dialog, save defaults, then apply. Returning right after a refused dialog is
// what keeps Cancel from writing settings as well as from changing the score.
void CEditController::EditHairpinProperties(CChunk* segment) {
  auto* hairpin = SpanOf<CHairpinChunkData>(segment);
  if (!hairpin || !m_host) return;
  const int32_t kind = hairpin->GetKind();
  // Only the decrescendo kind is tested for; any other kind gets the crescendo set-up.
  const TPropertySetup& setup = GetPropertySetup(kind == CDynamicsChunkData::kDecrescendo
                                                     ? EPropertySetup::kHairpinDecrescendo
                                                     : EPropertySetup::kHairpinCrescendo);
  CDynaChunkPropDlg dialog;
  LoadPropertySetup(setup, dialog);
  dialog.values = {hairpin->GetBeginVelocity(), hairpin->GetEndVelocity()};
  if (!m_host->DoModal(dialog)) return;
  SaveDynaDefaults(setup, dialog, kind);
  // The score-wide change is limited to hairpins of the touched one's kind. It opens a level so
  // that all of them are undone together.
  if (dialog.applyToAll) {
    CEditLevel level(m_transaction, 44104);
    m_score->SetHairpinVelocities(m_transaction, dialog.values[0], dialog.values[1], kind);
  } else {
    (void)hairpin->ChangeVelocities(m_transaction, dialog.values[0], dialog.values[1]);
  }
}

void CEditController::EditCrescendoLineProperties(CChunk* segment) {
  auto* line = SpanOf<CCrescendoChunkData>(segment);
  if (!line || !m_host) return;
  const int32_t kind = line->GetKind();
  const TPropertySetup& setup = GetPropertySetup(kind == CDynamicsChunkData::kDecrescendo
                                                     ? EPropertySetup::kDecrescendoLine
                                                     : EPropertySetup::kCrescendoLine);
  CDynaChunkPropDlg dialog;
  LoadPropertySetup(setup, dialog);
  dialog.values = {line->GetBeginVelocity(), line->GetEndVelocity()};
  dialog.name = line->GetName();
  if (!m_host->DoModal(dialog)) return;
  SaveDynaDefaults(setup, dialog, kind);
  // Opened before the name changes so that the name and the velocities form one undo step.
  CEditLevel level(m_transaction, setup.label);
  // The name goes to the touched line alone, even when the velocities are applied to all lines of
  // its kind.
  line->ChangeName(m_transaction, dialog.name);
  if (dialog.applyToAll) {
    m_score->SetCrescendoVelocities(m_transaction, dialog.values[0], dialog.values[1], kind);
  } else {
    (void)line->ChangeVelocities(m_transaction, dialog.values[0], dialog.values[1]);
  }
}

void CEditController::EditSlurProperties(CChunk* segment) {
  auto* slur = SpanOf<CSlurChunkData>(segment);
  if (!slur || !m_host) return;
  const TPropertySetup& setup = GetPropertySetup(EPropertySetup::kSlur);
  CDynaChunkPropDlg dialog;
  LoadPropertySetup(setup, dialog);
  // The kept default holds "None" in its bit 7.
  dialog.defaults[0] &= 0x7F;
  // The sign is tested too because a negative number also has bit 7 set: -1 & 128 is 128. Without
  // that test a negative setting would show "None" as the default.
  dialog.defaultNone = (GetAppSettingInt(setup.settings[0]) & 0x80) != 0 && GetAppSettingInt(setup.settings[0]) > 0;
  dialog.showNone = true;
  dialog.values = {slur->GetExtendValue(), 0};
  dialog.none = slur->IsExtendOff();
  if (!m_host->DoModal(dialog)) return;
  SaveDynaDefaults(setup, dialog, 0);
  // The sign is dropped here as it is in SaveDynaDefaults, so -20 from the dialog acts as 20.
  // "None" travels separately as the on flag, and the number is passed along even when the
  // extension is off.
  const int32_t value = std::abs(dialog.values[0]);
  const bool on = !dialog.none;
  if (dialog.applyToAll) {
    CEditLevel level(m_transaction, 44105);
    m_score->SetSlurExtension(m_transaction, value, on);
  } else {
    (void)slur->ChangeExtendDuration(m_transaction, value, on);
  }
}

void CEditController::EditDynamicsSymbolProperties(CChunk* symbol) {
  auto* letter = DynCast<CDynaSymbolChunk>(symbol);
  if (!letter || !m_host) return;
  const int32_t kind = letter->GetKind();
  const TPropertySetup& setup = GetPropertySetup(EPropertySetup::kDynamicsLetter);
  CDynaChunkPropDlg dialog;
  LoadPropertySetup(setup, dialog);
  dialog.values = {letter->GetVolume(), 0};
  // The factory and default values depend on the letter's kind, so they replace whatever
  // LoadPropertySetup put there. SaveDynaDefaults later reads factory[0] for a reset.
  dialog.factory = {GetDynamicsDefaultVolume(kind), 0};
  const int32_t kept = GetAppSettingInt(GetDynamicsVolumeSetting(kind));
  // A negative setting means that no volume was kept, and the kind's factory volume is shown
  // instead. Zero is a kept volume and is shown as such.
  dialog.defaults = {kept >= 0 ? kept : dialog.factory[0], 0};
  dialog.name = letter->GetUncommonName();
  if (!m_host->DoModal(dialog)) return;
  SaveDynaDefaults(setup, dialog, kind);
  {
    CEditLevel level(m_transaction, setup.label);
    letter->SetUncommonName(m_transaction, dialog.name);
    if (dialog.applyToAll) {
      m_score->SetDynamicVolume(m_transaction, dialog.values[0], kind);
    } else {
      letter->ChangeVolume(m_transaction, dialog.values[0]);
    }
  }
  // Runs after the inner block has closed the edit level, so the rebuild is not part of the undo
  // step.
  RebuildPartAndResync();
}

void CEditController::EditTempoWordProperties(CChunk* word) {
  auto* tempo = DynCast<CTempoSymbolChunk>(word);
  if (!tempo || !m_host) return;
  const int32_t kind = tempo->GetValue();
  const int32_t rate = m_score ? m_score->GetDefaultTempoRate() : 0;
  const TPropertySetup& setup = GetPropertySetup(EPropertySetup::kTempoWord);
  CDynaChunkPropDlg dialog;
  LoadPropertySetup(setup, dialog);
  // A word without a tempo of its own plays the score's default tempo,
  // which the slider shows with "None" ticked.
  dialog.showNone = true;
  // Zero is the mark for "no tempo of its own" throughout this method: in the word, in the
  // built-in table and in the kept default. Each is shown as the score's rate with its "None" flag
  // set, because 0 itself would be no usable slider position. With a rate of 120, a stored 0 shows
  // as 120 with "None" ticked, and a stored 96 shows as 96 without it.
  dialog.none = tempo->GetTempoValue() == 0;
  dialog.values = {dialog.none ? rate : tempo->GetTempoValue(), 0};
  const int32_t builtIn = GetTempoWordBuiltIn(kind);
  dialog.factory = {builtIn != 0 ? builtIn : rate, 0};
  dialog.factoryNone = builtIn == 0;
  const int32_t kept = GetTempoWordDefault(kind);
  dialog.defaults = {kept != 0 ? kept : rate, 0};
  dialog.defaultNone = kept == 0;
  if (!m_host->DoModal(dialog)) return;
  SaveDynaDefaults(setup, dialog, kind);
  {
    CEditLevel level(m_transaction, setup.label);
    tempo->SetUncommonName(m_transaction, dialog.name);
    // Turns the tick back into 0, so the displayed rate is not stored as the word's own tempo and
    // the word goes on following the score's default.
    const int32_t value = dialog.none ? 0 : dialog.values[0];
    if (dialog.applyToAll) {
      m_score->SetTempoMarkTempo(m_transaction, value, kind);
    } else {
      tempo->ChangeTempo(m_transaction, value);
    }
  }
  RebuildPartAndResync();
}

void CEditController::EditTempoLineProperties(CChunk* segment) {
  auto* line = SpanOf<CAccelerandoChunkData>(segment);
  if (!line || !m_host) return;
  const int32_t kind = line->GetKind();
  // Deceleration and ritenuto are picked out by kind; every other kind falls to the accelerando
  // set-up.
  const EPropertySetup which = kind == CAccelerandoChunkData::kDeceleration ? EPropertySetup::kDescelerando
                               : kind == CAccelerandoChunkData::kRitenuto   ? EPropertySetup::kRitenuto
                                                                            : EPropertySetup::kAccelerando;
  const TPropertySetup& setup = GetPropertySetup(which);
  CDynaChunkPropDlg dialog;
  LoadPropertySetup(setup, dialog);
  dialog.values = {line->GetBeginValue(), line->GetEndValue()};
  dialog.name = line->GetName();
  if (!m_host->DoModal(dialog)) return;
  SaveDynaDefaults(setup, dialog, kind);
  CEditLevel level(m_transaction, setup.label);
  // As with the crescendo lines, the new name stays with the touched line while the begin and end
  // values may go to all lines of its kind.
  line->ChangeName(m_transaction, dialog.name);
  if (dialog.applyToAll) {
    m_score->SetAccelerandoValues(m_transaction, dialog.values[0], dialog.values[1], kind);
  } else {
    (void)line->ChangeValues(m_transaction, dialog.values[0], dialog.values[1]);
  }
}

// ---- the symbols' own dialogs ----

void CEditController::EditTempoMarkProperties(CChunk* chunk) {
  auto* mark = DynCast<CTempoMarkChunk>(chunk);
  // A tempo mark that is not a metronome mark has no unit, dots and rate to edit here, so the
  // click opens no dialog for it.
  if (!mark || !mark->IsMetronome() || !m_host) return;
  CTempoDlg dialog;
  int32_t unit = 0;
  int32_t dots = 0;
  int32_t bpm = 0;
  mark->GetTempoValues(unit, dots, bpm);
  dialog.beatUnit = unit;
  dialog.dots = dots;
  dialog.beatsPerMinute = bpm;
  if (!m_host->DoModal(dialog)) return;
  mark->ChangeTempo(m_transaction, dialog.beatUnit, dialog.dots, dialog.beatsPerMinute);
}

void CEditController::EditArpeggioProperties(CChunk* chunk) {
  auto* arpeggio = DynCast<CArpeggioChunk>(chunk);
  if (!arpeggio || !m_host) return;
  CArpeggioPropDlg dialog;
  dialog.value = arpeggio->GetSpread();
  if (!m_host->DoModal(dialog)) return;
  CEditLevel level(m_transaction, cmd::kStepArpeggioProperties);
  if (dialog.applyToAll) {
    m_score->SetArpeggioProperty(m_transaction, dialog.value);
  } else {
    arpeggio->ChangeProperty(m_transaction, dialog.value);
  }
  // The default is kept independently of whether the value went to one arpeggio or to all of them.
  if (dialog.saveAsDefault) WriteSetting(kArpeggioSetting, dialog.value);
}

void CEditController::EditTrillProperties(CChunk* segment) {
  auto* trill = SpanOf<CTrillChunkData>(segment);
  if (!trill || !m_host) return;
  CTrillPropDlg dialog;
  dialog.value = trill->GetValue();
  if (!m_host->DoModal(dialog)) return;
  // Masked once, before any use, so that the setting, the touched trill and all other trills get
  // the same value.
  const int32_t value = dialog.value & kTrillLevelMask;
  if (dialog.saveAsDefault) WriteSetting(kTrillSetting, value);
  if (dialog.applyToAll) {
    CEditLevel level(m_transaction, 44107);
    m_score->SetTrillValue(m_transaction, value);
  } else {
    (void)trill->ChangeValue(m_transaction, value);
  }
}

void CEditController::EditKeySignatureProperties(CChunk* chunk) {
  auto* key = DynCast<CKeySignatureChunk>(chunk);
  if (!key || !m_host) return;
  CKeySignaturePropertiesDlg dialog;
  // The dialog knows a key only as a list position. KeySignatureIndex and KeySignatureOfIndex
  // translate both ways and must stay inverse to each other, or pressing OK without a change would
  // alter the key.
  dialog.position = KeySignatureIndex(key->GetCount(), key->GetKind());
  dialog.visible = !key->IsHidden();
  dialog.hideCourtesy = key->GetCourtesy() == 0;
  if (!m_host->DoModal(dialog)) return;
  {
    CEditLevel level(m_transaction, cmd::kStepProperties);
    int32_t count = 0;
    int32_t kind = kKeySharp;
    KeySignatureOfIndex(dialog.position, count, kind);
    // An unchanged check keeps the stored flag as it is.
    const int32_t courtesy = dialog.hideCourtesy == (key->GetCourtesy() == 0) ? key->GetCourtesy() : !dialog.hideCourtesy;
    key->ChangeKey(m_transaction, count, kind, courtesy);
    // The two flags are opposites, so they are equal exactly when the visibility has changed: a
    // hidden key with the box ticked, or a shown key with it unticked. Otherwise no operation is
    // recorded.
    if (key->IsHidden() == dialog.visible) {
      m_transaction.Perform(std::make_unique<COpHideKeySignature>(key, !dialog.visible));
    }
  }
  // Relinking covers the whole part, since the changed key reaches beyond its own measure. It
  // comes after the level has closed and before the rebuild, which then draws from the relinked
  // signatures.
  if (CPart* part = GetCurrentPart(); part && part->GetGrid()) part->GetGrid()->RelinkAllKeySignaturesAndClefs();
  RebuildPartAndResync();
}

void CEditController::EditTimeSignatureProperties(CChunk* chunk) {
  auto* time = DynCast<CTimeSignatureChunk>(chunk);
  if (!time || !m_host) return;
  CTimeSignaturePropertiesDlg dialog;
  time->GetSignature(dialog.numerator, dialog.denominator);
  dialog.visible = !time->IsHidden();
  dialog.hideCourtesy = time->GetCourtesy() == 0;
  if (!m_host->DoModal(dialog)) return;
  {
    CEditLevel level(m_transaction, cmd::kStepProperties);
    // Same rule as for key signatures: only a changed check replaces the stored flag. A stored 2
    // with the box left unticked stays 2; ticking it gives 0, and unticking a stored 0 gives 1.
    const int32_t courtesy =
        dialog.hideCourtesy == (time->GetCourtesy() == 0) ? time->GetCourtesy() : !dialog.hideCourtesy;
    time->ChangeSignature(m_transaction, dialog.numerator, dialog.denominator, courtesy);
    if (time->IsHidden() == dialog.visible) {
      m_transaction.Perform(std::make_unique<COpHideTimeSignature>(time, !dialog.visible));
    }
  }
  // The column times derive from the signatures, so they are brought up to date before the part is
  // rebuilt.
  if (CPart* part = GetCurrentPart(); part && part->GetGrid()) part->GetGrid()->UpdateAllColumnTimes();
  RebuildPartAndResync();
}

void CEditController::EditTupletProperties(CChunk* segment) {
  auto* tuplet = SpanOf<CTupletChunkData>(segment);
  if (!tuplet || !m_host) return;
  CTupletPropertiesDlg dialog;
  dialog.first = tuplet->GetActual();
  dialog.second = tuplet->GetNormal();
  // A text with a colon shows both numbers. "3:2" leaves the single-number box clear, while "3"
  // ticks it.
  dialog.singleNumber = tuplet->GetText().find(':') == std::string::npos;
  dialog.visible = !tuplet->IsHidden();
  if (!m_host->DoModal(dialog)) return;
  {
    CEditLevel level(m_transaction, cmd::kStepProperties);
    // Both numbers pass through TupletNumber before use, and the same results feed the text, the
    // touched tuplet and the wider changes, so these can't disagree.
    const int32_t first = TupletNumber(dialog.first);
    const int32_t second = TupletNumber(dialog.second);
    const std::string text = TupletText(first, second, dialog.singleNumber);
    tuplet->ChangeNumbers(m_transaction, first, second, text);
    if (tuplet->IsHidden() == dialog.visible) tuplet->ChangeVisibility(m_transaction, !dialog.visible);
    CStaff* staff = tuplet->GetStaff();
    // The following tuplets get only the visibility. The numbers passed are the new ones, set on
    // the touched tuplet just before, and the tuplet itself is handed over as the reference point.
    if (dialog.scope == CTupletPropertiesDlg::kFollowingTuplets && staff) {
      staff->SetTupletVisibility(m_transaction, first, second, tuplet, dialog.visible);
    }
    // Independent of the scope choice above: this spreads the numbers and the text over the score
    // but leaves visibility alone.
    if (dialog.applyToAll && m_score) m_score->SetTupletNumbers(m_transaction, first, second, text);
  }
  RebuildPartAndResync();
}

void CEditController::EditBarlineProperties(TDisplayItem* item) {
  auto* barline = item ? dynamic_cast<CBarlineChunk*>(item->chunk) : nullptr;
  if (!barline || !m_host) return;
  CSystem* right = barline->GetRightSystem();
  const IPropertiesOwner* options = m_score ? m_score->GetDocumentProperties() : nullptr;
  CBarlinePropertiesDlg dialog;
  dialog.midiEnabled = !(options && options->GetPropInt(kOptionMidiRepeats) == 1);
  // A barline whose item carries one of the line-end bits can't be offered as a place to split its
  // line.
  dialog.splitEnabled = (item->kind & kLineEndItems) == 0;
  dialog.repeatKind = barline->OpensRepeat();
  // This flag is kept on the column to the right of the barline, not on the barline. Without such
  // a column it shows as off, and nothing is written back on OK.
  dialog.midiFlag = right && right->GetParam(5) != 0;
  dialog.pageLayout = barline->GetParam(2);
  // Parameter 1 is stored inverted: 0 means visible and 1 means hidden. The write after the dialog
  // turns it round the same way.
  dialog.visible = barline->GetParam(1) == 0;
  dialog.repeatCount = barline->GetParam(3) - kDefaultRepeatCount;
  // The item's place on its row is the barline's distance from the line's
  // start.
  CPageLine* line = item->row ? item->row->GetLine() : nullptr;
  // The position and the line are taken before the dialog opens, so the code after it no longer
  // reads the display item.
  const int32_t x = item->value;
  if (!m_host->DoModal(dialog)) return;
  {
    CEditLevel level(m_transaction, cmd::kStepProperties);
    // With the document's option at 1 the field is disabled, and the stored parameter is then left
    // untouched.
    if (dialog.midiEnabled && right) right->SetFavParam(m_transaction, 5, dialog.midiFlag ? 1 : 0);
    barline->ChangeParam(m_transaction, 2, std::clamp(dialog.pageLayout, 0, 2));
    barline->ChangeParam(m_transaction, 1, dialog.visible ? 0 : 1);
    barline->ChangeParam(m_transaction, 3, dialog.repeatCount + kDefaultRepeatCount);
    if (dialog.splitEnabled && dialog.splitSystems && line) {
      // The halves keep the widths the line was justified to, so that the
      // columns before the barline fill the first half.
      line->FreezeColumnWidths(m_transaction);
      // Comes last among the changes, inside the same level, so that one undo takes back the split
      // together with the parameters.
      line->BreakLineAt(m_transaction, barline, x);
    }
  }
  RebuildPartAndResync();
}

// Serves notes and rests alike by working on the duration they share. A note is resolved to its
// stem, and a rest is its own duration. From there, chord is null for a rest and note is null when
// the edit concerns no single head, and these two pointers decide which fields are filled and
// written back.
void CEditController::EditNoteProperties(CChunk* chunk) {
  if (!m_host || !chunk) return;
  CNoteChunk* note = DynCast<CNoteChunk>(chunk);
  CDurationChunk* duration = note ? static_cast<CDurationChunk*>(note->GetStem()) : DynCast<CDurationChunk>(chunk);
  if (!duration) return;
  // A note of a chord without a stem stands for the chord.
  if (note && duration->GetDurationCode() < 3) note = nullptr;
  auto* chord = DynCast<CStemChunk>(duration);
  CStemPropDlg dialog;
  dialog.isRest = chord == nullptr;
  dialog.hasNote = note != nullptr;
  dialog.beamed = chord && chord->GetBeam() != nullptr;
  dialog.headShape = note ? note->GetParam(CNoteChunk::kParamHeadShape) : 0;
  // The selection choice is offered when the note or its whole stem is selected, and starts out
  // ticked in that case.
  dialog.selectionEnabled = note && (note->IsSelected() || (note->GetStem() && note->GetStem()->IsSelected()));
  dialog.headShapeForSelection = dialog.selectionEnabled;
  dialog.stemFlag = chord && chord->GetParam(CStemChunk::kParamHalfBeamDirection) != 0;
  // The dialog's list starts at 0 while the codes start at 1. Code 3 is shown as index 2, and the
  // write below adds the 1 again.
  dialog.durationIndex = duration->GetDurationCode() - 1;
  dialog.dots = duration->GetDots();
  for (int i = 0; i < CStemPropDlg::kRowCount; ++i) {
    const int param = kRowParams[i];
    // Row 0 belongs to the duration, so rests have it too. The other three rows are chord
    // parameters, and for a rest they show 0.
    const CDurationChunk* owner = i == 0 ? duration : chord;
    dialog.rows[static_cast<size_t>(i)].value = owner ? owner->GetParam(param) : 0;
  }
  dialog.rows[CStemPropDlg::kFermataRow].present = duration->GetFermata() != 0;
  if (chord) {
    dialog.articulations = chord->GetArticulations();
    const auto& marks = dialog.articulations.bytes;
    dialog.rows[CStemPropDlg::kAccentsRow].present = marks[kAccentMark] != 0 || marks[kSoftAccentMark] != 0;
    dialog.rows[CStemPropDlg::kStaccatoRow].present = marks[kStaccatoMark] != 0;
    dialog.rows[CStemPropDlg::kTenutoRow].present = marks[kTenutoMark] != 0;
    // The record keeps the accidental codes as signed bytes; a sharp is 128.
    dialog.ornamentAccidentals = {
        OrnamentAccidentalPosition(static_cast<uint8_t>(marks[TArticulations::kUpperAccidental])),
        OrnamentAccidentalPosition(static_cast<uint8_t>(marks[TArticulations::kLowerAccidental]))};
  }
  if (!m_host->DoModal(dialog)) return;
  {
    CEditLevel level(m_transaction, cmd::kStepProperties);
    if (note) {
      // The staff is found through the stem's measure. If that link is missing, the staff-wide
      // choice falls back to the single note.
      CMeasure* own = note->GetStem() ? note->GetStem()->GetMeasure() : nullptr;
      CStaff* staff = own ? own->GetStaff() : nullptr;
      if (dialog.headShapeForStaff && staff) {
        for (int32_t m = 0; m < staff->GetMeasureCount(); ++m) {
          if (CMeasure* measure = staff->GetMeasure(m)) measure->ApplyToChordNotes(m_transaction, note, dialog.headShape);
        }
      } else {
        note->ChangeParam4(m_transaction, dialog.headShape);
      }
      CPart* part = own && own->GetSystem() ? own->GetSystem()->GetPart() : nullptr;
      if (dialog.selectionEnabled && dialog.headShapeForSelection && part && part->GetGrid()) {
        // Follows the single or staff-wide change and may add to it: the selected symbols can lie
        // outside the touched note's staff.
        part->GetGrid()->SetSelectedStemParam(m_transaction, dialog.headShape);
      }
    }
    if (chord) (void)chord->ChangeParam(m_transaction, CStemChunk::kParamHalfBeamDirection, dialog.stemFlag ? 1 : 0);
    duration->ChangeDurationCode(m_transaction, dialog.durationIndex + 1);
    duration->ChangeDots(m_transaction, dialog.dots, false);
    // Called only once both the code and the dots are final, since each of them changes the note's
    // length.
    ApplyAutoLayout(duration->GetMeasure(), true);
    for (int i = 0; i < CStemPropDlg::kRowCount; ++i) {
      const TStemPropRow& row = dialog.rows[static_cast<size_t>(i)];
      CDurationChunk* owner = i == 0 ? duration : chord;
      // The default is kept whatever the row is applied to, and even when the symbol has no such
      // row, as a rest has none for rows 1 to 3.
      if (row.saveAsDefault) WriteSetting(kRowSettings[i], row.value);
      if (row.applyToAll) {
        // Applying to all takes the place of the single change. Only row 0 sets the last flag,
        // being the one row whose parameter is the duration's and not the chord's.
        m_score->SetStemParam(m_transaction, kRowParams[i], row.value, true, i == 0);
      } else if (owner) {
        (void)owner->ChangeParam(m_transaction, kRowParams[i], row.value);
      }
    }
    if (chord) {
      // Starts from the whole record the dialog returned and replaces just the two accidental
      // bytes, so the other marks pass through. The codes are narrowed to signed bytes: 128 is
      // kept as -128, and the unsigned cast used when loading turns it back into 128.
      TArticulations record = dialog.articulations;
      record.bytes[TArticulations::kUpperAccidental] =
          static_cast<int8_t>(OrnamentAccidentalCode(dialog.ornamentAccidentals[0]));
      record.bytes[TArticulations::kLowerAccidental] =
          static_cast<int8_t>(OrnamentAccidentalCode(dialog.ornamentAccidentals[1]));
      chord->ChangeArticulations(m_transaction, record);
    }
  }
  RebuildPartAndResync();
}

// Reached from a click on the bare staff. The staff dialog runs through the command host and not
// through DoModal, so without that host the click does nothing.
void CEditController::EditStaffProperties(CStaffRow* row) {
  IScoreCommandHost* host = m_host ? m_host->GetCommandHost() : nullptr;
  if (row && host) (void)RunStaffProperties(*host, row);
}

// The count belongs to the column, so one change covers every staff that the column spans.
void CEditController::EditMultiRestProperties(CSystem* column) {
  if (!column || !m_host) return;
  CPalCustomRestRequest dialog;
  dialog.count = column->GetMultiRestCount();
  if (!m_host->DoModal(dialog)) return;
  CEditLevel level(m_transaction, cmd::kStepProperties);
  column->SetMultiRest(m_transaction, dialog.count);
}
