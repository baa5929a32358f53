#include "platform/Programs.h"

#include <QProcess>

namespace Programs {

bool start(const QString& program, const QStringList& args) {
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, args);
}

} // namespace Programs
