#pragma once
// Spans laid out again once the bar columns they cross were spaced anew.

class CScore;

// Every span of every staff of the score takes the shape its ends give it
// now: beams, tuplets, hairpins, ties and lines follow their chords and
// markers. For a job that spaced the columns without an undo history.
void LayOutSpans(CScore& score);
