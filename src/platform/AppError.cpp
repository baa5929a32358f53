#include "platform/AppError.h"

#include <QHash>

QString errorText(int number) {
    static const QHash<int, QString> texts = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {28, "Out of stack space"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {58, "File already exists"},
        {61, "Disk full"},
        {62, "Input past end of file"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {92, "For loop not initialized"},
        {94, "Invalid use of Null"},
        {380, "Invalid property value"},
        {381, "Invalid property array index"},
        {482, "Printer error"},
        {3020, "Update or CancelUpdate without AddNew or Edit."},
        {3021, "No current record."},
        {3022,
         "The changes you requested to the table were not successful because they would create duplicate "
         "values in the index, primary key, or relationship. Change the data in the field or fields that "
         "contain duplicate data, remove the index, or redefine the index to permit duplicate entries and "
         "try again."},
        {3024, "Couldn't find file."},
        {3027, "Can't update. Database or object is read-only."},
        {3044,
         "Not a valid path. Make sure that the path name is spelled correctly and that you are connected "
         "to the server on which the file resides."},
        {3049,
         "Can't open database. It may not be a database that your application recognizes, or the file may "
         "be corrupt."},
        {3034, "You tried to commit or rollback a transaction without first beginning a transaction."},
        {3061, "Too few parameters."},
        {3075, "Syntax error in query expression."},
        {3078, "The database engine cannot find the input table or query."},
        {3146, "The database engine reported an error."},
        {3159, "Not a valid bookmark."},
        {3164, "Field can't be updated."},
        {3167, "Record is deleted."},
        {3197,
         "The database engine stopped the process because you and another user are attempting to change "
         "the same data at the same time."},
        {3251, "Operation is not supported for this type of object."},
        {3260, "Couldn't update; currently locked."},
        {3265, "Item not found in this collection."},
        {3343, "Unrecognized database format."},
        {3420, "Object invalid or no longer set."},
        {3426, "This action was cancelled by an associated object."},
        {32755, "Cancel was selected."},
    };
    return texts.value(number, QStringLiteral("Application-defined or object-defined error"));
}

AppError::AppError(int number, const QString& description)
    : std::runtime_error(description.toStdString()), number(number), description(description) {}

AppError::AppError(int number) : AppError(number, errorText(number)) {}
