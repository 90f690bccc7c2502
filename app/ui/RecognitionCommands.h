#pragma once
// The ways into a recognition: the Recognize command (32863), which asks the
// score template for a new document that recognises, and the hand-over of
// page files (scanned pages) to the Begin Recognition dialog; and what
// follows a recognition: the system report.

#include <string>
#include <vector>

class CRecogList;
class CScoreDocument;
class wxDocument;
class wxWindow;

// Binds the Recognize command on the main window and installs the
// recognise request's runner.
void InstallRecognitionCommands(wxWindow& mainWindow);

// The files' pages are listed in the Begin Recognition dialog, which then
// opens as the Recognize command opens it; the new score document, or null
// when the user cancelled or nothing was recognised.
wxDocument* RecognisePageFiles(const std::vector<std::string>& files);

// The new score's title: the first entry's text and ".zid"; ".zid" alone
// for no entry.
std::string RecognitionTitle(CRecogList& pages);
// The folder (empty for none) with one '/' before the title.
std::string RecognitionPath(const std::string& folder, const std::string& title);

// The system report of a document made by recognition, once, while option
// 8249 is on; its ticked box switches the option off. Its answers open the
// page images in the image editor (each file once) or ask the score window
// for the system with the most parts. The score window runs it once its
// document is ready.
void RunAfterRecognition(CScoreDocument& document, wxWindow* parent);
