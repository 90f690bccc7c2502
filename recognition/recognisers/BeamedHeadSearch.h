#pragma once
// The head search along a stem in beam mode (filled heads only, no
// accidentals or dots), which the beam clean-up runs on stems it may have to
// lengthen to their heads.

class CLocStem;
class CStaveParams;

// 1 when the stem keeps heads.
int FindStemHeadsBeamed(CLocStem& stem, CStaveParams* params);
