// The window of a layer stack: the grid of entries between the side trees, the menus, the drags
// and drops and the keys of the grid.

#include "layers/layer_controller.h"

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/user_dialogs.h"
#include "layers/gradient_parameter_dialog.h"
#include "layers/included_stack.h"
#include "layers/layer_kinds.h"
#include "layers/layer_wizards.h"
#include "layers/layer_stack_list.h"
#include "layers/measured_layers.h"
#include "layers/special_layers.h"
#include "layers/stack_database_exports.h"
#include "layers/stack_file_commands.h"
#include "layers/stack_text_file.h"
#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "materials/direct_nk_window.h"
#include "materials/engine_main_window_service.h"
#include "materials/material_database.h"
#include "materials/material_database_browser.h"
#include "materials/material_folder_database.h"
#include "objects/model_flags.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace layer_stack_window_unit {

// Drags from the two trees and from the grid all travel under this type. A tree drag carries the
// caption of its node as UTF-8 bytes, a grid drag carries nothing: the drop handlers below work
// from the current node or row, not from the payload.
constexpr const char* tree_drag_format = "application/x-keldo-stack-tree-node";
// Both columns are compared with grid_col in gridKeyDown, where they decide what F4 and F5 change,
// so they must follow the column order of the grid.
constexpr int32_t material_column = 2;
constexpr int32_t coherence_column = 5;

// These captions are keys as well as texts: stacksEndDrag and materialsEndDrag recognise a root by
// comparing its text with them. Building a root with another spelling would make drops from it do
// nothing.
const QString new_single_layers = QStringLiteral("New single layers");
const QString coatings = QStringLiteral("Coatings");
const QString stacks_in_configuration = QStringLiteral("Stacks in this configuration");
const QString materials_in_configuration = QStringLiteral("Materials (this configuration)");
const QString materials_in_database = QStringLiteral("Materials in database");

// The root nodes of the database folders, with the folder word and whether a drop asks "Inverse?".
struct database_root {
    // Shown as the root's text and looked up again by root_of when a node is dropped.
    QString caption;
    // The folder's name below database_folder(), used both to list the files and to put together
    // the path of a dropped one.
    const char* folder;
    bool ask_inverse;
};
// update_substrate_list picks its kinds from here by position (3, 4, 2, 1), and entry 0 is handled
// by update_layerstack_list. Inserting or reordering rows means changing those indices too.
const database_root database_roots[] = {
    {coatings, "coatings", true},
    {QStringLiteral("Substrates"), "substrates", true},
    {QStringLiteral("Panes"), "panes", true},
    {QStringLiteral("Gases"), "gases", false},
    {QStringLiteral("Foils"), "foils", false},
};

// Gives null for roots that stand for no database folder, such as "New single layers", and callers
// use that to tell the two sorts apart. The pointer goes into the static table, so it stays valid.
const database_root* root_of(const QString& caption)
{
    for (const database_root& root : database_roots)
        if (root.caption == caption)
            return &root;
    return nullptr;
}

QString database_folder()
{
    QString folder = local_path(database_path);
    // Callers append a folder word directly, so the result must end in exactly one added slash:
    // "/data/db" becomes "/data/db/", and a path that already ends in one is left as it is.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

QTreeWidget* side_tree(QWidget& owner, const char* name, const QString& colour)
{
    auto* tree = new QTreeWidget(&owner);
    tree->setObjectName(QLatin1String(name));
    tree->setHeaderHidden(true);
    tree->setStyleSheet(QStringLiteral("QTreeWidget { background-color: %1; }").arg(colour));
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(12);
    tree->setFont(font);
    return tree;
}

// A first root node with one child per text.
QTreeWidgetItem* insert_first_root(QTreeWidget& tree, const QString& caption)
{
    auto* root = new QTreeWidgetItem(QStringList{caption});
    // Inserting at position 0 turns the order of the calls round: the root inserted last stands on
    // top. The stack tree, filled from "New single layers" to "Substrates", therefore reads from
    // "Substrates" down. The tree takes ownership of the item.
    tree.insertTopLevelItem(0, root);
    return root;
}

void add_child(QTreeWidgetItem& parent, const QString& caption)
{
    parent.addChild(new QTreeWidgetItem(QStringList{caption}));
}

// The root's children: the folder's own "ls" files, then one node per subfolder with its "ls" files.
void add_folder_nodes(QTreeWidgetItem& root, const database_file_list& list, const QString& folder)
{
    // Files lying directly in the folder have an empty subfolder. The caption drops only the last
    // suffix, so "a.b.ls" shows as "a.b", and the drop handler appends ".ls" again to find the
    // file.
    for (const database_file_list::file& file : list.files)
        if (file.subfolder.isEmpty() && QFileInfo(file.path).suffix().compare(u"ls", Qt::CaseInsensitive) == 0)
            add_child(root, QFileInfo(file.path).completeBaseName());
    // Subfolders come from the disk and not from the list, so one without any "ls" file still gets
    // a node, just without children.
    for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto* node = new QTreeWidgetItem(QStringList{sub});
        root.addChild(node);
        for (const database_file_list::file& file : list.files)
            if (file.subfolder == sub && QFileInfo(file.path).suffix().compare(u"ls", Qt::CaseInsensitive) == 0)
                add_child(*node, QFileInfo(file.path).completeBaseName());
    }
}

// Counts the ancestors: a root is 0, a node below it 1, a file within a subfolder 2. The drop
// handlers choose their branch by this number.
int32_t node_level(const QTreeWidgetItem* node)
{
    int32_t level = 0;
    for (const QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        ++level;
    return level;
}

// Climbs until there is no parent; a root gives itself back. The node must not be null.
QTreeWidgetItem* root_item(QTreeWidgetItem* node)
{
    while (node->parent())
        node = node->parent();
    return node;
}


}  // namespace layer_stack_window_unit

namespace lsw = layer_stack_window_unit;

// ---- Database file lists ----

bool database_file_list::read(const QString& folder)
{
    // Emptied before the folder is tested, so a failed read leaves no files of an earlier folder
    // behind. update_layerstack_list counts on this, as it ignores the result.
    files.clear();
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    // The trees show only the "ls" files of this list; the "txt" files are needed by
    // hint_for_selection, which looks for one with the same base name.
    const QStringList patterns{QStringLiteral("*.ls"), QStringLiteral("*.txt"), QStringLiteral("*.bmp"),
                               QStringLiteral("*.ico")};
    for (const QFileInfo& info : dir.entryInfoList(patterns, QDir::Files, QDir::Name))
        files.push_back({QString(), info.filePath()});
    // Goes down one level only: files in folders below a subfolder are not listed. The subfolder's
    // bare name is kept with the file, since add_folder_nodes matches it against the node's
    // caption.
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QFileInfo& info : QDir(dir.filePath(sub)).entryInfoList(patterns, QDir::Files, QDir::Name))
            files.push_back({sub, info.filePath()});
    // True means that the folder exists, even when nothing in it matched the patterns.
    return true;
}

// ---- Building the window ----

void Tlayer_controller::build_stack_window()
{
    // The grid and the two trees get a gesture each, copied from this one, so that all three start
    // a drag after the same distance but are followed separately in eventFilter.
    grid_gesture_ = grid_drag_gesture(QApplication::startDragDistance());
    stacks_gesture_ = grid_gesture_;
    materials_gesture_ = grid_gesture_;

    stacks = lsw::side_tree(*this, "stacks", QStringLiteral("aqua"));
    materials = lsw::side_tree(*this, "materials", QStringLiteral("lime"));
    // Expects the window's own layout to be a vertical box that holds the grid. The grid is taken
    // out of it and put back between the trees in a horizontal row; removeWidget leaves the widget
    // itself alive.
    auto* column = qobject_cast<QVBoxLayout*>(layout());
    column->removeWidget(grid);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(stacks);
    // Only the grid has a stretch factor, so it takes all the width that the trees, fixed by
    // fit_side_trees, leave over.
    row->addWidget(grid, 1);
    row->addWidget(materials);
    column->addLayout(row);
    // Mouse events of an item view arrive at its viewport, not at the view itself, so the filters
    // go there, and eventFilter compares with viewport() accordingly.
    for (QTreeWidget* tree : std::initializer_list<QTreeWidget*>{stacks, materials})
        tree->viewport()->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    accept_drags(*grid->viewport());

    // The tool bar: the print buttons on the left, the list's buttons around the kind selection in
    // the middle, Exit on the right; the row's overflow menu takes what a narrow window cannot show.
    openbutton->hide();
    savebutton->hide();
    printerbutton->show();
    printersetupbutton->show();
    Type_selection->setFixedWidth(169);
    auto* bar = static_cast<QBoxLayout*>(Panel2->layout());
    // Empties the bar so that its controls can be added again in a new order. Deleting a layout
    // item does not delete the widget it held, so the buttons survive.
    while (QLayoutItem* item = bar->takeAt(0))
        delete item;
    bar->setContentsMargins(1, 0, 1, 0);
    // The gaps passed here and the margins of 1 set above are repeated as plain numbers in
    // centre_kind_selection. Changing one place without the other moves the selection off the
    // centre.
    const auto add = [bar](QWidget* control, int gap_after) {
        bar->addWidget(control);
        if (gap_after > 0)
            bar->addSpacing(gap_after);
    };
    add(openbutton, 0);
    add(savebutton, 0);
    add(printerbutton, 2);
    add(printersetupbutton, 0);
    // Starts with no width; centre_kind_selection widens it when the controls on the left are
    // narrower than those on the right. The layout owns the spacer, so this pointer holds only as
    // long as the bar keeps it.
    left_balance_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    bar->addSpacerItem(left_balance_);
    // This stretch and its twin after the list's buttons share the free width evenly, which
    // centres the middle group once the two balance spacers have made both sides equally wide.
    bar->addStretch(1);
    add(New_button, 2);
    add(Type_selection, 2);
    add(edit_button, 2);
    add(delete_button, 10);
    add(speedbutton2, 2);
    add(speedbutton3, 0);
    bar->addStretch(1);
    right_balance_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    bar->addSpacerItem(right_balance_);
    add(SpeedButton1, 0);
    centre_kind_selection();
    // The side trees take their share of the window's width as the tool bar follows it, and give
    // up width as the grid's columns widen to their texts.
    Panel2->installEventFilter(this);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (isVisible())
            fit_side_trees();
    });
    // The grid's scroll bars come and go as its rows and columns fill it, after the layout that
    // made them was done: the trees are fitted once more when it has settled.
    connect(grid->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int beyond) {
        // A maximum above 0 means that the columns no longer fit. The zero timer puts the fitting
        // off until the running layout is finished, and with this window as its context it does
        // not fire after the window is gone.
        if (beyond > 0 && isVisible())
            QTimer::singleShot(0, this, [this] { fit_side_trees(); });
    });

    // Some of these actions may be null, hence the test before hiding.
    for (QAction* hidden : std::initializer_list<QAction*>{Open1, Save1, SaveAs1, exportusingoldfileformat1, New1,
                                                           append_item, file_separator})
        if (hidden)
            hidden->setVisible(false);
    const auto item = [this](QMenu* menu, const QString& caption, auto&& command) {
        QAction* action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    const auto top_level = [this](const QString& caption, auto&& command) {
        QAction* action = MainMenu1->addAction(caption);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    // Remembers the menu's first action before anything is added. New items are all inserted in
    // front of it, so they stand above the old ones in the order of the calls below. In an empty
    // menu this is null, and insertAction then appends.
    QAction* first_file_item = File1->actions().value(0);
    const auto file_item = [&](const QString& caption, auto&& command) {
        auto* action = new QAction(caption, File1);
        File1->insertAction(first_file_item, action);
        connect(action, &QAction::triggered, this, command);
        return action;
    };
    Importlayerstackdefinition1 = file_item(QStringLiteral("Import layer stack definition"),
                                            [this] { import_layer_stack_definition(*this); set_grid(); });
    // The trees are read again after saving, so that a file written to the database folder shows
    // up in them.
    Savelayerstackdefinition1 = file_item(QStringLiteral("Save layer stack definition"), [this] {
        save_layer_stack_definition(*this);
        update_database_path();
    });
    SaveAsTextinclHS1 = file_item(QStringLiteral("Save As Text incl. HS"),
                                  [this] { save_as_text_including_halfspaces(*this); });
    SaveAsTextinclHS1->setVisible(false);
    Saveturningsuperlattices1 =
        file_item(QStringLiteral("Save layer stack definition, turning superlattices into thin films"),
                  [this] { save_turning_superlattices_into_thin_films(*this); });
    ExportDNS1 = file_item(QStringLiteral("Export DNS"), [this] { export_dns(*this); });
    auto* options = new QMenu(QStringLiteral("Options"), File1);
    File1->insertMenu(first_file_item, options);
    ParametersUvalue1 = item(options, QStringLiteral("Parameters U-value computation"), [] {});
    ParametersUvalue1->setEnabled(false);
    // A checkable action switches its own mark before triggered is sent. Setting the mark from the
    // flag afterwards keeps the two in step, and setChecked does not send triggered again.
    Usescatteringlossformula1 = item(options, QStringLiteral("Use scattering loss formula at all interfaces"), [this] {
        use_scattering_loss_formula = !use_scattering_loss_formula;
        Usescatteringlossformula1->setChecked(use_scattering_loss_formula);
    });
    Usescatteringlossformula1->setCheckable(true);
    Usescatteringlossformula1->setChecked(use_scattering_loss_formula);
    Setscatteringlossformula1 = item(options, QStringLiteral("Set scattering loss formula"),
                                     [this] { Setscatteringlossformula1Click(); });
    Check1 = top_level(QStringLiteral("&Check"), [this] { Update1Click(); });
    QMenu* manipulate = MainMenu1->addMenu(QStringLiteral("Manipulate"));
    Flippartoflayerstack1 = item(manipulate, QStringLiteral("Flip part of layer stack"), [this] {
        flip_part_of_layer_stack(*this);
        set_grid();
    });
    // Converts by a round trip: the stack is written to a temporary text file as a simple layer
    // list and read back from there. The import runs only if the export succeeded, and the
    // temporary file is removed in both cases.
    Convertsuperlattices1 = item(manipulate, QStringLiteral("Convert superlattices into normal layers"), [this] {
        const QString file = temporary_filename_in_user_folder();
        if (export_simple_layer_list_as_text(*this, file, false, false))
            import_text_as_stack(*this, file, false, true, false, 1.0f);
        QFile::remove(file);
        set_grid();
    });
    Updatelists1 = top_level(QStringLiteral("Update lists"), [this] { update_database_path(); });
    Fluctuation1 = top_level(QStringLiteral("Fluctuation"), [this] { Fluctuation1Click(); });
    QMenu* wizards = MainMenu1->addMenu(QStringLiteral("Wizards"));
    Panewizard1 = item(wizards, QStringLiteral("Pane wizard"), [this] { start_pane_wizard(); });
    Foilwizard1 = item(wizards, QStringLiteral("Foil wizard"), [this] { start_foil_wizard(); });
    Glasscoatingwizard1 = item(wizards, QStringLiteral("Glass coating wizard"), [this] { start_glass_coating_wizard(); });
    Screenprintwizard1 = item(wizards, QStringLiteral("Screenprint wizard"), [this] { start_screenprint_wizard(); });
    QMenu* actions = MainMenu1->addMenu(QStringLiteral("Actions"));
    Oceanexport1 = item(actions, QStringLiteral("Ocean export"), [this] { ocean_export(*this); });
    // The side trees as the database folder and the configuration are now.
    update_database_path();
}

void Tlayer_controller::showEvent(QShowEvent* event)
{
    // The trees are filled before the window grows, because fit_side_trees measures their captions
    // to find out how much width they need.
    update_database_path();
    Tgeneric_list::showEvent(event);
    grow_to_show_every_entry();
}

void Tlayer_controller::grow_to_show_every_entry()
{
    // Only a top-level window is resized; embedded in another widget, its size belongs to that
    // widget's layout.
    const QScreen* shown_on = screen();
    if (!grid || !isWindow() || !shown_on)
        return;
    // Settles the widths first, so that the grid's height and the state of its horizontal scroll
    // bar, both read below, belong to the current layout.
    fit_side_trees();
    const QHeaderView* header = grid->horizontalHeader();
    // The height at which no row has to be scrolled: all rows, the header if shown, the frame at
    // top and bottom and the horizontal scroll bar if there is one.
    const int needed = grid->verticalHeader()->length() + (header->isHidden() ? 0 : header->height()) +
                       2 * grid->frameWidth() +
                       (grid->horizontalScrollBar()->isVisible() ? grid->horizontalScrollBar()->height() : 0);
    const QRect room = shown_on->availableGeometry();
    // What title bar and borders add. It is taken off the screen's room below, so that the whole
    // framed window fits and not just its contents.
    const QSize frame = frameGeometry().size() - size();
    // Where the screen has room, the side trees keep their quarter each and the grid gets half of
    // what the window widens; where it has not, the trees give up width to the grid (fit_side_trees).
    const int beside_row = width() - contentsRect().width();
    // Twice the grid's need leaves it half of the row. If the grid needs 500, the row becomes
    // 1000, each tree gets up to 250 and the grid the other 500, unless the screen is narrower.
    const int grown_width = std::min(2 * grid_width_needed() + beside_row, room.width() - frame.width());
    // Adds just the height that is missing. With 420 needed, a grid of 300 and a window of 500,
    // the window goes to 620; a grid that is already tall enough adds 0.
    const int grown_height = std::min(height() + std::max(needed - grid->height(), 0), room.height() - frame.height());
    // Grows and never shrinks: if only one direction has to grow, the maximum in the resize keeps
    // the present size in the other.
    if (grown_width > width() || grown_height > height()) {
        resize(std::max(width(), grown_width), std::max(height(), grown_height));
        fit_side_trees();
        // Grown beyond the screen's right or bottom edge, the window moves into it.
        const QRect placed = frameGeometry();
        // QRect::right() is left + width - 1, hence the + 1: with the room ending at 1919, a frame
        // 800 wide moves to 1120 and ends at 1919 too. The maximum keeps the left and top edges on
        // the screen when the window is larger than the room.
        move(placed.right() > room.right() ? std::max(room.left(), room.right() - placed.width() + 1) : x(),
             placed.bottom() > room.bottom() ? std::max(room.top(), room.bottom() - placed.height() + 1) : y());
    }
    // Made current while the grid was narrower, a cell to the right scrolled it sideways: the
    // window opens at the grid's first column.
    grid->horizontalScrollBar()->setValue(0);
}

// The width at which the grid needs no horizontal scrolling: columns, row header, both frame edges
// and the vertical scroll bar while it shows. It shapes both the window's width and what the trees
// may take.
int Tlayer_controller::grid_width_needed() const
{
    const QHeaderView* rows = grid->verticalHeader();
    return grid->horizontalHeader()->length() + (rows->isHidden() ? 0 : rows->width()) + 2 * grid->frameWidth() +
           (grid->verticalScrollBar()->isVisible() ? grid->verticalScrollBar()->width() : 0);
}

void Tlayer_controller::fit_side_trees()
{
    // A tree needs its shown captions whole, beside a scroll bar for when its nodes are opened.
    const auto readable = [](const QTreeWidget& tree) {
        // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView, hence the
        // cast; the call is virtual and still reaches the tree's own version.
        return static_cast<const QAbstractItemView&>(tree).sizeHintForColumn(0) + 2 * tree.frameWidth() +
               tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tree);
    };
    // The trees and the grid share the row, which spans the window's contents. The trees share
    // what the grid leaves evenly, at most a quarter of the row each; a tree that needs more than
    // its half for its captions takes that from the other's half, not from the grid's.
    const int row = contentsRect().width();
    const int quarter = row / 4;
    // Becomes 0, not negative, when the grid alone would fill the row; the trees then fall back to
    // their least widths and the grid scrolls.
    const int room = std::max(row - grid_width_needed(), 0);
    // Capped at a quarter because std::clamp below requires its lower bound not to exceed its
    // upper one.
    const int stacks_least = std::min(quarter, readable(*stacks));
    const int materials_least = std::min(quarter, readable(*materials));
    const auto width_beside = [room, quarter](int least, int other_least) {
        // Row 1000, grid 700: room is 300 and a quarter 250. If the captions need 180 and 100, the
        // first tree gets 150 raised to 180, and the second min(150, 300 - 180) = 120. Together
        // they use exactly the 300, and the grid keeps its 700.
        return std::clamp(std::min(room / 2, room - std::max(room / 2, other_least)), least, quarter);
    };
    const int stacks_width = width_beside(stacks_least, materials_least);
    const int materials_width = width_beside(materials_least, stacks_least);
    const auto fixed_at = [](const QWidget& tree, int width) {
        return tree.minimumWidth() == width && tree.maximumWidth() == width;
    };
    // Stops when nothing would change. The method is called from resizes, column changes and
    // painting, and setting the widths again would start another layout round from there.
    if (fixed_at(*stacks, stacks_width) && fixed_at(*materials, materials_width))
        return;
    stacks->setFixedWidth(stacks_width);
    materials->setFixedWidth(materials_width);
    // Carries out the new layout at once, since grow_to_show_every_entry measures the grid
    // directly after this call.
    layout()->activate();
}

// Centres Type_selection in the bar by padding the narrower side with its balance spacer, as the
// stretches alone would centre the whole group of buttons around it.
void Tlayer_controller::centre_kind_selection()
{
    const auto width = [](const QWidget* control) {
        // Hidden controls take no room in the layout and count as 0. The others get their size
        // hint within their limits, which for the selection gives its fixed width.
        return control->isHidden() ? 0
                                   : std::clamp(control->sizeHint().width(), control->minimumWidth(),
                                                control->maximumWidth());
    };
    const int left = width(printerbutton) + 2 + width(printersetupbutton) + width(New_button) + 2;
    const int right = 2 + width(edit_button) + 2 + width(delete_button) + 10 + width(speedbutton2) + 2 +
                      width(speedbutton3) + width(SpeedButton1);
    // Only one side is padded: with 100 on the left and 160 on the right, the left spacer gets 60
    // and the right one 0 before the odd pixel is considered.
    const int left_room = std::max(right - left, 0);
    // An odd pixel of the stretches goes to the right, so that the selection starts at half the rest.
    const int stretched = Panel2->contentsRect().width() - 2 - width(Type_selection) - std::max(left, right) * 2;
    // In a bar 800 wide with a selection of 169 and a wider side of 160, 800 - 2 - 169 - 320
    // leaves 309. The odd pixel goes into the right spacer and both stretches get 154, so the
    // selection starts at 315, half of 631 rounded down.
    const int right_room = std::max(left - right, 0) + (stretched > 0 ? stretched % 2 : 0);
    // dopaint comes through here on each redraw; without this exit every one of them would lay the
    // bar out again.
    if (left_balance_->sizeHint().width() == left_room && right_balance_->sizeHint().width() == right_room)
        return;
    left_balance_->changeSize(left_room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    right_balance_->changeSize(right_room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A layout does not notice changeSize on a spacer by itself, so it has to be invalidated
    // before it is activated.
    Panel2->layout()->invalidate();
    Panel2->layout()->activate();
}

void Tlayer_controller::dopaint()
{
    // The setup button's caption follows the language.
    centre_kind_selection();
    fit_side_trees();
    Tgeneric_list::dopaint();
}

void Tlayer_controller::Update1Click()
{
    // The inherited update comes first, then the layer list is prepared; a preparation that fails
    // is reported here and changes nothing else in this method.
    Tgeneric_list::Update1Click();
    if (!prepare_layer_list(true))
        show_message(QStringLiteral("Error in preparation of layer stack"));
}

// ---- The side trees ----

void Tlayer_controller::update_database_path()
{
    // Needs both a database path and a finished window, so calls that come too early do nothing.
    // Otherwise both trees are rebuilt from scratch: node pointers, opened nodes and the current
    // node do not outlast this call.
    if (database_path.isEmpty() || !window_built())
        return;
    stacks->clear();
    QTreeWidgetItem* singles = lsw::insert_first_root(*stacks, lsw::new_single_layers);
    // An empty kind is a divider in the list of kinds and is drawn as a line of underscores.
    // Dropping that line creates no layer, as stacksEndDrag accepts only captions found among the
    // kinds.
    for (const QString& kind : type_selection_texts)
        lsw::add_child(*singles, kind.isEmpty() ? QStringLiteral("_________________") : kind);
    // The order of these two calls sets the order of the roots, since each new root goes in above
    // the ones before it.
    update_layerstack_list();
    update_substrate_list();

    materials->clear();
    if (the_df_list) {
        QTreeWidgetItem* in_database = lsw::insert_first_root(*materials, lsw::materials_in_database);
        for (const QString& name : the_df_list->database_material_names())
            lsw::add_child(*in_database, name);
        QTreeWidgetItem* configuration = lsw::insert_first_root(*materials, lsw::materials_in_configuration);
        // The children must stay in the order of the list without gaps: materialsEndDrag takes a
        // child's index as the index of the material.
        for (int32_t i = 0; i < the_df_list->material_count(); ++i)
            lsw::add_child(*configuration, the_df_list->material_at(i)->name());
    }
}

bool Tlayer_controller::update_layerstack_list()
{
    const QString folder = lsw::database_folder() + QStringLiteral("coatings");
    layerstack_list.read(folder);
    // The "Coatings" root appears only if at least one listed file lies directly in the folder.
    // Files in subfolders alone do not bring it up, though layerstack_list still holds them for
    // exist_file.
    const bool own_files = std::any_of(layerstack_list.files.begin(), layerstack_list.files.end(),
                                       [](const database_file_list::file& f) { return f.subfolder.isEmpty(); });
    if (own_files)
        lsw::add_folder_nodes(*lsw::insert_first_root(*stacks, lsw::coatings), layerstack_list, folder);
    return own_files;
}

bool Tlayer_controller::update_substrate_list()
{
    if (the_stacks) {
        QTreeWidgetItem* root = lsw::insert_first_root(*stacks, lsw::stacks_in_configuration);
        // A node's position is the index of its stack, which stacksEndDrag uses to find the stack
        // again, so nothing else may be added under this root.
        for (int32_t i = 0; i < the_stacks->count(); ++i)
            lsw::add_child(*root, the_stacks->stack(i)->name());
    }
    bool held_files = false;
    substrate_list.files.clear();
    // Gases, foils, panes and substrates, inserted in this order, appear from top to bottom as
    // Substrates, Panes, Foils, Gases. Coatings are left to update_layerstack_list.
    for (const lsw::database_root& kind : {lsw::database_roots[3], lsw::database_roots[4], lsw::database_roots[2], lsw::database_roots[1]}) {
        const QString folder = lsw::database_folder() + QLatin1String(kind.folder);
        database_file_list files;
        // A kind whose folder does not exist gets no root at all.
        if (!files.read(folder))
            continue;
        const bool own_files = std::any_of(files.files.begin(), files.files.end(),
                                           [](const database_file_list::file& f) { return f.subfolder.isEmpty(); });
        if (kind.caption != QStringLiteral("Gases"))
            held_files = own_files;
        lsw::add_folder_nodes(*lsw::insert_first_root(*stacks, kind.caption), files, folder);
        // The files of all four kinds are gathered in one list, which exist_file searches when
        // ident is 0.
        substrate_list.files.insert(substrate_list.files.end(), files.files.begin(), files.files.end());
    }
    return held_files;
}

// Looks for a file by base name and suffix, among the substrate kinds for ident 0 and among the
// coatings otherwise. The name must match in case, the suffix need not. On failure fn keeps its
// old value.
bool Tlayer_controller::exist_file(const QString& name, const QString& typ, int32_t ident, QString& fn) const
{
    const database_file_list& list = ident == 0 ? substrate_list : layerstack_list;
    bool found = false;
    for (const database_file_list::file& file : list.files) {
        const QFileInfo info(file.path);
        if (info.completeBaseName() == name && info.suffix().compare(typ, Qt::CaseInsensitive) == 0) {
            // The search goes on after a hit, so if several folders hold a file of the same name,
            // the last one in the list wins.
            fn = file.path;
            found = true;
        }
    }
    return found;
}

// The hint is the first line of the "txt" file that has the entry's base name; it is empty when
// there is no such file or it cannot be opened.
QString Tlayer_controller::hint_for_selection(const QString& name, int32_t ident) const
{
    QString file_name;
    if (!exist_file(name, QStringLiteral("txt"), ident, file_name))
        return QString();
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QTextStream(&file).readLine();
}

// ---- Drags and drops ----

int32_t Tlayer_controller::entry_row_at(int32_t y) const
{
    // rowAt counts from 0 and gives -1 where there is no row, so adding 1 turns "no row" into 0. A
    // point in the third row gives 3, and the entry is then entry(2).
    const int row = grid->rowAt(y) + 1;
    return row >= 1 && row <= count() ? row : 0;
}

bool Tlayer_controller::eventFilter(QObject* watched, QEvent* event)
{
    // The resize is only observed: the code goes on, and the event reaches the base class and the
    // bar as usual.
    if (Panel2 && watched == Panel2 && event->type() == QEvent::Resize) {
        fit_side_trees();
        request_redraw();
    }
    // The gesture is shown each event of the viewport and answers true at the one that starts a
    // drag. run_drag returns when the drag is over, with the target and the position, and the
    // event is then consumed.
    if (grid && watched == grid->viewport() && grid_gesture_.begins(*event)) {
        store_cell();
        const drag_end end = run_drag(*grid, lsw::tree_drag_format, QByteArray());
        gridEndDrag(end.target, end.x, end.y);
        return true;
    }
    for (QTreeWidget* tree : std::initializer_list<QTreeWidget*>{stacks, materials})
        if (tree && watched == tree->viewport()
            && (tree == stacks ? stacks_gesture_ : materials_gesture_).begins(*event)) {
            drag_tree_node(*tree);
            return true;
        }
    return Tgeneric_list::eventFilter(watched, event);
}

void Tlayer_controller::drag_tree_node(QTreeWidget& tree)
{
    if (!tree.currentItem())
        return;
    const drag_end end = run_drag(tree, lsw::tree_drag_format, tree.currentItem()->text(0).toUtf8());
    // The payload is not read back here: each handler takes the tree's current node again,
    // together with the widget and the position where the drag ended.
    if (&tree == stacks)
        stacksEndDrag(end.target, end.x, end.y);
    else
        materialsEndDrag(end.target, end.x, end.y);
}

void Tlayer_controller::gridMouseDown(int32_t row, int32_t column, Qt::MouseButton button)
{
    Tgeneric_list::gridMouseDown(row, column, button);
}

void Tlayer_controller::gridEndDrag(QObject* target, int32_t x, int32_t y)
{
    // What was dragged is the entry of the current grid row; the position of the drop plays no
    // part for this source.
    generic_layer* dragged = entry(grid_row - 1);
    if (!dragged || !target)
        return;
    // With a list of stacks, the layer is numbered by that list; without one, the number is this
    // stack's offset plus the zero-based row.
    const int32_t layer_number = the_stacks ? the_stacks->layer_index(dragged) : my_offset() + grid_row - 1;
    const int32_t parameters = dragged->no_of_fit_parameters();
    if (auto* fits = grid_drop_target<fit_parameter_grid_drop_target>(target)) {
        // Parameters are numbered from 1, and the drop adds one fit parameter for each of them. A
        // layer without any adds nothing, but the target is still repainted.
        for (int32_t p = 1; p <= parameters; ++p)
            fits->fit_parameter_list().new_fit_parameter(2, layer_number, -1, -1, p);
        fits->fit_parameter_list().repaint_grid();
    }
    if (auto* page = grid_drop_target<view_page_drop_target>(target)) {
        // A page that cannot bind the first parameter has said why; the others would only repeat it.
        for (int32_t p = 1; p <= parameters; ++p) {
            // The item must be added first, since set_layer_parameter_of_last binds the parameter
            // to the newest item of the page.
            page->new_item(QStringLiteral("Parameter view"));
            if (!page->set_layer_parameter_of_last(layer_number, p))
                break;
        }
        page->repaint_view_grid();
    }
    (void)x;
    (void)y;
}

void Tlayer_controller::import_database_layer(const QString& file, bool ask_inverse)
{
    // The question comes up only for kinds whose table row asks for it; gases and foils are
    // imported as they are, without a dialog.
    const bool inverse = ask_inverse && ask_yes_no(QStringLiteral("Inverse?"));
    import_text_as_stack(*this, file, inverse, false, false, 1.0f);
}

// Turns a dropped node into a change of this stack: a kind makes a new layer, a stack of the
// configuration becomes a sublayer, and a file of the database is imported. Drops outside this
// grid's viewport or not on an entry are ignored.
void Tlayer_controller::stacksEndDrag(QObject* target, int32_t x, int32_t y)
{
    QTreeWidgetItem* node = stacks->currentItem();
    if (!node || !grid || target != grid->viewport())
        return;
    const int32_t row = entry_row_at(y);
    if (row == 0)
        return;
    (void)x;
    // The row under the pointer becomes the current one before anything is added, because new_item
    // and the import are not told a row themselves.
    grid_row = row;
    const int32_t level = lsw::node_level(node);
    const QString root = lsw::root_item(node)->text(0);
    if (level == 1) {
        if (root == lsw::new_single_layers) {
            if (type_selection_texts.contains(node->text(0)) && !node->text(0).isEmpty())
                new_item(node->text(0));
        } else if (root == lsw::stacks_in_configuration) {
            // The child's index leads to the stack, not its name, so stacks with equal names are
            // still told apart.
            if (the_stacks)
                if (Tlayer_controller* other = the_stacks->stack(lsw::root_item(node)->indexOfChild(node)))
                    add_sublayer(row, other);
        } else if (const lsw::database_root* kind = lsw::root_of(root)) {
            // The path is rebuilt from the captions: the node "clear" under "Panes" becomes the
            // database folder followed by "panes/clear.ls". At level 2 the subfolder's caption is
            // put in between.
            import_database_layer(lsw::database_folder() + QLatin1String(kind->folder) + u'/' + node->text(0)
                                      + QStringLiteral(".ls"),
                                  kind->ask_inverse);
        }
    } else if (level == 2) {
        if (const lsw::database_root* kind = lsw::root_of(root))
            import_database_layer(lsw::database_folder() + QLatin1String(kind->folder) + u'/' + node->parent()->text(0)
                                      + u'/' + node->text(0) + QStringLiteral(".ls"),
                                  kind->ask_inverse);
    }
    set_grid();
}

void Tlayer_controller::materialsEndDrag(QObject* target, int32_t x, int32_t y)
{
    QTreeWidgetItem* node = materials->currentItem();
    // Only nodes directly below a root name a material; a dropped root is ignored, as is a drop
    // while there is no material list.
    if (!node || !grid || target != grid->viewport() || !the_df_list || lsw::node_level(node) != 1)
        return;
    (void)x;
    const int32_t row = entry_row_at(y);
    // Only simple_layer entries carry a material of their own, so drops on other entries, such as
    // included stacks, change nothing.
    auto* layer = dynamic_cast<simple_layer*>(entry(row - 1));
    if (!layer)
        return;
    grid_row = row;
    const QString root = lsw::root_item(node)->text(0);
    generic_keldo_object* material = nullptr;
    if (root == lsw::materials_in_configuration) {
        // Materials of the configuration are found by position, which keeps two with the same name
        // apart; those of the database are looked up by name below.
        material = the_df_list->material_at(lsw::root_item(node)->indexOfChild(node));
    } else if (root == lsw::materials_in_database) {
        bool check = false;
        material = the_df_list->pointer_to_df(node->text(0), check, false);
    }
    // If no material was found, the layer keeps the one it has.
    if (material)
        layer->df_ptr = material;
    set_grid();
}

// Does for a stack given by the caller what stacksEndDrag does for a node of the configuration.
// Only the height of the point counts, so the first coordinate is unnamed.
void Tlayer_controller::include_layer_stack_at(int32_t, int32_t y, Tlayer_controller& stack)
{
    const int32_t row = entry_row_at(y);
    if (row == 0)
        return;
    grid_row = row;
    add_sublayer(row, &stack);
    set_grid();
}

void Tlayer_controller::set_simple_layer_material_at(int32_t, int32_t y, generic_keldo_object& material)
{
    // The layer refers to the material itself and gets no copy. The grid is not redrawn here;
    // repaint_stack_grid does that separately.
    if (auto* layer = dynamic_cast<simple_layer*>(entry(entry_row_at(y) - 1)))
        layer->df_ptr = &material;
}

void Tlayer_controller::repaint_stack_grid()
{
    set_grid();
}

// ---- Keys ----

void Tlayer_controller::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    // F4 and F5 belong to the grid only while it has the focus. Setting key to 0, which the caller
    // sees through the reference, marks the key as used up.
    if (grid && grid->hasFocus() && (key == Qt::Key_F4 || key == Qt::Key_F5)) {
        gridKeyDown(key, shift);
        key = 0;
        return;
    }
    Tgeneric_list::process_key_input(key, shift);
}

void Tlayer_controller::gridKeyDown(int key, Qt::KeyboardModifiers shift)
{
    store_cell();
    generic_layer* current = entry(grid_row - 1);
    // Other modifier bits, such as the one for the keypad, are masked out first, so that the
    // comparison below catches Alt held alone. Alt+F4 closes windows on common desktops and must
    // not change a layer.
    const Qt::KeyboardModifiers held = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!current || held == Qt::AltModifier || (key != Qt::Key_F4 && key != Qt::Key_F5))
        return;
    if (grid_col == lsw::coherence_column) {
        if (auto* layer = dynamic_cast<simple_layer*>(current)) {
            // F4 and F5 act alike in this column: both switch the coherence over. The two special
            // kinds below correct the result afterwards.
            layer->coherent = !layer->coherent;
            if (dynamic_cast<scattering_layer*>(layer) && layer->coherent) {
                // A scattering layer that was just made coherent is set back at once, so for this
                // kind the key ends in a message and an unchanged value.
                layer->coherent = false;
                show_message(
                    QStringLiteral("Scattering layers must be incoherent at present - sorry, you have no choice here!"));
            }
            if (auto* plate = dynamic_cast<Plate_measured*>(layer)) {
                // For a measured plate the key turns the plate round instead. Its coherence,
                // switched above, is set to true again whatever it was.
                plate->flipped = !plate->flipped;
                plate->coherent = true;
            }
        } else if (auto* included = dynamic_cast<sub_layer_stack*>(current)) {
            included->inverted = !included->inverted;
        }
    } else if (grid_col == lsw::material_column) {
        // step_material marks the change and redraws by itself, so the common ending below is
        // skipped.
        step_material(grid_row - 1, key == Qt::Key_F4);
        return;
    }
    data_changed = true;
    set_grid();
    update_my_tree_node();
}

void Tlayer_controller::step_material(int32_t index, bool forward)
{
    auto* layer = dynamic_cast<simple_layer*>(entry(index));
    // The count must be above 0, since the step below divides by it.
    if (layer && the_df_list && the_df_list->material_count() > 0) {
        const int32_t n = the_df_list->material_count();
        const int32_t position = the_df_list->index_of(layer->df_ptr);
        // Steps round the list: with 3 materials, forward from 2 gives 0 and back from 0 gives 2.
        // A position of -1, for a material not in the list, leads forward to 0 and back to the
        // last one.
        const int32_t next = forward ? (position + 1) % n : (position <= 0 ? n - 1 : position - 1);
        layer->df_ptr = the_df_list->material_at(next);
    }
    data_changed = true;
    set_grid();
    update_my_tree_node();
}

// ---- Commands ----

void Tlayer_controller::Setscatteringlossformula1Click()
{
    Tgradient_parameter_dialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Formula parameters"));
    dialog.formula_label->setText(QStringLiteral("Y(X,Z,C1,...,C6)="));
    dialog.explanation1->clear();
    dialog.explanation2->setText(QStringLiteral("Z refers to the depth within the layer stack, measured in nm."));
    dialog.explanation3->clear();
    // The dialog works on this set of values, and the window's own settings are written only after
    // it was accepted, so cancelling leaves formula, values and names as they were.
    formula_parameters parameters{scattering_loss_formula, scattering_loss_parameter_value,
                                  scattering_loss_parameter_name};
    if (!edit_formula_parameters(dialog, parameters))
        return;
    scattering_loss_formula = parameters.formula;
    scattering_loss_parameter_value = parameters.values;
    scattering_loss_parameter_name = parameters.names;
    data_changed = true;
}

void Tlayer_controller::Fluctuation1Click()
{
    store_cell();
    auto* edited = dynamic_cast<simple_layer*>(entry(grid_row - 1));
    if (!edited || !edited->edit_fluctuation())
        return;
    // The edited layer serves as the pattern: its three fluctuation settings go to the other thin
    // films of the stack. Layers of other types keep theirs, even if the edited layer is itself
    // not a thin film.
    for (generic_layer* other : entries_top_down())
        if (auto* film = dynamic_cast<simple_layer*>(other);
            film && film != edited && film->type_id == layer_type::thin_film) {
            film->fl_variation_range = edited->fl_variation_range;
            film->fl_type = edited->fl_type;
            film->fl_range_type = edited->fl_range_type;
        }
    set_grid();
}

void Tlayer_controller::divide_all_measured_plate_spectra_by_100()
{
    for (generic_layer* layer : entries_top_down()) {
        // An inverted coating stands for another layer, so the division goes to that original.
        // Only the loop's own pointer is changed; the stack keeps its entry.
        if (auto* inverted = dynamic_cast<inverted_measured_coating*>(layer))
            layer = inverted->the_original;
        auto* plate = dynamic_cast<Plate_measured*>(layer);
        // Glass_coating is also reached by the cast to Plate_measured and has to be excluded
        // explicitly, so its spectra keep their values.
        if (plate && !dynamic_cast<Glass_coating*>(plate))
            plate->divide_measured_spectra_by_100();
    }
}

// ---- Wizard launchers ----

void Tlayer_controller::start_pane_wizard_for_indexed_layer(int32_t row)
{
    // Takes a row counted from 1, like grid_row, and makes it current, because the wizard works on
    // the current row.
    grid_row = row;
    start_pane_wizard();
}

void Tlayer_controller::start_pane_wizard()
{
    auto* layer = dynamic_cast<simple_layer*>(entry(grid_row - 1));
    if (!layer)
        return;
    if (layer->coherent) {
        show_message(QStringLiteral("Pane wizard only applicable to incoherent layers"));
        return;
    }
    // Built at the first use and kept, so later runs get the same wizard object again.
    if (!the_pane_wizard)
        the_pane_wizard = new Tpane_wizard(this);
    // The wizard's inversion window reaches the database through the materials list's browser.
    if (auto* list = dynamic_cast<Tdf_list*>(the_df_list))
        if (auto* folder = dynamic_cast<material_folder_database*>(list->my_DF_Database.get()))
            DF_Database = &folder->browser();
    // The wizard object outlives a run, so the result of the last one must be wiped; otherwise a
    // cancelled run would be taken for a successful one.
    the_pane_wizard->valid_result = false;
    the_pane_wizard->run();
    if (the_pane_wizard->valid_result && the_df_list) {
        bool check = false;
        // The material is looked up in this configuration's list by the name of the wizard's
        // material, instead of linking the layer to the wizard's own object.
        layer->df_ptr = the_df_list->pointer_to_df(the_pane_wizard->my_permivo->the_df->name(), check, false);
        layer->thickness = float(the_pane_wizard->my_permivo->thickness * 0.0001);
        // The export is handed only the controller, so the layer must hold its new material and
        // thickness by now.
        export_layer_as_pane(*this);
    }
    set_grid();
}

void Tlayer_controller::start_foil_wizard()
{
    // An empty row ends quietly; the message below is meant for entries of an unsuitable type.
    if (!entry(grid_row - 1))
        return;
    auto* layer = dynamic_cast<simple_layer*>(entry(grid_row - 1));
    if (!layer) {
        show_message(QStringLiteral("Foil wizard not applicable to this type of layer"));
        return;
    }
    if (layer->coherent) {
        show_message(QStringLiteral("Foil wizard only applicable to incoherent layers"));
        return;
    }
    if (!the_foil_wizard)
        the_foil_wizard = new Tfoil_wizard(this);
    the_foil_wizard->my_database = database_path;
    the_foil_wizard->valid_result = false;
    the_foil_wizard->run();
    if (the_foil_wizard->valid_result) {
        // The factor brings the wizard's number to the layer's scale: 500000 becomes 50. The
        // screenprint wizard counts differently and uses 0.1.
        layer->thickness = the_foil_wizard->thickness * 0.0001f;
        // Creating the material also links it to the layer. If that fails, nothing is exported,
        // while the new thickness stays.
        if (new_database_material(*the_foil_wizard->my_imported_df, *layer, QStringLiteral("New foil material")))
            export_layer_as_foil(*this);
    }
    set_grid();
}

void Tlayer_controller::start_glass_coating_wizard()
{
    if (!entry(grid_row - 1))
        return;
    auto* coating = dynamic_cast<Glass_coating*>(entry(grid_row - 1));
    if (!coating) {
        show_message(QStringLiteral("Error!\n\rGlass coating wizard only applicable to objects of type "
                                    "\"Glass coating (measured)!\""));
        return;
    }
    if (!the_glass_coating_wizard)
        the_glass_coating_wizard = new Tglass_coating_wizard(this);
    // The wizard is given the coating itself, so no values are copied back afterwards; what
    // remains is to rescale the graphs and to export.
    the_glass_coating_wizard->my_coating = coating;
    the_glass_coating_wizard->valid_result = false;
    the_glass_coating_wizard->run();
    if (the_glass_coating_wizard->valid_result) {
        // A coating may have no measured data yet, in which case there is nothing to scale.
        if (coating->my_data)
            coating->my_data->auto_scale_graphics(true, true);
        export_layer_as_coating(*this);
    }
    set_grid();
}

void Tlayer_controller::start_screenprint_wizard()
{
    auto* print = dynamic_cast<screen_print*>(entry(grid_row - 1));
    if (!print) {
        show_message(QStringLiteral(
            "Screenprint wizard not applicable to this type of layer - please select a screenprint layer!"));
        return;
    }
    if (print->coherent) {
        show_message(QStringLiteral("Screenprint wizard only applicable to incoherent layers"));
        return;
    }
    if (!the_screenprint_wizard)
        the_screenprint_wizard = new Tscreenprint_wizard(this);
    the_screenprint_wizard->my_database = database_path;
    the_screenprint_wizard->valid_result = false;
    the_screenprint_wizard->run();
    if (the_screenprint_wizard->valid_result) {
        // Scaled by 0.1, so 120 from the wizard becomes a thickness of 12.
        print->thickness = the_screenprint_wizard->default_thickness * 0.1f;
        if (new_database_material(*the_screenprint_wizard->my_imported_df, *print,
                                  QStringLiteral("New screenprint material")))
            export_layer_as_screenprint(*this);
    }
    set_grid();
}

// Turns a wizard's imported curves into a material of the list, links it to the layer, asks for a
// name and exports it. Returns null if there is no Tdf_list or it took no new item; the layer then
// keeps its material.
generic_keldo_object* Tlayer_controller::new_database_material(const generic_keldo_object& values, simple_layer& layer,
                                                             const QString& comment)
{
    auto* list = dynamic_cast<Tdf_list*>(the_df_list);
    if (!list)
        return nullptr;
    // Whether new_item worked is judged by the count alone. If it grew, the new material is
    // expected at the end of the list, where it is fetched below.
    const int32_t before = list->count();
    list->new_item(QStringLiteral("Imported dielectric function"));
    if (list->count() == before)
        return nullptr;
    generic_keldo_object* material = list->item(list->count() - 1);
    with_material(material, [&](auto& target) {
        // The cast only serves to let with_material accept the source; the copying reads from it
        // and changes nothing there.
        return with_material(const_cast<generic_keldo_object*>(&values), [&](auto& source) {
            // Range, number of points and unit are set before the two curves, whose values only
            // make sense on that grid of points.
            target.set_range(source.min, source.max, source.no_points, source.spectral_unit);
            target.real_data = source.real_data;
            target.imag_data = source.imag_data;
            return true;
        });
    });
    material->direct_plot_on_paint = true;
    layer.df_ptr = material;
    QString name = QStringLiteral("---");
    // The answer of the dialog itself is not examined: the material is renamed to whatever name
    // holds afterwards, starting from "---".
    dialogs().input_box(QStringLiteral("New material in database"), QStringLiteral("Enter the name of the new material: "),
                        name);
    rename_object(*material, name);
    // Export needs a folder database behind the list; with another kind the material stays in the
    // configuration alone. The renaming comes before it, so that the material is exported under
    // its new name.
    if (auto* folder = dynamic_cast<material_folder_database*>(list->my_DF_Database.get()))
        folder->database_export_single(list->count() - 1, QStringLiteral("Export"), true, comment);
    // The list goes first, because the window's own update fills the materials tree with the names
    // the list reports.
    list->update_database_path();
    update_database_path();
    return material;
}
