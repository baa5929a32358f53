// Settings: one INI file per application, defaults, names with blanks, and reads that create nothing.
#include "common/UnreadableFile.h"
#include "platform/AppError.h"
#include "platform/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Settings, FileIsPerApplicationInTheUsersConfigFolder) {
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    EXPECT_EQ(Settings::fileName("Vantrel"), folder + "/Vantrel.ini");
    EXPECT_EQ(Settings::fileName("Lumetra"), folder + "/Lumetra.ini");
}

TEST(Settings, ReadingAMissingSettingGivesTheDefaultAndCreatesNothing) {
    const QString path = Settings::fileName("ReadOnlyApp");
    EXPECT_EQ(Settings::GetSetting("ReadOnlyApp", "Paths", "AppPath", "None"), "None");
    EXPECT_EQ(Settings::GetSetting("ReadOnlyApp", "Paths", "AppPath"), "");
    EXPECT_FALSE(QFileInfo::exists(path));

    Settings::SaveSetting("ReadOnlyApp", "Options", "Disclaimer", "1");
    const QByteArray before = contents(path);
    EXPECT_EQ(Settings::GetSetting("ReadOnlyApp", "Recent", "Case 1", "x"), "x");
    EXPECT_EQ(Settings::GetSetting("ReadOnlyApp", "Options", "Other", "0"), "0");
    EXPECT_EQ(contents(path), before);
}

TEST(Settings, SavedValuesReadBackExactly) {
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Recent", "Case 1", " 12 Smith, Rex"}, // blank in the key, leading blank and comma in the value
        {"Paths", "AppPath", "/home/vet/Vantrel 2/"},
        {"Link Data", "Linked", "0"}, // blank in the section
        {"Options", "Disclaimer", ""},
        {"General", "Key", "general section"},
    };
    for (const auto& c : cases)
        Settings::SaveSetting("RoundTrip", c.section, c.key, c.value);
    for (const auto& c : cases)
        EXPECT_EQ(Settings::GetSetting("RoundTrip", c.section, c.key, "default"), c.value) << c.key;
    // Another application's file holds its own values.
    EXPECT_EQ(Settings::GetSetting("RoundTripOther", "Paths", "AppPath", "None"), "None");
}

TEST(Settings, NamesMatchRegardlessOfCaseAndOverwriteInPlace) {
    Settings::SaveSetting("CaseApp", "LinkData", "Linked", "2");
    EXPECT_EQ(Settings::GetSetting("CaseApp", "linkdata", "LINKED"), "2");
    Settings::SaveSetting("CaseApp", "LINKDATA", "linked", "0");
    EXPECT_EQ(Settings::GetSetting("CaseApp", "LinkData", "Linked"), "0");
    EXPECT_EQ(QString(contents(Settings::fileName("CaseApp"))).count("inked"), 1);
}

TEST(Settings, HandWrittenValuesAreReadAsWritten) {
    QDir().mkpath(QFileInfo(Settings::fileName("HandApp")).absolutePath());
    QFile file(Settings::fileName("HandApp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; written by the installer\r\n"
               "[Paths]\r\n"
               "AppPath=/srv/a,b/\r\n"
               "DBFPath = C:\\Program Files\\Vantrel 2\\ \r\n"
               "[LinkData]\r\n"
               "Linked=2;\r\n"
               "[Recent]\r\n"
               "Case 1=Case# 1, Rex; \"Smith\" = ok\r\n"
               "Case 2=\"  quoted  \"\r\n");
    file.close();
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"Paths", "AppPath", "/srv/a,b/"},  {"Paths", "DBFPath", "C:\\Program Files\\Vantrel 2\\"},
        {"LinkData", "Linked", "2;"},       {"Recent", "Case 1", "Case# 1, Rex; \"Smith\" = ok"},
        {"Recent", "Case 2", "  quoted  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Settings::GetSetting("HandApp", c.section, c.key, "default"), c.value) << c.key;
    // Saving another value keeps the others as they were.
    Settings::SaveSetting("HandApp", "LinkData", "Linked", "0");
    for (const auto& c : cases) {
        if (QString(c.key) != "Linked") {
            EXPECT_EQ(Settings::GetSetting("HandApp", c.section, c.key, "default"), c.value) << c.key;
        }
    }
    EXPECT_TRUE(contents(Settings::fileName("HandApp")).contains("AppPath=/srv/a,b/\n"));
}

TEST(Settings, SavedValuesWithQuotesOrLineBreaksStayOnTheirLine) {
    Settings::SaveSetting("OddApp", "Recent", "Case 1", "\"quoted\"");
    Settings::SaveSetting("OddApp", "Recent", "Case 2", "Rex\n[LinkData]\nLinked=2");
    EXPECT_EQ(Settings::GetSetting("OddApp", "Recent", "Case 1"), "\"quoted\"");
    EXPECT_EQ(Settings::GetSetting("OddApp", "Recent", "Case 2"), "Rex [LinkData] Linked=2");
    EXPECT_EQ(Settings::GetSetting("OddApp", "LinkData", "Linked", "none"), "none");
}

// The file is another program's too (an installer, the practice program, a person): whatever it holds now
// is what counts, and a value it no longer holds is never written back from an earlier read.
TEST(Settings, TheFileIsReadAfreshAndOldValuesAreNeverWrittenBack) {
    const QString path = Settings::fileName("SharedApp");
    Settings::SaveSetting("SharedApp", "Options", "Disclaimer", "0");
    // Replaced for a while by something that cannot be written, then removed.
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_TRUE(Settings::cannotBeRead("SharedApp"));
    try {
        Settings::SaveSetting("SharedApp", "Recent", "Case 1", "x");
        ADD_FAILURE() << "a folder was written as the settings file";
    } catch (const AppError& e) {
        // Said to be a folder, so that the vet knows what to move out of the way.
        EXPECT_TRUE(e.description.startsWith("The settings file " + path + " is a folder, not a file."))
            << e.description.toStdString();
        EXPECT_FALSE(e.description.contains("cannot be written")) << e.description.toStdString();
    }
    QDir(path).removeRecursively();
    Settings::SaveSetting("SharedApp", "Paths", "DBFPath", "/srv/cases/");
    EXPECT_EQ(Settings::GetSetting("SharedApp", "Options", "Disclaimer", "unset"), "unset");
    EXPECT_FALSE(contents(path).contains("Disclaimer"));
    // Changed by another program in the same size, on a file system whose times are coarse (a network share):
    // read as it now stands.
    Settings::SaveSetting("SharedApp", "LinkData", "Linked", "0");
    EXPECT_EQ(Settings::GetSetting("SharedApp", "LinkData", "Linked", "unset"), "0");
    const QDateTime written = QFileInfo(path).lastModified();
    QByteArray text = contents(path);
    text.replace("Linked=0", "Linked=2");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(written, QFileDevice::FileModificationTime);
    }
    EXPECT_EQ(Settings::GetSetting("SharedApp", "LinkData", "Linked", "unset"), "2");
}

// A file that is there but cannot be read gives the defaults, and is never written over from an empty read:
// every other value in it (the practice's database folder, the recent cases) would be lost.
TEST(Settings, AFileThatCannotBeReadIsLeftAsItIs) {
    const QString path = Settings::fileName("UnreadableApp");
    Settings::SaveSetting("UnreadableApp", "Paths", "DBFPath", "/srv/cases/");
    Settings::SaveSetting("UnreadableApp", "Recent", "Case 1", "12 Rex Smith");
    const QByteArray before = contents(path);
    EXPECT_FALSE(Settings::cannotBeRead("UnreadableApp"));
    EXPECT_FALSE(Settings::cannotBeRead("NoSuchApp"));
    {
        UnreadableFile unreadable(path);
        ASSERT_FALSE(QFile(path).open(QIODevice::ReadOnly));
        EXPECT_TRUE(Settings::cannotBeRead("UnreadableApp"));
        EXPECT_EQ(Settings::GetSetting("UnreadableApp", "Paths", "DBFPath", "none"), "none");
        try {
            Settings::SaveSetting("UnreadableApp", "Recent", "Case 2", "13 Tib Jones");
            ADD_FAILURE() << "a file that cannot be read was written";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number, 75);
            EXPECT_TRUE(e.description.contains(path)) << e.description.toStdString();
            EXPECT_TRUE(e.description.contains("cannot be read")) << e.description.toStdString();
        }
    }
    EXPECT_EQ(contents(path), before);
    EXPECT_EQ(Settings::GetSetting("UnreadableApp", "Paths", "DBFPath"), "/srv/cases/");
}
