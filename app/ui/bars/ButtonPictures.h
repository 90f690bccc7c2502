#pragma once
// The button faces the program draws for itself instead of reading them
// from a picture file: the faces of the main, ZID, image, navigator and
// print preview tool boxes (ControlBarButtonFaces' ids), the two faces of
// the voice-visibility button, and the task window's choices.

#include <wx/bitmap.h>

#include <string>

// The face of the picture id, drawn at the size of its button, with
// transparent parts (an alpha channel); an invalid bitmap for an id the
// program does not draw.
wxBitmap DrawButtonPicture(int id);

// The tooltip of a tool box button whose command has no prompt of its own:
// what its picture stands for; empty for a command without a picture.
std::string ButtonPictureName(int command);
