#pragma once
// Snapshot of the ten measurements, to tell later whether the vet changed any of them since the case was
// loaded, saved or given a differential.
#include "core/Analysis.h"

#include <QList>
#include <array>

class MeasureSnapshot {
public:
    // Takes each box's leading number, rounded to single precision.
    void take(const MeasureTexts& boxes);
    // Boxes whose leading number differs from the snapshot by more than 0.0001, in box order.
    QList<MeasureBox> changedBoxes(const MeasureTexts& boxes) const;
    const std::array<float, MeasureBoxCount>& values() const { return values_; }

private:
    std::array<float, MeasureBoxCount> values_{};
};
