// The practice-link window and the linked new case, end to end through the link socket.
#include "CaseFixture.h"
#include "LinkTestClient.h"
#include "cases/CaseDetails.h"
#include "cases/frmLink.h"
#include "core/MeasureEntry.h"
#include "core/OpenCase.h"
#include "platform/LinkServer.h"
#include "platform/OneLineLabel.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Timer.h"
#include "start/TitleForm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the practice-link window (frmLink) and the linked new case window (CaseDetails) through a
// LinkServer that listens on a socket in the fixture's temporary directory. Each test sends POKE
// lines with pokeAndWait and checks the answer given for each line. A test then looks at the
// widgets and, after Done, at the fields stored for case 2, the case created after the fixture's
// case 1. The order is always the same: the server listens, the window is set up and shown, pokes
// are sent, then a timer tick or a button press makes the window act on what was poked.
class LinkWindowTest : public CaseFixture {
protected:
    void SetUp() override {
        CaseFixture::SetUp();
        // Every poke in the test goes to this name, so a failed listen stops the test at once and
        // reports the server's own reason.
        ASSERT_TRUE(server.listen(dir.filePath("link"))) << server.errorString().toStdString();
    }
    // The answers come back in the order of the lines, one per line, all sent over a single
    // connection.
    LinkReply poke(const QStringList& lines) { return pokeAndWait(lines, server.fullServerName()); }
    // What New Case does in link mode "1": the case window connected, shown, Add New Record pressed.
    CaseDetails& openLinkedNewCase() {
        // Mode "1" alone does not open the window to pokes. The case window also refuses them with
        // mode "0" and before Add New Record, so the steps here must run in this order.
        LinkedMode = "1";
        CaseDetails& w = Forms::get<CaseDetails>();
        // All four data controls must point at the test database before Show; otherwise the window
        // would read some other database.
        for (DataControl* d : {w.Data1, w.Data2, w.Data3, w.Data4}) {
            d->DatabaseName = DatabasePath;
            d->Refresh();
        }
        w.Show();
        w.AddNewRec_Click();
        return w;
    }
    // Types the owner's and the cat's details by hand and presses Done.
    static void storeCat(CaseDetails& w) {
        // Age is not typed here. A test that wants the case stored must poke AAge first, or Done
        // asks for age data instead.
        w.SSurname->setText("Smith");
        w.AnName->setText("Rex");
        w.TelNo->setText("555");
        w.SSpecies->setEditText("Feline");
        w.Breed->setEditText("Persian");
        w.Sex->setEditText("F");
        w.Done_Click();
    }
    LinkServer server;
};

TEST(LinkGauge, StepsOfTheGauge) {
    // Each tick adds 891, and the gauge wraps after six steps: t = 6 gives 0 again, and t = 7
    // gives 891.
    const int expected[] = {0, 891, 1782, 2673, 3564, 4455, 0, 891};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(LinkGaugeTwips(t), expected[t]);
}

TEST_F(LinkWindowTest, WaitsWithTheGaugeUntilANumberIsPoked) {
    frmLink& w = Forms::get<frmLink>();
    w.Show();
    EXPECT_EQ(w.Caption(), "Vantrel");
    EXPECT_EQ(w.HiddenText->text(), "Wait");
    EXPECT_EQ(w.Timer1->Interval(), 1000);
    // Each width is the twips of the next step divided by 15 and rounded. For example, 1782 / 15 =
    // 118.8, which gives 119. The first tick already shows step 1, and the sixth tick wraps to 0.
    const int widths[] = {59, 119, 178, 238, 297, 0, 59};
    for (int width : widths) {
        w.Timer1_Timer();
        EXPECT_EQ(w.LinkGauge->width(), width);
    }
    // The label stays empty until some poke reaches the window.
    EXPECT_TRUE(w.Label1->text().isEmpty());

    // A poke of "Wait" itself does not end the wait.
    EXPECT_EQ(poke({"POKE frmLink HiddenText Wait"}).answers, QStringList("OK"));
    // Any accepted poke sets the label, even one that does not end the wait.
    EXPECT_EQ(w.Label1->text(), "Link successful");
    EXPECT_EQ(LinkedRecNoText, "Wait");
    // A tick while the text is still "Wait" keeps the window loaded.
    w.Timer1_Timer();
    EXPECT_TRUE(Forms::loaded<frmLink>());

    // Two pokes before the next tick: the later one wins.
    EXPECT_EQ(poke({"POKE frmLink HiddenText 12", "POKE frmLink HiddenText 1234"}).answers,
              QStringList({"OK", "OK"}));
    // The link text keeps only the last value poked before the tick.
    EXPECT_EQ(LinkedRecNoText, "1234");
    // The main window stays hidden while the link window waits. The tick that finds a number
    // unloads the link window and shows the main window again.
    EXPECT_FALSE(main->isVisible());
    w.Timer1_Timer();
    EXPECT_FALSE(Forms::loaded<frmLink>());
    EXPECT_TRUE(main->isVisible());
    // The window is gone: the partner is told so.
    EXPECT_EQ(poke({"POKE frmLink HiddenText 5"}).answers, QStringList("ERR topic not loaded"));
}

TEST_F(LinkWindowTest, PokedRecordNumberOpensTheLinkedCase) {
    // In mode "2", the poked number is looked up in CLIENT's LinkedRecNo, so case 7 is the one
    // that should open.
    LinkedMode = "2";
    addCase(7, "Linked", "Fido", "Beagle");
    db()->Execute("UPDATE [CLIENT] SET [LinkedRecNo] = 1234 WHERE [CaseNo] = 7");
    frmLink& w = Forms::get<frmLink>();
    w.Show();
    // The reply is kept whole so that its error text can explain a failed assertion.
    const LinkReply reply = pokeAndWait({"POKE frmLink HiddenText 1234"}, server.fullServerName());
    ASSERT_EQ(reply.answers, QStringList("OK")) << reply.error.toStdString();
    w.Timer1_Timer();
    // A dialog here would mean that no linked record was found.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(currentCase().caseNo, 7);
    EXPECT_EQ(currentCase().surname, "Linked");
    // The main window's own data control must also have moved to case 7, not just the current
    // case.
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 7);
}

TEST_F(LinkWindowTest, RecordNumberThatIsNoNumberFindsNoCase) {
    LinkedMode = "2";
    // The test seeds the setting with "2" to prove that a failed lookup resets it to "0".
    Settings::SaveSetting("Vantrel", "LinkData", "Linked", "2");
    // Every client gets LinkedRecNo 5. A query that took the poked text "5 OR 1=1" as SQL would
    // match every row, but the test expects no match.
    db()->Execute("UPDATE [CLIENT] SET [LinkedRecNo] = 5");
    int ended = 0;
    const auto previous = endProgramAction();
    // The end of the program is replaced by a counter so that the test process keeps running. It
    // is restored before the assertions.
    endProgramAction() = [&] { ++ended; };
    frmLink& w = Forms::get<frmLink>();
    w.Show();
    poke({"POKE frmLink HiddenText 5 OR 1=1"});
    w.Timer1_Timer();
    endProgramAction() = previous;
    EXPECT_EQ(ended, 1);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(
        dialogs.texts()[0].startsWith("There are no existing linked records for this animal / client."));
    EXPECT_EQ(Settings::GetSetting("Vantrel", "LinkData", "Linked"), "0");
    EXPECT_EQ(currentCase().caseNo, 1); // nothing was opened
}

TEST_F(LinkWindowTest, LinkedNewCaseStoresThePokedMeasurementsAndRecordNumber) {
    CaseDetails& w = openLinkedNewCase();
    // A new linked case starts with the age button hidden and an empty species. The size starts at
    // "Adult: Medium", which is stored as "M".
    EXPECT_FALSE(w.CalcAge->isVisible());
    EXPECT_EQ(w.SSpecies->currentText(), "");
    EXPECT_EQ(w.DogSize->currentText(), "Adult: Medium");

    // Fifteen lines are poked. The last one names Surname, which is not a poke item (the owner's
    // box is SSurname), so only the first 14 answer OK.
    const LinkReply reply =
        poke({"POKE CaseDetails PHt .4", "POKE CaseDetails PW 40", "POKE CaseDetails PR 100",
              "POKE CaseDetails RH 2.5", "POKE CaseDetails QRSW 55", "POKE CaseDetails TH .3",
              "POKE CaseDetails ST -.1", "POKE CaseDetails QT 190", "POKE CaseDetails Rate 150",
              "POKE CaseDetails HiddenText 1234", "POKE CaseDetails AAge  3yrs  0mths",
              "POKE CaseDetails SSurname Smith", "POKE CaseDetails TelNo 555 0101",
              "POKE CaseDetails AnName Rex", "POKE CaseDetails Surname Evil"});
    ASSERT_TRUE(reply.reached) << reply.error.toStdString();
    EXPECT_EQ(reply.answers.mid(0, 14), QStringList(QList<QString>(14, "OK")));
    EXPECT_EQ(reply.answers.last(), "ERR unknown item");
    // The item name ends at the first space after it. "AAge  3yrs  0mths" therefore gives the
    // value " 3yrs  0mths", with its leading space kept.
    EXPECT_EQ(w.AAge->text(), " 3yrs  0mths");
    EXPECT_EQ(w.SSurname->text(), "Smith");
    // The value is the rest of the line, so the space inside "555 0101" survives.
    EXPECT_EQ(w.TelNo->text(), "555 0101");
    EXPECT_EQ(w.AnName->text(), "Rex");

    w.SSpecies->setEditText("Canine");
    w.Breed->setEditText("Boxer");
    w.Sex->setEditText("M");
    w.Done_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    // Poked text is stored as a number: ".4" gives 0.4 and "-.1" gives -0.1.
    EXPECT_DOUBLE_EQ(field(2, "P Ht").toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(field(2, "S-T Dep").toDouble(), -0.1);
    EXPECT_DOUBLE_EQ(field(2, "Rate").toDouble(), 150);
    EXPECT_TRUE(field(2, "E Axis").isNull()); // never poked: its box still holds "Text2"
    EXPECT_EQ(field(2, "LinkedRecNo").toInt(), 1234);
    EXPECT_EQ(field(2, "Age").toString(), " 3yrs  0mths");
    EXPECT_EQ(field(2, "Size").toString(), "M");
    EXPECT_EQ(field(2, "Surname").toString(), "Smith");
    EXPECT_EQ(field(2, "Telephone").toString(), "555 0101");
    EXPECT_EQ(field(2, "AnimalName").toString(), "Rex");
}

// A poked measurement meets the rule of its box in the main window: what the box would refuse is refused
// with the box's reason, and nothing of it reaches the stored case.
TEST_F(LinkWindowTest, PokedMeasurementsMeetTheRuleOfTheirBoxes) {
    // There is one entry per measure box: the poke item, a member pointer to the box, a value the
    // box accepts and a value it refuses. Each index is cast to MeasureBox and used to pick from
    // measureClientFields, so the entries must follow that order.
    const struct {
        const char* item;
        QLineEdit* CaseDetails::*box;
        const char* kept;
        const char* refused;
    } cases[MeasureBoxCount] = {
        {"PHt", &CaseDetails::PHt, "-.4", "10.5"},    {"PW", &CaseDetails::PW, "40", "-30"},
        {"PR", &CaseDetails::PR, "100", "5000"},      {"RH", &CaseDetails::RH, "2.5", "-2"},
        {"QRSW", &CaseDetails::QRSW, "55", "1E+308"}, {"TH", &CaseDetails::TH, "-.3", "-11"},
        {"ST", &CaseDetails::ST, "-.1", "-11"},       {"QT", &CaseDetails::QT, "190", "1E+4"},
        {"Rate", &CaseDetails::Rate, "150", "1E+23"}, {"EAxis", &CaseDetails::EAxis, "80", "270"},
    };
    CaseDetails& w = openLinkedNewCase();
    // The record number and the age are poked first, so the window is bound to 1234 and the final
    // Done has everything it needs.
    ASSERT_EQ(poke({"POKE CaseDetails HiddenText 1234", "POKE CaseDetails AAge  3yrs  0mths"}).answers,
              QStringList({"OK", "OK"}));
    for (int i = 0; i < MeasureBoxCount; ++i) {
        const auto& c = cases[i];
        const auto b = static_cast<MeasureBox>(i);
        const QString field = measureClientFields()[size_t(i)];
        // This is the box's starting text. Refused pokes must leave it unchanged.
        const QString design = (w.*c.box)->text();
        const QString item = QString("POKE CaseDetails ") + c.item + " ";
        // Three refusals are sent on one connection. The first is a value out of range, answered
        // with the box's own reason. The second, "abc", and the third, an empty value, both get
        // the not-a-number message. Each answer starts with "ERR", the field name and a colon.
        EXPECT_EQ(poke({item + c.refused, item + "abc", item}).answers,
                  QStringList({"ERR " + field + ": " + MeasureEntryRefusal(b, c.refused),
                               "ERR " + field + ": " + NotANumberMessage,
                               "ERR " + field + ": " + NotANumberMessage}))
            << c.item;
        EXPECT_EQ((w.*c.box)->text(), design) << c.item;
        // A refusal after a number was taken leaves that number.
        EXPECT_EQ(poke({item + c.kept, item + c.refused}).answers.value(0), "OK") << c.item;
        EXPECT_EQ((w.*c.box)->text(), c.kept) << c.item;
    }
    storeCat(w);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    // Each stored value is the accepted text read as a number, for example "-.4" becomes -0.4. No
    // refused value reaches the case.
    for (int i = 0; i < MeasureBoxCount; ++i)
        EXPECT_DOUBLE_EQ(field(2, measureClientFields()[size_t(i)]).toDouble(), Val(cases[i].kept))
            << cases[i].item;
}

// The age label shows its text as it is, on one line cut to the label's width: markup poked over the link or
// stored in a case is neither drawn nor followed, and no text can stretch the window. The text itself, the
// one stored, is kept whole.
TEST_F(LinkWindowTest, AgeLabelShowsAnyTextAsOnePlainLine) {
    // An empty image file really exists, so an image tag pointing at it would be loadable if the
    // label drew markup.
    QFile image(dir.filePath("x.png"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.close();
    // The tag asks for 300 by 1500 pixels, which would stretch the window if it were drawn.
    const QString img = "<img src=\"" + image.fileName() + "\" width=300 height=1500>";
    const QString heading = "<h1>Old</h1>" + QString(300, 'x');
    // The text holds a CR LF, a right-to-left override (U+202E) and 100 extra characters, so it
    // cannot fit on one line.
    const QString lines = " 3yrs  0mths\r\nsecond line\u202Eevil" + QString(100, 'y');
    struct Case {
        const char* what;
        QString text;
        bool poked; // else stored in the case and shown by the edit fill
    };
    const Case cases[] = {{"poked image", img, true},
                          {"poked heading", heading, true},
                          {"stored image", img, false},
                          {"stored lines and an override", lines, false}};
    for (const Case& c : cases) {
        CaseDetails* w = nullptr;
        if (c.poked) {
            // Poked texts go into a fresh linked new case. Stored texts go into case 1's Age and
            // are shown by the edit fill that Hidden_Click runs.
            w = &openLinkedNewCase();
        } else {
            db()->Execute("UPDATE CLIENT SET Age = ? WHERE CaseNo = 1", {c.text});
            w = &Forms::get<CaseDetails>();
            w->Data1->DatabaseName = DatabasePath;
            w->Data1->RecordSource = "SELECT * FROM [CLIENT] WHERE [CaseNo] = 1";
            w->Data1->Refresh();
            w->Show();
        }
        // Pending layout is processed first, so the size recorded is the settled one.
        QApplication::processEvents();
        const QSize before = w->size();
        if (c.poked)
            ASSERT_EQ(poke({"POKE CaseDetails AAge " + c.text}).answers, QStringList("OK")) << c.what;
        else
            w->Hidden_Click();
        QApplication::processEvents();
        // text() keeps the whole value, while shownText() is the cut line actually drawn.
        EXPECT_EQ(w->AAge->text(), c.text) << c.what;
        EXPECT_EQ(w->AAge->textFormat(), Qt::PlainText) << c.what;
        EXPECT_EQ(w->size(), before) << c.what;
        // The window must not have grown, its minimum size must still fit, and the label must be
        // at most three text lines high.
        EXPECT_LE(w->minimumSizeHint().height(), before.height()) << c.what;
        EXPECT_LE(w->AAge->sizeHint().height(), 3 * w->AAge->fontMetrics().height()) << c.what;
        // The Done button must still lie inside the window.
        EXPECT_TRUE(w->rect().contains(w->Done->geometry())) << c.what;
        const QString line = w->AAge->shownText();
        EXPECT_FALSE(line.contains('\n') || line.contains('\r') || line.contains(QChar(0x202E))) << c.what;
        EXPECT_LE(w->AAge->fontMetrics().horizontalAdvance(line), w->AAge->contentsRect().width()) << c.what;
        // Every test text is wider than the label, so the shown line must end with an ellipsis
        // (U+2026) and keep the text's first three characters.
        EXPECT_TRUE(line.endsWith(QChar(0x2026))) << c.what << " " << line.toStdString();
        EXPECT_TRUE(line.startsWith(c.text.left(3))) << c.what;
        // The window is unloaded so the next case gets a new one from Forms::get.
        w->Unload();
    }
}

TEST_F(LinkWindowTest, LinkedNewCaseWithoutAnAgeOffersTheAgeButton) {
    CaseDetails& w = openLinkedNewCase();
    storeCat(w);
    // With no age, Done shows the age dialog, reveals the age button and stores nothing: only the
    // fixture's case remains.
    EXPECT_EQ(dialogs.texts(), QStringList("Data incomplete. Please re-enter age data."));
    EXPECT_TRUE(w.CalcAge->isVisible());
    EXPECT_EQ(caseCount(), 1);
}

TEST_F(LinkWindowTest, PokesOfAnotherAnimalNeverReachTheLinkedCase) {
    CaseDetails& w = openLinkedNewCase();
    // The first HiddenText binds the window to 1234. Poking the same number again is still
    // accepted.
    ASSERT_EQ(poke({"POKE CaseDetails HiddenText 1234", "POKE CaseDetails Rate 150",
                    "POKE CaseDetails HiddenText 1234", "POKE CaseDetails AAge  3yrs  0mths"})
                  .answers,
              QStringList(QList<QString>(4, "OK")));
    // A second animal's hand-over: its record number and everything after it are refused, on any connection.
    const QString refused = "ERR the case window holds another animal's record number";
    // The other animal's number is refused, and so is the Rate line sent after it on the same
    // connection.
    EXPECT_EQ(poke({"POKE CaseDetails HiddenText 5678", "POKE CaseDetails Rate 99"}).answers,
              QStringList({refused, refused}));
    // Even the window's own number 1234 is refused once a different number has been seen.
    EXPECT_EQ(poke({"POKE CaseDetails PHt .9", "POKE CaseDetails SSurname Other",
                    "POKE CaseDetails HiddenText 1234"})
                  .answers,
              QStringList(QList<QString>(3, refused)));
    EXPECT_EQ(w.HiddenText->text(), "1234");
    EXPECT_EQ(w.Rate->text(), "150");
    // "Text1" and "Surname?" are the boxes' starting texts, so none of the refused pokes wrote to
    // them.
    EXPECT_EQ(w.PHt->text(), "Text1");
    EXPECT_EQ(w.SSurname->text(), "Surname?");

    storeCat(w);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    // The stored case holds only the first animal's record number and measurement.
    EXPECT_EQ(field(2, "LinkedRecNo").toInt(), 1234);
    EXPECT_DOUBLE_EQ(field(2, "Rate").toDouble(), 150);

    // The next linked case takes the second animal.
    CaseDetails& next = openLinkedNewCase();
    // A new linked case is not bound to the earlier number, so 5678 is accepted now.
    EXPECT_EQ(poke({"POKE CaseDetails HiddenText 5678", "POKE CaseDetails Rate 99"}).answers,
              QStringList({"OK", "OK"}));
    EXPECT_EQ(next.HiddenText->text(), "5678");
    // Cancelling also ends that linked case: the next window accepts an unrelated number.
    next.CCancel_Click();
    CaseDetails& afterCancel = openLinkedNewCase();
    EXPECT_EQ(poke({"POKE CaseDetails HiddenText 42"}).answers, QStringList("OK"));
    EXPECT_EQ(afterCancel.HiddenText->text(), "42");
}

TEST_F(LinkWindowTest, CaseWindowNotWaitingForALinkedCaseTakesNoPokes) {
    // Every situation below must refuse all pokes, whichever box they name.
    const QString refused = "ERR the case window is not waiting for a linked case";
    // A new case of a normal start, the window before Add New Record, and the edit of the open case.
    struct Case {
        const char* what;
        const char* mode;
        std::function<void(CaseDetails&)> open;
    };
    const Case cases[] = {
        {"new case, no link", "0", [](CaseDetails& w) { w.AddNewRec_Click(); }},
        {"before Add New Record", "1", [](CaseDetails&) {}},
        {"edit", "1",
         [](CaseDetails& w) {
             w.Data1->RecordSource = "SELECT * FROM [CLIENT] WHERE [CaseNo] = 1";
             w.Data1->Refresh();
             w.Hidden_Click();
         }},
    };
    for (const Case& c : cases) {
        // Each situation sets its own mode before the window is created and set up, as
        // openLinkedNewCase does.
        LinkedMode = c.mode;
        CaseDetails& w = Forms::get<CaseDetails>();
        for (DataControl* d : {w.Data1, w.Data2, w.Data3, w.Data4}) {
            d->DatabaseName = DatabasePath;
            d->Refresh();
        }
        w.Show();
        c.open(w);
        // The surname is taken after opening, because the edit fill puts case 1's surname in the
        // box.
        const QString surname = w.SSurname->text();
        EXPECT_EQ(poke({"POKE CaseDetails SSurname Evil", "POKE CaseDetails Rate 150"}).answers,
                  QStringList({refused, refused}))
            << c.what;
        EXPECT_EQ(w.SSurname->text(), surname) << c.what;
        // "Text2" is Rate's starting text, which shows the refused poke wrote nothing.
        EXPECT_EQ(w.Rate->text(), "Text2") << c.what;
        // Unloading between situations keeps one situation's window from serving the next.
        w.Unload();
    }
}

TEST_F(LinkWindowTest, CopyThatCannotHoldTheLinkTellsTheUserAndEnds) {
    // The first server takes the default link name, so the window created next cannot take it.
    LinkServer first; // the copy already running with the link
    ASSERT_TRUE(first.listen()) << first.errorString().toStdString();
    for (const char* mode : {"1", "2"}) {
        LinkedMode = mode;
        dialogs.clear();
        int ended = 0;
        endProgramAction() = [&] { ++ended; };
        // Creating the title window is enough to try the link in both modes. It must report the
        // failure once and end the program once.
        Forms::get<TitleForm>();
        EXPECT_EQ(ended, 1) << mode;
        ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join("|").toStdString();
        EXPECT_EQ(dialogs.texts()[0], "The link with the practice-management program could not be opened: "
                                      "another copy of the program holds the link. This copy of Vantrel Vet "
                                      "will close.");
        // The main window, the case window and the link window must all stay closed.
        EXPECT_FALSE(main->isVisible()) << mode;
        EXPECT_FALSE(Forms::loaded<CaseDetails>()) << mode;
        EXPECT_FALSE(Forms::loaded<frmLink>()) << mode;
        // After everything is unloaded, the fixture's main window is made again so the next mode,
        // and the rest of the fixture, have one.
        Forms::unloadAll();
        main = &Forms::get<ECGTrace>();
    }
}

} // namespace
