/*
 * Derives the folders of a bulk measurement from shared strings for root, sample and method,
 * counts the files waiting in them and reads sample names and positions out of file names. The
 * processing mode decides which folder is watched, which mask counts as new and how a sample is
 * identified. Paths are built by plain joining, so the root must already end in a separator;
 * bulk_analysis_generate_folder_structure sees to that and should run before the folder functions
 * are used.
 */
#include "foundation/bulk_analysis.h"

#include "foundation/default_values.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"

#include <QStringList>

#include <cmath>

QString bulk_analysis_sample;
QString bulk_analysis_method;
int32_t bulk_analysis_file_processing_mode = 0;
QString bulk_analysis_last_product_id_sent_to_servers;
QString bulk_analysis_last_method_sent_to_servers;

namespace {
namespace bulk_analysis_unit {

// Three underscores, so a field may itself contain single ones.
const QString field_separator = QStringLiteral("___");

bool is_separator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// New folder names follow the style of the root, so one path does not mix both separators.
QChar root_separator()
{
    return separator_of(bulk_analysis_path);
}

// Must stay disjoint from sample_folder_is_watched, which is asked first when the watched folder
// is chosen.
bool files_come_from_transfer_folder()
{
    return bulk_analysis_file_processing_mode == 2 || bulk_analysis_file_processing_mode == 1000;
}

bool sample_folder_is_watched()
{
    switch (bulk_analysis_file_processing_mode) {
    case 0:
    case 1:
    case 3:
    case 4:
        return true;
    default:
        return false;
    }
}

QString new_spectra_mask()
{
    switch (bulk_analysis_file_processing_mode) {
    case 2:
        return QStringLiteral("*.asc");
    case 1000:
        return QStringLiteral("*.csv");
    default:
        return QStringLiteral("*.txt");
    }
}

enum class field_end { next_field_or_dot, dot };

// Field number (from 1) of the naming convention as an integer; no_sample_position on any problem.
int32_t position_field(const QString& file_name, int field_number, field_end end_rule)
{
    // Steps over one separator per preceding field. For field 3 of "plate___A1___12___-5___3.txt"
    // start moves to 8, then 13, and the text up to the next separator, "12", gives 12.
    qsizetype start = 0;
    for (int field = 1; field < field_number; ++field) {
        const qsizetype separator = file_name.indexOf(field_separator, start);
        if (separator < 0)
            return no_sample_position;
        start = separator + field_separator.size();
    }
    // The -1 for the dot rule forces the search below, so the last field ends at its dot even if a
    // separator follows later.
    qsizetype end = end_rule == field_end::next_field_or_dot ? file_name.indexOf(field_separator, start) : -1;
    // Searching from start ignores dots in earlier fields.
    if (end < 0)
        end = file_name.indexOf(u'.', start);
    if (end < 0)
        return no_sample_position;
    int32_t value = 0;
    return integer_from_string(file_name.mid(start, end - start), value) ? value : no_sample_position;
}

QString hundredths(float coordinate)
{
    // Halves go to the even neighbour in the default rounding mode: 0.125 gives 12.5 and then 12,
    // while 1.25 gives 125.
    const long double rounded = std::nearbyint(100.0L * coordinate);
    // Keeps the cast within 64 bits. Larger values, infinity and NaN fail this test and are
    // written as general text instead.
    if (std::fabs(rounded) < 1.0e18L)
        return longint_to_string(static_cast<int64_t>(rounded), 0);
    return float_to_text_general(rounded, 18);
}

}  // namespace bulk_analysis_unit
}  // namespace

// The root path is not touched here, so the folder tree stays where it was.
void reset_bulk_analysis_globals()
{
    bulk_analysis_sample.clear();
    bulk_analysis_method.clear();
    bulk_analysis_file_processing_mode = 0;
    bulk_analysis_transfer_folder.clear();
    bulk_analysis_last_product_id_sent_to_servers.clear();
    bulk_analysis_last_method_sent_to_servers.clear();
}

QString bulk_analysis_method_folder()
{
    return bulk_analysis_path + QStringLiteral("analysis_methods") + bulk_analysis_unit::root_separator();
}

QString bulk_analysis_sample_folder()
{
    return bulk_analysis_path + bulk_analysis_sample + bulk_analysis_unit::root_separator();
}

QString bulk_analysis_sample_method_folder()
{
    return bulk_analysis_sample_folder() + bulk_analysis_method + bulk_analysis_unit::root_separator();
}

// The root is the fallback both for unlisted modes and for a transfer mode whose transfer folder
// is empty.
QString bulk_analysis_watched_folder()
{
    using namespace bulk_analysis_unit;
    if (sample_folder_is_watched())
        return bulk_analysis_sample_folder();
    if (files_come_from_transfer_folder() && !bulk_analysis_transfer_folder.isEmpty())
        return bulk_analysis_transfer_folder;
    return bulk_analysis_path;
}

// Folder and mask both depend on the mode, so a new mode must be entered in both helpers to be
// counted properly.
int bulk_analysis_number_of_new_spectra()
{
    return no_Files_in_folder(bulk_analysis_watched_folder(), bulk_analysis_unit::new_spectra_mask());
}

int bulk_analysis_number_of_fits_to_do()
{
    const QString mask = bulk_analysis_file_processing_mode == 2 ? QStringLiteral("*.fit") : QStringLiteral("*.txt");
    return no_Files_in_folder(bulk_analysis_sample_method_folder(), mask);
}

void bulk_analysis_generate_folder_structure()
{
    // The separator has to be in place before the method folder is named, and the root is created
    // before its child because each call makes one level.
    bulk_analysis_path = check_path_for_backslash(bulk_analysis_path);
    create_folder(bulk_analysis_path);
    create_folder(bulk_analysis_method_folder());
}

void bulk_analysis_prepare_new_sample(const QString& sample)
{
    // Comes first because the sample is appended directly to the root: without the separator
    // "D:\bulk" and "S1" would run together as "D:\bulkS1".
    bulk_analysis_generate_folder_structure();
    bulk_analysis_sample = sample;
    create_folder(bulk_analysis_path + sample);
}

// Switches the sample without creating its folder, unlike bulk_analysis_prepare_new_sample.
void bulk_analysis_set_sample(const QString& sample)
{
    bulk_analysis_sample = sample;
}

QString bulk_analysis_sample_ID_from_filename(const QString& file_name)
{
    switch (bulk_analysis_file_processing_mode) {
    case 2: {
        QString folder = bulk_analysis_watched_folder();
        // The transfer folder is not normalised with the root, so its end is completed before the
        // file name is appended.
        add_backslash_if_nececcary(folder);
        QStringList lines;
        // Index from 0, hence the ninth line; the size test below keeps shorter files from being
        // read past their end.
        constexpr qsizetype sample_line = 8;
        return load_string_list(folder + file_name, lines) && lines.size() > sample_line ? lines[sample_line]
                                                                                         : QString();
    }
    case 1000:
        return TOVRA_pane_id(file_name);
    default:
        return file_name;
    }
}

QString bulk_analysis_sample_ID_from_results_file(const QString& path)
{
    // Only the root's length is used and the beginning is not compared, so the path must lie below
    // the root. With root "D:\bulk\" the path "D:\bulk\S1\M\r.txt" gives "S1".
    const QString below_root = path.mid(bulk_analysis_path.size());
    for (qsizetype i = 0; i < below_root.size(); ++i)
        if (bulk_analysis_unit::is_separator(below_root[i]))
            return below_root.left(i);
    return {};
}

QString TOVRA_pane_id(const QString& file_name)
{
    // The separator takes precedence over the dot: "P7___A___1.csv" and "P7.csv" both give "P7".
    qsizetype end = file_name.indexOf(bulk_analysis_unit::field_separator);
    if (end < 0)
        end = file_name.indexOf(u'.');
    return end < 0 ? QString() : file_name.left(end);
}

int32_t sample_position_x_from_filename(const QString& file_name)
{
    using namespace bulk_analysis_unit;
    return position_field(file_name, 3, field_end::next_field_or_dot);
}

int32_t sample_position_y_from_filename(const QString& file_name)
{
    using namespace bulk_analysis_unit;
    return position_field(file_name, 4, field_end::next_field_or_dot);
}

int32_t sample_position_z_from_filename(const QString& file_name)
{
    using namespace bulk_analysis_unit;
    // The last field of the convention, therefore ended by the extension's dot alone.
    return position_field(file_name, 5, field_end::dot);
}

QString position_dependent_reference_filename(float x, float y, float z)
{
    using bulk_analysis_unit::hundredths;
    // The position is the lookup key, so files must be named with the same rounding: (1.5, -2, 0)
    // gives "reference___150___-200___0.spc".
    return file_in_application_directory(QStringLiteral("reference___") + hundredths(x) + QStringLiteral("___") +
                                         hundredths(y) + QStringLiteral("___") + hundredths(z) +
                                         QStringLiteral(".spc"));
}

bool von_ardenne_exsitu_find_first_position(const QString& file_name, int32_t& row, int32_t& column)
{
    QStringList lines;
    if (!load_string_list(file_name, lines))
        return false;
    // Set only after a successful load, so a failed one leaves the caller's values alone.
    row = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("Measurement position")))
            continue;
        row = static_cast<int32_t>(i);
        const int32_t items = number_of_commas(lines[i]) + 1;
        // Stands when no item is a number. "Measurement position,mm,12.5,30" has 4 items, and the
        // loop then lowers the column to 3.
        column = items;
        for (int32_t item = 1; item <= items; ++item) {
            float value = 0;
            if (number_from_string(item_from_string_comma(lines[i], item), value)) {
                column = item;
                break;
            }
        }
        // Only the first matching line counts, even when it holds no number.
        break;
    }
    return true;
}
