/*
 * Keeps case findings off disease rows in the flag tables: isCaseFeatureRow compares the current
 * row's first field with the case row name, requireCaseFeatureRow throws before anything is
 * written when that fails, and writeMeasureFlags runs that check and then sets the measurement
 * flag columns in one write.
 */
#include "cases/CaseFeatureRow.h"

#include "core/Analysis.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "platform/RowEdit.h"

bool isCaseFeatureRow(const Recordset& rs) {
    return rs.hasCurrent() && isCaseFeatureRowName(rs.Field(0));
}

bool isCaseFeatureRowName(const QVariant& firstField) {
    // The name is compared as stored: the reference rows are spelled exactly, and a disease row that only
    // differs in capitals is not the case row.
    return firstField.toString() == CaseFeatureRowName;
}

void requireCaseFeatureRow(const Recordset& rs, const QString& tableName) {
    if (isCaseFeatureRow(rs))
        return;
    // The message either says the table is empty or names what its first row holds instead, so the
    // mismatch can be traced.
    const QString found = rs.hasCurrent()
                              ? QStringLiteral("its first row is \"%1\"").arg(rs.Field(0).toString())
                              : QStringLiteral("it holds no rows");
    throw AppError(ErrNo::NotADatabase,
                   QStringLiteral("The table [%1] does not begin with the case row \"%2\" (%3). The findings "
                                  "of this case cannot be stored without overwriting a disease's reference "
                                  "data, so nothing has been written. The database may be damaged or may "
                                  "not be a Vantrel Vet database.")
                       .arg(tableName, CaseFeatureRowName, found));
}

void writeMeasureFlags(Recordset& rs, const QString& tableName, const QStringList& flagColumns) {
    requireCaseFeatureRow(rs, tableName);
    writeRow(rs, [&flagColumns](Recordset& row) {
        // Every column from measureFlagColumns is set, so flags left by an earlier case become 0;
        // a name in flagColumns that is outside that list is never written.
        for (const QString& column : measureFlagColumns())
            row.SetField(column, flagColumns.contains(column) ? 1 : 0);
    });
}
