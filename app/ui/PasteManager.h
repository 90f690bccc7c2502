#pragma once
// The program's paste buffer of score material: what Copy and Cut of any
// score window put there, and what the next paste click of any score window
// takes. It lives for the whole run, so that it outlives the documents it
// came from.

class CScoreClipboard;

CScoreClipboard& ThePasteManager();
