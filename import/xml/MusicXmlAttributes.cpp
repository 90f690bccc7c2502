// The "attributes" of a MusicXML measure: divisions, key, time, staves,
// clefs, staff details and transposition.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "midi/MidiInstrument.h"
#include "notation/ClefChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

// The text of the first child of that name, or null.
const CRVXmlElement* FindChild(const CRVXmlElement& element, const char* name) {
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == name) return child;
  }
  return nullptr;
}

int32_t ChildInt(const CRVXmlElement& element, const char* name, int32_t fallback) {
  const CRVXmlElement* child = FindChild(element, name);
  return child ? CMusicXmlImport::ToInt(child->Text()) : fallback;
}

// The clef kind of a sign and a line; 0 for a combination without one.
int32_t ClefKind(const std::string& sign, int32_t line) {
  if (sign == "G" && line == 2) return kClefTreble;
  if (sign == "F" && line == 4) return kClefBass;
  if (sign == "C" && line == 2) return kClefMezzoSoprano;
  if (sign == "C" && line == 3) return kClefAlto;
  if (sign == "C" && line == 4) return kClefTenor;
  if (sign == "percussion") return kClefPercussion;
  if (sign == "TAB") return kClefTablature;
  return 0;
}

// The most accidentals a key signature holds.
constexpr int32_t kMaxFifths = 7;

}  // namespace

int32_t CMusicXmlImport::ToInt(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

void CMusicXmlImport::ReadAttributes(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state) {
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    const std::string& name = child->GetName();
    if (name == "divisions") {
      const int32_t divisions = ToInt(child->Text());
      if (divisions < 1) return;
      m_divisions = divisions;
      if (m_beatType != 0) {
        UpdateStep();
      } else {
        m_step = 8;
      }
    } else if (name == "key") {
      ReadKey(*child, k);
    } else if (name == "time") {
      ReadTime(*child, k);
    } else if (name == "staves") {
      ReadStaves(*child, k);
    } else if (name == "clef") {
      ReadClef(*child, k, state);
    } else if (name == "staff-details") {
      ReadStaffDetails(*child);
    } else if (name == "transpose") {
      ReadTranspose(*child);
    }
  }
}

void CMusicXmlImport::UpdateStep() {
  if (m_beatType == 0) {
    m_step = 8;
    return;
  }
  // The bar in divisions, in 64 bits; a bar of no divisions keeps the step,
  // and a bar longer than the measure's x range still gets a step of 1 so
  // that its notes do not all fall on one column.
  const int64_t product = int64_t{m_beats} * m_divisions;
  if (product > INT64_MAX / 4 || product < INT64_MIN / 4) {
    if ((product > 0) == (m_beatType > 0)) m_step = 1;
    return;
  }
  const int64_t length = product * 4 / m_beatType;
  if (length <= 0) return;
  m_step = static_cast<int32_t>(std::max<int64_t>(1, kMaxX / length));
}

void CMusicXmlImport::ReadTime(const CRVXmlElement& element, int32_t k) {
  if (element.GetChildCount() == 0) return;
  const int32_t beats = ChildInt(element, "beats", 4);
  const int32_t beatType = ChildInt(element, "beat-type", 4);
  TMusicXmlPart* part = CurrentPart();
  TMusicXmlStaff* first = part ? EnsureStaff(*part, 0) : nullptr;
  CMeasure* measure = first ? first->staff->GetMeasure(k) : nullptr;
  CSystem* column = measure ? measure->GetSystem() : nullptr;
  // A metre no bar can have makes no signature; the step still follows it.
  if (column && !column->OwnsTimeSignature() && CTimeSignatureChunk::IsValidSignature(beats, beatType)) {
    if (CTimeSignatureChunk* signature = InsertTimeSignature(*m_transaction, column, m_transaction->NewObjectId())) {
      signature->SetSignature(beats, beatType, 1);
    }
  }
  m_beats = beats;
  m_beatType = beatType;
  UpdateStep();
}

void CMusicXmlImport::ReadKey(const CRVXmlElement& element, int32_t k) {
  if (element.GetChildCount() == 0) return;
  const int32_t fifths = ChildInt(element, "fifths", 0);
  TMusicXmlPart* part = CurrentPart();
  // More accidentals than a key holds would reach past the key tables.
  if (!part || fifths < -kMaxFifths || fifths > kMaxFifths) return;
  for (const auto& staff : part->staves) {
    CMeasure* measure = staff->staff->GetMeasure(k);
    if (!measure) continue;
    if (CKeySignatureChunk* key = InsertKeySignature(m_transaction, m_transaction->NewObjectId(), measure)) {
      key->SetKey(std::abs(fifths), fifths > 0 ? 0x80 : 0x20, 1);
    }
  }
}

void CMusicXmlImport::ReadStaves(const CRVXmlElement& element, int32_t k) {
  TMusicXmlPart* part = CurrentPart();
  const int32_t n = ToInt(element.Text());
  if (!part || n > kMaxStaves) return;
  for (int32_t i = 0; i < std::max(n, 1); ++i) {
    if (CMeasure* measure = MeasureOf(*part, i, k)) measure->SetVisibleDirect(true);
  }
  CMeasure* first = part->staves.empty() ? nullptr : part->staves.front()->staff->GetMeasure(k);
  if (!first || !first->OwnsKeySignature()) return;
  const CKeySignatureChunk* key = first->GetKeySignature();
  for (size_t i = 1; i < part->staves.size(); ++i) {
    CMeasure* measure = part->staves[i]->staff->GetMeasure(k);
    if (!measure) continue;
    if (CKeySignatureChunk* copy = InsertKeySignature(m_transaction, m_transaction->NewObjectId(), measure)) {
      copy->SetKey(key->GetCount(), key->GetKind(), 1);
    }
  }
}

void CMusicXmlImport::ReadClef(const CRVXmlElement& element, int32_t k, const TMusicXmlMeasureState& state) {
  if (element.GetChildCount() == 0) return;
  std::string numberText;
  const int32_t number = element.GetAttribute("number", numberText) ? std::max(ToInt(numberText), 1) : 1;
  const CRVXmlElement* sign = FindChild(element, "sign");
  const int32_t kind = ClefKind(sign ? sign->Text() : "G", ChildInt(element, "line", 2));
  TMusicXmlPart* part = CurrentPart();
  if (kind == 0 || !part || number > kMaxStaves) return;
  CMeasure* measure = MeasureOf(*part, number - 1, k);
  if (!measure) return;
  const int32_t x = ClampX(state.position * m_step - m_step / 2);
  if (CClefChunk* clef = InsertClef(m_transaction, measure, x, m_transaction->NewObjectId())) {
    clef->SetClefType(m_transaction, kind);
  }
}

void CMusicXmlImport::ReadStaffDetails(const CRVXmlElement& element) {
  std::string printObject;
  if (element.GetAttribute("print-object", printObject)) {
    if (printObject == "no") m_visible = false;
    if (printObject == "yes") m_visible = true;
  }
  // Staves of more lines than a staff can hide are not taken.
  if (const CRVXmlElement* lines = FindChild(element, "staff-lines")) {
    const int32_t count = ToInt(lines->Text());
    if (count >= 0 && count <= 31) m_lineCount = count;
  }
}

void CMusicXmlImport::ReadTranspose(const CRVXmlElement& element) {
  TMusicXmlPart* part = CurrentPart();
  if (!part || part->staves.empty()) return;
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() != "chromatic" || child->Text().empty()) continue;
    const int32_t chromatic = ToInt(child->Text());
    CStaff* staff = part->staves.front()->staff;
    for (int32_t slot = 0; slot < CStaff::kVoices; ++slot) {
      CMidiInstrument* instrument = staff->GetSlotInstrument(slot);
      if (!instrument) continue;
      auto held = std::find_if(m_deferred.begin(), m_deferred.end(),
                               [instrument](const TDeferredSound& d) { return d.instrument == instrument; });
      if (held == m_deferred.end()) held = m_deferred.insert(m_deferred.end(), TDeferredSound{instrument});
      held->hasSound = true;
      held->sound = chromatic;
    }
    return;
  }
}
