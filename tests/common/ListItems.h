#pragma once
// The texts a list shows, top to bottom: what the list-window tests compare.
#include <QAbstractItemView>
#include <QListWidget>
#include <QStringList>

inline QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

inline QStringList items(const QAbstractItemView* view) {
    QStringList out;
    const QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data().toString();
    return out;
}

// The rows of a list view whose text matches, as QListWidget::findItems finds them.
inline QModelIndexList findRows(const QAbstractItemView* view, const QString& text, Qt::MatchFlags flags) {
    const QAbstractItemModel* model = view->model();
    if (model->rowCount() == 0)
        return {};
    return model->match(model->index(0, 0), Qt::DisplayRole, text, -1, flags);
}
