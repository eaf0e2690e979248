// The engine main window as a window: its controls and menus, the recomputation chain and the
// drawing of the current view page, the mouse on the view and the object tree with the object
// window shown beside it.

#include "engine/keldo_98_main.h"
#include "engine/view_image.h"
#include "engine/config_db_window.h"

#include "engine/about_box.h"
#include "engine/password_files.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "fitting/function_list.h"
#include "fitting/master_parameters.h"
#include "fitting/special_computations_list.h"
#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/process_info.h"
#include "foundation/sprachen.h"
#include "foundation/tree_node_window.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/susceptibility.h"
#include "materials/susceptibility_controller.h"
#include "fitting/generic_special_computation.h"
#include "integral_quantities/int_quant_list.h"
#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "materials/material_drop_targets.h"
#include "objects/model_flags.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/fields/generic_field.h"
#include "objects/generic_list.h"
#include "objects/grid_drag.h"
#include "objects/nv_generic_list.h"
#include "spectra/distribution_list.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrometer_device.h"
#include "spectra/spectrum_drop_targets.h"
#include "spectra/spectrum_simulation.h"
#include "layers/layer_stack_drop_targets.h"
#include "views/generic_view.h"
#include "views/batch_control_window.h"
#include "views/report_w.h"
#include "views/views_list.h"

#include <QApplication>
#include <QEvent>
#include <QMimeData>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace {
namespace keldo_98_view_unit {

// The position of the item among the list's items; -1 when it holds none such.
template <class List>
int32_t position_in(const List& list, const generic_keldo_object* item)
{
    // Entries are compared by address, not by name, so two objects with equal names stay distinct.
    // The first match is returned and counts from 0.
    for (int32_t i = 0; i < list.count(); ++i)
        if (list.item(i) == item)
            return i;
    // Callers use -1 as the sign of a foreign item: tree_drag_of tests position_in(devices,
    // parent) >= 0 to find out whether a node's parent is a device at all.
    return -1;
}

// What a drag of a tree node drops: the node's object, a layer of a stack or a term of a model as
// its list with its position there, a device's recording as the device with the recording's name,
// a top-level entry with index 0. No source for a node without an object.
struct tree_drag {
    // Null for a node that stands for no object of its own. The source below can still be set
    // then, and tree_drag_data falls back on it.
    generic_keldo_object* object = nullptr;
    generic_keldo_object* source = nullptr;
    // Filled for the child of a device, with the node's text; empty in the other cases.
    QString extra_info;
    // Counts from 0, and -1 means that no position applies, as for an object whose parent is none
    // of the list types tested in tree_drag_of.
    int32_t index = -1;
};

// The type of the parent node's object picks the case, and the first test that fits wins. Dragging
// the second layer of a stack gives the stack as source and index 1. A node under some other kind
// of parent keeps its own object as source and index -1.
tree_drag tree_drag_of(const QTreeWidgetItem& node, const nv_generic_list& devices)
{
    tree_drag drag;
    drag.object = object_of_tree_node(&node);
    generic_keldo_object* parent = node.parent() ? object_of_tree_node(node.parent()) : nullptr;
    drag.source = drag.object;
    // The parent is null for a node without a parent node and also for a child of a node that has
    // no object, so both count as top-level entries here.
    if (!parent) {
        if (drag.object)
            drag.index = 0;
    } else if (auto* stack = dynamic_cast<Tlayer_controller*>(parent)) {
        drag.source = stack;
        drag.index = position_in(*stack, drag.object);
    } else if (auto* terms = dynamic_cast<Tsusceptibility_controller*>(parent)) {
        // A controller without a parent widget gives a null source. tree_drag_data then returns no
        // data and object_treeviewEndDrag passes nothing on, so such a term cannot be dragged.
        drag.source = terms->parentWidget() ? terms : nullptr;
        drag.index = position_in(*terms, drag.object);
    } else if (auto* plain_terms = dynamic_cast<nv_susceptibility_controller*>(parent)) {
        // The same rule as for the controller above, with the owner in the place of the parent
        // widget.
        drag.source = plain_terms->owner ? plain_terms : nullptr;
        drag.index = position_in(*plain_terms, drag.object);
    } else if (position_in(devices, parent) >= 0) {
        // The device, not the node's own object, is the source. The recording is known by the
        // node's text alone, which tree_drag_data later compares with the device's spectrum names.
        drag.source = parent;
        drag.extra_info = node.text(0);
    }
    return drag;
}

// The data of a drag of the node, null for a node that drops nothing: the tree's own format with
// the object's name, and what a drag of the object from its list carries (a material's, spectrum's
// or stack's name, a term's row, a device's row and recording number, a quantity's position).
QMimeData* tree_drag_data(const QTreeWidgetItem& node, const nv_generic_list& devices)
{
    const tree_drag drag = tree_drag_of(node, devices);
    if (!drag.source)
        return nullptr;
    // The source is known to be set here, so the reference is valid even if the node has no
    // object. The name put into the drag is then the source's, for a recording the device's.
    generic_keldo_object& object = drag.object ? *drag.object : *drag.source;
    // The data has no parent: it is handed to the caller, which has to pass it on or delete it.
    // The event filter passes it to run_drag.
    auto* data = new QMimeData;
    const QByteArray name = object.name().toUtf8();
    data->setData(QLatin1String(tree_object_drag_format), name);
    const auto list_drag = [data](const char* format, const QByteArray& bytes) {
        data->setData(QLatin1String(format), bytes);
    };
    // The casts form one chain, so at most one list format joins the tree's own format. An object
    // that fits none of them still drags with the tree's format.
    if (dynamic_cast<TDielectric_function*>(&object) || dynamic_cast<nv_dielectric_function*>(&object)) {
        list_drag(material_drag_format, name);
    } else if (dynamic_cast<susceptibility*>(&object) && drag.index >= 0) {
        // Positions count from 0 inside the tree drag but rows count from 1 in this format: the
        // third term has index 2 and is sent as 3.
        list_drag(term_drag_format, QByteArray::number(drag.index + 1));
    } else if (dynamic_cast<TSpectrum_simulation*>(&object)) {
        list_drag(spectrum_drag_format, name);
    } else if (dynamic_cast<Tlayer_controller*>(&object)) {
        list_drag(layer_stack_drag_format, name);
    } else if (auto* device = dynamic_cast<spectrometer_device*>(drag.source); device && !drag.extra_info.isEmpty()) {
        // Recordings count from 1. The loop runs to the end, so among recordings of equal name the
        // last one counts, and 1 stays when no name matches.
        int32_t recording = 1;
        for (int32_t i = 1; i <= device->recording_count(); ++i)
            if (device->name_of_spectrum(i) == drag.extra_info)
                recording = i;
        // Two numbers parted by a comma, with different bases: the device's position counts from
        // 0, the recording from 1. The third recording of the first device is sent as "0,3".
        list_drag(device_recording_drag_format,
                  QByteArray::number(position_in(devices, drag.source)) + ',' + QByteArray::number(recording));
    } else if (auto* quantities = dynamic_cast<Tint_quant_list*>(object_of_tree_node(node.parent()))) {
        // This position counts from 0, unlike the row of a term above.
        list_drag(integral_quantity_drag_format, QByteArray::number(position_in(*quantities, &object)));
    }
    return data;
}

// The screen the window is on (the primary screen when it has none yet).
QRect screen_of(const QWidget& window)
{
    // With no screen at all a rectangle of 1024 by 768 stands in, so callers can compute with the
    // result without testing for null.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

const QString computation_error = QStringLiteral("An error occurred during the computation!");

QLabel* status_label(QWidget& parent, QBoxLayout& row)
{
    // The parent widget owns the label and deletes it; the row only places it. The row may be a
    // horizontal or a vertical layout, which is why the fit's label can use the same helper to get
    // a line of its own.
    auto* label = new QLabel(&parent);
    row.addWidget(label);
    return label;
}

}  // namespace keldo_98_view_unit
}  // namespace

// ---- Controls and menus ----

void TKELDO_98_main::create_controls()
{
    using keldo_98_view_unit::status_label;
    OpenDialog1.filter =
        QStringLiteral("KELDO (version 2) configuration|*.kq2|KELDO_98 configuration|*.q98|All files|*.*");
    OpenDialog1.default_extension = QStringLiteral("kq2");
    setAcceptDrops(true);
    ObjectSaveDialog.filter = QStringLiteral(
        "KELDO configuration (this version)|*.kq2|KELDO 2.2 configuration|*.kq2|KELDO 2.0 configuration|*.kq2|"
        "User-defined KELDO version|*.kq2");
    ObjectSaveDialog.default_extension = QStringLiteral("kq2");

    // The window is a column of two parts: Panel3 has the stretch factor and takes the spare
    // height, the status panel below it keeps its natural height. Inside Panel3 the tree stands on
    // the left, and on the right the view image and the object area share one column, where
    // show_object_tree shows one and hides the other.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel3 = new QWidget(this);
    layout->addWidget(Panel3, 1);
    auto* area = new QHBoxLayout(Panel3);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);
    object_treeview = new QTreeWidget(Panel3);
    object_treeview->setObjectName(QStringLiteral("object_treeview"));
    object_treeview->setHeaderHidden(true);
    object_treeview->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(80,80,80); color: white; }"));
    object_treeview->hide();
    area->addWidget(object_treeview);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    area->addLayout(right, 1);
    Panel4 = new QLabel(Panel3);
    Panel4->setFixedHeight(25);
    Panel4->hide();
    right->addWidget(Panel4);
    // Starts empty and hidden. Its layout is the place into which embed_window puts an object's
    // window and from which release_embedded_window takes it out again.
    object_area = new QWidget(Panel3);
    auto* embedded = new QVBoxLayout(object_area);
    embedded->setContentsMargins(0, 0, 0, 0);
    object_area->hide();
    right->addWidget(object_area, 1);
    // The image is given draw_view to call. A change therefore needs no immediate drawing:
    // view_update marks the picture outdated, and several changes in a row can share one drawing.
    Image1 = new engine_view_image(Panel3, [this] { return draw_view(); });
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumSize(200, 150);
    Image1->installEventFilter(this);
    // Without tracking, Qt reports mouse moves only while a button is held, and the cursor branch
    // of Image1MouseMove would get nothing from a mouse that merely hovers over the view.
    Image1->setMouseTracking(true);
    accept_drags(*Image1);
    right->addWidget(Image1, 1);
    main_view_button = new QPushButton(QStringLiteral("Return to main view"), Panel3);
    main_view_button->hide();
    // show_object_tree is a toggle. The button is visible while the tree is, so its click closes
    // the tree.
    connect(main_view_button, &QPushButton::clicked, this, [this] { show_object_tree(); });
    right->addWidget(main_view_button);

    status_panel = new QWidget(this);
    auto* rows = new QVBoxLayout(status_panel);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    start_button = new QPushButton(Panel2);
    show_start_button(false);
    connect(start_button, &QPushButton::clicked, this, [this] { start_buttonClick(); });
    deviation_string = status_label(*status_panel, *row);
    rating_label = status_label(*status_panel, *row);
    sample_label = status_label(*status_panel, *row);
    // The fit's progress texts are long: they have a line of their own, the window's width, and are
    // cut off at its edge instead of widening the window.
    fit_label = status_label(*status_panel, *rows);
    // An explicit minimum width takes the place of the label's minimum size hint, which grows with
    // the text. Without this line a long text would raise the least width of the whole window.
    fit_label->setMinimumWidth(1);
    view_object_name = status_label(*status_panel, *row);
    cursor_position_label = status_label(*status_panel, *row);
    memory_usage_label = status_label(*status_panel, *row);
    row->addStretch(1);
    create_scaling_controls(*row);
    layout->addWidget(status_panel);
    create_toolbar_and_tablet_panel();

    // Qt sends itemClicked during a double click too, so one double click can open a node more
    // than once. The opening releases the embedded window first, so it can be repeated for the
    // same object.
    connect(object_treeview, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { open_tree_node(node); });
    connect(object_treeview, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { open_tree_node(node); });
    // A tree widget receives its mouse events in its viewport. A filter on the tree itself would
    // not see the presses and moves that eventFilter needs to start a drag.
    object_treeview->viewport()->installEventFilter(this);
    Panel3->installEventFilter(this);
    resize(1000, 700);
}

void TKELDO_98_main::create_menus()
{
    // The action comes from the base form and may already have a handler. Without the disconnect
    // one click could run that handler as well as this one. Open1 and Exit2 are treated alike.
    Save1->disconnect();
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
    Open1->disconnect();
    connect(Open1, &QAction::triggered, this, [this] { Open1Click(); });
    // The separator is an anchor as well as a line: the recent files go between it and Exit1, and
    // the entries added further down are inserted before it.
    QAction* before_old_filenames = File1->insertSeparator(Exit1);
    before_old_filenames->setObjectName(QStringLiteral("before_old_filenames"));
    // Placeholders, disabled and without a file name. Each is inserted before Exit1, so the
    // entries stand in the order of their index.
    for (size_t k = 0; k < recent_file_items.size(); ++k) {
        recent_file_items[k] = new QAction(QStringLiteral("---"), this);
        recent_file_items[k]->setEnabled(false);
        File1->insertAction(Exit1, recent_file_items[k]);
        // The position is captured, not the file name, so a click opens what filenames holds there
        // at that moment. The list can be shorter than the row of menu entries, hence the range
        // test.
        connect(recent_file_items[k], &QAction::triggered, this, [this, k] {
            if (qsizetype(k) >= filenames.size())
                return;
            load_configuration_chosen_by_user(filenames[qsizetype(k)]);
        });
    }

    // The base form's plain "&New" gives way to the menu of the ways to a new configuration.
    QMenu* new_configuration = new QMenu(QStringLiteral("&New"), File1);
    // New1 marks the place for the insertion, so it must still be in the menu here and can be
    // removed only afterwards.
    File1->insertMenu(New1, new_configuration);
    File1->removeAction(New1);
    new_configuration->addAction(QStringLiteral("Start configuration"), this, [this] { Startconfiguration1Click(); });
    new_configuration->addAction(QStringLiteral("Empty configuration"), this, [this] { Emptyconfiguration1Click(); });
    new_configuration->addAction(QStringLiteral("From database template"), this,
                                 [this] { Fromdatabasetemplate1Click(); });
    new_configuration->addAction(QStringLiteral("From Halvik website template"), this,
                                 [this] { Fromwebsitetemplate1Click(); });
    auto* copy_to_clipboard = new QAction(QStringLiteral("&Copy to clipboard"), this);
    // Each of the three entries is inserted before the same separator, so they appear in the order
    // of their creation: copy, upload, cloud access.
    File1->insertAction(before_old_filenames, copy_to_clipboard);
    connect(copy_to_clipboard, &QAction::triggered, this, [this] { Copytoclipboard1Click(); });
    auto* upload = new QAction(QStringLiteral("Upload"), this);
    File1->insertAction(before_old_filenames, upload);
    connect(upload, &QAction::triggered, this, [this] { Upload1Click(); });
    auto* cloud_access = new QAction(QStringLiteral("Cloud access"), this);
    File1->insertAction(before_old_filenames, cloud_access);
    connect(cloud_access, &QAction::triggered, this, [this] { Download1Click(); });
    create_outside_data_menus();
    create_database_menus();
    QMenu* lists = MainMenu1->addMenu(QStringLiteral("&Objects"));
    lists->addAction(QStringLiteral("Layer stacks"), this, [this] { Layerstacks1Click(); });
    lists->addAction(QStringLiteral("Master parameters"), this, [this] { Masterparameters1Click(); });
    lists->addAction(QStringLiteral("Views"), this, [this] { Views1Click(); });
    lists->addAction(QStringLiteral("Add lines"), this, [this] { Lines1Click(); });
    lists->addAction(QStringLiteral("Add jump"), this, [this] { Jump1Click(); });
    lists->addAction(QStringLiteral("MySQL database"), this, [this] { generate_sql_database_window().show(); });

    QMenu* view = MainMenu1->addMenu(QStringLiteral("View"));
    view->addAction(QStringLiteral("Create view of spectra"), this, [this] { Createviewofspectra1Click(); });
    view->addAction(QStringLiteral("Create view of optical constants"), this,
                    [this] { Createviewofopticalconstants1Click(); });
    view->addAction(QStringLiteral("Add metafile view"), this, [this] { Addsymboltoview1Click(); });
    view->addAction(QStringLiteral("Autoscale view graphs"), this, [this] { Autoscaleviewgraphs1Click(); });
    view->addAction(QStringLiteral("Show presentation"), this, [this] { Showpresentation1Click(); });
    view->addSeparator();
    view->addAction(QStringLiteral("Save bitmap"), this, [this] { Savebitmap1Click(); });
    view->addAction(QStringLiteral("Save view as PDF"), this, [this] { SaveviewasPDF1Click(); });
    view->addAction(QStringLiteral("Save all views in one PDF"), this, [this] { SaveallviewsinonePDF1Click(); });
    view->addAction(QStringLiteral("Copy bitmap"), this, [this] { Writemetafile1Click(); });

    QMenu* fit = MainMenu1->addMenu(QStringLiteral("Fit"));
    fit->addAction(QStringLiteral("&Start"), this, [this] { Start1Click(); });
    fit->addAction(QStringLiteral("St&op"), this, [this] { global_stop(); });
    fit->addAction(QStringLiteral("Set all fit parameters to downhill simplex"), this,
                   [this] { fit_parameters->set_all_to_downhill_simplex(); });
    fit->addAction(QStringLiteral("Fit"), this, [this] { edit_fit_parameters(); });
    fit->addAction(QStringLiteral("&Range"), this, [this] { set_global_range(); });
    fit->addAction(QStringLiteral("Rating"), this, [this] { Rating1Click(); });
    // Flipping changes what the spectra are compared with, so the model is recomputed first and
    // the labels and the view are refreshed after it.
    fit->addAction(QStringLiteral("Flip target and measured spectra"), this, [this] {
        the_spectra->flip_measured_and_target_spectra();
        update_data();
        update_plot();
    });
    QMenu* sets = fit->addMenu(QStringLiteral("Fit parameter set"));
    sets->addAction(QStringLiteral("&Load from file"), this, [this] { Load1Click(); });
    sets->addAction(QStringLiteral("&Store to file"), this, [this] { Store1Click(); });
    sets->addAction(QStringLiteral("Load from pool"), this, [this] { Loadfrompool1Click(); });
    sets->addAction(QStringLiteral("Store to pool"), this, [this] { store_fit_parameter_set_to_pool(); });
    fit->addAction(QStringLiteral("Fit parameter sets"), this, [this] { Fitparametersets1Click(); });
    fit->addAction(QStringLiteral("Pointwise optical constant fitting"), this,
                   [this] { Pointwiseopticalconstantfitting1Click(); });
    fit->addAction(QStringLiteral("Repeat pointwise optical constant fitting"), this, [this] { pointwise_fit(); });
    fit->addAction(QStringLiteral("KM fit"), this, [this] { KMfit1Click(); });
    QMenu* automation = MainMenu1->addMenu(QStringLiteral("Automation"));
    automation->addAction(QStringLiteral("Start automation"), this, [this] { toggle_automation_timer(); });
    automation->addAction(QStringLiteral("Acquire"), this, [this] { acquire_spectra(); });
    Acquirespectraatautomationsteps1 = automation->addAction(QStringLiteral("Acquire spectra at automation steps"),
                                                             this, [this] { Acquirespectraatautomationsteps1Click(); });
    Acquirespectraatautomationsteps1->setCheckable(true);
    automation->addAction(QStringLiteral("Time interval"), this, [this] { set_automation_time_interval(); });
    automation->addAction(QStringLiteral("Time maximum"), this, [this] { set_automation_maximum_time(); });
    automation->addAction(QStringLiteral("Timer parameters"), this, [this] { set_timer_parameters(); });

    QMenu* actions = MainMenu1->addMenu(QStringLiteral("Actions"));
    actions->addAction(QStringLiteral("Parameter variation"), this, [this] { Parametervariation1Click(); });
    actions->addAction(QStringLiteral("Repeat parameter variation"), this,
                       [this] { Repeatparametervariation1Click(); });
    actions->addAction(QStringLiteral("Parameter fluctuation"), this, [this] { Parameterfluctuation1Click(); });
    actions->addAction(QStringLiteral("Repeat parameter fluctuation"), this,
                       [this] { Repeatparameterfluctuation1Click(); });
    actions->addAction(QStringLiteral("Parameter animation"), this, [this] { Animation1Click(); });
    actions->addAction(QStringLiteral("Repeat parameter animation"), this,
                       [this] { Repeatparameteranimation1Click(); });
    actions->addAction(QStringLiteral("Parameter animation interval"), this,
                       [this] { Parameteranimationinterval1Click(); });

    // The base form's plain "&?" gives way to the help menu in its place.
    QMenu* help = new QMenu(QStringLiteral("&?"), MainMenu1);
    // As with the New menu, the old entry serves as the anchor and is removed after the insertion.
    MainMenu1->insertMenu(Help1, help);
    MainMenu1->removeAction(Help1);
    help->addAction(QStringLiteral("&About KELDO"), this, [this] { AboutKELDO1Click(); });

    QMenu* options = MainMenu1->addMenu(QStringLiteral("Options"));
    Statusbar = options->addAction(QStringLiteral("Statusbar"));
    Statusbar->setCheckable(true);
    // Checked before the connection is made, so the handler does not run during the set-up.
    Statusbar->setChecked(true);
    // The toggled signal also comes when code changes the check mark, so the status panel follows
    // both ways. show_object_tree reads the same check mark to decide whether the panel comes back
    // after the tree is closed.
    connect(Statusbar, &QAction::toggled, this, [this](bool on) { status_panel->setVisible(on); });
    Menuvisibleatstart = options->addAction(QStringLiteral("Menu visible at start"));
    Menuvisibleatstart->setCheckable(true);
    Menuvisibleatstart->setChecked(true);
    // Unlike toggled, the triggered signal is not sent by setChecked, so restoring the check mark
    // from code does not run Menu1Click.
    connect(Menuvisibleatstart, &QAction::triggered, this, [this] { Menu1Click(); });
    QMenu* toolbar = options->addMenu(QStringLiteral("Toolbar buttons"));
    toolbar->addAction(QStringLiteral("Toolbar"), this, [this] { Toobar1Click(); });
    toolbar->addAction(QStringLiteral("Method button"), this, [this] { Methodbutton1Click(); });
    toolbar->addAction(QStringLiteral("Acquire button"), this, [this] { Acquirebutton1Click(); });
    toolbar->addAction(QStringLiteral("Import button"), this, [this] { Importbutton1Click(); });
    toolbar->addAction(QStringLiteral("Start button"), this, [this] { Startbutton1Click(); });
    toolbar->addAction(QStringLiteral("Export button"), this, [this] { Exportbutton1Click(); });
    toolbar->addAction(QStringLiteral("Workbook button"), this, [this] { Workbookbutton1Click(); });
    toolbar->addAction(QStringLiteral("View button"), this, [this] { Viewbutton1Click(); });
    toolbar->addAction(QStringLiteral("Autoscale button"), this, [this] { Autoscalebutton1Click(); });
    exit_question_check = options->addAction(QStringLiteral("Do not ask if the user really wants to exit"));
    exit_question_check->setCheckable(true);
    connect(exit_question_check, &QAction::triggered, this, [this] { exit_question_checkClick(); });
    options->addAction(QStringLiteral("Object tree"), this, [this] { show_object_tree(); });
    QMenu* control_characters =
        options->addMenu(QStringLiteral("Interpret control characters when drawing text in graphics"));
    Doitinthisconfiguration = control_characters->addAction(QStringLiteral("Do it in this configuration"));
    Always1 = control_characters->addAction(QStringLiteral("Always"));
    Never1 = control_characters->addAction(QStringLiteral("Never"));
    // The three entries are not in an action group. Qt flips the check mark of the one clicked,
    // and update_use_control_characters, called by both handlers, then sets all three to the real
    // state.
    for (QAction* item : {Doitinthisconfiguration, Always1, Never1})
        item->setCheckable(true);
    connect(Doitinthisconfiguration, &QAction::triggered, this, [this] { control_chars_configurationClick(); });
    connect(Always1, &QAction::triggered, this, [this] { control_chars_choice(true); });
    connect(Never1, &QAction::triggered, this, [this] { control_chars_choice(false); });
    QMenu* export_names = options->addMenu(QStringLiteral("Spectrum export"));
    export_names->addAction(QStringLiteral("reflectance spectra (normal sample orientation)"), this,
                            [this] { reflectancespectranormalsampleorientation1Click(); });
    export_names->addAction(QStringLiteral("reflectance spectra (sample reversed)"), this,
                            [this] { reflectancespectrasamplereversed1Click(); });
    export_names->addAction(QStringLiteral("transmittance spectra (normal sample orientation)"), this,
                            [this] { transmittancespectranormalsampleorientation1Click(); });
    export_names->addAction(QStringLiteral("transmittance spectra (sample reversed)"), this,
                            [this] { transmittancespectrasamplereversed1Click(); });
    Ignoremainwindowsettings =
        options->addAction(QStringLiteral("Ignore main window settings after import of configuration file"));
    Ignoremainwindowsettings->setCheckable(true);
    // The stored flag has the opposite sense of the menu entry: a check mark means position_update
    // is false.
    connect(Ignoremainwindowsettings, &QAction::toggled, this, [this](bool ignore) { position_update = !ignore; });
    create_option_menus(*options);
    create_menu_services(*lists, *options, *help);
    create_window_menus(*lists, *sets, *actions, *help);
    Exit2->disconnect();
    connect(Exit2, &QAction::triggered, this, [this] { Exit1Click(); });
}

void TKELDO_98_main::AboutKELDO1Click()
{
    TAboutBox box(program_object_version, last_file_object_version, this);
    run_modal(box);
}

// ---- Recomputation ----

void TKELDO_98_main::update_data()
{
    // busy_computing stops nested calls: an object that asks for a recomputation while one is
    // running gets none, instead of starting the chain anew from within it. During loading nothing
    // is computed either.
    if (loading_configuration || busy_computing)
        return;
    busy_computing = true;
    update_data_without_special_computations();
    // recompute_model sets the flag to true at its start, so false here means that one of its
    // steps has cleared it, and the special computations are left out.
    if (configuration_still_ok)
        the_special_computations->update_data();
    show_memory_usage();
    // Taken after the special computations, so that a change they make to the spectra is included.
    master_deviation = fit_deviation();
    busy_computing = false;
}

void TKELDO_98_main::show_memory_usage()
{
    // The label is refreshed at most once a second, since the plots of a running fit may follow
    // each other quickly. A call 400 ms after the last reading leaves the old text. Update1Click
    // invalidates the timer to get a reading at once.
    if (memory_usage_read.isValid() && memory_usage_read.elapsed() < 1000)
        return;
    // Started before the reading, so a reading that fails also waits a full second before the next
    // attempt.
    memory_usage_read.start();
    try {
        memory_usage_label->setText(QStringLiteral("Memory used: ") + QString::number(currentmemoryusage()));
    } catch (const std::exception&) {
        memory_usage_label->clear();
    }
}

void TKELDO_98_main::update_data_without_special_computations()
{
    // With false the final numbers are updated only if configuration_still_ok has survived all
    // earlier steps.
    recompute_model(false);
}

void TKELDO_98_main::update_data_without_integral_quantities_and_special_computations()
{
    // With true the final numbers are updated even after a step has cleared
    // configuration_still_ok; an exception still skips them.
    recompute_model(true);
}

namespace {
namespace keldo_98_view_unit {

// The progress lines of one recomputation chain: the prefix of every line and the two lines whose
// wording differs between the chains.
struct chain_lines {
    // The pointers refer to string literals, which live as long as the program, so the entries can
    // be constants and need no copies.
    const char* prefix;
    const char* slaves;
    const char* final_numbers;
};
constexpr chain_lines engine_chain{"KELDO ", "compute slaves ok", "final numbers ok"};
constexpr chain_lines engine_chain_without_extras{"KELDO no iq no sc ", "compute slaves ok", "final numbers ok"};
constexpr chain_lines design_chain{"ZUNA ", "compute slaves", "final numbers updated"};

}  // namespace keldo_98_view_unit
}  // namespace

void TKELDO_98_main::recompute_model(bool final_numbers_always, bool with_integral_quantities)
{
    using namespace keldo_98_view_unit;
    if (loading_configuration)
        return;
    // Reset for every run, so an earlier failure does not block this one. Each step below tests
    // the flag again: a step that clears it stops those behind it.
    configuration_still_ok = true;
    function_server = this;
    // The integral quantities decide first: when they are asked for, the design texts are used
    // whatever final_numbers_always says. The reference and the lambda below may keep pointing at
    // the entry, which is a constant at namespace level.
    const chain_lines& lines = with_integral_quantities ? design_chain
                               : final_numbers_always   ? engine_chain_without_extras
                                                        : engine_chain;
    // Each finished step is reported when debug information is asked for.
    const auto step_done = [&lines](const char* step) {
        if (read_debug_info)
            read_debug_info_message(QString::fromLatin1(lines.prefix) + QString::fromLatin1(step));
    };
    try {
        // The order matters: formulas, then the slave parameters, then the materials, then the
        // spectra. A spectrum is thereby computed from the parameters and materials of this run
        // and not of the one before.
        fit_parameters->prepare_formulas();
        step_done("prepare formulas ok");
        if (configuration_still_ok) {
            fit_parameters->compute_slaves();
            step_done(lines.slaves);
        }
        if (configuration_still_ok) {
            the_df_list->update_all_df();
            step_done("update df ok");
        }
        if (configuration_still_ok) {
            the_spectra->update_data();
            step_done("spectra ok");
        }
        if (configuration_still_ok) {
            distributions->update_data();
            step_done("distributions ok");
        }
        // The quantities are skipped only when both a fit is running and they are excluded from
        // it. Outside a fit the exclusion has no effect. The optical functions below follow the
        // same rule with their own flag.
        if (with_integral_quantities && configuration_still_ok && !(global_fitting && exclude_int_quants_from_fit)) {
            recompute_integral_quantities();
            step_done("integral quantities ok");
        }
        if (configuration_still_ok && !(global_fitting && exclude_optical_functions_from_fit)) {
            the_functions->update_data();
            step_done("functions ok");
        }
        // The slaves are computed a second time, so that one which depends on a result of the
        // steps above gets its value from this run. Materials and spectra are not computed again
        // after it in this chain.
        if (configuration_still_ok)
            fit_parameters->compute_slaves();
        // Set before the final numbers, so that one which reads the deviation finds the present
        // value. In the other chains update_data sets it after its special computations.
        if (with_integral_quantities)
            master_deviation = fit_deviation();
        if (configuration_still_ok || final_numbers_always) {
            final_numbers->update_data();
            step_done(lines.final_numbers);
        }
    } catch (const std::exception&) {
        // An exception ends the chain at the step that threw it. The later steps are left out, and
        // the caller sees a message instead of the exception.
        show_message(keldo_98_view_unit::computation_error);
    }
}

void TKELDO_98_main::update_plot()
{
    if (loading_configuration)
        return;
    // Nothing here recomputes the model: the method shows what the last run left, so callers that
    // change the model call update_data first. The lists are refreshed before the view is marked
    // outdated.
    the_df_list->update_plot();
    the_df_list->update_lists();
    stacks->update_lists();
    fit_parameters->update_lists();
    masters->update_lists();
    views->update_positions();
    the_spectra->update_plot();
    deviation_string->setText(single_to_string(fit_deviation(), 10, 7));
    // Also writes the sample label, so the deviation, the sample and the rating are renewed
    // together.
    compute_rating();
    view_update();
    place_batch_control();
    // The focus comes last, because placing the batch control may have shown another window just
    // before.
    setFocus();
}

void TKELDO_98_main::place_batch_control()
{
    if (!synchronize_batch_right && !synchronize_batch_bottom)
        return;
    const QRect main = frameGeometry();
    const QRect screen_area = screen()->geometry();
    QRect placed;
    // The right side wins when both flags are set. On a screen 1920 wide that starts at 0, a main
    // window at 100 with a width of 1000 leaves the batch control the strip from 1100 with a width
    // of 820, as high as the main window.
    if (synchronize_batch_right) {
        placed.setRect(main.left() + main.width(), main.top(), 0, main.height());
        placed.setWidth(screen_area.width() - placed.left());
    } else {
        placed.setRect(main.left(), main.top() + main.height(), main.width(), 0);
        placed.setHeight(screen_area.height() - placed.top());
    }
    // Positions and sizes count the window frames, as the window system places windows.
    const QSize frame = the_batch_control->frameGeometry().size() - the_batch_control->size();
    the_batch_control->move(placed.topLeft());
    // move counts the frame but resize counts the inside, so the border is taken off. For a place
    // of 820 by 700 and a border of 16 by 39 the inside becomes 804 by 661.
    the_batch_control->resize(placed.size() - frame);
    the_batch_control->show();
}

void TKELDO_98_main::update_fit_para_list()
{
    fit_parameters->get_values_from_sources();
}

float TKELDO_98_main::fit_deviation()
{
    return float(the_spectra->deviation());
}

float TKELDO_98_main::violation_of_experimental_limits()
{
    return float(the_spectra->violation_of_experimental_limits());
}

float TKELDO_98_main::violation_of_confidence_limits()
{
    return float(the_spectra->violation_of_confidence_limits());
}

void TKELDO_98_main::compute_rating()
{
    sample_label->setText(sample_description_text);
    rating_text.clear();
    if (show_rating_flag) {
        const float deviation = fit_deviation();
        rating_text = rating_table[4].text;
        // The search runs from the weakest entry to the best, and each hit overwrites the one
        // before, so the lowest index that fits wins. With thresholds 1, 2, 3, 4 a deviation of
        // 1.5 passes the tests for 3, 2 and 1 and ends with the text of entry 1. Entry 4 is the
        // text for a deviation no threshold covers. The test is strict: a deviation equal to a
        // threshold falls into the next class.
        for (int k = 3; k >= 0; --k)
            if (deviation < rating_table[size_t(k)].threshold)
                rating_text = rating_table[size_t(k)].text;
    }
    // Stands outside the test of the rating flag, so invalid data is reported even when the rating
    // itself is switched off.
    if (!the_spectra->measured_data_validation_ok())
        rating_text = QStringLiteral("Invalid data");
    rating_label->setText(rating_text);
}

void TKELDO_98_main::Update1Click()
{
    // Asked for by the user: the memory label shows the working set of now.
    memory_usage_read.invalidate();
    update_data();
    update_plot();
}

// ---- Views and drawing ----

void TKELDO_98_main::view_update()
{
    Image1->mark_outdated();
    // The external view shows the page whether the main window does or not.
    update_external_main_view();
}

bool TKELDO_98_main::draw_view()
{
    // A configuration being read keeps the last picture: the load draws once when it is read.
    if (loading_configuration)
        return false;
    // Having no view, like having no room further down, counts as drawn and leaves the pixmap as
    // it was. Only the loading case above answers false.
    if (!views || views->count() == 0)
        return true;
    views->compute_data_before_draw();
    QSize size = Image1->size();
    // The picture keeps the page's ratio of width to height and fills the panel in one direction.
    // In a panel of 800 by 400, whose ratio is 2, a page of ratio 1.5 is drawn 600 by 400 and one
    // of ratio 4 is drawn 800 by 200. A ratio of 0 gives the width 0, and the size test below then
    // ends the drawing.
    if (views->scaling_mode() > 0) {
        const float r = views->aspect_ratio();
        const QSize panel = Image1->size();
        const float q = panel.height() > 0 ? float(panel.width()) / float(panel.height()) : 1.0f;
        if (r < q)
            size = QSize(int(std::nearbyint(r * float(panel.height()))), panel.height());
        else if (r > 0.0f)
            size = QSize(panel.width(), int(std::nearbyint(float(panel.width()) / r)));
    }
    if (size.width() <= 0 || size.height() <= 0)
        return true;
    QPixmap picture(size);
    picture.fill(Qt::white);
    // The factors follow the picture's size, which can be smaller than the panel, and have to be
    // set before the views draw with them.
    set_pixel_factors(size.width(), size.height());
    {
        // The block ends the canvas before the label takes the picture: a pixmap should not be
        // handed on while a painter may still be active on it.
        painter_drawing_target canvas(picture);
        views->draw(canvas);
    }
    Image1->setPixmap(picture);
    return true;
}

void TKELDO_98_main::external_view_update(QImage& picture)
{
    if (!views || views->count() == 0)
        return;
    // The caller fixes the size of the picture, and the page is drawn to that size without the
    // aspect ratio step of draw_view. With no view to draw, the picture is returned untouched, not
    // even whitened.
    picture.fill(Qt::white);
    set_pixel_factors(picture.width(), picture.height());
    views->compute_data_before_draw();
    painter_drawing_target canvas(picture);
    views->draw(canvas);
}

void TKELDO_98_main::show_spectra()
{
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        show_object(*the_spectra->item(i));
}

void TKELDO_98_main::hide_spectra()
{
    // A spectrum whose window has not been created yet has nothing to hide, hence the null test.
    // show_spectra goes through show_object instead.
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        if (QWidget* window = the_spectra->item(i)->object_window())
            window->hide();
}

void TKELDO_98_main::arrange_spectra_windows_and_layer_stacks()
{
    const QRect screen = keldo_98_view_unit::screen_of(*this);
    const QRect main = frameGeometry();
    const int32_t below_main = main.y() + main.height();
    // Half the height left below the main window, one half for each band. On a screen 1080 high
    // with the main window ending at 600 this is 240. It becomes negative when the main window
    // reaches below the screen; the least height of the windows then decides in place().
    const int32_t row_height = (screen.y() + screen.height() - below_main) / 2;
    // The places are frames, a window's border and title bar included, as the window system places
    // windows: a window's inside is its place less its border. A window framed for the first time may
    // not know its border yet; the main window's, framed alike, stands in for it.
    const QSize main_border = main.size() - size();
    // The spectra's band below the main window, the layer stacks' below it. A band's windows share
    // its width in at least three places, but no narrower than the widest of their least frames:
    // what does not fit beside goes below. A row is never lower than its windows' least frame;
    // bands the screen has no room for below the main window move up over its lower part.
    struct placed_window {
        generic_keldo_object* item;
        QWidget* window;
        QSize border;
        QRect frame;
    };
    struct band {
        generic_list& list;
        QSize least;
        std::vector<placed_window> windows;
    };
    // The spectra come first and the stacks second, and the code below relies on this order. The
    // least size starts at 1 by 1, so the division by its width further down is never by zero.
    band bands[] = {{*the_spectra, {1, 1}, {}}, {*stacks, {1, 1}, {}}};
    for (band& b : bands)
        for (int32_t i = 0; i < b.list.count(); ++i) {
            show_object(*b.list.item(i));
            // A window knows its least size once shown.
            if (QWidget* window = b.list.item(i)->object_window()) {
                // expandedTo takes the larger value for width and height separately, so the main
                // window's border fills in for a border that is still reported as zero.
                const QSize border = main_border.expandedTo(window->frameGeometry().size() - window->size());
                // The least size belongs to the whole band: it grows to the widest and the highest
                // of its windows, because all frames of a band get the same size. It includes the
                // border, as the frames do.
                b.least = b.least.expandedTo(window->minimumSize().expandedTo(window->minimumSizeHint()) + border);
                b.windows.push_back({b.list.item(i), window, border, {}});
            }
        }
    // Computes frames only and moves no window. It can therefore run again after a band's least
    // size has grown, and it starts from scratch each time.
    const auto place = [&] {
        int32_t band_top = below_main;
        for (band& b : bands) {
            const auto n = int32_t(b.windows.size());
            if (n == 0)
                continue;
            const int32_t room = screen.x() + screen.width() - main.x();
            // With a room of 1900 and a least width of 500, three windows fit side by side. Two
            // windows also get thirds, 633 wide, since at least three places are allowed. Five
            // windows need (5 + 2) / 3 = 2 rows. If not even one least frame fits, the clamp still
            // gives one place.
            const int32_t places = std::clamp(room / b.least.width(), 1, std::max(n, 3));
            const int32_t rows = (n + places - 1) / places;
            const int32_t width = room / places;
            const int32_t window_height = std::max(row_height / rows, b.least.height());
            for (int32_t i = 0; i < n; ++i)
                b.windows[size_t(i)].frame = QRect(main.x() + (i % places) * width,
                                                   band_top + (i / places) * window_height, width, window_height);
            // The next band starts below the last row of this one but no higher than the second
            // half of the space, so few spectra do not pull the stacks up. A band without windows
            // is skipped before this line, and the stacks then start right below the main window.
            band_top = std::max(band_top + rows * window_height, below_main + row_height);
        }
        // The bands move up by what sticks out at the bottom, but no further than the screen's
        // top. On a screen from 0 to 1080, with the main window ending at 700 and the bands at
        // 1200, the lift is 120 and the first row starts at 580, over the main window's lower
        // part.
        const int32_t lift =
            std::clamp(band_top - (screen.y() + screen.height()), 0, std::max(0, below_main - screen.y()));
        // Both values start at the far end of the range, so the first window replaces them.
        // Without any window lowest stays at its minimum and the function returns at the test
        // below.
        int32_t first_top = std::numeric_limits<int32_t>::max();
        int32_t lowest = std::numeric_limits<int32_t>::min();
        for (band& b : bands)
            for (placed_window& placed : b.windows) {
                placed.frame.translate(0, -lift);
                first_top = std::min(first_top, placed.frame.top());
                // The bottom of a QRect is its last row, top + height - 1. Adding 1 gives the
                // first row below the frame, which can be compared with the screen's bottom.
                lowest = std::max(lowest, placed.frame.bottom() + 1);
            }
        const int32_t screen_bottom = screen.y() + screen.height();
        if (lowest <= screen_bottom)
            return;
        // Rows the whole screen cannot hold apart would cover the graphs of the rows above them. The
        // later bands then end at the screen's bottom, and the first band's windows, each at its
        // least frame, step from its top left towards the bottom right of the room left above
        // them, each over the one before: of every window the left strip, its menu bar's start and
        // its graph's left part included, stays in sight, the last window whole.
        int32_t room_bottom = screen_bottom;
        // Runs from the last band backwards and leaves out the first one, the spectra, which get
        // whatever height remains. room_bottom moves up to the highest frame placed so far.
        for (auto b = std::rbegin(bands); b != std::rend(bands) - 1; ++b) {
            int32_t band_bottom = std::numeric_limits<int32_t>::min();
            for (const placed_window& placed : b->windows)
                band_bottom = std::max(band_bottom, placed.frame.bottom() + 1);
            const int32_t up = std::max(band_bottom - room_bottom, 0);
            for (placed_window& placed : b->windows) {
                placed.frame.translate(0, -up);
                room_bottom = std::min(room_bottom, placed.frame.top());
            }
        }
        band& first = bands[0];
        const auto n = int32_t(first.windows.size());
        if (n == 0)
            return;
        const QSize least = first.least;
        // n windows have n - 1 steps between them, and a single window counts as one step to avoid
        // a division by zero. With a width of 1000, a least width of 400 and four windows, step_x
        // is 600 / 3 = 200: the windows start at 0, 200, 400 and 600, and the last one ends at the
        // right edge.
        const int32_t steps = std::max(n - 1, 1);
        const int32_t step_x = std::max(screen.x() + screen.width() - main.x() - least.width(), 0) / steps;
        // When the room left is lower than one least frame, the step is 0 and the windows stand at
        // the same height, shifted only sideways.
        const int32_t step_y = std::max(room_bottom - first_top - least.height(), 0) / steps;
        for (int32_t i = 0; i < n; ++i)
            first.windows[size_t(i)].frame = QRect(main.x() + i * step_x, first_top + i * step_y, least.width(), least.height());
    };
    // Shown again at its place, a window opens as it does at its first showing, and may take more
    // room than its least size said (an object window widens to its menu bar, a layer stack grows to
    // show every entry): its band is placed once more with the room its windows took.
    const auto show_at_places = [&] {
        bool grown = false;
        for (band& b : bands)
            for (const placed_window& placed : b.windows) {
                placed.window->hide();
                // The position is that of the frame, the size that of the inside, so the border is
                // subtracted from the size alone.
                placed.item->set_object_geometry({placed.frame.left(), placed.frame.top(),
                                                  placed.frame.width() - placed.border.width(),
                                                  placed.frame.height() - placed.border.height()});
                show_object(*placed.item);
                // Measured after the window is shown, when it has taken the size it wants. A
                // window larger than its frame raises the least size of its band, and the caller
                // is told to place everything again.
                const QSize taken = placed.window->size() + placed.border;
                if (taken.width() > placed.frame.width() || taken.height() > placed.frame.height()) {
                    b.least = b.least.expandedTo(taken);
                    grown = true;
                }
            }
        return grown;
    };
    place();
    if (show_at_places()) {
        // One repetition at most: the answer of the second call is not looked at, so windows that
        // keep growing cannot make this run for ever.
        place();
        show_at_places();
    }
}

void TKELDO_98_main::Lines1Click()
{
    views->add_view_object(QStringLiteral("Lines"));
    update_plot();
}

void TKELDO_98_main::update_use_control_characters()
{
    // The entries show two stored states. When the file's setting is ignored, exactly one of
    // Always and Never is checked. Otherwise both are off and the first entry shows the
    // configuration's own flag, so all three can be unchecked.
    if (ignore_control_char_file_setting) {
        Doitinthisconfiguration->setChecked(false);
        Always1->setChecked(always_use_control_chars);
        Never1->setChecked(!always_use_control_chars);
    } else {
        Doitinthisconfiguration->setChecked(use_subscript_superscript_control_chars);
        Always1->setChecked(false);
        Never1->setChecked(false);
    }
}

void TKELDO_98_main::control_chars_configurationClick()
{
    // Each choice of this entry reverses the configuration's flag and also ends an earlier choice
    // of Always or Never.
    use_subscript_superscript_control_chars = !use_subscript_superscript_control_chars;
    ignore_control_char_file_setting = false;
    update_use_control_characters();
    show_message(translate(use_subscript_superscript_control_chars
                     ? QStringLiteral("Control characters for superscripts and subscripts are switched on for this "
                                      "configuration.")
                     : QStringLiteral("Control characters for superscripts and subscripts are switched off for this "
                                      "configuration.")));
}

void TKELDO_98_main::control_chars_choice(bool always)
{
    // The configuration's own flag stays as it is: the choice only overrides it while the ignore
    // flag is set.
    ignore_control_char_file_setting = true;
    always_use_control_chars = always;
    update_use_control_characters();
    show_message(translate(always ? QStringLiteral("Control characters for superscripts and subscripts are switched on, "
                                         "independent of configuration setting.")
                        : QStringLiteral("Control characters for superscripts and subscripts are switched off, "
                                         "independent of configuration setting.")));
}

namespace {
namespace keldo_98_view_unit {

// The input box of a default export name; the answer replaces the name.
void ask_default_name(const QString& prompt, QString& name)
{
    // The box edits a copy, so the stored name does not change when the user cancels.
    QString answer = name;
    if (dialogs().input_box(QStringLiteral("Spectrum export"), prompt, answer))
        name = answer;
}

}  // namespace keldo_98_view_unit
}  // namespace

void TKELDO_98_main::reflectancespectranormalsampleorientation1Click()
{
    keldo_98_view_unit::ask_default_name(
        QStringLiteral("Default name for reflectance spectra (normal sample orientation): "),
        default_name_reflectance_normal_orientation);
}

void TKELDO_98_main::reflectancespectrasamplereversed1Click()
{
    keldo_98_view_unit::ask_default_name(
        QStringLiteral("Default name for reflectance spectra (reversed sample orientation): "),
        default_name_reflectance_reversed_orientation);
}

void TKELDO_98_main::transmittancespectranormalsampleorientation1Click()
{
    keldo_98_view_unit::ask_default_name(
        QStringLiteral("Default name for transmittance spectra (normal sample orientation): "),
        default_name_transmittance_normal_orientation);
}

void TKELDO_98_main::transmittancespectrasamplereversed1Click()
{
    keldo_98_view_unit::ask_default_name(
        QStringLiteral("Default name for transmittance spectra (reversed sample orientation): "),
        default_name_transmittance_reversed_orientation);
}

void TKELDO_98_main::Layerstacks1Click()
{
    show_after_password(*stacks);
}

void TKELDO_98_main::Masterparameters1Click()
{
    show_after_password(*masters);
}

void TKELDO_98_main::Views1Click()
{
    show_after_password(*views);
}

bool TKELDO_98_main::eventFilter(QObject* watched, QEvent* event)
{
    if (object_treeview && watched == object_treeview->viewport()) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // A press only prepares a drag; the event goes on to the tree, which still selects and
            // clicks as usual. The drag begins when the mouse has moved by the platform's start
            // distance from this point.
            tree_view_drag = true;
            tree_drag_start_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove && tree_view_drag &&
                   (static_cast<QMouseEvent*>(event)->position().toPoint() - tree_drag_start_).manhattanLength() >=
                       QApplication::startDragDistance()) {
            // The press has already reached the tree, which makes a pressed node its current item,
            // so the current item is the one being dragged.
            QTreeWidgetItem* node = object_treeview->currentItem();
            if (QMimeData* data = node ? keldo_98_view_unit::tree_drag_data(*node, *the_spectrometers_list) : nullptr) {
                // The call returns when the drag is over and tells where it ended, so the drop can
                // be processed right here.
                const drag_end end = run_drag(*object_treeview, data);
                object_treeviewEndDrag(end.target, end.x, end.y);
            }
            // Reset whether or not the node had anything to drag, so further moves do not try
            // again before the next press. Returning true keeps this move from the tree.
            tree_view_drag = false;
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            tree_view_drag = false;
            const auto& release = static_cast<QMouseEvent&>(*event);
            if (release.button() == Qt::RightButton) {
                // The tree's click signals are not relied on for the right button, so the node
                // under the mouse is made current and opened here. The release is consumed even
                // beside the nodes.
                if (QTreeWidgetItem* node = object_treeview->itemAt(release.position().toPoint())) {
                    object_treeview->setCurrentItem(node);
                    open_tree_node(node);
                }
                return true;
            }
        }
    }
    if (watched == Image1) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            Image1MouseDown(static_cast<QMouseEvent&>(*event));
            return true;
        case QEvent::MouseMove:
            Image1MouseMove(static_cast<QMouseEvent&>(*event));
            return true;
        case QEvent::MouseButtonRelease:
            Image1MouseUp(static_cast<QMouseEvent&>(*event));
            return true;
        case QEvent::MouseButtonDblClick:
            flip_tablet_panel_state();
            return true;
        case QEvent::Resize:
            // Left by break and not by return true: the label must still receive its resize event.
            resize_.ask();
            break;
        default:
            break;
        }
    }
    if (watched == Panel3) {
        // Both events are also passed to the base class below, since this branch does not return.
        if (event->type() == QEvent::MouseButtonRelease)
            Panel3Click();
        else if (event->type() == QEvent::Resize)
            Panel3Resize();
    }
    return Tgeneric_keldo_object::eventFilter(watched, event);
}

namespace {
namespace keldo_98_view_unit {

// The point in the picture's pixels (the picture is centred in the label), of the picture drawn
// first when it is outdated: the pixel factors and the elements' places are then the picture's.
QPoint picture_point(engine_view_image& image, const QMouseEvent& event)
{
    const QPoint at = event.position().toPoint();
    const QPixmap picture = image.picture();
    // Without a picture there is no offset to remove, and the point stays in the label's
    // coordinates.
    if (picture.isNull())
        return at;
    // In a label of 800 by 600 with a picture of 600 by 600 the left margin is 100, so a click at
    // x = 150 gives 50. Beside the picture the result can be negative or beyond its size.
    return at - QPoint((image.width() - picture.width()) / 2, (image.height() - picture.height()) / 2);
}

}  // namespace keldo_98_view_unit
}  // namespace

void TKELDO_98_main::Image1MouseDown(QMouseEvent& event)
{
    // Cleared at each press, so that process_view_command acts on a command of this click and not
    // on one left from an earlier click.
    view_command.clear();
    view_command_parameter.clear();
    shift_sector = false;
    const QPoint at = keldo_98_view_unit::picture_point(*Image1, event);
    const Qt::KeyboardModifiers keys = event.modifiers();
    // There may be no selected page, so it is tested before its count is read. Editing and pasting
    // need an element on the page.
    const bool page_has_elements = views->selected_page() && views->selected_page()->count() > 0;
    // The order of the tests gives the keys their rank: Ctrl, then Alt without Shift, then Shift,
    // then the right button, then a plain click. Alt together with Shift passes the second test
    // and arrives at the third, where it selects the sector shift. The tablet panel's flags stand
    // in for the keys.
    if (keys.testFlag(Qt::ControlModifier) || tablet_ctrl_down) {
        if (page_has_elements && check_password(keldo_password))
            views->edit_object_at(at.x(), at.y());
        update_plot();
    } else if (keys.testFlag(Qt::AltModifier) && !keys.testFlag(Qt::ShiftModifier)) {
        if (page_has_elements && check_password(keldo_password))
            views->paste_object_at(at.x(), at.y());
        update_plot();
    } else if (keys.testFlag(Qt::ShiftModifier) || tablet_shift_down || tablet_shift_alt_down) {
        // With a password set, elements cannot be shifted with the mouse, and no question for it
        // appears. The start point is stored in any case, but without shift_action the moves do
        // not use it.
        shift_action = keldo_password.isEmpty();
        shift_sector = keys.testFlag(Qt::AltModifier) || tablet_shift_alt_down;
        shift_start_x = at.x();
        shift_start_y = at.y();
    } else if (event.button() == Qt::RightButton) {
        if (check_password(keldo_password))
            show_object_tree();
    } else {
        // Makes the following moves repeat the click with its last argument true until the button
        // is released, so that an element can follow the mouse.
        slider_action = true;
        views->object_click(at.x(), at.y(), false);
        process_view_command();
    }
}

void TKELDO_98_main::Image1MouseMove(QMouseEvent& event)
{
    if (display_blocked)
        return;
    const QPoint at = keldo_98_view_unit::picture_point(*Image1, event);
    if (shift_action) {
        if (views->selected_page() && views->selected_page()->count() > 0)
            views->shift_object(shift_start_x, shift_start_y, at.x(), at.y(), shift_sector);
        // The start moves along with the mouse, so each call shifts by the latest step alone. A
        // drag from 10 over 13 to 20 shifts by 3 and then by 7, 10 in all; keeping the first start
        // would add 3 and 10.
        shift_start_x = at.x();
        shift_start_y = at.y();
        update_plot();
    } else if (slider_action) {
        views->object_click(at.x(), at.y(), true);
    } else {
        views->cursor(at.x(), at.y());
    }
}

void TKELDO_98_main::Image1MouseUp(QMouseEvent& event)
{
    if (shift_action) {
        // Covers the last stretch between the latest move and the release. The flag is cleared
        // before the redraw.
        const QPoint at = keldo_98_view_unit::picture_point(*Image1, event);
        if (views->selected_page() && views->selected_page()->count() > 0)
            views->shift_object(shift_start_x, shift_start_y, at.x(), at.y(), shift_sector);
        shift_action = false;
        update_plot();
    }
    // Cleared on every release, whichever button or action it ends.
    slider_action = false;
}

void TKELDO_98_main::showEvent(QShowEvent* event)
{
    Tgeneric_keldo_object::showEvent(event);
    view_update();
}

void TKELDO_98_main::moveEvent(QMoveEvent* event)
{
    Tgeneric_keldo_object::moveEvent(event);
    // Move events can arrive before the controls have been created, hence the null test. isHidden
    // asks for the tree's own state and does not depend on the main window being visible.
    if (object_treeview && !object_treeview->isHidden()) {
        align_object_tree();
        // The shown window is released and embedded again, which fits it to the new place. Nothing
        // happens here when no object or window was shown.
        show_last_object();
    }
}

void TKELDO_98_main::mouseReleaseEvent(QMouseEvent* event)
{
    Tgeneric_keldo_object::mouseReleaseEvent(event);
    if (object_treeview && !object_treeview->isHidden()) {
        align_object_tree();
        show_last_object();
    }
}

void TKELDO_98_main::resizeEvent(QResizeEvent* event)
{
    Tgeneric_keldo_object::resizeEvent(event);
    resize_.ask();
}

// ---- Object tree ----

void TKELDO_98_main::update_object_tree()
{
    // Deletes every node, so pointers to nodes kept from before this call must not be used
    // afterwards.
    object_treeview->clear();
    auto* root = new QTreeWidgetItem(object_treeview, QStringList{QStringLiteral("Objects")});
    create_treeview_item(root);
}

void TKELDO_98_main::create_treeview_item(QTreeWidgetItem* node)
{
    if (!use_treeview || !node)
        return;
    // Stored before the next test, so a node that is not yet in a tree is remembered although
    // nothing is filled in below it.
    my_tree_node = node;
    if (!node->treeWidget())
        return;
    // An initializer list needs a single element type, hence the casts to the common base. The
    // order of the list is the order of the nodes in the tree.
    for (generic_keldo_object* list : {static_cast<generic_keldo_object*>(the_df_list.get()),
             static_cast<generic_keldo_object*>(stacks.get()), static_cast<generic_keldo_object*>(the_spectra.get()),
             static_cast<generic_keldo_object*>(fit_parameters.get()),
             static_cast<generic_keldo_object*>(masters.get()), static_cast<generic_keldo_object*>(views.get()),
             static_cast<generic_keldo_object*>(fp_sets.get()), static_cast<generic_keldo_object*>(distributions.get()),
             static_cast<generic_keldo_object*>(the_spectrometers_list.get()),
             static_cast<generic_keldo_object*>(the_functions.get()),
             static_cast<generic_keldo_object*>(final_numbers.get()),
             static_cast<generic_keldo_object*>(the_special_computations.get())})
        list->create_treeview_item(node);
    // This window is listed only if it exists already; building the tree does not create it. The
    // workbook and the message board are optional in the same way.
    if (sql_database_window_)
        sql_database_window_->create_treeview_item(node);
    if (Treport_window* book = engine_report_window())
        book->create_treeview_item(node);
    the_batch_control->create_treeview_item(node);
    if (message_board)
        message_board->create_treeview_item(node);
    node->setExpanded(true);
    // Runs after all the children have been added, since it goes through the root's present
    // children.
    style_tree_nodes();
}

void TKELDO_98_main::style_tree_nodes()
{
    static const char* const list_captions[] = {"Materials",         "Layer stacks",       "Spectra",
                                                "Fit parameters",    "Master parameters",  "Views",
                                                "Fit parameter sets", "Distributions",     "Spectrometers",
                                                "Optical functions", "Final numbers",      "Special computations"};
    // Null for an empty tree; the loop condition then ends the loop at once.
    const QTreeWidgetItem* root = object_treeview->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) {
        QTreeWidgetItem* node = root->child(i);
        const generic_keldo_object* object = object_of_tree_node(node);
        QFont font = node->font(0);
        // Set to false for the other nodes too, so the result does not depend on a font the node
        // had before.
        font.setBold(object && (object == the_df_list.get() || object == stacks.get() || object == the_spectra.get()));
        node->setFont(0, font);
        // A node is translated only if its text equals one of the captions above. Nodes with other
        // texts keep them.
        if (use_translations && translations)
            for (const char* caption : list_captions)
                if (node->text(0) == QLatin1String(caption))
                    node->setText(0, translate(QLatin1String(caption)));
    }
}

void TKELDO_98_main::build_tree_in_creation_order()
{
    object_treeview->clear();
    auto* root = new QTreeWidgetItem(object_treeview, QStringList{QStringLiteral("Objects")});
    // Set before the test of use_treeview, so the root exists and is known even when the lists are
    // not shown in it.
    my_tree_node = root;
    if (!use_treeview)
        return;
    for (generic_keldo_object* list :
         {static_cast<generic_keldo_object*>(the_df_list.get()), static_cast<generic_keldo_object*>(stacks.get()),
          static_cast<generic_keldo_object*>(the_spectra.get()), static_cast<generic_keldo_object*>(masters.get()),
          static_cast<generic_keldo_object*>(fit_parameters.get()), static_cast<generic_keldo_object*>(fp_sets.get()),
          static_cast<generic_keldo_object*>(the_functions.get()),
          static_cast<generic_keldo_object*>(final_numbers.get()),
          static_cast<generic_keldo_object*>(distributions.get()),
          static_cast<generic_keldo_object*>(the_special_computations.get()),
          static_cast<generic_keldo_object*>(the_spectrometers_list.get()),
          static_cast<generic_keldo_object*>(views.get())})
        list->create_treeview_item(root);
    if (Treport_window* book = engine_report_window())
        book->create_treeview_item(root);
    the_batch_control->create_treeview_item(root);
    if (message_board)
        message_board->create_treeview_item(root);
    root->setExpanded(true);
    style_tree_nodes();
}

void TKELDO_98_main::show_object_tree()
{
    // The present state decides the direction: a hidden tree is opened, a shown one closed. Every
    // part that changes with it is set from this one value.
    const bool tree = object_treeview->isHidden();
    object_treeview->setVisible(tree);
    main_view_button->setVisible(tree);
    Panel4->setVisible(tree);
    Panel4->clear();
    object_area->setVisible(tree);
    if (tree) {
        status_panel->hide();
        // The tree is built anew at every opening, so objects added or deleted while it was closed
        // are taken into account.
        update_object_tree();
        align_object_tree();
        draw_current_treeview_selection();
        Image1->hide();
        return;
    }
    Image1->show();
    status_panel->setVisible(Statusbar->isChecked());
    // The window has to go back to its owner before the pointers to it are dropped. The model is
    // then recomputed, because objects may have been edited while the tree was open.
    release_embedded_window();
    last_object = nullptr;
    last_window = nullptr;
    update_data();
    update_plot();
}

void TKELDO_98_main::align_object_tree()
{
    // A quarter of the panel but at least 120: a panel 1000 wide gives 250, one 400 wide gives 120
    // instead of 100.
    object_treeview->setFixedWidth(std::max(Panel3->width() / 4, 120));
    // shown_object may clear last_object, so it is asked first and the pointer is used only when
    // it answers yes.
    if (shown_object())
        Panel4->setText(last_object->name());
    else if (last_window)
        Panel4->setText(last_window->windowTitle());
}

void TKELDO_98_main::show_last_object()
{
    if (display_blocked || object_treeview->isHidden())
        return;
    // Uses the same way as a click on the node, so the window is released and embedded afresh.
    if (shown_object())
        process_treeview_click(last_object);
    else if (last_window)
        process_treeview_window(*last_window);
}

generic_keldo_object* TKELDO_98_main::shown_object()
{
    // A form is its window; a view goes with its object.
    if (!embedded_window_)
        last_object = nullptr;
    // Null whenever no window is embedded, so a caller needs no second test before it uses the
    // object.
    return last_object;
}

void TKELDO_98_main::hide_last_object()
{
    if (embedded_window_)
        embedded_window_->hide();
}

void TKELDO_98_main::kill_last_object()
{
    if (!last_object && !last_window)
        return;
    release_embedded_window();
    last_object = nullptr;
    last_window = nullptr;
}

void TKELDO_98_main::draw_current_treeview_selection()
{
    if (display_blocked || object_treeview->isHidden())
        return;
    open_tree_node(object_treeview->currentItem());
}

void TKELDO_98_main::embed_window(QWidget& window, const QString& caption)
{
    // Read before the window gets its new parent, since it is needed to give the window back.
    // There is one set of these saved values, so only one window can be embedded at a time, and
    // callers must release the former one first.
    embedded_parent_ = window.parentWidget();
    // Its owner still answers for it: deletions, view requests, the list it belongs to.
    if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(&window))
        form->set_embedded_owner(embedded_parent_);
    // An object window builds its menu bar when first shown: it is measured below, before the show.
    if (auto* form = dynamic_cast<object_form*>(&window))
        form->ensure_window_built();
    // Position, size, least width and flags are saved before the reparenting changes them and
    // after the form has been built, which may still alter its size.
    embedded_geometry_ = QRect(window.pos(), window.size());
    embedded_minimum_width_ = window.minimumWidth();
    last_form_flags_backup = window.windowFlags();
    // The object area is at least as wide as the window's menu bar: the main window widens rather
    // than fold the menus away.
    if (const auto* bar = window.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); bar && !bar->isHidden())
        window.setMinimumWidth(std::max(embedded_minimum_width_, bar->sizeHint().width()));
    object_area->layout()->addWidget(&window);
    // Turns the window into a plain child without a frame of its own. Changing the flags or the
    // parent hides a widget in Qt, which is why show() has to follow.
    window.setWindowFlags(Qt::Widget);
    window.setParent(object_area);
    object_area->layout()->addWidget(&window);
    window.show();
    embedded_window_ = &window;
    Panel4->setText(caption);
}

void TKELDO_98_main::release_embedded_window()
{
    if (!embedded_window_)
        return;
    QWidget* window = embedded_window_;
    // Cleared before the window is touched: events caused by the steps below then find nothing
    // embedded, and a nested call returns at once.
    embedded_window_ = nullptr;
    window->hide();
    object_area->layout()->removeWidget(window);
    // Undoes the wider minimum that embedding may have set for the menu bar.
    window->setMinimumWidth(embedded_minimum_width_);
    // Handed straight to an owner, a widget that was shown becomes a window at once, whose frame is
    // not known until it is shown again: the move would then put the window's inside where its frame
    // was. Without a parent it gets no window until shown, and the move places its frame.
    window->setParent(nullptr, last_form_flags_backup);
    window->move(embedded_geometry_.topLeft());
    window->resize(embedded_geometry_.size());
    window->setParent(embedded_parent_, last_form_flags_backup);
    window->hide();
    // The owner is the window's real parent again, so the substitute is no longer needed.
    if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(window))
        form->set_embedded_owner(nullptr);
}

void TKELDO_98_main::process_treeview_click(generic_keldo_object* object)
{
    // The main window has a node too, but it cannot be embedded in its own object area.
    if (!object || object == this)
        return;
    // Comes before the parent is read: if the object is the one shown now, its parent is the
    // object area until this call gives it back to its real owner.
    release_embedded_window();
    Panel4->clear();
    last_object = nullptr;
    last_window = nullptr;
    if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(object)) {
        // Read before embed_window, which replaces the parent. The list is then told which of its
        // objects is selected.
        auto* owning_list = dynamic_cast<Tgeneric_list*>(form->parentWidget());
        embed_window(*form, form->name());
        if (owning_list)
            owning_list->select_object(form);
        if (auto* field = dynamic_cast<Tgeneric_field*>(form)) {
            paint_mode = 10;
            field->update_plot();
        }
        last_object = object;
        return;
    }
    if (auto* term = dynamic_cast<susceptibility*>(object)) {
        // A term opens its editor instead of being embedded. last_object stays null, so moving or
        // resizing the main window does not open the editor again.
        term->edit(this);
        return;
    }
    if (auto* plain = dynamic_cast<nv_generic_keldo_object*>(object)) {
        plain->show();
        // Asked only after show(), which gives the object the chance to create its window. Without
        // a window nothing is embedded and last_object stays null.
        if (QWidget* view = plain->object_window()) {
            embed_window(*view, plain->name());
            last_object = object;
        }
    }
}

void TKELDO_98_main::open_tree_node(QTreeWidgetItem* node)
{
    // An object has priority over a window, and a window over a special computation. A node with
    // none of the three does nothing.
    if (generic_keldo_object* object = object_of_tree_node(node))
        process_treeview_click(object);
    else if (QWidget* window = window_of_tree_node(node))
        process_treeview_window(*window);
    else if (generic_special_computation* computation = special_computation_of_tree_node(node))
        computation->edit();
}

// The special computations are plain items: their nodes are the children of the list's node, in
// list order.
generic_special_computation* TKELDO_98_main::special_computation_of_tree_node(const QTreeWidgetItem* node) const
{
    // The parent must be the special computations' node, because the child's index means a place
    // in that list and would pick a wrong entry for a child of another node.
    if (!node || !node->parent() || object_of_tree_node(node->parent()) != the_special_computations.get())
        return nullptr;
    // indexOfChild takes a pointer to non-const but only looks the node up, so the cast changes
    // nothing. The nodes must stay in the order of the list for the index to be right.
    return the_special_computations->item_at(int32_t(node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node))));
}

void TKELDO_98_main::process_treeview_window(QWidget& window)
{
    // A window that is also an object takes the object's way and is remembered as last_object.
    // Only a pure window is remembered as last_window, so at most one of the two is set.
    if (auto* object = dynamic_cast<generic_keldo_object*>(&window)) {
        process_treeview_click(object);
        return;
    }
    release_embedded_window();
    last_object = nullptr;
    embed_window(window, window.windowTitle());
    last_window = &window;
}

void TKELDO_98_main::show_view()
{
    show();
    raise();
    show_object_tree();
}

void TKELDO_98_main::object_treeviewEndDrag(QObject* target, int32_t x, int32_t y)
{
    tree_view_drag = false;
    QTreeWidgetItem* node = object_treeview->currentItem();
    // The drag is worked out again from the current node instead of being read back from the
    // drag's data, since the drop needs the objects themselves and not their names.
    const keldo_98_view_unit::tree_drag drag =
        node ? keldo_98_view_unit::tree_drag_of(*node, *the_spectrometers_list) : keldo_98_view_unit::tree_drag{};
    // No source means a node that cannot be dragged, or no current node; the drop is then ignored.
    if (drag.source)
        process_dragdrop(drag.source, target, x, y, drag.extra_info, drag.index);
}
