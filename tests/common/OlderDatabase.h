#pragma once
// Database files as an earlier version of the program left them, for the upgrade tests.
#include "core/Schema.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

// A database of schema version 5: today's tables, with the rhythm wizard rows that version shipped: the
// atrial premature complexes with "QRS: Bizarre shape", without "P-R: Constant" and without the missing QRS
// and T wave of a blocked beat, and sinus arrest named without the box that records it.
inline void makeFifthVersionDatabase(const QString& path) {
    createDatabase(path);
    auto db = Database::open(path);
    db->Execute("UPDATE [Rhythm Wizard] SET [QRS: Bizarre shape] = 1, [P-R: Constant] = 0, "
                "[QRS: Some missing or none present] = 0, [T: Some missing or none present] = 0 "
                "WHERE [Rhythm] = ?",
                {"Atrial Premature Complexes"});
    db->Execute("UPDATE [Rhythm Wizard] SET [Rhythm] = ? WHERE [Rhythm] = ?",
                {"Sinus Arrest", "Sinus Arrest (tick Sinoatrial Block)"});
    db->Execute("UPDATE [meta] SET [value] = '5' WHERE [key] = ?", {Schema::VersionKey});
}

// A database of schema version 4: that of version 5 without the table of imported cases.
inline void makeFourthVersionDatabase(const QString& path) {
    makeFifthVersionDatabase(path);
    auto db = Database::open(path);
    db->Execute("DROP TABLE [" + Schema::ImportedCasesTable + "]");
    db->Execute("UPDATE [meta] SET [value] = '4' WHERE [key] = ?", {Schema::VersionKey});
}

// A database of schema version 3: that of version 4, with rhythm wizard rows that are not the shipped ones,
// as an earlier program wrote them: premature ventricular complexes without "P: None (or some missing)", a
// rhythm missing and one that is not shipped.
inline void makeThirdVersionDatabase(const QString& path) {
    makeFourthVersionDatabase(path);
    auto db = Database::open(path);
    db->Execute("UPDATE [Rhythm Wizard] SET [P: None (or some missing)] = 0 WHERE [Rhythm] = ?",
                {"Ventricular Premature Complexes"});
    db->Execute("DELETE FROM [Rhythm Wizard] WHERE [Rhythm] = ?", {"3rd Degree AV Block"});
    db->Execute("INSERT INTO [Rhythm Wizard] ([Rhythm], [P: Normal configuration]) VALUES (?, 1)",
                {"Retired Rhythm"});
    db->Execute("UPDATE [meta] SET [value] = '3' WHERE [key] = ?", {Schema::VersionKey});
}

// A database of schema version 2: that of version 3 without the table of imported databases.
inline void makeSecondVersionDatabase(const QString& path) {
    makeThirdVersionDatabase(path);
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
