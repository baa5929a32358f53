#pragma once
// The texts a list shows, top to bottom: what the list-window tests compare.
#include <QListWidget>
#include <QStringList>

inline QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}
