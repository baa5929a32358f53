#include "mainwindow/Snapshot.h"

#include "core/Conversions.h"

#include <QList>
#include <cmath>

void MeasureSnapshot::take(const MeasureTexts& boxes) {
    for (size_t i = 0; i < values_.size(); ++i)
        values_[i] = CSng(Val(boxes[i]));
}

QList<MeasureBox> MeasureSnapshot::changedBoxes(const MeasureTexts& boxes) const {
    QList<MeasureBox> changed;
    for (size_t i = 0; i < values_.size(); ++i) {
        const double d = std::fabs(static_cast<double>(values_[i]) - Val(boxes[i]));
        if (d > 0.0001)
            changed << static_cast<MeasureBox>(i);
    }
    return changed;
}
