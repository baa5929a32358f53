#pragma once
// The history of a dog or a cat: 146 boxes on 15 tabs. The boxes start at 2, since ordinal 1 of the history
// tables is the Breed column, which this window leaves alone.
#include "cases/Checklist.h"

class HxForm : public TabbedChecklist {
    Q_OBJECT
public:
    explicit HxForm(QWidget* parent = nullptr);
    static const ChecklistDesign& Design();
};
