// The controls of the spectrum window: the head and foot panels, the menus of the spectrum's
// actions, their translation, and what the window shows of the spectrum's fields.

#include "spectra/spectrum_window_controls.h"

#include "foundation/edit_box_width.h"
#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/plot/drawing_target.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "foundation/wrapping_row_layout.h"
#include "layers/layer_controller.h"
#include "spectra/spectrum_questions.h"
#include "spectra/spectrum_simulation.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {
namespace spectrum_window_controls_unit {

// The height the graph keeps in a window of its own. The page keeps its proportions, so at this
// height its frame is about 300 x 225 pixels and its labels about twice the least readable height.
constexpr int least_graph_height = 330;
// The numbers of the angle and ATR boxes: width 6, 2 decimals.
const QString widest_number = QStringLiteral("-000.00");
// Room between a caption's controls, which belong together.
constexpr int column_spacing = 2;
constexpr int interval_width = 10;
constexpr int interval_decimals = 3;

// The panel is a child of the window, which deletes it. Its layout wraps, so the height it needs
// depends on the width it gets.
QFrame* new_panel(QWidget& window)
{
    auto* panel = new QFrame(&window);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new wrapping_row_layout(panel);
    layout->setContentsMargins(4, 1, 4, 1);
    return panel;
}

// A box for a number of widest_number's width, which leaves the panel's room to the formula box.
void fit_to_number(QLineEdit& box)
{
    // The width is that of the widest number plus the text margins and two average characters to
    // spare. Only the horizontal policy becomes fixed; the vertical one is kept.
    const QMargins text_margins = box.textMargins();
    box.setSizePolicy(QSizePolicy::Fixed, box.sizePolicy().verticalPolicy());
    box.setFixedWidth(box.fontMetrics().horizontalAdvance(widest_number) + text_margins.left() + text_margins.right() +
                      box.fontMetrics().averageCharWidth() * 2);
}

// The caption of an item, a menu, a label or a button.
void set_caption(QObject* control, const QString& text)
{
    // Each kind of control has its own setter, hence the casts. A control of another kind is left
    // unchanged without a message.
    if (auto* action = qobject_cast<QAction*>(control))
        action->setText(text);
    else if (auto* submenu = qobject_cast<QMenu*>(control))
        submenu->setTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
}

// Narrower, the panels of a window of its own take more lines than its least size counted at
// showing: what they leave the graph at the window's width decides its least height.
void keep_least_graph_height(TSpectrum_simulation& window)
{
    // What the window's height spends outside the graph at the present width. In a window 700 high
    // with a drawing panel of 400 this is 300; if the layout's own minimum is smaller, the least
    // height becomes 300 + 330 = 630.
    const int beside_graph = window.height() - window.drawing_panel->height();
    const int least_height = std::max(window.layout()->totalMinimumSize().height(), beside_graph) + least_graph_height;
    // A new minimum can itself resize the window and lead back here through resizeEvent, so an
    // unchanged value is not set again.
    if (least_height != window.minimumHeight())
        window.setMinimumHeight(least_height);
}

// The accelerator mark is no part of the word table's key.
QString without_mark(const QString& caption)
{
    // remove() changes the string it is called on, so it works on a copy: "&Initialize" gives
    // "Initialize", and the stored caption keeps its mark.
    QString key = caption;
    return key.remove(u'&');
}

}  // namespace spectrum_window_controls_unit
}  // namespace

// Shows the new caption and also replaces the stored English text. Without the second step the
// next translate_controls would bring the old caption back. A control that is not in the list just
// gets the text.
void spectrum_window_menus::recaption(QObject* control, const QString& english)
{
    spectrum_window_controls_unit::set_caption(control, english);
    for (auto& [translated_control, translated_english] : translated)
        if (translated_control == control)
            translated_english = english;
}

// Builds a column with the caption above a row of controls and returns the caption label. The
// label serves as the handle to the column: it is registered for translation, and
// add_to_head_column finds the row through its parent.
QLabel* add_head_column(QFrame& panel, const QString& caption, std::initializer_list<QWidget*> controls)
{
    auto* column = new QWidget(&panel);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(1);
    auto* label = new QLabel(caption, column);
    rows->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setSpacing(spectrum_window_controls_unit::column_spacing);
    for (QWidget* control : controls) {
        // The controls arrive as children of the panel or of another widget and become children of
        // the column, which then owns them.
        control->setParent(column);
        row->addWidget(control);
    }
    rows->addLayout(row);
    panel.layout()->addWidget(column);
    return label;
}

// Appends a control to a column made by add_head_column; caption has to be the label which that
// function returned.
void add_to_head_column(QLabel& caption, QWidget* control)
{
    QWidget* column = caption.parentWidget();
    control->setParent(column);
    // Item 0 of the column is the caption and item 1 the row of controls. The cast is unchecked,
    // so this index has to follow a change to the order in add_head_column.
    static_cast<QBoxLayout*>(column->layout()->itemAt(1)->layout())->addWidget(control);
}

// Creates the head panel, the foot panel, the connections and the menus, in that order, and then
// registers the captions for translation. Label1, formula_editor, drawing_panel and the window's
// box layout have to exist already, as they are built into the new arrangement.
void TSpectrum_simulation::build_window_controls()
{
    using namespace spectrum_window_controls_unit;
    spectrum_head_panel& h = head_panel;
    h.panel = new_panel(*this);
    h.stack_name = new QLabel(h.panel);
    h.stack_name->setFixedSize(75, 18);
    h.stack_name->setAlignment(Qt::AlignCenter);
    // A label does not fill its background by default. Without this the stack's colour, which
    // show_stack_name puts into the palette, would not show.
    h.stack_name->setAutoFillBackground(true);
    accept_drags(*h.stack_name, device_recording_drag_format);
    accept_drags(*h.stack_name, layer_stack_drag_format);
    h.layer_stack_caption = add_head_column(*h.panel, QStringLiteral("Layer stack"), {h.stack_name});
    h.type_box = new QComboBox(h.panel);
    // The index of an entry is used as the type's value, both when the user chooses and in
    // show_settings. The entries therefore have to stay in the order of the values, without gaps.
    for (uint8_t type = reflectance; type <= no_quantity; ++type)
        h.type_box->addItem(spectrum_type_text(type));
    h.type_caption = add_head_column(*h.panel, QStringLiteral("Spectrum type"), {h.type_box});
    h.angle_caption = new QLabel(QStringLiteral("Angle"), h.panel);
    h.angle_editor = new QLineEdit(QStringLiteral("0"), h.panel);
    fit_to_number(*h.angle_editor);
    h.angle_up = new QToolButton(h.panel);
    h.angle_up->setArrowType(Qt::UpArrow);
    h.angle_down = new QToolButton(h.panel);
    h.angle_down->setArrowType(Qt::DownArrow);
    h.angle_of_incidence_caption = add_head_column(*h.panel, QStringLiteral("Angle of incidence"),
                                                   {h.angle_caption, h.angle_editor, h.angle_up, h.angle_down});
    h.polarization_box = new QComboBox(h.panel);
    // Here too the index is the stored value: 0 for s, 1 for p and 2 for mixed polarization.
    h.polarization_box->addItems({QStringLiteral("s-pol."), QStringLiteral("p-pol."), QStringLiteral("mixed")});
    h.polarization_caption = add_head_column(*h.panel, QStringLiteral("Polarization"), {h.polarization_box});
    h.param_button = new QPushButton(QStringLiteral("Param."), h.panel);
    // The combining formula is edited beside "Param.", which shows it too.
    h.manipulation_caption =
        add_head_column(*h.panel, QStringLiteral("Manipulation"), {Label1, formula_editor, h.param_button});
    h.atr_editor = new QLineEdit(QStringLiteral("11.7"), h.panel);
    fit_to_number(*h.atr_editor);
    h.atr_caption = add_head_column(*h.panel, QStringLiteral("ATR diel. const."), {h.atr_editor});

    spectrum_foot_panel& f = foot_panel;
    f.panel = new_panel(*this);
    f.deviation_caption = new QLabel(QStringLiteral("Deviation"), f.panel);
    f.deviation_value = new QLabel(f.panel);
    f.deviation_value->setStyleSheet(QStringLiteral("color: blue"));
    f.weight_caption = new QLabel(QStringLiteral("Weight formula:"), f.panel);
    f.weight_editor = new QLineEdit(f.panel);
    f.penalty_caption = new QLabel(QStringLiteral("Penalty shape:"), f.panel);
    f.penalty_editor = new QLineEdit(f.panel);
    // The layout places the widgets in the order of this list, so each caption has to stand
    // directly before its box.
    for (QWidget* widget : std::initializer_list<QWidget*>{f.deviation_caption, f.deviation_value, f.weight_caption,
                                                           f.weight_editor, f.penalty_caption, f.penalty_editor})
        f.panel->layout()->addWidget(widget);
    f.weight_caption->setBuddy(f.weight_editor);
    f.penalty_caption->setBuddy(f.penalty_editor);
    for (QLineEdit* formula_box : std::initializer_list<QLineEdit*>{f.weight_editor, f.penalty_editor}) {
        accept_upper_case_only(*formula_box);
        formula_box->setToolTip(QStringLiteral("Edit the point weight for deviation"));
        // The foot panel moves what follows a widened box to another line.
        widen_with_text(*formula_box);
    }
    // The graph takes the room between the head and the foot panel, whose heights follow the lines
    // their controls need at the window's width.
    auto* frame = static_cast<QBoxLayout*>(layout());
    // The head panel goes in front of what the layout already holds and the foot panel behind it.
    // Only the drawing panel is given a stretch factor, so spare height goes to the graph.
    frame->insertWidget(0, h.panel);
    frame->addWidget(f.panel);
    frame->setStretchFactor(drawing_panel, 1);

    // What the user changes goes into the fields at once.
    connect(h.type_box, &QComboBox::activated, this, [this](int index) { spectrum_type = uint8_t(index); });
    // activated reports only a choice by the user, so the index set by show_settings does not come
    // back as a change.
    connect(h.polarization_box, &QComboBox::activated, this,
            [this](int index) { polarization_type = uint8_t(index); });
    // textEdited likewise stays silent when show_settings sets the text. The text is stored as
    // typed; turning it into a number is not done here.
    connect(h.angle_editor, &QLineEdit::textEdited, this, [this](const QString& text) { angle_text = text; });
    connect(h.atr_editor, &QLineEdit::textEdited, this, [this](const QString& text) { atr_n_text = text; });
    connect(formula_editor, &QLineEdit::textEdited, this, [this](const QString& text) { combining_formula = text; });
    // textChanged also reports text set by the program, so the field follows the box whoever
    // changes it. When show_settings sets the box, the field just gets its own text again.
    connect(f.weight_editor, &QLineEdit::textChanged, this, [this](const QString& text) { weight_formula = text; });
    connect(f.penalty_editor, &QLineEdit::textChanged, this,
            [this](const QString& text) { penalty_shape_formula = text; });
    connect(h.angle_up, &QToolButton::clicked, this, [this] { angle_upClick(); });
    connect(h.angle_down, &QToolButton::clicked, this, [this] { angle_downClick(); });
    connect(h.param_button, &QPushButton::clicked, this, [this] { Param1Click(); });

    // The menus come after the boxes and panels because building them ends with show_settings,
    // which writes into those controls.
    build_window_menus();
    // The present caption becomes the English key for later translations, so this has to run while
    // the captions are still in English.
    for (QLabel* caption : std::initializer_list<QLabel*>{
             h.layer_stack_caption, h.type_caption, h.angle_caption, h.angle_of_incidence_caption,
             h.polarization_caption, h.manipulation_caption, h.atr_caption, f.deviation_caption, f.weight_caption,
             f.penalty_caption})
        window_menus.translated.emplace_back(caption, caption->text());
    window_menus.translated.emplace_back(h.param_button, h.param_button->text());
}

// Builds the menus with a few local helpers: item makes an action and connects its command, toggle
// ties an action to a flag, and pen asks for a whole number. What the helpers register in
// window_menus is used later by show_settings and translate_controls.
void TSpectrum_simulation::build_window_menus()
{
    using namespace spectrum_window_controls_unit;
    spectrum_window_menus& m = window_menus;
    // Captions are translated unless kept in English; english names the word table's key where it
    // differs from the caption.
    const auto item = [&m, this](QMenu* in, const char* caption, auto command, bool translated = true,
                                 const char* english = nullptr) {
        QAction* action = in->addAction(QString::fromLatin1(caption));
        connect(action, &QAction::triggered, this, command);
        // Only registered captions are touched by translate_controls; the others keep the text
        // given here.
        if (translated)
            m.translated.emplace_back(action, QString::fromLatin1(english ? english : caption));
        return action;
    };
    // Registers a submenu's title for translation and hands the submenu back, so that calls can be
    // nested.
    const auto menu = [&m](QMenu* submenu, bool translated = true) {
        if (translated)
            m.translated.emplace_back(submenu, submenu->title());
        return submenu;
    };
    // The flag is held by reference in the command and by address in the toggles list, so it has
    // to be a field that lives as long as the window, never a local variable.
    const auto toggle = [&m, &item, this](QMenu* in, const char* caption, bool& flag, bool translated = true) {
        QAction* action = item(in, caption, [this, &flag] {
            // The flag decides, not the action's check mark. Qt has already switched the mark when
            // the command runs, and show_settings then sets it from the flag, so the two cannot
            // drift apart.
            flag = !flag;
            show_settings();
            update_plot();
        }, translated);
        action->setCheckable(true);
        m.toggles.emplace_back(action, &flag);
        return action;
    };
    // title and prompt are kept as bare pointers until the user picks the item, so they have to be
    // string literals. value is a reference to the field itself, and the plot is drawn again only
    // after an accepted answer.
    const auto pen = [&item, this](QMenu* in, const char* caption, const char* title, const char* prompt,
                                   int32_t& value, bool translated = true) {
        return item(in, caption, [this, title, prompt, &value] {
            if (ask_integer_until_valid(QString::fromLatin1(title), QString::fromLatin1(prompt), value))
                update_plot();
        }, translated);
    };
    // Adds a submenu to the Options menu, so m.options has to be set before the first call.
    const auto options_menu = [&menu, &m](const char* title) {
        return menu(m.options->addMenu(QString::fromLatin1(title)));
    };

    // ---- File / Options ----
    m.options = new QMenu(Options->text(), this);
    // setMenu does not take ownership; the menu belongs to the window, which was given as its
    // parent.
    Options->setMenu(m.options.get());
    QMenu* difference = options_menu("Difference");
    toggle(difference, "Show", difference_flag);
    pen(difference, "Pen", "Pen for drawing the difference", "Select the pen for drawing the difference",
        difference_pen);
    pen(difference, "Line mode", "Line mode for drawing the difference",
        "Select the line mode for drawing the difference", difference_line_mode);
    m.weight = options_menu("Weight");
    toggle(m.weight, "Show", weight_flag);
    m.weight_pen = pen(m.weight, "Pen", "Pen for drawing the weight", "Select the pen for drawing the weight",
                       weight_pen);
    m.weight_line_mode = pen(m.weight, "Line mode", "Line mode for drawing the weight",
                             "Select the line mode for drawing the weight", weight_line_mode);
    QMenu* target = options_menu("Target spectrum");
    toggle(target, "Show", show_target_spectrum);
    pen(target, "Pen", "Pen for drawing the target spectrum", "Select the pen for drawing the target spectrum",
        target_spectrum_pen);
    pen(target, "Line mode", "Line mode for drawing the target spectrum",
        "Select the line mode for drawing the target spectrum", target_spectrum_line_mode);
    // Title and items of this submenu are passed as untranslated and so stay in English in each
    // language.
    QMenu* confidence = menu(m.options->addMenu(QStringLiteral("Confidence limits")), false);
    toggle(confidence, "Show", confidence_range_flag, false);
    pen(confidence, "Pen", "Confidence range", "Select pen for drawing the confidence range", confidence_range_pen,
        false);
    pen(confidence, "Line mode", "Confidence range", "Select line mode for drawing the confidence range",
        confidence_range_line_mode, false);
    QMenu* interval = menu(m.options->addMenu(QStringLiteral("Interval amplitude")), false);
    item(interval, "Set interval", [this] {
        // The answer lives outside the loop, so after text that is not a number the question
        // returns with what was typed. Cancelling leaves the length as it was.
        QString answer = single_to_string(interval_amplitude_base_length, interval_width, interval_decimals);
        for (;;) {
            if (!my_inputbox(QStringLiteral("Interval amplitude"), QStringLiteral("Set length of interval for amplitude fit: "),
                             answer))
                return;
            if (float length = 0.0f; number_from_string(answer, length)) {
                interval_amplitude_base_length = length;
                return;
            }
        }
    }, false);
    toggle(interval, "Fit", interval_amplitude_fit, false);
    // Not made with toggle, because switching this flag updates the check mark but does not draw
    // the plot again.
    QAction* import_check = item(m.options, "Import measured data", [this] {
        import_measured_data = !import_measured_data;
        show_settings();
    });
    import_check->setCheckable(true);
    m.toggles.emplace_back(import_check, &import_measured_data);
    toggle(m.options, "Divide measured data by 100 after import", divide_by_100);
    QMenu* smoothing = options_menu("Experimental data smoothing");
    // Asks for a number until valid accepts it. The present value is offered with two decimals,
    // and the settings are shown again only after an accepted answer.
    const auto ask_smoothing = [this](const char* title, const char* prompt, float& value, auto valid) {
        if (ask_number_until_valid(QString::fromLatin1(title), QString::fromLatin1(prompt),
                                   single_to_string(value, 0, 2), valid, value))
            show_settings();
    };
    item(smoothing, "Minimum", [ask_smoothing, this] {
        ask_smoothing("Spectral range for smooting operation", "Minimum: ", smooth_wn_min,
                      [](float v) { return v > 0.0f; });
    });
    // The maximum has to lie above the minimum in force at that moment: with a minimum of 400, 400
    // is refused and 401 accepted.
    item(smoothing, "Maximum", [ask_smoothing, this] {
        ask_smoothing("Spectral range for smoothing operation", "Maximum: ", smooth_wn_max,
                      [this](float v) { return v > smooth_wn_min; });
    });
    item(smoothing, "Number of smooting operations", [ask_smoothing, this] {
        // The count passes through the same question as the other numbers and is therefore a float
        // for a while. Only positive whole numbers are accepted: 3 passes, while 2.5 is refused
        // because it differs from its whole part 2.
        float times = float(smooth_times);
        ask_smoothing("Data smoothing operation", "Number of 3-point smoothing operations: ", times,
                      [](float v) { return v > 0.0f && v == float(int32_t(v)); });
        smooth_times = int32_t(times);
    }, true, "Number of smoothing operations");
    toggle(smoothing, "Automatic smoothing after import", smooth_after_import);
    item(m.options, "Validation rules for measured data", [this] { edit_validation_rules(); }, false);
    QMenu* wvase32 = menu(m.options->addMenu(QStringLiteral("WVASE32 import")), false);
    item(wvase32, "Search string", [this] { edit_wvase32_search_string(); }, false);
    item(wvase32, "Angle of incidence", [this] { edit_wvase32_search_angle(); }, false);
    item(m.options, "Resolution", [this] { edit_resolution(); });
    QMenu* automation = options_menu("Automation");
    toggle(automation, "Automatic spectrum export", automation_export);
    item(automation, "Set export filename and format", [this] { set_export_filename_and_format(); });
    item(m.options, "Parameters U-value computation", [this] { edit_u_value_parameters(); }, false);
    QMenu* peak_search = menu(m.options->addMenu(QStringLiteral("Global peak search after FFT thickness determination")),
                              false);
    // The command calls a method instead of flipping the flag itself, so toggle cannot be used.
    // The action is made checkable and entered in the toggles list by hand.
    QAction* do_it = item(peak_search, "Do it", [this] { toggle_global_peak_search_after_fft(); show_settings(); },
                          false);
    do_it->setCheckable(true);
    m.toggles.emplace_back(do_it, &global_peak_search_after_fft);
    item(peak_search, "Set command", [this] { set_global_peak_search_command(); }, false);

    // ---- Objects, Recalc, Acquire, Actions ----
    QMenuBar& bar = *MainMenu1;
    // Each menu is inserted in front of Help1, so the menus stand in the order of these calls and
    // Help stays behind them. The menu bar is the parent and deletes them.
    const auto bar_menu = [&bar, &menu, this](const char* title) {
        auto* added = new QMenu(QString::fromLatin1(title), &bar);
        bar.insertMenu(Help1, added);
        return menu(added);
    };
    m.objects = bar_menu("Objects");
    item(m.objects, "Experiment", [this] { experiment->show(); });
    m.objects_polarization = item(m.objects, "Polarization", [this] { polarization_field->show(); });
    m.objects_reference = item(m.objects, "Reference", [this] { reference_field->show(); });
    item(m.objects, "Target spectrum", [this] { target_spectrum->show(); });
    m.objects_angle_distribution =
        item(m.objects, "Angle of incidence distribution", [this] { angle_distribution->show(); });
    m.recalc = bar.addAction(QStringLiteral("Recalc"));
    // Recalc is a plain action on the bar. addAction has put it at the end, and inserting it again
    // moves it in front of Help1 rather than doubling it.
    bar.insertAction(Help1, m.recalc);
    connect(m.recalc, &QAction::triggered, this, [this] { Recalc1Click(); });
    m.translated.emplace_back(m.recalc, m.recalc->text());
    m.acquire = bar_menu("Acquire");
    // These actions start invisible, have no command connected here and are not registered for
    // translation. hidden_acquire keeps them in the order of this list.
    for (const char* hidden : {"&Initialize", "&Dark spectrum", "&Background spectrum", "&Sample spectrum",
                               "Show spectrometer &control", "&Hide spectrometer control"}) {
        QAction* action = m.acquire->addAction(QString::fromLatin1(hidden));
        action->setVisible(false);
        m.hidden_acquire.push_back(action);
    }
    item(m.acquire, "Show spectrometer assignment", [this] { show_spectrometer_assignment(); });
    item(m.acquire, "Reset spectrometer assignment", [this] { reset_spectrometer_assignment(); });
    m.actions = bar_menu("Actions");
    // Twelve menus: with narrower margins around their titles the bar fits half a 1280 px screen, so
    // that arranged windows stand two side by side with every menu shown.
    bar.setStyleSheet(QStringLiteral("QMenuBar::item { padding: 2px 3px; }"));
    // A spectrum may have no layer stack, so the pointer is tested and the user gets a message
    // naming the spectrum instead.
    item(m.actions, "Open assigned layer stack", [this] {
        if (layer_stack)
            layer_stack->show();
        else
            show_message(QStringLiteral("No layer stack is assigned to ") + name() + QStringLiteral("."));
    }, false);
    m.fft = item(m.actions, "FFT thickness analysis", [this] { FFT_thickness_dialog(1); });
    m.repeat_fft = item(m.actions, "Repeat FFT thickness analysis", [this] { repeat_FFT_thickness_analysis(); });
    m.fft_2 = item(m.actions, "FFT thickness analysis 2", [this] { FFT_thickness_dialog(2); });
    m.export_power_spectrum = toggle(m.actions, "Export power spectrum", export_power_spectrum);
    m.smooth = item(m.actions, "Smooth experimental data", [this] { Smoothexperimentaldata1Click(); });
    m.repeat_smoothing = item(m.actions, "Repeat data smooting", [this] { Repeatdatasmooting1Click(); }, true,
                              "Repeat data smoothing");
    m.set_to_zero = item(m.actions, "Set experimental values to zero", [this] { set_experimental_values(0.0f); });
    m.set_to_minus_10 =
        item(m.actions, "Set experimental values to -10", [this] { set_experimental_values(-10.0f); });
    m.delete_data = item(m.actions, "Delete experimental data", [this] { delete_measurement(); });
    // The division changes the stored measurement itself, so choosing the item twice divides by
    // 10000. update_data runs before update_plot, which shows the deviation along with the curves.
    m.divide_by_100 = item(m.actions, "Divide experimental spectra by 100", [this] {
        experiment->divide_by_100();
        update_data();
        update_plot();
    });

    // ---- Import and Workbook: the measured data ----
    const auto rewire = [this](QAction* action, auto command) {
        // Removes the connections these existing actions already have. Without this one click
        // would run the earlier command as well as the new one.
        disconnect(action, nullptr, nullptr, nullptr);
        connect(action, &QAction::triggered, this, command);
    };
    rewire(fromfile1, [this] { Import1Click(); });
    rewire(fromclipboard1, [this] { import_measured_from_clipboard(); });
    rewire(Importxy1, [this] { import_measured_from_workbook(); });
    rewire(Importxyfromlefttoright1, [this] { import_measured_from_workbook_row(); });
    rewire(Exportxy1, [this] { workbook_export(); });
    rewire(Exportxyfromlefttoright1, [this] { workbook_export_row(); });
    // Takes the entry directly in front of Openworkbook1. That action has to be in the Workbook
    // menu and must not be its first entry, or the index would be negative.
    m.workbook_separator = Workbook1->actions().at(Workbook1->actions().indexOf(Openworkbook1) - 1);
    // What the kinds add to the window is built after this and shows their settings then.
    TSpectrum_simulation::show_settings();
    update_angles();
}

// Copies the fields into the controls, one way only. It may be called before the window is built
// and then does nothing, so code that changes a field need not check first.
void TSpectrum_simulation::show_settings()
{
    if (!window_built())
        return;
    spectrum_head_panel& h = head_panel;
    // A type without an entry in the box leaves the present choice standing.
    if (spectrum_type < h.type_box->count())
        h.type_box->setCurrentIndex(spectrum_type);
    h.polarization_box->setCurrentIndex(polarization_type);
    h.angle_editor->setText(angle_text);
    h.atr_editor->setText(atr_n_text);
    show_stack_name();
    foot_panel.weight_editor->setText(weight_formula);
    foot_panel.penalty_editor->setText(penalty_shape_formula);
    show_deviation();
    // setChecked does not emit triggered, so setting the marks here does not run the commands that
    // flip the flags.
    for (const auto& [action, flag] : window_menus.toggles)
        action->setChecked(*flag);
}

// Shows the stored deviation with 7 decimals; it does not calculate it.
void TSpectrum_simulation::show_deviation()
{
    if (!window_built())
        return;
    foot_panel.deviation_value->setText(single_to_string(fit_deviation, 9, 7));
}

void TSpectrum_simulation::show_stack_name()
{
    if (!window_built())
        return;
    QLabel& label = *head_panel.stack_name;
    QPalette colours = label.palette();
    // The text colour follows the grey value of this background, with the limit at 128: pure blue
    // has a grey value of 39 and gets white text, yellow has 215 and gets black.
    const QColor background = layer_stack ? to_qcolor(layer_stack->color_in_list) : QColor(Qt::white);
    colours.setColor(QPalette::Window, background);
    // The name stays readable on a dark list colour.
    colours.setColor(QPalette::WindowText, qGray(background.rgb()) < 128 ? Qt::white : Qt::black);
    // The palette above is a copy, so the colours take effect only when it is set again.
    label.setPalette(colours);
    label.setText(layer_stack ? layer_stack->name() : QString());
}

// Keeps the address of the stack, which stays owned elsewhere. The name and colour in the head
// panel change at once, but the spectrum is not recalculated here.
void TSpectrum_simulation::use_layer_stack(Tlayer_controller& stack)
{
    layer_stack = &stack;
    show_stack_name();
}

void TSpectrum_simulation::Recalc1Click()
{
    // The entries in the controls have to be taken over before recalc, or the calculation would
    // use the previous parameters.
    controls_to_parameters();
    show_stack_name();
    recalc();
    paint_mode = 10;
    update_plot();
    release_focus();
}

// Writes the deviation before the base class updates the plot, so the number in the foot panel is
// refreshed by whatever updates the curves.
void TSpectrum_simulation::update_plot()
{
    show_deviation();
    Ty_field::update_plot();
}

void TSpectrum_simulation::translate_controls()
{
    Ty_field::translate_controls();
    // Without a word table the captions stay as they are, while the base class and the two
    // companion windows below are still asked to translate themselves.
    if (translations)
        for (const auto& [control, english] : window_menus.translated) {
            // The lookup starts from the stored English text, not from the caption now shown, so
            // the language can be changed any number of times.
            spectrum_window_controls_unit::set_caption(
                control, translations->translation_nickname_as_default(
                             spectrum_window_controls_unit::without_mark(english), language));
        }
    experiment->translate_controls();
    angle_distribution->translate_controls();
}

// Adds the weight formula box to the boxes the base class knows. focusWidget() names the child
// that last took the focus in this window, even while another window is active.
bool TSpectrum_simulation::formula_box_has_focus() const
{
    return Ty_field::formula_box_has_focus() || focusWidget() == foot_panel.weight_editor;
}

void TSpectrum_simulation::showEvent(QShowEvent* event)
{
    Ty_field::showEvent(event);
    // A window of its own is never made narrower than its menu bar or smaller than its panels need,
    // whoever sets its geometry; an embedded one takes the room its host gives.
    if (isWindow()) {
        const QSize least = layout()->totalMinimumSize();
        // The width is the larger of what the layout and the menu bar need. The height is a first
        // value from the layout's minimum, which the next call adjusts to the lines the panels
        // take at the actual width.
        setMinimumSize(std::max(least.width(), MainMenu1->sizeHint().width()),
                       least.height() + spectrum_window_controls_unit::least_graph_height);
        spectrum_window_controls_unit::keep_least_graph_height(*this);
    }
    release_focus();
}

void TSpectrum_simulation::resizeEvent(QResizeEvent* event)
{
    Ty_field::resizeEvent(event);
    // Resizes before the window is visible are passed over, since showEvent sets the minimum
    // itself. An embedded window gets no minimum from here.
    if (isWindow() && isVisible())
        spectrum_window_controls_unit::keep_least_graph_height(*this);
}

void TSpectrum_simulation::changeEvent(QEvent* event)
{
    Ty_field::changeEvent(event);
    // The event arrives both when the window becomes active and when it stops being so; only the
    // first case releases the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        release_focus();
}
