#include "images/ui/ImageFrame.h"

#include <wx/dcclient.h>
#include <wx/image.h>

#include <string>
#include <vector>

#include "app/application/StartupPlan.h"
#include "app/ui/RecognitionCommands.h"
#include "app/ui/TemplateMenus.h"
#include "images/library/ImageRec.h"
#include "images/ui/ImageDoc.h"

namespace {

// The grey level of a pixel of any kind the library loads.
unsigned char GreyAt(const TImageRec* record, const uint8_t* row, int x, int type, const TRgbQuad* palette) {
  switch (type) {
    case kPixelBilevel: return (row[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
    case kPixelGrey: return row[x];
    case kPixelRgb: return static_cast<unsigned char>((row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3);
    case kPixelRgba: return static_cast<unsigned char>((row[4 * x] + row[4 * x + 1] + row[4 * x + 2]) / 3);
    case kPixelPalette:
      return palette ? static_cast<unsigned char>((palette[row[x]].rgbRed + palette[row[x]].rgbGreen +
                                                   palette[row[x]].rgbBlue) / 3)
                     : row[x];
    default: (void)record; return 255;
  }
}

wxImage PageImage(const TImageRec* record) {
  const int width = ImageGetWidth(record);
  const int height = ImageGetHeight(record);
  const int type = ImageGetType(record);
  const TRgbQuad* palette = type == kPixelPalette ? ImageGetPalette(record) : nullptr;
  wxImage image(width, height, false);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = ImageGetRow(record, y);
    for (int x = 0; x < width; ++x) {
      const unsigned char grey = GreyAt(record, row, x, type, palette);
      image.SetRGB(x, y, grey, grey, grey);
    }
  }
  return image;
}

}  // namespace

bool CImageFrame::CreateFrame(CImageDocument* document, wxView* view, wxMDIParentFrame* parent) {
  if (!Create(document, view, parent, wxID_ANY, wxString())) return false;
  (void)SetTemplateMenuBar(*this);  // without menus of its own the window shows the main window's
  m_document = document;
  m_panel = new wxWindow(this, wxID_ANY);
  m_panel->Bind(wxEVT_PAINT, &CImageFrame::OnPaint, this);
  Bind(wxEVT_MENU, &CImageFrame::OnRecognition, this, static_cast<int>(kCmdRecognize));
  return true;
}

void CImageFrame::OnRecognition(wxCommandEvent& event) {
  (void)event;
  if (!m_document) return;
  (void)m_document->OnSaveModified();  // the file is offered as it stands either way
  const std::string path = m_document->GetFilename().utf8_string();
  (void)RecognisePageFiles(path.empty() ? std::vector<std::string>{} : std::vector<std::string>{path});
}

void CImageFrame::ShowPage() {
  if (m_panel) m_panel->Refresh();
}

void CImageFrame::OnPaint(wxPaintEvent& event) {
  (void)event;
  wxPaintDC dc(m_panel);
  dc.SetBackground(*wxLIGHT_GREY_BRUSH);
  dc.Clear();
  const TImageRec* page = m_document ? m_document->GetImageDoc().GetCurrentPage() : nullptr;
  if (!page) return;
  wxImage image = PageImage(page);
  const wxSize client = m_panel->GetClientSize();
  if (client.x <= 0 || image.GetWidth() <= 0) return;
  const double scale = static_cast<double>(client.x) / image.GetWidth();
  const int height = std::max(1, static_cast<int>(image.GetHeight() * scale));
  dc.DrawBitmap(wxBitmap(image.Scale(client.x, height, wxIMAGE_QUALITY_HIGH)), 0, 0);
}
