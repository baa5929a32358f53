#include "core/ReferenceData.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace ReferenceData {

namespace {

const std::array<QString, 5> CategoryKeys = {"measure", "morph", "rhythm", "hx", "clin"};
const std::array<QString, 5> CategoryTables = {"Measure", "Morph", "Rhythm", "Hx", "Clin"};

int index(Category c) {
    return static_cast<int>(c);
}

QString suffix(Species s) {
    return s == Species::Dog ? QStringLiteral("K9") : QStringLiteral("Fel");
}

QString quoted(const QString& item) {
    return QLatin1Char('"') + item + QLatin1Char('"');
}

[[noreturn]] void fail(const QString& file, int line, const QString& what) {
    throw ReferenceDataError(file, line, what);
}

QString readSource(const QString& folder, const QString& name) {
    QFile f(folder + QLatin1Char('/') + name);
    if (!f.open(QIODevice::ReadOnly))
        fail(name, 0, QStringLiteral("the file is missing or cannot be read (%1)").arg(f.fileName()));
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) // a byte-order mark left by some editors
        text.remove(0, 1);
    return text;
}

// One meaningful line of a text source: comments and trailing blanks removed, blank lines kept as "" so
// that they can end a block.
struct SourceLine {
    int number;
    QString text;
};

QList<SourceLine> sourceLines(const QString& text) {
    static const QRegularExpression trailingComment(QStringLiteral("\\s+#.*$"));
    QList<SourceLine> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        line.remove(trailingComment);
        out.append({i + 1, line.trimmed()});
    }
    return out;
}

// "key: value" with the key before the first colon; false when the line has no key.
bool splitKey(const QString& line, QString& key, QString& value) {
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    key = line.left(colon).trimmed().toLower();
    value = line.mid(colon + 1).trimmed();
    return true;
}

// Items separated by ";" and optional blanks; empty items (a trailing ";") are passed over.
QStringList splitItems(const QString& value) {
    QStringList items;
    for (const QString& part : value.split(QLatin1Char(';'))) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

QStringList readColumnList(const QString& folder, const QString& name, int expectedCount) {
    QStringList columns;
    QSet<QString> seen;
    for (const SourceLine& line : sourceLines(readSource(folder, name))) {
        if (line.text.isEmpty())
            continue;
        // SQLite compares column names without regard to case, and the windows quote names in [ ].
        if (line.text.contains(QLatin1Char('[')) || line.text.contains(QLatin1Char(']')))
            fail(name, line.number,
                 QStringLiteral("column %1 holds a square bracket").arg(quoted(line.text)));
        if (seen.contains(line.text.toLower()))
            fail(name, line.number, QStringLiteral("column %1 is listed twice").arg(quoted(line.text)));
        seen.insert(line.text.toLower());
        columns.append(line.text);
    }
    if (columns.size() != expectedCount)
        fail(name, 0,
             QStringLiteral("%1 columns listed, %2 expected").arg(columns.size()).arg(expectedCount));
    return columns;
}

QString columnFileName(Category c, Species s) {
    switch (c) {
    case Category::Measure:
        return QStringLiteral("features/measure.txt");
    case Category::Morph:
        return s == Species::Dog ? QStringLiteral("features/morph-k9.txt")
                                 : QStringLiteral("features/morph-fel.txt");
    case Category::Rhythm:
        return s == Species::Dog ? QStringLiteral("features/rhythm-k9.txt")
                                 : QStringLiteral("features/rhythm-fel.txt");
    case Category::Hx:
        return QStringLiteral("features/hx.txt");
    case Category::Clin:
        return QStringLiteral("features/clin.txt");
    }
    return {};
}

int expectedColumnCount(Category c, Species s) {
    switch (c) {
    case Category::Measure:
        return 15;
    case Category::Morph:
        return s == Species::Dog ? 10 : 7;
    case Category::Rhythm:
        return s == Species::Dog ? 25 : 19;
    case Category::Hx:
        return 147;
    case Category::Clin:
        return 156;
    }
    return 0;
}

QString breedFileName(Species s) {
    return s == Species::Dog ? QStringLiteral("breeds-dog.txt") : QStringLiteral("breeds-cat.txt");
}

QString diseaseFileName(Species s) {
    return s == Species::Dog ? QStringLiteral("diseases-k9.txt") : QStringLiteral("diseases-fel.txt");
}

// The flag columns of a category: the history list without its leading text column.
QStringList flagColumns(const FeatureColumns& columns, Category c, Species s) {
    QStringList names = columns.of(c, s);
    if (c == Category::Hx)
        names.removeFirst();
    return names;
}

// Reads one block-structured source: "<startKey>: name" opens a block, blank lines close it, every other
// key belongs to the open block. The handler gets (line, key, value, isNewBlock).
template <class Handler>
void readBlocks(const QString& text, const QString& fileName, const QString& startKey, Handler handle) {
    bool open = false;
    for (const SourceLine& line : sourceLines(text)) {
        if (line.text.isEmpty()) {
            open = false;
            continue;
        }
        QString key, value;
        if (!splitKey(line.text, key, value))
            fail(fileName, line.number,
                 QStringLiteral("%1 is not a \"key: value\" line").arg(quoted(line.text)));
        if (key == startKey) {
            open = true;
            handle(line.number, key, value, true);
            continue;
        }
        if (!open)
            fail(fileName, line.number,
                 QStringLiteral("\"%1:\" stands outside a block (no \"%2:\" line above it)")
                     .arg(key, startKey));
        handle(line.number, key, value, false);
    }
}

void setFlags(QList<int>& flags, const QStringList& names, const QStringList& items, const QString& fileName,
              int line, const QString& tableName) {
    for (const QString& item : items) {
        const int i = names.indexOf(item);
        if (i < 0)
            fail(fileName, line, QStringLiteral("%1 is not a column of [%2]").arg(quoted(item), tableName));
        flags[i] = 1;
    }
}

// What makes two diseases indistinguishable to the generator: every flag and the breed list.
QString rowSignature(const Disease& d) {
    QStringList parts;
    for (Category c : AllCategories) {
        QStringList flags;
        for (int f : d.flagsOf(c))
            flags.append(QString::number(f));
        parts.append(flags.join(QString()));
    }
    QList<int> breeds = d.breedNumbers;
    std::sort(breeds.begin(), breeds.end());
    parts.append(breedNumberList(breeds));
    return parts.join(QLatin1Char('|'));
}

void checkDisease(const Disease& d, const QString& fileName) {
    if (d.filter == 0)
        fail(fileName, d.line, QStringLiteral("disease %1 has no \"filter:\" line").arg(quoted(d.name)));
    bool hasEcgSign = false;
    for (Category c : {Category::Measure, Category::Morph, Category::Rhythm})
        hasEcgSign = hasEcgSign || d.flagsOf(c).contains(1);
    if (!hasEcgSign && !d.ecgNone)
        fail(fileName, d.line,
             QStringLiteral(
                 "disease %1 has no measure, morph or rhythm sign (write \"ecg: none\" for a disease "
                 "without ECG signs)")
                 .arg(quoted(d.name)));
    const bool hasSign =
        std::any_of(d.flags.begin(), d.flags.end(), [](const QList<int>& f) { return f.contains(1); });
    if (!hasSign)
        fail(fileName, d.line, QStringLiteral("disease %1 has no sign at all").arg(quoted(d.name)));
    if (hasEcgSign && d.ecgNone)
        fail(fileName, d.line,
             QStringLiteral("disease %1 has \"ecg: none\" and ECG signs as well").arg(quoted(d.name)));
}

// Collects the disease blocks of one species' source, checking each line as it comes.
class DiseaseReader {
public:
    DiseaseReader(const QString& fileName, Species species, const FeatureColumns& columns,
                  const QList<Breed>& breeds)
        : fileName_(fileName), species_(species), columns_(columns) {
        for (const Breed& b : breeds)
            breedNumbers_.insert(b.name, b.number);
    }

    void start(int line, const QString& name) {
        if (name.isEmpty())
            fail(fileName_, line, QStringLiteral("disease name is empty"));
        if (name.size() > MaxDiseaseNameLength)
            fail(fileName_, line,
                 QStringLiteral("disease name %1 is longer than %2 characters")
                     .arg(quoted(name))
                     .arg(MaxDiseaseNameLength));
        if (name.compare(CaseRowName, Qt::CaseInsensitive) == 0)
            fail(fileName_, line, QStringLiteral("%1 is reserved for the case row").arg(quoted(name)));
        // Names differing only in capitals would look like one disease in every list.
        if (nameLines_.contains(name.toLower()))
            fail(fileName_, line,
                 QStringLiteral("duplicate disease name %1 (first at line %2)")
                     .arg(quoted(name))
                     .arg(nameLines_.value(name.toLower())));
        nameLines_.insert(name.toLower(), line);
        Disease d;
        d.name = name;
        d.line = line;
        for (Category c : AllCategories)
            d.flags[index(c)] = QList<int>(flagColumns(columns_, c, species_).size(), 0);
        diseases_.append(d);
    }

    void add(int line, const QString& key, const QString& value) {
        Disease& d = diseases_.last();
        if (key == QLatin1String("filter"))
            d.filter = parseFilter(line, value, d.name);
        else if (key == QLatin1String("ecg"))
            d.ecgNone = parseEcgNone(line, value);
        else if (key == QLatin1String("breeds"))
            addBreeds(line, value, d);
        else
            addFeatures(line, key, value, d);
    }

    QList<Disease> finish() const {
        QHash<QString, const Disease*> signatures;
        for (const Disease& d : diseases_) {
            checkDisease(d, fileName_);
            const QString signature = rowSignature(d);
            if (const Disease* twin = signatures.value(signature))
                fail(fileName_, d.line,
                     QStringLiteral("disease %1 has the same rows as %2 (line %3)")
                         .arg(quoted(d.name), quoted(twin->name))
                         .arg(twin->line));
            signatures.insert(signature, &d);
        }
        return diseases_;
    }

private:
    int parseFilter(int line, const QString& value, const QString& disease) const {
        bool ok = false;
        const int filter = value.toInt(&ok);
        if (!ok || filter < 1 || filter > 3)
            fail(fileName_, line,
                 QStringLiteral("filter %1 of disease %2 is not 1, 2 or 3")
                     .arg(quoted(value), quoted(disease)));
        return filter;
    }

    bool parseEcgNone(int line, const QString& value) const {
        if (value != QLatin1String("none"))
            fail(fileName_, line, QStringLiteral("\"ecg:\" takes only \"none\", not %1").arg(quoted(value)));
        return true;
    }

    void addBreeds(int line, const QString& value, Disease& d) const {
        for (const QString& name : splitItems(value)) {
            if (!breedNumbers_.contains(name))
                fail(fileName_, line,
                     QStringLiteral("breed %1 is not in %2").arg(quoted(name), breedFileName(species_)));
            const int number = breedNumbers_.value(name);
            if (!d.breedNumbers.contains(number))
                d.breedNumbers.append(number);
        }
    }

    void addFeatures(int line, const QString& key, const QString& value, Disease& d) const {
        const auto* keyIt = std::find(CategoryKeys.begin(), CategoryKeys.end(), key);
        if (keyIt == CategoryKeys.end())
            fail(fileName_, line, QStringLiteral("unknown key \"%1:\"").arg(key));
        const auto c = static_cast<Category>(keyIt - CategoryKeys.begin());
        setFlags(d.flags[index(c)], flagColumns(columns_, c, species_), splitItems(value), fileName_, line,
                 featureTableName(c, species_));
    }

    QString fileName_;
    Species species_;
    const FeatureColumns& columns_;
    QHash<QString, int> breedNumbers_;
    QHash<QString, int> nameLines_; // lower-case name -> line of its "disease:" key
    QList<Disease> diseases_;
};

} // namespace

ReferenceDataError::ReferenceDataError(const QString& file, int line, const QString& what)
    : AppError(ErrNo::InvalidArgument, line > 0
                                           ? QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(what)
                                           : QStringLiteral("%1: %2").arg(file, what)),
      file(file), line(line) {}

QString defaultFolder() {
    return QStringLiteral(":/data");
}

QString featureTableName(Category category, Species species) {
    return CategoryTables[index(category)] + QLatin1Char(' ') + suffix(species);
}

QString tallyTableName(Species species) {
    return QStringLiteral("Disease Tally ") + suffix(species);
}

QString diseaseListTableName(Species species) {
    return QStringLiteral("Disease list ") + suffix(species);
}

QString breedTableName(Species species) {
    return species == Species::Dog ? QStringLiteral("DOGBREED") : QStringLiteral("CATBREED");
}

QString breedNumberList(const QList<int>& numbers) {
    if (numbers.isEmpty())
        return QStringLiteral("0");
    QString text = QStringLiteral(";");
    for (int n : numbers)
        text += QString::number(n) + QLatin1Char(';');
    return text;
}

FeatureColumns loadFeatureColumns(const QString& folder) {
    FeatureColumns columns;
    for (Species s : AllSpecies)
        for (Category c : AllCategories) {
            auto& list = (s == Species::Dog ? columns.dog : columns.cat)[index(c)];
            list = readColumnList(folder, columnFileName(c, s), expectedColumnCount(c, s));
        }
    if (columns.dog[index(Category::Hx)].first() != BreedColumn)
        fail(columnFileName(Category::Hx, Species::Dog), 0,
             QStringLiteral("the first column must be \"%1\"").arg(BreedColumn));
    columns.wizard = readColumnList(folder, QStringLiteral("features/rhythm-wizard.txt"), 43);
    return columns;
}

QList<Breed> parseBreeds(const QString& text, const QString& fileName, Species species) {
    static const QRegularExpression lineForm(QStringLiteral("^(\\d+)\\s+(\\S.*)$"));
    QList<Breed> breeds;
    QSet<int> numbers;
    QSet<QString> names;
    for (const SourceLine& line : sourceLines(text)) {
        if (line.text.isEmpty())
            continue;
        const auto m = lineForm.match(line.text);
        if (!m.hasMatch())
            fail(fileName, line.number,
                 QStringLiteral("%1 is not \"<number> <name>\"").arg(quoted(line.text)));
        bool ok = false;
        const int number = m.captured(1).toInt(&ok);
        const QString name = m.captured(2).trimmed();
        const bool inRange = ok && (species == Species::Dog ? number >= 1 && number <= LastDogBreedNumber
                                                            : number > LastDogBreedNumber && number <= 32767);
        if (!inRange)
            fail(fileName, line.number,
                 QStringLiteral("breed number %1 of %2 is outside %3")
                     .arg(m.captured(1), quoted(name),
                          species == Species::Dog ? QStringLiteral("1..500") : QStringLiteral("501..32767")));
        if (numbers.contains(number))
            fail(fileName, line.number, QStringLiteral("breed number %1 is used twice").arg(number));
        if (names.contains(name))
            fail(fileName, line.number, QStringLiteral("breed %1 is listed twice").arg(quoted(name)));
        numbers.insert(number);
        names.insert(name);
        breeds.append({number, name});
    }
    return breeds;
}

QList<Disease> parseDiseases(const QString& text, const QString& fileName, Species species,
                             const FeatureColumns& columns, const QList<Breed>& breeds) {
    DiseaseReader reader(fileName, species, columns, breeds);
    readBlocks(text, fileName, QStringLiteral("disease"),
               [&](int line, const QString& key, const QString& value, bool newBlock) {
                   if (newBlock)
                       reader.start(line, value);
                   else
                       reader.add(line, key, value);
               });
    return reader.finish();
}

QList<RhythmWizardRow> parseRhythmWizardRows(const QString& text, const QString& fileName,
                                             const QStringList& wizardColumns) {
    QList<RhythmWizardRow> rows;
    QList<int> lines;
    readBlocks(text, fileName, QStringLiteral("rhythm"),
               [&](int line, const QString& key, const QString& value, bool newBlock) {
                   if (newBlock) {
                       if (value.isEmpty())
                           fail(fileName, line, QStringLiteral("rhythm name is empty"));
                       for (const RhythmWizardRow& r : rows)
                           if (r.rhythm.compare(value, Qt::CaseInsensitive) == 0)
                               fail(fileName, line, QStringLiteral("duplicate rhythm %1").arg(quoted(value)));
                       rows.append({value, QList<int>(wizardColumns.size(), 0)});
                       lines.append(line);
                       return;
                   }
                   if (key != QLatin1String("features"))
                       fail(fileName, line, QStringLiteral("unknown key \"%1:\"").arg(key));
                   setFlags(rows.last().flags, wizardColumns, splitItems(value), fileName, line,
                            RhythmWizardTable);
               });
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].flags.contains(1))
            fail(fileName, lines[i], QStringLiteral("rhythm %1 has no feature").arg(quoted(rows[i].rhythm)));
        for (int j = 0; j < i; ++j)
            if (rows[j].flags == rows[i].flags)
                fail(fileName, lines[i],
                     QStringLiteral("rhythm %1 has the same features as %2 (line %3)")
                         .arg(quoted(rows[i].rhythm), quoted(rows[j].rhythm))
                         .arg(lines[j]));
    }
    return rows;
}

ReferenceSet loadReferenceSet(const QString& folder) {
    ReferenceSet set;
    set.columns = loadFeatureColumns(folder);
    for (Species s : AllSpecies) {
        SpeciesData& data = s == Species::Dog ? set.dog : set.cat;
        data.breeds = parseBreeds(readSource(folder, breedFileName(s)), breedFileName(s), s);
        data.diseases = parseDiseases(readSource(folder, diseaseFileName(s)), diseaseFileName(s), s,
                                      set.columns, data.breeds);
    }
    const QString wizardFile = QStringLiteral("rhythm-wizard-rows.txt");
    set.wizardRows = parseRhythmWizardRows(readSource(folder, wizardFile), wizardFile, set.columns.wizard);
    return set;
}

} // namespace ReferenceData
