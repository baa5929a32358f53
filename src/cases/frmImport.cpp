#include "cases/frmImport.h"

#include "cases/CaseText.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/Schema.h"
#include "mainwindow/ECGTrace.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Recordset.h"
#include "platform/Timer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString ClientTable = QStringLiteral("CLIENT");
const QString CaseNoField = QStringLiteral("CaseNo");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

AppError refused(const QString& text) {
    return AppError(ErrNo::NotADatabase, text);
}

// The old file, opened for reading only, on a connection of its own: it is never written.
class OldDatabase {
public:
    explicit OldDatabase(const QString& path)
        : name_(QStringLiteral("vantrel-import-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) +
                           QStringLiteral("?mode=ro"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        opened_ = db.open();
    }
    ~OldDatabase() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    OldDatabase(const OldDatabase&) = delete;
    OldDatabase& operator=(const OldDatabase&) = delete;
    bool opened() const { return opened_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    bool opened_ = false;
};

// The rows of the old Client table, with the CLIENT spelling of each of its columns.
struct OldCases {
    QStringList columns;
    QList<QVariantList> rows;
    int caseNoColumn = -1;
};

OldCases readOldCases(const QString& oldPath, const QStringList& clientColumns) {
    if (!QFileInfo(oldPath).isFile())
        throw AppError(ErrNo::DatabaseNotFound,
                       QStringLiteral("Could not find file '%1'.").arg(shown(oldPath)));
    OldDatabase old(oldPath);
    QSqlDatabase db = old.db();
    const int version = old.opened() ? schemaVersion(db) : 0;
    if (version == 0)
        throw refused(
            QStringLiteral("%1 is not a database of this program, so there are no cases to import from "
                           "it. Nothing was changed.")
                .arg(shown(oldPath)));
    if (version > Schema::CurrentVersion)
        throw refused(QStringLiteral("%1 was made by a newer version of Vantrel Vet (schema version %2; this "
                                     "program reads up to version %3). Nothing was changed.")
                          .arg(shown(oldPath))
                          .arg(version)
                          .arg(Schema::CurrentVersion));
    const QStringList tables = db.tables();
    const auto table = std::find_if(tables.begin(), tables.end(), [](const QString& t) {
        return t.compare(QLatin1String("Client"), Qt::CaseInsensitive) == 0;
    });
    if (table == tables.end())
        throw refused(
            QStringLiteral("%1 has no Client table, so there are no cases to import from it. Nothing "
                           "was changed.")
                .arg(shown(oldPath)));

    OldCases cases;
    const QSqlRecord record = db.record(*table);
    QStringList unknown;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        const auto match = std::find_if(clientColumns.begin(), clientColumns.end(), [&](const QString& c) {
            return c.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (match == clientColumns.end())
            unknown << name;
        else
            cases.columns << *match;
    }
    if (!unknown.isEmpty())
        throw refused(QStringLiteral("The Client table of %1 has columns that the case table of this program "
                                     "does not have (%2), so its cases cannot be imported whole. Nothing was "
                                     "changed.")
                          .arg(shown(oldPath), unknown.join(QStringLiteral(", "))));
    cases.caseNoColumn = int(cases.columns.indexOf(CaseNoField));

    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteName(*table))))
        throw Database::errorFor(q.lastError(), q.lastQuery());
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < cases.columns.size(); ++i)
            row << q.value(i);
        cases.rows << row;
    }
    return cases;
}

// Temporary files beside the database, removed unless they were put in its place.
class WorkFiles {
public:
    explicit WorkFiles(const QString& databasePath) {
        const QFileInfo info(databasePath);
        const QString stem = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                             QStringLiteral(".import-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        copy = stem + QStringLiteral("-copy");
        compacted = stem + QStringLiteral("-compacted");
    }
    ~WorkFiles() {
        for (const QString& f : {copy, compacted})
            for (const QString& suffix : {QString(), QStringLiteral("-journal")})
                QFile::remove(f + suffix);
    }
    WorkFiles(const WorkFiles&) = delete;
    WorkFiles& operator=(const WorkFiles&) = delete;
    QString copy;
    QString compacted;
};

QList<int> caseNumbers(Database& db) {
    QList<int> numbers;
    QSqlQuery q =
        db.run(QStringLiteral("SELECT %1 FROM %2").arg(quoteName(CaseNoField), quoteName(ClientTable)), {});
    while (q.next())
        numbers << q.value(0).toInt();
    return numbers;
}

void appendCases(Database& db, const OldCases& cases, const QList<int>& numbers) {
    QStringList names;
    QStringList marks;
    for (const QString& c : cases.columns) {
        names << quoteName(c);
        marks << QStringLiteral("?");
    }
    const bool hasCaseNo = cases.caseNoColumn >= 0;
    if (!hasCaseNo) {
        names << quoteName(CaseNoField);
        marks << QStringLiteral("?");
    }
    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(quoteName(ClientTable), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    Database::Transaction transaction(db);
    for (int r = 0; r < cases.rows.size(); ++r) {
        QVariantList values = cases.rows[r];
        if (hasCaseNo)
            values[cases.caseNoColumn] = numbers[r];
        else
            values << numbers[r];
        db.Execute(sql, values);
    }
    transaction.commit();
}

} // namespace

bool IsDatabaseFileName(const QString& path) {
    return path.contains(DatabaseFileName, Qt::CaseInsensitive);
}

QList<int> ImportedCaseNumbers(const QList<int>& existing, const QList<QVariant>& imported, int& renumbered) {
    QSet<int> taken(existing.begin(), existing.end());
    QList<int> numbers;
    QList<int> needNew;
    for (int i = 0; i < imported.size(); ++i) {
        bool ok = false;
        const qlonglong n = imported[i].toLongLong(&ok);
        const bool usable =
            ok && !imported[i].isNull() && n >= 1 && n <= MaxCaseNo && !taken.contains(int(n));
        numbers << (usable ? int(n) : 0);
        if (usable)
            taken.insert(int(n));
        else
            needNew << i;
    }
    int highest = 0;
    for (int n : std::as_const(taken))
        highest = std::max(highest, n);
    if (highest + needNew.size() > MaxCaseNo)
        throw AppError(
            ErrNo::Overflow,
            QStringLiteral("%1 of the cases to import have case numbers already in use, and the next free "
                           "numbers after the last case (%2) would pass %3, the highest a case can "
                           "have. Nothing was imported.")
                .arg(needNew.size())
                .arg(highest)
                .arg(MaxCaseNo));
    for (int i : needNew)
        numbers[i] = ++highest;
    renumbered = int(needNew.size());
    return numbers;
}

ImportResult ImportOldDatabase(const QString& currentPath, const QString& oldPath,
                               const std::function<void(ImportStage)>& stage) {
    const QString currentFile = QFileInfo(currentPath).canonicalFilePath();
    if (!currentFile.isEmpty() && QFileInfo(oldPath).canonicalFilePath() == currentFile)
        throw refused(
            QStringLiteral("%1 is the database this program is using now. Choose the %2 of the earlier "
                           "installation to import its cases. Nothing was changed.")
                .arg(shown(oldPath), DatabaseFileName));
    const std::shared_ptr<Database> current = Database::open(currentPath, DatabaseConnect());
    const OldCases cases = readOldCases(oldPath, current->fieldNames(ClientTable));

    const QList<int> existing = caseNumbers(*current);
    QList<QVariant> oldNumbers;
    for (const QVariantList& row : cases.rows)
        oldNumbers << (cases.caseNoColumn >= 0 ? row[cases.caseNoColumn] : QVariant());
    ImportResult result;
    const QList<int> numbers = ImportedCaseNumbers(existing, oldNumbers, result.renumbered);
    result.imported = int(cases.rows.size());

    try {
        WorkFiles work(currentPath);
        if (stage)
            stage(ImportStage::Importing);
        current->Execute(QStringLiteral("VACUUM INTO ?"), {work.copy});
        {
            const std::shared_ptr<Database> copy = Database::open(work.copy, DatabaseConnect());
            appendCases(*copy, cases, numbers);
            if (stage)
                stage(ImportStage::Compacting);
            copy->Execute(QStringLiteral("VACUUM INTO ?"), {work.compacted});
        }
        // The one step that changes the database: the finished file takes its place.
        Database::replaceFile(currentPath, work.compacted);
    } catch (const AppError& e) {
        throw AppError(e.number,
                       QStringLiteral("The import did not complete, and the database was left as it was. ") +
                           e.description);
    }
    return result;
}

QString ImportReturnAgeText(const Recordset& rs) {
    const QVariant dob = rs.Field(QStringLiteral("DOB"));
    if (const std::optional<QDate> date = dob.isNull() ? std::nullopt : ParseDate(dob.toString()))
        return AgeText(*date);
    const QVariant age = rs.Field(QStringLiteral("Age"));
    return age.isNull() ? QString() : rs.Text(QStringLiteral("Age"));
}

QString ImportReturnDetails(const Recordset& rs, const QString& ageText) {
    const auto text = [&rs](const char* name) {
        const QVariant value = rs.Field(QLatin1String(name));
        return value.isNull() ? QString() : rs.Text(QLatin1String(name));
    };
    QStringList lines{text("AnimalName") + QLatin1Char(' ') + text("Surname"), text("Sex"), text("Breed"),
                      ageText};
    for (const char* name : {"Street", "TownSub"})
        if (!rs.Field(QLatin1String(name)).isNull())
            lines << text(name);
    return lines.join(QStringLiteral("\r\n"));
}

frmImport::frmImport(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("Importing old database records"));
    Label5 = new QLabel(
        QStringLiteral("The old database wil be left intact. First, the data will be imported, then "
                       "the database will be compacted."),
        this);
    Label4 =
        new QLabel(QStringLiteral("You are looking for the file '") + DatabaseFileName +
                       QStringLiteral("'. If you are not sure where it is then search your files for it."),
                   this);
    for (QLabel* l : {Label5, Label4})
        l->setWordWrap(true);
    Label2 = new QLabel(QStringLiteral("1."), this);
    Label3 = new QLabel(QStringLiteral("2."), this);
    LocateOld = new QPushButton(QStringLiteral("&Locate Old Database"), this);
    Label1 = new QLabel(QStringLiteral("Old database to be imported from:"), this);
    LocationOfOld = new QLabel(this);
    LocationOfOld->setWordWrap(true);
    LocationOfOld->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Command1 = new QPushButton(QStringLiteral("Begin &Importing"), this);
    Info = new QLabel(this);
    RReturn = new QPushButton(QStringLiteral("&Return"), this);

    auto* steps = new QGridLayout;
    steps->addWidget(Label2, 0, 0);
    steps->addWidget(LocateOld, 0, 1);
    steps->addWidget(Label1, 1, 1);
    steps->addWidget(LocationOfOld, 2, 1, 1, 2);
    steps->addWidget(Label3, 3, 0);
    steps->addWidget(Command1, 3, 1);
    steps->addWidget(Info, 3, 2);
    steps->setColumnStretch(2, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(RReturn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addWidget(Label4);
    layout->addLayout(steps);
    layout->addStretch();
    layout->addLayout(bottom);
    resize(480, 280);

    connect(LocateOld, &QPushButton::clicked, this, &frmImport::LocateOld_Click);
    connect(Command1, &QPushButton::clicked, this, &frmImport::Command1_Click);
    connect(RReturn, &QPushButton::clicked, this, &frmImport::RReturn_Click);
}

void frmImport::LocateOld_Click() {
    QString chosen;
    try {
        chosen = Dialogs::OpenFile(QString(), QStringLiteral("Database Files Files (*.db)|*.db"));
    } catch (const AppError&) {
        return; // cancelled: nothing changes
    }
    if (IsDatabaseFileName(chosen))
        LocationOfOld->setText(chosen);
    else
        Dialogs::MsgBox(QStringLiteral("you have not specified the location of ") + DatabaseFileName,
                        Dialogs::vbCritical, MsgTitle);
}

void frmImport::showProgress(const QString& text) {
    Info->setText(text);
    repaint();
}

void frmImport::Command1_Click() {
    if (LocationOfOld->text().isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("You must first locate the old database! Read the directions above."),
                        Dialogs::vbInformation, MsgTitle);
        return;
    }
    RReturn->setEnabled(false);
    showProgress(QStringLiteral("Importing...."));
    try {
        const ImportResult result =
            ImportOldDatabase(DatabasePath, LocationOfOld->text(), [this](ImportStage stage) {
                if (stage == ImportStage::Compacting)
                    showProgress(QStringLiteral("Compacting...."));
                if (stageHook)
                    stageHook(stage);
            });
        showProgress(QStringLiteral("Finished"));
        if (result.renumbered > 0)
            Dialogs::MsgBox(
                QStringLiteral("%1 of the %2 imported cases had a case number already in use; they "
                               "were given the next free numbers after the last case.")
                    .arg(result.renumbered)
                    .arg(result.imported),
                Dialogs::vbInformation, MsgTitle);
    } catch (const AppError& e) {
        showProgress(QString());
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
    RReturn->setEnabled(true);
}

void frmImport::RReturn_Click() {
    Unload();
    ECGTrace& main = Forms::get<ECGTrace>();
    try {
        main.Data1->DatabaseName = DatabasePath;
        main.Data1->Connect = DatabaseConnect();
        main.Data1->RecordSource = CaseRecordSource(CurrentCaseNo);
        main.Data1->Refresh();
        Recordset* rs = main.Data1->recordset();
        if (!rs || !rs->hasCurrent())
            throw AppError(ErrNo::NoCurrentRecord);
        CurrentAgeText = ImportReturnAgeText(*rs);
        main.CliDetails->setText(ImportReturnDetails(*rs, CurrentAgeText));
        CurrentSpecies = rs->Text(QStringLiteral("Species"));
        CurrentAnimalName = rs->Text(QStringLiteral("AnimalName"));
        CurrentSurname = rs->Text(QStringLiteral("Surname"));
        CurrentCaseNo = CaseNoOf(*rs);
        MarkAnalysisStale(main.SumMeasure);
        // The dog limits stay as they are until the next case opening applies them.
        if (CurrentSpecies == QLatin1String("D"))
            DogSizeCode = rs->Text(QStringLiteral("Size"));
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
    main.Timer1->setInterval(200);
    main.Timer1->setEnabled(true);
    main.Show(0);
}
