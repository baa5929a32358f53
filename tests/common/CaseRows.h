#pragma once
// What a test database holds for a case, read straight from its tables: the checks of the window tests.
#include "platform/Database.h"
#include "platform/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

// A field of the case's CLIENT row; "<no row>" when there is no such case.
inline QVariant clientRowField(Database& db, int caseNo, const QString& name) {
    auto rs = db.OpenRecordset("SELECT * FROM [CLIENT] WHERE [CaseNo] = ?", {caseNo});
    return rs->EOF_() ? QVariant("<no row>") : rs->Field(name);
}

inline int clientRowCount(Database& db) {
    return db.OpenRecordset("SELECT COUNT(*) FROM [CLIENT]")->Field(0).toInt();
}

// The flag columns set to 1 in the case row ("AAUnknown", the first row) of a measurement table.
inline QStringList caseRowFlags(Database& db, const QString& table) {
    auto rs = db.OpenRecordset(table);
    EXPECT_EQ(rs->Field(0).toString(), "AAUnknown");
    QStringList set;
    for (int i = 1; i < rs->FieldCount(); ++i)
        if (rs->Field(i).toInt() == 1)
            set << rs->FieldName(i);
    return set;
}
