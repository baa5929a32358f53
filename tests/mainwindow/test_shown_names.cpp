// Stored names in the lists and titles that show them: a direction override, a line end or a name of
// thousands of characters stays inside its own field of one line, whichever way the name is shown.
#include "MainWindowFixture.h"
#include "cases/CaseText.h"
#include "cases/LocCli.h"
#include "cases/frmImport.h"
#include "common/ListItems.h"
#include "diagnosis/Generator.h"
#include "platform/PlainTextLabel.h"

#include <QAction>
#include <QListView>
#include <functional>

namespace {

class ShownNamesTest : public MainWindowFixture {
protected:
    void addCase(int caseNo, const QString& surname, const QString& animal, const QString& breed) {
        database()->Execute("INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Breed, Species, Sex, Size, "
                            "Telephone) VALUES (?, ?, ?, ?, 'D', 'M', 'L', '555')",
                            {caseNo, surname, animal, breed});
    }

    // The locator's lines that end with the case's number, with every case listed.
    static QModelIndexList locatorRowsOf(int caseNo) {
        LocCli& locator = Forms::get<LocCli>();
        locator.Data1->DatabaseName = DatabasePath;
        locator.Data1->Refresh();
        locator.LoadList_Click();
        return findRows(locator.ClientListing, QStringLiteral("(CASE:%1)").arg(caseNo), Qt::MatchEndsWith);
    }

    // Opens a case from the locator, as a double click on its line does.
    void openFromLocator(int caseNo) {
        const auto found = locatorRowsOf(caseNo);
        ASSERT_EQ(found.size(), 1);
        LocCli& locator = Forms::get<LocCli>();
        locator.ClientListing->setCurrentIndex(found[0]);
        locator.ClientListing_DblClick();
    }

    static QString locatorLine(int caseNo) {
        const auto found = locatorRowsOf(caseNo);
        const QString line = found.size() == 1 ? found[0].data().toString() : QStringLiteral("<not listed>");
        Forms::unload<LocCli>();
        return line;
    }
};

// What a shown text must be: no direction control, no line end but those the program put between the lines
// it makes, and every line of a bounded length.
void expectPlain(const QString& shown, int lineCount, const QString& way) {
    SCOPED_TRACE(way.toStdString());
    const QStringList lines = shown.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.size(), lineCount) << shown.left(300).toStdString();
    for (const QString& line : lines) {
        EXPECT_LE(line.size(), PlainTextLabelLineLength);
        for (QChar c : line) {
            const char16_t u = c.unicode();
            EXPECT_FALSE((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) << int(u);
            EXPECT_FALSE(u == '\n' || u == '\r' || u == '\v' || u == '\f' || u == 0x85 || u == 0x2028 ||
                         u == 0x2029)
                << int(u);
        }
    }
}

TEST_F(ShownNamesTest, EveryListLineAndTitleShowsAStoredNameAsOnePlainLine) {
    const QString longName(20000, QLatin1Char('W'));
    const struct {
        int caseNo;
        QString surname, animal, breed;
        QString names; // the names as a title shows them
    } cases[] = {
        {12, QString::fromUtf8("Smith\u202E"), "Re\r\nx", QString::fromUtf8("Lab\u2029rador"), "Re x Smith"},
        {13, longName, QString::fromUtf8("\u2066Bo\u2069\nnes"), "Pug\u202B",
         "Bo nes " + longName.left(PlainTextLineLength - 1) + QChar(0x2026)},
    };
    for (const auto& c : cases)
        addCase(c.caseNo, c.surname, c.animal, c.breed);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.caseNo);
        openCase(1, "D", "M");
        const QString line = locatorLine(c.caseNo);
        expectPlain(line, 1, "locator line");
        EXPECT_TRUE(line.endsWith(QStringLiteral("(CASE:%1)").arg(c.caseNo))) << line.toStdString();

        // The locator asks before it deletes the case, naming it (the main window shows another case).
        dialogs->answerMsgBox(Dialogs::vbNo);
        LocCli& locator = Forms::get<LocCli>();
        locator.Data1->DatabaseName = DatabasePath;
        locator.Data1->Refresh();
        locator.LoadList_Click();
        locator.ClientListing->setCurrentIndex(
            findRows(locator.ClientListing, line, Qt::MatchExactly).value(0));
        locator.DeleteCase_Click();
        ASSERT_FALSE(dialogs->texts().isEmpty());
        expectPlain(dialogs->texts().first(), 1, "deletion question");
        dialogs->clear();
        Forms::unload<LocCli>();

        openFromLocator(c.caseNo);
        ASSERT_EQ(w->Data1->recordset()->Field("CaseNo").toInt(), c.caseNo);
        const QString recent = w->RecentCli[1]->text();
        expectPlain(recent, 1, "recent-case caption");
        EXPECT_EQ(recent, QStringLiteral("Case# %1, ").arg(c.caseNo) + c.names);
        expectPlain(w->CliDetails->text(), 5, "client details");
        EXPECT_TRUE(w->CliDetails->text().startsWith(c.names + "\r\n"));

        Generator& g = Forms::get<Generator>();
        expectPlain(g.Caption(), 1, "generator title");
        EXPECT_EQ(g.Caption(), QStringLiteral("Case# %1 ").arg(c.caseNo) + c.names);
        Forms::unload<Generator>();

        const QStringList renumbered =
            RenumberedCaseLines({{QVariant(c.surname), 40 + c.caseNo, c.surname, c.animal}});
        ASSERT_EQ(renumbered.size(), 1);
        expectPlain(renumbered[0], 1, "import's renumbered list");

        // The client details the import's Return shows.
        const QString details = ImportReturnDetails(
            *database()->OpenRecordset("SELECT * FROM CLIENT WHERE CaseNo = ?", {c.caseNo}), " 3yrs  0mths");
        expectPlain(details, 4, "client details after an import");
        EXPECT_TRUE(details.startsWith(c.names + "\r\n")) << details.left(300).toStdString();

        expectPlain(
            StoredRecentCaption(RecentCaseCaption(int16_t(c.caseNo), {}, {}) + c.animal + " " + c.surname), 1,
            "recent-case caption kept in the settings");
    }

    // The label itself keeps its lines, and shows each as one plain line.
    PlainTextLabel label(QString::fromUtf8("a\u202Eb\r\n") + longName + "\nc\u2028d");
    EXPECT_EQ(label.text(), "ab\r\n" + longName.left(PlainTextLabelLineLength - 1) + QChar(0x2026) + "\nc d");
}

} // namespace
