#pragma once
// The running program with the sample score open in its one view: what the
// window tests of the score view start from.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/EMFFrame.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "support/RichSampleScore.h"
#include "support/RunningApp.h"
#include "support/ScreenShot.h"

class OpenScoreViewTest : public RunningAppTest {
 protected:
  void SetUp() override { OpenSample(true); }

  // A maximised frame has room for a page's width and some of its height.
  void OpenSample(bool maximise) { OpenScoreFile(SampleScore(), maximise); }

  // The rich sample score, saved and opened as the user opens a file.
  void OpenRichSampleScore() {
    const std::string path = Folder("docs") + "/Rich.zid";
    {
      // The sample's document installs options of its own while it lives,
      // and the store it found when it goes: it goes before the program
      // installs its settings.
      const std::unique_ptr<FileDocument> sample = MakeRichSampleDocument();
      const std::vector<uint8_t> bytes = ScoreBytes(*sample->score);
      std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    }
    OpenScoreFile(path, false);
  }

  void OpenScoreFile(const std::string& path, bool maximise) {
    ASSERT_TRUE(Start(path));
    const wxDocVector documents = App().GetDocManager()->GetDocumentsVector();
    ASSERT_EQ(documents.size(), 1u);
    m_document = dynamic_cast<CScoreDocument*>(documents[0]);
    ASSERT_NE(m_document, nullptr);
    m_view = dynamic_cast<CVarentolio4View*>(m_document->GetFirstView());
    ASSERT_NE(m_view, nullptr);
    ASSERT_NE(m_view->GetController(), nullptr);
    ASSERT_NE(m_view->GetWindow(), nullptr);
    if (!maximise) return;
    m_view->GetScoreFrame()->Maximize();
    Settle();
  }

  // The view's window as drawn now, kept under the name.
  wxImage Shot(const std::string& name) {
    m_view->GetWindow()->Refresh(false);
    m_view->GetWindow()->Update();
    Settle();
    return ScreenShotOf(*m_view->GetWindow(), name);
  }

  // The undo history's labels, the next undo first.
  std::vector<std::string> UndoLabels() {
    std::vector<std::string> labels;
    m_document->GetDoc().GetUndoHistory().FillList(labels, cmd::kUndo);
    return labels;
  }

  CScoreDocument* m_document = nullptr;
  CVarentolio4View* m_view = nullptr;
};
