#include "core/Globals.h"
#include "core/Main.h"
#include "mainwindow/ECGTrace.h"
#include "platform/FakeDialogs.h"
#include "platform/Forms.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every start begins with no settings file and no data folder, as on a fresh machine.
class StartProcedure : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(Settings::fileName(QStringLiteral("Vantrel")));
        QDir(defaultDataFolder()).removeRecursively();
        resetSharedState();
    }
    void TearDown() override {
        Forms::unloadAll();
        resetSharedState();
    }
    static void save(const char* section, const char* key, const QString& value) {
        Settings::SaveSetting("Vantrel", section, key, value);
    }
    FakeDialogs dialogs;
};

} // namespace

TEST_F(StartProcedure, FirstStartUsesTheDataFolderAndCreatesItsFiles) {
    Main();
    const QString folder = defaultDataFolder();
    EXPECT_TRUE(folder.endsWith("/Vantrel/"));
    EXPECT_EQ(AppFolder, folder);
    EXPECT_EQ(DbFolder, folder);
    EXPECT_EQ(LinkedMode, "0");
    EXPECT_EQ(DatabasePath, folder + "Tavrin.db");
    EXPECT_EQ(HelpFilePath, folder + "Tavrin.html");
    EXPECT_EQ(EditionSuffix, "NW");
    EXPECT_TRUE(WinDir.endsWith('/'));
    for (const char* name : {"Tavrin.db", "Tavrin.html", "Zelvar Local Web.htm"})
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name;
    EXPECT_EQ(Forms::get<ECGTrace>().Caption(), "Vantrel Vet 2.0.35 NW");
    EXPECT_TRUE(Forms::get<ECGTrace>().NetWorkECG->isEnabled());
    EXPECT_TRUE(Forms::get<ECGTrace>().DataLocn->isEnabled());
    // Reading the settings created none of them.
    EXPECT_FALSE(QFileInfo::exists(Settings::fileName(QStringLiteral("Vantrel"))) &&
                 QSettings(Settings::fileName(QStringLiteral("Vantrel")), QSettings::IniFormat)
                     .contains("Paths/AppPath"));
    EXPECT_EQ(RateLimit, 160.0f);
    EXPECT_EQ(QrsLimit, 55.0f);
    EXPECT_EQ(RHeightLimit, 2.75f);
}

TEST_F(StartProcedure, ExistingFilesAreNeverOverwritten) {
    const QString folder = defaultDataFolder();
    QDir().mkpath(folder);
    QFile page(folder + "Zelvar Local Web.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>our own links</p>");
    page.close();
    Main();
    QFile again(folder + "Zelvar Local Web.htm");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "<p>our own links</p>");
}

TEST_F(StartProcedure, FolderSettingsAreUsedAsStored) {
    QTemporaryDir other;
    const QString withoutSlash = other.path() + "/cases";
    save("Paths", "AppPath", other.path() + "/");
    save("Paths", "DBFPath", withoutSlash);
    save("LinkData", "Linked", "abc");
    Main();
    EXPECT_EQ(DatabasePath, withoutSlash + "Tavrin.db");
    EXPECT_EQ(HelpFilePath, other.path() + "/Tavrin.html");
    EXPECT_EQ(LinkedMode, "abc");
    // A database folder named by the settings is never given a new database of its own accord, and the
    // missing file is reported, not a crash.
    EXPECT_FALSE(QFileInfo::exists(DatabasePath));
    bool reported = false;
    for (const DialogRecord& r : dialogs.records)
        reported |= r.text.contains("Tavrin.db");
    EXPECT_TRUE(reported);
}

TEST_F(StartProcedure, AFileThatIsNoDatabaseIsReported) {
    QTemporaryDir other;
    save("Paths", "DBFPath", other.path() + "/");
    QFile bogus(other.path() + "/Tavrin.db");
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("this is not a database");
    bogus.close();
    Main();
    bool reported = false;
    for (const DialogRecord& r : dialogs.records)
        reported |= r.kind == "MsgBox" && r.text.contains("Tavrin.db");
    EXPECT_TRUE(reported);
}
