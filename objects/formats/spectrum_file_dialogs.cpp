/*
 * Supplies the filter strings, format names and settings of the dialogs that open and save
 * spectra. Two constant tables hold the formats, and a format's number is its position in its
 * table, counted from 1. The public functions pass one of the tables to shared templates that join
 * it into a filter string or look up a single name, and the dialog functions build on those
 * strings.
 */
#include "objects/formats/spectrum_file_dialogs.h"

#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>

namespace {
namespace spectrum_file_dialogs_unit {

// A null view_text means that both views show the same text. A mask may list several patterns
// separated by semicolons.
struct file_filter {
    const char* text;
    // The text in the newer model's view where it differs.
    const char* view_text;
    const char* mask;
};

// A row put in the middle renumbers the ones after it, including the row that
// form_window_first_import_filter points to. The length is part of the type: with a row too few
// the last entry would hold null pointers, and one too many does not compile.
constexpr std::array<file_filter, 27> import_filters{{
    {"KELDO standard format", nullptr, "*.std"},
    {"xy-format (spreadsheet)", nullptr, "*.*"},
    {"JCAMP format", nullptr, "*.dx"},
    {"SpectraCalc format", nullptr, "*.spc"},
    {"Perkin-Elmer format", nullptr, "*.sp"},
    {"Zeiss format", nullptr, "*.*"},
    {"Opus format (Bruker)", nullptr, "*.*"},
    {"Customer format 1", nullptr, "*.*"},
    {"Perkin-Elmer ASCII format", nullptr, "*.asc;*.sp"},
    {"NanoSpec DAT format", nullptr, "*.dat"},
    {"Customer format 2", nullptr, "*.spe"},
    {"Customer format 3", nullptr, "*.*"},
    {"NanoCalc format", nullptr, "*.nan"},
    {"HunterLab UltraScan", nullptr, "*.csv"},
    {"Customer format 4", nullptr, "*.dat"},
    {"JASCO text file", nullptr, "*.*"},
    {"Woollam WVASE32 text file", nullptr, "*.dat"},
    {"Hitachi ASCII format", nullptr, "*.asp"},
    {"Customer format 5", nullptr, "*.*"},
    {"Minolta", nullptr, "*.*"},
    {"WINDOW text file, transmission", "Window text file, transmission", "*.*"},
    {"WINDOW text file, reflectance front", "Window text file, reflectance front", "*.*"},
    {"WINDOW text file, reflectance back", "Window text file, reflectance back", "*.*"},
    {"Optoplex P (Zeiss)", nullptr, "*.csv"},
    {"Te5 text file", "Tec5 textfile", "*.txt"},
    {"TohoSpec3100 import file", nullptr, "*.dat"},
    {"Excel 2007", "Excel file", "*.xlsx"},
}};

// Numbered apart from the import table: SpectraCalc is 3 here and 4 there.
constexpr std::array<file_filter, 7> export_filters{{
    {"KELDO standard format", nullptr, "*.std"},
    {"xy-format (spreadsheet)", nullptr, "*.xy"},
    {"SpectraCalc format", nullptr, "*.spc"},
    {"Perkin-Elmer format", nullptr, "*.sp"},
    {"Comma separated text file", nullptr, "*.csv"},
    {"Woollam text file", nullptr, "*.dat"},
    {"Excel file", nullptr, "*.xlsx"},
}};

// By the numbering of filter_text this is the "TohoSpec3100 import file" row.
constexpr int32_t form_window_first_import_filter = 26;

template <size_t n>
QString filter_string(const std::array<file_filter, n>& filters, bool view)
{
    // Text and mask alternate, as in "KELDO standard format|*.std|xy-format (spreadsheet)|*.*",
    // with no bar at the end. A bar inside a text or mask would shift the pairs after it.
    QStringList parts;
    for (const file_filter& filter : filters) {
        parts << QString::fromLatin1(view && filter.view_text ? filter.view_text : filter.text);
        parts << QString::fromLatin1(filter.mask);
    }
    return parts.join(u'|');
}

template <size_t n>
QString filter_text(const std::array<file_filter, n>& filters, int32_t format, bool view)
{
    // Numbers outside the table, such as 0 or 28 for imports, give an empty text. Testing the
    // lower end first keeps a negative number out of the unsigned cast.
    if (format < 1 || static_cast<size_t>(format) > n)
        return QString();
    const file_filter& filter = filters[static_cast<size_t>(format - 1)];
    // Format 25 of the imports reads "Tec5 textfile" in the view and "Te5 text file" otherwise.
    return QString::fromLatin1(view && filter.view_text ? filter.view_text : filter.text);
}

}  // namespace spectrum_file_dialogs_unit
}  // namespace

QString spectrum_import_filter(bool view)
{
    return spectrum_file_dialogs_unit::filter_string(spectrum_file_dialogs_unit::import_filters, view);
}

QString spectrum_export_filter()
{
    // No export row has a separate view text, so the flag makes no difference here.
    return spectrum_file_dialogs_unit::filter_string(spectrum_file_dialogs_unit::export_filters, false);
}

QString spectrum_import_filter_text(int32_t format, bool view)
{
    return spectrum_file_dialogs_unit::filter_text(spectrum_file_dialogs_unit::import_filters, format, view);
}

QString spectrum_export_filter_text(int32_t format)
{
    return spectrum_file_dialogs_unit::filter_text(spectrum_file_dialogs_unit::export_filters, format, false);
}

object_file_dialog spectrum_import_dialog(bool view)
{
    // The flag decides two things: the wording of the filters and the one selected first. The
    // values are matched to the members of object_file_dialog by position, so their order must
    // follow that type.
    return {QString(), QStringLiteral("std"), spectrum_import_filter(view), QStringLiteral("*.std"), QString(),
            view ? 1 : spectrum_file_dialogs_unit::form_window_first_import_filter};
}

object_file_dialog spectrum_export_dialog()
{
    return {QString(), QStringLiteral("std"), spectrum_export_filter(), QStringLiteral("*.std"), QString(), 1};
}
