#pragma once
// The text of a saved PDF as pdftotext reads it, to check what a report printed.
#include <QProcess>
#include <QString>
#include <QStringList>

enum class PdfLayout { Reflowed, Kept };

// "<pdftotext failed>" when the file cannot be read.
inline QString pdfText(const QString& path, PdfLayout layout = PdfLayout::Reflowed) {
    QStringList arguments;
    if (layout == PdfLayout::Kept)
        arguments << QStringLiteral("-layout");
    arguments << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), arguments);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}
