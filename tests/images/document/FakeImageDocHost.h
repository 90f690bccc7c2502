/*
 * Stands in for the user and the windows around an image document. Questions and reports are
 * stored in public members, which a test reads after it has driven the document. Save dialogs are
 * answered from a queue the test fills beforehand, the other questions from single preset values.
 * Nothing is cleared between calls, so a test that reuses a host resets what it counts.
 */
#pragma once
// An image document host that records what the document asked of the user
// and answers from a script.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "images/document/ImageDoc.h"

class CFakeImageDocHost : public IImageDocHost {
 public:
  std::vector<long> messages;
  std::vector<TSaveDialogRequest> saveRequests;
  std::deque<std::optional<TSaveDialogAnswer>> saveAnswers;
  std::vector<std::filesystem::path> overwriteQuestions;
  // False declines the replacement unless a test says otherwise.
  bool overwriteAnswer = false;
  std::vector<std::filesystem::path> opened;
  std::vector<std::filesystem::path> existingQuestions;
  EExistingTiff existingAnswer = EExistingTiff::kCancel;
  std::vector<std::string> errors;
  int progressShown = 0;
  int progressEnded = 0;
  // Progress reports after which Cancel is pressed; -1 never.
  int cancelAfter = -1;
  int progressReports = 0;
  // Back at 0 once each wait begun has also been ended, on failing paths too.
  int waitDepth = 0;
  int updates = 0;

  void ShowMessage(long stringId, bool warning) override {
    (void)warning;
    messages.push_back(stringId);
  }
  std::optional<TSaveDialogAnswer> AskSavePath(const TSaveDialogRequest& request) override {
    saveRequests.push_back(request);
    // An empty queue acts as a cancelled dialog.
    if (saveAnswers.empty()) return std::nullopt;
    std::optional<TSaveDialogAnswer> answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }
  bool ConfirmOverwrite(const std::filesystem::path& path) override {
    overwriteQuestions.push_back(path);
    return overwriteAnswer;
  }
  void OpenDocumentFile(const std::filesystem::path& path) override { opened.push_back(path); }
  void UpdateAllViews() override { ++updates; }
  void DropViewSelections() override {}
  void SetWaitStatus(bool waiting) override { waitDepth += waiting ? 1 : -1; }
  void ShowImageToolBars() override {}
  void AddToRecentFiles(const std::filesystem::path& path) override { (void)path; }
  EExistingTiff AskExistingTiff(const std::filesystem::path& tiffPath) override {
    existingQuestions.push_back(tiffPath);
    return existingAnswer;
  }
  void BeginProgress(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath) override {
    (void)pdfPath;
    (void)tiffPath;
    ++progressShown;
  }
  void EndProgress() override { ++progressEnded; }
  bool ShowProgress(int pagesDone, int pageCount) override {
    (void)pagesDone;
    (void)pageCount;
    ++progressReports;
    // The report is counted first: with cancelAfter 0 the first one already cancels, with 2 the
    // third does.
    return cancelAfter < 0 || progressReports <= cancelAfter;
  }
  void ShowError(long stringId, const std::string& detail) override {
    // Also listed with the plain messages, so one vector shows both kinds in order.
    messages.push_back(stringId);
    errors.push_back(detail);
  }
};
