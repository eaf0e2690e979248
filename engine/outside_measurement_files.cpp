/*
 * Takes apart the text files of several measuring systems and writes spectra, position lists and
 * fit parameters in the forms the program exchanges. Most functions work on lines already loaded
 * and find their place by marker words, then by fixed distances from them. The two Optoplex
 * extractors write one .xy file for each spectrum, and names taken from the data must pass
 * single_name before they are joined to a folder. Items in a line are counted from 1, lines in a
 * list from 0. Missing markers are reported by the return value or, for the Von Ardenne positions,
 * as error texts.
 */
#include "engine/outside_measurement_files.h"

#include "foundation/number_text.h"
#include "foundation/ordered_json.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/wait_cursor.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace outside_files {

namespace {

// Surrounding blanks are removed, so comparisons with marker words do not depend on padding in the
// file.
QString semicolon_item(const QString& line, int32_t n)
{
    return item_from_string_semicolon(line, n).trimmed();
}

// The items of a line as semicolon_item gives them, split once: for lines read item by item, which
// semicolon_item would search from the start every time.
class semicolon_items {
public:
    explicit semicolon_items(const QString& line) : pieces_(line.split(u';')) {}
    QString at(int32_t n) const
    {
        // Numbers below 1 are taken as 1, and an item past the end is empty, so a row shorter than
        // its header can be read without a check.
        const qsizetype i = std::max(n, 1) - 1;
        return i < pieces_.size() ? item_from_string_semicolon(pieces_[i], 1).trimmed() : QString();
    }
    // One more than the number of semicolons: an empty line counts as one item, and a trailing
    // semicolon adds an empty one.
    int32_t count() const { return static_cast<int32_t>(pieces_.size()); }

private:
    QStringList pieces_;
};

QString comma_item(const QString& line, int32_t n)
{
    return item_from_string_comma(line, n).trimmed();
}

// The index of the first line from `from` on that matches;
// -1 for none.
int32_t find_line(const QStringList& lines, int32_t from, const std::function<bool(const QString&)>& matches)
{
    // A negative start is taken as the first line.
    for (int32_t i = std::max(from, 0); i < lines.size(); ++i)
        if (matches(lines[i]))
            return i;
    return -1;
}

// The line must begin with exactly this text: case counts, and leading blanks are not skipped.
int32_t find_line_beginning(const QStringList& lines, int32_t from, const QString& start)
{
    return find_line(lines, from, [&](const QString& line) { return line.startsWith(start); });
}

// A name read from a file that stays one name inside the folder written into: not empty, no
// folder separator, not "." or "..", and not starting with ':', which Qt takes for an absolute
// resource path, so that joining it to the folder would give the name alone, a file in the
// process's current folder.
bool single_name(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u':') &&
           name != QStringLiteral(".") && name != QStringLiteral("..");
}

// A position rounded to a whole number (ties to even); none when it is no number or lies beyond
// the 32-bit range.
std::optional<int32_t> whole_position(float position)
{
    // Ties go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    const float rounded = std::nearbyint(position);
    // Written as a negated range test so that NaN, which fails every comparison, is turned away
    // too. The upper bound is exclusive because the largest 32-bit integer has no exact float; the
    // next float is already one too large.
    if (!(rounded >= -2147483648.0f && rounded < 2147483648.0f))
        return std::nullopt;
    return static_cast<int32_t>(rounded);
}

}  // namespace

// Pane 12, channel R, x 10.4 and y -2.5 give "12___R___10___-2___0.xy". A position that does not
// fit a whole number gives an empty name, which single_name refuses in the extractor.
QString optoplex_single_file_name(const QString& pane, const QString& channel, float x, float y)
{
    const std::optional<int32_t> whole_x = whole_position(x);
    const std::optional<int32_t> whole_y = whole_position(y);
    if (!whole_x || !whole_y)
        return {};
    return pane + QStringLiteral("___") + channel + QStringLiteral("___") + QString::number(*whole_x) +
           QStringLiteral("___") + QString::number(*whole_y) + QStringLiteral("___0.xy");
}

// Expects a "Result Channel" line, below it a header with "Plate Id" as item 2, then one row for
// each spectrum. In a row, item 2 is the pane, items 5 and 6 are the position and the values start
// at item 7, under their wavelengths in the header. Returns the number of files saved, 0 when a
// marker is missing.
int32_t extract_optoplex_csv_lines(const QStringList& lines, const QString& folder, std::optional<int32_t> pane_id)
{
    const int32_t channel_line =
        find_line(lines, 1, [](const QString& line) { return semicolon_item(line, 1) == QStringLiteral("Result Channel"); });
    if (channel_line < 0)
        return 0;
    const int32_t header_line = find_line(lines, channel_line + 1, [](const QString& line) {
        return semicolon_item(line, 2) == QStringLiteral("Plate Id");
    });
    if (header_line < 0)
        return 0;
    const QString channel = semicolon_item(lines[channel_line], 2);
    const semicolon_items header(lines[header_line]);
    // Six items stand before the first wavelength, so a header of 10 items holds 4 wavelengths.
    const int32_t wavelengths = header.count() - 6;
    const QString wanted = pane_id ? QString::number(*pane_id) : QString();
    int32_t written = 0;
    for (int32_t i = header_line + 1; i < lines.size(); ++i) {
        // Only the pane is looked up at first, so rows of other panes are passed over before the
        // costly split of the whole line.
        const QString pane = semicolon_item(lines[i], 2);
        if (pane_id && pane != wanted)
            continue;
        const semicolon_items line(lines[i]);
        // The shorter of row and header decides: with 4 wavelengths and a row of 9 items, 3 pairs
        // are written. Rows without values give no file.
        const int32_t values = std::min(line.count() - 6, wavelengths);
        if (values <= 0)
            continue;
        QStringList out;
        out.reserve(values);
        for (int32_t k = 0; k < values; ++k)
            out.append(header.at(7 + k) + u',' + line.at(7 + k));
        // A position that cannot be read as a number counts as 0.
        const float x = static_cast<float>(float_from_text(line.at(5), 0.0L));
        const float y = static_cast<float>(float_from_text(line.at(6), 0.0L));
        const QString name = optoplex_single_file_name(pane, channel, x, y);
        if (single_name(name) && save_string_list(out, QDir(folder).filePath(name)))
            ++written;
    }
    return written;
}

// Searches the direct subfolders of the root, not the root's own files and nothing deeper, and
// adds up the files written.
int32_t extract_optoplex_csv_folders(const QString& root, const QString& folder, std::optional<int32_t> pane_id)
{
    // The folder has to exist before the loop: canonicalFilePath is empty for a path that does not
    // exist, and the comparison below could not recognise the folder.
    QDir().mkpath(folder);
    int32_t written = 0;
    const QDir root_dir(root);
    for (const QString& sub : root_dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString sub_path = root_dir.filePath(sub);
        // The folder written into lies below the root: its own files are no result files.
        if (QFileInfo(sub_path).canonicalFilePath() == QFileInfo(folder).canonicalFilePath())
            continue;
        const wait_cursor busy;
        const QDir sub_dir(sub_path);
        for (const QString& file : sub_dir.entryList({QStringLiteral("*.csv")}, QDir::Files)) {
            QStringList lines;
            if (load_string_list(sub_dir.filePath(file), lines))
                written += extract_optoplex_csv_lines(lines, folder, pane_id);
        }
    }
    return written;
}

// Writes the spectra of one pane into a subfolder named after it and returns both names through
// the references. True means that the pane was found, not that a file was written; on false
// pane_id may already have been changed.
bool extract_single_optoplex_csv_lines(const QStringList& lines, const QString& file_folder, QString& pane_id,
                                       QString& folder)
{
    const int32_t stamp = find_line(lines, 1, [](const QString& line) {
        return semicolon_item(line, 1).compare(QStringLiteral("stamp"), Qt::CaseInsensitive) == 0;
    });
    if (stamp < 0 || stamp + 1 >= lines.size())
        return false;
    pane_id = semicolon_item(lines[stamp + 1], 2);
    if (!single_name(pane_id))
        return false;
    folder = QDir(file_folder).filePath(pane_id);
    QDir().mkpath(folder);
    // Commas are removed from the numbers, and the pairs are separated by a semicolon, unlike the
    // comma used in extract_optoplex_csv_lines.
    const auto number_field = [](const semicolon_items& line, int32_t n) { return remove_commas(line.at(n)); };
    bool first = true;
    for (int32_t start = stamp + 1; start < lines.size();) {
        const QString name = semicolon_item(lines[start], 3);
        const int32_t mean = find_line(lines, start, [](const QString& line) {
            return semicolon_item(line, 4).compare(QStringLiteral("mean"), Qt::CaseInsensitive) == 0;
        });
        if (mean < 0)
            break;
        // The first block is written whatever its name; later ones are left out when the name
        // contains "qelm" in any case.
        if (first || !name.toLower().contains(QStringLiteral("qelm"))) {
            const int32_t wavelength_line = mean + 4;
            for (int32_t j = 0; j < mean - start && wavelength_line < lines.size() &&
                                mean + 6 + j < lines.size();
                 ++j) {
                const semicolon_items wavelengths(lines[wavelength_line]);
                const semicolon_items values(lines[mean + 6 + j]);
                QStringList out;
                const int32_t fields = wavelengths.count();
                // The wavelength line sets the number of pairs; values missing at the end of a
                // shorter line stay empty.
                for (int32_t f = 1; f <= fields; ++f)
                    out.append(number_field(wavelengths, f) + u';' + number_field(values, f));
                // Item 4 of the block's row j names the spectrum, so rows and value lines must
                // stand in the same order.
                const QString file_name = pane_id + QStringLiteral("___") + name + QStringLiteral("___0___") +
                                          semicolon_item(lines[start + j], 4) + QStringLiteral("___0.xy");
                if (single_name(file_name))
                    save_string_list(out, QDir(folder).filePath(file_name));
            }
        }
        first = false;
        // The mean row lies at or after start, so each pass moves on by at least 39 lines and the
        // loop ends.
        start = mean + 39;
    }
    return true;
}

// Collects the positions of the lines whose first item is "E", made of items 8 and 9 with a blank
// between, in the order of first appearance.
QStringList woollam_positions(const QStringList& lines)
{
    QStringList positions;
    QSet<QString> seen;
    for (const QString& line : lines) {
        if (item_from_string(line.trimmed(), 1) != QStringLiteral("E"))
            continue;
        const QString position =
            item_from_string(line.trimmed(), 8) + u' ' + item_from_string(line.trimmed(), 9);
        // Positions are compared as text, so "1.0" and "1.00" would be two entries.
        if (!seen.contains(position)) {
            seen.insert(position);
            positions.append(position);
        }
    }
    return positions;
}

// The position must be a text as woollam_positions gives it, since it is rebuilt here in the same
// way and compared exactly. The chosen lines are returned untrimmed.
QStringList woollam_ellipsometry_lines(const QStringList& lines, const QString& position)
{
    QStringList chosen;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (item_from_string(trimmed, 1) == QStringLiteral("E") &&
            item_from_string(trimmed, 8) + u' ' + item_from_string(trimmed, 9) == position)
            chosen.append(line);
    }
    return chosen;
}

// Gives the part from "Plate" to the next dot: "Run_Plate12.dat" becomes "Plate12". Without that
// word the name is taken from its beginning, and without a dot after it the result is empty.
QString plate_number(const QString& file_name)
{
    const qsizetype plate = std::max<qsizetype>(file_name.indexOf(QStringLiteral("Plate")), 0);
    const qsizetype stop = file_name.indexOf(u'.', plate);
    return stop < 0 ? QString() : file_name.mid(plate, stop - plate);
}

// Finds the position row, its first numeric column and the Y rows, then judges each column by the
// limits. The texts keep one entry for each column, so entry k belongs to column first_column + k
// even when columns are rejected. If something is missing, errors says what and texts stays empty.
// In-situ files need no reflectance, and yr_minimum is ignored for them.
von_ardenne_positions find_von_ardenne_positions(const QStringList& lines, bool insitu, float yt_maximum,
                                                 float yr_minimum)
{
    von_ardenne_positions found;
    const int32_t position_line =
        find_line_beginning(lines, 0, insitu ? QStringLiteral("Sub-ID") : QStringLiteral("Measurement position"));
    if (position_line < 0) {
        found.errors << QStringLiteral("Error: row with measurement positions could not be found!");
        return found;
    }
    const QString& positions = lines[position_line];
    const int32_t commas = number_of_commas(positions);
    // Leading columns hold headings or nothing; the first one that reads as a number starts the
    // positions. Columns count from 1, so 0 can stand for not found.
    for (int32_t c = 1; c <= commas + 1 && found.first_column == 0; ++c) {
        float number = 0.0f;
        if (number_from_string(comma_item(positions, c), number))
            found.first_column = c;
    }
    if (found.first_column == 0) {
        found.errors << QStringLiteral("Error: column with first position could not be found!");
        return found;
    }
    // The Y line below the heading line of that name; -1 with the messages of what is missing.
    const auto y_line = [&](const QString& heading, const QString& heading_error, const QString& y_error) {
        const int32_t block = find_line_beginning(lines, 0, heading);
        if (block < 0) {
            found.errors << heading_error << y_error;
            return -1;
        }
        // The search starts at the heading because several blocks have a Y line of their own; from
        // the top it could find that of an earlier block.
        const int32_t y = find_line_beginning(lines, block, QStringLiteral("Y"));
        if (y < 0)
            found.errors << y_error;
        return y;
    };
    const int32_t transmittance =
        y_line(QStringLiteral("Transmittance"), QStringLiteral("Error: line \"transmittance\" not found!"),
               QStringLiteral("Error: line with transmittance Y values not found!"));
    if (transmittance < 0)
        return found;
    int32_t reflectance = -1;
    if (!insitu) {
        reflectance = y_line(QStringLiteral("Reflectance coating"), QStringLiteral("Error: line \"Reflectance\" not found!"),
                             QStringLiteral("Error: line with reflectance Y values not found!"));
        if (reflectance < 0)
            return found;
    }
    // A row with 4 commas has 5 columns; if the first position is in column 4, then 4 - 4 + 2 = 2
    // positions remain.
    const int32_t count = commas - found.first_column + 2;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t column = found.first_column + k;
        const QString text = comma_item(positions, column);
        float yt = 0.0f;
        float yr = 0.0f;
        // Both limits are strict, so a value equal to its limit is rejected, as is one that cannot
        // be read.
        const bool valid = !text.isEmpty() && number_from_string(comma_item(lines[transmittance], column), yt) &&
                           yt < yt_maximum &&
                           (insitu || (number_from_string(comma_item(lines[reflectance], column), yr) && yr > yr_minimum));
        // The placeholder keeps the later entries in step with their columns.
        found.texts.append(valid ? text : QStringLiteral("---"));
    }
    return found;
}

// Lists item 4 of the rows below the "stamp" line as text and stops at the first that is no
// integer, for instance a "mean" row.
QStringList optoplex_exsitu_positions(const QStringList& lines)
{
    QStringList positions;
    const int32_t stamp = find_line(lines, 0, [](const QString& line) {
        return line.left(5).compare(QStringLiteral("stamp"), Qt::CaseInsensitive) == 0;
    });
    if (stamp < 0)
        return positions;
    for (int32_t i = stamp + 1; i < lines.size(); ++i) {
        const QString item = semicolon_item(lines[i], 4);
        int32_t number = 0;
        if (!integer_from_string(item, number))
            break;
        positions.append(item);
    }
    return positions;
}

// Gives the fixed top of an export file with a single measurement. Three commas after each heading
// put the value into column 4, which find_von_ardenne_positions then takes as the first position.
// The marker texts must stay as that function looks for them. The reflectance Y of 0.0 passes its
// strict test only with a limit below zero.
QStringList von_ardenne_exsitu_header()
{
    QStringList lines{QStringLiteral("Recipe name,VA default,,"),
                      QStringLiteral("Type of light,D65,,"),
                      QStringLiteral("Observer angle,10°,,"),
                      QStringLiteral("Pane-ID,1,,"),
                      QStringLiteral("Measurement-ID,1,,"),
                      QString(),
                      QString(),
                      QStringLiteral("Measurement position x [mm],,,1650"),
                      QStringLiteral("Measurement position y [mm],,,400000"),
                      QStringLiteral("Time stamp,,,1111-11-11_11-11-11"),
                      QStringLiteral("Sub-ID,,,0"),
                      QString()};
    for (const QString& block : {QStringLiteral("Reflectance glass"), QStringLiteral("Reflectance coating"),
                                 QStringLiteral("Transmittance")}) {
        lines << block << QStringLiteral("L*,,,0.0") << QStringLiteral("a*,,,0.0") << QStringLiteral("b*,,,0.0")
              << QStringLiteral("Y,,,0.0") << QString();
    }
    lines << QStringLiteral("Sheet resistance") << QStringLiteral("Ohm/sq,,,999") << QString();
    return lines;
}

// Gives one spectrum with 121 rows, from 380 to 980 nm in steps of 5, with the values in column 4
// like the header's.
QStringList von_ardenne_exsitu_block(const QString& name, const std::function<float(float wavenumber)>& value)
{
    QStringList lines{name, QStringLiteral("Wave length [nm]")};
    // The callback expects a wavenumber, so the wavelength is converted first: 500 nm is asked for
    // as 20000.
    for (int32_t wavelength = 380; wavelength <= 980; wavelength += 5)
        lines.append(QString::number(wavelength) + QStringLiteral(",,,") +
                     QString::number(static_cast<double>(value(10000000.0f / static_cast<float>(wavelength))), 'f', 4));
    lines.append(QString());
    return lines;
}

QByteArray fit_parameters_to_json(const std::vector<std::pair<QString, float>>& parameters)
{
    ordered_json_object object;
    for (const auto& [name, value] : parameters) {
        // The shortest text that reads back as the same single value.
        std::array<char, 32> text{};
        // Formatting the float itself keeps 0.1 as "0.1"; widened to double first, it would show
        // the digits of its rounding error.
        const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
        object.add(name, QString::fromLatin1(text.data(), end - text.data()));
    }
    return object.to_json();
}

// Text that is not valid JSON, or whose top level is no object, gives nullopt, while an empty
// object gives an empty list. QJsonObject goes through its members sorted by name, so the order in
// the file is lost.
std::optional<std::vector<std::pair<QString, double>>> fit_parameters_from_json(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    std::vector<std::pair<QString, double>> members;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isDouble()) {
            members.emplace_back(it.key(), it.value().toDouble());
            continue;
        }
        // Numbers written as text are accepted as well. NaN serves as the mark for unreadable
        // text, so such members are left out and the others are still returned.
        const long double number = float_from_text(it.value().toString().trimmed(), std::numeric_limits<long double>::quiet_NaN());
        if (!std::isnan(number))
            members.emplace_back(it.key(), static_cast<double>(number));
    }
    return members;
}

}  // namespace outside_files
