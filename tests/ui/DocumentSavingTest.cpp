// A save that writes nothing: a score saved where no file can be made, and a
// MIDI document, which holds no score. The user is told that nothing was
// saved and why, and the work stays open and modified.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ui/ScoreDocument.h"
#include "support/RunningApp.h"

namespace {

class DocumentSavingTest : public RunningAppTest {};

TEST_F(DocumentSavingTest, ASaveThatWritesNothingSaysWhy) {
  const std::filesystem::path files = Folder("files");
  std::filesystem::copy_file(SampleScore(), files / "Chorale.zid");
  std::filesystem::copy_file(std::string(TEST_DATA_DIR) + "/midi/varied-chords-four-tracks.mid", files / "Tune.mid");
  ASSERT_TRUE(Start(""));
  const struct {
    const char* opened;
    const char* savedAs;
    const char* reason;
  } cases[] = {
      {"Chorale.zid", "no such folder/Chorale.zid", "The file cannot be created"},
      {"Tune.mid", "Tune again.mid", "The MIDI document has no score to save"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    auto* document = dynamic_cast<CScoreDocument*>(App().OpenDocumentFile((files / c.opened).string()));
    ASSERT_NE(document, nullptr);
    document->Modify(true);
    m_dialogs.shown.clear();
    const std::filesystem::path target = files / c.savedAs;
    // As the Save As command does once the user has named the file.
    EXPECT_FALSE(document->wxDocument::OnSaveDocument(wxString::FromUTF8(target.string())));
    Settle();
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(std::filesystem::path(document->GetFilename().utf8_string()).filename(), c.opened);
    ASSERT_EQ(m_dialogs.shown.size(), 1u);
    const std::string& message = m_dialogs.shown[0].message;
    EXPECT_EQ(message.rfind("Warning: File save failed\n", 0), 0u) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

}  // namespace
