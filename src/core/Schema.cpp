#include "core/Schema.h"

#include "platform/Clock.h"
#include "platform/Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

using namespace ReferenceData;

namespace {

constexpr int EngineError = DbErrNo::EngineError;
constexpr int FileAlreadyExists = 58;
const QString Flag = QStringLiteral("INTEGER DEFAULT 0");
const QString Text = QStringLiteral("TEXT");

QString bracketed(const QString& name) {
    return QLatin1Char('[') + name + QLatin1Char(']');
}

Schema::Table featureTable(Category c, Species s, const FeatureColumns& columns) {
    Schema::Table t{featureTableName(c, s), {{QStringLiteral("Disease"), Text}}};
    for (const QString& name : columns.of(c, s))
        t.columns.append(Schema::Column{name, c == Category::Hx && name == BreedColumn ? Text : Flag});
    return t;
}

Schema::Table clientTable() {
    Schema::Table t{QStringLiteral("CLIENT"),
                    {
                        {"CaseNo", "INTEGER PRIMARY KEY"},
                        {"Surname", "VARCHAR(20)"},
                        {"AnimalName", "VARCHAR(15)"},
                        {"Telephone", "VARCHAR(15)"},
                        {"Species", "VARCHAR(1)"},
                        {"Breed", "VARCHAR(30)"},
                        {"Sex", "VARCHAR(8)"},
                        {"Age", "VARCHAR(25)"},
                        {"Size", "VARCHAR(1)"},
                        {"Date", "TEXT"}, // 'YYYY-MM-DD'
                        {"LinkedRecNo", "INTEGER"},
                    }};
    for (const char* m : {"P Ht", "P Width", "P-R Intv", "R Ht", "QRS Width", "T Ht", "S-T Dep", "Q-T Intv",
                          "Rate", "E Axis"})
        t.columns.append(Schema::Column{m, "REAL"});
    t.columns.append(Schema::Column{"Analysis", Text});
    for (const char* f : {"Morph", "Rhythm", "Hx", "Clin"})
        t.columns.append(Schema::Column{f, Text});
    t.columns.append(Schema::Column{"Modified", Flag});
    for (const char* kind : {"ECG", "Full", "Hx", "Clin"})
        t.columns.append(Schema::Column{QStringLiteral("%1 Diff Dx").arg(kind), Text});
    for (const char* kind : {"ECG", "Full", "Hx", "Clin"})
        t.columns.append(Schema::Column{QStringLiteral("%1 Graph Data").arg(kind), Text});
    t.columns.append(Schema::Column{"FilterName", Text});
    t.columns.append(Schema::Column{"Filter", "INTEGER"});
    t.columns.append(Schema::Column{"DOB", Text});
    t.columns.append(Schema::Column{"Street", Text});
    t.columns.append(Schema::Column{"TownSub", Text});
    return t;
}

Schema::Table importedDatabasesTable() {
    return {Schema::ImportedDatabasesTable,
            {{"Digest", "TEXT PRIMARY KEY"}, {"Cases", "INTEGER"}, {"Imported", Text}, {"Path", Text}},
            3};
}

Schema::Table importedCasesTable() {
    return {Schema::ImportedCasesTable,
            {{"Digest", Text},
             {"FileDigest", Text},
             {"Path", Text},
             {"Imported", Text},
             {"OldCaseNo", Text},
             {"Surname", Text},
             {"AnimalName", Text},
             {"CaseNo", "INTEGER"}},
            5};
}

// A connection of its own for the duration of one job, removed again afterwards.
class Connection {
public:
    explicit Connection(const QString& path, bool readOnly = false)
        : name_(QStringLiteral("vantrel-schema-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw AppError(ErrNo::NotADatabase,
                           QStringLiteral("Can't open database %1: %2").arg(path, db.lastError().text()));
    }
    ~Connection() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};

AppError statementError(const QSqlQuery& q, const QString& sql) {
    return Database::errorFor(q.lastError(), sql);
}

void exec(QSqlDatabase& db, const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw statementError(q, sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw statementError(q, sql);
}

// Runs work in one transaction of db: committed when it completes, rolled back when it throws.
template <class Work> void inTransaction(QSqlDatabase& db, Work work) {
    if (!db.transaction())
        throw Database::errorFor(db.lastError(), QStringLiteral("BEGIN"));
    try {
        work();
        if (!db.commit())
            throw Database::errorFor(db.lastError(), QStringLiteral("COMMIT"));
    } catch (...) {
        db.rollback();
        throw;
    }
}

// One prepared INSERT for all rows of a table.
class Inserter {
public:
    Inserter(QSqlDatabase& db, const Schema::Table& table) : query_(db), sql_(insertSql(table)) {
        if (!query_.prepare(sql_))
            throw statementError(query_, sql_);
    }
    void add(const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i)
            query_.bindValue(i, values[i]);
        if (!query_.exec())
            throw statementError(query_, sql_);
    }

private:
    static QString insertSql(const Schema::Table& t) {
        QStringList names, marks;
        for (const Schema::Column& c : t.columns) {
            names.append(bracketed(c.name));
            marks.append(QStringLiteral("?"));
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(bracketed(t.name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    QSqlQuery query_;
    QString sql_;
};

const Schema::Table& tableNamed(const QList<Schema::Table>& tables, const QString& name) {
    for (const Schema::Table& t : tables)
        if (t.name == name)
            return t;
    throw AppError(EngineError, QStringLiteral("No table %1 in the schema").arg(name));
}

QVariantList flagValues(const QList<int>& flags) {
    QVariantList values;
    for (int f : flags)
        values.append(f);
    return values;
}

// The feature tables and the tally table of one species, row for row in one order: the case row first.
void writeSpeciesRows(QSqlDatabase& db, const QList<Schema::Table>& tables, const ReferenceSet& set,
                      Species s) {
    const SpeciesData& data = set.of(s);
    for (Category c : AllCategories) {
        Inserter rows(db, tableNamed(tables, featureTableName(c, s)));
        const int flagCount = set.columns.of(c, s).size() - (c == Category::Hx ? 1 : 0);
        QVariantList caseRow{CaseRowName};
        if (c == Category::Hx)
            caseRow.append(QStringLiteral("0"));
        rows.add(caseRow + flagValues(QList<int>(flagCount, 0)));
        for (const Disease& d : data.diseases) {
            QVariantList row{d.name};
            if (c == Category::Hx)
                row.append(breedNumberList(d.breedNumbers));
            rows.add(row + flagValues(d.flagsOf(c)));
        }
    }
    Inserter tally(db, tableNamed(tables, tallyTableName(s)));
    tally.add({CaseRowName, 0, 0, 0, 0, 1});
    for (const Disease& d : data.diseases)
        tally.add({d.name, 0, 0, 0, 0, d.filter});

    Inserter list(db, tableNamed(tables, diseaseListTableName(s)));
    for (const Disease& d : data.diseases)
        list.add({d.name});

    Inserter breeds(db, tableNamed(tables, breedTableName(s)));
    for (const Breed& b : data.breeds)
        breeds.add({b.number, b.name});
}

QString exampleDogBreed(const ReferenceSet& set) {
    for (const Breed& b : set.dog.breeds)
        if (b.name == QLatin1String("Cross Breed"))
            return b.name;
    return set.dog.breeds.isEmpty() ? QString() : set.dog.breeds.first().name;
}

// The practice details (to be filled in by the practice) and one example case, since the case table is
// never empty: a medium-sized adult dog with a normal set of measurements and no findings yet.
void writeStarterRows(QSqlDatabase& db, const QList<Schema::Table>& tables, const ReferenceSet& set) {
    Inserter personal(db, tableNamed(tables, QStringLiteral("PERSONAL")));
    personal.add({QStringLiteral("Your Practice"), QStringLiteral("Address line 1"),
                  QStringLiteral("Address line 2"), QString(), QString(), QString(), QString()});

    Inserter profile(db, tableNamed(tables, QStringLiteral("Profile")));
    profile.add({QString(), QString(), QString(), QString(), QString(), QString(), QString()});

    const QString noData = QStringLiteral("No Data");
    const QVariant null;
    Inserter client(db, tableNamed(tables, QStringLiteral("CLIENT")));
    client.add({1, QStringLiteral("Example"), QStringLiteral("Rex"), QString(), QStringLiteral("D"),
                exampleDogBreed(set), QStringLiteral("M"), QStringLiteral(" 3yrs  0mths"),
                QStringLiteral("M"), Clock::today().toString(QStringLiteral("yyyy-MM-dd")), null,
                // P Ht, P Width, P-R Intv, R Ht, QRS Width, T Ht, S-T Dep, Q-T Intv, Rate, E Axis
                0.3, 40.0, 100.0, 1.8, 50.0, 0.3, 0.1, 200.0, 120.0, 70.0, QString(), noData, noData, noData,
                noData, 0, null, null, null, null, null, null, null, null, null, null, null, null, null});
}

// The rows of the rhythm wizard as this program ships them, in their order.
void writeWizardRows(QSqlDatabase& db, const QList<Schema::Table>& tables, const ReferenceSet& set) {
    Inserter wizard(db, tableNamed(tables, RhythmWizardTable));
    for (const RhythmWizardRow& r : set.wizardRows)
        wizard.add(QVariantList{r.rhythm} + flagValues(r.flags));
}

// The wizard's rows are reference data that no window edits, so an existing database takes the shipped
// ones whole: a row corrected since the database was made reaches it too.
void replaceWizardRows(QSqlDatabase& db) {
    const ReferenceSet set = loadReferenceSet();
    exec(db, QStringLiteral("DELETE FROM %1").arg(bracketed(RhythmWizardTable)));
    writeWizardRows(db, Schema::tables(set.columns), set);
}

void writeDatabase(QSqlDatabase& db, const ReferenceSet& set) {
    const QList<Schema::Table> tables = Schema::tables(set.columns);
    for (const Schema::Table& t : tables)
        exec(db, Schema::createTableSql(t));
    for (Species s : AllSpecies)
        writeSpeciesRows(db, tables, set, s);
    writeWizardRows(db, tables, set);
    writeStarterRows(db, tables, set);
    exec(db, Schema::createSurnameKeyIndexSql());
    exec(db, QStringLiteral("INSERT INTO [meta] ([key],[value]) VALUES (?,?)"),
         {Schema::VersionKey, QString::number(Schema::CurrentVersion)});
}

// The half-made copy of a new database is a hidden file beside it: ".Tavrin.db-<uuid>.part".
QString temporaryDatabasePrefix(const QFileInfo& target) {
    return QStringLiteral(".") + target.fileName() + QLatin1Char('-');
}
const QString TemporaryDatabaseSuffix = QStringLiteral(".part");

// Removes the half-made temporary file (and any journal SQLite left) unless the job completed.
class TemporaryDatabase {
public:
    // SQLite makes the file itself, so it gets the permissions of any new file of the user.
    explicit TemporaryDatabase(const QString& target) {
        const QFileInfo info(target);
        if (!QFileInfo(info.absolutePath()).isWritable())
            throw AppError(ErrNo::PathFileAccess, QStringLiteral("Cannot write a new database in %1.")
                                                      .arg(QDir::toNativeSeparators(info.absolutePath())));
        path_ = info.absolutePath() + QLatin1Char('/') + temporaryDatabasePrefix(info) +
                QUuid::createUuid().toString(QUuid::WithoutBraces) + TemporaryDatabaseSuffix;
    }
    ~TemporaryDatabase() {
        if (!kept_) {
            QFile::remove(path_);
            QFile::remove(path_ + QStringLiteral("-journal"));
        }
    }
    TemporaryDatabase(const TemporaryDatabase&) = delete;
    TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;
    QString path() const { return path_; }
    void keep() { kept_ = true; }

private:
    QString path_;
    bool kept_ = false;
};

QString missingTableMessage(const QString& path) {
    return QStringLiteral("%1 is not a Vantrel Vet database: it carries no schema version")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace

namespace Schema {

QList<Table> tables(const FeatureColumns& columns) {
    QList<Table> out;
    out.append({MetaTable, {{"key", "TEXT PRIMARY KEY"}, {"value", "TEXT"}}});
    out.append(clientTable());
    Table personal{QStringLiteral("PERSONAL"), {}};
    for (const char* f : {"Surgery", "Address 1", "Address 2", "Tel No", "Fax No", "e-mail", "currver"})
        personal.columns.append(Schema::Column{f, Text});
    out.append(personal);
    for (Species s : AllSpecies) {
        for (Category c : AllCategories)
            out.append(featureTable(c, s, columns));
        out.append({tallyTableName(s),
                    {{"Disease", Text},
                     {"Full Tally", Flag},
                     {"ECG Tally", Flag},
                     {"Hx Tally", Flag},
                     {"Clin Tally", Flag},
                     {"FFilter", "INTEGER"}}});
        out.append({diseaseListTableName(s), {{"Disease", Text}}});
        out.append({breedTableName(s), {{"Number", "INTEGER"}, {"Name", Text}}});
    }
    Table profile{QStringLiteral("Profile"), {}};
    for (const char* f : {"Disease", "Measure", "Rhythm", "Morph", "Clin", "History", "Breeds"})
        profile.columns.append(Schema::Column{f, Text});
    out.append(profile);
    Table wizard{RhythmWizardTable, {{"Rhythm", Text}}};
    for (const QString& name : columns.wizard)
        wizard.columns.append(Schema::Column{name, Flag});
    out.append(wizard);
    out.append(importedDatabasesTable());
    out.append(importedCasesTable());
    return out;
}

QString createTableSql(const Table& table) {
    QStringList defs;
    for (const Column& c : table.columns)
        defs.append(bracketed(c.name) + QLatin1Char(' ') + c.type);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(bracketed(table.name), defs.join(QStringLiteral(", ")));
}

QList<UpgradeStep> upgradeSteps() {
    return {{1, [](QSqlDatabase& db) { exec(db, createSurnameKeyIndexSql()); }},
            {2, [](QSqlDatabase& db) { exec(db, createTableSql(importedDatabasesTable())); }},
            {3, replaceWizardRows},
            {4, [](QSqlDatabase& db) { exec(db, createTableSql(importedCasesTable())); }},
            {5, replaceWizardRows}};
}

QString createSurnameKeyIndexSql() {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON [CLIENT] (%2, [Surname], [AnimalName], [Breed])")
        .arg(bracketed(SurnameKeyIndex), SurnameKeySql);
}

QString madeByANewerVersion(int version, int target) {
    return QStringLiteral("was made by a newer version of Vantrel Vet (schema version %1; this program reads "
                          "up to version %2)")
        .arg(version)
        .arg(target);
}

void upgradeDatabase(QSqlDatabase& db, const QList<UpgradeStep>& steps, int target) {
    int version = schemaVersion(db);
    if (version == 0)
        throw AppError(ErrNo::NotADatabase, missingTableMessage(db.databaseName()));
    if (version > target)
        throw AppError(ErrNo::NotADatabase, QDir::toNativeSeparators(db.databaseName()) + QLatin1Char(' ') +
                                                madeByANewerVersion(version, target));
    while (version < target) {
        const auto step =
            std::find_if(steps.begin(), steps.end(), [&](const UpgradeStep& s) { return s.from == version; });
        if (step == steps.end())
            throw AppError(ErrNo::NotADatabase, QStringLiteral("No upgrade from schema version %1 of %2")
                                                    .arg(version)
                                                    .arg(QDir::toNativeSeparators(db.databaseName())));
        inTransaction(db, [&] {
            step->apply(db);
            exec(db, QStringLiteral("UPDATE [meta] SET [value] = ? WHERE [key] = ?"),
                 {QString::number(version + 1), VersionKey});
        });
        ++version;
    }
}

} // namespace Schema

void createDatabase(const QString& path) {
    createDatabase(path, ReferenceData::defaultFolder());
}

void createDatabase(const QString& path, const QString& dataFolder) {
    const QFileInfo target(path);
    if (target.exists())
        throw AppError(FileAlreadyExists,
                       QStringLiteral("The database %1 already exists; it was left unchanged.")
                           .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
    if (!target.absoluteDir().exists())
        throw AppError(ErrNo::PathNotFoundFile, QStringLiteral("The folder %1 does not exist.")
                                                    .arg(QDir::toNativeSeparators(target.absolutePath())));

    // Every text source is read and checked before anything is written.
    const ReferenceSet set = loadReferenceSet(dataFolder);

    TemporaryDatabase temp(path);
    {
        Connection conn(temp.path());
        QSqlDatabase db = conn.db();
        inTransaction(db, [&] { writeDatabase(db, set); });
    }
    // Fails rather than replace a file that appeared in the meantime.
    if (!QFile::rename(temp.path(), path))
        throw AppError(FileAlreadyExists,
                       QStringLiteral("The database %1 could not be put in place: it already "
                                      "exists or the folder cannot be written.")
                           .arg(QDir::toNativeSeparators(target.absoluteFilePath())));
    temp.keep();
}

void removeUnfinishedDatabases(const QString& path) {
    const QFileInfo target(path);
    const QString prefix = temporaryDatabasePrefix(target);
    const QDateTime settled = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QFileInfoList leftovers =
        target.absoluteDir().entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : leftovers) {
        const QString name = file.fileName();
        const bool copy = name.endsWith(TemporaryDatabaseSuffix) ||
                          name.endsWith(TemporaryDatabaseSuffix + QStringLiteral("-journal"));
        if (copy && file.lastModified().toUTC() < settled)
            QFile::remove(file.absoluteFilePath());
    }
}

int schemaVersion(QSqlDatabase& db) {
    if (!db.tables().contains(Schema::MetaTable, Qt::CaseInsensitive))
        return 0;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT [value] FROM [meta] WHERE [key] = ?"));
    q.addBindValue(Schema::VersionKey);
    if (!q.exec())
        throw Database::errorFor(q.lastError(), q.lastQuery());
    return q.next() ? q.value(0).toInt() : 0;
}

int schemaVersion(const QString& path) {
    if (!QFileInfo::exists(path))
        throw AppError(ErrNo::DatabaseNotFound,
                       QStringLiteral("Couldn't find file '%1'.").arg(QDir::toNativeSeparators(path)));
    Connection conn(path, true);
    QSqlDatabase db = conn.db();
    return schemaVersion(db);
}

void upgradeDatabase(QSqlDatabase& db) {
    Schema::upgradeDatabase(db, Schema::upgradeSteps(), Schema::CurrentVersion);
}

// Read through the statements of the database layer, so that a file another computer holds says so rather
// than reading as one without a version.
int schemaVersion(Database& db) {
    if (!db.tableNames().contains(Schema::MetaTable, Qt::CaseInsensitive))
        return 0;
    QSqlQuery q = db.run(QStringLiteral("SELECT [value] FROM [meta] WHERE [key] = ?"), {Schema::VersionKey});
    return q.next() ? q.value(0).toInt() : 0;
}

void upgradeDatabase(Database& db) {
    upgradeDatabase(db.connection());
}

namespace {

// What a database of the given schema version lacks; the version is read once by the caller.
QStringList missingSchemaPartsOf(Database& db, int version) {
    QStringList missing;
    const QStringList present = db.tableNames();
    const auto has = [](const QStringList& names, const QString& name) {
        return names.contains(name, Qt::CaseInsensitive);
    };
    for (const Schema::Table& table : Schema::tables(ReferenceData::loadFeatureColumns())) {
        // A table of a later version comes with the upgrade.
        if (table.since > version)
            continue;
        if (!has(present, table.name)) {
            missing << QStringLiteral("table %1").arg(table.name);
            continue;
        }
        const QStringList fields = db.fieldNames(db.resolveTable(table.name));
        for (const Schema::Column& column : table.columns)
            if (!has(fields, column.name))
                missing << QStringLiteral("field [%1] of table %2").arg(column.name, table.name);
    }
    return missing;
}

} // namespace

QStringList missingSchemaParts(Database& db) {
    return missingSchemaPartsOf(db, schemaVersion(db));
}

QString unusableReason(Database& db) {
    const int version = schemaVersion(db);
    if (version > Schema::CurrentVersion)
        return QStringLiteral("it ") + Schema::madeByANewerVersion(version, Schema::CurrentVersion);
    if (version == 0)
        return QStringLiteral("it is not a Vantrel Vet database (it has no schema version)");
    const QStringList missing = missingSchemaPartsOf(db, version);
    if (!missing.isEmpty())
        return QStringLiteral("it lacks the %1 that Vantrel Vet needs")
            .arg(missing.join(QStringLiteral(", ")));
    if (db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [CLIENT]"))->Field(0).toInt() == 0)
        return QStringLiteral("its case table holds no case");
    return {};
}

void requireUsableDatabase(Database& db) {
    const QString reason = unusableReason(db);
    if (!reason.isEmpty())
        throw AppError(
            ErrNo::NotADatabase,
            QStringLiteral("%1 cannot be used: %2.").arg(QDir::toNativeSeparators(db.path()), reason));
}
