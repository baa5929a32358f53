#include "start/TitleForm.h"

#include "cases/CaseText.h"
#include "cases/frmLink.h"
#include "core/Conversions.h"
#include "core/Disclaimer.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "mainwindow/ECGTrace.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/LinkServer.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "platform/Timer.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// The start goes on after any failing step: the error's text is shown and the next step runs.
template <class F> void step(F&& work) {
    try {
        work();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

Recordset& firstCaseRow() {
    Recordset* rs = Forms::get<ECGTrace>().Data1->recordset();
    if (!rs || rs->EOF_() || rs->BOF_())
        throw AppError(ErrNo::NoCurrentRecord);
    return *rs;
}

} // namespace

QString VersionStamp() {
    return Str(VersionMajor) + QLatin1Char('.') + Trim(Str(VersionMinor)) + QLatin1Char('.') +
           Trim(Str(VersionRevision));
}

QString SplashVersionCaption() {
    return AppTitle + VersionStamp() + QLatin1Char(' ') + EditionSuffix;
}

TitleForm::TitleForm(QWidget* parent) : Form(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(420, 200);
    setStyleSheet(QStringLiteral("TitleForm { background-color: #000040; } QLabel { color: white; }"));
    Label2 = new QLabel(this);
    Label2->setGeometry(10, 30, 400, 40);
    Label1 = new QLabel(QStringLiteral("Vantrel Vet 1"), this);
    Label1->setGeometry(10, 80, 400, 40);
    for (QLabel* label : {Label1, Label2}) {
        label->setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
        label->setAlignment(Qt::AlignCenter);
    }
    for (int i = 0; i < 14; ++i) {
        LLine[i] = new QFrame(this);
        LLine[i]->setGeometry(35 + i * 25, 150, 3, 30);
        LLine[i]->hide();
    }
    Timer1 = new Timer(this);
    // Still until the load has finished: a message box of the load runs its own event loop, and a tick then
    // would close the window under its own load handler.
    Timer1->setEnabled(false);
    Timer1->setInterval(75);
    connect(Timer1, &Timer::Timer_, this, &TitleForm::Timer1_Timer);
}

void TitleForm::Form_Load() {
    // A database that cannot be used has been reported once already; its steps are left out.
    const bool usable = DatabaseProblem.isEmpty();
    if (usable)
        stampVersion();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    Label2->setText(SplashVersionCaption());
    Label1->setText(SplashVersionCaption());
    fillRecentCases();
    if (usable)
        openFirstCase();
    else
        Forms::get<ECGTrace>().setMeasurementsOpen(false);
    step([] { Forms::get<Disclaimer>().setWindowFlag(Qt::WindowStaysOnTopHint, true); });
    route();
    step([] { Forms::get<ECGTrace>().PhotoIn_Click(); });
    Timer1->setEnabled(true);
}

void TitleForm::ShowUnderDisclaimer() {
    Show(0);
    if (!Forms::loaded<Disclaimer>())
        return;
    Disclaimer& terms = Forms::get<Disclaimer>();
    if (terms.isVisible()) {
        terms.raise();
        terms.activateWindow();
    }
}

void TitleForm::stampVersion() {
    // Noted again at every start; the vet asked for nothing to be changed.
    const BusyWording busy(QStringLiteral("Vantrel Vet could not note its version number in it"),
                           QStringLiteral("The cases are not affected."));
    step([] {
        std::unique_ptr<Recordset> rs = db()->OpenRecordset(QStringLiteral("SELECT * FROM PERSONAL"));
        rs->MoveFirst();
        rs->Edit();
        rs->SetField(QStringLiteral("currver"), VersionStamp());
        rs->Update();
    });
}

void TitleForm::fillRecentCases() {
    ECGTrace& main = Forms::get<ECGTrace>();
    for (int n = 1; n <= 10; ++n)
        SetRecentCaseItem(main.RecentCli[n],
                          StoredRecentCaption(Settings::GetSetting(SettingsApp, QStringLiteral("Recent"),
                                                                   QStringLiteral("Case ") + Trim(Str(n)),
                                                                   QStringLiteral("?"))));
    main.RecentCasesLoaded();
}

void TitleForm::openFirstCase() {
    ECGTrace& main = Forms::get<ECGTrace>();
    const BusyWording busy(QStringLiteral("the first case could not be shown"));
    step([&] {
        main.Data1->DatabaseName = DatabasePath;
        main.Data1->Connect = DatabaseConnect();
        main.Data1->Refresh();
    });
    // The short client details; an empty field leaves its line blank.
    step([&] { main.CliDetails->setText(ShortClientDetailsOfRow(firstCaseRow())); });
    step([&] {
        Recordset& rs = firstCaseRow();
        // A species or name without a value (an imported or damaged row) is blank: a species not recorded.
        step([&] { currentCase().species = FieldText(rs, QStringLiteral("Species")); });
        step([&] { currentCase().animalName = FieldText(rs, QStringLiteral("AnimalName")); });
        step([&] { currentCase().surname = FieldText(rs, QStringLiteral("Surname")); });
        step([&] { currentCase().caseNo = CaseNoOf(rs); });
    });
    step([&] { MarkAnalysisStale(main.SumMeasure); });
    // The dog limits stay at the main window's defaults until a case is opened through a path that applies
    // them.
    step([&] {
        Recordset& rs = firstCaseRow();
        if (rs.Field(QStringLiteral("Species")).toString() == QLatin1String("D"))
            currentCase().sizeCode = rs.Text(QStringLiteral("Size"));
    });
}

void TitleForm::route() {
    const std::optional<double> mode = NumericValue(LinkedMode);
    if (!mode) {
        Dialogs::MsgBox(errorText(ErrNo::TypeMismatch), Dialogs::vbCritical, MsgTitle);
    } else if (*mode == 1 || *mode == 2) {
        LinkServer& server = LinkServer::shared();
        if (!server.isListening() && !server.listen()) {
            // Without the link the practice program's data would reach no window of this copy, or another
            // copy's: this copy ends.
            Dialogs::MsgBox(
                QStringLiteral("The link with the practice-management program could not be opened: ") +
                    server.errorString() + QStringLiteral(". This copy of Vantrel Vet will close."),
                Dialogs::vbCritical, MsgTitle);
            EndProgram();
            return;
        }
    }

    if (mode && *mode == 1) {
        Forms::get<ECGTrace>().Show();
        if (DatabaseProblem.isEmpty())
            step([] { Forms::get<ECGTrace>().Hidden1_Click(); });
    } else if (mode && *mode == 2) {
        Forms::get<frmLink>().Show();
    } else {
        // Mode 0, and also a link mode that is not 0, 1 or 2: a normal start rather than none at all, with
        // the terms first when the setting asks for them.
        DisclaimerSetting = Settings::GetSetting(SettingsApp, QStringLiteral("Options"),
                                                 QStringLiteral("Disclaimer"), QStringLiteral("1"));
        if (DisclaimerSetting == QLatin1String("0"))
            Forms::get<ECGTrace>().Show();
        else
            Forms::get<Disclaimer>().Show(); // "1", or a setting that makes no sense: the terms are shown
    }
}

void TitleForm::Timer1_Timer() {
    const std::optional<double> mode = NumericValue(LinkedMode);
    if (!mode || *mode != 0) {
        Unload();
    } else if (Cycle == 3) {
        Unload();
    } else if (LineIndex != 13) {
        LLine[LineIndex]->setStyleSheet(QStringLiteral("background-color: #FFFF00;"));
        LLine[LineIndex]->show();
        ++LineIndex;
    } else {
        LineIndex = 0;
        ++Cycle;
        for (QFrame* line : LLine)
            line->hide();
    }
}
