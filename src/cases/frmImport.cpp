#include "cases/frmImport.h"

#include "cases/CaseText.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/MainWindowCalls.h"
#include "core/MeasureEntry.h"
#include "core/OpenCase.h"
#include "core/Schema.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/PlainTextLabel.h"
#include "platform/Recordset.h"
#include "platform/Timer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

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

// The start of the names of the working copies that earlier versions of the import made beside the
// database: ".Tavrin.db.import-".
QString workFilePrefix(const QFileInfo& database) {
    return QStringLiteral(".") + database.fileName() + QStringLiteral(".import-");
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
    for (int r = 0; r < cases.rows.size(); ++r) {
        QVariantList values = cases.rows[r];
        if (hasCaseNo)
            values[cases.caseNoColumn] = numbers[r];
        else
            values << numbers[r];
        db.Execute(sql, values);
    }
}

QVariant valueOf(const OldCases& cases, const QVariantList& row, const QString& column) {
    const qsizetype i = cases.columns.indexOf(column);
    return i < 0 ? QVariant() : row[i];
}

// A whole number from 1 to MaxCaseNo, or 0.
int usableCaseNumber(const QVariant& value) {
    if (value.isNull())
        return 0;
    bool ok = false;
    const double n = value.toDouble(&ok);
    return ok && n >= 1 && n <= MaxCaseNo && n == std::floor(n) ? int(n) : 0;
}

QString caseCount(qsizetype n) {
    return n == 1 ? QStringLiteral("1 case") : QStringLiteral("%1 cases").arg(n);
}

// One value with its kind and length, so that no two different rows give the same bytes.
QByteArray digestBytes(const QVariant& value) {
    if (value.isNull())
        return QByteArrayLiteral("N;");
    QByteArray kind = "T";
    QByteArray data;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        kind = "I";
        data = QByteArray::number(value.toLongLong());
        break;
    case QMetaType::Double:
        kind = "R";
        data = QByteArray::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        kind = "B";
        data = value.toByteArray();
        break;
    default:
        data = value.toString().toUtf8();
    }
    return kind + QByteArray::number(data.size()) + ':' + data;
}

// The columns of the old case rows in order of their names, so that a digest does not depend on their order.
QList<qsizetype> columnsByName(const OldCases& cases) {
    QList<qsizetype> byName;
    for (qsizetype i = 0; i < cases.columns.size(); ++i)
        byName << i;
    std::sort(byName.begin(), byName.end(),
              [&](qsizetype a, qsizetype b) { return cases.columns[a] < cases.columns[b]; });
    return byName;
}

// One case row, its columns by name. Without its case number it can be matched against a case an import
// stored here, which may have been given another number.
QByteArray caseRowDigest(const OldCases& cases, const QList<qsizetype>& byName, const QVariantList& row,
                         bool withCaseNo = true) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qsizetype i : byName) {
        if (!withCaseNo && i == cases.caseNoColumn)
            continue;
        hash.addData(cases.columns[i].toUtf8() + '=');
        hash.addData(digestBytes(row[i]));
    }
    return hash.result();
}

// What identifies the old file's cases whatever became of the file since (copied, moved, compacted): a
// digest of every case row's digest, in no particular order of rows or columns.
QString caseRowsDigest(const QList<QByteArray>& rowDigests) {
    QList<QByteArray> rows = rowDigests;
    std::sort(rows.begin(), rows.end());
    QCryptographicHash all(QCryptographicHash::Sha256);
    for (const QByteArray& row : rows)
        all.addData(row);
    return QString::fromLatin1(all.result().toHex());
}

const QString ImportedMoment = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Refuses the cases of an old file that were imported before: a second import would store each one again
// under a new number.
void refuseEarlierImport(Database& db, const QString& digest, const QString& oldPath) {
    const std::unique_ptr<Recordset> earlier =
        db.OpenRecordset(QStringLiteral("SELECT [Cases], [Imported], [Path] FROM %1 WHERE [Digest] = ?")
                             .arg(quoteName(Schema::ImportedDatabasesTable)),
                         {digest});
    if (earlier->EOF_())
        return;
    const QDateTime when = QDateTime::fromString(earlier->Field(1).toString(), ImportedMoment);
    QString what = caseCount(earlier->Field(0).toInt());
    const QString from = earlier->Field(2).toString();
    if (from != QFileInfo(oldPath).absoluteFilePath())
        what += QStringLiteral(", from ") + shown(from);
    throw refused(QStringLiteral("The cases in %1 were already imported into this database on %2 at %3 (%4). "
                                 "Importing them again would store each case a second time under a new "
                                 "number. Nothing was changed.")
                      .arg(shown(oldPath), when.toString(QStringLiteral("dd/MM/yyyy")),
                           when.toString(QStringLiteral("HH:mm")), what));
}

void recordImport(Database& db, const QString& digest, qsizetype cases, const QString& oldPath,
                  const QString& moment) {
    db.Execute(QStringLiteral("INSERT INTO %1 ([Digest], [Cases], [Imported], [Path]) VALUES (?, ?, ?, ?)")
                   .arg(quoteName(Schema::ImportedDatabasesTable)),
               {digest, cases, moment, QFileInfo(oldPath).absoluteFilePath()});
}

QString textOf(const QVariant& value) {
    return value.isNull() ? QString() : value.toString();
}

// A case of an earlier import, as the database recorded it.
struct EarlierCase {
    QString path;
    QString moment;
    QString oldNumber;
    QString surname;
    QString animalName;
    bool recorded = true; // false: found in the case table, from an import that kept no digest of each case
};

// What this database knows of the cases imported before: each recorded case by its row's digest, and the
// imports recorded before each case was (only the digest of the whole file), latest first.
struct EarlierImports {
    QHash<QByteArray, EarlierCase> cases;
    struct File {
        QString path;
        QString moment;
    };
    QList<File> unrecordedCases;
};

EarlierImports readEarlierImports(Database& db) {
    EarlierImports earlier;
    QSqlQuery q = db.run(QStringLiteral("SELECT [Digest], [Path], [Imported], [OldCaseNo], [Surname], "
                                        "[AnimalName] FROM %1")
                             .arg(quoteName(Schema::ImportedCasesTable)),
                         {});
    while (q.next())
        earlier.cases.insert(QByteArray::fromHex(q.value(0).toString().toLatin1()),
                             EarlierCase{q.value(1).toString(), q.value(2).toString(), textOf(q.value(3)),
                                         textOf(q.value(4)), textOf(q.value(5))});
    QSqlQuery files = db.run(
        QStringLiteral("SELECT [Path], [Imported] FROM %1 AS f WHERE NOT EXISTS (SELECT 1 FROM %2 AS c WHERE "
                       "c.[FileDigest] = f.[Digest]) ORDER BY [Imported] DESC")
            .arg(quoteName(Schema::ImportedDatabasesTable), quoteName(Schema::ImportedCasesTable)),
        {});
    while (files.next())
        earlier.unrecordedCases << EarlierImports::File{files.value(0).toString(), files.value(1).toString()};
    return earlier;
}

// The digests, without the case number, of the rows of the case table over the old file's columns: a case
// imported before its digest was kept is found here as it was stored.
QSet<QByteArray> caseTableDigests(Database& db, const OldCases& cases, const QList<qsizetype>& byName) {
    QStringList names;
    for (const QString& c : cases.columns)
        names << quoteName(c);
    QSet<QByteArray> digests;
    QSqlQuery q = db.run(
        QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), quoteName(ClientTable)),
        {});
    while (q.next()) {
        QVariantList row;
        for (qsizetype i = 0; i < cases.columns.size(); ++i)
            row << q.value(int(i));
        digests.insert(caseRowDigest(cases, byName, row, false));
    }
    return digests;
}

// What becomes of each case of the old file.
struct ImportPlan {
    QList<qsizetype> added;                 // rows to add, in the file's order
    QMap<qsizetype, EarlierCase> known;     // rows found in this database, with the import that brought them
    QMap<qsizetype, EarlierCase> lookAlike; // added rows with the old number and names of a case imported
                                            // from this path before
};

ImportPlan planImport(Database& db, const OldCases& cases, const QList<QByteArray>& digests,
                      const QList<qsizetype>& byName, const QString& oldPath) {
    const EarlierImports earlier = readEarlierImports(db);
    const QString path = QFileInfo(oldPath).absoluteFilePath();
    ImportPlan plan;
    QList<qsizetype> unknown;
    for (qsizetype r = 0; r < cases.rows.size(); ++r) {
        if (const auto found = earlier.cases.constFind(digests[r]); found != earlier.cases.constEnd())
            plan.known.insert(r, *found);
        else
            unknown << r;
    }
    // Imports recorded only as a whole file: its cases are known by their rows in the case table, and said
    // to have come with the latest such import of this path (else with the latest one).
    if (!unknown.isEmpty() && !earlier.unrecordedCases.isEmpty()) {
        EarlierImports::File from = earlier.unrecordedCases.first();
        for (const EarlierImports::File& f : earlier.unrecordedCases)
            if (f.path == path) {
                from = f;
                break;
            }
        const QSet<QByteArray> stored = caseTableDigests(db, cases, byName);
        QList<qsizetype> stillUnknown;
        for (qsizetype r : unknown) {
            if (stored.contains(caseRowDigest(cases, byName, cases.rows[r], false)))
                plan.known.insert(r, EarlierCase{from.path, from.moment, {}, {}, {}, false});
            else
                stillUnknown << r;
        }
        unknown = stillUnknown;
    }
    for (qsizetype r : unknown) {
        plan.added << r;
        const QVariantList& row = cases.rows[r];
        const QString number = textOf(valueOf(cases, row, CaseNoField));
        const QString surname = textOf(valueOf(cases, row, QStringLiteral("Surname")));
        const QString animal = textOf(valueOf(cases, row, QStringLiteral("AnimalName")));
        for (const EarlierCase& c : earlier.cases)
            if (c.path == path && c.oldNumber == number && c.surname == surname && c.animalName == animal &&
                (!plan.lookAlike.contains(r) || c.moment > plan.lookAlike[r].moment))
                plan.lookAlike.insert(r, c);
    }
    return plan;
}

QDateTime importedMoment(const QString& stored) {
    return QDateTime::fromString(stored, ImportedMoment);
}

QString onDateAtTime(const QDateTime& when) {
    return QStringLiteral("on %1 at %2")
        .arg(when.toString(QStringLiteral("dd/MM/yyyy")), when.toString(QStringLiteral("HH:mm")));
}

// "imported on 15/03/2026 at 10:30", or for several moments "3 imported on ..., 1 imported on ...".
QString importedWhen(const QMap<QDateTime, int>& byMoment) {
    if (byMoment.size() == 1)
        return QStringLiteral("imported ") + onDateAtTime(byMoment.firstKey());
    QStringList parts;
    for (auto it = byMoment.begin(); it != byMoment.end(); ++it)
        parts << QStringLiteral("%1 imported %2").arg(it.value()).arg(onDateAtTime(it.key()));
    return parts.join(QStringLiteral(", "));
}

QMap<QDateTime, int> byMoment(const QMap<qsizetype, EarlierCase>& known) {
    QMap<QDateTime, int> counts;
    for (const EarlierCase& c : known)
        ++counts[importedMoment(c.moment)];
    return counts;
}

// Refuses a file whose every case is in this database, though not all from one import of it.
void refuseEveryCaseImported(const QString& oldPath, const ImportPlan& plan) {
    const QMap<QDateTime, int> when = byMoment(plan.known);
    const QString what = when.size() == 1
                             ? caseCount(plan.known.size()) + QStringLiteral(", ") + importedWhen(when)
                             : caseCount(plan.known.size()) + QStringLiteral(": ") + importedWhen(when);
    throw refused(QStringLiteral("The cases in %1 were already imported into this database (%2). Importing "
                                 "them again would store each case a second time under a new number. Nothing "
                                 "was changed.")
                      .arg(shown(oldPath), what));
}

// One row for each case added, and for each case found in the case table that had no row yet.
void recordCases(Database& db, const OldCases& cases, const QList<QByteArray>& digests,
                 const ImportPlan& plan, const QList<int>& numbers, const QString& fileDigest,
                 const QString& oldPath, const QString& moment) {
    const QString sql =
        QStringLiteral("INSERT INTO %1 ([Digest], [FileDigest], [Path], [Imported], "
                       "[OldCaseNo], [Surname], [AnimalName], [CaseNo]) VALUES (?, ?, ?, ?, ?, "
                       "?, ?, ?)")
            .arg(quoteName(Schema::ImportedCasesTable));
    const auto record = [&](qsizetype r, const QString& path, const QString& when, const QVariant& caseNo) {
        const QVariantList& row = cases.rows[r];
        const auto text = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toString()); };
        db.Execute(sql, {QString::fromLatin1(digests[r].toHex()), fileDigest, path, when,
                         text(valueOf(cases, row, CaseNoField)),
                         text(valueOf(cases, row, QStringLiteral("Surname"))),
                         text(valueOf(cases, row, QStringLiteral("AnimalName"))), caseNo});
    };
    for (qsizetype k = 0; k < plan.added.size(); ++k)
        record(plan.added[k], QFileInfo(oldPath).absoluteFilePath(), moment, numbers[k]);
    // Found by their rows in the case table: recorded now, so that an edit of one here does not let it in.
    for (auto it = plan.known.begin(); it != plan.known.end(); ++it)
        if (!it.value().recorded)
            record(it.key(), it.value().path, it.value().moment, QVariant());
}

// The measurements of an old case row that its boxes refuse, named as every list of measurements names them
// ("P Ht 1000000 (outside -10 to 10 mV)"): the import stores them all the same. A column without a value is
// a measurement not taken.
QStringList refusedMeasurements(const OldCases& cases, const QVariantList& row) {
    QStringList values;
    for (int i = 0; i < MeasureBoxCount; ++i) {
        const QVariant value = valueOf(cases, row, measureClientFields()[size_t(i)]);
        if (value.isNull())
            continue;
        if (const QString words = refusedMeasureInWords(static_cast<MeasureBox>(i), boundText(value));
            !words.isEmpty())
            values << PlainTextLine(words);
    }
    return values;
}

} // namespace

void RemoveImportLeftovers(const QString& databasePath) {
    const QFileInfo database(databasePath);
    const QString prefix = workFilePrefix(database);
    const QRegularExpression ours(QStringLiteral("^") + QRegularExpression::escape(prefix) +
                                  QStringLiteral("([0-9a-f]{8}(?:-[0-9a-f]{4}){3}-[0-9a-f]{12})-(?:copy|"
                                                 "compacted)(?:-journal)?$"));
    QMap<QString, QFileInfoList> imports; // by the import's own id
    for (const QFileInfo& file :
         database.absoluteDir().entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = ours.match(file.fileName());
        if (match.hasMatch())
            imports[match.captured(1)] << file;
    }
    // An import whose files were written within the last minute may still be running on another computer
    // that shares the database.
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QFileInfoList& files : std::as_const(imports)) {
        const bool running = std::any_of(files.begin(), files.end(), [&](const QFileInfo& f) {
            return f.lastModified().toUTC() >= settled;
        });
        if (!running)
            for (const QFileInfo& f : files)
                QFile::remove(f.absoluteFilePath());
    }
}

bool IsDatabaseFileName(const QString& path) {
    return path.contains(DatabaseFileName, Qt::CaseInsensitive);
}

CaseNumbering ImportedCaseNumbers(const QSet<int>& inUse, const QList<QVariant>& imported) {
    QSet<int> taken = inUse;
    CaseNumbering result;
    for (int i = 0; i < imported.size(); ++i) {
        const int n = usableCaseNumber(imported[i]);
        const bool keeps = n != 0 && !taken.contains(n);
        result.numbers << (keeps ? n : 0);
        if (keeps)
            taken.insert(n);
        else
            result.renumbered << i;
    }
    // The cases that keep their numbers are placed first, so that none of theirs is handed out.
    int free = 0;
    QList<int> given;
    for (qsizetype k = 0; k < result.renumbered.size(); ++k) {
        free = LowestFreeCaseNumber(taken, free + 1);
        if (free == 0)
            throw AppError(
                ErrNo::Overflow,
                QStringLiteral("%1 to import need a new case number, as theirs is already in use or "
                               "cannot be used, but only %2 of the numbers from 1 to %3 are free. Nothing "
                               "was imported.")
                    .arg(caseCount(result.renumbered.size()))
                    .arg(k)
                    .arg(MaxCaseNo));
        given << free;
    }
    for (qsizetype k = 0; k < given.size(); ++k)
        result.numbers[result.renumbered[k]] = given[k];
    return result;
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
    const QList<qsizetype> byName = columnsByName(cases);
    QList<QByteArray> digests;
    for (const QVariantList& row : cases.rows)
        digests << caseRowDigest(cases, byName, row);

    const auto failed = [](const AppError& e) {
        if (e.number == DbErrNo::Locked)
            return AppError(e.number,
                            QStringLiteral("Another computer is using the database right now, so the "
                                           "import could not be done. Try again in a moment. Nothing "
                                           "was imported."));
        return AppError(e.number,
                        QStringLiteral("The import did not complete, and the database was left as it was. ") +
                            e.description);
    };
    // Held from reading the numbers in use to the commit: another computer's new case waits for it (or is
    // refused, saying so) instead of being lost or clashing with an imported one.
    std::optional<Database::Transaction> transaction;
    try {
        transaction.emplace(*current, Database::Transaction::HoldWrites);
    } catch (const AppError& e) {
        throw failed(e);
    }
    // Under the lock, so that two computers importing one file at once cannot both store its cases.
    const QString digest = caseRowsDigest(digests);
    if (!cases.rows.isEmpty())
        refuseEarlierImport(*current, digest, oldPath);
    ImportPlan plan;
    try {
        plan = planImport(*current, cases, digests, byName, oldPath);
    } catch (const AppError& e) {
        throw failed(e);
    }
    if (!cases.rows.isEmpty() && plan.added.isEmpty())
        refuseEveryCaseImported(oldPath, plan);
    OldCases added{cases.columns, {}, cases.caseNoColumn};
    QList<QVariant> oldNumbers;
    for (qsizetype r : plan.added) {
        added.rows << cases.rows[r];
        oldNumbers << valueOf(cases, cases.rows[r], CaseNoField);
    }
    const CaseNumbering numbering = ImportedCaseNumbers(CaseNumbersInUse(*current), oldNumbers);
    const QString moment = Clock::now().toString(ImportedMoment);
    try {
        if (stage)
            stage(ImportStage::Importing);
        appendCases(*current, added, numbering.numbers);
        // In the transaction of the cases: stored together with them or not at all.
        if (!added.rows.isEmpty()) {
            recordImport(*current, digest, cases.rows.size(), oldPath, moment);
            recordCases(*current, cases, digests, plan, numbering.numbers, digest, oldPath, moment);
        }
        transaction->commit();
    } catch (const AppError& e) {
        throw failed(e);
    }

    ImportResult result;
    result.imported = int(added.rows.size());
    const auto listed = [&](qsizetype k) {
        const QVariantList& row = added.rows[k];
        return RenumberedCase{oldNumbers[k], numbering.numbers[k],
                              valueOf(added, row, QStringLiteral("Surname")).toString(),
                              valueOf(added, row, QStringLiteral("AnimalName")).toString()};
    };
    for (int k : numbering.renumbered)
        result.renumbered << listed(k);
    result.alreadyImported = byMoment(plan.known);
    for (qsizetype k = 0; k < plan.added.size(); ++k)
        if (const auto like = plan.lookAlike.constFind(plan.added[k]); like != plan.lookAlike.constEnd())
            result.secondCopies << SecondCopyCase{listed(k), importedMoment(like->moment)};
    for (qsizetype k = 0; k < added.rows.size(); ++k)
        if (const QStringList values = refusedMeasurements(added, added.rows[k]); !values.isEmpty())
            result.refusedValues << RefusedValuesCase{listed(k), values};

    // In place, in a transaction of the engine's own: the file stays the one every computer has open.
    try {
        if (stage)
            stage(ImportStage::Compacting);
        current->Execute(QStringLiteral("VACUUM"));
    } catch (const AppError& e) {
        result.compactionFault = e.description;
    }
    return result;
}

QString ImportSummary(const ImportResult& result) {
    if (result.imported == 0)
        return QStringLiteral("The old database holds no cases, so none were imported.");
    QString text = result.imported == 1
                       ? QStringLiteral("1 case was added to this database.")
                       : QStringLiteral("%1 cases were added to this database.").arg(result.imported);
    if (!result.alreadyImported.isEmpty()) {
        int already = 0;
        for (int n : result.alreadyImported)
            already += n;
        text += QStringLiteral(" %1 of this file %2 already in it (%3), so %4 not added again.")
                    .arg(caseCount(already), already == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                         importedWhen(result.alreadyImported),
                         already == 1 ? QStringLiteral("it was") : QStringLiteral("they were"));
    }
    const qsizetype renumbered = result.renumbered.size();
    if (renumbered == 0)
        text += QStringLiteral(" Each kept its case number.");
    else
        text +=
            QStringLiteral(" %1 given a new case number, as the old one was already in use or could not be "
                           "used. The import window lists the old and the new number of each, with the "
                           "surname and the animal, so that paper files can be matched.")
                .arg(renumbered == 1 ? QStringLiteral("1 case was")
                                     : QStringLiteral("%1 cases were").arg(renumbered));
    if (const qsizetype copies = result.secondCopies.size())
        text += QStringLiteral(" %1 from a case of the same old number and names imported from this file "
                               "before: %2 added all the same, and the import window names %3, so that a "
                               "second copy can be looked for.")
                    .arg(copies == 1 ? QStringLiteral("1 case differs")
                                     : QStringLiteral("%1 cases differ").arg(copies),
                         copies == 1 ? QStringLiteral("it was") : QStringLiteral("they were"),
                         copies == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    if (const qsizetype refused = result.refusedValues.size()) {
        if (refused > 1)
            text +=
                QStringLiteral(" %1 cases hold measurements that their boxes refuse. They were stored as the "
                               "old file held them, and the import window names each case and value, so "
                               "that they can be corrected.")
                    .arg(refused);
        else if (result.refusedValues.first().values.size() > 1)
            text +=
                QStringLiteral(" 1 case holds measurements that their boxes refuse. They were stored as the "
                               "old file held them, and the import window names the case and the values, "
                               "so that they can be corrected.");
        else
            text +=
                QStringLiteral(" 1 case holds a measurement that its box refuses. It was stored as the old "
                               "file held it, and the import window names the case and the value, so that "
                               "it can be corrected.");
    }
    if (!result.compactionFault.isEmpty())
        // The cause first: its advice to try again must not read as "import again", which would store every
        // case a second time.
        text += QStringLiteral("\r\n\r\nThe database could not be compacted afterwards: ") +
                result.compactionFault +
                QStringLiteral(" The cases are stored all the same, so do not import this file again.");
    return text;
}

QStringList RenumberedCaseLines(const QList<RenumberedCase>& cases) {
    QStringList lines;
    for (const RenumberedCase& c : cases) {
        const QString old = c.oldNumber.isNull() || c.oldNumber.toString().trimmed().isEmpty()
                                ? QStringLiteral("(none)")
                                : PlainTextLine(c.oldNumber.toString());
        // One arg() call, so that a "%2" in a stored text is never taken for a place of the line.
        lines << QStringLiteral("Old number %1, now case %2: %3, %4")
                     .arg(old, QString::number(c.newNumber), PlainTextLine(c.surname),
                          PlainTextLine(c.animalName));
    }
    return lines;
}

namespace {

// "Case 4 (old number 8): Price, Sooty"
QString listedCase(const RenumberedCase& c) {
    const QString old = c.oldNumber.isNull() || c.oldNumber.toString().trimmed().isEmpty()
                            ? QStringLiteral("none")
                            : PlainTextLine(c.oldNumber.toString());
    return QStringLiteral("Case %1 (old number %2): %3, %4")
        .arg(QString::number(c.newNumber), old, PlainTextLine(c.surname), PlainTextLine(c.animalName));
}

} // namespace

QStringList ImportListLines(const ImportResult& result) {
    QStringList lines = RenumberedCaseLines(result.renumbered);
    for (const SecondCopyCase& c : result.secondCopies)
        // The stored names are joined after arg(), so that a "%1" in one is never taken for a place.
        lines << listedCase(c.added) +
                     QStringLiteral(" differs from the case of that number and names imported from this file "
                                    "%1: look for a second copy")
                         .arg(onDateAtTime(c.earlier));
    for (const RefusedValuesCase& c : result.refusedValues)
        lines << listedCase(c.added) + QStringLiteral(": ") + c.values.join(QStringLiteral(", ")) +
                     (c.values.size() == 1
                          ? QStringLiteral(": stored as the old file held it, though its box refuses it")
                          : QStringLiteral(
                                ": stored as the old file held them, though their boxes refuse them"));
    return lines;
}

QString ImportReturnAgeText(const Recordset& rs) {
    const QVariant dob = rs.Field(QStringLiteral("DOB"));
    if (const std::optional<QDate> date = dob.isNull() ? std::nullopt : ParseDate(dob.toString()))
        return AgeText(*date);
    const QVariant age = rs.Field(QStringLiteral("Age"));
    return age.isNull() ? QString() : rs.Text(QStringLiteral("Age"));
}

QString ImportReturnDetails(const Recordset& rs, const QString& ageText) {
    // Each stored text keeps to its own line of the label.
    const auto text = [&rs](const char* name) { return PlainTextLine(FieldText(rs, QLatin1String(name))); };
    QStringList lines{
        ShownCaseNames(FieldText(rs, QStringLiteral("AnimalName")), FieldText(rs, QStringLiteral("Surname"))),
        text("Sex"), text("Breed"), PlainTextLine(ageText)};
    for (const char* name : {"Street", "TownSub"})
        if (!rs.Field(QLatin1String(name)).isNull())
            lines << text(name);
    return lines.join(QStringLiteral("\r\n"));
}

frmImport::frmImport(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("Importing old database records"));
    Help::setTopic(this, 3012);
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
    LocationOfOld->setTextFormat(Qt::PlainText); // a folder's name is never markup
    LocationOfOld->setWordWrap(true);
    LocationOfOld->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Command1 = new QPushButton(QStringLiteral("Begin &Importing"), this);
    Info = new QLabel(this);
    RReturn = new QPushButton(QStringLiteral("&Return"), this);
    CaseList = new QPlainTextEdit(this);
    CaseList->setReadOnly(true);
    CaseList->setLineWrapMode(QPlainTextEdit::NoWrap);
    CaseList->hide();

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
    layout->addWidget(CaseList, 1);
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
    if (IsDatabaseFileName(chosen)) {
        LocationOfOld->setText(chosen);
        // A file already imported stays refused: its cases would be added a second time.
        Command1->setEnabled(importedFrom_.isEmpty() ||
                             QFileInfo(chosen).absoluteFilePath() != importedFrom_);
    } else
        Dialogs::MsgBox(QStringLiteral("you have not specified the location of ") + DatabaseFileName,
                        Dialogs::vbCritical, MsgTitle);
}

void frmImport::showProgress(const QString& text) {
    Info->setText(text);
    repaint();
}

void frmImport::setImportEnabled(bool enabled) {
    for (QPushButton* button : {LocateOld, Command1, RReturn})
        button->setEnabled(enabled);
}

void frmImport::Command1_Click() {
    if (!Command1->isEnabled())
        return; // an import is running or this file was imported
    if (LocationOfOld->text().isEmpty()) {
        Dialogs::MsgBox(QStringLiteral("You must first locate the old database! Read the directions above."),
                        Dialogs::vbInformation, MsgTitle);
        return;
    }
    // Nothing can start a second import while this one runs, nor repeat it once it is done.
    setImportEnabled(false);
    CaseList->clear();
    CaseList->hide();
    showProgress(QStringLiteral("Importing...."));
    const QString oldPath = LocationOfOld->text();
    try {
        const ImportResult result = ImportOldDatabase(DatabasePath, oldPath, [this](ImportStage stage) {
            if (stage == ImportStage::Compacting)
                showProgress(QStringLiteral("Compacting...."));
            if (stageHook)
                stageHook(stage);
        });
        importedFrom_ = QFileInfo(oldPath).absoluteFilePath();
        showProgress(QStringLiteral("Finished"));
        if (const QStringList lines = ImportListLines(result); !lines.isEmpty()) {
            CaseList->setPlainText(lines.join(QLatin1Char('\n')));
            CaseList->show();
        }
        LocateOld->setEnabled(true);
        RReturn->setEnabled(true);
        Dialogs::MsgBox(ImportSummary(result),
                        result.compactionFault.isEmpty() ? Dialogs::vbInformation : Dialogs::vbExclamation,
                        MsgTitle);
    } catch (const AppError& e) {
        showProgress(QString());
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        setImportEnabled(true);
    }
}

void frmImport::RReturn_Click() {
    Unload();
    MainWindowCalls* main = mainWindow();
    if (!main)
        return;
    try {
        DataControl& shown = currentCase().rowControl();
        shown.DatabaseName = DatabasePath;
        shown.Connect = DatabaseConnect();
        shown.RecordSource = CaseRecordSource(currentCase().caseNo);
        shown.Refresh();
        Recordset* rs = shown.recordset();
        if (!rs || !rs->hasCurrent())
            throw AppError(ErrNo::NoCurrentRecord);
        currentCase().ageText = ImportReturnAgeText(*rs);
        main->showClientDetails(ImportReturnDetails(*rs, currentCase().ageText));
        currentCase().species = FieldText(*rs, QStringLiteral("Species"));
        currentCase().animalName = FieldText(*rs, QStringLiteral("AnimalName")); // blank when it has no value
        currentCase().surname = FieldText(*rs, QStringLiteral("Surname"));
        currentCase().caseNo = CaseNoOf(*rs);
        main->markAnalysisStale();
        // The dog limits stay as they are until the next case opening applies them.
        if (currentCase().species == QLatin1String("D"))
            currentCase().sizeCode = rs->Text(QStringLiteral("Size"));
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
    main->restartMarkerBlink();
    main->showMainWindow();
}
