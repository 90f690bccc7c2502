// The printers as the print system lists them, and a document printed on one
// of them: on a print server of the test's own.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/DeviceContext.h"
#include "platform/printing/Printers.h"
#include "support/ScratchCupsServer.h"

namespace {

#define SKIP_WITHOUT(server) \
  if (!(server).Problem().empty()) GTEST_SKIP() << "no print server of the test's own: " << (server).Problem()

TEST(PrintersTest, TheServersQueuesAreListedAndNoServerListsNone) {
  {
    CScratchCupsServer server({"PDFCreator", "Office_Laser"});
    SKIP_WITHOUT(server);
    EXPECT_EQ(EnumLocalPrinters(), (std::vector<std::string>{"Office_Laser", "PDFCreator"}));
  }
  {
    CScratchCupsServer server({});
    SKIP_WITHOUT(server);
    EXPECT_TRUE(EnumLocalPrinters().empty());
  }
  UsePrintServer("/nonexistent/cups.sock");
  EXPECT_TRUE(EnumLocalPrinters().empty());
  UsePrintServer("");
}

TEST(PrintersTest, ADocumentOnAQueueReachesItsSpoolAsPdfPages) {
  CScratchCupsServer server({"PDFCreator"});
  SKIP_WITHOUT(server);
  // Only a printer that exists, by its exact name, takes a document.
  EXPECT_EQ(CPrinterDC::Create("PDFCreato"), nullptr);
  EXPECT_EQ(CPrinterDC::Create("pdfcreator"), nullptr);
  std::unique_ptr<CPrinterDC> printer = CPrinterDC::Create("PDFCreator");
  ASSERT_NE(printer, nullptr);
  printer->GetDC().FillSolidRect({72, 72, 144, 144}, 0x000000);
  printer->EndPage();
  printer->GetDC().FillSolidRect({10, 10, 20, 20}, 0x0000FF);
  const int job = printer->EndDoc("Score");
  ASSERT_GT(job, 0);
  std::ifstream spooled(server.JobDocument(job), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(spooled)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 5u);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  // Two pages were drawn.
  EXPECT_NE(bytes.find("/Count 2"), std::string::npos);
  // Once ended, the document takes no more.
  EXPECT_EQ(printer->EndDoc("again"), 0);
}

}  // namespace
