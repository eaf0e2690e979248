#include "layers/stack_database_exports.h"

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/rounding.h"
#include "foundation/shell.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "layers/layer_controller.h"
#include "layers/measured_layers.h"
#include "layers/stack_binary_file.h"
#include "layers/stack_text_file.h"
#include "materials/material_folder_database.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace {

// The database folder with a "/" at its end.
QString database_folder()
{
    QString folder = local_path(database_path);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

struct single_layer_export {
    const char* folder;
    const char* kind;  // the word of the messages
    const char* caption;
    // Thickness in the default description: factor from cm, width, unit word; none when factor is 0.
    float factor;
    uint8_t width;
    const char* unit;
};

const single_layer_export pane{"panes", "pane", "New pane", 10.0f, 2, " mm"};
const single_layer_export foil{"foils", "foil", "New Foil", 1e4f, 4, " microns"};
const single_layer_export screenprint{"screenprints", "screenprint", "New screenprint", 0, 0, ""};

// The kind's folder when it exists; otherwise its message and empty.
QString kind_folder(const char* folder, const char* kind)
{
    const QString path = database_folder() + QString::fromLatin1(folder);
    if (QDir(path).exists())
        return path;
    show_message(QStringLiteral("Error: Database folder for ") + QString::fromLatin1(kind)
                 + QStringLiteral("s could not be found!"));
    return QString();
}

generic_layer* current_entry(Tlayer_controller& stack)
{
    return stack.entry(stack.grid_row - 1);
}

// The description the user enters, legal as a file name; empty when cancelled or refused.
QString asked_description(const QString& caption, const QString& prompt, const QString& offered)
{
    QString description = offered;
    if (!dialogs().input_box(caption, prompt, description) || !legal_database_name(description))
        return QString();
    return description;
}

bool export_single_layer(Tlayer_controller& stack, const single_layer_export& kind)
{
    generic_layer* entry = current_entry(stack);
    if (!entry) {
        show_message(QStringLiteral("Please select a layer first."));
        return false;
    }
    if (!materials_in_folder_database(stack, {entry}, false))
        return false;
    const QString folder = kind_folder(kind.folder, kind.kind);
    if (folder.isEmpty())
        return false;
    QString offered = name_of_df(entry);
    if (auto* layer = dynamic_cast<simple_layer*>(entry); layer && !layer->coherent && kind.factor > 0)
        offered += u' ' + integer_to_string(round_to_int32(layer->thickness * kind.factor), kind.width)
                   + QString::fromLatin1(kind.unit);
    const QString word = QString::fromLatin1(kind.kind);
    const QString description =
        asked_description(QString::fromLatin1(kind.caption),
                          QStringLiteral("Enter description of new ") + word + QStringLiteral(" in database: "), offered);
    if (description.isEmpty())
        return false;
    const QString chosen = BrowseForFolder(QStringLiteral("Select folder for new ") + word, folder, true);
    if (chosen.isEmpty())
        return false;
    const QString file = check_path_for_backslash(chosen) + description + QStringLiteral(".ls");
    if (!save_string_list({QStringLiteral("1"), write_infoline(entry)}, file)) {
        show_message(file + QStringLiteral("\n\rNo access to file!"));
        return false;
    }
    if (&kind == &pane)
        stack.update_lists();
    return true;
}

// x in exponent notation with 3 significant digits and the exponent as short as it goes: 3.80E-7.
QString metres_text(double x)
{
    const int exponent = int(std::floor(std::log10(x)));
    double mantissa = x / std::pow(10.0, exponent);
    int shown = exponent;
    if (std::round(mantissa * 100) >= 1000) {
        mantissa /= 10;
        ++shown;
    }
    return QString::number(mantissa, 'f', 2) + u'E' + QString::number(shown);
}

}  // namespace

bool export_layer_as_pane(Tlayer_controller& stack)
{
    return export_single_layer(stack, pane);
}

bool export_layer_as_foil(Tlayer_controller& stack)
{
    return export_single_layer(stack, foil);
}

bool export_layer_as_screenprint(Tlayer_controller& stack)
{
    return export_single_layer(stack, screenprint);
}

bool export_layer_as_coating(Tlayer_controller& stack)
{
    const QString folder = kind_folder("coatings", "coating");
    if (folder.isEmpty())
        return false;
    const QString description = asked_description(
        QStringLiteral("New coating"), QStringLiteral("Enter description of new coating in database: "), QString());
    if (description.isEmpty())
        return false;
    if (auto* coating = dynamic_cast<Glass_coating*>(current_entry(stack)))
        coating->coating_name = description;
    const QString chosen = BrowseForFolder(QStringLiteral("Select folder for new coating"), folder + u'/', true);
    if (chosen.isEmpty())
        return false;
    const QString chosen_folder = QDir::cleanPath(local_path(chosen));
    const QString subfolder = chosen_folder.startsWith(folder) ? chosen_folder.mid(folder.size()) : QString();
    if (!export_stack_as_binary(stack, chosen_folder + u'/' + description + QStringLiteral(".lsb"), false, QString()))
        return false;
    QString emissivity = QStringLiteral("0.03");
    if (dialogs().input_box(QStringLiteral("New coating"), QStringLiteral("Enter normal emissivity: "), emissivity)
        && !emissivity.isEmpty()) {
        const QString file =
            database_folder() + QStringLiteral("emissivity") + subfolder + u'/' + description + QStringLiteral(".emi");
        QDir().mkpath(QFileInfo(file).path());
        if (!save_string_list({emissivity, QStringLiteral("normal")}, file))
            show_message(file + QStringLiteral("\n\rNo access to file!"));
    }
    stack.update_lists();
    return true;
}

QStringList ocean_xml_lines(Tlayer_controller& stack, const QString& material_name)
{
    struct block {
        const char* name;
        uint8_t polarization;
        bool from_back;
        bool reflectance;
    };
    static constexpr block blocks[] = {{"ers", 0, false, true}, {"irs", 0, true, true}, {"ts", 0, false, false},
                                       {"erp", 1, false, true}, {"irp", 1, true, true}, {"tp", 1, false, false}};
    // The values come from a flattening of the stack as it is now.
    stack.prepare_layer_list_new();
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                      QStringLiteral("<oceanroot version=\"3.2.6\">"),
                      QStringLiteral("\t<material type=\"specular\" name=\"") + material_name
                          + QStringLiteral("\" transparent=\"true\">"),
                      QStringLiteral("\t\t<intlaw type=\"poltabulated\" name=\"intlaw\">")};
    for (const block& b : blocks) {
        lines << QStringLiteral("\t\t\t<avspectrum name=\"") + QString::fromLatin1(b.name)
                     + QStringLiteral("\" scale=\"angle\">");
        for (int number = 1; number <= 19; ++number) {
            const float angle = float((number - 1) * 5);
            lines << QStringLiteral("\t\t\t\t<spectrum type=\"tabulated\" name=\"") + QString::number(number)
                         + QStringLiteral("\">");
            QString data = QStringLiteral("\t\t\t\t\t");
            for (int wavelength = 380; wavelength <= 780; wavelength += 5) {
                float value = b.reflectance ? 1.0f : 0.0f;
                if (std::abs(angle - 90.0f) > 0.01f) {
                    const float wavenumber = 1e7f / float(wavelength);
                    const float incidence = b.from_back ? 180.0f - angle : angle;
                    stack.prepare_wavenumber_new(wavenumber, angle);
                    float reflectance = 0;
                    float transmittance = 0;
                    stack.compute_r_t(wavenumber, incidence, b.polarization, reflectance, transmittance);
                    value = b.reflectance ? reflectance : transmittance;
                }
                data += metres_text(wavelength * 1e-9) + u'\t' + single_to_string(value, 0, 5) + u'\t';
            }
            lines << data + QStringLiteral("\n\r") << QStringLiteral("\t\t\t\t</spectrum>");
        }
        lines << QStringLiteral("\t\t\t</avspectrum>");
    }
    lines << QStringLiteral("\t\t</intlaw>") << QStringLiteral("\t</material>") << QStringLiteral("</oceanroot>");
    return lines;
}

bool ocean_export(Tlayer_controller& stack)
{
    int filter = 1;
    const QString file = dialogs().save_file_name(QStringLiteral("Ocean export"), QString(),
                                                  QStringLiteral("Ocean XML file|*.ocxml|All files|*.*"), filter);
    if (file.isEmpty())
        return false;
    QString material_name;
    dialogs().input_box(QStringLiteral("Ocean material name"), QStringLiteral("Enter material name: "), material_name);
    const wait_cursor hourglass;
    const QStringList lines = ocean_xml_lines(stack, material_name);
    QSaveFile out(local_path(file));
    if (!out.open(QIODevice::WriteOnly) || out.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()) < 0
        || !out.commit()) {
        show_message(file + QStringLiteral("\n\rNo access to file!"));
        return false;
    }
    return true;
}
