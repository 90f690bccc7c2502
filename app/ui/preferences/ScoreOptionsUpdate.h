#pragma once
// The active score after its options or the program's changed.

// When the active view is a score view: its score renumbers its bars,
// brings its bar columns, system managers and staves up to date, its
// document takes its playback styles and its rehearsal-mark style again, the
// view's edit cursor is made valid again and every view of the document is
// updated.
void UpdateActiveScoreAfterOptions();
