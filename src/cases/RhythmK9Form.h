#pragma once
// The rhythm of a dog, in six frames.
#include "cases/Checklist.h"

class RhythmK9Form : public RhythmChecklist {
    Q_OBJECT
public:
    explicit RhythmK9Form(QWidget* parent = nullptr);
    std::vector<QCheckBox*>& K9Rhythm = boxes_;
    static const ChecklistDesign& Design();
};
