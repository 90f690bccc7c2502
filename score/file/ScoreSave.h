#pragma once
// Saving a score file, with the reason when it cannot be saved.

#include <string>

class CScore;

// Writes the score as a score file, as CScore::SaveZidFile does; when it
// cannot, the file that was there is kept and `why` tells the user why.
[[nodiscard]] bool SaveScoreFile(const CScore& score, const std::string& path, std::string& why);
