#include "images/ui/ImageDoc.h"

#include "images/library/ImageFiles.h"
#include "images/library/ImageList.h"
#include "platform/ui/MessageBox.h"

wxIMPLEMENT_DYNAMIC_CLASS(CImageDoc, wxDocument);

CImageDoc::~CImageDoc() { ImageListFree(m_pages); }

bool CImageDoc::OnOpenDocument(const wxString& path) {
  int format = 0;
  TImageList* pages = LoadImageFile(path.utf8_str().data(), &format);
  if (!pages || pages->count == 0) {
    ImageListFree(pages);
    ShowMessage(path.utf8_string() + ": not a page image that can be read", EMessageIcon::kStop);
    return false;
  }
  ImageListFree(m_pages);
  m_pages = pages;
  SetFilename(path, true);
  Modify(false);
  UpdateAllViews();
  return true;
}
