/*
 * Looks up the columns of weighting tables by file and column name, in single or double precision,
 * from two sources: tables read from CSV files in given folders and the columns compiled into the
 * program. A folder pass parses each CSV file, builds new lists of tables and faults aside, then
 * puts them in place of the old ones and raises a counter. The lookups ask the read tables first
 * and turn to the compiled columns only for a file name that was not read. Spans handed out for a
 * read table point into that shared list, so they last only until the next folder pass; a changed
 * counter tells callers to fetch them again.
 */
#include "objects/fields/weighting_table_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <string>
#include <variant>
#include <vector>

namespace {

// A table read from a table folder at start.
struct read_table {
    // The columns, values and precise_values run in parallel: entry c of each belongs to column c,
    // and every column has one value per row.
    QString path;
    std::string file;
    std::vector<std::string> columns;
    std::vector<std::vector<float>> values;
    std::vector<std::vector<double>> precise_values;
};

std::vector<read_table>& read_tables()
{
    // A static inside the function is built at first use, so lookups work however early they run
    // and find no tables before the first folder pass.
    static std::vector<read_table> tables;
    return tables;
}

uint64_t& generation()
{
    static uint64_t count = 0;
    return count;
}

// The files left out, by name, with their paths and faults.
std::vector<std::pair<std::string, QString>>& left_out_files()
{
    static std::vector<std::pair<std::string, QString>> files;
    return files;
}

const read_table* read_table_of(std::string_view file)
{
    const auto& all = read_tables();
    const auto found = std::find_if(all.begin(), all.end(), [&](const read_table& t) { return t.file == file; });
    return found == all.end() ? nullptr : &*found;
}

const weighting_table_column* column_of(std::string_view file, std::string_view column)
{
    const auto all = weighting_table_columns();
    const auto found = std::find_if(all.begin(), all.end(), [&](const weighting_table_column& c) {
        return c.file == file && c.column == column;
    });
    return found == all.end() ? nullptr : &*found;
}

template <typename number>
std::span<const number> column_values(std::string_view file, std::string_view column,
                                      std::vector<std::vector<number>> read_table::*read,
                                      std::span<const number> weighting_table_column::*compiled)
{
    // A read table hides the compiled one of the same name completely: a column it lacks gives an
    // empty span, not the compiled column. The two member pointers choose the precision, so both
    // public lookups share this order of search.
    if (const read_table* table = read_table_of(file)) {
        const auto at = std::find(table->columns.begin(), table->columns.end(), column);
        if (at == table->columns.end())
            return {};
        return (table->*read)[static_cast<size_t>(at - table->columns.begin())];
    }
    const weighting_table_column* found = column_of(file, column);
    return found ? found->*compiled : std::span<const number>{};
}

// A cell as the compiled files spell their numbers: sign, digits with at most one ".", an exponent.
bool is_number_text(const QString& cell)
{
    // Needed because from_chars alone would also take "inf" and "nan", and would stop quietly at
    // the first character it cannot use.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    return number.match(cell).hasMatch();
}

// Both precisions of a cell, each rounded from the text directly; false for a text that is no number.
bool read_cell(const QString& cell, float& single, double& precise)
{
    // An empty cell counts as 0 in both precisions, so the row "400,,1.5" reads as 400, 0, 1.5.
    single = 0.0f;
    precise = 0.0;
    if (cell.isEmpty())
        return true;
    if (!is_number_text(cell))
        return false;
    // from_chars accepts no leading plus sign, so "+1.5" is passed on as "1.5".
    const std::string text = (cell.startsWith(u'+') ? cell.mid(1) : cell).toStdString();
    const char* end = text.data() + text.size();
    const auto as_single = std::from_chars(text.data(), end, single);
    const auto as_double = std::from_chars(text.data(), end, precise);
    // A number outside the range of a single is refused too: 1e50 fits a double, but the first
    // conversion reports an error.
    return as_single.ec == std::errc() && as_double.ec == std::errc() && as_single.ptr == end;
}

// The table of the file, or the reason it is none.
std::variant<read_table, QString> read_table_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("cannot be read (") + file.errorString() + u')';
    read_table table;
    table.path = path;
    table.file = QFileInfo(path).fileName().toStdString();
    int line_number = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Counted before blank lines are skipped, so the number in a fault message is the line's
        // place in the file.
        ++line_number;
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(u',');
        // The first line that is not blank is the header; the columns stay empty until it has been
        // read.
        if (table.columns.empty()) {
            for (const QString& name : cells) {
                if (name.trimmed().isEmpty())
                    return QStringLiteral("line ") + QString::number(line_number) + QStringLiteral(": a column without a name");
                table.columns.push_back(name.trimmed().toStdString());
            }
            table.values.resize(table.columns.size());
            table.precise_values.resize(table.columns.size());
            continue;
        }
        // Each row must fill every column, or the columns would differ in length and their values
        // no longer belong together by index.
        if (static_cast<size_t>(cells.size()) != table.columns.size())
            return QStringLiteral("line ") + QString::number(line_number) + QStringLiteral(": ") +
                   QString::number(cells.size()) + QStringLiteral(" cells under ") +
                   QString::number(table.columns.size()) + QStringLiteral(" columns");
        for (size_t c = 0; c < table.columns.size(); ++c) {
            float single = 0.0f;
            double precise = 0.0;
            const QString cell = cells[static_cast<qsizetype>(c)].trimmed();
            if (!read_cell(cell, single, precise))
                return QStringLiteral("line ") + QString::number(line_number) + QStringLiteral(": \"") + cell +
                       QStringLiteral("\" is not a number");
            table.values[c].push_back(single);
            table.precise_values[c].push_back(precise);
        }
    }
    // Rows are added to all columns at once, so looking at the first column is enough; the test
    // for no columns must come first, as front() needs one.
    if (table.columns.empty() || table.values.front().empty())
        return QStringLiteral("holds no rows under a header line");
    return table;
}

} // namespace

std::span<const float> weighting_table_values(std::string_view file, std::string_view column)
{
    return column_values(file, column, &read_table::values, &weighting_table_column::values);
}

std::span<const double> weighting_table_precise_values(std::string_view file, std::string_view column)
{
    return column_values(file, column, &read_table::precise_values, &weighting_table_column::precise_values);
}

bool weighting_table_shipped(std::string_view file)
{
    // True also for a table that exists only in a folder, not just for compiled ones.
    if (read_table_of(file))
        return true;
    const auto all = weighting_table_columns();
    return std::any_of(all.begin(), all.end(), [&](const weighting_table_column& c) { return c.file == file; });
}

QStringList read_weighting_table_folders(const QStringList& folders)
{
    std::vector<read_table> tables;
    std::vector<std::pair<std::string, QString>> left_out;
    QStringList taken;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name)) {
            const QString path = dir.filePath(name);
            auto read = read_table_file(path);
            if (const QString* fault = std::get_if<QString>(&read)) {
                left_out.emplace_back(name.toStdString(), QStringLiteral("The weighting table ") + path +
                                                              QStringLiteral(" is left out: ") + *fault);
                continue;
            }
            // A file name is held once, and the later folder wins. A faulty later file has already
            // been passed over above, so it does not displace a good earlier one.
            auto& table = std::get<read_table>(read);
            const auto same = std::find_if(tables.begin(), tables.end(),
                                           [&](const read_table& t) { return t.file == table.file; });
            if (same != tables.end()) {
                // The paths in taken stand in the order of tables, so the position serves both; it
                // is worked out before erase makes the iterator invalid.
                taken.removeAt(same - tables.begin());
                tables.erase(same);
            }
            tables.push_back(std::move(table));
            taken.append(path);
        }
    }
    // Replaced only after all folders are read, so tables that are gone from the folders vanish
    // here and earlier spans into them end.
    read_tables() = std::move(tables);
    left_out_files() = std::move(left_out);
    // Raised on every pass, even if the files are the same as before.
    ++generation();
    return taken;
}

uint64_t weighting_table_generation()
{
    return generation();
}

QString weighting_table_path(std::string_view file)
{
    const read_table* table = read_table_of(file);
    return table ? table->path : QString();
}

QString weighting_table_fault(std::string_view file)
{
    const auto& all = left_out_files();
    // Searched from the end, so of several faulty files with one name the last folder's is
    // reported. A fault can stand beside a table in use, read from another folder.
    const auto found = std::find_if(all.rbegin(), all.rend(), [&](const auto& f) { return f.first == file; });
    return found == all.rend() ? QString() : found->second;
}
