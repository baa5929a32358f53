#pragma once
// The flag tables' first row, "AAUnknown", is the one working row that holds the open case's findings; every
// other row is a disease's reference signs. Whoever writes a case's flags checks first that the row it
// stands on is that case row, so that a damaged or foreign database never has a disease's signs overwritten.
#include <QString>
#include <QStringList>
#include <QVariant>

class Recordset;

inline const QString CaseFeatureRowName = QStringLiteral("AAUnknown");

// Whether the current row of rs (a flag table) is the case row.
bool isCaseFeatureRow(const Recordset& rs);
// Whether a flag table row whose first field holds this value is the case row.
bool isCaseFeatureRowName(const QVariant& firstField);

// Refuses, before anything is written, a flag table whose current row (the first row in table order) is
// not the case row: AppError 3049 with a message naming the table and what stands there instead.
void requireCaseFeatureRow(const Recordset& rs, const QString& tableName);

// Puts the measurement flags of an analysis into the working row of a measurement table (the current row of
// rs, checked as above): 1 in the named columns, 0 in the other flag columns, in one write.
void writeMeasureFlags(Recordset& rs, const QString& tableName, const QStringList& flagColumns);
