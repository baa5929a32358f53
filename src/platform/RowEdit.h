#pragma once
// One edit-set-update of a recordset's current row. A row changed by another writer since it was read (3197)
// is edited and written again, so the value is not lost.
#include "platform/AppError.h"
#include "platform/Recordset.h"

template <class Setter> void writeRow(Recordset& rs, Setter set) {
    try {
        rs.Edit();
        set(rs);
        rs.Update();
    } catch (const AppError& e) {
        if (e.number != ErrNo::RecordChanged)
            throw;
        rs.Edit();
        set(rs);
        rs.Update();
    }
}

// Stores the current row as it stands (bound controls included), as an edit and update with no change does.
inline void commitRow(Recordset& rs) {
    writeRow(rs, [](Recordset&) {});
}
