// A material of the database folder: its header "Fuzzed.oc" and its object file "Fuzzed.b", the
// input split at its first zero byte (a header is text). The folder also holds the materials
// "Host" and "Guest" that a mixture's header may name. The material is imported into a materials
// list as a layer asks for a missing one, recomputed, its n and k are computed on a grid and a film
// of it on glass gives its reflectance and transmittance; then the database browser lists the folder,
// previews the entry and draws it as read and on its own grid.
#include "foundation/default_values.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/layer_stacks.h"
#include "layers/layer_controller.h"
#include "layers/stack_spectrum.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/dielectric_function.h"
#include "materials/material_database_browser.h"
#include "materials/material_folder_database.h"
#include "materials/material_kinds.h"
#include "materials/mixture_binding.h"
#include "spectra/collector_main.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString fuzzed = QStringLiteral("Fuzzed");

QString materials_folder()
{
    return database_path + QStringLiteral("materials/");
}

// A plain material of constant n and k, as the folder's constituents.
void add_constant_material(Tdf_list& list, const QString& name, float n, float k)
{
    list.new_item(QStringLiteral("Imported dielectric function"));
    auto& material = dynamic_cast<nv_dielectric_function&>(*list.item(list.count() - 1));
    rename_object(material, name);
    material.set_range(300, 2000, 8, spec_unit_type::nanometer);
    std::fill(material.real_data.begin(), material.real_data.end(), n);
    std::fill(material.imag_data.begin(), material.imag_data.end(), k);
}

// Exports the list's material at the 0-based position into the folder, replacing its files.
void export_material(Tdf_list& list, int32_t position)
{
    const QString name = list.item(position)->name();
    for (const char* extension : {".oc", ".b"})
        QFile::remove(materials_folder() + name + QLatin1String(extension));
    list.grid_row = position + 1;
    list.database_export_action(true);
}

// The database folder with the two constituents, once per process.
void make_database_folder()
{
    static const bool made = [] {
        register_collector_service();
        register_material_database();
        database_path = QFileInfo(fuzz_input_file(nullptr, 0, QStringLiteral("database/.keep"))).path() + u'/';
        QDir().mkpath(materials_folder());
        Tdf_list list;
        list.update_database_path();
        add_constant_material(list, QStringLiteral("Host"), 1.5f, 0.0f);
        add_constant_material(list, QStringLiteral("Guest"), 0.2f, 3.5f);
        export_material(list, list.count() - 2);
        export_material(list, list.count() - 1);
        return true;
    }();
    (void)made;
}

// A film of the material between air and the constituent "Host", computed at a few wavenumbers.
void compute_film_of(Tdf_list& list, const QString& material)
{
    Tlayer_controller& stack = reused_fuzz_stack(
        {QStringLiteral("Halfspace"), QStringLiteral("Thin film"), QStringLiteral("Halfspace")}, &list);
    stack.assign_material_to_layer(material, 1);
    stack.assign_material_to_layer(QStringLiteral("Host"), 2);
    if (stack.prepare_layer_list_new()) {
        const std::vector<float> wavenumbers{5000.0f, 12000.0f, 20000.0f, 33000.0f};
        stack.prepare_spectrum(wavenumbers, 30.0f);
        r_t_spectrum spectrum;
        stack.compute_r_t_spectrum(30.0f, spectrum);
    }
    // The list's materials go before the next input: no layer holds them then.
    stack.clear();
}

// Paints the plot into one picture kept for the whole run: a new picture for every drawing cost
// more than the drawing.
void draw_browser_plot(TDF_Database& browser, bool original)
{
    static QImage& picture = *new QImage(browser.plot->size(), QImage::Format_ARGB32_Premultiplied);
    browser.show_original_graph->setChecked(original);
    browser.plot->render(&picture);
}

// The list and its browser are built once and never destroyed, as the application (Qt's globals
// may be gone before the end of the process): building their windows for every input cost more
// than the input. Each input leaves the list empty and the browser on the folder without it.
Tdf_list& materials_list()
{
    static Tdf_list& list = *new Tdf_list;
    return list;
}

TDF_Database& database_browser()
{
    static TDF_Database& browser = *new TDF_Database(materials_list());
    return browser;
}

}  // namespace

FUZZ_PREPARE(material_database_folder)
{
    make_database_folder();
    database_browser();
}

FUZZ_TARGET(material_database_folder)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype end_of_header = bytes.indexOf('\0');
    const QByteArray header = end_of_header < 0 ? bytes : bytes.left(end_of_header);
    const QByteArray object = end_of_header < 0 ? QByteArray() : bytes.mid(end_of_header + 1);
    write_fuzz_file(materials_folder() + fuzzed + QStringLiteral(".oc"), reinterpret_cast<const uint8_t*>(header.data()),
                    size_t(header.size()));
    write_fuzz_file(materials_folder() + fuzzed + QStringLiteral(".b"), reinterpret_cast<const uint8_t*>(object.data()),
                    size_t(object.size()));

    Tdf_list& list = materials_list();
    TDF_Database& browser = database_browser();
    list.update_database_path();
    bool found = false;
    generic_keldo_object* material = list.pointer_to_df(fuzzed, found, true);
    // Recomputed as the engine recomputes its materials, then read on a grid and computed as a film.
    material->update_data();
    std::vector<float> values;
    for (const char* part : {" (n)", " (k)"})
        material->fill_field(material->name() + QLatin1String(part), 64, 300, 2000, spec_unit_type::nanometer, values);
    compute_film_of(list, material->name());

    browser.update_database_path();
    draw_browser_plot(browser, true);
    draw_browser_plot(browser, false);

    // The next input finds the list, the folder and the browser as this one did: libFuzzer runs an
    // input again and scans the whole heap for leaks when it leaves more allocated than it found.
    browser.this_df.reset();
    list.clear_except_vacuum();
    for (const char* extension : {".oc", ".b"})
        QFile::remove(materials_folder() + fuzzed + QLatin1String(extension));
    browser.update_database_path();
}

// Every material kind the list makes, exported by the folder database: mixtures of the two
// constituents with a volume fraction of 0.3, the model with one oscillator.
FUZZ_SEEDS(material_database_folder)
{
    make_database_folder();
    int32_t n = 0;
    for (const material_kind& kind : material_kind_table()) {
        if (!kind.make)
            continue;
        Tdf_list list;
        list.update_database_path();
        bool found = false;
        const int32_t host = list.index_of(list.pointer_to_df(QStringLiteral("Host"), found, true));
        const int32_t guest = list.index_of(list.pointer_to_df(QStringLiteral("Guest"), found, true));
        list.new_item(kind.type_text);
        generic_keldo_object& material = *list.item(list.count() - 1);
        rename_object(material, fuzzed);
        if (auto* mixture = dynamic_cast<mixture_binding*>(&material)) {
            mixture->set_temporary_indexes(host, guest);
            mixture->assign_volume_fraction(0.3f);
        }
        if (auto* model = dynamic_cast<nv_df_model*>(&material))
            model->add_kim_oscillator(QString(), 1000, 300, 50, 0.5f);
        material.update_after_loading();
        export_material(list, list.count() - 1);
        const QByteArray header = file_bytes(materials_folder() + fuzzed + QStringLiteral(".oc"));
        const QByteArray object = file_bytes(materials_folder() + fuzzed + QStringLiteral(".b"));
        if (!header.isEmpty() && !object.isEmpty())
            seeds.add(QStringLiteral("kind_%1.bin").arg(++n, 2, 10, QChar(u'0')), header + '\0' + object);
    }
}
