/*
 * Builds the operator window of a coating line and runs its cycle of measuring and display. The
 * constructor creates the tool bar, pages and menus; FormCreate then sets the start values, runs
 * the base form's start, loads the current product and goes online or offline. While online, each
 * tick of Timer1 updates the line's status, takes in new results, redraws the graph and reacts to
 * a change of product. Whether Timer1 is active is the sole record of being online, so go_online,
 * go_offline and the tick must keep it right. Menu entries are found by their path, such as
 * "Settings/Color scheme", which ties the menu tree, the handlers and the ticks together. Closing
 * stops the timers before the product settings and the password are saved.
 */
#include "frontend/tovra_main.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/line_image.h"
#include "coating_line/manual_value_insertion_dialog.h"
#include "coating_line/operator_entries.h"
#include "coating_line/operator_vocabulary.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_tab.h"
#include "engine/password_files.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/main_form.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "foundation/wrapping_row_layout.h"
#include "objects/model_flags.h"
#include "objects/object_printing.h"
#include "views/report_w.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// The height of the tool bar's buttons and boxes: a line of them fits its 26 px.
constexpr int tool_bar_control_height = 24;

// Makes a label that looks like a raised panel. The background has to be filled automatically, or
// the window colour that show_online_state puts into the palette would not be seen.
QLabel* panel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    return label;
}

// The bitmap with every white pixel transparent.
QImage transparent_white(const QString& file_name)
{
    // A missing or unreadable bitmap yields a null image, which is handed back as it is.
    QImage image(file_name);
    if (image.isNull())
        return image;
    // The conversion gives each pixel 32 bits with an alpha channel. The cast of a scan line to
    // QRgb below is valid only for such a format, whatever depth the file has.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The comparison masks out alpha and looks at the colour alone. Only pure white is cleared:
    // 0xFFFFFFFF becomes 0, while a near white such as 0xFFFEFFFF stays opaque.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0xFFFFFF)
                line[x] = 0;
    }
    return image;
}

// The page is created without a parent; it gets one, and with it an owner, when build_pages
// inserts it into PageControl.
QWidget* plain_page(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

// Writing and reading the device parameters share this sheet name, so that what was written is
// found again.
const QString deposition_devices_sheet = QStringLiteral("Deposition devices");

// The menu tree below the base form's "File", "Update" and "Help": every entry by its path.
const char* const menu_tree[] = {
    "File/Setup printer",
    "File/Exit",
    "Actions/Clean folders",
    "Actions/Clear database",
    "Actions/Show messages",
    "Actions/Delete selected record",
    "Actions/Remove old database records",
    "Actions/Generate new database",
    "Actions/Clone selected product",
    "Actions/Set target values",
    "Actions/Login to modify product",
    "Actions/Logout after modifying product",
    "Actions/Change password",
    "Actions/Open workbook",
    "Actions/Show operator windows",
    "Actions/POI info",
    "Actions/Re-run pane",
    "Actions/Database backup",
    "Copy graph",
    "Print",
    "Settings/Objects",
    "Settings/Deposition device parameters/Write to workbook",
    "Settings/Deposition device parameters/Open workbook",
    "Settings/Deposition device parameters/Read from workbook",
    "Settings/History",
    "Settings/Profiles",
    "Settings/Spectra",
    "Settings/Operator display/1",
    "Settings/Operator display/2",
    "Settings/Operator display/3",
    "Settings/Operator display/4",
    "Settings/Operator display/5",
    "Settings/Operator display/6",
    "Settings/Operator display/Clone operator page",
    "Settings/Operator display/Use always global averaging",
    "Settings/Statistics graphs",
    "Settings/Analysis method/Set index",
    "Settings/Analysis method/Load from directory",
    "Settings/Analysis method/Save to directory",
    "Settings/Analysis method/Load from SQL database table",
    "Settings/Analysis method/Save to SQL database table",
    "Settings/Statistical specifications",
    "Settings/Set TOVRA database path",
    "Settings/Set TOVRA OLE server",
    "Settings/Automatic database backup",
    "Settings/Default database backup format",
    "Settings/Number of database records to be kept at midnite cleaning",
    "Settings/Archive/Set external directory",
    "Settings/Archive/Archive files using date of measurement",
    "Settings/Archive/Save database history to archive",
    "Settings/Archive/Save scan files to archive",
    "Settings/Archive/Save result files to archive",
    "Settings/Optoplex Corona connection string",
    "Settings/SQL export of results",
    "Settings/Customized SQL export: Items",
    "Settings/Prediction/Trigger",
    "Settings/Prediction/ZUNA configuration",
    "Settings/Inspection",
    "Settings/Color scheme",
    "Settings/Automatic tick selection",
    "Settings/Cursor mode",
    "Settings/Online color",
    "Settings/Offline color",
    "Settings/Index of display shown at start",
    "Settings/Maximum number of imported records",
    "Settings/Separate operator display/Show",
    "Settings/Separate operator display/Hide",
    "Settings/Separate operator display/Number of monitors to be used",
    "Settings/Change lyrics",
    "Settings/Ignore remote path settings",
};

// Entries the window offers that do nothing when chosen, like "Help/About ...".
const QStringList entries_without_action = {QStringLiteral("Settings/Set TOVRA database path")};

}  // namespace

// Builds the widgets but loads nothing; that is left to FormCreate. The pages come before the
// menus because several menu handlers work on the pages, and both exist before a signal can be
// handled.
Tfrontend_tovra::Tfrontend_tovra(const QString& executable_file, QWidget* parent)
    : Tfrontend_demo_production(executable_file, parent)
{
    setWindowTitle(QStringLiteral("TOVRA operator window"));
    resize(1303, 644);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, Qt::gray);
    setPalette(grey);
    build_tool_bar();
    build_pages();
    build_menus();
    initialize_temporary_target_selection();
    // The timer is only prepared here, with an interval of 30 seconds; go_online starts it
    // together with Timer1.
    alive_check_timer = new QTimer(this);
    alive_check_timer->setInterval(30000);
    connect(alive_check_timer, &QTimer::timeout, this, &Tfrontend_tovra::alive_check_timerTimer);
    connect(Timer1, &QTimer::timeout, this, &Tfrontend_tovra::Timer1Timer);
    // The translations are created before the function that uses them is installed. That function
    // looks at translate_it on each call, so switching translation on or off needs no new
    // installation. It holds a pointer to this window, which is why the destructor takes it out
    // again.
    translations = std::make_unique<sprachen>();
    install_operator_vocabulary([this](const QString& text) {
        return translate_it ? translations->translation_nickname_as_default(text, 1) : text;
    });
}

// Takes the window apart in an order that leaves no part with a pointer to something already gone.
// The flag destroyed_ keeps FormDestroy from running a second time if it was already marked as
// done.
Tfrontend_tovra::~Tfrontend_tovra()
{
    if (!destroyed_) {
        destroyed_ = true;
        FormDestroy();
    }
    // Qt would delete a report window that is a child of this one along with it, so it is removed
    // through its own function first. A report window with another parent is left alone.
    if (engine_report_window() && engine_report_window()->parent() == this)
        remove_report_window();
    // An empty function replaces the one installed by the constructor, which would otherwise keep
    // calling into a deleted window.
    install_operator_vocabulary({});
    // The intake refers to the line and the store; it goes first. The Results grid reads the store
    // through its model while its widgets go, after the store: it lets go of the model now.
    intake.reset();
    results->results_grid->setModel(nullptr);
}

// Fills the tool bar from left to right in the order of the addWidget calls. Labels have no click
// signal, so the online panel and the two target panels get this window as event filter and
// eventFilter turns a mouse press on them into an action.
void Tfrontend_tovra::build_tool_bar()
{
    toolbar_panel = new QWidget(this);
    toolbar_panel->setObjectName(QStringLiteral("toolbar_panel"));
    // One line of 26 px where the window is wide enough; on a narrower screen the controls that do
    // not fit go to a further line, so that each stays whole and at hand.
    toolbar_panel->setMinimumHeight(26);
    // Needed for the silver palette colour to be painted at all, as a plain child widget shows its
    // parent's background.
    toolbar_panel->setAutoFillBackground(true);
    QPalette silver = toolbar_panel->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    toolbar_panel->setPalette(silver);
    auto* row = new wrapping_row_layout(toolbar_panel);
    row->setContentsMargins(2, 1, 2, 1);

    online_panel2 = panel(toolbar_panel, QStringLiteral("online_panel2"), QStringLiteral("Offline"));
    online_panel2->setMinimumWidth(80);
    online_panel2->installEventFilter(this);
    row->addWidget(online_panel2);
    Button4 = new QPushButton(QStringLiteral("Select product"), toolbar_panel);
    connect(Button4, &QPushButton::clicked, this, [this] { select_product(); });
    Button4->setFixedHeight(tool_bar_control_height);
    row->addWidget(Button4);
    product_label = new QLabel(QStringLiteral("---"), toolbar_panel);
    row->addWidget(product_label);
    watch_modules = new QCheckBox(QStringLiteral("Watch modules"), toolbar_panel);
    row->addWidget(watch_modules);
    row->addWidget(build_averaging_range());
    autoscale_checkbox = new QCheckBox(QStringLiteral("Autoscale graphs"), toolbar_panel);
    row->addWidget(autoscale_checkbox);
    Permanent_target_panel = panel(toolbar_panel, QStringLiteral("Permanent_target_panel"), QString());
    row->addWidget(Permanent_target_panel);
    temporary_target_panel = panel(toolbar_panel, QStringLiteral("temporary_target_panel"), QString());
    row->addWidget(temporary_target_panel);
    // The fixed size keeps the row from shifting when the text in these panels changes with the
    // targets.
    for (QLabel* target_panel : {Permanent_target_panel, temporary_target_panel}) {
        target_panel->setFixedSize(162, 22);
        target_panel->installEventFilter(this);
    }
    // Position 0 puts the tool bar ahead of whatever the base form has already placed in the
    // layout.
    client_layout->insertWidget(0, toolbar_panel);
}

// Returns the group as one widget, so that the wrapping layout moves it to another line as a
// whole. The start texts are given before the signals are connected, so building the group does
// not call set_global_profile_averaging; FormCreate does that once later.
QWidget* Tfrontend_tovra::build_averaging_range()
{
    // The switch, its range and their captions stay on one line together.
    auto* range = new QWidget(toolbar_panel);
    range->setObjectName(QStringLiteral("global_profile_averaging"));
    // As wide as its parts: room left over in the tool bar would part the captions from their boxes.
    range->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* line = new QHBoxLayout(range);
    line->setContentsMargins(0, 0, 0, 0);
    global_profile_averaging_checkbox = new QCheckBox(QStringLiteral("Global averaging between"), range);
    line->addWidget(global_profile_averaging_checkbox);
    global_profile_averaging_min_editor = new QLineEdit(QStringLiteral("0"), range);
    line->addWidget(global_profile_averaging_min_editor);
    line->addWidget(new QLabel(QStringLiteral("and"), range));
    global_profile_averaging_max_editor = new QLineEdit(QStringLiteral("5000"), range);
    line->addWidget(global_profile_averaging_max_editor);
    line->addWidget(new QLabel(QStringLiteral("mm."), range));
    for (QLineEdit* editor : {global_profile_averaging_min_editor, global_profile_averaging_max_editor}) {
        // Room for a position of six digits, "100000" mm, whole.
        QStyleOptionFrame option;
        option.initFrom(editor);
        // The width of six digits plus 4 px is what the text needs; the style then adds its own
        // frame and margins. Only the width of that result is used, since the height is fixed for
        // all controls of the bar.
        const QSize text(editor->fontMetrics().horizontalAdvance(QStringLiteral("000000")),
                         editor->fontMetrics().height());
        editor->setFixedSize(
            editor->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text + QSize(4, 0), editor).width(),
            tool_bar_control_height);
        // Sent on every change of the text, so the handler also runs on half-typed numbers and on
        // an empty box.
        connect(editor, &QLineEdit::textChanged, this, &Tfrontend_tovra::set_global_profile_averaging);
    }
    connect(global_profile_averaging_checkbox, &QCheckBox::toggled, this,
            &Tfrontend_tovra::set_global_profile_averaging);
    return range;
}

// Creates the pages, inserts them among those of the base form and lets the page builders fill
// them. A page must exist before its builder runs, so the builders are called after the insertions
// they depend on.
void Tfrontend_tovra::build_pages()
{
    results = new results_tab(store, nullptr);
    results->setObjectName(QStringLiteral("results"));
    connect(results->comment_button, &QPushButton::clicked, this, &Tfrontend_tovra::enter_comment);
    connect(results->value_button, &QPushButton::clicked, this, &Tfrontend_tovra::enter_value_manually);
    // The running index puts each new tab right behind the previous one. The position of History
    // is looked up after Results is inserted because that may have moved it: with Messages at 2
    // and History at 3, Results takes 3, History goes to 4, and Profiles and Spectra get 5 and 6.
    int index = PageControl->indexOf(Messages) + 1;
    PageControl->insertTab(index++, results, QStringLiteral("Results"));
    index = PageControl->indexOf(History) + 1;
    profiles = plain_page(QStringLiteral("profiles"));
    PageControl->insertTab(index++, profiles, QStringLiteral("Profiles"));
    spectra = plain_page(QStringLiteral("spectra"));
    PageControl->insertTab(index++, spectra, QStringLiteral("Spectra"));
    build_spectra_page();
    build_history_page();
    build_profiles_page();
    for (int i = 0; i < 6; ++i) {
        operator_pages[i] = plain_page(QStringLiteral("operator_page%1").arg(i + 1));
        PageControl->insertTab(index++, operator_pages[i], QStringLiteral("Operator %1").arg(i + 1));
    }
    // The table holds the addresses of the members, as the pages do not exist yet; the loop
    // creates each page and stores it through that address. The object names in the next array
    // must stay in the same order as these titles.
    const std::pair<QWidget**, const char*> rest[] = {
        {&TabSheet1, "SQL database"}, {&Statistics, "Statistics"},   {&Statistics_graphs, "Statistics graphs"},
        {&TabSheet2, "Statistics checks"}, {&Panes, "Panes"},        {&Predict, "Predict"}};
    const char* names[] = {"TabSheet1", "Statistics", "Statistics_graphs", "TabSheet2", "Panes", "Predict"};
    for (int i = 0; i < 6; ++i) {
        *rest[i].first = plain_page(QString::fromLatin1(names[i]));
        PageControl->insertTab(index++, *rest[i].first, QString::fromLatin1(rest[i].second));
    }
    build_statistics_pages();
    build_statistics_graphs_page();
    build_operator_images();
    build_prediction_controls();
    auto* panes_layout = new QVBoxLayout(Panes);
    pane_info = new QPlainTextEdit(Panes);
    pane_info->setReadOnly(true);
    panes_layout->addWidget(pane_info);
    build_sql_database_page();
    // Moving the mouse onto the pane filter refreshes the results display.
    results->pane_selection->installEventFilter(this);
    // The hidden children are brought back before the results display is updated, so the update
    // works on a visible page. When no tab is left, the index is -1 and the page null; it then
    // matches nothing and nothing happens.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        QWidget* shown = PageControl->widget(page);
        show_hidden_content(shown);
        if (shown == results)
            results->update_database_display();
    });
}

// Reveals a page that read_ini_file had hidden, the first time it is opened. The page is struck
// off the list at once, so children hidden later for another reason are not shown again by a
// further visit.
void Tfrontend_tovra::show_hidden_content(QWidget* page)
{
    const auto hidden = std::find(hidden_until_activated_.begin(), hidden_until_activated_.end(), page);
    if (hidden == hidden_until_activated_.end())
        return;
    hidden_until_activated_.erase(hidden);
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
    // Laid out now: a picture drawn next takes the size the page gives it.
    if (QLayout* layout = page->layout())
        layout->activate();
}

// Walks down the menus one path part at a time and returns null as soon as a part is missing. Only
// entries that open a submenu count: "Settings/Archive" gives a menu, while "Copy graph", a plain
// entry in the menu bar, gives null. The texts must match exactly.
QMenu* Tfrontend_tovra::menu_named(const QString& path) const
{
    QMenu* menu = nullptr;
    const QList<QAction*> top = menuBar()->actions();
    const QStringList parts = path.split(u'/');
    QList<QAction*> level = top;
    for (const QString& part : parts) {
        // Reset at each level; otherwise a missing submenu would return its parent as if it had
        // been found.
        menu = nullptr;
        for (QAction* action : level)
            if (action->text() == part && action->menu()) {
                menu = action->menu();
                break;
            }
        if (!menu)
            return nullptr;
        level = menu->actions();
    }
    return menu;
}

// Splits the path at its last slash and searches the menu before it for the text behind it. For
// "Settings/Archive/Set external directory" it looks in "Settings/Archive"; a path without a slash
// is looked up in the menu bar. An unknown path gives null, and the callers here use the result
// directly, so their paths must match menu_tree letter by letter.
QAction* Tfrontend_tovra::menu_entry(const QString& path) const
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString entry = path.mid(slash + 1);
    const QList<QAction*> actions = slash < 0 ? menuBar()->actions() : menu_named(path.left(slash))
                                                                            ? menu_named(path.left(slash))->actions()
                                                                            : QList<QAction*>();
    for (QAction* action : actions)
        if (action->text() == entry)
            return action;
    return nullptr;
}

// Creates each entry of menu_tree in the order listed and connects it. Handlers that are plain
// methods come from the table below; those that need an argument or several steps are connected in
// the chain of conditions at the end. An entry found in neither place appears in the menu but does
// nothing.
void Tfrontend_tovra::build_menus()
{
    // The paths must be spelled as in menu_tree, since they are compared as text. A null handler
    // stands for closing the window, which goes through closeEvent.
    const std::pair<const char*, void (Tfrontend_tovra::*)()> handled[] = {
        {"File/Setup printer", &Tfrontend_tovra::setup_printer},
        {"File/Exit", nullptr},
        {"Actions/Show messages", &Tfrontend_tovra::show_messages},
        {"Actions/Open workbook", &Tfrontend_tovra::open_workbook},
        {"Actions/Clone selected product", &Tfrontend_tovra::Cloneselectedproduct1Click},
        {"Actions/Login to modify product", &Tfrontend_tovra::Modifyproduct1Click},
        {"Actions/Logout after modifying product", &Tfrontend_tovra::Logoutaftermodifyingproduct1Click},
        {"Actions/Change password", &Tfrontend_tovra::Changepassword1Click},
        {"Settings/Change lyrics", &Tfrontend_tovra::Changelyrics1Click},
        {"Settings/Ignore remote path settings", &Tfrontend_tovra::ignore_remote_path_menu_itemClick},
        {"Settings/Color scheme", &Tfrontend_tovra::color_scheme_click},
        {"Settings/Automatic tick selection", &Tfrontend_tovra::automatic_tick_selection_click},
        {"Settings/Cursor mode", &Tfrontend_tovra::cursor_mode_click},
        {"Settings/Online color", &Tfrontend_tovra::online_color_click},
        {"Settings/Offline color", &Tfrontend_tovra::offline_color_click},
        {"Settings/Index of display shown at start", &Tfrontend_tovra::index_start_display_click},
        {"Actions/Database backup", &Tfrontend_tovra::Databasebackup1Click},
        {"Settings/Statistical specifications", &Tfrontend_tovra::Statisticalspecifications1Click},
        {"Settings/Spectra", &Tfrontend_tovra::Spectra1Click},
        {"Settings/History", &Tfrontend_tovra::History1Click},
        {"Settings/Profiles", &Tfrontend_tovra::Profiles1Click},
        {"Settings/Operator display/Use always global averaging",
         &Tfrontend_tovra::Use_always_global_averaging_menu_checkboxClick},
        {"Settings/Statistics graphs", &Tfrontend_tovra::Statisticsgraphs1Click},
        {"Settings/Operator display/Clone operator page", &Tfrontend_tovra::clone_operator_page},
        {"Actions/Set target values", &Tfrontend_tovra::Settargetvalues1Click},
        {"Actions/Show operator windows", &Tfrontend_tovra::Show1Click},
        {"Settings/Separate operator display/Show", &Tfrontend_tovra::Show1Click},
        {"Settings/Separate operator display/Hide", &Tfrontend_tovra::Hide1Click},
        {"Settings/Separate operator display/Number of monitors to be used",
         &Tfrontend_tovra::Numberofmonitorstobeused1Click},
        {"Copy graph", &Tfrontend_tovra::copy_graph_to_clipboard_as_bitmap},
        {"Print", &Tfrontend_tovra::Printscreenshot1Click},
        {"Actions/Remove old database records", &Tfrontend_tovra::Removeolddatabaserecords1Click},
        {"Actions/Clear database", &Tfrontend_tovra::Clear1Click},
        {"Actions/Generate new database", &Tfrontend_tovra::Deletedatabase1Click},
        {"Settings/Automatic database backup", &Tfrontend_tovra::Automaticdatabasebackup1Click},
        {"Settings/Default database backup format", &Tfrontend_tovra::Databasebackupformat1Click},
        {"Settings/Number of database records to be kept at midnite cleaning",
         &Tfrontend_tovra::Lifetimeofdatabaserecords1Click},
        {"Settings/Archive/Set external directory", &Tfrontend_tovra::Setexternaldirectory1Click},
        {"Settings/Archive/Archive files using date of measurement",
         &Tfrontend_tovra::archive_using_date_of_measurement_optionClick},
        {"Settings/Archive/Save database history to archive",
         &Tfrontend_tovra::save_database_history_to_archive_flagClick},
        {"Settings/Archive/Save scan files to archive", &Tfrontend_tovra::Save_scan_files_to_archive_flagClick},
        {"Settings/Archive/Save result files to archive", &Tfrontend_tovra::Save_result_files_to_archive_flagClick},
        {"Settings/SQL export of results", &Tfrontend_tovra::SQLexportofresults1Click},
        {"Settings/Customized SQL export: Items", &Tfrontend_tovra::CustomizedSQLexportItems1Click},
        {"Settings/Analysis method/Set index", &Tfrontend_tovra::Setindex1Click},
        {"Settings/Analysis method/Load from directory", &Tfrontend_tovra::N10Click},
        {"Settings/Analysis method/Save to directory", &Tfrontend_tovra::Savetodirectory1Click},
        {"Settings/Analysis method/Load from SQL database table", &Tfrontend_tovra::LoadfromSQLdatabasetable1Click},
        {"Settings/Analysis method/Save to SQL database table", &Tfrontend_tovra::SavetoSQLdatabasetable1Click},
        {"Settings/Set TOVRA OLE server", &Tfrontend_tovra::SetTOVRAOLEserver1Click},
        {"Settings/Optoplex Corona connection string", &Tfrontend_tovra::OptoplexCoronaconnectionstring1Click},
        {"Settings/Prediction/Trigger", &Tfrontend_tovra::rigger1Click},
        {"Settings/Prediction/ZUNA configuration", &Tfrontend_tovra::ZUNAconfiguration1Click},
        {"Settings/Inspection", &Tfrontend_tovra::Inspection1Click},
    };
    // Submenus are created on the way as they are first needed. For "Settings/Prediction/Trigger"
    // the loop looks for "Settings", then for "Settings/Prediction", and adds what is missing; the
    // next prediction entry finds both and reuses them.
    for (const char* entry : menu_tree) {
        const QString path = QString::fromLatin1(entry);
        const QStringList parts = path.split(u'/');
        QMenu* menu = nullptr;
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const QString sub_path = parts.mid(0, i + 1).join(u'/');
            // The search also finds the menus of the base form, so "File/Exit" joins the existing
            // "File" menu instead of opening a second one.
            QMenu* existing = menu_named(sub_path);
            if (!existing) {
                if (menu) {
                    existing = menu->addMenu(parts[i]);
                } else {
                    // The menus of the main window follow the base form's "File", "Update" and "Help".
                    existing = menuBar()->addMenu(parts[i]);
                }
            }
            menu = existing;
        }
        // A path of one part, such as "Print", has no menu above it and goes straight into the
        // menu bar as a clickable entry.
        QAction* action = menu ? menu->addAction(parts.back()) : nullptr;
        if (!action)
            action = menuBar()->addAction(parts.back());
        bool wired = false;
        for (const auto& [handled_path, handler] : handled)
            if (path == QString::fromLatin1(handled_path)) {
                if (handler)
                    connect(action, &QAction::triggered, this, handler);
                else
                    connect(action, &QAction::triggered, this, [this] { close(); });
                wired = true;
            }
        // Entries already connected must not reach the conditions below, where they could get a
        // second handler.
        if (wired || entries_without_action.contains(path))
            continue;
        // The entries for the operator pages are recognised by a last part of one character:
        // "Settings/Operator display/3" calls edit_operator_page(3), counted from 1. "Clone
        // operator page" in the same menu is longer and was connected through the table.
        if (path == QStringLiteral("Actions/Clean folders"))
            connect(action, &QAction::triggered, this, &Tfrontend_tovra::clean_folders_click);
        else if (path.startsWith(QStringLiteral("Settings/Operator display/")) && parts.back().size() == 1)
            connect(action, &QAction::triggered, this,
                    [this, k = parts.back().toInt()] { edit_operator_page(k); });
        else if (path == QStringLiteral("Settings/Objects"))
            connect(action, &QAction::triggered, this, [this] {
                PageControl->setCurrentWidget(Overview);
                update_graph();
            });
        else if (path == QStringLiteral("Settings/Deposition device parameters/Write to workbook"))
            connect(action, &QAction::triggered, this, [this] {
                // The report window is installed before the line writes its sheet, because
                // write_to_workbook is given just the sheet name and no window. It is shown last,
                // when the sheet is filled.
                Treport_window* book = install_report_window(this);
                the_coating_line->write_to_workbook(deposition_devices_sheet, 0, 0);
                book->show_as_form();
            });
        else if (path == QStringLiteral("Settings/Deposition device parameters/Open workbook"))
            connect(action, &QAction::triggered, this, &Tfrontend_tovra::open_workbook);
        else if (path == QStringLiteral("Settings/Deposition device parameters/Read from workbook"))
            connect(action, &QAction::triggered, this,
                    [this] { the_coating_line->read_from_workbook(deposition_devices_sheet, 0, 0); });
        else if (path == QStringLiteral("Actions/Re-run pane"))
            connect(action, &QAction::triggered, this, [this] { re_run_pane(); });
        else if (path == QStringLiteral("Actions/POI info"))
            connect(action, &QAction::triggered, this, [this] { results->poi_info(); });
        else if (path == QStringLiteral("Actions/Delete selected record"))
            connect(action, &QAction::triggered, this, [this] { results->delete_selected_record(tovra_password); });
        else if (path == QStringLiteral("Settings/Maximum number of imported records"))
            connect(action, &QAction::triggered, this, [this] {
                // The new limit is copied back from the intake because process_new_results sets
                // the intake's limit from this member at each tick; without the copy the user's
                // choice would soon be overwritten. Before the intake exists the entry does
                // nothing.
                if (intake) {
                    intake->Maximumnumberofimportedrecords1Click();
                    max_number_of_imported_records = intake->max_number_of_imported_records;
                }
            });
    }
    // The supervisor's menu shows only after the login.
    set_supervisor_mode(false);
    // An entry shows a tick only if it is checkable, so this must be done before read_ini_file and
    // the click handlers set the ticks.
    menu_entry(QStringLiteral("Settings/Automatic tick selection"))->setCheckable(true);
    menu_entry(QStringLiteral("Settings/Ignore remote path settings"))->setCheckable(true);
    menu_entry(QStringLiteral("Settings/Operator display/Use always global averaging"))->setCheckable(true);
    show_archive_switches();
}

// Runs once after construction and brings the window to its working state. The order counts:
// defaults first, then the base form's start, the password, the current product and the autostart,
// and only then the choice between online and offline, which depends on what those steps have set.
void Tfrontend_tovra::FormCreate()
{
    const wait_cursor hourglass;
    show_error_message_popups = false;
    ignore_remote_path = false;

    // These values must stand before the settings file is read, because read_ini_file keeps the
    // present value of several of them when their key is missing.
    tovra_ole_server = QStringLiteral("zuna.colors");
    show_profiles_reverse = 0;
    show_history_reverse = 0;
    automatic_tick_selection = 0;
    always_global_averaging = 0;

    tovra_viewer_export_timer_counter = 0;
    tovra_viewer_timer_events_skipped = 4;
    tovra_viewer_number_of_exported_records = 100;
    tovra_viewer_path.clear();

    set_global_profile_averaging();
    index_start_display = 0;
    analysis_method_index = 1;
    // While this is set a tick of Timer1 returns without doing anything, so a half-initialised
    // window is not updated.
    start_up = true;

    const QString plus = program_file(QStringLiteral("magnifying_glass_plus.bmp"));
    const QString minus = program_file(QStringLiteral("magnifying_glass_minus.bmp"));
    // The two zoom pictures are loaded as a pair; if one file is missing, neither is set.
    if (QFileInfo::exists(plus) && QFileInfo::exists(minus)) {
        zoom_in = transparent_white(plus);
        zoom_out = transparent_white(minus);
    }

    // The base form's start comes first, and then the model of the results grid gets the line. It
    // receives a plain pointer and does not own the line.
    Tfrontend_demo_production::FormCreate();
    results->model.set_line(the_coating_line.get());

    // An unreadable file keeps the built-in password: an empty one would switch every check off.
    tovra_password = QString::fromLatin1(built_in_password);
    // No file means the built-in password without a message, and so does a file that may not be
    // read. A file that can be opened but not understood is reported. In each of these cases the
    // built-in password stays in use.
    if (QFileInfo::exists(local_path(password_file()))) {
        QString stored;
        if (read_password_from_file(stored, password_file()))
            tovra_password = stored;
        else if (QFileInfo(local_path(password_file())).isReadable())
            show_message(QStringLiteral("Could not read password from file ") + password_file());
    }

    automatic_database_backup = 0;
    database_backup_format = 1;
    maximum_number_of_database_records = 10000;
    color_scheme = 1;

    if (prediction_zuna)
        prediction_zuna->hide();
    // The first operator page is made current before tabs are hidden, so hiding them cannot push
    // the selection to some other page.
    PageControl->setCurrentWidget(operator_pages[0]);
    // Hidden tabs keep their position in PageControl, which is why read_ini_file counts visible
    // tabs when it looks for the start page.
    for (QWidget* page : {Zoom, Overview, Messages})
        PageControl->setTabVisible(PageControl->indexOf(page), false);
    product_label->setText(QStringLiteral("---"));
    // The target panels show the selection from the start: a product without its settings file
    // does not paint them.
    show_temporary_target_selection();

    // The name of the first file in this folder is the name of the product to load. With no folder
    // or an empty one no product is loaded and the label keeps its "---".
    const QString current_folder = tovra_file(QStringLiteral("database/current_product/"));
    if (QFileInfo(local_path(current_folder)).isDir()) {
        int count = 0;
        const QString name = get_first_File_in_folder(current_folder, QStringLiteral("*.*"), count);
        if (!name.isEmpty())
            change_product(name);
    }
    selected_spectrum = -1;
    show_spectra_mode = 1;
    tovra_autostart();

    // Going online at the start needs both the setting and a completed product switch; otherwise
    // the window waits offline until the operator clicks the panel.
    if (start_online && product_switch_complete_)
        go_online();
    else
        go_offline();
    start_up = false;

    apply_window_dimensions();
    the_pane_list->my_combobox = results->pane_selection;
    the_pane_list->clear_objects();
    the_pane_list->maximum_number_of_panes_in_list = 20;
}

// During a tick the timer is stopped, so code called from Timer1Timer gets false here even though
// the window is online.
bool Tfrontend_tovra::is_online() const
{
    return Timer1->isActive();
}

// Paints the state only; it neither starts nor stops a timer. The colour goes into a copy of the
// panel's own palette, so its other colours are kept.
void Tfrontend_tovra::show_online_state(const QString& text, color_ref color)
{
    online_panel2->setText(text);
    QPalette colours = online_panel2->palette();
    colours.setColor(QPalette::Window, to_qcolor(color));
    online_panel2->setPalette(colours);
}

// Does nothing if the timer already runs. Inside a tick the timer is stopped, so a call after a
// product change passes this test and restarts everything.
void Tfrontend_tovra::go_online()
{
    if (Timer1->isActive())
        return;
    show_online_state(QStringLiteral("Online"), online_color);
    results->update_database_display();
    Timer1->start();
    alive_check_timer->start();
}

// Has no test for being offline already: FormCreate relies on it to paint the panel and fill the
// results display when the timer has never run.
void Tfrontend_tovra::go_offline()
{
    show_online_state(QStringLiteral("Offline"), offline_color);
    Timer1->stop();
    alive_check_timer->stop();
    results->update_database_display();
}

// Decides by the timer, not by the text on the panel. A tick that ended in an error has left the
// timer stopped, so the next click starts it again.
void Tfrontend_tovra::online_panelClick()
{
    if (Timer1->isActive())
        go_offline();
    else
        go_online();
}

// Returning true ends the handling of the event, which is right for clicks on the panels as they
// have no other use. Whatever is not dealt with here goes on to the base form.
bool Tfrontend_tovra::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == online_panel2 && event->type() == QEvent::MouseButtonPress) {
        online_panelClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress &&
        (watched == Permanent_target_panel || watched == temporary_target_panel)) {
        if (watched == Permanent_target_panel)
            set_permanent_targets();
        else
            set_temporary_targets();
        return true;
    }
    // spectra_image_event tells by its result whether it used the event; if not, the normal
    // handling follows.
    if (watched == spectra_image && spectra_image_event(event))
        return true;
    // The event is passed on after the refresh, so the box still gets its usual reaction to the
    // mouse.
    if (watched == results->pane_selection && event->type() == QEvent::Enter)
        results->update_database_display();
    return Tfrontend_demo_production::eventFilter(watched, event);
}

// One cycle of the online work. New results are taken in before the check for a new product, so
// those already waiting are handled under the old one, and the screenshots come last so that they
// show the state after all this.
void Tfrontend_tovra::Timer1Timer()
{
    if (start_up)
        return;
    // Adds the nominal interval in milliseconds for each tick, not the time really passed; with an
    // interval of 1000 ten ticks add 10000, however long the work took.
    the_time += Timer1->interval();
    // Stopped during the work, so that a slow cycle or a message box with its own event loop
    // cannot start a second cycle inside the first.
    Timer1->stop();
    bool went_offline = false;
    try {
        update_coating_line_status();
        process_new_results();
        update_graph();
        // After a change of product the start setting decides again. If it does not ask for
        // online, or the switch is incomplete, the window goes offline and must stay there, which
        // went_offline records for the end of the tick.
        if (new_product()) {
            if (start_online && product_switch_complete_) {
                go_online();
            } else {
                go_offline();
                went_offline = true;
            }
        }
        generate_screenshots_for_viewers();
    } catch (const std::exception& error) {
        // Reported like any error of the program; the tick stays off until the panel is clicked.
        show_message(QString::fromLocal8Bit(error.what()));
        return;
    }
    // Starts the timer again after a normal tick. It is left alone if go_online has just started
    // it, because another start would restart the interval, and it stays off if this tick went
    // offline.
    if (!went_offline && !Timer1->isActive())
        Timer1->start();
}

void Tfrontend_tovra::update_coating_line_status()
{
    the_coating_line->update_status(product);
}

// The limits and the method index are handed over on each tick, so a change made in a menu or read
// from the settings file takes effect with the next cycle. Without an intake there is nothing to
// do.
void Tfrontend_tovra::process_new_results()
{
    if (!intake)
        return;
    intake->max_number_of_imported_records = max_number_of_imported_records;
    intake->analysis_method_index = analysis_method_index;
    intake->process_new_results();
}

// Saves the state and stops all activity. closed_ lets it run once, however often closing is
// requested. The display is blocked and both timers are stopped before saving, so no tick can
// change the settings while they are written.
void Tfrontend_tovra::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    const wait_cursor hourglass;
    display_blocked = true;
    Timer1->stop();
    alive_check_timer->stop();
    save_product_settings();
    write_password_to_file(tovra_password, password_file());
}

// Saving is finished before the event is accepted and the program is told that its main window has
// closed.
void Tfrontend_tovra::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
    main_form_closed(this);
}

// ---- Menu entries ----

void Tfrontend_tovra::setup_printer()
{
    print_dialogs().printer_setup_dialog(the_printer());
}

void Tfrontend_tovra::show_messages()
{
    if (message_board)
        message_board->show_in_new_window();
}

// Deletes only after a clear yes; closing the question in another way counts as no.
void Tfrontend_tovra::clean_folders_click()
{
    if (dialogs().message_box(QStringLiteral("Cleaning up: Delete all measurements and results files?"),
                              QStringLiteral("Cleaning up ..."), dialog_buttons::yes_no, dialog_icon::question) !=
        dialog_answer::yes)
        return;
    const wait_cursor hourglass;
    the_coating_line->clean_folders();
}

// Cancelling writes nothing, while an empty comment confirmed with OK is still written. The entry
// is put as a file into the results folder together with the present time.
void Tfrontend_tovra::enter_comment()
{
    QString comment;
    if (!dialogs().input_box(QStringLiteral("Operator comment"), QStringLiteral("Enter comment:"), comment))
        return;
    write_operator_entry(results_path, QStringLiteral("0.txt"), comment_file_lines(comment, make_time_string()));
}

// The dialog opens again after each confirmation, so several values can be entered one after the
// other until the user cancels. It is filled once and the same object is reused. An entry is
// written only when manual_value_refusal has no objection; otherwise its text is shown and the
// user can correct the entry.
void Tfrontend_tovra::enter_value_manually()
{
    Tmanual_value_insertion_dialog dialog(this);
    dialog.fill(*the_coating_line);
    while (run_modal(dialog) == QDialog::Accepted) {
        const manual_value_entries entries = dialog.entries();
        const QString refusal = manual_value_refusal(entries);
        if (refusal.isEmpty())
            write_operator_entry(results_path, manual_value_file_name(entries), manual_value_file_lines(entries));
        else
            show_message(refusal);
    }
}

void Tfrontend_tovra::open_workbook()
{
    Treport_window* window = install_report_window(this);
    window->show_as_form();
}

// Asks until the answer is a whole number within the limits or the user cancels. The value changes
// only on success, and the result tells which it was. With limits 1 and 2, the answers "3", "1.5"
// and "abc" lead to a new question, while " 2 " is accepted because blanks are trimmed. A number
// too large for 32 bits fails the conversion and is asked again.
bool Tfrontend_tovra::ask_integer(const QString& caption, const QString& prompt, int32_t& value, int32_t minimum,
                                  int32_t maximum)
{
    QString answer = QString::number(value);
    for (;;) {
        if (!dialogs().input_box(caption, prompt, answer))
            return false;
        bool ok = false;
        const int32_t number = answer.trimmed().toInt(&ok);
        if (ok && number >= minimum && number <= maximum) {
            value = number;
            return true;
        }
    }
}

// The result is not needed, as cancelling leaves the member as it was; the other simple settings
// here work the same way.
void Tfrontend_tovra::color_scheme_click()
{
    ask_integer(QStringLiteral("Color scheme"),
                QStringLiteral("Set color scheme (1 = red-green, 2 = blue-red gradient): "), color_scheme, 1, 2);
}

void Tfrontend_tovra::automatic_tick_selection_click()
{
    // Whatever is not 1 counts as off, so 0 and 2 both become 1. The tick is then set from the
    // member, which keeps the two in step even though Qt has already flipped the tick on the
    // click.
    automatic_tick_selection = automatic_tick_selection == 1 ? 0 : 1;
    menu_entry(QStringLiteral("Settings/Automatic tick selection"))->setChecked(automatic_tick_selection == 1);
}

void Tfrontend_tovra::cursor_mode_click()
{
    ask_integer(QStringLiteral("Spectrum cursor mode"),
                QStringLiteral("Cursor mode (0 = no cursor, 1 = coordinates at cursor, 2 = coordinates at closest "
                               "data point): "),
                cursor_mode, 0, 2);
}

// The colour is passed by reference and changed only if the dialog is accepted. Transparency is
// dropped, since color_ref takes just red, green and blue.
void Tfrontend_tovra::choose_color(color_ref& color)
{
    QColorDialog dialog(to_qcolor(color), this);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.currentColor();
    color = rgb_color(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
}

// Changes the stored colour alone; the panel takes it the next time go_online paints the state.
void Tfrontend_tovra::online_color_click()
{
    choose_color(online_color);
}

void Tfrontend_tovra::offline_color_click()
{
    choose_color(offline_color);
}

// The number counts visible tabs from 0, as read_ini_file does. There is no upper limit here,
// because an index without a matching tab simply leaves the start page unchanged.
void Tfrontend_tovra::index_start_display_click()
{
    ask_integer(QStringLiteral("Initial display"),
                QStringLiteral("Set index of display to be shown after start-up (Results = 0, History = 1, ...): "),
                index_start_display, 0, INT32_MAX);
}

// ---- Steps of the result intake ----
// The mirror and the historian join these steps as they are built; the prediction is in
// prediction_control.cpp.


void Tfrontend_tovra::finish_previous_pane(const poi_tovra_result& record)
{
    statistics.finish_previous_pane(*the_coating_line, record);
}


// Passes the store's results along with the new record, so the statistics can set it against those
// already held.
void Tfrontend_tovra::add_to_pane_statistics(const result_file_content& content, const poi_tovra_result& record,
                                             float working_y, bool repeat)
{
    statistics.add_record(*the_coating_line, store.poi_results, content, record, working_y, repeat);
}

// Brings everything that is drawn from the results up to date after they have changed. The
// displays come first, so the operator's view is already refreshed when the database pass begins.
void Tfrontend_tovra::results_changed()
{
    results->update_database_display();
    update_database_display_statistics();
    update_database_display_statistics_checks();
    sql_mirror_pass();
}
