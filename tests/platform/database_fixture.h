#pragma once
// A small database in a temporary folder: a case table like the program's, a table whose names carry
// blanks and signs, and the `meta` table every database of ours has.
#include "platform/Database.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Test.db");
        auto maker = Database::create(path);
        maker->Execute("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT)");
        maker->Execute("CREATE TABLE CLIENT (CaseNo INTEGER, Surname TEXT, AnimalName TEXT, Rate REAL, "
                       "[P-R Intv] SINGLE, Modified BOOLEAN DEFAULT 0, LinkedRecNo INTEGER, Analysis MEMO)");
        const QList<QVariantList> rows = {
            {1, "Smith", "Rex", 120, 0.5, 0, 501, QVariant()},
            {12, "O'Brien", "Tom", QVariant(), 0.06, 1, 502, "Sinus rhythm"},
            {13, "Adams", "Kit", 90.5, QVariant(), 0, QVariant(), QVariant()},
        };
        for (const QVariantList& r : rows)
            maker->Execute("INSERT INTO CLIENT VALUES (?, ?, ?, ?, ?, ?, ?, ?)", r);
        maker->Execute("CREATE TABLE [Measure K9] (Disease TEXT, [P-R Int >] INTEGER, "
                       "[Abdomen: 'Ground Glass'] INTEGER)");
        maker->Execute("INSERT INTO [Measure K9] VALUES ('Mitral valve disease', 1, 0)");
        db = Database::open(path);
    }

    // The first column of the first row of a query, straight from the file.
    QVariant stored(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q = db->run(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }

    // The error number raised by f, or 0.
    template <class F> static int errorOf(F&& f) {
        try {
            f();
        } catch (const AppError& e) {
            return e.number;
        }
        return 0;
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Database> db;
};
