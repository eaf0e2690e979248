/*
 * Turns sets of n and k tables, each filed against one scalar parameter, into a dielectric
 * function at the current parameter, and fills those sets from imported files. The material's own
 * arrays are the working buffer: an import writes into them, file_current_data passes them to both
 * collectors, and update_data overwrites them with the interpolated result. A Woollam file passes
 * through parse_woollam, which only checks and splits the text, before anything in the material
 * changes. The view's menu actions look up the material when triggered and call its methods.
 */
#include "materials/interpolate_tables.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/stream_string.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "materials/material_exchange.h"
#include "objects/fields/complex_field_files.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <stdexcept>
#include <vector>

namespace {
namespace interpolate_tables_unit {

const QString type_text = QStringLiteral("Interpolate n and k tables");

// A Woollam alloy file as checked before anything is changed.
struct woollam_file {
    spec_unit_type unit = spec_unit_type::nanometer;
    std::vector<float> parameters;
    // The lines of each table block, trimmed.
    std::vector<QStringList> blocks;
};

// Takes a line number counted from 1, so callers holding an index into the list pass index + 1.
QString line_error(qsizetype line_number)
{
    return QStringLiteral("Error reading line %1 of Woollam file").arg(line_number);
}

// Reads the file's lines (trimmed): line 3 the unit, line 4 "NK", line 5 the table count N, from
// line 6 N parameter values, then N blocks of x, n, k lines; block i begins after the i-th blank
// line of the file. An empty text on success, otherwise the message naming the line at fault.
QString parse_woollam(const QStringList& raw, woollam_file& file)
{
    QStringList lines;
    for (const QString& line : raw)
        lines << trim_blanks_and_controls(line);
    if (lines.size() < 5)
        return line_error(lines.size() + 1);
    file.unit = unit_from_string(lines[2]);
    if (file.unit == spec_unit_type::none)
        return line_error(3);
    if (lines[3].toUpper() != QLatin1String("NK"))
        return QStringLiteral("Error reading line 4 of Woollam file\n\rShould be: NK\n\rIs: ") + raw[3].toUpper();
    int32_t count = 0;
    // A count of zero or less is refused, so a parsed file has at least one table and the import
    // never replaces the old tables with nothing.
    if (!integer_from_string(lines[4], count) || count <= 0)
        return line_error(5);
    qsizetype at = 5;
    while (qsizetype(file.parameters.size()) < count) {
        if (at >= lines.size() || lines[at].isEmpty())
            return line_error(at + 1);
        for (const QString& word : lines[at].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            float value = 0;
            // The count is tested before the word is read, so a surplus word on the last parameter
            // line is an error even if it is a number.
            if (qsizetype(file.parameters.size()) == count || !number_from_string(word, value))
                return line_error(at + 1);
            file.parameters.push_back(value);
        }
        ++at;
    }
    std::vector<qsizetype> blank_lines;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].isEmpty())
            blank_lines.push_back(i);
    for (int32_t table = 1; table <= count; ++table) {
        // Too few blank lines for the announced count means that a table is absent, which is
        // reported as the line after the last one.
        if (qsizetype(blank_lines.size()) < table)
            return line_error(lines.size() + 1);
        qsizetype first = blank_lines[size_t(table - 1)];
        while (first < lines.size() && lines[first].isEmpty())
            ++first;
        // end is the index after the block's last line: the next blank line or the end of the
        // file, so the last block needs no blank line behind it.
        qsizetype end = first;
        while (end < lines.size() && !lines[end].isEmpty())
            ++end;
        if (end - first < 2)
            return line_error(end + 1);
        // Every line is test-read here and the values dropped, so a malformed number is found
        // while the material and its tables are still unchanged.
        for (qsizetype i = first; i < end; ++i)
            if (read_complex_table_line(lines[i], imaginary_piece::rest_of_line).fault != table_line_fault::none)
                return line_error(i + 1);
        file.blocks.push_back(lines.mid(first, end - first));
    }
    // The null string is empty, which the caller takes as success.
    return {};
}

}  // namespace interpolate_tables_unit
}  // namespace

nv_interpolate_tables::nv_interpolate_tables(const QString& name) : nv_dielectric_function(name)
{
    // Checked before the calls below, since calling an empty std::function or null pointer would
    // not give this readable message.
    if (!make_collector)
        throw std::logic_error("The interpolated tables need the collector service");
    type_spec = type_name(interpolate_tables_unit::type_text);
    required_object_generation = 3.91f;
    n_tables = make_collector();
    k_tables = make_collector();
    display_quantity = display_refractive_index;
}

nv_interpolate_tables::~nv_interpolate_tables() = default;

void nv_interpolate_tables::update_data()
{
    // Both collectors are dereferenced below; while either is null the data stay as they are.
    if (!n_tables || !k_tables)
        return;
    // Without n tables the material is vacuum's n = 1 (and k = 0 without k tables).
    const bool has_n = n_tables->count() > 0;
    for (int32_t i = 0; i < no_points; ++i) {
        // The tables are asked by wavenumber whatever spectral unit the grid is in.
        const float w = wavenumber_from_point(i);
        const float n = has_n ? n_tables->get_interpolated_value(w, master_parameter) : 1.0f;
        const float k = k_tables->get_interpolated_value(w, master_parameter);
        // Real and imaginary part of (n + ik)^2: n = 2 and k = 0.5 give 4 - 0.25 = 3.75 here and 2
        // in the next line.
        real_data[size_t(i)] = n * n - k * k;
        imag_data[size_t(i)] = 2 * n * k;
    }
    data_changed = true;
}

void nv_interpolate_tables::show()
{
    nv_dielectric_function::show();
    redraw();
}

QString nv_interpolate_tables::name_of_fit_parameter(int32_t)
{
    return name() + QStringLiteral(": ") + master_parameter_name;
}

void nv_interpolate_tables::get_fit_parameter(int32_t, int32_t& decimals, float& value)
{
    decimals = 3;
    value = master_parameter;
}

void nv_interpolate_tables::show_n_tables()
{
    // Renamed at each opening, so the collector's title follows a material that has been renamed
    // since.
    n_tables->change_name(name() + QStringLiteral(": n tables"));
    n_tables->show_collector();
}

void nv_interpolate_tables::show_k_tables()
{
    k_tables->change_name(name() + QStringLiteral(": k tables"));
    k_tables->show_collector();
}

// The material must hold the table to be filed when this is called: one collector takes its n, the
// other its k, under the same name and parameter. Each is sorted after the insertion, so tables
// may be filed in any order of parameter.
void nv_interpolate_tables::file_current_data(const QString& the_name, float parameter)
{
    n_tables->add_external_nv_dielectric_function_n_only(*this, the_name, parameter);
    n_tables->sort();
    k_tables->add_external_nv_dielectric_function_k_only(*this, the_name, parameter);
    k_tables->sort();
}

bool nv_interpolate_tables::shift_imported_data_to_n_and_k_tables(const QString& the_name)
{
    float parameter = 0;
    for (;;) {
        QString text = last_parameter_text;
        if (!dialogs().input_box(name(), QStringLiteral("Enter master parameter of new n and k table: "), text))
            return false;
        // Kept before the text is checked, so a rejected answer comes back in the next box for
        // correction, and a later import starts from the last one typed.
        last_parameter_text = text;
        if (number_from_string(text, parameter))
            break;
    }
    // Reached only with a valid number; Cancel returns earlier and leaves the master parameter
    // alone. With both set to the same value, the material stands at the table just filed.
    master_parameter = parameter;
    file_current_data(the_name, parameter);
    return true;
}

void nv_interpolate_tables::import_new_table()
{
    QString file;
    QString name_read;
    if (!run_material_import(*this, file, name_read))
        return;
    // The import has to come first, because the filing reads the material's current data.
    shift_imported_data_to_n_and_k_tables(name_read.isEmpty() ? file : name_read);
}

void nv_interpolate_tables::import_all_tables_from_woollam_file(const QString& the_file)
{
    using namespace interpolate_tables_unit;
    // Any answer but Yes leaves before the file is even opened.
    if (dialogs().message_box(QStringLiteral("Do you want to import all tables from the file ") + the_file +
                                  QStringLiteral("?  This will erase all current data ..."),
                              QStringLiteral("Import n and k tables"), dialog_buttons::yes_no,
                              dialog_icon::question) != dialog_answer::yes)
        return;
    QStringList raw;
    if (!load_string_list(the_file, raw)) {
        show_message(QStringLiteral("File not found: ") + the_file);
        return;
    }
    woollam_file parsed;
    if (const QString fault = parse_woollam(raw, parsed); !fault.isEmpty()) {
        show_message(fault);
        return;
    }
    // Each block is read through a file of its own into the material, whose state is kept per
    // block; the tables are replaced only when every block has been read.
    const material_state before = material_state_of(*this);
    // The blocks carry no unit of their own, so the one from the file's header is set before they
    // are read.
    spectral_unit = parsed.unit;
    std::vector<material_state> read_blocks;
    QDir().mkpath(application_directory());
    for (size_t i = 0; i < parsed.blocks.size(); ++i) {
        const QString temporary = temporary_filename_in_user_folder();
        // If the block cannot be saved, the import is not tried.
        const bool read = save_string_list(parsed.blocks[i], temporary) && import_nk_table(*this, temporary, 0);
        // Removed before the result is looked at, so a failed block leaves no temporary file
        // behind.
        QFile::remove(temporary);
        if (!read) {
            // Earlier blocks have already overwritten the material, so its state from before the
            // import is put back; the collectors have not been touched yet.
            restore_material_state(*this, before);
            show_message(QStringLiteral("Error reading table %1 of Woollam file").arg(i + 1));
            return;
        }
        read_blocks.push_back(material_state_of(*this));
    }
    // Past this point no step can return early, so the old tables may go.
    n_tables->clearlist();
    k_tables->clearlist();
    for (size_t i = 0; i < read_blocks.size(); ++i) {
        // file_current_data reads the material, so each block's saved state is put back before it
        // is filed. The first one becomes "Set 1" with parameters[0].
        restore_material_state(*this, read_blocks[i]);
        file_current_data(QStringLiteral("Set %1").arg(i + 1), parsed.parameters[i]);
    }
    // The material still holds the last block, so that block's range becomes the grid of both
    // collectors and of the material.
    n_tables->set_range(min, max, no_points, spectral_unit);
    k_tables->set_range(min, max, no_points, spectral_unit);
    set_range(min, max, no_points, spectral_unit);
    // Must follow set_range, as it runs over the new grid points. It replaces the last block's
    // data with values interpolated at the master parameter, which this method does not assign.
    update_data();
    auto_scale_graphics(true, true);
    redraw();
}

void nv_interpolate_tables::edit_master_parameter()
{
    float value = 0;
    for (;;) {
        // Built anew on each round, so after an unreadable answer the box shows the current value
        // again, not the rejected text.
        QString text = float_to_text_general(master_parameter, 7);
        if (!dialogs().input_box(name(), QStringLiteral("Enter master parameter: "), text))
            return;
        if (number_from_string(text, value))
            break;
    }
    master_parameter = value;
}

void nv_interpolate_tables::edit_master_parameter_name()
{
    QString text = master_parameter_name;
    if (dialogs().input_box(name(), QStringLiteral("Enter master parameter name: "), text))
        master_parameter_name = text;
}

void nv_interpolate_tables::store_config(QIODevice& stream)
{
    // The order written here is the format: load_config must read the same items in the same
    // sequence, so a change to one needs the same change in the other.
    nv_dielectric_function::store_config(stream);
    write_single(stream, master_parameter);
    save_string_to_stream(master_parameter_name, stream);
    n_tables->store_config(stream);
    k_tables->store_config(stream);
    update_display_quantity_checks();
}

void nv_interpolate_tables::load_config(QIODevice& stream)
{
    nv_dielectric_function::load_config(stream);
    master_parameter = read_single(stream);
    load_string_from_stream(master_parameter_name, stream);
    n_tables->load_config(stream);
    k_tables->load_config(stream);
    update_display_quantity_checks();
}

Tv_generic_keldo_object* nv_interpolate_tables::create_view()
{
    return new Tv_interpolate_tables();
}

// ---- Tv_interpolate_tables ----

Tv_interpolate_tables::Tv_interpolate_tables()
    : Masterparameter1(new QMenu(translate(QStringLiteral("Master parameter")), MainMenu1)),
      setvalue1(Masterparameter1->addAction(translate(QStringLiteral("set value")))),
      changename1(Masterparameter1->addAction(translate(QStringLiteral("change name")))),
      Tables1(new QMenu(translate(QStringLiteral("Tables")), MainMenu1)),
      n1(Tables1->addAction(QStringLiteral("n"))),
      k1(Tables1->addAction(QStringLiteral("k"))),
      Import2(new QMenu(translate(QStringLiteral("Import")), MainMenu1)),
      NewnandKtable1(Import2->addAction(translate(QStringLiteral("New n and k table")))),
      AllnandKtables1(Import2->addAction(translate(QStringLiteral("All n and k tables from a single Woollam file"))))
{
    // Being a child of the menu bar does not place a menu in it; inserting each before Help keeps
    // the order Master parameter, Tables, Import, Help.
    for (QMenu* menu : {Masterparameter1, Tables1, Import2})
        MainMenu1->insertMenu(Help1, menu);
    Range1->setVisible(true);
    // The material is looked up when the action is triggered, not when the view is built, and an
    // object of another type makes the cast null and the action do nothing. The command is
    // captured by copy because this helper ends with the constructor while the connections live
    // on.
    const auto on = [this](QAction* action, auto command) {
        connect(action, &QAction::triggered, this, [this, command] {
            if (auto* tables = dynamic_cast<nv_interpolate_tables*>(my_nv_object))
                command(*tables);
        });
    };
    on(setvalue1, [](nv_interpolate_tables& t) { t.edit_master_parameter(); });
    on(changename1, [](nv_interpolate_tables& t) { t.edit_master_parameter_name(); });
    on(n1, [](nv_interpolate_tables& t) { t.show_n_tables(); });
    on(k1, [](nv_interpolate_tables& t) { t.show_k_tables(); });
    on(NewnandKtable1, [](nv_interpolate_tables& t) { t.import_new_table(); });
    on(AllnandKtables1, [](nv_interpolate_tables& t) {
        int filter = 1;
        const QString file = dialogs().open_file_name(QStringLiteral("Import"), QStringLiteral("*.txt"),
                                                      QStringLiteral("Woollam alloy file|*.txt"), filter);
        // An empty name means that no file was chosen.
        if (!file.isEmpty())
            t.import_all_tables_from_woollam_file(file);
    });
}
