// Segno, Coda, To Coda, Da Capo, Dal Segno and Fine: the jumps of a
// MusicXML file become the part's jump instructions on its barlines, which
// the play order follows.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "editing/undo/BarlineOperations.h"
#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "notation/BarlineChunk.h"
#include "notation/JumpChunk.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// A "sound" attribute that asks for its jump: any value but "no".
bool AsksFor(const CRVXmlElement& sound, const char* attribute) {
  std::string value;
  return sound.GetAttribute(attribute, value) && value != "no";
}

}  // namespace

bool CMusicXmlImport::ReadJumpSound(const CRVXmlElement& element, int32_t k) {
  struct TAttributeMark {
    const char* attribute;
    EJumpMark mark;
  };
  static constexpr TAttributeMark kMarks[] = {
      {"segno", EJumpMark::kSegno},       {"coda", EJumpMark::kCoda},     {"tocoda", EJumpMark::kToCoda},
      {"dalsegno", EJumpMark::kDalSegno}, {"dacapo", EJumpMark::kDaCapo}, {"fine", EJumpMark::kFine},
  };
  bool instruction = false;
  for (const TAttributeMark& entry : kMarks) {
    if (!AsksFor(element, entry.attribute)) continue;
    NoteJump(k, entry.mark);
    instruction = instruction || (entry.mark != EJumpMark::kSegno && entry.mark != EJumpMark::kCoda);
  }
  return instruction;
}

bool CMusicXmlImport::HasJumpSound(const CRVXmlElement& element) {
  for (const char* attribute : {"segno", "coda", "tocoda", "dalsegno", "dacapo", "fine"}) {
    if (AsksFor(element, attribute)) return true;
  }
  return false;
}

void CMusicXmlImport::NoteJump(int32_t k, EJumpMark mark) { m_jumps.emplace_back(k, mark); }

int32_t CMusicXmlImport::JumpKind(EJumpMark mark, bool toCoda, bool toFine) {
  switch (mark) {
    case EJumpMark::kSegno: return kJumpSegno;
    case EJumpMark::kCoda: return kJumpCoda;
    case EJumpMark::kToCoda: return kJumpToCoda;
    case EJumpMark::kFine: return kJumpFine;
    // A file says only where the jump goes back to; where its pass ends
    // follows from the part's other marks, as a player reads them.
    case EJumpMark::kDalSegno: return toCoda ? kJumpDalSegnoAlCoda : toFine ? kJumpDalSegnoAlFine : kJumpDalSegno;
    case EJumpMark::kDaCapo: return toCoda ? kJumpDaCapoAlCoda : toFine ? kJumpDaCapoAlFine : kJumpDaCapo;
  }
  return 0;
}

void CMusicXmlImport::PlaceJumps() {
  if (!m_part || m_jumps.empty()) return;
  const auto has = [this](EJumpMark mark) {
    return std::any_of(m_jumps.begin(), m_jumps.end(), [mark](const auto& jump) { return jump.second == mark; });
  };
  const bool toCoda = has(EJumpMark::kToCoda) || has(EJumpMark::kCoda);
  const bool toFine = has(EJumpMark::kFine);
  for (const auto& [k, mark] : m_jumps) {
    CSystem* column = m_part->GetGrid()->GetSystem(k);
    if (!column) continue;
    // A sign marks where a passage starts, before its bar; an instruction
    // is followed at the end of its bar.
    const bool sign = mark == EJumpMark::kSegno || mark == EJumpMark::kCoda;
    CBarlineChunk* barline = sign ? column->GetLeftBarline() : column->GetRightBarline();
    const int32_t kind = JumpKind(mark, toCoda, toFine);
    // Every part of a file may restate the jump: the part holds it once.
    if (!barline || barline->FindJumpByKind(kind)) continue;
    m_transaction->Perform(std::make_unique<COpJumpSymbolIns>(barline, m_transaction->NewObjectId(), kind));
  }
  m_jumps.clear();
}
