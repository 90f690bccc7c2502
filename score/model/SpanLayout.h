#pragma once
// Spans laid out again once the bar columns they cross were spaced anew.

class CScore;

// Every span of every staff of the score takes the places its ends have now:
// beams, tuplets, hairpins and lines follow their chords and markers.
void LayOutSpans(CScore& score);
