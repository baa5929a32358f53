#pragma once
// Another practice computer on the same database file: a connection of its own (not the program's shared
// one), so that what it writes reaches this program only through the file, as across a network share.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <gtest/gtest.h>

class OtherComputer {
public:
    explicit OtherComputer(const QString& path) : name_(QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~OtherComputer() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    OtherComputer(const OtherComputer&) = delete;
    OtherComputer& operator=(const OtherComputer&) = delete;

    // Runs one statement, committed at once.
    void exec(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant& p : params)
            q.addBindValue(p);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    }

    // The first column of the first row of a query, as this computer reads it from the file.
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString() << " in " << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // A read that lasts until endRead(), as a computer listing the cases holds the file: no other
    // connection can commit a write meanwhile.
    void beginRead() {
        exec(QStringLiteral("BEGIN"));
        value(QStringLiteral("SELECT count(*) FROM CLIENT"));
    }
    void endRead() { exec(QStringLiteral("COMMIT")); }

private:
    QString name_;
};
