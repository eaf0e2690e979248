// What the ellipsometry window changes in the controls of the spectrum window: the second formula
// and weight boxes, "Lock graphics", its own type list, and its menus.

#include "spectra/ellipsometry.h"

#include "foundation/user_dialogs.h"
#include "foundation/wrapping_row_layout.h"
#include "objects/report_window_service.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {
namespace ellipsometry_window_controls_unit {

// The type box texts by spectrum type; 6 ... 9 are empty.
constexpr const char* type_texts[] = {"tan(Psi), cos(Delta)",
                                      "Psi, Delta",
                                      "sin(2 Psi) cos(Delta), sin(2 Psi) sin(Delta)",
                                      "-cos(2 Psi), sin(2 Psi) cos(Delta)",
                                      "tan(Psi), sin(Delta)",
                                      "Pseudo n and k",
                                      "",
                                      "",
                                      "",
                                      "",
                                      "amplitude reflection coefficient (s-pol)",
                                      "amplitude reflection coefficient (p-pol)"};

}  // namespace ellipsometry_window_controls_unit
}  // namespace

// Turns a spectrum window for one quantity into one for Psi and Delta. The base window's panels
// and menus must exist before this step, because new boxes and entries are placed relative to them
// and some old ones are hidden. User input runs from the boxes into formula2, weight_formula2 and
// lock_graphics, and show_settings carries the same fields back. The menu part adds workbook,
// conversion and plot commands and replaces what the file export entry does.
void TEllipsometry::build_ellipsometry_controls()
{
    spectrum_window_menus& m = window_menus;
    m.recaption(foot_panel.weight_caption, QStringLiteral("Weight Psi:"));
    // The cast is unchecked: the foot panel's layout must be a wrapping_row_layout.
    auto* foot = static_cast<wrapping_row_layout*>(foot_panel.panel->layout());
    auto* delta_weight_caption = new QLabel(QStringLiteral("Delta:"), foot_panel.panel);
    weight_editor2 = new QLineEdit(foot_panel.panel);
    delta_weight_caption->setBuddy(weight_editor2);
    accept_upper_case_only(*weight_editor2);
    // Each position is looked up just before its insertion. With the Psi weight editor at index 3,
    // the caption goes to 4, and the next lookup finds it there and puts the Delta editor at 5.
    foot->insert_widget(foot->indexOf(foot_panel.weight_editor) + 1, delta_weight_caption);
    foot->insert_widget(foot->indexOf(delta_weight_caption) + 1, weight_editor2);

    Label1->setText(QStringLiteral("Psi:    Y(X,Y,Z)="));
    auto* delta_formula_caption = new QLabel(QStringLiteral("Delta: Z(X,Y,Z)="), head_panel.panel);
    formula_editor2 = new QLineEdit(head_panel.panel);
    accept_upper_case_only(*formula_editor2);
    lock_graphics_box = new QCheckBox(QStringLiteral("Lock graphics"), head_panel.panel);
    // Set before the toggled connection below exists, so this start value does not run the
    // handler.
    lock_graphics_box->setChecked(lock_graphics);
    // The Delta formula joins the Psi formula's column, so that the two stay side by side.
    for (QWidget* control : std::initializer_list<QWidget*>{delta_formula_caption, formula_editor2, lock_graphics_box})
        add_to_head_column(*head_panel.manipulation_caption, control);
    for (QLabel* caption : std::initializer_list<QLabel*>{delta_weight_caption, delta_formula_caption})
        m.translated.emplace_back(caption, caption->text());
    m.translated.emplace_back(lock_graphics_box, lock_graphics_box->text());
    // textChanged also fires on setText, so show_settings can run these handlers too; they then
    // store the text the box has just received.
    connect(weight_editor2, &QLineEdit::textChanged, this, [this](const QString& text) { weight_formula2 = text; });
    connect(formula_editor2, &QLineEdit::textChanged, this, [this](const QString& text) { formula2 = text; });
    connect(lock_graphics_box, &QCheckBox::toggled, this, [this](bool checked) { lock_graphics = checked; });

    head_panel.type_box->clear();
    // The row number is the spectrum type, so the empty texts must stay as rows: without those
    // four, the s-pol entry would move from row 10 to row 6.
    for (const char* text : ellipsometry_window_controls_unit::type_texts)
        head_panel.type_box->addItem(QString::fromLatin1(text));
    head_panel.type_box->setCurrentIndex(tan_psi_cos_delta);
    // Hidden rather than deleted, so the pointers in head_panel stay valid.
    for (QWidget* hidden : std::initializer_list<QWidget*>{head_panel.polarization_caption, head_panel.polarization_box,
                                                           head_panel.atr_caption, head_panel.atr_editor})
        hidden->setVisible(false);
    build_ellipsometry_menus();
}

void TEllipsometry::build_ellipsometry_menus()
{
    spectrum_window_menus& m = window_menus;
    // With a null before, the entry is appended to the menu; otherwise it lands directly above
    // that action. The menu owns the action, and passing this as context ends the connection when
    // the window object is destroyed.
    const auto item = [&m, this](QMenu* in, QAction* before, const char* caption, auto command) {
        auto* action = new QAction(QString::fromLatin1(caption), in);
        in->insertAction(before, action);
        connect(action, &QAction::triggered, this, command);
        m.translated.emplace_back(action, action->text());
        return action;
    };
    const auto hide = [](std::initializer_list<QAction*> actions) {
        for (QAction* action : actions)
            action->setVisible(false);
    };

    // Hiding a menu's menuAction takes the whole menu out of view and leaves its entries as they
    // are.
    hide({m.objects->menuAction(), m.acquire->menuAction(), Editplotparameters1});
    QAction* angles = new QAction(QStringLiteral("Angles"), MainMenu1);
    MainMenu1->insertAction(m.recalc, angles);
    connect(angles, &QAction::triggered, this, [this] { angle_distribution->show(); });
    m.translated.emplace_back(angles, angles->text());
    item(graphics1, nullptr, "Psi", [this] {
        edit_plotparameters();
        redraw();
    });
    item(graphics1, nullptr, "Delta", [this] { edit_plotparameters_delta(); });
    // The weight curve is not drawn here: its pen and line mode have nothing to set.
    m.weight_pen->setEnabled(false);
    m.weight_line_mode->setEnabled(false);

    // The workbook exchanges both quantities.
    hide({Importxy1, Exportxy1, m.workbook_separator, Importxyfromlefttoright1, Exportxyfromlefttoright1});
    // Wraps a workbook command so that report_window is tested on each click, not when the menu is
    // built. The command is held by value because the wrapper outlives this call.
    const auto with_workbook = [](auto command) {
        return [command] {
            if (!report_window) {
                show_message(QStringLiteral("The workbook window is not available."));
                return;
            }
            command(*report_window);
        };
    };
    // The entries go directly above Openworkbook1, so successive calls appear in call order:
    // imports, measured export, separator, simulated export, separator, Openworkbook1.
    item(Workbook1, Openworkbook1, "Import measured data (x, psi, delta)",
         with_workbook([this](report_window_service& window) { import_workbook(window); }));
    item(Workbook1, Openworkbook1, "Import measured data Psi and Delta and convert to tan(Psi), cos(Delta)",
         with_workbook([this](report_window_service& window) {
             import_psidelta_from_workbook_and_convert_to_tancos(window);
         }));
    item(Workbook1, Openworkbook1, "Export measured data (x, psi, delta)",
         with_workbook([this](report_window_service& window) { export_workbook(window, true); }));
    Workbook1->insertSeparator(Openworkbook1);
    item(Workbook1, Openworkbook1, "Export simulated data (x, psi, delta)",
         with_workbook([this](report_window_service& window) { export_workbook(window, false); }));
    Workbook1->insertSeparator(Openworkbook1);

    hide({m.fft, m.repeat_fft, m.fft_2, m.export_power_spectrum, m.smooth, m.repeat_smoothing, m.set_to_zero,
          m.set_to_minus_10, m.divide_by_100});
    using conversion = psi_delta_conversion;
    item(m.actions, nullptr, "Convert experimental data from Psi, Delta to tan(Psi), cos(Delta)",
         [this] { convert_experimental_data(conversion::tan_psi_cos_delta); });
    item(m.actions, nullptr, "Convert experimental data from Psi, Delta to tan(Psi), sin(Delta)",
         [this] { convert_experimental_data(conversion::tan_psi_sin_delta); });
    item(m.actions, nullptr, "Convert experimental data from Psi, Delta to -cos(2 Psi), sin(2 Psi) cos(Delta)",
         [this] { convert_experimental_data(conversion::minus_cos_2psi_sin_2psi_cos_delta); });
    item(m.actions, nullptr, "Force experimental Delta values to the range 0 ... 360 deg",
         [this] { force_delta_range(); });
    item(m.actions, nullptr, "Use simulated data as measured data", [this] { use_simulated_as_measured(); });
    // This entry and the next share one method; the flag decides where the result goes, false for
    // a new material and true for the bottom halfspace.
    item(m.actions, nullptr, "Compute 'Pseudo' optical constants and generate new material",
         [this] { pseudo_optical_constants(false); });
    item(m.actions, nullptr, "Compute 'Pseudo' optical constants and assign to bottom halfspace",
         [this] { pseudo_optical_constants(true); });

    // Drops every connection made so far from tofile1's signals. Otherwise a click would also run
    // a handler connected earlier, so this step must follow the base window's own connections.
    disconnect(tofile1, nullptr, nullptr, nullptr);
    connect(tofile1, &QAction::triggered, this, [this] { Export1Click(); });
}

// Before the window is built the Delta boxes do not exist, so only the base part runs then and the
// fields keep their values for a later call.
void TEllipsometry::show_settings()
{
    TSpectrum_simulation::show_settings();
    if (!window_built())
        return;
    formula_editor2->setText(formula2);
    weight_editor2->setText(weight_formula2);
    lock_graphics_box->setChecked(lock_graphics);
}

void TEllipsometry::update_plot()
{
    TSpectrum_simulation::update_plot();
    release_focus();
}

bool TEllipsometry::formula_box_has_focus() const
{
    // focusWidget gives this window's own focus child, even while another window is active. The
    // null test below keeps a missing focus from matching an editor pointer that is still null.
    const QWidget* focused = focusWidget();
    return TSpectrum_simulation::formula_box_has_focus() ||
           (focused && (focused == formula_editor2 || focused == weight_editor2));
}
