#pragma once
// The rhythm of a cat, in six frames.
#include "cases/Checklist.h"

class RhythmFelForm : public RhythmChecklist {
    Q_OBJECT
public:
    explicit RhythmFelForm(QWidget* parent = nullptr);
    std::vector<QCheckBox*>& FelRhythm = boxes_;
    static const ChecklistDesign& Design();
};
