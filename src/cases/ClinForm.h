#pragma once
// The clinical findings of a dog or a cat: 156 boxes on 15 tabs.
#include "cases/Checklist.h"

class ClinForm : public TabbedChecklist {
    Q_OBJECT
public:
    explicit ClinForm(QWidget* parent = nullptr);
    static const ChecklistDesign& Design();
};
