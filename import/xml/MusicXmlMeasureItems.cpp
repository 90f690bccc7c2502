// The children of a MusicXML measure besides notes and attributes: backup,
// forward, barline and print.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editing/undo/EditTransaction.h"
#include "import/xml/MusicXmlImport.h"
#include "import/xml/RVXmlTree.h"
#include "notation/BarlineChunk.h"
#include "notation/RestChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"

namespace {

// Style codes of "bar-style".
enum EBarStyle : int32_t {
  kStyleRegular = 0,
  kStyleLightLight = 4,
  kStyleLightHeavy = 5,
  kStyleHeavyLight = 6,
  kStyleHeavyHeavy = 7,
};

// An ending's passes are the bits of a 32-bit mask.
constexpr long kMostEndingNumber = 32;

}  // namespace

int32_t CMusicXmlImport::BarStyleCode(const std::string& text) {
  static const char* const kStyles[] = {"regular",     "dotted",      "dashed",      "heavy", "light-light",
                                        "light-heavy", "heavy-light", "heavy-heavy", "none"};
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(kStyles)); ++i) {
    if (text == kStyles[i]) return i;
  }
  return kStyleRegular;
}

namespace {
enum ERepeat : int32_t { kRepeatNone = 0, kRepeatBackward = 1, kRepeatForward = 2 };
}  // namespace

int32_t CMusicXmlImport::BarlineKindAfter(int32_t style, int32_t repeat, int32_t before) {
  struct Row {
    int32_t style;
    int32_t repeat;  // -1: any; kRepeatNone also stands for "forward" where noted
    int32_t before;
    int32_t after;
  };
  // A light-heavy barline without a backward repeat ends the piece; with one
  // it closes a repeat.
  static constexpr Row kRows[] = {
      {kStyleLightHeavy, kRepeatBackward, kBarlineSingle, kBarlineRepeatEnd},
      {kStyleLightHeavy, kRepeatBackward, kBarlineRepeatStart, kBarlineDoubleRepeat},
      {kStyleLightHeavy, kRepeatNone, kBarlineSingle, kBarlineFinal},
      {kStyleLightHeavy, kRepeatForward, kBarlineSingle, kBarlineFinal},
      {kStyleHeavyLight, kRepeatForward, kBarlineSingle, kBarlineRepeatStart},
      {kStyleHeavyLight, kRepeatForward, kBarlineDouble, kBarlineRepeatStartDouble},
      {kStyleHeavyLight, kRepeatForward, kBarlineFinal, kBarlineRepeatStartFinal},
      {kStyleHeavyLight, kRepeatForward, kBarlineRepeatEnd, kBarlineDoubleRepeat},
      {kStyleLightLight, -1, kBarlineSingle, kBarlineDouble},
      {kStyleHeavyHeavy, -1, kBarlineSingle, kBarlineDouble},
  };
  // A repeat sign is a repeat whatever line the file draws it with: read by
  // the style alone, a backward repeat on a plain or double line would lose
  // its dots and its second pass.
  if (repeat == kRepeatBackward) style = kStyleLightHeavy;
  if (repeat == kRepeatForward && style != kStyleLightHeavy) style = kStyleHeavyLight;
  for (const Row& row : kRows) {
    if (row.style == style && (row.repeat == -1 || row.repeat == repeat) && row.before == before) return row.after;
  }
  return before;
}

void CMusicXmlImport::ReadBackup(const CRVXmlElement& element, TMusicXmlMeasureState& state) {
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == "duration") AdvanceBy(state, -int64_t{ToInt(child->Text())});
  }
  // A backup goes by the file's own count of divisions.
  state.tupletDrift = 0;
}

void CMusicXmlImport::ReadForward(const CRVXmlElement& element, int32_t k, TMusicXmlMeasureState& state) {
  int32_t duration = 0;
  int32_t staffNumber = 1;
  const CRVXmlElement* voice = nullptr;
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == "duration") duration = ToInt(child->Text());
    if (child->GetName() == "voice") voice = child;
    if (child->GetName() == "staff") staffNumber = ToInt(child->Text());
  }
  TMusicXmlPart* part = CurrentPart();
  if (voice && part && staffNumber >= 1 && staffNumber <= kMaxStaves) {
    int32_t code = 0;
    int32_t dots = 0;
    DurationToCode(static_cast<double>(duration) / m_divisions, code, dots);
    CMeasure* measure = MeasureOf(*part, staffNumber - 1, k);
    // The rest holds its voice's time like a note of it.
    if (measure) FillVoiceGap(state, measure, ToInt(voice->Text()), state.position, duration);
    CVerticalEventChunk* column = measure ? FindOrCreateColumn(measure, ColumnX(state.position)) : nullptr;
    if (column) {
      const int32_t slot = ChooseSlot(state, *column, ToInt(voice->Text()));
      if (slot >= 0) {
        if (CDurationChunk* rest = InsertRestInColumn(*m_transaction, column, slot, code)) rest->SetDots(dots);
      }
    }
  }
  AdvanceBy(state, duration);
}

void CMusicXmlImport::ReadBarline(const CRVXmlElement& element, int32_t k) {
  std::string location = "right";
  element.GetAttribute("location", location);
  CSystem* column = m_part->GetGrid()->GetSystem(k);
  if (!column || (location != "right" && location != "left") || element.GetChildCount() == 0) return;
  CBarlineChunk* barline = location == "left" ? column->GetLeftBarline() : column->GetRightBarline();
  if (!barline) return;
  int32_t style = kStyleRegular;
  int32_t repeat = kRepeatNone;
  int32_t times = CBarlineChunk::kDefaultRepeatCount;
  for (const CRVXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == "bar-style") style = BarStyleCode(child->Text());
    if (child->GetName() == "ending") {
      ReadEnding(*child, barline, location == "left");
      continue;
    }
    if (child->GetName() != "repeat") {
      if (child->GetName() != "bar-style") Skip(element, *child);
      continue;
    }
    std::string text;
    if (child->GetAttribute("direction", text)) {
      if (text == "backward") repeat = kRepeatBackward;
      if (text == "forward") repeat = kRepeatForward;
    }
    if (child->GetAttribute("times", text) && ToInt(text) > 0) times = ToInt(text);
  }
  barline->SetParam(kBarlineKind, BarlineKindAfter(style, repeat, barline->GetKind()));
  if (repeat == kRepeatForward && style != kStyleLightHeavy) barline->ChangeParam(*m_transaction, kBarlineRepeatCount, times);
}

void CMusicXmlImport::ReadEnding(const CRVXmlElement& element, CBarlineChunk* barline, bool left) {
  std::string type;
  std::string numbers;
  element.GetAttribute("type", type);
  element.GetAttribute("number", numbers);
  if (type == "start") {
    // "1, 2" or "1 2": the passes the ending is played in; a bracket starts
    // only at the left barline of its first bar.
    uint32_t mask = 0;
    const char* at = numbers.c_str();
    while (*at != '\0') {
      char* end = nullptr;
      const long number = std::strtol(at, &end, 10);
      if (end == at) {
        ++at;
        continue;
      }
      if (number >= 1 && number <= kMostEndingNumber) mask |= 1u << (number - 1);
      at = end;
    }
    if (mask == 0 || !left) {
      NoteUnread("ending \"" + numbers + "\"");
      return;
    }
    barline->SetEndingNumbersDirect(mask);
  } else if (type == "stop" || type == "discontinue") {
    // The barline closes the ending; a discontinued one shows no hook, and
    // is closed once the part is read if the play order needs it closed.
    if (left) {
      NoteUnread("ending closed at the left barline");
      return;
    }
    if (type == "stop") {
      barline->SetEndingCloseDirect(true);
    } else {
      m_discontinued.push_back(barline);
    }
  } else {
    NoteUnread("ending of type \"" + type + "\"");
  }
}

void CMusicXmlImport::ReadPrint(const CRVXmlElement& element, int32_t k) {
  std::string newPage;
  std::string newSystem;
  const bool hasNewPage = element.GetAttribute("new-page", newPage);
  element.GetAttribute("new-system", newSystem);
  CSystem* column = m_part->GetGrid()->GetSystem(k);
  CBarlineChunk* barline = column ? column->GetLeftBarline() : nullptr;
  if (!barline) return;
  if ((hasNewPage && newPage != "no") || newSystem == "yes") m_systemStarts.insert(k);
  int32_t mode = kBreakAuto;
  if (hasNewPage && newPage != "no") {
    mode = kBreakPage;
  } else if (newSystem == "no") {
    mode = kBreakGlue;
  }
  barline->ChangeParam(*m_transaction, kBarlineBreak, mode);
}

void CMusicXmlImport::CloseDiscontinuedEndings() {
  // An ending left open runs on to the part's end, which plays the same as
  // closing it while nothing after it repeats or jumps; otherwise it keeps
  // its close for the play order, hook and all.
  for (CBarlineChunk* barline : m_discontinued) {
    const CSystem* column = barline->GetLeftSystem();
    const int32_t count = m_part->GetGrid()->GetSystemCount();
    bool later = false;
    for (int32_t k = column ? column->GetIndex() + 1 : count; k < count && !later; ++k) {
      const CSystem* next = m_part->GetGrid()->GetSystem(k);
      for (const CBarlineChunk* line : {next ? next->GetLeftBarline() : nullptr, next ? next->GetRightBarline() : nullptr}) {
        if (line && (line->GetEndingNumbers() != 0 || line->GetEndingClose() || line->GetKind() >= kBarlineRepeatStart ||
                     line->GetJumpCount() > 0)) {
          later = true;
        }
      }
    }
    if (later) barline->SetEndingCloseDirect(true);
  }
  m_discontinued.clear();
}
