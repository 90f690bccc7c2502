#pragma once
// The image document: the pages of a TIFF or BMP file.

#include <wx/docview.h>

#include "images/library/ImageList.h"

class CImageDoc : public wxDocument {
 public:
  bool OnOpenDocument(const wxString& path) override;
  // Null until a file is open.
  const TImageList* GetPages() const { return m_pages.get(); }

 private:
  TImageListPtr m_pages;

  wxDECLARE_DYNAMIC_CLASS(CImageDoc);
};
