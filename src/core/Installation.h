#pragma once
#include <QString>

// The program folder a setting names: its text with a final "/" added when it has none, so that the files
// that belong in the folder go into it and not beside it.
QString ProgramFolderOf(const QString& setting);

// Puts into the program's folders what an installation would have put there: the help file and the local web
// page in appFolder, and a new database in dbFolder when createDatabaseFile is true (after removing what an
// interrupted creation left there). Folders are created as needed; an existing file is never overwritten.
// What can be done is done; then an AppError lists, one a line, whatever could not be written.
void provisionFolders(const QString& appFolder, const QString& dbFolder, bool createDatabaseFile);
