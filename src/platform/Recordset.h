#pragma once
// The rows of a table or a SELECT, chosen when the recordset opens, with a current row that moves like a
// dynaset: MoveNext past the last row gives EOF, moving further raises 3021; an empty recordset is both
// EOF and BOF. "Table order" is rowid order. A SELECT of chosen fields reads its values at open; a table
// name or "SELECT * FROM" one table reads the rows' rowids at open and each field's values when they are
// first used (a block of rows at a time), so a large table opens and lists quickly.
//
// A recordset on one table (its name, or a SELECT from that table alone without joins, grouping or
// DISTINCT) keeps the rowid of every row and can be updated: Edit / SetField / Update write the current
// row back, AddNew / SetField / Update append a row (the current row stays where it was; the new row is
// the last row of the recordset), Delete removes the current row (no current row until the next move).
//
// Update after Edit compares the stored row with the values read; when another writer changed it,
// Update raises 3197, takes the stored values and keeps the pending changes, so the usual answer (Edit
// and Update again) stores them over the other writer's values without losing either side's fields.
#include "platform/AppError.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <memory>
#include <vector>

class Database;
class Recordset;

// The bound controls of a data control take part in saving and moving, as with the data control:
// Update writes changed controls into the row, a move first stores pending changes, and the controls
// show the row that becomes current.
class RecordsetBinding {
public:
    virtual void writeBoundValues(Recordset& rs) = 0; // before Update: changed controls into the edit buffer
    virtual void saveBeforeMove(Recordset& rs) = 0;   // before a move
    virtual void currentChanged(Recordset& rs, bool moved) = 0;

protected:
    ~RecordsetBinding() = default;
};

class Recordset {
public:
    enum EditModeEnum { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };
    // How a field stores values, from its declared type: numbers refuse text that is not a number.
    enum class Kind { Text, Integer, Real };

    // Opened by Database::OpenRecordset.
    Recordset(std::shared_ptr<Database> db, const QString& source, const QVariantList& params);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    bool EOF_() const;
    bool BOF_() const;
    int RecordCount() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();

    int FieldCount() const;
    QString FieldName(int ordinal) const;
    // Null is a null QVariant. AppError 3021 without a current row, 3265 for an unknown field.
    QVariant Field(const QString& name) const;
    QVariant Field(int ordinal) const;
    // Needs Edit or AddNew (else 3020; 3021 without a current row). Text into a number field is
    // converted: "" stores Null, text that is not a number raises 13 "Type mismatch"; true stores 1.
    void SetField(const QString& name, const QVariant& v);
    void SetField(int ordinal, const QVariant& v);
    // The value as a string variable receives it; AppError 94 "Invalid use of Null" for Null.
    QString Text(const QString& name) const;

    void Edit();
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete();
    void Close();

    int EditMode() const { return mode_; }
    bool Updatable() const { return !table_.isEmpty(); }
    QString tableName() const { return table_; } // "" when the recordset cannot be updated
    // Bookmarks are rowids. LastModified is the row last written by Update (the new row after AddNew).
    qint64 Bookmark() const;
    void setBookmark(qint64 rowid);
    qint64 LastModified() const { return lastModified_; }

    bool hasCurrent() const;                   // a current row to read (not BOF, EOF or just deleted)
    int fieldIndex(const QString& name) const; // -1 when unknown
    bool fieldSet(int ordinal) const;          // set by SetField since Edit / AddNew
    bool anyFieldSet() const;
    // The value SetField would store; AppError 13 for text that is not a number in a number field.
    QVariant convertForField(int ordinal, const QVariant& v) const;

    void setBinding(RecordsetBinding* binding) { binding_ = binding; }

private:
    struct Column {
        QString name;
        Kind kind = Kind::Text;
        int tableColumn = -1; // position among the table's fields; -1 for a computed column
    };
    enum class Move { First, Last, Next, Previous };

    // The values of one field by row, in blocks of rows allocated when a row of theirs is first given a
    // value, so what a recordset holds grows with the rows it has read, not with the table. A value not
    // read yet is an invalid QVariant.
    class FieldValues {
    public:
        static constexpr int kBlockRows = 512;
        const QVariant& value(int row) const;
        QVariant& at(int row);                            // allocates the row's block
        void remove(int row);                             // the rows after it move up one
        bool touched() const { return !blocks_.empty(); } // a value of the field was ever given

    private:
        using Block = std::array<QVariant, kBlockRows>;
        std::vector<std::unique_ptr<Block>> blocks_; // null: no row of the block given a value
    };

    void open(const QString& source, const QVariantList& params);
    void prepareMove();
    void move(Move where);
    void checkOpen() const;
    int checkedOrdinal(int ordinal) const;
    int checkedOrdinal(const QString& name) const;
    int rowCount() const { return int(rowids_.size()); }
    const QVariant& cell(int row, int ordinal) const;
    QList<QVariant> loadedRow(int row) const;
    void setRow(int row, const QList<QVariant>& values);
    void loadColumn(int row, int ordinal) const;
    bool readStored(qint64 rowid, QList<QVariant>& out) const;
    void insertPending();
    void writePending();
    void leaveEditMode();
    void notify(bool moved);

    std::shared_ptr<Database> db_;
    QString table_;
    QStringList tableFields_;
    QList<Column> columns_;
    QList<qint64> rowids_;
    // Values field by field. A recordset on all fields of one table reads only the rowids when it
    // opens; a field's values are read when first used, for a block of rows at a time, so a large table
    // opens, lists and shows a row quickly, and showing one row of it costs one block of each field.
    mutable std::vector<FieldValues> columnValues_;
    int pos_ = 0;          // -1 before the first row; past the last row means EOF
    bool deleted_ = false; // the current row was deleted: no current row until a move
    bool closed_ = false;
    int mode_ = dbEditNone;
    QList<QVariant> buffer_;
    QList<bool> set_;
    bool keepPendingOnEdit_ = false; // after 3197 the next Edit keeps the pending changes
    qint64 lastModified_ = 0;
    RecordsetBinding* binding_ = nullptr;
};

// AppError 3265 for a field the recordset does not have, its name in the text.
AppError unknownFieldError(const QString& name);

// Text of a value as a bound control shows it: Null as "", numbers as number-to-text without the
// leading blank or a zero before the point (".5", "-.2", "12"); REAL values with 7 significant digits
// when they are exact single-precision numbers, else 15.
QString boundText(const QVariant& value);
