#pragma once
// The question a modified document asks before it closes: its window is
// brought forward and named so that the user can tell which of several
// windows of one name it is (SaveQuestionName).

class wxDocument;

// Yes saves (true when the save worked), No drops the changes (true),
// Cancel keeps the document open (false); true at once for a document
// without changes.
bool AskToSaveModified(wxDocument& document);
