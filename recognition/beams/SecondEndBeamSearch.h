#pragma once
// The localisers' second beam search at a stem's ends: one proposed beam
// line for each end, weighed against the line traced from that end.

class CLocPage;
class CLocStem;
class CStaveParams;
struct TLocBeamLine;

void SecondEndBeamSearch(const CLocStem& stem, CLocPage* page, CStaveParams* params, TLocBeamLine& end0,
                         TLocBeamLine& end1);
