// The question a modified document asks before it closes names the window
// it asks about, so that among several windows of one name the user can
// tell which, and brings that window forward.

#include <gtest/gtest.h>
#include <wx/docview.h>

#include <string>
#include <vector>

#include "support/RunningApp.h"
#include "support/WindowActions.h"

namespace {

class SaveQuestionWindowTest : public RunningAppTest {};

TEST_F(SaveQuestionWindowTest, AmongThreeWindowsOfOneFileTheQuestionSaysWhichAndShowsIt) {
  ASSERT_TRUE(Start(""));
  std::vector<wxDocument*> opened;
  for (int i = 0; i < 3; ++i) {
    opened.push_back(App().OpenDocumentFile(SampleScore()));
    ASSERT_NE(opened.back(), nullptr);
    Settle();
  }
  ASSERT_EQ(App().GetDocManager()->GetCurrentDocument(), opened[2]);
  opened[1]->Modify(true);
  m_dialogs.answers.push_back(wxID_NO);
  EXPECT_TRUE(opened[1]->OnSaveModified());
  EXPECT_FALSE(opened[1]->IsModified()) << "No drops the changes";
  const std::vector<std::string> messages = MessagesShown();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Do you want to save changes to Chorale.zid (window 2 of 3 with this name)?");
  Settle();
  EXPECT_EQ(App().GetDocManager()->GetCurrentDocument(), opened[1]) << "the window asked about is in front";
}

}  // namespace
