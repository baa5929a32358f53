#pragma once
// The wave morphology of a dog.
#include "cases/Checklist.h"

class MorphK9Form : public MorphChecklist {
    Q_OBJECT
public:
    explicit MorphK9Form(QWidget* parent = nullptr);
    std::vector<QCheckBox*>& K9Morph = boxes_;
    static const ChecklistDesign& Design();
};
