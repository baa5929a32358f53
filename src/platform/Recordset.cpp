#include "platform/Recordset.h"

#include "platform/Database.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace {

constexpr int kEof = std::numeric_limits<int>::max(); // position past the last row
const QString kRowidColumn = QStringLiteral("__vt_rowid");

AppError noCurrentRecord() {
    return AppError(ErrNo::NoCurrentRecord);
}

struct Token {
    QString text;
    qsizetype end = 0;
    int depth = 0; // parentheses around the token
    bool word = false;
};

// Splits SQL text into words, quoted names and strings, and single signs; enough to see its shape.
QList<Token> tokenize(const QString& sql) {
    QList<Token> out;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; };
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            i = sql.indexOf('\n', i);
            i = i < 0 ? n : i;
            continue;
        }
        bool word = false;
        if (c == '[') {
            i = sql.indexOf(']', i);
            i = i < 0 ? n : i + 1;
        } else if (c == '\'' || c == '"' || c == '`') {
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            }
            i = std::min(i + 1, n);
        } else if (isWordChar(c)) {
            while (i < n && isWordChar(sql[i]))
                ++i;
            word = true;
        } else {
            ++i;
        }
        if (c == ')')
            depth = std::max(0, depth - 1);
        out.append({sql.mid(start, i - start), i, depth, word});
        if (c == '(')
            ++depth;
    }
    return out;
}

bool isWord(const Token& t, QLatin1String w) {
    return t.word && t.text.compare(w, Qt::CaseInsensitive) == 0;
}

// The table named by a SELECT that reads one table alone (no join, grouping, DISTINCT or aggregate),
// whose rows can therefore be written back by rowid; "" otherwise. selectEnd: where SELECT ends.
QString singleTableOf(const QList<Token>& toks, qsizetype& selectEnd) {
    if (toks.isEmpty() || !isWord(toks[0], QLatin1String("select")))
        return {};
    selectEnd = toks[0].end;
    qsizetype from = -1;
    for (qsizetype i = 1; i < toks.size() && from < 0; ++i)
        if (toks[i].depth == 0 && isWord(toks[i], QLatin1String("from")))
            from = i;
    if (from < 2 || from + 1 >= toks.size())
        return {};
    if (isWord(toks[1], QLatin1String("distinct")) || isWord(toks[1], QLatin1String("all")))
        return {};
    static const QStringList aggregates = {"count", "sum", "avg", "min", "max", "total", "group_concat"};
    for (qsizetype i = 1; i + 1 < from; ++i)
        if (toks[i].word && aggregates.contains(toks[i].text, Qt::CaseInsensitive) && toks[i + 1].text == "(")
            return {};
    const Token& table = toks[from + 1];
    if (table.depth != 0 || (!table.word && !table.text.startsWith('[') && !table.text.startsWith('"') &&
                             !table.text.startsWith('`')))
        return {};
    static const QStringList joins = {"join", "union", "intersect", "except", "group", "having", "window"};
    for (qsizetype i = from + 2; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.depth != 0)
            continue;
        if (i == from + 2 && !isWord(t, QLatin1String("where")) && !isWord(t, QLatin1String("order")) &&
            !isWord(t, QLatin1String("limit")) && t.text != ";")
            return {};
        if (t.word && joins.contains(t.text, Qt::CaseInsensitive))
            return {};
    }
    return table.text;
}

// SQL text of a SELECT from one table, in table order unless it sorts or limits the rows itself (SQLite
// may otherwise hand the rows over in the order of an index).
QString inTableOrder(QString sql, const QList<Token>& toks) {
    sql = sql.trimmed();
    while (sql.endsWith(';'))
        sql.chop(1);
    for (const Token& t : toks)
        if (t.depth == 0 && (isWord(t, QLatin1String("order")) || isWord(t, QLatin1String("limit"))))
            return sql;
    return sql + QStringLiteral(" ORDER BY rowid");
}

Recordset::Kind kindOfDeclared(const QString& declared) {
    const QString t = declared.toUpper();
    for (const char* k : {"INT", "BOOL", "BIT", "YESNO", "BYTE", "COUNTER"})
        if (t.contains(QLatin1String(k)))
            return Recordset::Kind::Integer;
    for (const char* k : {"REAL", "FLOA", "DOUB", "SINGLE", "NUMERIC", "DECIMAL", "CURRENCY", "MONEY"})
        if (t.contains(QLatin1String(k)))
            return Recordset::Kind::Real;
    return Recordset::Kind::Text;
}

Recordset::Kind kindOfValueType(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return Recordset::Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Recordset::Kind::Real;
    default:
        return Recordset::Kind::Text;
    }
}

QVariant storedNumber(Recordset::Kind kind, double d) {
    if (!std::isfinite(d))
        throw AppError(ErrNo::TypeMismatch);
    if (kind == Recordset::Kind::Integer && d == std::floor(d) && std::fabs(d) < 9.0e18)
        return QVariant(qint64(d));
    return QVariant(d);
}

// Number to text with 7 significant digits for an exact single-precision value, else 15.
QString numberText(double d, bool leadingZero) {
    if (d == 0)
        return QStringLiteral("0");
    const int precision = double(float(d)) == d ? 7 : 15;
    QString s = QString::number(d, 'g', precision).replace('e', 'E');
    if (!leadingZero) {
        if (s.startsWith(QLatin1String("0.")))
            s.remove(0, 1);
        else if (s.startsWith(QLatin1String("-0.")))
            s.remove(1, 1);
    }
    return s;
}

// Stored values: a field not read yet is an invalid QVariant (so a row is made cheaply), a Null read
// from the file is a null pointer; callers receive Null as an invalid QVariant.
bool isNotRead(const QVariant& v) {
    return !v.isValid();
}

const QVariant& storedNull() {
    static const QVariant null = QVariant::fromValue(nullptr);
    return null;
}

bool isStoredNull(const QVariant& v) {
    return v.metaType().id() == QMetaType::Nullptr;
}

QVariant stored(const QVariant& v) {
    return v.isNull() ? storedNull() : v;
}

QVariant outside(const QVariant& v) {
    return isStoredNull(v) ? QVariant() : v;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (isStoredNull(a) || isStoredNull(b))
        return isStoredNull(a) && isStoredNull(b);
    return a == b;
}

// Text of a value. Numbers keep 7 or 15 significant digits; a bound box shows them without the zero
// before the point and true as 1, a string variable receives "0.5" and "True".
QString valueText(const QVariant& v, bool forBox) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble(), !forBox);
    case QMetaType::Bool:
        if (forBox)
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

} // namespace

AppError unknownFieldError(const QString& name) {
    return AppError(DbErrNo::ItemNotFound,
                    QStringLiteral("Item not found in this collection. (field '%1')").arg(name));
}

QString boundText(const QVariant& value) {
    if (!value.isValid() || value.isNull() || value.typeId() == QMetaType::QByteArray)
        return {};
    return valueText(value, true);
}

Recordset::Recordset(std::shared_ptr<Database> db, const QString& source, const QVariantList& params)
    : db_(std::move(db)) {
    open(source, params);
}

Recordset::~Recordset() = default;

void Recordset::open(const QString& source, const QVariantList& params) {
    const QString src = source.trimmed();
    const QList<Token> toks = tokenize(src);
    QString sql;
    QString rest; // for all fields of one table: what follows the table name (WHERE, ORDER BY)
    bool allFields = false;
    if (!toks.isEmpty() && isWord(toks[0], QLatin1String("select"))) {
        qsizetype selectEnd = 0;
        const QString named = singleTableOf(toks, selectEnd);
        table_ = named.isEmpty() ? QString() : db_->resolveTable(named);
        allFields = !table_.isEmpty() && toks.size() > 3 && toks[1].text == "*" &&
                    isWord(toks[2], QLatin1String("from"));
        if (allFields)
            rest = inTableOrder(src.mid(toks[3].end), toks);
        else if (!table_.isEmpty())
            sql = inTableOrder(src.left(selectEnd) + " rowid AS " + kRowidColumn + "," + src.mid(selectEnd),
                               toks);
        else
            sql = src;
    } else {
        table_ = db_->resolveTable(src);
        if (table_.isEmpty())
            throw AppError(
                DbErrNo::NoSuchTable,
                QStringLiteral("The database engine cannot find the input table or query '%1'.").arg(src));
        allFields = true;
        rest = QStringLiteral("ORDER BY rowid");
    }

    QList<Database::FieldInfo> fields;
    QHash<QString, int> tableIndex;
    if (!table_.isEmpty()) {
        fields = db_->fieldInfo(table_);
        for (int i = 0; i < fields.size(); ++i) {
            tableFields_ << fields[i].name;
            tableIndex.insert(fields[i].name.toLower(), i);
        }
    }

    if (allFields) {
        // Only the rowids now; the values when the rows are used.
        for (int i = 0; i < fields.size(); ++i)
            columns_.append({fields[i].name, kindOfDeclared(fields[i].declaredType), i});
        QSqlQuery q = db_->run("SELECT rowid FROM " + quoteName(table_) + " " + rest, params, true);
        while (q.next())
            rowids_.append(q.value(0).toLongLong());
        columnValues_.resize(columns_.size());
    } else {
        QSqlQuery q = db_->run(sql, params, true);
        const QSqlRecord rec = q.record();
        const int first = table_.isEmpty() ? 0 : 1;
        for (int i = first; i < rec.count(); ++i) {
            Column c;
            c.name = rec.fieldName(i);
            c.tableColumn = tableIndex.value(c.name.toLower(), -1);
            c.kind = c.tableColumn >= 0 ? kindOfDeclared(fields[c.tableColumn].declaredType)
                                        : kindOfValueType(rec.field(i).metaType());
            columns_.append(c);
        }
        const int n = int(columns_.size());
        columnValues_.resize(n);
        qint64 sequence = 0;
        while (q.next()) {
            rowids_.append(first ? q.value(0).toLongLong() : ++sequence);
            for (int i = 0; i < n; ++i)
                columnValues_[i].at(rowCount() - 1) = stored(q.value(i + first));
        }
    }
    pos_ = rowCount() > 0 ? 0 : kEof;
}

const QVariant& Recordset::FieldValues::value(int row) const {
    static const QVariant notRead;
    const size_t b = size_t(row / kBlockRows);
    return b < blocks_.size() && blocks_[b] ? (*blocks_[b])[row % kBlockRows] : notRead;
}

QVariant& Recordset::FieldValues::at(int row) {
    const size_t b = size_t(row / kBlockRows);
    if (b >= blocks_.size())
        blocks_.resize(b + 1);
    if (!blocks_[b])
        blocks_[b] = std::make_unique<Block>();
    return (*blocks_[b])[row % kBlockRows];
}

void Recordset::FieldValues::remove(int row) {
    const size_t first = size_t(row / kBlockRows);
    for (size_t b = first; b < blocks_.size(); ++b) {
        // The first value of the next block moves up into this one.
        QVariant carried;
        if (b + 1 < blocks_.size() && blocks_[b + 1])
            carried = std::move((*blocks_[b + 1])[0]);
        if (!blocks_[b]) {
            if (isNotRead(carried))
                continue;
            blocks_[b] = std::make_unique<Block>();
        }
        Block& block = *blocks_[b];
        const auto from = block.begin() + (b == first ? row % kBlockRows : 0);
        std::move(from + 1, block.end(), from);
        block.back() = std::move(carried);
    }
}

const QVariant& Recordset::cell(int row, int ordinal) const {
    if (isNotRead(columnValues_[ordinal].value(row)))
        loadColumn(row, ordinal);
    return columnValues_[ordinal].value(row);
}

QList<QVariant> Recordset::loadedRow(int row) const {
    QList<QVariant> values;
    QList<QVariant> fresh;
    for (int i = 0; i < columns_.size(); ++i) {
        QVariant& v = columnValues_[i].at(row);
        if (isNotRead(v)) {
            if (fresh.isEmpty() && !readStored(rowids_[row], fresh))
                fresh = QList<QVariant>(columns_.size(), storedNull()); // deleted by another writer: Null
            v = fresh[i];
        }
        values.append(v);
    }
    return values;
}

void Recordset::setRow(int row, const QList<QVariant>& values) {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].tableColumn >= 0)
            columnValues_[i].at(row) = values[i];
}

// Reads one field for the rows from `row` on that lack it, a block at a time: a rowid range when the
// rowids ascend (table order), else the list of rowids.
void Recordset::loadColumn(int row, int ordinal) const {
    constexpr int kBlock = FieldValues::kBlockRows;
    FieldValues& values = columnValues_[ordinal];
    const int end = std::min(rowCount(), row + kBlock);
    bool ascending = rowids_[end - 1] - rowids_[row] < 4 * kBlock; // and not too sparse
    for (int r = row + 1; r < end && ascending; ++r)
        ascending = rowids_[r] > rowids_[r - 1];
    const QString select = "SELECT rowid, " + quoteName(tableFields_[columns_[ordinal].tableColumn]) +
                           " FROM " + quoteName(table_) + " WHERE rowid ";
    if (ascending) {
        // Rows and result both ascend by rowid: walk them side by side.
        QSqlQuery q = db_->run(select + "BETWEEN ? AND ? ORDER BY rowid", {rowids_[row], rowids_[end - 1]});
        int r = row;
        while (r < end && q.next()) {
            const qint64 id = q.value(0).toLongLong();
            while (r < end && rowids_[r] < id)
                ++r;
            if (r < end && rowids_[r] == id && isNotRead(values.value(r)))
                values.at(r) = stored(q.value(1));
        }
    } else {
        QHash<qint64, int> wanted;
        QVariantList ids;
        for (int r = row; r < end; ++r) {
            if (isNotRead(values.value(r))) {
                wanted.insert(rowids_[r], r);
                ids.append(rowids_[r]);
            }
        }
        QSqlQuery q =
            db_->run(select + "IN (" + QStringList(ids.size(), QStringLiteral("?")).join(',') + ")", ids);
        while (q.next()) {
            const int r = wanted.value(q.value(0).toLongLong(), -1);
            if (r >= 0)
                values.at(r) = stored(q.value(1));
        }
    }
    // A row deleted by another writer meanwhile reads as Null.
    for (int r = row; r < end; ++r)
        if (isNotRead(values.value(r)))
            values.at(r) = storedNull();
}

void Recordset::checkOpen() const {
    if (closed_)
        throw AppError(DbErrNo::ObjectClosed, QStringLiteral("Object invalid or no longer set."));
}

int Recordset::checkedOrdinal(int ordinal) const {
    checkOpen();
    if (ordinal < 0 || ordinal >= columns_.size())
        throw AppError(DbErrNo::ItemNotFound);
    return ordinal;
}

int Recordset::checkedOrdinal(const QString& name) const {
    checkOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw unknownFieldError(name);
    return i;
}

int Recordset::fieldIndex(const QString& name) const {
    // A plain scan: a few dozen fields, and no text is built for each lookup.
    QStringView key = QStringView(name).trimmed();
    if (key.size() >= 2 && key.front() == '[' && key.back() == ']')
        key = key.mid(1, key.size() - 2);
    for (int i = 0; i < columns_.size(); ++i)
        if (key.compare(columns_[i].name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Recordset::hasCurrent() const {
    return !deleted_ && pos_ >= 0 && pos_ < rowCount();
}

bool Recordset::EOF_() const {
    checkOpen();
    return !deleted_ && (rowCount() == 0 || pos_ >= rowCount());
}

bool Recordset::BOF_() const {
    checkOpen();
    return !deleted_ && (rowCount() == 0 || pos_ < 0);
}

int Recordset::RecordCount() const {
    checkOpen();
    return rowCount();
}

void Recordset::MoveFirst() {
    move(Move::First);
}
void Recordset::MoveLast() {
    move(Move::Last);
}
void Recordset::MoveNext() {
    move(Move::Next);
}
void Recordset::MovePrevious() {
    move(Move::Previous);
}

void Recordset::prepareMove() {
    checkOpen();
    // A data control stores pending changes before it moves; a bare recordset drops them.
    if (binding_)
        binding_->saveBeforeMove(*this);
    else
        leaveEditMode();
}

void Recordset::move(Move where) {
    prepareMove();
    const int n = rowCount();
    int target = pos_;
    switch (where) {
    case Move::First:
    case Move::Last:
        if (n == 0)
            throw noCurrentRecord();
        target = where == Move::First ? 0 : n - 1;
        break;
    case Move::Next:
        if (!deleted_ && EOF_())
            throw noCurrentRecord();
        target = deleted_ ? pos_ : pos_ + 1;
        if (target >= n)
            target = kEof;
        break;
    case Move::Previous:
        if (!deleted_ && BOF_())
            throw noCurrentRecord();
        target = (deleted_ || pos_ < n) ? pos_ - 1 : n - 1;
        break;
    }
    pos_ = std::max(target, -1);
    deleted_ = false;
    notify(true);
}

qint64 Recordset::Bookmark() const {
    checkOpen();
    if (!hasCurrent())
        throw noCurrentRecord();
    return rowids_[pos_];
}

void Recordset::setBookmark(qint64 rowid) {
    prepareMove();
    const qsizetype i = rowids_.indexOf(rowid);
    if (i < 0)
        throw AppError(DbErrNo::InvalidBookmark, QStringLiteral("Not a valid bookmark."));
    pos_ = int(i);
    deleted_ = false;
    notify(true);
}

int Recordset::FieldCount() const {
    checkOpen();
    return int(columns_.size());
}

QString Recordset::FieldName(int ordinal) const {
    return columns_[checkedOrdinal(ordinal)].name;
}

bool Recordset::fieldSet(int ordinal) const {
    return mode_ != dbEditNone && set_.value(checkedOrdinal(ordinal));
}

bool Recordset::anyFieldSet() const {
    return mode_ != dbEditNone && set_.contains(true);
}

QVariant Recordset::Field(const QString& name) const {
    return Field(checkedOrdinal(name));
}

QVariant Recordset::Field(int ordinal) const {
    const int i = checkedOrdinal(ordinal);
    if (mode_ != dbEditNone)
        return buffer_[i];
    if (!hasCurrent())
        throw noCurrentRecord();
    return outside(cell(pos_, i));
}

QString Recordset::Text(const QString& name) const {
    const QVariant v = Field(name);
    if (!v.isValid())
        throw AppError(ErrNo::InvalidUseOfNull);
    return valueText(v, false);
}

QVariant Recordset::convertForField(int ordinal, const QVariant& v) const {
    const Kind kind = columns_[checkedOrdinal(ordinal)].kind;
    if (!v.isValid() || v.isNull())
        return {};
    if (kind == Kind::Text)
        return v;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QVariant(qint64(v.toBool() ? 1 : 0));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return {};
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QVariant(qint64(1));
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return QVariant(qint64(0));
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            throw AppError(ErrNo::TypeMismatch);
        return storedNumber(kind, d);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return kind == Kind::Integer ? QVariant(v.toLongLong()) : QVariant(v.toDouble());
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw AppError(ErrNo::TypeMismatch);
        return storedNumber(kind, d);
    }
    }
}

void Recordset::SetField(const QString& name, const QVariant& v) {
    SetField(checkedOrdinal(name), v);
}

void Recordset::SetField(int ordinal, const QVariant& v) {
    const int i = checkedOrdinal(ordinal);
    if (mode_ == dbEditNone)
        throw hasCurrent() ? AppError(DbErrNo::NoEditInProgress) : noCurrentRecord();
    if (columns_[i].tableColumn < 0)
        throw AppError(DbErrNo::FieldNotUpdatable,
                       QStringLiteral("Field '%1' cannot be updated.").arg(FieldName(i)));
    buffer_[i] = convertForField(i, v);
    set_[i] = true;
}

void Recordset::Edit() {
    checkOpen();
    if (!Updatable())
        throw AppError(DbErrNo::ReadOnly);
    if (mode_ == dbEditInProgress && keepPendingOnEdit_) {
        // Answering 3197: the pending changes stand on the values just read back.
        keepPendingOnEdit_ = false;
        for (int i = 0; i < columns_.size(); ++i)
            if (!set_[i])
                buffer_[i] = outside(loadedRow(pos_)[i]);
        return;
    }
    leaveEditMode();
    if (!hasCurrent())
        throw noCurrentRecord();
    buffer_.clear();
    const QList<QVariant> row = loadedRow(pos_);
    for (const QVariant& v : row)
        buffer_.append(outside(v));
    set_ = QList<bool>(columns_.size(), false);
    mode_ = dbEditInProgress;
}

void Recordset::AddNew() {
    checkOpen();
    if (!Updatable())
        throw AppError(DbErrNo::ReadOnly);
    leaveEditMode();
    buffer_ = QList<QVariant>(columns_.size());
    set_ = QList<bool>(columns_.size(), false);
    mode_ = dbEditAdd;
    notify(false);
}

void Recordset::Update() {
    checkOpen();
    if (mode_ == dbEditNone)
        throw AppError(DbErrNo::NoEditInProgress);
    if (binding_)
        binding_->writeBoundValues(*this);
    if (mode_ == dbEditAdd)
        insertPending();
    else
        writePending();
    leaveEditMode();
    notify(false);
}

void Recordset::CancelUpdate() {
    checkOpen();
    if (mode_ == dbEditNone)
        throw AppError(DbErrNo::NoEditInProgress);
    const bool wasAdding = mode_ == dbEditAdd;
    leaveEditMode();
    if (wasAdding)
        notify(false);
}

void Recordset::Delete() {
    checkOpen();
    if (!Updatable())
        throw AppError(DbErrNo::ReadOnly);
    leaveEditMode();
    if (!hasCurrent())
        throw noCurrentRecord();
    db_->run("DELETE FROM " + quoteName(table_) + " WHERE rowid = ?", {rowids_[pos_]});
    for (FieldValues& values : columnValues_)
        values.remove(pos_);
    rowids_.remove(pos_);
    deleted_ = true;
}

void Recordset::Close() {
    leaveEditMode();
    closed_ = true;
    columnValues_.clear();
    rowids_.clear();
}

void Recordset::leaveEditMode() {
    mode_ = dbEditNone;
    buffer_.clear();
    set_.clear();
    keepPendingOnEdit_ = false;
}

void Recordset::notify(bool moved) {
    if (binding_)
        binding_->currentChanged(*this, moved);
}

bool Recordset::readStored(qint64 rowid, QList<QVariant>& out) const {
    QSqlQuery q = db_->run("SELECT * FROM " + quoteName(table_) + " WHERE rowid = ?", {rowid});
    if (!q.next())
        return false;
    out.clear();
    for (const Column& c : columns_)
        out.append(c.tableColumn >= 0 ? stored(q.value(c.tableColumn)) : storedNull());
    return true;
}

void Recordset::insertPending() {
    QStringList names, marks;
    QVariantList params;
    for (int i = 0; i < columns_.size(); ++i) {
        if (!set_[i])
            continue;
        names << quoteName(tableFields_[columns_[i].tableColumn]);
        marks << QStringLiteral("?");
        params << buffer_[i];
    }
    const QString sql = names.isEmpty() ? "INSERT INTO " + quoteName(table_) + " DEFAULT VALUES"
                                        : "INSERT INTO " + quoteName(table_) + " (" + names.join(", ") +
                                              ") VALUES (" + marks.join(", ") + ")";
    const qint64 rowid = db_->run(sql, params).lastInsertId().toLongLong();
    QList<QVariant> row;
    if (!readStored(rowid, row))
        for (const QVariant& v : std::as_const(buffer_))
            row.append(stored(v));
    // Fields not read yet stay unread for the new row too (in an empty recordset every field counts as read).
    for (int i = 0; i < columns_.size(); ++i)
        if (columnValues_[i].touched() || rowCount() == 0)
            columnValues_[i].at(rowCount()) = row[i];
    rowids_.append(rowid);
    lastModified_ = rowid;
}

void Recordset::writePending() {
    const qint64 rowid = rowids_[pos_];
    QList<QVariant> fresh;
    if (!readStored(rowid, fresh))
        throw AppError(DbErrNo::RecordDeleted, QStringLiteral("Record is deleted."));
    bool changedElsewhere = false;
    for (int i = 0; i < columns_.size(); ++i) {
        QVariant& cached = columnValues_[i].at(pos_); // every field was read by Edit
        if (columns_[i].tableColumn >= 0 && !sameValue(fresh[i], cached)) {
            changedElsewhere = true;
            cached = fresh[i];
        }
    }
    if (changedElsewhere) {
        keepPendingOnEdit_ = true;
        throw AppError(
            ErrNo::RecordChanged,
            QStringLiteral("The data has been changed by another user or process since it was read."));
    }
    QStringList assignments;
    QVariantList params;
    for (int i = 0; i < columns_.size(); ++i) {
        if (!set_[i])
            continue;
        assignments << quoteName(tableFields_[columns_[i].tableColumn]) + " = ?";
        params << buffer_[i];
    }
    if (!assignments.isEmpty()) {
        params << rowid;
        db_->run("UPDATE " + quoteName(table_) + " SET " + assignments.join(", ") + " WHERE rowid = ?",
                 params);
        if (readStored(rowid, fresh))
            setRow(pos_, fresh);
    }
    lastModified_ = rowid;
}
