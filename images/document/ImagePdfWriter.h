#pragma once
// The pages of an image document as a PDF file, one page image to a PDF
// page at the page's own resolution, so no PDF printer is needed.

#include <filesystem>

class CImageDoc;

// False when a page cannot be drawn or the file cannot be written; a file
// left half written is removed.
[[nodiscard]] bool SavePagesAsPdf(const CImageDoc& doc, const std::filesystem::path& path);
