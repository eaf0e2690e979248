#include "materials/df_list.h"

#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/user_dialogs.h"
#include "materials/df_model.h"
#include "materials/dielectric_function.h"
#include "materials/vacuum.h"
#include "objects/model_flags.h"
#include "objects/report_window_service.h"

#include <QDir>
#include <QFile>
#include <QTreeWidgetItem>

#include <memory>

namespace {
namespace df_list_unit {

const QString vacuum_text = QStringLiteral("Vacuum");

QString upper_a_to_z(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return result;
}

// A newer-model material made by the list, with the list as owner.
template <class Material>
list_item_kind material_kind(const QString& type_text, const QString& new_name)
{
    return {type_text, [new_name](generic_keldo_object& list) -> std::unique_ptr<generic_keldo_object> {
                auto made = std::make_unique<Material>(new_name);
                made->owner = &list;
                return made;
            }};
}

// Runs the action on the material as the twin it is; false for an object of neither twin.
template <class Action>
bool with_material(generic_keldo_object* object, Action action)
{
    if (auto* older = dynamic_cast<TDielectric_function*>(object)) {
        action(*older);
        return true;
    }
    if (auto* newer = dynamic_cast<nv_dielectric_function*>(object)) {
        action(*newer);
        return true;
    }
    return false;
}

// The materials whose grid the "all" range operations set: the models (and, as they join the
// list, the mixtures).
bool has_free_range(generic_keldo_object* object)
{
    return dynamic_cast<nv_df_model*>(object) != nullptr;
}

}  // namespace df_list_unit
}  // namespace

bool same_material_name(const QString& a, const QString& b)
{
    return df_list_unit::upper_a_to_z(a) == df_list_unit::upper_a_to_z(b);
}

Tdf_list::Tdf_list(QWidget* owner) : Tgeneric_list(owner)
{
    using df_list_unit::material_kind;
    const QString dummy = new_item_name;
    item_kinds = {
        material_kind<nv_dielectric_function>(QStringLiteral("Imported dielectric function"), dummy),
        material_kind<nv_df_model>(QStringLiteral("Dielectric function model"), dummy),
        material_kind<nv_vacuum>(df_list_unit::vacuum_text, df_list_unit::vacuum_text),
    };
    type_selection_texts = {QStringLiteral("Dielectric function model"),
                            QStringLiteral("Imported dielectric function"),
                            QString(),
                            QStringLiteral("Master model"),
                            QStringLiteral("Interpolate n and k tables"),
                            QString(),
                            QStringLiteral("Maxwell-Garnett model"),
                            QStringLiteral("Bruggeman model"),
                            QStringLiteral("Looyenga model"),
                            QStringLiteral("Bergman representation"),
                            QString(),
                            QStringLiteral("Add susceptibilities"),
                            QString(),
                            df_list_unit::vacuum_text,
                            QStringLiteral("Gas")};
    OpenDialog1.filter = QStringLiteral("Dielectric function list|*.dfl|All files|*.*");
    OpenDialog1.default_extension = QStringLiteral("dfl");
    type_spec = type_name(QStringLiteral("Dielectric function list"));
    setWindowTitle(QStringLiteral("Materials"));
    new_item(df_list_unit::vacuum_text);
}

// ---- Finding materials ----

int32_t Tdf_list::object_index(const QString& material_name) const
{
    for (int32_t i = 0; i < count(); ++i)
        if (same_material_name(the_list[size_t(i)]->name(), material_name))
            return i;
    return -1;
}

bool Tdf_list::object_exists(const QString& material_name)
{
    return object_index(material_name) >= 0;
}

generic_keldo_object* Tdf_list::object_from_name(const QString& material_name)
{
    return item(object_index(material_name));
}

bool Tdf_list::database_import_flexible(const QString& material_name)
{
    return object_exists(material_name);
}

generic_keldo_object* Tdf_list::pointer_to_df(const QString& material_name, bool& check, bool silent)
{
    check = false;
    if (!database_import_flexible(material_name)) {
        const QString text =
            QStringLiteral("DF ") + material_name + QStringLiteral(" not in list or database - used vacuum DF instead!");
        if (silent)
            message_board_message(text);
        else
            show_message(text);
        return pointer_to_vacuum_df(check);
    }
    generic_keldo_object* found = object_from_name(material_name);
    check = found != nullptr;
    return found;
}

generic_keldo_object* Tdf_list::pointer_to_vacuum_df(bool&)
{
    generic_keldo_object* vacuum = nullptr;
    for (const auto& i : the_list)
        if (i->type_spec.text() == df_list_unit::vacuum_text)
            vacuum = i.get();
    if (!vacuum)
        show_message(QStringLiteral("Internal error - no vacuum df!"));
    return vacuum;
}

// ---- Requests and commands ----

bool Tdf_list::evaluate_string(const QString& object, const QString& argument, float& number)
{
    for (const auto& i : the_list)
        if (i->name() == object) {
            df_list_unit::with_material(i.get(), [&](auto& material) { material.evaluate_request(argument, number); });
            return true;
        }
    return false;
}

bool Tdf_list::object_command(const QString& object_name, const QString& command, list_operation)
{
    for (const auto& i : the_list)
        if (i->object_command(object_name, command))
            return true;
    return false;
}

bool Tdf_list::fill_field(const QString& field_name, int32_t number_of_points, float minimum, float maximum,
                          spec_unit_type unit, std::vector<float>& values)
{
    for (const auto& i : the_list)
        if (i->fill_field(field_name, number_of_points, minimum, maximum, unit, values))
            return true;
    return false;
}

// ---- All materials ----

void Tdf_list::update_all_df()
{
    for (const auto& i : the_list)
        i->update_data();
}

void Tdf_list::recalc_all_DFs()
{
    for (const auto& i : the_list)
        df_list_unit::with_material(i.get(), [](auto& material) { material.recalc(); });
}

void Tdf_list::update_after_loading()
{
    for (const auto& i : the_list)
        i->update_after_loading();
}

void Tdf_list::update_plot()
{
    if (display_blocked)
        return;
    for (const auto& i : the_list)
        i->update_plot();
}

void Tdf_list::update_lists()
{
    for (const auto& i : the_list)
        i->update_lists();
}

void Tdf_list::set_all_ranges(float minimum, float maximum, int32_t points, spec_unit_type unit)
{
    for (const auto& i : the_list)
        if (df_list_unit::has_free_range(i.get()))
            df_list_unit::with_material(i.get(),
                                        [&](auto& material) { material.set_range(minimum, maximum, points, unit); });
}

void Tdf_list::set_all_range_min(float minimum)
{
    for (const auto& i : the_list)
        if (df_list_unit::has_free_range(i.get()))
            df_list_unit::with_material(i.get(), [&](auto& material) {
                material.set_range(minimum, material.max, material.no_points, material.spectral_unit);
            });
}

void Tdf_list::set_all_range_max(float maximum)
{
    for (const auto& i : the_list)
        if (df_list_unit::has_free_range(i.get()))
            df_list_unit::with_material(i.get(), [&](auto& material) {
                material.set_range(material.min, maximum, material.no_points, material.spectral_unit);
            });
}

void Tdf_list::set_all_no_points(int32_t points)
{
    for (const auto& i : the_list)
        if (df_list_unit::has_free_range(i.get()))
            df_list_unit::with_material(i.get(), [&](auto& material) { material.change_no_points(points); });
}

void Tdf_list::set_spectral_range_of_object(const QString& material_name, float minimum, float maximum,
                                            int32_t points, const QString& unit_text)
{
    df_list_unit::with_material(object_from_name(material_name), [&](auto& material) {
        material.set_range(minimum, maximum, points, unit_from_string(unit_text));
    });
}

void Tdf_list::remove_weak_oscillators(const QString& material_name, float threshold)
{
    if (auto* model = dynamic_cast<nv_df_model*>(object_from_name(material_name)))
        model->remove_weak_oscillators(threshold);
}

void Tdf_list::rename_material_by_index(int32_t position, const QString& new_name)
{
    if (generic_keldo_object* material = item(position - 1))
        rename_object(*material, new_name);
}

void Tdf_list::rename_material_dialog(int32_t position)
{
    generic_keldo_object* material = item(position - 1);
    if (!material)
        return;
    QString new_name = material->name();
    if (dialogs().input_box(QStringLiteral("New material name"), QStringLiteral("Enter new name: "), new_name))
        rename_object(*material, new_name);
}

void Tdf_list::generate_new_material_from_poi(const poi_nk_data& data, const QString& new_name)
{
    new_item(QStringLiteral("Imported dielectric function"));
    if (auto* material = dynamic_cast<nv_dielectric_function*>(item(count() - 1))) {
        rename_object(*material, new_name);
        material->absorb_poi_data(data);
    }
}

void Tdf_list::clear_except_vacuum()
{
    for (int32_t i = count() - 1; i >= 0; --i)
        if (the_list[size_t(i)]->name() != df_list_unit::vacuum_text) {
            grid_row = i + 1;
            delete_item_no_question();
        }
    const bool vacuum_left = std::any_of(the_list.begin(), the_list.end(), [](const auto& i) {
        return i->type_spec.text() == df_list_unit::vacuum_text;
    });
    if (!vacuum_left)
        new_item(df_list_unit::vacuum_text);
    update_my_tree_node();
}

// ---- Items ----

void Tdf_list::new_item(const QString& type_text)
{
    const int32_t current_row = grid_row;
    grid_row = 0;
    Tgeneric_list::new_item(type_text);
    grid_row = current_row;
}

void Tdf_list::duplicate_item()
{
    generic_keldo_object* original = item(grid_row - 1);
    if (!original)
        return;
    const QString file = temporary_filename(application_directory());
    if (!QDir().mkpath(application_directory()) || !original->savetofile(file))
        return;
    const int32_t before = count();
    new_item(original->type_spec.text());
    if (count() > before) {
        generic_keldo_object* copy = item(count() - 1);
        copy->loadfromfile(file);
        copy->update_after_loading();
    }
    QFile::remove(file);
    update_my_tree_node();
}

void Tdf_list::edit_item()
{
    if (generic_keldo_object* material = item(grid_row - 1))
        show_object(*material);
}

void Tdf_list::change_name(const QString& new_name)
{
    if (use_treeview && my_tree_node)
        my_tree_node->setText(0, new_name);
}

// ---- The list as a table for view elements ----

QString Tdf_list::list_view_header(int32_t column)
{
    if (column == 1)
        return QStringLiteral("Materials");
    if (column == 2)
        return QStringLiteral("Type");
    return QString();
}

float Tdf_list::list_view_column_offset_fraction(int32_t column)
{
    return column == 2 ? 0.5f : 0.0f;
}

void Tdf_list::save_object_data_to_workbook(int32_t position)
{
    generic_keldo_object* material = item(position);
    if (!material || !report_window)
        return;
    report_window->set_selection(1, 1, 1, 1);
    material->export_data_to_workbook();
}

void Tdf_list::dopaint()
{
    if (!loading_configuration)
        Tgeneric_list::dopaint();
}

void Tdf_list::after_list_read(bool)
{
    update_after_loading();
}
