/*
 * Lays out a report made of named sections of positioned objects into pages of items measured in
 * twips, then draws those pages on a paged device or into a PDF. Objects are added to sections by
 * name. Field objects take their text from a formula of the same name or else from a data row
 * copied in with SetDataSource or setDataRow. paginate runs each section's format callback, turns
 * each section into a Band of items and a height, and stacks the body bands down the pages. A band
 * that does not fit is split at cuts that cross no line and leave no heading alone at a page foot,
 * and the page footers are then added to every page. print scales the twips to the device's
 * resolution and draws the chosen pages.
 */
#include "platform/Report.h"

#include "platform/AppError.h"
#include "platform/Recordset.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace {

// Dividing a device's dots per inch by this gives device units per twip, the scale print applies.
constexpr double TwipsPerInch = 1440.0;
// Added below the lowest object's bottom whenever an object makes a band taller than its section's
// declared height.
constexpr int SectionBottomGap = 60; // below a section's lowest object

// The paragraphs of a text: CR LF, CR and LF each end one; a final line end adds no empty line.
QStringList paragraphsOf(const QString& text) {
    // CR LF is tried first, so "\r\n" ends one paragraph, not two. "a\r\nb\n" splits into "a",
    // "b", "" and the trailing empty part is dropped. An empty text stays one empty paragraph, so
    // it still takes one line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList parts = text.split(lineEnd);
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

// One line of a page header or footer: line ends become blanks, and a text wider than the field is cut
// and ends in "...". The work is bounded whatever the text's length: no more characters are measured than
// could ever fit the width.
QString oneLine(const QString& text, const QFontMetricsF& metrics, double width) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QString ellipsis = QStringLiteral("...");
    // Treats a tenth of the line height as the narrowest character, with at least one twip per
    // character. Example: width 2880 and height 240 give 24 twips each, so at most 120 + 1 = 121
    // characters are ever measured.
    const qsizetype mostThatFits = qsizetype(width / std::max(1.0, metrics.height() / 10)) + 1;
    QString line = text.left(mostThatFits);
    line.replace(lineEnd, QStringLiteral(" "));
    // The text comes back unshortened only when all of it was taken and it fits. A text cut by the
    // character bound always ends in "..." even when its prefix would fit.
    if (text.size() <= mostThatFits && metrics.horizontalAdvance(line) <= width)
        return line;
    // Steps back one position when the prefix would end on a high surrogate, so a surrogate pair
    // is never split.
    auto prefix = [&line](qsizetype n) {
        if (n > 0 && n < line.size() && line.at(n - 1).isHighSurrogate())
            --n; // never half a character
        return line.left(n);
    };
    // Binary search: prefix(fits) plus "..." is taken as fitting, and prefix(tooLong) plus "..."
    // as too wide. It takes about log2 of the line's length in measurements. When even "..." is
    // too wide, the result is "..." alone.
    qsizetype fits = 0, tooLong = line.size();
    while (tooLong - fits > 1) {
        const qsizetype mid = (fits + tooLong) / 2;
        if (metrics.horizontalAdvance(prefix(mid) + ellipsis) <= width)
            fits = mid;
        else
            tooLong = mid;
    }
    return prefix(fits) + ellipsis;
}

// A wrapped line's text and its natural width, which becomes the width of the item's rectangle.
struct WrappedLine {
    QString text;
    double width = 0;
};

// The lines of a paragraph wrapped to the width, at word boundaries or, for a word wider than a line,
// anywhere. The paragraph is laid out a bounded piece at a time (each piece's last line, which may lack
// its end, is laid out again with the next piece), since a word that has to be broken costs the layout
// time in proportion to the word's length for every line it fills.
QList<WrappedLine> wrapped(const QString& paragraph, const QFont& font, double width) {
    // At most this many UTF-16 units are laid out at a time, so breaking a long word costs in
    // proportion to the piece, not the paragraph.
    constexpr qsizetype Piece = 2000;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QList<WrappedLine> out;
    qsizetype start = 0;
    while (start < paragraph.size()) {
        qsizetype length = std::min(Piece, paragraph.size() - start);
        const bool last = start + length == paragraph.size();
        // A piece that is not the last stops before a high surrogate, so the pair starts the next
        // piece whole.
        if (!last && paragraph.at(start + length - 1).isHighSurrogate())
            --length; // never half a character
        const QString piece = paragraph.mid(start, length);
        QTextLayout layout(piece, font);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<std::pair<qsizetype, qsizetype>> spans;
        QList<double> widths;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Every line is offered the full width, and the layout chooses the break.
            line.setLineWidth(width);
            spans.append({line.textStart(), line.textLength()});
            widths.append(line.naturalTextWidth());
        }
        layout.endLayout();
        // The last line of a piece that is not the paragraph's last may stop at the piece's edge
        // in mid-word, so it is dropped and laid out again at the start of the next piece. A piece
        // with only one line keeps it, so the start still advances.
        if (!last && spans.size() > 1) {
            spans.removeLast();
            widths.removeLast();
        }
        for (int i = 0; i < spans.size(); ++i)
            out.append({piece.mid(spans[i].first, spans[i].second), widths[i]});
        // Stopping when no line was made keeps the loop from repeating the same start forever.
        if (last || spans.isEmpty())
            break;
        // Line starts are relative to the piece. Example: kept lines ending at 1950 in a piece
        // that began at 0 make the next piece begin at 1950.
        start += spans.last().first + spans.last().second;
    }
    return out;
}

// Whether the heading at i would end the page above the cut, with what it heads only below it: nothing but
// other headings follows it above the cut, and something follows it below.
bool headsWhatTheCutSeparates(const QList<ReportPageItem>& items, qsizetype i, double cut) {
    // Only items marked keepWithNext count as headings.
    if (!items[i].keepWithNext)
        return false;
    qsizetype next = i + 1;
    // Skips the run of headings that follow this one above the cut, so a stack of headings stays
    // together with the first non-heading.
    while (next < items.size() && items[next].keepWithNext && items[next].rect.top() < cut)
        ++next;
    // A run of headings that reaches the end of the band is not separated from anything, so it
    // gives false.
    return next < items.size() && items[next].rect.top() >= cut;
}

// The largest cut at or above `limit` that runs through none of the items from `from` on (items are lines
// of text and pictures, in the order of their tops), and leaves no heading as the last thing above it.
double cutAbove(const QList<ReportPageItem>& items, qsizetype from, double limit) {
    // Starts at the limit and raises the cut to the top of any item it crosses or any heading it
    // would leave stranded. It repeats until nothing moves, since a higher cut can cross or strand
    // an earlier item. Items before `from` are already on earlier pages and are ignored.
    double cut = limit;
    bool moved = true;
    while (moved) {
        moved = false;
        for (qsizetype i = from; i < items.size() && items[i].rect.top() < cut; ++i) {
            if (items[i].rect.bottom() > cut || headsWhatTheCutSeparates(items, i, cut)) {
                cut = items[i].rect.top();
                moved = true;
            }
        }
    }
    return cut;
}

} // namespace

// Sections are kept in the order added. paginate groups them by kind, keeping that order within
// each kind. Names may repeat, and lookups find the first.
ReportSection& Report::addSection(const QString& name, ReportSectionKind kind, int height) {
    ReportSection s;
    s.name = name;
    s.kind = kind;
    s.height = height;
    sections_.append(s);
    return sections_.last();
}

// An unknown section name raises InvalidArgument, and nothing is added.
static ReportObject& addObject(ReportSection* section, ReportObject object) {
    if (!section)
        throw AppError(ErrNo::InvalidArgument, QStringLiteral("The report has no such section."));
    section->objects.append(std::move(object));
    return section->objects.last();
}

// Coordinates are twips within the section. A width of zero or less runs to the right edge of the
// content (see layoutText).
ReportObject& Report::addText(const QString& section, const QString& name, int left, int top, int width,
                              const QString& text, double pointSize, bool bold) {
    ReportObject o;
    o.kind = ReportObject::Kind::Text;
    o.name = name;
    o.left = left;
    o.top = top;
    o.width = width;
    o.text = text;
    o.pointSize = pointSize;
    o.bold = bold;
    return addObject(this->section(section), o);
}

ReportObject& Report::addField(const QString& section, const QString& name, int left, int top, int width,
                               const QString& source, double pointSize, bool bold) {
    // Built as an empty text object and then turned into a Field. Its text is resolved at layout
    // time from `source`.
    ReportObject& o = addText(section, name, left, top, width, {}, pointSize, bold);
    o.kind = ReportObject::Kind::Field;
    o.source = source;
    return o;
}

// Drawn from the rectangle's top-left to its bottom-right corner, so a height of 0 gives a
// horizontal rule. A width of zero or less runs to the content edge.
ReportObject& Report::addLine(const QString& section, const QString& name, int left, int top, int width,
                              int height) {
    ReportObject o;
    o.kind = ReportObject::Kind::Line;
    o.name = name;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    return addObject(this->section(section), o);
}

ReportObject& Report::addPicture(const QString& section, const QString& name, int left, int top, int width,
                                 int height, const QImage& picture) {
    ReportObject o;
    o.kind = ReportObject::Kind::Picture;
    o.name = name;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.picture = picture;
    return addObject(this->section(section), o);
}

void Report::defineFormula(const QString& name, Formula formula) {
    // Keyed in lower case, so fieldText finds it whatever the case of the source. Defining a name
    // again replaces the earlier formula.
    formulas_.insert(name.toLower(), std::move(formula));
}

// Matches names case-insensitively and gives null when there is none. addObject turns that null
// into an error.
ReportSection* Report::section(const QString& name) {
    for (ReportSection& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

ReportObject* Report::object(const QString& name) {
    // Reuses the const lookup. Casting the result back is sound because this object is not const
    // here.
    return const_cast<ReportObject*>(std::as_const(*this).object(name));
}

const ReportObject* Report::object(const QString& name) const {
    // Searches every section in order and returns the first object with the name, whatever its
    // kind.
    for (const ReportSection& s : sections_)
        for (const ReportObject& o : s.objects)
            if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

void Report::SetText(const QString& name, const QString& text) {
    ReportObject* o = object(name);
    // Only Text objects take text. A Field, line, picture or unknown name raises 3265 with the
    // name.
    if (!o || o->kind != ReportObject::Kind::Text)
        throw unknownFieldError(name);
    o->text = text;
}

QString Report::text(const QString& name) const {
    const ReportObject* o = object(name);
    if (!o || o->kind != ReportObject::Kind::Text)
        throw unknownFieldError(name);
    return o->text;
}

void Report::setPicture(const QString& name, const QImage& picture) {
    ReportObject* o = object(name);
    if (!o || o->kind != ReportObject::Kind::Picture)
        throw unknownFieldError(name);
    o->picture = picture;
}

// Copies the current row's values now, so later moves of the recordset do not change the report.
// Without a current row, Field raises 3021 and the old row is kept.
void Report::SetDataSource(Recordset& rs) {
    QVariantMap row;
    for (int i = 0; i < rs.FieldCount(); ++i)
        row.insert(rs.FieldName(i).toLower(), rs.Field(i));
    row_ = row;
}

void Report::setDataRow(const QVariantMap& row) {
    // Replaces the whole row. Keys are lowered, as in SetDataSource, so field() matches any case.
    row_.clear();
    for (auto it = row.begin(); it != row.end(); ++it)
        row_.insert(it.key().toLower(), it.value());
}

QVariant Report::field(const QString& name) const {
    // An unknown field gives an invalid QVariant, which fieldText shows as "".
    return row_.value(name.toLower());
}

QString Report::fieldText(const ReportObject& object, int pageNumber) const {
    // A formula wins over a data field of the same name and receives the page number being laid
    // out.
    const auto formula = formulas_.find(object.source.toLower());
    if (formula != formulas_.end())
        return formula.value()(*this, pageNumber);
    return field(object.source).toString();
}

QFont Report::font(double pointSize, bool bold) {
    QFont f;
    f.setFamilies(
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"), QStringLiteral("serif")});
    f.setStyleHint(QFont::Serif);
    // Sized in twips, the unit the whole layout is made in; the painter scales twips to the device.
    f.setPixelSize(qRound(pointSize * TwipsPerPoint));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void Report::layoutText(Band& band, const ReportObject& object, const QString& text, int contentWidth,
                        bool singleLine) const {
    const QFont f = font(object.pointSize, object.bold);
    const QFontMetricsF metrics(f);
    // A positive width is capped at what remains from the object's left to the content edge.
    // Example: content 10000, left 2000 and width 9000 give 8000.
    const double width =
        object.width > 0 ? std::min(object.width, contentWidth - object.left) : contentWidth - object.left;
    double y = object.top;
    if (singleLine) {
        ReportPageItem item;
        item.kind = ReportPageItem::Kind::Text;
        item.font = f;
        item.text = oneLine(text, metrics, width);
        item.keepWithNext = object.keepWithNext;
        // The item is as wide as the shortened text measures, and always exactly one line tall.
        item.rect = QRectF(object.left, y, metrics.horizontalAdvance(item.text), metrics.lineSpacing());
        band.items.append(item);
        // Band heights are whole twips, rounded up from the item's bottom.
        band.height = std::max(band.height, int(std::ceil(item.rect.bottom())) + SectionBottomGap);
        return;
    }
    for (const QString& paragraph : paragraphsOf(text)) {
        // A blank paragraph takes a line of space but adds no item.
        if (paragraph.isEmpty()) {
            y += metrics.lineSpacing();
            continue;
        }
        for (const WrappedLine& line : wrapped(paragraph, f, width)) {
            ReportPageItem item;
            item.kind = ReportPageItem::Kind::Text;
            item.font = f;
            item.text = line.text;
            item.rect = QRectF(object.left, y, line.width, metrics.lineSpacing());
            item.keepWithNext = object.keepWithNext;
            band.items.append(item);
            y += metrics.lineSpacing();
        }
    }
    // The band grows to the last line's bottom plus the gap, and to at least one line below the
    // object's top.
    band.height = std::max(band.height, int(std::ceil(std::max(y, object.top + metrics.lineSpacing()))) +
                                            SectionBottomGap);
}

Report::Band Report::layoutSection(const ReportSection& section, int contentWidth, int pageNumber) const {
    Band band;
    // A band starts at its section's declared height and only grows.
    band.height = section.height;
    // What prints on every page keeps to its lines, so no text can crowd the body off the pages.
    const bool singleLine =
        section.kind == ReportSectionKind::PageHeader || section.kind == ReportSectionKind::PageFooter;
    for (const ReportObject& o : section.objects) {
        switch (o.kind) {
        case ReportObject::Kind::Text:
            layoutText(band, o, o.text, contentWidth, singleLine);
            break;
        case ReportObject::Kind::Field:
            layoutText(band, o, fieldText(o, pageNumber), contentWidth, singleLine);
            break;
        case ReportObject::Kind::Line: {
            ReportPageItem item;
            item.kind = ReportPageItem::Kind::Line;
            const int width = o.width > 0 ? o.width : contentWidth - o.left;
            item.rect = QRectF(o.left, o.top, width, o.height);
            band.items.append(item);
            band.height = std::max(band.height, o.top + o.height + SectionBottomGap);
            break;
        }
        case ReportObject::Kind::Picture: {
            ReportPageItem item;
            // A picture with no image becomes a frame showing the object's missingNote in a
            // 10-point font.
            item.kind = o.picture.isNull() ? ReportPageItem::Kind::Frame : ReportPageItem::Kind::Picture;
            item.rect = QRectF(o.left, o.top, o.width, o.height);
            item.picture = o.picture;
            item.text = o.missingNote;
            item.font = font(10);
            band.items.append(item);
            band.height = std::max(band.height, o.top + o.height + SectionBottomGap);
            break;
        }
        }
    }
    return band;
}

QList<ReportPage> Report::paginate(const QPageSize& size, QPageLayout::Orientation orientation) {
    // Format callbacks run once per pagination, in section order, before anything is laid out, so
    // they can change texts and pictures first.
    for (const ReportSection& s : sections_)
        if (s.format)
            s.format();

    // Paper size in twips; landscape swaps width and height.
    QSizeF paper = size.size(QPageSize::Point) * TwipsPerPoint;
    if (orientation == QPageLayout::Landscape)
        paper.transpose();
    // Item positions include the margin: left is added to every x, and y starts at MarginTwips.
    const int contentWidth = int(paper.width()) - 2 * MarginTwips;
    const double left = MarginTwips;

    auto sectionsOf = [this](ReportSectionKind kind) {
        QList<const ReportSection*> out;
        for (const ReportSection& s : sections_)
            if (s.kind == kind)
                out.append(&s);
        return out;
    };
    const auto pageHeaders = sectionsOf(ReportSectionKind::PageHeader);
    const auto pageFooters = sectionsOf(ReportSectionKind::PageFooter);
    // The body is all report headers, then all details, then all report footers, whatever the
    // order they were added in.
    QList<const ReportSection*> body = sectionsOf(ReportSectionKind::ReportHeader);
    body += sectionsOf(ReportSectionKind::Details);
    body += sectionsOf(ReportSectionKind::ReportFooter);

    // Footers laid out for page 1 serve to size every page, since single-line bands do not change
    // height with the page number.
    int footerHeight = 0;
    for (const ReportSection* s : pageFooters)
        footerHeight += layoutSection(*s, contentWidth, 1).height;
    const double bodyBottom = paper.height() - MarginTwips - footerHeight;

    QList<ReportPage> pages;
    // y is the running position on the current page; freshTop is where the body starts after that
    // page's headers.
    double y = 0;
    double freshTop = 0; // where the body starts on the current page
    auto place = [&](const QList<ReportPageItem>& items, double at) {
        for (ReportPageItem item : items) {
            item.rect.translate(left, at);
            pages.last().append(item);
        }
    };
    // pages.size() is the 1-based number of the page just appended, and formulas in the headers
    // see it.
    auto placeHeaders = [&] {
        for (const ReportSection* s : pageHeaders) {
            const Band band = layoutSection(*s, contentWidth, int(pages.size()));
            place(band.items, y);
            y += band.height;
        }
        freshTop = y;
    };
    auto newPage = [&] {
        pages.append(ReportPage());
        y = MarginTwips;
        placeHeaders();
    };

    // The report header stands above the page header on the first page.
    pages.append(ReportPage());
    y = MarginTwips;
    bool firstHeaderPlaced = false;
    for (const ReportSection* s : body) {
        Band band = layoutSection(*s, contentWidth, int(pages.size()));
        if (s->kind != ReportSectionKind::ReportHeader && !firstHeaderPlaced) {
            placeHeaders();
            firstHeaderPlaced = true;
        }
        // A band moves whole to a new page only when it fits on a fresh page and this page already
        // holds body. Example: bodyBottom 14000, freshTop 1440, y 13000 and a band of 2000 start a
        // new page.
        if (y + band.height > bodyBottom && band.height <= bodyBottom - freshTop && y > freshTop)
            newPage();
        // A band taller than the rest of the page is placed a page at a time: `done` of its items (in the
        // order of their tops) and `offset` of its height are on the pages before.
        std::stable_sort(
            band.items.begin(), band.items.end(),
            [](const ReportPageItem& a, const ReportPageItem& b) { return a.rect.top() < b.rect.top(); });
        qsizetype done = 0;
        double offset = 0;
        auto placeUpTo = [&](double end) {
            // Places the next items whose tops lie above `end`, shifted so the part of the band at
            // `offset` lands at y.
            for (; done < band.items.size() && band.items[done].rect.top() < end; ++done) {
                ReportPageItem item = band.items[done];
                item.rect.translate(left, y - offset);
                pages.last().append(item);
            }
        };
        while (y + band.height - offset > bodyBottom) {
            // The limit is in band coordinates: what is already placed, plus the room left on this
            // page.
            double cut = cutAbove(band.items, done, offset + bodyBottom - y);
            // A cut at or above the offset would place nothing. A page that holds other body
            // starts over on a fresh page; otherwise the cut is forced.
            if (cut <= offset) {
                if (y > freshTop) {
                    newPage();
                    continue;
                }
                // Taller than a whole page: it prints cut off rather than never.
                cut = done < band.items.size() ? band.items[done].rect.bottom() : band.height;
                cut = std::max(cut, offset + 1);
            }
            placeUpTo(cut);
            offset = cut;
            newPage();
        }
        // An infinite end places the rest of the band, which now fits.
        placeUpTo(std::numeric_limits<double>::infinity());
        // y advances by the part of the band on this page.
        y += band.height - offset;
    }
    // A body of only report headers, or none, still gets the page headers on the first page. There
    // is always at least one page.
    if (!firstHeaderPlaced)
        placeHeaders();

    // Footers stack downward from bodyBottom on every page, each laid out with that page's 1-based
    // number.
    for (int i = 0; i < pages.size(); ++i) {
        double at = bodyBottom;
        for (const ReportSection* s : pageFooters) {
            const Band band = layoutSection(*s, contentWidth, i + 1);
            for (ReportPageItem item : band.items) {
                item.rect.translate(left, at);
                pages[i].append(item);
            }
            at += band.height;
        }
    }
    return pages;
}

void Report::drawPage(QPainter& painter, const ReportPage& page) {
    for (const ReportPageItem& item : page) {
        switch (item.kind) {
        case ReportPageItem::Kind::Text: {
            painter.setFont(item.font);
            const QFontMetricsF metrics(item.font);
            // Text is drawn on its baseline, the item's top plus the font's ascent.
            painter.drawText(QPointF(item.rect.left(), item.rect.top() + metrics.ascent()), item.text);
            break;
        }
        case ReportPageItem::Kind::Line:
            // The pen width is 15 in painter units, which are twips here.
            painter.setPen(QPen(Qt::black, 15));
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case ReportPageItem::Kind::Picture:
            painter.drawImage(item.rect, item.picture);
            break;
        case ReportPageItem::Kind::Frame:
            painter.setPen(QPen(Qt::black, 15));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            painter.setFont(item.font);
            // The missing-picture note is centred in the frame and wrapped to fit it.
            painter.drawText(item.rect, Qt::AlignCenter | Qt::TextWordWrap, item.text);
            break;
        }
    }
}

// Paginates for the device's own page size and orientation and prints every page in order.
void Report::render(QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    const QList<ReportPage> pages = paginate(layout.pageSize(), layout.orientation());
    QList<int> all;
    for (int i = 1; i <= pages.size(); ++i)
        all.append(i);
    print(device, pages, all);
}

void Report::print(QPagedPaintDevice& device, const QList<ReportPage>& pages, const QList<int>& order) {
    // An empty order returns before a painter is opened, so nothing is drawn.
    if (order.isEmpty())
        return;
    QPainter painter;
    if (!painter.begin(&device))
        throw AppError(ErrNo::PathFileAccess, QStringLiteral("The report could not be printed."));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Converts twips to device units. Example: at 1200 dpi each twip is 1200 / 1440 ≈ 0.833 units.
    const double scaleX = device.logicalDpiX() / TwipsPerInch;
    const double scaleY = device.logicalDpiY() / TwipsPerInch;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // A new page is started between pages only, never before the first.
        if (i > 0)
            device.newPage();
        // save and restore keep the scale from building up from page to page. `order` holds
        // 1-based page numbers.
        painter.save();
        painter.scale(scaleX, scaleY);
        drawPage(painter, pages.at(order[i] - 1));
        painter.restore();
    }
    painter.end();
}

void Report::exportPdf(const QString& path, const QPageLayout& layout) {
    {
        // Opening the path for writing first makes an unwritable path raise AppError with the
        // system's reason. The block closes the file before the writer opens it.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            throw AppError(
                ErrNo::PathFileAccess,
                QStringLiteral("The report could not be saved as %1: %2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    // With 1200 dots per inch, print's scale comes to 1200 / 1440 device units per twip.
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("Vantrel Vet"));
    // Zero margins, since every item's position already includes MarginTwips.
    QPageLayout pageLayout(layout.pageSize(), layout.orientation(), QMarginsF(0, 0, 0, 0));
    writer.setPageLayout(pageLayout);
    render(writer);
}

QStringList Report::pageTexts(const ReportPage& page) {
    QList<const ReportPageItem*> texts;
    // Only text and frame items are gathered; a frame contributes its missing-picture note.
    for (const ReportPageItem& item : page)
        if (item.kind == ReportPageItem::Kind::Text || item.kind == ReportPageItem::Kind::Frame)
            texts.append(&item);
    std::stable_sort(texts.begin(), texts.end(), [](const ReportPageItem* a, const ReportPageItem* b) {
        // Tops within one twip count as the same line, taken left to right; otherwise items go top
        // to bottom.
        if (qAbs(a->rect.top() - b->rect.top()) > 1)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const ReportPageItem* item : texts)
        out.append(item->text);
    return out;
}
