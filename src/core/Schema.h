#pragma once
// The database schema, the making of a new database file and the schema version with its upgrade steps.
//
// A new database is written to a temporary file beside the target in one transaction and renamed into
// place only when complete, so a failed creation leaves nothing behind and an existing file is never
// touched. Every table and field name is the one the windows use; the feature tables of a species and its
// tally table hold the same rows in the same (rowid) order, the case row "AAUnknown" first.
#include "core/ReferenceData.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

class Database;

namespace Schema {

inline constexpr int CurrentVersion = 6;
inline const QString MetaTable = QStringLiteral("meta");
inline const QString VersionKey = QStringLiteral("schema_version");
// One row for each older database whose cases were imported: the digest of its case rows, how many there
// were, when (local time, 'YYYY-MM-DD HH:MM:SS') and from which file.
inline const QString ImportedDatabasesTable = QStringLiteral("ImportedDatabases");
// One row for each case an import added (or found already in the case table): the digest of its row as the
// old file held it, the digest of that file's case rows at the import that recorded it, the old file, when,
// the old number, the names, and the number it is stored under here.
inline const QString ImportedCasesTable = QStringLiteral("ImportedCases");

struct Column {
    QString name;
    QString type; // declared SQLite type, with any default/constraint
};

struct Table {
    QString name;
    QList<Column> columns;
    int since = 1; // the schema version that added the table; an older database is not expected to have it
};

// Every table of the current schema, in creation order; the feature columns come from the column lists.
QList<Table> tables(const ReferenceData::FeatureColumns& columns);
QString createTableSql(const Table& table);

// One upgrade step moves a database from version `from` to `from` + 1.
struct UpgradeStep {
    int from;
    std::function<void(QSqlDatabase&)> apply;
};
// The steps of this program: 1 -> 2 adds the surname search index, 2 -> 3 the table of imported databases,
// 3 -> 4 replaces the rhythm wizard's rows with the ones this program ships, 4 -> 5 adds the table of
// imported cases, 5 -> 6 replaces the wizard's rows again with the corrected ones.
QList<UpgradeStep> upgradeSteps();

// The key by which the case locator's index finds a typed surname prefix: the surname in lower case when it
// is all printable ASCII, else null. A surname with any other character (an accent, another script) has no
// key, so a search reads it and compares it in code. Only built-in functions, so every program that writes
// the case table keeps the index right, and a query must spell the key exactly so for the index to serve.
inline const QString SurnameKeySql =
    QStringLiteral("(CASE WHEN [Surname] GLOB '*[^ -~]*' THEN NULL ELSE lower([Surname]) END)");
inline const QString SurnameKeyIndex = QStringLiteral("CLIENT_SurnameKey");
QString createSurnameKeyIndexSql();

// Runs `steps` from the database's version up to `target`, each step and its version stamp in one
// transaction (rolled back when the step fails). AppError when the database has no version, a newer
// version than `target`, or no step for a version on the way.
void upgradeDatabase(QSqlDatabase& db, const QList<UpgradeStep>& steps, int target);

// "was made by a newer version of Vantrel Vet (schema version 9; this program reads up to version 2)".
QString madeByANewerVersion(int version, int target);

} // namespace Schema

// Builds a new database file at `path` (schema, reference rows, one PERSONAL row, one example case).
// AppError 58 when the file exists, 76 when its folder does not; ReferenceData::ReferenceDataError when a
// text source is faulty. The overload reads the text sources from `dataFolder` instead of the resources.
void createDatabase(const QString& path);
void createDatabase(const QString& path, const QString& dataFolder);
// Removes what an interrupted creation of `path` left beside it (the hidden half-made copy and its journal).
// A copy written to within the last minute is left alone: it may belong to a start under way.
void removeUnfinishedDatabases(const QString& path);

// The schema version stamped in the `meta` table; 0 for a database without one.
int schemaVersion(QSqlDatabase& db);
int schemaVersion(const QString& path);
int schemaVersion(Database& db);

// What an existing database lacks of the tables and fields this program uses ("table CLIENT", "field
// [Tel No] of table PERSONAL"), in schema order; empty when it has them all. Names compare in any capitals.
// A table added by a later version than the database's is not asked for: its upgrade brings it.
QStringList missingSchemaParts(Database& db);

// Why this program cannot work on an existing database, worded to follow "<file> cannot be used: ": it was
// made by a newer version, it has no schema version, it lacks a table or field of the schema, or its case
// table holds no case. Empty when it can be used.
QString unusableReason(Database& db);
// Refuses such a database with AppError 3049 and a message naming the file and the reason.
void requireUsableDatabase(Database& db);

// Brings an open database up to Schema::CurrentVersion.
void upgradeDatabase(QSqlDatabase& db);
void upgradeDatabase(Database& db);
