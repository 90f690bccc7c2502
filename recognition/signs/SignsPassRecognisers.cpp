// The rest and whole-note recognisers as the signs pass reaches them: each
// call builds the recogniser over the page's run-length image and stave
// table, with a profile buffer as long as the page is wide and high.

#include <cstdint>
#include <vector>

#include "recognition/page/PageState.h"
#include "recognition/signs/LateStemLists.h"
#include "recognition/signs/RestRecognizer.h"
#include "recognition/signs/SignsPassSeams.h"
#include "recognition/signs/WholeNoteRecognizer.h"
#include "recognition/signs/WholeNoteScan.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRegionList.h"

namespace {

struct TSignsPassViews {
  TStaveTable* const* holder = nullptr;
  const TStaveTable* table = nullptr;
  std::vector<uint16_t> buffer;
};

// False when the page has no stave table to recognise against.
bool ViewsOf(CLocPage& page, TSignsPassViews& views) {
  views.holder = page.GetStaveTableHolder();
  views.table = views.holder ? *views.holder : nullptr;
  if (!views.table || !page.GetRleImage()) return false;
  views.buffer.assign(static_cast<size_t>(page.GetPageWidth() + page.GetPageHeight() + 2), 0);
  return true;
}

const TPageBitmap* PageRecordOf(CLocPage& page) {
  const TPageState* state = page.GetPageState();
  return state ? &state->bitmap : nullptr;
}

}  // namespace

int ClassifyRestBox(CLocPage& page, RECT& box, int s) {
  TSignsPassViews views;
  if (!ViewsOf(page, views)) return 0;
  CLocRestRecognizer rests(&page, page.GetRleImage(), views.holder, PageRecordOf(page), views.table,
                           views.buffer.data());
  int kind = 0, aux = 0;
  return rests.Classify(box, s, kind, aux) ? kind : 0;
}

TLocRect CheckRestByNet(CLocPage& page, const TLocRect& box, int s, int& kind, int& netClass) {
  kind = 0;
  netClass = 0;
  TSignsPassViews views;
  if (!ViewsOf(page, views)) return {};
  CLocRestRecognizer rests(&page, page.GetRleImage(), views.holder, PageRecordOf(page), views.table,
                           views.buffer.data());
  const morvane::SymbolData result = rests.CheckByNet(box, &page.GetOrCreateStave(s), kind);
  if (result.width == 0 || result.height == 0) {
    kind = 0;
    return {};
  }
  netClass = result.classId;
  return TLocRect{result.x, result.y, result.width, result.height};
}

bool RecognizeWholeNoteBox(CLocPage& page, RECT& box, int s, CLocNewStems* collector) {
  TSignsPassViews views;
  if (!ViewsOf(page, views)) return false;
  WholeNoteRecognizer wholes(page.GetRleImage(), views.holder, views.table, views.buffer.data(), &page);
  CLocStave& stave = page.GetOrCreateStave(s);
  float score = 0;
  if (!wholes.RecognizeCandidate(&box, s, &score, &stave.GetParams())) return false;
  const TStaveRecord* record = stave.GetParams().GetStaveRecord();
  const int spacing = record ? record->lineSpacing : 0;
  TNoteGroup group;
  for (int i = 0; i < wholes.GetFoundCount(); ++i) {
    const RECT& found = wholes.GetFoundRect(i);
    if (IsWavyLineWindow(page, RectToOriginSize(found.left, found.top, found.right, found.bottom), spacing)) continue;
    group.push_back({found, wholes.GetFoundCode(i)});
  }
  // A box whose every head was a piece of a wavy line is left to the
  // recognisers after this one.
  if (group.empty()) return false;
  if (collector) collector->AddNoteGroup(s, group);
  return true;
}

bool CheckRestRegionCandidate(CLocPage& page, const RECT& box, int s) {
  return CLocRegionList(&page).CheckCandidate(box, s);
}
