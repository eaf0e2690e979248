// Measurement reports: one file per sample in the report folder that collects the measured spectra
// of every measurement, its copy into a transfer folder, the conversion of the JSON report into a
// workbook file and the workbook window saved beside the reports.

#include "engine/keldo_98_main.h"

#include "engine/report_json.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "spectra/spectra_list.h"
#include "views/report_w.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {
namespace measurement_reports_unit {

// The value as a number ("." as decimal separator); NaN when it is none.
long double value_number(const json_member& member)
{
    // NaN keeps text that is no number apart from a genuine 0 in the workbook cells.
    return float_from_text(json_member_text(member).trimmed(), std::numeric_limits<long double>::quiet_NaN());
}

// Gives access by position, without looking at the member's name. A shorter object yields null,
// which the caller has to test for before use.
const json_member* member_at(const json_member& object, size_t position)
{
    return position < object.members.size() ? &object.members[position] : nullptr;
}

// Adds the count to the general sheet and one row per quantity to a sheet of its own. The general
// sheet must already exist under its new name.
void write_integral_quantities(Treport_window& book, const json_member& quantities)
{
    const QString general = QStringLiteral("General info");
    book.write_cell_text(general, 5, 1, QStringLiteral("Number of integral quantities:"));
    book.write_cell_number(general, 5, 2, quantities.members.size());
    const QString sheet = QStringLiteral("Integral quantities");
    book.create_sheet(sheet);
    book.write_cell_text(sheet, 1, 1, QStringLiteral("Spectrum"));
    book.write_cell_text(sheet, 1, 2, QStringLiteral("Quantity"));
    book.write_cell_text(sheet, 1, 3, QStringLiteral("Value"));
    int row = 2;
    for (const json_member& quantity : quantities.members) {
        // The member name joins spectrum and quantity, split at the first comma: "A,B,C" gives "A"
        // and "B,C". Without a comma the whole name goes into the spectrum column and the quantity
        // stays empty.
        const qsizetype comma = quantity.name.indexOf(u',');
        book.write_cell_text(sheet, row, 1, quantity.name.left(comma < 0 ? quantity.name.size() : comma).trimmed());
        book.write_cell_text(sheet, row, 2, comma < 0 ? QString() : quantity.name.mid(comma + 1));
        book.write_cell_number_and_format(sheet, row, 3, value_number(quantity), 4);
        ++row;
    }
}

void write_spectra(Treport_window& book, const json_member& spectra)
{
    const QString general = QStringLiteral("General info");
    // Each block has fixed rows on the general sheet: sample in 1, last update in 3, quantities in
    // 5, spectra in 7 and their table from 9. The JSON members can therefore come in any order
    // without overwriting each other.
    book.write_cell_text(general, 7, 1, QStringLiteral("Number of spectra:"));
    book.write_cell_number(general, 7, 2, spectra.members.size());
    const QStringList header{QStringLiteral("Spectrum"), QStringLiteral("Minimum"), QStringLiteral("Maximum"),
                             QStringLiteral("Unit"), QStringLiteral("Points")};
    for (qsizetype c = 0; c < header.size(); ++c)
        book.write_cell_text(general, 9, int(c + 1), header[c]);
    int row = 10;
    for (const json_member& spectrum : spectra.members) {
        // The parts of a spectrum are found by their order, which the writer of the JSON report
        // must keep: unit, number of points, minimum, maximum, values. Missing parts at the end
        // give null.
        const json_member* unit = member_at(spectrum, 0);
        const json_member* points = member_at(spectrum, 1);
        const json_member* minimum = member_at(spectrum, 2);
        const json_member* maximum = member_at(spectrum, 3);
        const json_member* values = member_at(spectrum, 4);
        // Stays 0 when the report has no number of points. It is just shown in the table; the rows
        // of the spectrum's sheet follow from the values present.
        int32_t count = 0;
        if (points)
            integer_from_string(json_member_text(*points).trimmed(), count);
        book.write_cell_text(general, row, 1, spectrum.name);
        if (minimum)
            book.write_cell_number(general, row, 2, value_number(*minimum));
        if (maximum)
            book.write_cell_number(general, row, 3, value_number(*maximum));
        book.write_cell_text(general, row, 4, unit ? json_member_text(*unit) : QString());
        book.write_cell_number(general, row, 5, count);
        ++row;

        book.create_sheet(spectrum.name);
        book.write_cell_text(spectrum.name, 1, 1, QStringLiteral("Spectral position"));
        book.write_cell_text(spectrum.name, 1, 2, QStringLiteral("Spectral value"));
        // A spectrum without values keeps its row in the table and a sheet with headings alone.
        if (!values)
            continue;
        int value_row = 2;
        // Each point is a member whose name is the spectral position and whose value is the
        // reading: "550": 0.08 puts 550 into column 1 and 0.08 into column 2.
        for (const json_member& value : values->members) {
            book.write_cell_number_and_format(spectrum.name, value_row, 1,
                                              float_from_text(value.name.trimmed(),
                                                              std::numeric_limits<long double>::quiet_NaN()),
                                              2);
            book.write_cell_number_and_format(spectrum.name, value_row, 2, value_number(value), 4);
            ++value_row;
        }
    }
}

}  // namespace measurement_reports_unit
}  // namespace

// Joins the parts without adding a separator, so the folder must end with one, as
// set_measurement_report_folder ensures. Folder "reports\", sample "S1" and ".csv" give
// "reports\S1.csv".
QString TKELDO_98_main::measurement_report_file(const QString& extension) const
{
    return measurement_report_folder + sample_description_text + extension;
}

void TKELDO_98_main::set_measurement_report_folder(const QString& folder)
{
    // The folder text goes through text_function first, and the closing backslash is tested on its
    // result, not on the text passed in.
    measurement_report_folder = text_function(folder);
    if (!measurement_report_folder.endsWith(u'\\'))
        measurement_report_folder += u'\\';
}

// Reads the sample's csv report, renews its two heading lines, lets the spectra list add the
// current spectra and writes it back. False means the file could not be created or written; the
// user has then been told.
bool TKELDO_98_main::update_measurement_report()
{
    const QString file = measurement_report_file(QStringLiteral(".csv"));
    const QString path = local_path(file);
    // Creating an empty file first shows whether the sample description can serve as a file name,
    // before any spectra are collected.
    if (!QFileInfo::exists(path) && !save_string_list(QStringList(), file)) {
        show_message(file + QStringLiteral("  is not a valide filename. Change your sample description."));
        return false;
    }
    QStringList lines;
    load_string_list(file, lines);
    // Old heading lines are removed before new ones go in, so repeated updates do not pile them
    // up.
    if (!lines.isEmpty() && lines.front().startsWith(QStringLiteral("[sample]")))
        lines.removeFirst();
    lines.insert(0, QStringLiteral("[sample],") + sample_description_text);
    // The new sample line already stands at 0, so the old time line is looked for at 1. From
    // "[sample],A", "[last update],T1", data the steps lead to "[sample],A", "[last update],T2",
    // data.
    if (lines.size() > 1 && lines[1].startsWith(QStringLiteral("[last update]")))
        lines.removeAt(1);
    lines.insert(1, QStringLiteral("[last update],") + make_time_string(current_date_time()));
    // The list gets the lines of earlier measurements together with the finished heading, so the
    // headings must be in place before this call.
    the_spectra->add_current_spectra_to_measurement_report(lines);
    if (save_string_list(lines, file))
        return true;
    show_message(file + QStringLiteral("  is not a valide filename. Change your sample description."));
    return false;
}

// Copies the current sample's report under its own name. A missing folder is reported in a dialog,
// a failed copy on the message board, and both return false.
bool TKELDO_98_main::copy_measurement_report_to_transfer_folder(const QString& folder)
{
    if (!QFileInfo(local_path(folder)).isDir()) {
        show_message(QStringLiteral("The transfer folder ") + folder +
                     QStringLiteral(" does not exist - report is not copied."));
        return false;
    }
    // Either kind of slash at the end is accepted; a slash is added when there is none.
    QString target = folder;
    if (!target.endsWith(u'\\') && !target.endsWith(u'/'))
        target += u'/';
    target += sample_description_text + measurement_report_extension();
    // The copy takes its name by a rename that never replaces: a report already waiting there stays.
    if (safe_filecopy(measurement_report_file(measurement_report_extension()), target))
        return true;
    // The reason is worked out after the failure: a target that exists is reported as already
    // held, otherwise the copy itself is reported as failed.
    message_board_message(QFileInfo::exists(local_path(target))
                              ? QStringLiteral("The transfer folder already holds ") + target +
                                    QStringLiteral(" - report is not copied.")
                              : QStringLiteral("The measurement report could not be copied to ") + target + u'.');
    return false;
}

// Converts the sample's JSON report into a workbook of the same name. Without a JSON file it
// returns false silently; a file that cannot be used and a failed save are reported.
bool TKELDO_98_main::export_measurement_report_to_excel()
{
    using namespace measurement_reports_unit;
    QFile file(local_path(measurement_report_file(QStringLiteral(".json"))));
    if (!file.exists())
        return false;
    // Stays empty when the file cannot be opened as well as when its text is no JSON object, so
    // both end in the same message.
    std::optional<std::vector<json_member>> members;
    if (file.open(QIODevice::ReadOnly))
        members = read_json_object(QString::fromUtf8(file.readAll()));
    if (!members) {
        show_message(QStringLiteral("The measurement report ") + measurement_report_file(QStringLiteral(".json")) +
                     QStringLiteral(" is not a JSON object - nothing converted."));
        return false;
    }
    Treport_window book;
    // The sheet is renamed before the loop because the writers address it as "General info".
    book.select_sheet(QStringLiteral("sheet1"));
    book.rename_active_sheet(QStringLiteral("General info"));
    const QString general = QStringLiteral("General info");
    // Member names must match exactly, including case; other members are passed over.
    for (const json_member& member : *members) {
        if (member.name == QStringLiteral("sample")) {
            book.write_cell_text(general, 1, 1, QStringLiteral("Sample:"));
            book.write_cell_text(general, 1, 2, json_member_text(member));
        } else if (member.name == QStringLiteral("last update")) {
            book.write_cell_text(general, 3, 1, QStringLiteral("Last update:"));
            book.write_cell_text(general, 3, 2, json_member_text(member));
        } else if (member.name == QStringLiteral("integral quantities")) {
            write_integral_quantities(book, member);
        } else if (member.name == QStringLiteral("spectra")) {
            write_spectra(book, member);
        }
    }
    const QString workbook_file = measurement_report_file(QStringLiteral(".xlsx"));
    if (book.savetofile(local_path(workbook_file), QStringLiteral("2007")))
        return true;
    show_message(QStringLiteral("Warning: ") + workbook_file + QStringLiteral(" has not been saved."));
    return false;
}

// Saves the engine's report window as a workbook in the report folder or a subfolder of it. Both
// name and subfolder go through text_function, so the file name can differ from the text passed
// in.
bool TKELDO_98_main::save_workbook_to_measurement_report_folder(const QString& name, const QString& subfolder,
                                                              const QString& option)
{
    QString folder = subfolder;
    if (!folder.isEmpty()) {
        folder = text_function(folder);
        // Creates missing parent folders too, and does no harm when the folder exists.
        QDir().mkpath(local_path(measurement_report_folder + folder));
    }
    const QString file = measurement_report_folder + folder + u'\\' + text_function(name) + QStringLiteral(".xlsx");
    engine_report_window()->savetofile(local_path(file), QStringLiteral("2007"));
    const bool saved = QFileInfo::exists(local_path(file));
    const QString text = saved ? file + QStringLiteral(" has been saved.")
                               : QStringLiteral("Warning: ") + file + QStringLiteral(" has not been saved.");
    // The option, in any case of letters, decides how the outcome is told: "confirm" opens a
    // dialog, "message board" writes there, and other text stays silent. The return value is the
    // same for each.
    const QString how = option.toLower();
    if (how == QStringLiteral("confirm"))
        show_message(text);
    else if (how == QStringLiteral("message board"))
        message_board_message(text);
    return saved;
}
