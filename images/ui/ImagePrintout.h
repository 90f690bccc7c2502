#pragma once
// The pages of an image document on the printer, each fitted to the
// printable area with its proportions and centred.

#include <wx/print.h>

class CImageDoc;

class CImagePrintout : public wxPrintout {
 public:
  explicit CImagePrintout(const CImageDoc& doc);
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override;
  bool OnPrintPage(int page) override;

 private:
  const CImageDoc& m_doc;
};
