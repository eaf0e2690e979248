#include "materials/df_list.h"
#include "objects/whole_replacement.h"

#include "materials/material_folder_database.h"

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "foundation/running_work.h"
#include "foundation/user_dialogs.h"
#include "materials/df_model.h"
#include "materials/dielectric_function.h"
#include "materials/engine_main_window_service.h"
#include "materials/gas.h"
#include "materials/material_drop_targets.h"
#include "objects/drop_point.h"
#include "materials/material_folder_database.h"
#include "materials/material_exchange.h"
#include "materials/material_kinds.h"
#include "materials/mixture_binding.h"
#include "objects/model_flags.h"
#include "objects/report_window_service.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QFile>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTreeWidgetItem>

#include <algorithm>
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

// The type names of the mixtures generate_effective_medium makes, by kind.
QString effective_medium_type(int32_t kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("Maxwell-Garnett model");
    case 2:
        return QStringLiteral("Bruggeman model");
    case 3:
        return QStringLiteral("Looyenga model");
    default:
        return QString();
    }
}

// The nearest of the object and its parents that is a mixture's parameter window.
mixture_parameter_drop_target* parameter_window_of(QObject* object)
{
    for (; object; object = object->parent())
        if (auto* window = dynamic_cast<mixture_parameter_drop_target*>(object))
            return window;
    return nullptr;
}

void add_fit_parameters(fit_parameter_list_service& fits, generic_keldo_object& material, int32_t position)
{
    if (const auto counts = term_parameter_counts(&material)) {
        for (int32_t term = 0; term < int32_t(counts->size()); ++term)
            for (int32_t parameter = 1; parameter <= (*counts)[size_t(term)]; ++parameter)
                fits.new_fit_parameter(term_parameter, position, term, -1, parameter);
    } else {
        for (int32_t parameter = 1; parameter <= material.no_of_fit_parameters(); ++parameter)
            fits.new_fit_parameter(material_parameter, position, -1, -1, parameter);
    }
    fits.repaint_grid();
}

void drop_on_view_page(view_page_drop_target& page, generic_keldo_object& material, int32_t position, int32_t x,
                       int32_t y)
{
    const int32_t element = page.element_at(x, y);
    if (element >= 0) {
        page.set_field_view_source(element, material);
    } else {
        for (int32_t parameter = 1; parameter <= material.no_of_fit_parameters(); ++parameter) {
            page.new_item(QStringLiteral("Parameter view"));
            page.set_df_parameter_of_last(position, parameter);
        }
    }
    page.repaint_view_grid();
}

}  // namespace df_list_unit
}  // namespace

bool same_material_name(const QString& a, const QString& b)
{
    return df_list_unit::upper_a_to_z(a) == df_list_unit::upper_a_to_z(b);
}

Tdf_list::Tdf_list(QWidget* owner) : Tgeneric_list(owner), drag_gesture_(QApplication::startDragDistance())
{
    item_kinds.clear();
    for (const material_kind& kind : material_kind_table())
        if (kind.make)
            item_kinds.push_back({kind.type_text, [make = kind.make](generic_keldo_object& list) {
                                      return make(dynamic_cast<Tdf_list&>(list));
                                  }});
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
    if (make_material_database)
        my_DF_Database = make_material_database(*this);
    add_window_step([this] { build_window(); });
    set_grid();
}

void Tdf_list::build_window()
{
    const auto top_level = [this](const QString& caption, const char* name) {
        QAction* action = MainMenu1->addAction(caption);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    Export1 = top_level(QStringLiteral("Export"), "Export1");
    Import1 = top_level(QStringLiteral("Import"), "Import1");
    Database_hidden = top_level(QStringLiteral("Database"), "Database_hidden");
    Database_hidden->setVisible(false);
    Database1 = top_level(QStringLiteral("Database"), "Database1");
    connect(Export1, &QAction::triggered, this, [this] { database_export_action(false); });
    connect(Import1, &QAction::triggered, this, [this] { import_click(); });
    connect(Database1, &QAction::triggered, this, [this] {
        if (my_DF_Database)
            my_DF_Database->show_browser();
    });
    Duplicate1->setVisible(true);
    // "Delete all" keeps the vacuum.
    disconnect(delete_all_item, &QAction::triggered, nullptr, nullptr);
    connect(delete_all_item, &QAction::triggered, this, [this] {
        clear_except_vacuum();
        set_grid();
    });
    New1->setVisible(false);
    Open1->setVisible(false);
    Options->setVisible(false);
    grid->viewport()->installEventFilter(this);
    grid->viewport()->setAcceptDrops(true);
}

bool Tdf_list::is_vacuum(const generic_keldo_object* material) const
{
    return is_vacuum_material(material);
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
    if (object_exists(material_name))
        return true;
    return use_sql_database ? database_import_sql(material_name) : database_import_file(material_name);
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

// ---- The material database ----

bool Tdf_list::database_import_file(const QString& material_name)
{
    return my_DF_Database && my_DF_Database->database_import_file(material_name);
}

bool Tdf_list::database_import_sql(const QString& material_name)
{
    return my_DF_Database && my_DF_Database->database_import_sql(material_name);
}

void Tdf_list::database_export_action(bool silent)
{
    if (my_DF_Database)
        my_DF_Database->database_export_action(silent);
    else
        show_message(QStringLiteral("There is no material database to export into."));
}

QString Tdf_list::filepath_database() const
{
    return my_DF_Database ? my_DF_Database->path_to_database() : QString();
}

QStringList Tdf_list::database_material_names() const
{
    QStringList names;
    const QString folder = filepath_database();
    if (folder.isEmpty())
        return names;
    for (const QFileInfo& header : QDir(folder).entryInfoList({QStringLiteral("*.oc")}, QDir::Files, QDir::Name))
        names << header.completeBaseName();
    return names;
}

bool Tdf_list::material_exists_in_database(const QString& material_name) const
{
    return !database_file(filepath_database(), material_name, QStringLiteral(".oc")).isEmpty();
}

bool Tdf_list::df_in_database(const QString& material_name) const
{
    if (material_name.toUpper() == QStringLiteral("VACUUM"))
        return true;
    const QString folder = filepath_database();
    return !database_file(folder, material_name, QStringLiteral(".oc")).isEmpty()
           && !database_file(folder, material_name, QStringLiteral(".b")).isEmpty();
}

void Tdf_list::update_database_path()
{
    if (database_path.isEmpty() || !my_DF_Database)
        return;
    QString folder = database_path;
    add_backslash_if_nececcary(folder);
    my_DF_Database->set_path_to_database(folder);
    my_DF_Database->reread_folder();
}

void Tdf_list::import_click()
{
    QString material_name;
    if (!dialogs().input_box(QStringLiteral("Import a dielectric function"), QStringLiteral("Enter name of material"),
                             material_name))
        return;
    if (!database_import_file(material_name))
        show_message(QStringLiteral("Database import of ") + material_name + QStringLiteral(" failed!"));
    set_grid();
}

// ---- Requests and commands ----

bool Tdf_list::evaluate_string(const QString& object, const QString& argument, float& number)
{
    for (const auto& i : the_list)
        if (i->name() == object) {
            with_material(i.get(), [&](auto& material) { return material.evaluate_request(argument, number); });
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
        with_material(i.get(), [](auto& material) {
            material.recalc();
            return true;
        });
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
        if (takes_common_range(i.get()))
            with_material(i.get(), [&](auto& material) {
                material.set_range(minimum, maximum, points, unit);
                return true;
            });
}

void Tdf_list::set_all_range_min(float minimum)
{
    for (const auto& i : the_list)
        if (takes_common_range(i.get()))
            with_material(i.get(), [&](auto& material) {
                material.set_range(minimum, material.max, material.no_points, material.spectral_unit);
                return true;
            });
}

void Tdf_list::set_all_range_max(float maximum)
{
    for (const auto& i : the_list)
        if (takes_common_range(i.get()))
            with_material(i.get(), [&](auto& material) {
                material.set_range(material.min, maximum, material.no_points, material.spectral_unit);
                return true;
            });
}

void Tdf_list::set_all_no_points(int32_t points)
{
    for (const auto& i : the_list)
        if (takes_common_range(i.get()))
            with_material(i.get(), [&](auto& material) {
                material.change_no_points(points);
                return true;
            });
}

void Tdf_list::set_spectral_range_of_object(const QString& material_name, float minimum, float maximum,
                                            int32_t points, const QString& unit_text)
{
    with_material(object_from_name(material_name), [&](auto& material) {
        material.set_range(minimum, maximum, points, unit_from_string(unit_text));
        return true;
    });
}

void Tdf_list::remove_weak_oscillators(const QString& material_name, float threshold)
{
    with_model(object_from_name(material_name), [threshold](auto& model) { model.remove_weak_oscillators(threshold); });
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

void Tdf_list::generate_effective_medium(int32_t kind, const QString& host_name, const QString& particle_name,
                                         float volume_fraction, const QString& new_name)
{
    const QString type_text = df_list_unit::effective_medium_type(kind);
    if (type_text.isEmpty())
        return;
    const int32_t before = count();
    new_item(type_text);
    generic_keldo_object* made = item(count() - 1);
    auto* mixture = dynamic_cast<mixture_binding*>(made);
    if (count() == before || !mixture || made->type_spec.text() != type_text)
        return;
    rename_object(*made, new_name);
    mixture->set_temporary_indexes(object_index(host_name), object_index(particle_name));
    mixture->assign_volume_fraction(volume_fraction);
    made->update_after_loading();
    mixture->update_parameter_display();
}

float Tdf_list::get_deposition_rate(const QString& material_name)
{
    bool check = false;
    generic_keldo_object* material = pointer_to_df(material_name, check, true);
    if (!check)
        return 0.0f;
    if (auto* newer = dynamic_cast<nv_dielectric_function*>(material))
        return newer->deposition_rate;
    show_message(QStringLiteral("Error - material ") + material_name +
                 QStringLiteral(" not found. No deposition rate available."));
    return 0.0f;
}

void Tdf_list::set_deposition_rate(const QString& material_name, float rate)
{
    bool check = false;
    generic_keldo_object* material = pointer_to_df(material_name, check, true);
    if (!check)
        return;
    if (auto* newer = dynamic_cast<nv_dielectric_function*>(material))
        newer->deposition_rate = rate;
    else
        show_message(QStringLiteral("Error - material ") + material_name + QStringLiteral(" not found. No deposition rate set."));
}

void Tdf_list::load_object_from_binary_file(const QString& material_name, const QString& file_name)
{
    for (const auto& i : the_list) {
        if (!same_material_name(i->name(), material_name))
            continue;
        const QString kept_name = i->name();
        const bool older = dynamic_cast<TDielectric_function*>(i.get()) != nullptr;
        if (!older && !dynamic_cast<nv_dielectric_function*>(i.get()))
            continue;
        if (replace_object_from_file(*i, file_name, QStringLiteral("Loading a material")))
            rename_object(*i, kept_name);
        if (older)
            return;
    }
}

bool Tdf_list::substrate_update(const QString& material_name, const QString& file_name)
{
    bool updated = false;
    for (const auto& i : the_list) {
        auto* newer = dynamic_cast<nv_dielectric_function*>(i.get());
        if (!newer || !same_material_name(newer->name(), material_name))
            continue;
        const QString kept_name = newer->name();
        if (!import_nk_table(*newer, file_name, 0))
            continue;
        rename_object(*newer, kept_name);
        newer->plotpara_real.title = QFileInfo(local_path(file_name)).fileName();
        updated = true;
    }
    return updated;
}

void Tdf_list::clear_except_vacuum()
{
    // Every material that goes is asked first: one that a running work holds or the model still
    // uses keeps them all, the user told once.
    std::vector<int32_t> going;
    for (int32_t i = 0; i < count(); ++i)
        if (the_list[size_t(i)]->name() != df_list_unit::vacuum_text)
            going.push_back(i);
    if (!items_may_go(going, QStringLiteral("Delete all")))
        return;
    for (auto index = going.rbegin(); index != going.rend(); ++index) {
        grid_row = *index + 1;
        delete_item_no_question();
    }
    keep_a_vacuum();
    update_my_tree_node();
}

void Tdf_list::keep_a_vacuum()
{
    const bool vacuum_left = std::any_of(the_list.begin(), the_list.end(), [](const auto& i) {
        return i->type_spec.text() == df_list_unit::vacuum_text;
    });
    if (!vacuum_left)
        new_item(df_list_unit::vacuum_text);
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
    generic_keldo_object* material = item(grid_row - 1);
    if (auto* newer_gas = dynamic_cast<nv_gas*>(material))
        newer_gas->edit_gas_properties();
    else if (auto* older_gas = dynamic_cast<Tgas*>(material))
        older_gas->edit_gas_properties();
    else if (material)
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

bool Tdf_list::may_be_replaced(const QString& action)
{
    const QScopedValueRollback replaced_whole(being_replaced_whole_, true);
    return Tgeneric_list::may_be_replaced(action);
}

void Tdf_list::after_list_read(bool)
{
    keep_a_vacuum();
    update_after_loading();
}

// ---- Drag and drop ----

void Tdf_list::gridEndDrag(QObject* target, int32_t x, int32_t y)
{
    const int32_t position = grid_row - 1;
    generic_keldo_object* material = item(position);
    if (!material || !target)
        return;
    if (auto* stack = grid_drop_target<layer_stack_grid_drop_target>(target)) {
        stack->set_simple_layer_material_at(x, y, *material);
        stack->repaint_stack_grid();
    }
    if (auto* fits = dynamic_cast<fit_parameter_grid_drop_target*>(target))
        df_list_unit::add_fit_parameters(fits->fit_parameter_list(), *material, position);
    if (auto* page = grid_drop_target<view_page_drop_target>(target)) {
        const QPoint at = drop_point_in(*page, target, QPoint(x, y));
        df_list_unit::drop_on_view_page(*page, *material, position, at.x(), at.y());
    }
    if (auto* functions = grid_drop_target<function_list_drop_target>(target))
        for (const char* quantity : {"(n at 500 nm)", "(k at 500 nm)", "(alpha at 500 nm)"})
            functions->new_function(material->name() + QLatin1String(quantity));
    const QString label = target->objectName();
    if (label == QLatin1String("matrix_label") || label == QLatin1String("particle_label"))
        if (mixture_parameter_drop_target* window = df_list_unit::parameter_window_of(target)) {
            if (label == QLatin1String("matrix_label"))
                window->assign_matrix(*material);
            else
                window->assign_particle(*material);
            window->update_window();
        }
    if (auto* browser = dynamic_cast<database_browser_drop_target*>(target)) {
        database_export_action(false);
        browser->reread_folder();
    }
    if (dynamic_cast<engine_view_image_drop_target*>(target) && the_boss) {
        the_boss->create_view_element(QStringLiteral("Field view"), material, x, y);
        the_boss->update_plot();
    }
}

bool Tdf_list::eventFilter(QObject* watched, QEvent* event)
{
    if (!window_built() || watched != grid->viewport())
        return Tgeneric_list::eventFilter(watched, event);
    if (drag_gesture_.begins(*event)) {
        drag_current_material();
        return true;
    }
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        static_cast<QDropEvent*>(event)->acceptProposedAction();
        return true;
    }
    return Tgeneric_list::eventFilter(watched, event);
}

void Tdf_list::drag_current_material()
{
    store_cell();
    generic_keldo_object* material = item(grid_row - 1);
    if (!material)
        return;
    const drag_end end = run_drag(*grid, material_drag_format, material->name().toUtf8());
    gridEndDrag(end.target, end.x, end.y);
}
