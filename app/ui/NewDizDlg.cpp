/*
 * Fills in the description of a new score on construction, so it can be read without the dialog
 * being shown; running the dialog adds only a line of text and the two buttons.
 */
#include "app/ui/NewDizDlg.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "notation/ClefChunk.h"

namespace {

// Layout units: a staff space of 4.8 points and 36 points around a staff.
constexpr int32_t kLineSpacing = 48;
constexpr int32_t kStaffSpacing = 360;
// At ten units to the point, 500 is 50 points.
constexpr int32_t kSystemSpacing = 500;

}  // namespace

CNewDizDlg::CNewDizDlg(wxWindow* parent) : wxDialog(parent, kTemplateId, "New Score") {
  m_info.templateIndex = TNewScoreInfo::kCustomTemplate;
  TPartInfo& part = m_info.part;
  part.staffCount = 2;
  part.lineCount = 3;
  part.barsPerLine = 4;
  part.lineSpacing = kLineSpacing;
  part.staffSpacing = kStaffSpacing;
  part.systemSpacing = kSystemSpacing;
  // All staves get the treble clef first and then index 1 the bass clef; in the other order the
  // fill would wipe out the bass.
  part.clefs.fill(CClefChunk::kTreble);
  part.clefs[1] = CClefChunk::kBass;
}

int CNewDizDlg::RunModal() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(this, wxID_ANY, "A piano score of two staves, three lines of four bars."), 0,
             wxALL, 10);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(sizer);
  return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}
