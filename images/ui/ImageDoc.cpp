#include "images/ui/ImageDoc.h"

#include <utility>

#include "images/library/ImageFiles.h"
#include "platform/ui/MessageBox.h"

wxIMPLEMENT_DYNAMIC_CLASS(CImageDoc, wxDocument);

bool CImageDoc::OnOpenDocument(const wxString& path) {
  int format = 0;
  TImageListPtr pages(LoadImageFile(path.utf8_str().data(), &format));
  if (!pages || pages->count == 0) {
    ShowMessage(path.utf8_string() + ": not a page image that can be read", EMessageIcon::kStop);
    return false;
  }
  m_pages = std::move(pages);
  SetFilename(path, true);
  Modify(false);
  UpdateAllViews();
  return true;
}
