// The page's hand-over to the page builder, one step a kind of symbol. The
// order matters: the barlines cut the systems into the measures that
// everything else is stored in; clefs, keys and time signatures push back
// where each measure's notes begin; the beams exist before the stems'
// chords join them; the arpeggios look for chords already stored; and the
// long marks, grace notes and lines find the columns they hang on.

#include "recognition/texts/LocTextLines.h"
#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/symbols/LocPage.h"

namespace {

using TPageEmitStep = void (*)(CLocPage&, CScoreCursor*, int);

template <auto Manager>
void EmitPageManager(CLocPage& page, CScoreCursor* cursor, int slot) {
  (page.*Manager).EmitAll(cursor, slot);
}

void EmitPageLongMarks(CLocPage& page, CScoreCursor* cursor, int slot) {
  if (CLocLongMarks* marks = page.GetLongMarks()) marks->EmitAll(cursor, slot);
  // The octave lines go with the long marks, which have asked by now
  // whether an arc of theirs was one.
  page.octaveLines.EmitOctaveLines(cursor, slot);
}

// The managers of guitar tablature, guitar chords, texts, ossias and
// rejected ink hand nothing on, nor do the dynamics without a letter of
// their own in the score (pppp, ppp, fff, ffff, sf, sfz). The text lines
// go after the long pedals, when every note has its time column.
constexpr TPageEmitStep kPageEmission[] = {
    EmitPageManager<&CLocPage::barlines>,
    EmitPageManager<&CLocPage::keySigns>,
    EmitPageManager<&CLocPage::timeSigns>,
    EmitPageManager<&CLocPage::clefs>,
    EmitPageManager<&CLocPage::beams>,
    [](CLocPage& page, CScoreCursor* cursor, int slot) { page.EmitStems(cursor, slot); },
    EmitPageManager<&CLocPage::rests>,
    [](CLocPage& page, CScoreCursor* cursor, int slot) { page.arpeggios.EmitAll(cursor, slot); },
    EmitPageManager<&CLocPage::pedalPed>,
    EmitPageManager<&CLocPage::pedalStar>,
    EmitPageManager<&CLocPage::dynamicPP>,
    EmitPageManager<&CLocPage::dynamicP>,
    EmitPageManager<&CLocPage::dynamicMP>,
    EmitPageManager<&CLocPage::dynamicFP>,
    EmitPageManager<&CLocPage::dynamicMF>,
    EmitPageManager<&CLocPage::dynamicF>,
    EmitPageManager<&CLocPage::dynamicFF>,
    EmitPageLongMarks,
    EmitPageManager<&CLocPage::jumps>,
    EmitPageManager<&CLocPage::multiMeasureRests>,
    EmitPageManager<&CLocPage::graceNotes>,
    EmitPageManager<&CLocPage::measureRepeats>,
    EmitPageManager<&CLocPage::longPedals>,
    [](CLocPage& page, CScoreCursor* cursor, int slot) { page.GetTextLines().EmitAll(cursor, slot); },
    EmitPageManager<&CLocPage::trills>,
    EmitPageManager<&CLocPage::fingerings>,
};

}  // namespace

void CLocPage::EmitAll(CScoreCursor* cursor, int slot) {
  if (!cursor) return;
  for (const TPageEmitStep step : kPageEmission) step(*this, cursor, slot);
}
