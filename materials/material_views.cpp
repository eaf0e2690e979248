#include "materials/material_views.h"

#include "foundation/sprachen.h"
#include "materials/df_model.h"
#include "materials/kkr_df.h"
#include "materials/material_drop_targets.h"
#include "materials/term_drag.h"
#include "objects/grid_drag.h"
#include "objects/list_window.h"
#include "objects/report_window_service.h"

#include <QMenu>
#include <QMenuBar>
#include <QTableView>

namespace {
namespace material_views_unit {

const QString material_open_filter =
    QStringLiteral("Imported dielectric function|*.df|Imp. diel. func. KELDO_94|*.idf|All files|*.*");
const QString model_filter = QStringLiteral("Optical constant model|*.dfm|All files|*.*");

template <class Object>
Object* shown_as(Tv_generic_keldo_object& view)
{
    return dynamic_cast<Object*>(view.my_nv_object);
}

}  // namespace material_views_unit
}  // namespace

// ---- Tv_dielectric_function ----

Tv_dielectric_function::Tv_dielectric_function() : material_items(parts_builder())
{
    add_material_menus(*MainMenu1, Help1, menus, material_items);
    OpenDialog1.filter = material_views_unit::material_open_filter;
    connect_material_menus(material_items, *this, [this] { return my_nv_object; });
    connect(Open1, &QAction::triggered, this, [this] {
        if (auto* material = material_views_unit::shown_as<nv_dielectric_function>(*this))
            material->opendialog_filterindex = OpenDialog1.filter_index;
    });
    connect(Update1, &QAction::triggered, this, [this] {
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
    });
}

// ---- Tv_df_model ----

Tv_df_model::Tv_df_model()
    : Susceptibilities1(new QAction(translate(QStringLiteral("Susceptibilities")), MainMenu1)),
      Recalc1(new QAction(translate(QStringLiteral("Recalc")), MainMenu1))
{
    MainMenu1->insertAction(Help1, Susceptibilities1);
    MainMenu1->insertAction(Help1, Recalc1);
    Range1->setVisible(true);
    OpenDialog1.filter = material_views_unit::model_filter;
    ObjectSaveDialog.filter = material_views_unit::model_filter;
    connect(Susceptibilities1, &QAction::triggered, this, [this] {
        if (auto* model = material_views_unit::shown_as<nv_df_model>(*this))
            model->suscept_list->show();
    });
    connect(Recalc1, &QAction::triggered, this, [this] {
        if (auto* model = material_views_unit::shown_as<nv_df_model>(*this)) {
            model->recalc();
            model->redraw();
        }
    });
}

// ---- Tv_susceptibility_controller ----

term_list_actions add_term_list_actions(QMenuBar& bar, QAction* before, const char* sort_caption, list_window& parts)
{
    term_list_actions a{};
    a.Actions1 = new QMenu(translate(QStringLiteral("Actions")), &bar);
    bar.insertMenu(before, a.Actions1);
    a.sort = a.Actions1->addAction(translate(QLatin1String(sort_caption)));
    a.Setdefaultnames1 = a.Actions1->addAction(translate(QStringLiteral("Set default names")));
    a.Removeweakoscillators1 = a.Actions1->addAction(translate(QStringLiteral("Remove weak oscillators")));
    const auto on = [&parts, &bar](QAction* action, auto command) {
        QObject::connect(action, &QAction::triggered, &bar, [&parts, command] {
            auto* terms = dynamic_cast<nv_susceptibility_controller*>(parts.shown_list());
            auto* older = dynamic_cast<Tsusceptibility_controller*>(parts.shown_list());
            if (terms)
                command(*terms);
            else if (older)
                command(*older);
            parts.set_grid();
            parts.repaint_grid();
        });
    };
    on(a.sort, [](auto& terms) { terms.sort_susceptibilities(); });
    on(a.Setdefaultnames1, [](auto& terms) { terms.set_default_names(); });
    on(a.Removeweakoscillators1, [](auto& terms) { terms.remove_weak_oscillators_dialog(); });
    return a;
}

Tv_susceptibility_controller::Tv_susceptibility_controller()
    : ReaddatafromworkbooksheetObjectinfo1(
          new QAction(translate(QStringLiteral("Read data from workbook sheet 'Object info'")), File1))
{
    File1->insertAction(File1->actions().value(2), ReaddatafromworkbooksheetObjectinfo1);
    const term_list_actions actions = add_term_list_actions(*MainMenu1, Help1, "Sort susceptibilities", *this);
    Actions1 = actions.Actions1;
    Sortsusceptibilities1 = actions.sort;
    Setdefaultnames1 = actions.Setdefaultnames1;
    Removeweakoscillators1 = actions.Removeweakoscillators1;
    connect(ReaddatafromworkbooksheetObjectinfo1, &QAction::triggered, this, [this] {
        if (auto* terms = dynamic_cast<nv_susceptibility_controller*>(shown_list())) {
            terms->read_data_from_report(report_window, 1);
            set_grid();
            repaint_grid();
        }
    });
    drag_terms_from(*this);
}

// ---- Dragging terms ----

void drag_terms_from(list_window& parts)
{
    new grid_drag_starter(*parts.grid, [&parts] {
        generic_list* list = parts.shown_list();
        if (!list)
            return;
        parts.store_cell();
        generic_keldo_object* model = dynamic_cast<generic_keldo_object*>(list)->forwarding_owner();
        if (!model || !list->item(list->grid_row - 1))
            return;
        const drag_end end = run_drag(*parts.grid, term_drag_format, QByteArray::number(list->grid_row));
        term_end_drag(*model, list->grid_row - 1, list->grid_col, end.target, QPoint(end.x, end.y));
    });
}

// ---- The views of the newer objects ----

Tv_generic_keldo_object* nv_dielectric_function::create_view()
{
    return new Tv_dielectric_function();
}

Tv_generic_keldo_object* nv_df_model::create_view()
{
    return new Tv_df_model();
}

Tv_generic_keldo_object* nv_KKR_df::create_view()
{
    return new Tv_kkr_df_model();
}

Tv_generic_keldo_object* nv_susceptibility_controller::create_view()
{
    auto* view = new Tv_susceptibility_controller();
    view->attach(this);
    return view;
}
