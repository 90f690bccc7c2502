// The program's and the documents' options: declared defaults, values taken
// from the settings file, and the options dialog's layout kept as data.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/application/Varentolio4App.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertyGridPage.h"
#include "app/settings/PropertyItemKinds.h"
#include "app/settings/PropertySet.h"
#include "platform/registry/RegistryFile.h"
#include "score/file/Autosave.h"
#include "score/model/Part.h"
#include "support/ScratchUserFolders.h"

namespace {

// An application over a settings file of its own in a scratch folder, with
// the documents folder there too.
class AppOptionsTest : public ::testing::Test {
 protected:
  AppOptionsTest() : m_registry(m_folders.Root() / "settings.ini") {
    const char* old = std::getenv("XDG_DOCUMENTS_DIR");
    if (old) m_oldDocuments = old;
    ::setenv("XDG_DOCUMENTS_DIR", (m_folders.Root() / "docs").c_str(), 1);
  }
  ~AppOptionsTest() override {
    if (m_oldDocuments.empty()) {
      ::unsetenv("XDG_DOCUMENTS_DIR");
    } else {
      ::setenv("XDG_DOCUMENTS_DIR", m_oldDocuments.c_str(), 1);
    }
  }
  std::string Documents() const { return (m_folders.Root() / "docs").string() + "/"; }
  void Store(int32_t id, int32_t value) { EXPECT_TRUE(m_registry.WriteInt("Settings", OptionValueName(id), value)); }

  ScratchUserFolders m_folders;
  CRegistryFile m_registry;
  std::string m_oldDocuments;
};

enum class ESet { kProperty, kSetting };

struct TExpected {
  int32_t id;
  ESet set;
  char kind;
  double value;  // numbers, bools and colours
};

CPropertyItem* Find(const IPropertiesOwner& owner, const TExpected& e) {
  CPropertySet* set = e.set == ESet::kProperty ? owner.GetPropertySet() : owner.GetSettingsSet();
  return set ? set->GetItem(e.id) : nullptr;
}

double NumberOf(const CPropertyItem& item) {
  switch (item.GetKind()) {
    case CPropertyItem_bool::kKind: return static_cast<const CPropertyItem_bool&>(item).GetValue();
    case CPropertyItem_int::kKind: return static_cast<const CPropertyItem_int&>(item).GetValue();
    case CPropertyItem_dword::kKind: return static_cast<const CPropertyItem_dword&>(item).GetValue();
    case CPropertyItem_double::kKind: return static_cast<const CPropertyItem_double&>(item).GetValue();
  }
  return -12345;
}

}  // namespace

TEST_F(AppOptionsTest, WithNothingStoredEveryOptionHasItsDeclaredDefault) {
  CVarentolio4App app(&m_registry);
  app.InitSettings();
  const TExpected expected[] = {
      {64, ESet::kProperty, 'b', 1},         {65, ESet::kProperty, 'b', 0},
      {530, ESet::kProperty, 'b', 0},        {50, ESet::kProperty, 'i', 0},
      {51, ESet::kProperty, 'i', 0},         {49, ESet::kProperty, 'd', 4.3},
      {70, ESet::kProperty, 'i', 4},         {1553, ESet::kProperty, '2', 0xFFAAFF},
      {1567, ESet::kProperty, '2', 0xFFD639}, {1561, ESet::kProperty, '2', 0xC0FFFF},
      {1872, ESet::kProperty, 'i', 9},       {1878, ESet::kProperty, 'i', 66},
      {1291, ESet::kProperty, '2', 0x0080FF}, {1299, ESet::kProperty, '2', 0xC0C0C0},
      {769, ESet::kProperty, 'i', 0},        {539, ESet::kProperty, 'b', 1},
      {1442, ESet::kProperty, 'i', 1},       {8336, ESet::kProperty, 'i', 0},
      {8240, ESet::kProperty, 'i', 5},       {8243, ESet::kProperty, 'i', 2},
      {8214, ESet::kProperty, 'i', 100},     {8246, ESet::kProperty, 'i', 1},
      {8300, ESet::kProperty, 'i', 1},       {146, ESet::kSetting, 'i', 0},
      {196, ESet::kSetting, '2', 13369376},  {208, ESet::kSetting, '2', 0x196},
      {210, ESet::kSetting, 'i', -25},       {517, ESet::kSetting, 'b', 1},
      {1031, ESet::kSetting, 'i', 0},        {1034, ESet::kSetting, 'i', 45},
      {1044, ESet::kSetting, 'i', 35},       {1046, ESet::kSetting, 'i', 80},
      {1060, ESet::kSetting, 'i', 240},      {1336, ESet::kSetting, '2', 0x5A},
      {1347, ESet::kSetting, '2', 0xBC},     {1302, ESet::kSetting, '2', 0},
      {1441, ESet::kSetting, 'i', 2},        {784, ESet::kSetting, 'i', 6},
      {1809, ESet::kSetting, 'b', 1},        {1827, ESet::kSetting, 'b', 1},
  };
  for (const TExpected& e : expected) {
    const CPropertyItem* item = Find(app, e);
    ASSERT_NE(item, nullptr) << e.id;
    EXPECT_EQ(item->GetKind(), e.kind) << e.id;
    EXPECT_DOUBLE_EQ(NumberOf(*item), e.value) << e.id;
  }
  // The typed reads that the rest of the program makes.
  EXPECT_EQ(GetAppPropInt(50), 0);
  EXPECT_EQ(GetAppSettingInt(1282), 0);
  EXPECT_EQ(app.GetSettingString(265), "");
  EXPECT_EQ(app.GetSettingString(266), Documents());
  EXPECT_EQ(app.GetSettingString(269), Documents() + "Varentolio Sample Files");
  EXPECT_EQ(app.GetSettingString(1824), "");
  EXPECT_EQ(app.GetPropString(8213), "Times New Roman");
  EXPECT_EQ(app.GetPropertySet()->GetTitle(), "Program Preferences");
}

TEST_F(AppOptionsTest, StoredValuesReplaceDefaultsExceptForOptionsThatStartFreshEachTime) {
  Store(51, 1);     // a property, taken from the settings file
  Store(146, 7);    // a setting taken from the settings file
  Store(517, 0);    // a setting that starts at its default at every start
  Store(8240, 2);   // a score-level option
  CVarentolio4App app(&m_registry);
  app.SetDefaultPluginPath("/plugins/strings.so");
  app.InitSettings();
  EXPECT_EQ(app.GetPropInt(51), 1);
  EXPECT_EQ(app.GetSettingInt(146), 7);
  EXPECT_TRUE(app.GetSettingBool(517));
  EXPECT_EQ(app.GetPropInt(8240), 2);
  EXPECT_EQ(app.GetSettingString(1824), "/plugins/strings.so\n");
}

TEST_F(AppOptionsTest, ThePdfDriverDefaultFollowsTheInstalledPrinters) {
  using E = CVarentolio4App::EPdfPrinter;
  const struct {
    bool cute, pdf995, creator;
    int32_t driver;
  } cases[] = {{false, false, false, 0}, {false, false, true, 3}, {false, true, true, 2}, {true, true, true, 1}};
  for (const auto& c : cases) {
    CVarentolio4App app(&m_registry);
    app.SetPdfPrinterPresent(E::kCutePdf, c.cute);
    app.SetPdfPrinterPresent(E::kPdf995, c.pdf995);
    app.SetPdfPrinterPresent(E::kPdfCreator, c.creator);
    app.DeclareOptions();
    EXPECT_EQ(app.GetPropInt(8336), c.driver);
  }
  // A stored choice wins over the printers found.
  Store(8336, 4);
  CVarentolio4App app(&m_registry);
  app.SetPdfPrinterPresent(E::kCutePdf, true);
  app.DeclareOptions();
  EXPECT_EQ(app.GetPropInt(8336), 4);
}

TEST_F(AppOptionsTest, TheOptionsDialogIsLaidOutAsData) {
  CVarentolio4App app(&m_registry);
  app.InitSettings();
  const CPropertySet& set = *app.GetPropertySet();
  auto& pages = app.GetPropertySet()->GetPages();
  const int32_t titles[] = {50002, 50028, 50000, 52046, 50001, 50005, 50004, 50037, 50049, 53002, 53001, 54019};
  ASSERT_EQ(pages.size(), std::size(titles));
  int32_t n = 0;
  for (const auto& [index, page] : pages) {
    EXPECT_EQ(index, n);
    EXPECT_EQ(page->GetTitle(), titles[n++]);
  }
  // Group boxes stack down their page in declaration order.
  const auto& notifications = pages.at(6)->GetGroups();
  ASSERT_EQ(notifications.size(), 4u);
  EXPECT_EQ(notifications[2]->GetTitle(), 50007);
  EXPECT_EQ(notifications[2]->GetRect(), (TControlRect{0, 200, 500, 270}));

  // A check box edits the option declared before it.
  const CPropertyItem& recycle = *set.GetItem(64);
  ASSERT_EQ(recycle.GetControls().size(), 1u);
  EXPECT_EQ(recycle.GetMainControl(), TPropertyControl::kCheckBox);
  EXPECT_EQ(recycle.GetControls()[0].controlId, 64);
  EXPECT_EQ(recycle.GetControls()[0].texts.at(0), "Recycle");
  // A list's entries are its texts; its label is a decoration.
  const CPropertyItem& pageType = *set.GetItem(50);
  ASSERT_EQ(pageType.GetControls().size(), 2u);
  EXPECT_EQ(pageType.GetControls()[0].texts.size(), 3u);
  EXPECT_EQ(pageType.GetControls()[0].texts[1], "A4 (210 x 297 mm)");
  EXPECT_EQ(pageType.GetControls()[1].controlId, TPropertyControl::kNoStaticId);
  // A colour: its label, the button that changes it, the field that shows it.
  const CPropertyItem& error = *set.GetItem(1553);
  ASSERT_EQ(error.GetControls().size(), 3u);
  EXPECT_EQ(error.GetMainControl(), TPropertyControl::kButton);
  EXPECT_EQ(error.GetControls()[2].controlId, 1553 + 0x4000);
  // The channel labels are formatted with their channel.
  EXPECT_EQ(set.GetItem(1293)->GetControls()[0].texts.at(0), "Channel 10");
  // Kept in the set without a control, and nothing of the settings set shows.
  EXPECT_TRUE(set.GetItem(539)->GetControls().empty());
  EXPECT_NE(set.GetItem(539)->GetGroup(), nullptr);
  EXPECT_TRUE(app.GetSettingsSet()->GetPages().empty());
  const auto* scan = static_cast<const CPropertyItem_command*>(set.GetItem(217));
  EXPECT_EQ(scan->GetCommand(), 32868u);
}

TEST_F(AppOptionsTest, ADocumentStartsFromTheStoredScoreLevelValuesAndItsOwnDefaults) {
  Store(8240, 3);   // score-level: the stored value starts every new score
  Store(8320, 0);   // playback: never taken from the settings file
  Store(8260, 50);  // text symbols: never taken from the settings file
  CVarentolio4App app(&m_registry);
  app.InitSettings();
  CVarentolio4Doc doc;
  const IPropertiesOwner& options = *doc.GetProperties();
  EXPECT_EQ(options.GetPropertySet()->GetTitle(), "Document Preferences");
  EXPECT_EQ(options.GetPropInt(8240), 3);
  EXPECT_EQ(options.GetPropInt(8320), 1);
  EXPECT_EQ(options.GetPropInt(8260), 100);
  EXPECT_TRUE(options.GetPropBool(8257));
  EXPECT_FALSE(options.GetPropBool(8287));
  EXPECT_EQ(options.GetPropString(8293), "Arial");
  EXPECT_EQ(options.GetPropInt(8326), 15);
  EXPECT_EQ(options.GetSettingInt(8299), 2);
  // The document's sets are never written to the settings file.
  EXPECT_FALSE(doc.GetProperties()->GetPropertySet()->IsPersistent());
  const int32_t titles[] = {54005, 53002, 53001, 54019, 53017};
  auto& pages = options.GetPropertySet()->GetPages();
  ASSERT_EQ(pages.size(), std::size(titles));
  for (size_t i = 0; i < std::size(titles); ++i) EXPECT_EQ(pages.at(static_cast<int32_t>(i))->GetTitle(), titles[i]);
  // The randomiser's sliders show their value beside them.
  const TPropertyControl& slider = options.GetPropertySet()->GetItem(8324)->GetControls().at(0);
  EXPECT_EQ(slider.kind, TPropertyControl::kSlider);
  EXPECT_EQ(slider.companion, TPropertyControl::kValueText);
  EXPECT_EQ(slider.maximum, 50);
}

TEST_F(AppOptionsTest, WithoutAnApplicationADocumentHasTheDeclaredDefaults) {
  ASSERT_EQ(GetAppSettings(), nullptr);
  CVarentolio4Doc doc;
  const IPropertiesOwner& options = *doc.GetProperties();
  const struct {
    int32_t id;
    int32_t value;
  } cases[] = {{8240, 5}, {8242, 1}, {8243, 2}, {8244, 2}, {8245, 2}, {8208, 0}, {8224, 0}, {8320, 1}, {8321, 0}};
  for (const auto& c : cases) EXPECT_EQ(options.GetPropInt(c.id), c.value) << c.id;
  EXPECT_TRUE(options.GetPropBool(8225));
}

TEST_F(AppOptionsTest, ANewPartTakesItsPaperFromTheProgramsOptions) {
  const struct {
    int32_t storedKind, storedOrientation, kind, orientation;
  } cases[] = {{-2, -2, 0, 0}, {1, 1, 1, 1}, {2, 0, 2, 0}};
  for (const auto& c : cases) {
    if (c.storedKind >= 0) {
      Store(50, c.storedKind);
      Store(51, c.storedOrientation);
    }
    CVarentolio4App app(&m_registry);
    app.InitSettings();
    const CPart part(1);
    EXPECT_EQ(part.GetLayout().PaperKind, c.kind);
    EXPECT_EQ(part.GetLayout().Orientation, c.orientation);
  }
}

TEST_F(AppOptionsTest, WithoutADocumentsFolderTheFolderDefaultsAreEmpty) {
  // A folder that cannot be made.
  ::setenv("XDG_DOCUMENTS_DIR", "/proc/no-such-folder/Documents", 1);
  CVarentolio4App app(&m_registry);
  app.DeclareSettings();
  for (int32_t id : {266, 267, 268}) EXPECT_EQ(app.GetSettingString(id), "") << id;
  EXPECT_EQ(app.GetSettingString(269), "Varentolio Sample Files");
}

// Autosave reads two options of the program; a first start has it on, every
// tenth edit, and a stored choice (here: off) wins.
TEST_F(AppOptionsTest, AFirstStartAutosavesEveryTenthEdit) {
  {
    CVarentolio4App app(&m_registry);
    app.DeclareOptions();
    EXPECT_EQ(app.GetPropInt(CAutosave::kRuleOption), 1);
    EXPECT_EQ(app.GetPropInt(CAutosave::kActionsOption), 10);
  }
  Store(CAutosave::kRuleOption, 0);
  CVarentolio4App app(&m_registry);
  app.DeclareOptions();
  EXPECT_EQ(app.GetPropInt(CAutosave::kRuleOption), 0);
}
