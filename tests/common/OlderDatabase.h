#pragma once
// Database files as an earlier version of the program left them, for the upgrade tests.
#include "core/Schema.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

// A database of schema version 2: the tables and rows of today's, without the table of imported databases.
inline void makeSecondVersionDatabase(const QString& path) {
    createDatabase(path);
    auto db = Database::open(path);
    db->Execute("DROP TABLE [" + Schema::ImportedDatabasesTable + "]");
    db->Execute("UPDATE [meta] SET [value] = '2' WHERE [key] = ?", {Schema::VersionKey});
}

// A database of schema version 1: that of version 2 without the surname search index.
inline void makeFirstVersionDatabase(const QString& path) {
    makeSecondVersionDatabase(path);
    auto db = Database::open(path);
    db->Execute("DROP INDEX [" + Schema::SurnameKeyIndex + "]");
    db->Execute("UPDATE [meta] SET [value] = '1' WHERE [key] = ?", {Schema::VersionKey});
}

// The names of the indexes on the case table.
inline QStringList caseTableIndexes(Database& db) {
    QSqlQuery q =
        db.run("SELECT [name] FROM [sqlite_master] WHERE [type] = 'index' AND [tbl_name] = 'CLIENT' "
               "AND [sql] IS NOT NULL",
               {});
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}
