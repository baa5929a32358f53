// The practice-link window and the linked new case, end to end through the link socket.
#include "CaseFixture.h"
#include "LinkTestClient.h"
#include "cases/CaseDetails.h"
#include "cases/frmLink.h"
#include "platform/LinkServer.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Timer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class LinkWindowTest : public CaseFixture {
protected:
    void SetUp() override {
        CaseFixture::SetUp();
        ASSERT_TRUE(server.listen(dir.filePath("link"))) << server.errorString().toStdString();
    }
    LinkReply poke(const QStringList& lines) { return pokeAndWait(lines, server.fullServerName()); }
    // What New Case does in link mode "1": the case window connected, shown, Add New Record pressed.
    CaseDetails& openLinkedNewCase() {
        LinkedMode = "1";
        CaseDetails& w = Forms::get<CaseDetails>();
        for (DataControl* d : {w.Data1, w.Data2, w.Data3, w.Data4}) {
            d->DatabaseName = DatabasePath;
            d->Refresh();
        }
        w.Show();
        w.AddNewRec_Click();
        return w;
    }
    LinkServer server;
};

TEST(LinkGauge, StepsOfTheGauge) {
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
    const int widths[] = {59, 119, 178, 238, 297, 0, 59};
    for (int width : widths) {
        w.Timer1_Timer();
        EXPECT_EQ(w.LinkGauge->width(), width);
    }
    EXPECT_TRUE(w.Label1->text().isEmpty());

    // A poke of "Wait" itself does not end the wait.
    EXPECT_EQ(poke({"POKE frmLink HiddenText Wait"}).answers, QStringList("OK"));
    EXPECT_EQ(w.Label1->text(), "Link successful");
    EXPECT_EQ(LinkedRecNoText, "Wait");
    w.Timer1_Timer();
    EXPECT_TRUE(Forms::loaded<frmLink>());

    // Two pokes before the next tick: the later one wins.
    EXPECT_EQ(poke({"POKE frmLink HiddenText 12", "POKE frmLink HiddenText 1234"}).answers,
              QStringList({"OK", "OK"}));
    EXPECT_EQ(LinkedRecNoText, "1234");
    EXPECT_FALSE(main->isVisible());
    w.Timer1_Timer();
    EXPECT_FALSE(Forms::loaded<frmLink>());
    EXPECT_TRUE(main->isVisible());
    // The window is gone: the partner is told so.
    EXPECT_EQ(poke({"POKE frmLink HiddenText 5"}).answers, QStringList("ERR topic not loaded"));
}

TEST_F(LinkWindowTest, PokedRecordNumberOpensTheLinkedCase) {
    LinkedMode = "2";
    addCase(7, "Linked", "Fido", "Beagle");
    db()->Execute("UPDATE [CLIENT] SET [LinkedRecNo] = 1234 WHERE [CaseNo] = 7");
    frmLink& w = Forms::get<frmLink>();
    w.Show();
    const LinkReply reply = pokeAndWait({"POKE frmLink HiddenText 1234"}, server.fullServerName());
    ASSERT_EQ(reply.answers, QStringList("OK")) << reply.error.toStdString();
    w.Timer1_Timer();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(CurrentCaseNo, 7);
    EXPECT_EQ(CurrentSurname, "Linked");
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 7);
}

TEST_F(LinkWindowTest, RecordNumberThatIsNoNumberFindsNoCase) {
    LinkedMode = "2";
    Settings::SaveSetting("Vantrel", "LinkData", "Linked", "2");
    db()->Execute("UPDATE [CLIENT] SET [LinkedRecNo] = 5");
    int ended = 0;
    const auto previous = endProgramAction();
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
    EXPECT_EQ(CurrentCaseNo, 1); // nothing was opened
}

TEST_F(LinkWindowTest, LinkedNewCaseStoresThePokedMeasurementsAndRecordNumber) {
    CaseDetails& w = openLinkedNewCase();
    EXPECT_FALSE(w.CalcAge->isVisible());
    EXPECT_EQ(w.SSpecies->currentText(), "");
    EXPECT_EQ(w.DogSize->currentText(), "Adult: Medium");

    const LinkReply reply =
        poke({"POKE CaseDetails PHt .4", "POKE CaseDetails PW 40", "POKE CaseDetails PR 100",
              "POKE CaseDetails RH 2.5", "POKE CaseDetails QRSW 55", "POKE CaseDetails TH .3",
              "POKE CaseDetails ST -.1", "POKE CaseDetails QT 190", "POKE CaseDetails Rate 150",
              "POKE CaseDetails HiddenText 1234", "POKE CaseDetails AAge  3yrs  0mths",
              "POKE CaseDetails Surname Evil"});
    ASSERT_TRUE(reply.reached) << reply.error.toStdString();
    EXPECT_EQ(reply.answers.mid(0, 11), QStringList(QList<QString>(11, "OK")));
    EXPECT_EQ(reply.answers.last(), "ERR unknown item");
    EXPECT_EQ(w.AAge->text(), " 3yrs  0mths");

    w.SSurname->setText("Smith");
    w.AnName->setText("Rex");
    w.TelNo->setText("555");
    w.SSpecies->setEditText("Canine");
    w.Breed->setEditText("Boxer");
    w.Sex->setEditText("M");
    w.Done_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(field(2, "P Ht").toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(field(2, "S-T Dep").toDouble(), -0.1);
    EXPECT_DOUBLE_EQ(field(2, "Rate").toDouble(), 150);
    EXPECT_TRUE(field(2, "E Axis").isNull()); // never poked: its box still holds "Text2"
    EXPECT_EQ(field(2, "LinkedRecNo").toInt(), 1234);
    EXPECT_EQ(field(2, "Age").toString(), " 3yrs  0mths");
    EXPECT_EQ(field(2, "Size").toString(), "M");
}

TEST_F(LinkWindowTest, LinkedNewCaseWithoutAnAgeOffersTheAgeButton) {
    CaseDetails& w = openLinkedNewCase();
    w.SSurname->setText("Smith");
    w.AnName->setText("Rex");
    w.TelNo->setText("555");
    w.SSpecies->setEditText("Feline");
    w.Breed->setEditText("Persian");
    w.Sex->setEditText("F");
    w.Done_Click();
    EXPECT_EQ(dialogs.texts(), QStringList("Data incomplete. Please re-enter age data."));
    EXPECT_TRUE(w.CalcAge->isVisible());
    EXPECT_EQ(caseCount(), 1);
}

} // namespace
