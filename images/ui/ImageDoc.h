#pragma once
// The image document: the pages of a TIFF or BMP file.

#include <wx/docview.h>

struct TImageList;

class CImageDoc : public wxDocument {
 public:
  ~CImageDoc() override;
  bool OnOpenDocument(const wxString& path) override;
  // Null until a file is open.
  const TImageList* GetPages() const { return m_pages; }

 private:
  TImageList* m_pages = nullptr;

  wxDECLARE_DYNAMIC_CLASS(CImageDoc);
};
