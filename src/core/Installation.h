#pragma once
#include <QString>

// Puts into the program's folders what an installation would have put there: the help file and the local web
// page in appFolder, and a new database in dbFolder when createDatabaseFile is true. Folders are created as
// needed; an existing file is never overwritten. Throws AppError when a file cannot be written.
void provisionFolders(const QString& appFolder, const QString& dbFolder, bool createDatabaseFile);
