#pragma once
// What a score holds, bar by bar, as plain text for a reader to look at or a
// script to compare: per part and staff, each bar's clef, key, time and
// barlines, every clef change inside it, and every chord and rest of its
// voices with duration, dots, tuplet, grace, pitches (as they sound: a tied
// head the pitch of its tie chain's first note) and the rectangle of
// the page image it was recognised from (when it was), a head tied on to
// the next marked "tied", with the words: the
// score's title and composer, each syllable sung at a column and each line
// of a free text.
//
//   std::ostringstream out;
//   DumpScore(score, out);
//
// One line a bar ("bar N ..."), then one line a symbol, indented:
//   title "Evening Hymn"
//   composer "Emma Merriment"
//   staff 1 of part 1 "Piano"
//   bar 1 clef treble key 0 time 4/4 left none right single rect 0:100,200-900,300
//     chord v1 at 0 quarter dots 0 tuplet 3:2 grace pitches 60 64 rect 0:10,20-30,40
//     rest v1 at 43008 half dots 1 fermata rect -
//     clef bass at 21504
//     lyric 1 "gen"
//     words "dolce"

#include <iosfwd>

class CScore;

void DumpScore(const CScore& score, std::ostream& out);
