// The PDF printers known by name: which are there, the driver option's
// default that follows them, and the document made on the chosen one; on a
// print server of the test's own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/application/Varentolio4App.h"
#include "app/settings/PropertyItemKinds.h"
#include "app/settings/PropertySet.h"
#include "platform/printing/Printers.h"
#include "platform/registry/RegistryFile.h"
#include "support/ScratchCupsServer.h"
#include "support/ScratchUserFolders.h"

namespace {

class PdfPrintersTest : public ::testing::Test {
 protected:
  PdfPrintersTest() : m_registry(m_folders.Root() / "settings.ini") {}
  // Start-up's order: the printers, then the options.
  std::unique_ptr<CVarentolio4App> StartApp() {
    auto app = std::make_unique<CVarentolio4App>(&m_registry);
    app->DetectPdfPrinters();
    app->DeclareOptions();
    return app;
  }
  static void SetOtherPrinter(CVarentolio4App& app, const std::string& name) {
    static_cast<CPropertyItem_string*>(app.GetPropertySet()->GetItem(CVarentolio4App::kPdfOtherPrinterOption))
        ->SetValue(name);
  }

  ScratchUserFolders m_folders;
  CRegistryFile m_registry;
};

TEST_F(PdfPrintersTest, TheDriverDefaultFollowsThePrintersOfTheServer) {
  struct TCase {
    std::vector<std::string> queues;
    int32_t driver;
  };
  const TCase cases[] = {
      {{}, 0},
      {{"PDFCreator"}, 3},
      {{"PDFCreator", "PDF995", "Office"}, 2},
      // Names are compared exactly; the print system's queue names hold no
      // spaces, so "CutePDF Writer" cannot be among them.
      {{"pdfcreator", "CutePDF_Writer", "PDF995x"}, 0},
  };
  for (const TCase& c : cases) {
    CScratchCupsServer server(c.queues);
    if (!server.Problem().empty()) GTEST_SKIP() << "no print server of the test's own: " << server.Problem();
    const std::unique_ptr<CVarentolio4App> app = StartApp();
    EXPECT_EQ(app->GetPropInt(CVarentolio4App::kPdfDriverOption), c.driver) << c.queues.size() << " queues";
  }
}

TEST_F(PdfPrintersTest, ThePrinterDocumentIsMadeOnTheChosenPrinterOnly) {
  CScratchCupsServer server({"PDFCreator", "Office"});
  if (!server.Problem().empty()) GTEST_SKIP() << "no print server of the test's own: " << server.Problem();
  const std::unique_ptr<CVarentolio4App> app = StartApp();
  ASSERT_EQ(app->GetPropInt(CVarentolio4App::kPdfDriverOption), 3);
  std::unique_ptr<CPrinterDC> printer = app->CreatePdfPrinterDC();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->GetPrinterName(), "PDFCreator");
  const int job = printer->EndDoc("Score");
  EXPECT_GT(job, 0);
  EXPECT_TRUE(std::filesystem::exists(server.JobDocument(job)));

  // "Other" names the printer; a name that is not there gives none.
  ASSERT_TRUE(app->SetPropInt(CVarentolio4App::kPdfDriverOption, 4));
  SetOtherPrinter(*app, "Office");
  printer = app->CreatePdfPrinterDC();
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->GetPrinterName(), "Office");
  SetOtherPrinter(*app, "Elsewhere");
  EXPECT_EQ(app->CreatePdfPrinterDC(), nullptr);
  // A printer known by name that is not installed, and no choice at all.
  for (int32_t driver : {1, 0, 7}) {
    ASSERT_TRUE(app->SetPropInt(CVarentolio4App::kPdfDriverOption, driver));
    EXPECT_EQ(app->CreatePdfPrinterDC(), nullptr) << driver;
  }
}

}  // namespace
