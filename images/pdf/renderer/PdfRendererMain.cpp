// The program that draws a PDF file's pages for the program that started
// it, which follows it through a pipe and stops it when a page takes too
// long.

#include "images/pdf/PdfToTiff.h"

int main(int argc, char** argv) { return RunPdfRenderer(argc, argv); }
