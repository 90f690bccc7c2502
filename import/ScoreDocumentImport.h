#pragma once
// Opening a MusicXML or NIFF file as a score document: the file is imported
// into a new score that the document then holds.

#include <string>

class CVarentolio4Doc;
struct TScoreImportReport;

// ".xml" and ".musicxml" (MusicXML; ".mxl", compressed MusicXML, is refused
// with the reason), ".nif" (NIFF), in any case.
bool IsMusicXmlPath(const std::string& path);
bool IsNiffPath(const std::string& path);

// A file dialog's filter list ("name|patterns|name|patterns..."), with
// "*.musicxml" beside every "*.xml" pattern: the reader takes both
// extensions of uncompressed MusicXML, and other programs write the longer
// one by default, so a filter of "*.xml" alone would hide their files.
std::string WithMusicXmlPatterns(const std::string& filters);

// By the path's extension. On success the document holds the imported score
// with its pages laid out; on failure it holds no score, and the report says
// why. A path of another kind answers false and changes nothing.
[[nodiscard]] bool OpenImportedScore(CVarentolio4Doc& document, const std::string& path, TScoreImportReport& report);
