/*
 * Lets the user choose and edit two independent sets of climate numbers in one modal dialog. Both
 * sets are climate_block structures built by the same function, and the private helpers take the
 * block to work on, so the public methods mostly just pass basic_ or iso52022_. A change of a
 * block's choice box ends in climate_changed, which fills and locks the edits for a named climate
 * or unlocks them for the user climate. The edit texts are the only store of the current numbers:
 * set_values writes them, and get_values and the parameter texts read them back.
 */
#include "integral_quantities/temperature_settings_dialog.h"

#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/plot/font_faces.h"
#include "foundation/sprachen.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
namespace temperature_settings_dialog_unit {

// The boxes start with these names; translate later replaces the item texts in place, and
// climate_changed compares with the same names in capitals.
const QStringList climate_items{QStringLiteral("User climate"), QStringLiteral("Summer 1"), QStringLiteral("Summer 2"),
                                QStringLiteral("Winter 1"), QStringLiteral("Winter 2")};

// The word of the process-wide table for the key in the current language; the default without one.
QString translated(const QString& key, const QString& default_text)
{
    return translations ? translations->translation(key, language, default_text) : default_text;
}

QLabel* label_at(QWidget* parent, const QString& text, int x, int y)
{
    // The parent widget owns the label and deletes it, as Qt does for every child; the same holds
    // for the editors below.
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLineEdit* editor_at(QWidget* parent, int x, int y)
{
    auto* editor = new QLineEdit(parent);
    editor->setGeometry(x, y, 60, 21);
    return editor;
}

// A value of a named climate as it is shown: fixed point without decimals.
QString climate_number(float value)
{
    // The rounding reaches the results too, because get_values reads the edits: a climate record
    // holding 7.7 is shown, and given back, as 8.
    return float_to_text_fixed(value, 7, 0);
}

bool holds_number(const QLineEdit* editor)
{
    float value = 0.0f;
    return number_from_string(editor->text(), value);
}

void take_number(const QLineEdit* editor, float& value)
{
    // Parsed into a local first, so a text that is no number leaves the caller's value alone
    // whatever the parser does to its output.
    float read = 0.0f;
    if (number_from_string(editor->text(), read))
        value = read;
}

}  // namespace temperature_settings_dialog_unit
}  // namespace

Ttemperature_settings_dialog::Ttemperature_settings_dialog(QWidget* owner) : QDialog(owner)
{
    using namespace temperature_settings_dialog_unit;
    setWindowTitle(QStringLiteral("Temperature settings"));
    QFont font(debian_font_family(QStringLiteral("Tahoma"), 0));
    font.setPointSize(8);
    setFont(font);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(grey);
    setAutoFillBackground(true);
    setFixedSize(624, 285);

    // The order of the four pointers is fixed: set_default_values and climate_changed both pick a
    // climate by its position. They point at the dialog's public records, so a caller's change to
    // summer_1 shows the next time that climate is chosen.
    basic_ = build_block(4, {&summer_1, &summer_2, &winter_1, &winter_2});
    basic_.heading->setText(QStringLiteral("Parameters for basic temperature computation"));
    iso52022_ = build_block(140, {&iso52022_summer_1, &iso52022_summer_2, &iso52022_winter_1, &iso52022_winter_2});
    iso52022_.heading->setText(QStringLiteral("Parameters for ISO52022 temperature computation"));
    // The headings were created with an empty text and sized for it, so they need a new size once
    // their words are set.
    for (const climate_block* block : {&basic_, &iso52022_})
        block->heading->adjustSize();

    // The public names are second pointers to the controls held in the blocks; nothing is created
    // here, and both ways reach the same widget.
    Label1 = basic_.heading;
    Label2 = basic_.climate_label;
    ComboBox1 = basic_.climate_box;
    Label3 = basic_.interior_label;
    ti_editor = basic_.ti;
    hi_editor = basic_.hi;
    Label4 = basic_.exterior_label;
    ta_editor = basic_.ta;
    he_editor = basic_.he;
    Label7 = basic_.power_label;
    power_editor = basic_.power;
    ISO52022_label1 = iso52022_.heading;
    iso52022_Label2 = iso52022_.climate_label;
    iso52022_ComboBox1 = iso52022_.climate_box;
    iso52022_label3 = iso52022_.interior_label;
    ISO52022_ti_editor = iso52022_.ti;
    ISO52022_hi_editor = iso52022_.hi;
    iso52022_label4 = iso52022_.exterior_label;
    ISO52022_ta_editor = iso52022_.ta;
    ISO52022_he_editor = iso52022_.he;
    iso52022_label7 = iso52022_.power_label;
    ISO52022_power_editor = iso52022_.power;

    ok_button = new QPushButton(QStringLiteral("OK"), this);
    ok_button->setGeometry(530, 16, 80, 25);
    ok_button->setDefault(true);
    Cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel_button->setGeometry(530, 48, 80, 25);
    // Links the controls pairwise, each to the one before it, so the focus runs through the upper
    // block, the lower block and then the buttons. The first control has no predecessor, hence the
    // null test.
    QWidget* previous = nullptr;
    for (QWidget* next : std::initializer_list<QWidget*>{ComboBox1, ti_editor, hi_editor, ta_editor, he_editor, power_editor,
                                                         iso52022_ComboBox1, ISO52022_ti_editor, ISO52022_hi_editor,
                                                         ISO52022_ta_editor, ISO52022_he_editor, ISO52022_power_editor,
                                                         ok_button, Cancel_button}) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    // OK closes the dialog without calling values_ok, so checking the numbers is left to the
    // caller.
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after both blocks are built, so the box texts set during the build call no
    // handler. The boxes are editable, so the signal also comes while the user types, not just on
    // a choice from the list.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ComboBox1Change(); });
    connect(iso52022_ComboBox1, &QComboBox::currentTextChanged, this, [this] { iso52022_ComboBox1Change(); });
    set_default_values();
}

Ttemperature_settings_dialog::climate_block Ttemperature_settings_dialog::build_block(int top,
                                                                                     std::array<climate_record*, 4> named)
{
    using namespace temperature_settings_dialog_unit;
    // Builds one block at a vertical offset and returns the pointers by value; the widgets
    // themselves belong to the dialog. With top 140, the interior edits sit at y = 192, the
    // exterior ones at 220 and the power edit at 248.
    climate_block block{};
    block.named = named;
    block.heading = label_at(this, QString(), 8, top);
    QFont bold = font();
    bold.setBold(true);
    block.heading->setFont(bold);
    block.climate_label = label_at(this, QStringLiteral("Klima:"), 8, top + 28);
    block.climate_box = new QComboBox(this);
    block.climate_box->setEditable(true);
    block.climate_box->addItems(climate_items);
    block.climate_box->setEditText(climate_items.first());
    block.climate_box->setGeometry(140, top + 24, 160, 21);
    // The label and edit pointers are taken by reference, so one call fills three members of the
    // block; the unit and caption labels in between are not kept, as translate leaves them
    // unchanged.
    const auto row = [this, top](int offset, const QString& title, QLabel*& label, QLineEdit*& temperature,
                                 QLineEdit*& coefficient) {
        label = label_at(this, title, 8, top + offset + 4);
        label_at(this, QStringLiteral("Temp:"), 100, top + offset + 4);
        temperature = editor_at(this, 140, top + offset);
        label_at(this, QStringLiteral("[°C]"), 205, top + offset + 4);
        label_at(this, QStringLiteral("Alpha:"), 260, top + offset + 4);
        coefficient = editor_at(this, 305, top + offset);
        label_at(this, QStringLiteral("[W/m2K]"), 370, top + offset + 4);
    };
    row(52, QStringLiteral("Innenklima:"), block.interior_label, block.ti, block.hi);
    row(80, QStringLiteral("Aussenklima:"), block.exterior_label, block.ta, block.he);
    block.power_label = label_at(this, QStringLiteral("Globalstrahlung:"), 8, top + 112);
    block.power = editor_at(this, 140, top + 108);
    label_at(this, QStringLiteral("[W/m2]"), 205, top + 112);
    return block;
}

void Ttemperature_settings_dialog::set_default_values()
{
    // Each row is in the field order of climate_record, ti, te, hi, he, power: the first means 24
    // inside, 30 outside, coefficients 8 and 12, power 600. The rows follow the order of named,
    // and both blocks get the same numbers. Only the records change; edits already showing a
    // climate stay as they are.
    const climate_record defaults[] = {
        {24, 30, 8, 12, 600},
        {26, 38, 8, 12, 1000},
        {20, -10, 8, 20, 200},
        {20, -20, 8, 20, 100},
    };
    for (const climate_block* block : {&basic_, &iso52022_})
        for (size_t i = 0; i < block->named.size(); ++i)
            *block->named[i] = defaults[i];
}

void Ttemperature_settings_dialog::set_values(float new_ti, float new_ta, float new_hi, float new_he, float new_power,
                                              float iso52022_new_ti, float iso52022_new_ta, float iso52022_new_hi,
                                              float iso52022_new_he, float iso52022_new_power)
{
    // Leaves the choice box and the enabled state of the edits alone. A caller that also selects a
    // named climate must do so with this in mind, since the selection overwrites the numbers
    // written here.
    const auto fill = [](const climate_block& block, float t_in, float t_out, float h_in, float h_out, float power) {
        block.ti->setText(single_to_string(t_in, 6, 1));
        block.ta->setText(single_to_string(t_out, 6, 1));
        block.hi->setText(single_to_string(h_in, 6, 1));
        block.he->setText(single_to_string(h_out, 6, 1));
        block.power->setText(single_to_string(power, 4, 0));
    };
    fill(basic_, new_ti, new_ta, new_hi, new_he, new_power);
    fill(iso52022_, iso52022_new_ti, iso52022_new_ta, iso52022_new_hi, iso52022_new_he, iso52022_new_power);
}

void Ttemperature_settings_dialog::translate()
{
    using temperature_settings_dialog_unit::translated;
    // The German words are the lookup keys and the English ones the fallback when the table has no
    // entry or there is no table.
    setWindowTitle(translated(QStringLiteral("Temperatureinstellungen"), QStringLiteral("Temperature settings")));
    const QString heading = translated(QStringLiteral("Parameter für die Temperaturberechnungen"),
                                       QStringLiteral("Parameters for temperature computations"));
    Label1->setText(heading + QStringLiteral(" (Basic)"));
    ISO52022_label1->setText(heading + QStringLiteral(" (ISO52022)"));
    Label2->setText(translated(QStringLiteral("Klima:"), QStringLiteral("Climate:")));
    Label3->setText(translated(QStringLiteral("Innenklima:"), QStringLiteral("Interior:")));
    Label4->setText(translated(QStringLiteral("Aussenklima:"), QStringLiteral("Exterior:")));
    Label7->setText(translated(QStringLiteral("Globalstrahlung:"), QStringLiteral("Global radiation:")));
    // The lower block copies the finished texts, so its captions cannot differ from those above.
    iso52022_Label2->setText(Label2->text());
    iso52022_label3->setText(Label3->text());
    iso52022_label4->setText(Label4->text());
    iso52022_label7->setText(Label7->text());
    for (const climate_block* block : {&basic_, &iso52022_}) {
        for (QLabel* label : {block->heading, block->climate_label, block->interior_label, block->exterior_label,
                              block->power_label})
            label->adjustSize();
        // Without the blocker, the new texts would reach climate_changed, which could overwrite
        // the numbers in the edits. It lasts to the end of this pass of the loop.
        const QSignalBlocker quiet(block->climate_box);
        // Read before the items are renamed, because renaming the current item can also replace
        // the text in the edit line, and with it something the user typed.
        const QString current = block->climate_box->currentText();
        // The item's present text is both key and fallback, so a name without a translation stays
        // as it is.
        for (int i = 0; i < block->climate_box->count(); ++i)
            block->climate_box->setItemText(i, translated(block->climate_box->itemText(i), block->climate_box->itemText(i)));
        block->climate_box->setEditText(translated(current, current));
    }
}

void Ttemperature_settings_dialog::select_in(const climate_block& block, const QString& climate)
{
    for (int i = 0; i < block.climate_box->count(); ++i)
        if (block.climate_box->itemText(i).compare(climate, Qt::CaseInsensitive) == 0) {
            {
                // The inner scope keeps the box silent only while it is being set. climate_changed
                // is then called directly, so it runs exactly once, even when the item was already
                // current and no signal would have come.
                const QSignalBlocker quiet(block.climate_box);
                block.climate_box->setCurrentIndex(i);
                // Setting an index that is already current changes nothing, so the text is written
                // as well to replace anything typed over it.
                block.climate_box->setEditText(block.climate_box->itemText(i));
            }
            climate_changed(block);
            return;
        }
}

void Ttemperature_settings_dialog::select_climate(const QString& climate)
{
    select_in(basic_, climate);
}

void Ttemperature_settings_dialog::iso52022_select_climate(const QString& climate)
{
    select_in(iso52022_, climate);
}

void Ttemperature_settings_dialog::set_block_values(const climate_block& block, const climate_record& values)
{
    using temperature_settings_dialog_unit::climate_number;
    block.ti->setText(climate_number(values.ti));
    block.ta->setText(climate_number(values.te));
    block.hi->setText(climate_number(values.hi));
    block.he->setText(climate_number(values.he));
    block.power->setText(climate_number(values.power));
}

void Ttemperature_settings_dialog::climate_changed(const climate_block& block)
{
    const QString text = block.climate_box->currentText();
    const QString upper = text.toUpper();
    // Both the nickname from the word table and the shown text itself are compared, in capitals.
    // Without a table the nickname is empty and matches no name, and the text alone decides.
    const QString nickname = translations ? translations->nickname(text, language).toUpper() : QString();
    const auto is = [&](const QString& name, const QString& german) {
        // The test for an empty German name matters: the winter climates have none, and an emptied
        // box would otherwise equal it and select them.
        return nickname == name || upper == name || (!german.isEmpty() && upper == german);
    };
    const auto enable = [&block](bool on) {
        for (QLineEdit* editor : {block.ti, block.hi, block.ta, block.he, block.power})
            editor->setEnabled(on);
    };
    // The user climate only unlocks the edits; the numbers last shown stay as a starting point.
    if (is(QStringLiteral("USER CLIMATE"), QStringLiteral("BENUTZERDEFINIERT")))
        enable(true);
    // Must stay in the order of block.named, since the index found here picks the record. The
    // winter names are spelled the same in German and need no second form.
    const std::array<std::pair<QString, QString>, 4> named{{
        {QStringLiteral("SUMMER 1"), QStringLiteral("SOMMER 1")},
        {QStringLiteral("SUMMER 2"), QStringLiteral("SOMMER 2")},
        {QStringLiteral("WINTER 1"), QString()},
        {QStringLiteral("WINTER 2"), QString()},
    }};
    // A text that matches no name, such as a half-typed "Summ", changes neither the numbers nor
    // the lock.
    for (size_t i = 0; i < named.size(); ++i)
        if (is(named[i].first, named[i].second)) {
            set_block_values(block, *block.named[i]);
            enable(false);
        }
}

void Ttemperature_settings_dialog::ComboBox1Change()
{
    climate_changed(basic_);
}

void Ttemperature_settings_dialog::iso52022_ComboBox1Change()
{
    climate_changed(iso52022_);
}

bool Ttemperature_settings_dialog::block_values_ok(const climate_block& block)
{
    using temperature_settings_dialog_unit::holds_number;
    // Locked edits are checked like the others, since disabling an edit does not affect its text.
    return holds_number(block.ti) && holds_number(block.ta) && holds_number(block.hi) && holds_number(block.he) &&
           holds_number(block.power);
}

bool Ttemperature_settings_dialog::values_ok() const
{
    return block_values_ok(basic_) && block_values_ok(iso52022_);
}

void Ttemperature_settings_dialog::get_block_values(const climate_block& block, climate_record& values)
{
    using temperature_settings_dialog_unit::take_number;
    take_number(block.ti, values.ti);
    take_number(block.ta, values.te);
    take_number(block.hi, values.hi);
    take_number(block.he, values.he);
    take_number(block.power, values.power);
}

void Ttemperature_settings_dialog::get_values(float& new_ti, float& new_ta, float& new_hi, float& new_he,
                                              float& new_power, float& iso52022_new_ti, float& iso52022_new_ta,
                                              float& iso52022_new_hi, float& iso52022_new_he,
                                              float& iso52022_new_power) const
{
    const auto take = [](const climate_block& block, float& t_in, float& t_out, float& h_in, float& h_out,
                         float& power) {
        // Starts from the caller's numbers, so a field whose edit holds no number goes back
        // unchanged while the other four are updated. The initialisers follow the field order of
        // climate_record, with the outside temperature second.
        climate_record values{t_in, t_out, h_in, h_out, power};
        get_block_values(block, values);
        t_in = values.ti;
        t_out = values.te;
        h_in = values.hi;
        h_out = values.he;
        power = values.power;
    };
    take(basic_, new_ti, new_ta, new_hi, new_he, new_power);
    take(iso52022_, iso52022_new_ti, iso52022_new_ta, iso52022_new_hi, iso52022_new_he, iso52022_new_power);
}

QString Ttemperature_settings_dialog::selected_climate() const
{
    // Gives the text as shown, which may be translated or typed freely, so it need not be one of
    // the English names.
    return ComboBox1->currentText();
}

QString Ttemperature_settings_dialog::iso52022_selected_climate() const
{
    return iso52022_ComboBox1->currentText();
}

QString Ttemperature_settings_dialog::parameters(const climate_block& block)
{
    const QString gap = QStringLiteral("  ");
    // Joins the raw edit texts without parsing them, with the coefficient next to its temperature,
    // unlike the argument order of get_values. The default Summer 1 gives "(24  8  30  12  600)".
    return u'(' + block.ti->text().trimmed() + gap + block.hi->text().trimmed() + gap + block.ta->text().trimmed() + gap +
           block.he->text().trimmed() + gap + block.power->text().trimmed() + u')';
}

QString Ttemperature_settings_dialog::selected_parameters() const
{
    return parameters(basic_);
}

QString Ttemperature_settings_dialog::iso52022_selected_parameters() const
{
    return parameters(iso52022_);
}

bool Ttemperature_settings_dialog::show_modally()
{
    // Cancel does not undo anything in the edits; they keep what was typed, so the caller should
    // read them only after true.
    return run_modal(*this) == QDialog::Accepted;
}
