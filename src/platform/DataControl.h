#pragma once
// The data control of a window: a database name, a connect string and a record source (a table name or
// SELECT text), a recordset on them, and bound widgets that show the fields of the current row.
//
// Bound widgets: QLineEdit, QTextEdit, QPlainTextEdit, QComboBox and QLabel (others through their user
// property, else "text"). Null shows as "", numbers as number-to-text without the leading blank (".5").
// A widget whose text differs from what the control last showed is "changed"; changed widgets are written
// into the row when the row is saved: an Update of the recordset (Edit then Update, directly on
// recordset() or through UpdateRecord), or a move (through this control or directly on its recordset),
// which first stores the pending row. A field set by code between Edit and Update keeps the code's value.
// Labels only show their field. Text that is not a number for a number field raises 13 "Type mismatch"
// and changes nothing. A window that unloads calls UpdateRecord to keep pending edits.
//
// Errors: Refresh, UpdateRecord and the moves of this control first emit Error(number, text) and then
// rethrow the AppError to their caller. Calls made directly on recordset() only throw.
#include "platform/Database.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class DataControl : public QObject, private RecordsetBinding {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
    Q_PROPERTY(QString Connect MEMBER Connect)
    Q_PROPERTY(QString RecordSource MEMBER RecordSource)

public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    QString DatabaseName;
    QString Connect;
    QString RecordSource; // table name or SQL text; empty: the database only, no recordset
    // A record source with values from outside bound to its "?". The values belong to that source text:
    // once RecordSource is set to another text, Refresh binds nothing.
    void setRecordSource(const QString& sql, const QVariantList& params);

    // Opens the database file, (re)opens the record source with the first row current and shows it;
    // emits Reposition. On failure the previous recordset stays.
    Q_INVOKABLE void Refresh();
    Recordset* recordset() { return rs_.get(); } // nullptr before Refresh
    std::shared_ptr<Database> database() const { return db_; }

    void bind(QWidget* w, const QString& field);
    // Writes changed bound widgets to the current row (Edit, set, Update).
    void UpdateRecord();
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Refills the bound widgets from the current row (blank without one, or for a row being added).
    void showCurrent();
    bool boundChanged() const;                 // a bound widget differs from what it was shown
    bool boundChanged(const QWidget* w) const; // the same for one bound widget

signals:
    void Reposition();
    void Error(int number, const QString& text);

private:
    struct Binding {
        QPointer<QWidget> widget;
        QString field;
        QString shown;
    };
    template <class F> void reporting(F&& f);
    Recordset& requireRecordset();
    void writeBoundValues(Recordset& rs) override;
    void saveBeforeMove(Recordset& rs) override;
    void currentChanged(Recordset& rs, bool moved) override;

    QList<Binding> bindings_;
    QString boundSource_; // the source text boundParams_ belong to
    QVariantList boundParams_;
    std::shared_ptr<Database> db_;
    std::unique_ptr<Recordset> rs_;
};
