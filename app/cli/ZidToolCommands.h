// The commands of zidtool, one file each. Each takes the arguments after its
// own option (for the summary, the file name alone) and answers the process's
// exit code.
#pragma once

#include <memory>
#include <string>
#include <vector>

class CScore;
class CVarentolio4Doc;
struct TLoadResult;
struct TMidiToScoreOptions;
struct TPageStagesRun;

namespace zidtool {

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

int Usage();
class CStepTimer;
void PrintSummary(const std::string& path, const CScore& score);
// Writes the document's score to a score file, saying on stderr when it
// cannot.
[[nodiscard]] bool WriteScoreFile(CVarentolio4Doc& doc, const std::string& path);
// Why a file did not load, on stderr: "FILE:LINE:COLUMN: message" in a text
// file, "FILE: byte N: message" in a binary one, else "FILE: message".
void PrintLoadFailure(const std::string& path, const TLoadResult& result);

// Keeps a document the command is done with until the process ends, when its
// memory goes back to the system at once: taking a large score apart object
// by object (and laying out what each chunk leaves) costs about a tenth of
// its import. For the last use of a document in a command only.
void KeepUntilExit(std::unique_ptr<CVarentolio4Doc> doc);

// Fill a document with a score from each kind of input, saying on stderr
// why when they cannot. OpenScoreInput picks the kind by the file's
// extension: .xml, .musicxml and .mxl are MusicXML, .mid and .midi Standard MIDI
// Files, .nif NIFF files, anything else a score file.
bool ImportMusicXmlInto(CVarentolio4Doc& doc, const std::string& in);
bool ImportNiffInto(CVarentolio4Doc& doc, const std::string& in);
bool ConvertMidiInto(CVarentolio4Doc& doc, const std::string& in, CStepTimer& timer);
bool ConvertMidiInto(CVarentolio4Doc& doc, const std::string& in, CStepTimer& timer, const TMidiToScoreOptions& options);
bool OpenScoreInput(CVarentolio4Doc& doc, const std::string& in, CStepTimer& timer);

int Summarise(const std::string& path);
int DumpScoreFile(const std::vector<std::string>& args);
int WriteNewScore(const std::vector<std::string>& args);
int ImportMusicXml(const std::vector<std::string>& args);
int ImportMidi(const std::vector<std::string>& args);
// The play check of --import-midi (IN.mid SAVED.zid [LOG]): how many of the
// file's notes the saved score plays as filed.
int PlayAsFiled(const std::vector<std::string>& args);
int ImportNiff(const std::vector<std::string>& args);
int RenderPages(const std::vector<std::string>& args);
int Play(const std::vector<std::string>& args);
int DescribePageFile(const std::vector<std::string>& args);
// The stages a page ran with their times, how the page ended and what the
// localiser page held (held, one line a row) once its steps ran.
void PrintStageRun(const TPageStagesRun& run, const std::string& held);
int SaveOrRunPageState(const std::vector<std::string>& args);
int RecognisePages(const std::vector<std::string>& args);
int ListSystemTemplates(const std::vector<std::string>& args);
int ConvertPdfFile(const std::vector<std::string>& args);
int ScanPage(const std::vector<std::string>& args);
int EditScore(const std::vector<std::string>& args);
int PasteBars(const std::vector<std::string>& args);
int ClassifyPageRectangle(const std::vector<std::string>& args);
int EditMidiNote(const std::vector<std::string>& args);

}  // namespace zidtool
