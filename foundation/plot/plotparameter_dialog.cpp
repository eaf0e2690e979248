/*
 * Moves one set of plot parameters between an xy_plotparameter_object and a form of text edits,
 * and between that form and ".2d" files. run_plotparameter_dialog fills the form through
 * copy_parameters, shows it, and has set_new_parameters turn the text back into values after OK;
 * Load and Save use the same two conversions. While the dialog is open the edits are the only
 * place where changes live. Limits and tick spacing are stored multiplied by the axis' unit factor
 * and shown divided by it. A negative number of decimals marks a logarithmic axis, and
 * check_status keeps that sign in step with the check box.
 */
#include "foundation/plot/plotparameter_dialog.h"

#include "foundation/basics_extension.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>
#include <utility>

namespace {

// Room for the widest number the dialog shows (" -1.00E+0003" and the like).
constexpr int number_columns = 12;
// Six characters are just enough for the longest 16-bit number, -32768.
constexpr int short_number_columns = 6;

// The edit has to exist before its label, because the label takes it as buddy; that is why the
// controls are created first and the labels while the grid is filled.
QLabel* label_for(const char* text, QLineEdit* edit, QWidget* parent)
{
    auto* label = new QLabel(translate(QString::fromLatin1(text)), parent);
    label->setBuddy(edit);
    return label;
}

// The width is only a minimum, so the edit can grow with its grid column, unlike the short edits
// of the title row, whose width is fixed.
QLineEdit* number_edit(QWidget* parent, int columns)
{
    auto* edit = new QLineEdit(parent);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * columns + 12);
    return edit;
}

// The short numbers of the title row and of the modes and pens.
QLineEdit* short_number_edit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * short_number_columns + 12);
    return edit;
}

// Minimum, maximum and tick spacing in the unit of the axis.
QString scaled_text(float value, const axis_object& axis)
{
    // With a unit factor of 1000 a stored limit of 2000 is shown as 2; edit_reader::scaled
    // multiplies by the same factor on the way back.
    const float shown = value / axis.factor;
    // Limits get two decimals more than the axis itself: an axis with 1 decimal shows its limits
    // with 3. A logarithmic axis passes -1, the same argument the unit factor is formatted with.
    return single_to_string(shown, 10, axis.decimals < 0 ? -1 : axis.decimals + 2);
}

// Reads the edits of the dialog and counts whether every number could be read.
class edit_reader {
public:
    // Gives whatever the conversion left in the value when the text is no number; the caller
    // learns of the failure only from all_read.
    float single(const QLineEdit* edit)
    {
        float value = 0;
        // The conversion stands left of the &&, so it also runs after an earlier edit has failed.
        // With the operands swapped, all edits after the first bad one would give 0.
        all_read_ = number_from_string(edit->text(), value) && all_read_;
        return value;
    }

    // Multiplied by the factor when it was read.
    float scaled(const QLineEdit* edit, float factor)
    {
        // A text that cannot be read is returned without the factor and clears the flag.
        float value = 0;
        if (number_from_string(edit->text(), value))
            return value * factor;
        all_read_ = false;
        return value;
    }

    // Values beyond the 16-bit range count as unreadable and give 0.
    int16_t int16(const QLineEdit* edit)
    {
        // The range is tested on the 32-bit value before the cast, which would otherwise wrap:
        // 40000 gives 0 and a cleared flag, not -25536.
        int32_t value = 0;
        if (integer_from_string(edit->text(), value) && value >= std::numeric_limits<int16_t>::min() &&
            value <= std::numeric_limits<int16_t>::max())
            return int16_t(value);
        all_read_ = false;
        return 0;
    }

    // The flag is never set again once it is cleared, so each group of edits that is judged on its
    // own needs a new reader.
    bool all_read() const { return all_read_; }

private:
    // True from the start, as a reader that has met no bad edit has nothing to report.
    bool all_read_ = true;
};

const QString two_d_filter_open = QStringLiteral("KELDO 2D plot parameters|*.2d|all files|*.*");
const QString two_d_filter_save = QStringLiteral("KELDO 2d plot parameters|*.2d|all files|*.*");

}  // namespace

// Creates the controls, then the layouts, then the connections. Each widget gets the dialog or a
// group box as parent, so Qt deletes them with the dialog and no destructor has to.
Tplotparameter_dialog::Tplotparameter_dialog(QWidget* owner)
    : QDialog(owner),
      title(new QLineEdit(this)),
      title_height(short_number_edit(this)),
      Frame_mode(short_number_edit(this)),
      Line_mode(short_number_edit(this)),
      grid_line_mode(short_number_edit(this)),
      pen_data(short_number_edit(this)),
      pen_frame(short_number_edit(this)),
      pen_grid(short_number_edit(this)),
      x_group(new QGroupBox(translate(QStringLiteral("x axis")), this)),
      y_group(new QGroupBox(translate(QStringLiteral("y axis")), this)),
      OK_button(new QPushButton(translate(QStringLiteral("OK")), this)),
      Cancel_button(new QPushButton(translate(QStringLiteral("Cancel")), this)),
      load_button(new QPushButton(translate(QStringLiteral("Load")), this)),
      Save_button(new QPushButton(translate(QStringLiteral("Save")), this))
{
    setWindowTitle(translate(QStringLiteral("2D graphics parameters")));

    auto* general = new QGridLayout;
    general->setHorizontalSpacing(8);
    general->addWidget(label_for("Title:", title, this), 0, 0);
    general->addWidget(title, 0, 1, 1, 6);
    general->addWidget(label_for("Height:", title_height, this), 0, 7);
    general->addWidget(title_height, 0, 8);
    general->addWidget(label_for("Frame mode:", Frame_mode, this), 1, 0);
    general->addWidget(Frame_mode, 1, 1);
    general->addWidget(label_for("Line mode:", Line_mode, this), 1, 2);
    general->addWidget(Line_mode, 1, 3);
    general->addWidget(label_for("Grid line mode:", grid_line_mode, this), 1, 4);
    general->addWidget(grid_line_mode, 1, 5);
    general->addWidget(label_for("Pen data:", pen_data, this), 2, 0);
    general->addWidget(pen_data, 2, 1);
    general->addWidget(label_for("Pen frame:", pen_frame, this), 2, 2);
    general->addWidget(pen_frame, 2, 3);
    general->addWidget(label_for("Pen grid:", pen_grid, this), 2, 4);
    general->addWidget(pen_grid, 2, 5);
    general->setColumnStretch(6, 1);

    // The two groups are built by the same method, which keeps the columns alike in controls and
    // layout.
    x_controls_ = make_axis_group(x_group);
    y_controls_ = make_axis_group(y_group);
    // These are addresses of members, so they hold as long as the dialog itself; check_status
    // walks them instead of naming the axes.
    axis_columns_ = {&x_controls_, &y_controls_};
    // The public x_ and y_ pointers are second names for the widgets in x_controls_ and
    // y_controls_, not further widgets. Replacing a control means changing both.
    x_text = x_controls_.text;
    x_unit = x_controls_.unit;
    x_factor = x_controls_.factor;
    x_height = x_controls_.height;
    x_decimals = x_controls_.decimals;
    x_minimum = x_controls_.minimum;
    x_maximum = x_controls_.maximum;
    x_ticks = x_controls_.ticks;
    x_offset = x_controls_.offset;
    x_length = x_controls_.length;
    x_log = x_controls_.log;
    y_text = y_controls_.text;
    y_unit = y_controls_.unit;
    y_factor = y_controls_.factor;
    y_height = y_controls_.height;
    y_decimals = y_controls_.decimals;
    y_minimum = y_controls_.minimum;
    y_maximum = y_controls_.maximum;
    y_ticks = y_controls_.ticks;
    y_offset = y_controls_.offset;
    y_length = y_controls_.length;
    y_log = y_controls_.log;

    axes = new QHBoxLayout;
    axes->addWidget(x_group);
    axes->addWidget(y_group);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(load_button);
    buttons->addWidget(Save_button);
    buttons->addStretch();
    buttons->addWidget(OK_button);
    buttons->addWidget(Cancel_button);
    for (QPushButton* button : {load_button, Save_button, OK_button, Cancel_button})
        button->setMinimumSize(75, 25);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addLayout(general);
    layout->addLayout(axes);
    layout->addLayout(buttons);
    // The dialog is held at its size hint: the user cannot resize it, and it shrinks or grows by
    // itself when check_status hides or shows the controls of an axis.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    OK_button->setDefault(true);
    connect(OK_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(load_button, &QPushButton::clicked, this, [this] { load_buttonClick(); });
    connect(Save_button, &QPushButton::clicked, this, [this] { Save_buttonClick(); });
    // clicked is emitted for the user's clicks but not for setChecked. copy_axis can therefore set
    // the boxes without starting check_status halfway through, and copy_parameters has to call it
    // itself.
    connect(x_log, &QCheckBox::clicked, this, [this] { check_status(); });
    connect(y_log, &QCheckBox::clicked, this, [this] { check_status(); });
}

// Only three labels are kept in the result, those check_status hides together with their edits;
// the others are left to the layout and the group.
Tplotparameter_dialog::axis_controls Tplotparameter_dialog::make_axis_group(QGroupBox* group)
{
    axis_controls c;
    c.text = new QLineEdit(group);
    c.unit = new QLineEdit(group);
    c.factor = number_edit(group, number_columns);
    c.height = number_edit(group, number_columns);
    c.decimals = number_edit(group, number_columns);
    c.minimum = number_edit(group, number_columns);
    c.maximum = number_edit(group, number_columns);
    c.ticks = number_edit(group, number_columns);
    c.offset = number_edit(group, number_columns);
    c.length = number_edit(group, number_columns);
    c.log = new QCheckBox(translate(QStringLiteral("logarithmic scale")), group);
    c.factor_label = label_for("Unit factor:", c.factor, group);
    c.decimals_label = label_for("Decimals:", c.decimals, group);
    c.ticks_label = label_for("Tick spacing:", c.ticks, group);

    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(8);
    grid->addWidget(label_for("Text:", c.text, group), 0, 0);
    grid->addWidget(c.text, 0, 1, 1, 3);
    grid->addWidget(label_for("Unit:", c.unit, group), 1, 0);
    grid->addWidget(c.unit, 1, 1);
    grid->addWidget(c.factor_label, 1, 2);
    grid->addWidget(c.factor, 1, 3);
    grid->addWidget(label_for("Height:", c.height, group), 2, 0);
    grid->addWidget(c.height, 2, 1);
    grid->addWidget(c.decimals_label, 2, 2);
    grid->addWidget(c.decimals, 2, 3);
    grid->addWidget(label_for("Minimum:", c.minimum, group), 3, 0);
    grid->addWidget(c.minimum, 3, 1);
    grid->addWidget(label_for("Maximum:", c.maximum, group), 3, 2);
    grid->addWidget(c.maximum, 3, 3);
    grid->addWidget(c.ticks_label, 4, 0);
    grid->addWidget(c.ticks, 4, 1);
    grid->addWidget(c.log, 4, 2, 1, 2);
    grid->addWidget(label_for("Offset:", c.offset, group), 5, 0);
    grid->addWidget(c.offset, 5, 1);
    grid->addWidget(label_for("Length:", c.length, group), 5, 2);
    grid->addWidget(c.length, 5, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return c;
}

// Unlike the load button, this reports nothing: whatever the object holds is formatted as it is.
void Tplotparameter_dialog::copy_parameters(const xy_plotparameter_object& the_parameters)
{
    title->setText(the_parameters.title);
    title_height->setText(single_to_string(the_parameters.title_height, 4, 1));
    Frame_mode->setText(integer_to_string(the_parameters.frame_mode, 2));
    Line_mode->setText(integer_to_string(the_parameters.line_mode, 0));
    grid_line_mode->setText(integer_to_string(the_parameters.grid_line_mode, 0));
    pen_data->setText(integer_to_string(the_parameters.pen_data, 0));
    pen_frame->setText(integer_to_string(the_parameters.pen_frame, 0));
    pen_grid->setText(integer_to_string(the_parameters.pen_grid, 0));
    copy_axis(x_controls_, the_parameters.x_axis);
    copy_axis(y_controls_, the_parameters.y_axis);
    // Has to come last, since it reads the boxes and decimals copy_axis has just set. Their signs
    // agree at this point, so the call leaves the decimals as they are and only sets which
    // controls are visible.
    check_status();
}

void Tplotparameter_dialog::copy_axis(axis_controls& c, const axis_object& axis)
{
    c.text->setText(axis.text);
    c.unit->setText(axis.unit_str);
    c.factor->setText(single_to_string(axis.factor, 10, -1));
    c.height->setText(single_to_string(axis.letter_height, 4, 1));
    c.decimals->setText(integer_to_string(axis.decimals, 0));
    // Filled for a logarithmic axis as well, though its tick spacing is then hidden: set_axis
    // reads the hidden edits too.
    c.minimum->setText(scaled_text(axis.data_min, axis));
    c.maximum->setText(scaled_text(axis.data_max, axis));
    c.ticks->setText(scaled_text(axis.tick_length, axis));
    c.offset->setText(single_to_string(axis.offset, 8, 2));
    c.length->setText(single_to_string(axis.len, 8, 2));
    // The box is derived from the sign of the decimals and has no value of its own in the axis: -3
    // ticks it, 2 clears it.
    c.log->setChecked(axis.decimals < 0);
}

bool Tplotparameter_dialog::set_axis(const axis_controls& c, axis_object& axis)
{
    edit_reader read;
    axis.text = c.text->text();
    axis.unit_str = c.unit->text();
    // The factor has to be read before the limits and the tick spacing, which are multiplied by
    // it.
    axis.factor = read.single(c.factor);
    axis.letter_height = read.single(c.height);
    // Carries the logarithmic state as well, through its sign. The box is not read here, so the
    // edit has to be in step with it.
    axis.decimals = read.int16(c.decimals);
    axis.data_min = read.scaled(c.minimum, axis.factor);
    axis.data_max = read.scaled(c.maximum, axis.factor);
    axis.tick_length = read.scaled(c.ticks, axis.factor);
    axis.offset = read.single(c.offset);
    axis.len = read.single(c.length);
    // The limits are compared after scaling, so a unit factor of 0 is refused too: it turns any
    // two finite limits into 0 and 0.
    return read.all_read() && axis.data_min != axis.data_max;
}

bool Tplotparameter_dialog::set_new_parameters(xy_plotparameter_object& the_parameters)
{
    // Covers the seven numbers of the general part; set_axis makes its own reader for the eight of
    // each axis.
    edit_reader read;
    the_parameters.title = title->text();
    the_parameters.title_height = read.single(title_height);
    the_parameters.frame_mode = read.int16(Frame_mode);
    the_parameters.line_mode = read.int16(Line_mode);
    the_parameters.grid_line_mode = read.int16(grid_line_mode);
    the_parameters.pen_frame = read.int16(pen_frame);
    the_parameters.pen_data = read.int16(pen_data);
    the_parameters.pen_grid = read.int16(pen_grid);
    // Both results are stored before they are combined. Calling set_axis inside the && of the
    // return would skip the y axis whenever the x axis is wrong.
    const bool x_valid = set_axis(x_controls_, the_parameters.x_axis);
    const bool y_valid = set_axis(y_controls_, the_parameters.y_axis);
    return read.all_read() && x_valid && y_valid;
}

void Tplotparameter_dialog::check_status()
{
    for (axis_controls* c : axis_columns_) {
        const bool logarithmic = c->log->isChecked();
        int32_t d = 0;
        // An unreadable number is replaced by the nearest one of the right sign, -1 or 0. A
        // readable one is turned over only when its sign contradicts the box: 2 becomes -3 on
        // ticking and -3 becomes 2 on clearing, so the user's decimals come back. Calling this
        // twice changes nothing more.
        if (!integer_from_string(c->decimals->text(), d))
            d = logarithmic ? -1 : 0;
        else if (logarithmic ? d >= 0 : d < 0)
            d = -1 - d;
        c->decimals->setText(integer_to_string(d, 0));
        // Hiding leaves the texts in place, so they reappear unchanged when the box is cleared.
        for (QWidget* w : {static_cast<QWidget*>(c->decimals), static_cast<QWidget*>(c->decimals_label),
                           static_cast<QWidget*>(c->factor), static_cast<QWidget*>(c->factor_label),
                           static_cast<QWidget*>(c->ticks), static_cast<QWidget*>(c->ticks_label)})
            w->setVisible(!logarithmic);
    }
}

void Tplotparameter_dialog::load_buttonClick()
{
    int filter_index = 1;
    const QString file_name = dialogs().open_file_name(QString(), QString(), two_d_filter_open, filter_index);
    if (file_name.isEmpty())
        return;
    // Read into an object of its own, so a file that fails leaves the edits as they were.
    xy_plotparameter_object loaded;
    if (!read_plotpara_object_from_file(file_name, loaded)) {
        show_message(translate(QStringLiteral("Cannot open file ")) + QStringLiteral("\"") + file_name +
                     QStringLiteral("\"."));
        return;
    }
    // Only the edits change; the caller's parameters take the loaded values after OK, and Cancel
    // still drops them.
    copy_parameters(loaded);
}

void Tplotparameter_dialog::Save_buttonClick()
{
    int filter_index = 1;
    QString file_name = dialogs().save_file_name(QString(), QString(), two_d_filter_save, filter_index);
    if (file_name.isEmpty())
        return;
    // The suffix is added only to a name without a dot: "plot" becomes "plot.2d" while "plot.txt"
    // stays. Only the name itself is tested, so a dot in a directory does not count.
    if (!extract_filename(file_name).contains(QLatin1Char('.')))
        file_name += QStringLiteral(".2d");
    // A new object, not the caller's: the dialog keeps no reference to the parameters it was
    // opened with.
    xy_plotparameter_object edited;
    if (set_new_parameters(edited))
        save_plotpara_object_to_file(file_name, edited);
}

bool run_plotparameter_dialog(xy_plotparameter_object& plot_para, QWidget* owner, const QString& caption)
{
    Tplotparameter_dialog dialog(owner);
    // An empty caption leaves the title the constructor has set.
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    dialog.copy_parameters(plot_para);
    xy_plotparameter_object edited;
    // Starting from a copy keeps those values of plot_para for which the dialog has no edit.
    edited.copy_from_object(plot_para);
    // The same dialog is shown again after an error, so the user finds the rejected text still
    // there to correct.
    while (run_modal(dialog) == QDialog::Accepted) {
        // A refused pass may leave partly converted values in edited. They do no harm, because the
        // next pass writes the same fields again and plot_para is assigned only after a valid one.
        if (dialog.set_new_parameters(edited)) {
            plot_para.copy_from_object(edited);
            return true;
        }
        show_message(translate(QStringLiteral("Error in graphics parameters - please correct!")));
    }
    return false;
}
