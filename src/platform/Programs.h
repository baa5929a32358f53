#pragma once
// Starting another program (video tutor, help viewer) without waiting for it.
#include <QString>
#include <QStringList>

namespace Programs {
// The arguments go to the program as they are, never through a shell. False when it cannot be started.
bool start(const QString& program, const QStringList& args = {});
} // namespace Programs
