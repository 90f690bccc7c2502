#pragma once
// A score object's tag as text, for listing chunk kinds.

#include <string>

class CScoreObject;

// The four characters of the tag, most significant byte first ("meas").
std::string GetTagText(const CScoreObject& object);
