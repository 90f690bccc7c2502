#pragma once
// What the score view's command files share: the steps that follow most
// commands (the pages laid out again, the views updated, the palette shown
// anew) and the binders of each family of commands.

class CVarentolio4View;

// Each binds its family of commands and their update handlers on the view.
void BindNotationEditCommands(CVarentolio4View& view);
void BindDisplayOptionCommands(CVarentolio4View& view);
void BindGraphicalControllerCommands(CVarentolio4View& view);

// The score's pages laid out again (every part), then every view of the
// document updated.
void RebuildScoreViews(CVarentolio4View& view);
// Every view of the document updated.
void UpdateScoreViews(CVarentolio4View& view);
