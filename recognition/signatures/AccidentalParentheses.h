#pragma once
// The parentheses around a reminder accidental: thin curved strokes about
// two spacings tall, one either side of the sign.

#include "recognition/page/RleRect.h"

class CRleImage;

// A parenthesis among columns [left, right) that crosses row y (or a row
// within a third of a spacing of it): a stroke no wider than a third of a
// spacing, one and a half to two and a half spacings tall, with white above
// and below it, bulging left when opening ("(") and right otherwise (")").
// Staff and ledger lines that cross the whole window do not end it. Its box
// in out.
bool FindParenthesis(const CRleImage& rle, int left, int right, int y, int spacing, bool opening, TRleRect& out);
