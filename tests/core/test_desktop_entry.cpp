// The desktop menu entry the installation puts on the menu.
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString entryValue(const QString& key) {
    QFile file(QStringLiteral(VANTREL_TEST_DATA "/../../src/app/vantrel.desktop"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<unreadable>");
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return {};
}

TEST(DesktopEntry, ListsTheProgramUnderOneMainCategory) {
    // The main categories of the desktop menus: an entry under two of them is listed twice.
    const QStringList main = {"AudioVideo", "Audio",    "Video",   "Development", "Education",
                              "Game",       "Graphics", "Network", "Office",      "Science",
                              "Settings",   "System",   "Utility"};
    const QStringList categories = entryValue("Categories").split(';', Qt::SkipEmptyParts);
    QStringList mainOnes;
    for (const QString& c : categories)
        if (main.contains(c))
            mainOnes << c;
    EXPECT_EQ(mainOnes, QStringList{"Science"}) << categories.join(';').toStdString();
    // MedicalSoftware belongs under Science.
    EXPECT_TRUE(categories.contains("MedicalSoftware"));
    EXPECT_EQ(entryValue("Exec"), "vantrel");
}

} // namespace
