#pragma once
// The wave morphology of a cat.
#include "cases/Checklist.h"

class MorphFelForm : public MorphChecklist {
    Q_OBJECT
public:
    explicit MorphFelForm(QWidget* parent = nullptr);
    std::vector<QCheckBox*>& FelMorph = boxes_;
    static const ChecklistDesign& Design();
};
