#include "platform/DataControl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// A multi-line box keeps its lines apart with CR LF, as the stored texts do (finding lists are read back
// caption by caption, each ending in CR LF); the editor itself works with bare line feeds.
QString withCrLf(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

QString widgetText(const QWidget* w) {
    if (auto e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto e = qobject_cast<const QTextEdit*>(w))
        return withCrLf(e->toPlainText());
    if (auto e = qobject_cast<const QPlainTextEdit*>(w))
        return withCrLf(e->toPlainText());
    if (auto l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    const QMetaProperty user = w->metaObject()->userProperty();
    return user.isValid() ? user.read(w).toString() : w->property("text").toString();
}

void setWidgetText(QWidget* w, const QString& text) {
    if (auto e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto e = qobject_cast<QTextEdit*>(w)) {
        e->setPlainText(text);
    } else if (auto e = qobject_cast<QPlainTextEdit*>(w)) {
        e->setPlainText(text);
    } else if (auto l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable())
            c->setEditText(text);
        else
            c->setCurrentIndex(c->findText(text));
    } else {
        const QMetaProperty user = w->metaObject()->userProperty();
        if (user.isValid())
            user.write(w, text);
        else
            w->setProperty("text", text);
    }
}

bool writesBack(const QWidget* w) {
    return !qobject_cast<const QLabel*>(w);
}

int boundField(const Recordset& rs, const QString& field) {
    const int i = rs.fieldIndex(field);
    if (i < 0)
        throw unknownFieldError(field);
    return i;
}

} // namespace

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl() {
    if (rs_)
        rs_->setBinding(nullptr);
}

template <class F> void DataControl::reporting(F&& f) {
    try {
        f();
    } catch (const AppError& e) {
        emit Error(e.number, e.description);
        throw;
    }
}

Recordset& DataControl::requireRecordset() {
    if (!rs_)
        throw AppError(91);
    return *rs_;
}

void DataControl::setRecordSource(const QString& sql, const QVariantList& params) {
    RecordSource = sql;
    boundSource_ = sql;
    boundParams_ = params;
}

void DataControl::Refresh() {
    reporting([this] {
        // Opened again every time: a file replaced under the same name is then read afresh.
        std::shared_ptr<Database> db = Database::open(DatabaseName, Connect);
        std::unique_ptr<Recordset> rs;
        if (!RecordSource.trimmed().isEmpty())
            rs =
                db->OpenRecordset(RecordSource, RecordSource == boundSource_ ? boundParams_ : QVariantList());
        if (rs_)
            rs_->setBinding(nullptr);
        db_ = std::move(db);
        rs_ = std::move(rs);
        if (rs_)
            rs_->setBinding(this);
        showCurrent();
        emit Reposition();
    });
}

void DataControl::bind(QWidget* w, const QString& field) {
    bindings_.append({w, field, widgetText(w)});
}

bool DataControl::boundChanged() const {
    for (const Binding& b : bindings_)
        if (b.widget && writesBack(b.widget) && widgetText(b.widget) != b.shown)
            return true;
    return false;
}

bool DataControl::boundChanged(const QWidget* w) const {
    for (const Binding& b : bindings_)
        if (b.widget == w && writesBack(b.widget) && widgetText(b.widget) != b.shown)
            return true;
    return false;
}

void DataControl::showCurrent() {
    Recordset* rs = rs_.get();
    const bool hasRow = rs && (rs->EditMode() != Recordset::dbEditNone || rs->hasCurrent());
    for (Binding& b : bindings_) {
        if (!b.widget)
            continue;
        const QString text = hasRow ? boundText(rs->Field(boundField(*rs, b.field))) : QString();
        // A box that already shows the value keeps its cursor and selection and reports no change.
        if (widgetText(b.widget) != text)
            setWidgetText(b.widget, text);
        b.shown = widgetText(b.widget);
    }
}

void DataControl::writeBoundValues(Recordset& rs) {
    // Every changed widget is converted before any is set, so a refused entry changes nothing.
    QList<QPair<int, QVariant>> values;
    for (const Binding& b : bindings_) {
        if (!b.widget || !writesBack(b.widget))
            continue;
        const QString text = widgetText(b.widget);
        if (text == b.shown)
            continue;
        const int i = boundField(rs, b.field);
        if (!rs.fieldSet(i))
            values.append({i, rs.convertForField(i, text)});
    }
    for (const auto& [i, v] : values)
        rs.SetField(i, v);
}

void DataControl::saveBeforeMove(Recordset& rs) {
    if (rs.EditMode() == Recordset::dbEditAdd && !rs.anyFieldSet() && !boundChanged()) {
        rs.CancelUpdate(); // a new row nobody filled in is not stored
    } else if (rs.EditMode() != Recordset::dbEditNone) {
        rs.Update();
    } else if (rs.hasCurrent() && boundChanged()) {
        rs.Edit();
        rs.Update();
    }
}

void DataControl::currentChanged(Recordset&, bool moved) {
    showCurrent();
    if (moved)
        emit Reposition();
}

void DataControl::UpdateRecord() {
    reporting([this] {
        Recordset& rs = requireRecordset();
        if (rs.EditMode() != Recordset::dbEditNone) {
            rs.Update();
            return;
        }
        if (!boundChanged())
            return;
        rs.Edit();
        try {
            rs.Update();
        } catch (const AppError&) {
            // The widgets keep the entries, so UpdateRecord can be called again.
            rs.CancelUpdate();
            throw;
        }
    });
}

void DataControl::MoveFirst() {
    reporting([this] { requireRecordset().MoveFirst(); });
}

void DataControl::MoveLast() {
    reporting([this] { requireRecordset().MoveLast(); });
}

void DataControl::MoveNext() {
    reporting([this] { requireRecordset().MoveNext(); });
}

void DataControl::MovePrevious() {
    reporting([this] { requireRecordset().MovePrevious(); });
}
