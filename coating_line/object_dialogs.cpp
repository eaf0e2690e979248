#include "coating_line/object_dialogs.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/object_settings.h"
#include "coating_line/product_folders.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/generic_y_field.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/report_window_service.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

QString geometry_text(float value)
{
    return single_to_string(value, 10, 5);
}

void take_number(const QLineEdit* edit, float& value)
{
    float number = 0.0f;
    if (number_from_string(edit->text(), number))
        value = number;
}

}  // namespace

Tbase_object_dialog::Tbase_object_dialog(QWidget* owner) : TOKBottomDlg(owner)
{
    setWindowTitle(QStringLiteral("Base object dialog"));
    auto* layout = new QGridLayout(Bevel1);
    auto* fields = new QFormLayout;
    name_edit = new QLineEdit(Bevel1);
    Left_edit = new QLineEdit(Bevel1);
    Top_edit = new QLineEdit(Bevel1);
    Width_edit = new QLineEdit(Bevel1);
    height_edit = new QLineEdit(Bevel1);
    fields->addRow(QStringLiteral("Name:"), name_edit);
    fields->addRow(QStringLiteral("Left:"), Left_edit);
    fields->addRow(QStringLiteral("Top:"), Top_edit);
    fields->addRow(QStringLiteral("Width:"), Width_edit);
    fields->addRow(QStringLiteral("Height:"), height_edit);
    layout->addLayout(fields, 0, 0);

    auto* buttons = new QVBoxLayout;
    fill_color_button = new QPushButton(QStringLiteral("Fill color"), Bevel1);
    edge_color_button = new QPushButton(QStringLiteral("Edge color"), Bevel1);
    select_metafile_button = new QPushButton(QStringLiteral("Select metafile"), Bevel1);
    kill_metafile_button = new QPushButton(QStringLiteral("Kill metafile"), Bevel1);
    for (QPushButton* button : {fill_color_button, edge_color_button, select_metafile_button, kill_metafile_button})
        buttons->addWidget(button);
    Image1 = new QLabel(Bevel1);
    Image1->setFixedSize(193, 129);
    buttons->addWidget(Image1);
    layout->addLayout(buttons, 0, 1);
    extension = new QWidget(Bevel1);
    layout->addWidget(extension, 1, 0, 1, 2);
    setMinimumHeight(368);

    connect(fill_color_button, &QPushButton::clicked, this, [this] { choose_color(my_bk_color); });
    connect(edge_color_button, &QPushButton::clicked, this, [this] { choose_color(my_edge_color); });
    connect(select_metafile_button, &QPushButton::clicked, this, [this] { select_metafile(); });
    connect(kill_metafile_button, &QPushButton::clicked, this, [this] {
        my_metafile.reset();
        paint_it();
    });
}

void Tbase_object_dialog::take_from(const base_object& object)
{
    setWindowTitle(object.name);
    name_edit->setText(object.name);
    Left_edit->setText(geometry_text(object.left));
    Top_edit->setText(geometry_text(object.top));
    Width_edit->setText(geometry_text(object.width));
    height_edit->setText(geometry_text(object.height));
    my_metafile = object.the_metafile;
    my_bk_color = object.bk_color;
    my_edge_color = object.edge_color;
    paint_it();
}

void Tbase_object_dialog::give_to(base_object& object) const
{
    object.name = name_edit->text();
    take_number(Left_edit, object.left);
    take_number(Top_edit, object.top);
    take_number(Width_edit, object.width);
    take_number(height_edit, object.height);
    object.the_metafile = my_metafile;
    object.bk_color = my_bk_color;
    object.edge_color = my_edge_color;
}

void Tbase_object_dialog::paint_it()
{
    QPixmap preview(Image1->size());
    preview.fill(palette().color(QPalette::Window));
    {
        painter_drawing_target canvas(preview);
        if (!draw_object_picture(preview_picture_, my_metafile, canvas, {0, 0, preview.width(), preview.height()})) {
            canvas.select_pen({ps_solid, 0, 0, my_edge_color});
            canvas.select_brush({false, my_bk_color});
            canvas.rectangle(1, 1, preview.width(), preview.height());
        }
    }
    Image1->setPixmap(preview);
}

void Tbase_object_dialog::choose_color(color_ref& color)
{
    QColorDialog dialog(to_qcolor(color), this);
    if (run_modal(dialog) == QDialog::Accepted) {
        const QColor chosen = dialog.selectedColor();
        color = rgb_color(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
    }
    paint_it();
}

void Tbase_object_dialog::select_metafile()
{
    int filter_index = 1;
    const QString file_name = dialogs().open_file_name(
        QString(), QString(), QStringLiteral("Windows metafile (enhanced)|*.emf|Windows metafile|*.wmf|All files|*.*"),
        filter_index);
    if (!file_name.isEmpty()) {
        QFile file(local_path(file_name));
        if (file.open(QIODevice::ReadOnly))
            my_metafile = file.readAll();
        else
            show_message(QStringLiteral("File ") + file_name + QStringLiteral(" could not be read!"));
    }
    paint_it();
}

void edit_with_base_object_dialog(base_object& object)
{
    Tbase_object_dialog dialog;
    dialog.take_from(object);
    if (run_modal(dialog) != QDialog::Accepted)
        return;
    dialog.give_to(object);
    object.save_settings(object.info_file);
}

// ---- The deposition device's dialog ----

TDD_dialog::TDD_dialog(const deposition_device& device, QWidget* owner) : Tbase_object_dialog(owner)
{
    setMinimumWidth(549);
    auto* layout = new QGridLayout(extension);
    layout->addWidget(new QLabel(QStringLiteral("Parameters:"), extension), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Number of parameters:"), extension), 1, 0);
    no_parameters_label = new QLabel(extension);
    layout->addWidget(no_parameters_label, 1, 1);
    UpDown1 = new QSpinBox(extension);
    UpDown1->setRange(0, 1000);
    layout->addWidget(UpDown1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Parameter #"), extension), 2, 0);
    selected_parameter_index = new QLabel(extension);
    layout->addWidget(selected_parameter_index, 2, 1);
    UpDown2 = new QSpinBox(extension);
    UpDown2->setRange(0, 1000);
    layout->addWidget(UpDown2, 2, 2);
    const std::pair<QLineEdit**, const char*> edits[] = {{&para_name_edit, "Name:"},
                                                         {&tol_max_edit, "Tolerated max.:"},
                                                         {&target_value_edit, "Target value:"},
                                                         {&tol_min_edit, "Tolerated min.:"},
                                                         {&decimals_edit, "Decimals"}};
    int row = 3;
    for (const auto& [edit, caption] : edits) {
        layout->addWidget(new QLabel(QString::fromLatin1(caption), extension), row, 0);
        *edit = new QLineEdit(extension);
        layout->addWidget(*edit, row++, 1);
        QLineEdit* field = *edit;
        connect(field, &QLineEdit::textEdited, this, [this, field] { text_edited(field); });
    }
    tolerance_button = new QPushButton(QStringLiteral("Set tolerance range to +/-"), extension);
    layout->addWidget(tolerance_button, row, 0);
    percent_editor = new QLineEdit(QStringLiteral("2"), extension);
    layout->addWidget(percent_editor, row, 1);
    layout->addWidget(new QLabel(QStringLiteral("%"), extension), row++, 2);
    export_button = new QPushButton(QStringLiteral("Export parameter settings to workbook"), extension);
    show_workbook_button = new QPushButton(QStringLiteral("Show workbook"), extension);
    import_button = new QPushButton(QStringLiteral("Import parameter settings from workbook"), extension);
    layout->addWidget(export_button, row, 0);
    layout->addWidget(show_workbook_button, row, 1);
    layout->addWidget(import_button, row++, 2);
    layout->addWidget(new QLabel(QStringLiteral("Deposition checked by"), extension), row, 0);
    my_vn = new QComboBox(extension);
    my_vn->setEditable(true);
    layout->addWidget(my_vn, row, 1);

    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int value) {
        if (!painting_)
            updown1_click(value > int(my_dd.the_parameters.size()));
    });
    connect(UpDown2, &QSpinBox::valueChanged, this, [this](int value) {
        if (!painting_)
            updown2_click(value > selected_parameter + 1);
    });
    connect(tolerance_button, &QPushButton::clicked, this, [this] { set_tolerance_range(); });
    connect(export_button, &QPushButton::clicked, this, [this] { export_to_workbook(); });
    connect(import_button, &QPushButton::clicked, this, [this] { import_from_workbook(); });
    connect(show_workbook_button, &QPushButton::clicked, this, [this] { show_workbook(); });

    device.copy_to(my_dd);
    take_from(device);
    my_vn->setEditText(device.my_vn);
    selected_parameter = my_dd.the_parameters.empty() ? -1 : 0;
    for (const auto& p : my_dd.the_parameters) {
        const int32_t decimals = get_decimals_from_parameter_name(p->name);
        if (decimals != 8)
            p->decimals = decimals;
    }
    paint_it();
}

a_parameter* TDD_dialog::selected() const
{
    if (selected_parameter < 0 || selected_parameter >= int32_t(my_dd.the_parameters.size()))
        return nullptr;
    return my_dd.the_parameters[size_t(selected_parameter)].get();
}

void TDD_dialog::show_selected()
{
    const a_parameter* p = selected();
    if (!p) {
        for (QLineEdit* edit : {para_name_edit, tol_min_edit, target_value_edit, tol_max_edit})
            edit->clear();
        return;
    }
    para_name_edit->setText(p->name);
    tol_min_edit->setText(single_to_string(p->tolerated_min, 10, p->decimals));
    target_value_edit->setText(single_to_string(p->target_value(), 10, p->decimals));
    tol_max_edit->setText(single_to_string(p->tolerated_max, 10, p->decimals));
    decimals_edit->setText(QString::number(p->decimals));
}

void TDD_dialog::paint_it()
{
    Tbase_object_dialog::paint_it();
    painting_ = true;
    const int32_t count = int32_t(my_dd.the_parameters.size());
    no_parameters_label->setText(QString::number(count));
    UpDown1->setValue(count);
    selected_parameter_index->setText(QString::number(selected_parameter + 1));
    UpDown2->setValue(selected_parameter + 1);
    show_selected();
    painting_ = false;
}

void TDD_dialog::updown1_click(bool up)
{
    if (up) {
        my_dd.the_parameters.push_back(std::make_unique<a_parameter>());
    } else if (!my_dd.the_parameters.empty()) {
        my_dd.the_parameters.pop_back();
        if (selected_parameter >= int32_t(my_dd.the_parameters.size()))
            selected_parameter = int32_t(my_dd.the_parameters.size()) - 1;
    }
    paint_it();
}

void TDD_dialog::updown2_click(bool up)
{
    const int32_t last = int32_t(my_dd.the_parameters.size()) - 1;
    selected_parameter = up ? std::min(selected_parameter + 1, last) : std::max(selected_parameter - 1, 0);
    if (last < 0)
        selected_parameter = -1;
    paint_it();
}

void TDD_dialog::text_edited(QLineEdit* edit)
{
    a_parameter* p = selected();
    if (!p)
        return;
    const auto number = [edit] {
        float value = 0.0f;
        return number_from_string(edit->text(), value) ? value : 0.0f;
    };
    if (edit == para_name_edit)
        p->name = edit->text();
    else if (edit == tol_min_edit)
        p->tolerated_min = number();
    else if (edit == target_value_edit)
        p->permanent_target_value = number();
    else if (edit == tol_max_edit)
        p->tolerated_max = number();
    else if (edit == decimals_edit)
        integer_from_string(edit->text(), p->decimals);
}

void TDD_dialog::set_tolerance_range()
{
    a_parameter* p = selected();
    float percent = 0.0f;
    if (!p || !number_from_string(percent_editor->text(), percent) || percent <= 0.0f)
        return;
    const float target = p->target_value();
    float minimum = target * (100.0f - percent) / 100.0f;
    float maximum = target * (100.0f + percent) / 100.0f;
    if (maximum < minimum)
        std::swap(minimum, maximum);
    p->tolerated_min = minimum;
    p->tolerated_max = maximum;
    tol_min_edit->setText(single_to_string(minimum, 10, p->decimals));
    tol_max_edit->setText(single_to_string(maximum, 10, p->decimals));
}

void TDD_dialog::export_to_workbook()
{
    if (!report_window)
        return;
    my_dd.write_to_workbook(report_window->active_sheet_name(), report_window->row(), report_window->col());
    report_window->open_workbook();
}

void TDD_dialog::import_from_workbook()
{
    if (!report_window)
        return;
    my_dd.read_from_workbook(report_window->active_sheet_name(), report_window->row(), report_window->col());
    paint_it();
}

void TDD_dialog::show_workbook()
{
    if (report_window)
        report_window->open_workbook();
}

void TDD_dialog::give_to_device(deposition_device& device)
{
    give_to(my_dd);
    my_dd.my_vn = my_vn->currentText();
    my_dd.copy_to(device);
}

// ---- The measuring head's dialog ----

Tvn_dialog::Tvn_dialog(varnel& head, QWidget* owner) : Tbase_object_dialog(owner), my_vn(head.name), head_(head)
{
    resize(541, 418);
    auto* layout = new QGridLayout(extension);
    layout->addWidget(new QLabel(QStringLiteral("Spectra:"), extension), 0, 0);
    my_spectra = new QComboBox(extension);
    for (const auto& spectrum : head.the_spectra)
        my_spectra->addItem(spectrum->name);
    layout->addWidget(my_spectra, 0, 1);
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"Set graphics",
         [this] {
             head_.edit_graphics_by_name(selected_spectrum());
             head_.save_graphics_by_name(selected_spectrum());
         }},
        {"Set reference spectrum", [this] { edit_spectrum(true); }},
        {"Delete reference spectrum",
         [this] {
             head_.delete_reference_file(selected_spectrum());
             head_.load_reference_file(selected_spectrum());
         }},
        {"Set correction spectrum", [this] { edit_spectrum(false); }},
        {"Delete correction spectrum",
         [this] {
             head_.delete_correction_file(selected_spectrum());
             head_.load_correction_file(selected_spectrum());
         }},
        {"Set file import option", [this] { head_.edit_option_by_name(selected_spectrum()); }},
        {"Set remote path", [this] { head_.set_remote_path(); }},
        {"Delete remote path", [this] { head_.delete_remote_path(); }},
        {"Set default extension", [this] { head_.set_default_extension(); }},
        {"Set size of spectrum buffer", [this] { head_.set_ring_buffer_size(); }},
        {"Set maximum number of positions", [this] { head_.set_maximum_number_of_positions(); }},
    };
    int row = 1;
    for (const auto& [caption, action] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(caption), extension);
        button->setObjectName(QString::fromLatin1(caption));
        connect(button, &QPushButton::clicked, this, action);
        layout->addWidget(button, row / 2 + 1, row % 2);
        ++row;
    }
    take_from(head);
}

Tvn_dialog::~Tvn_dialog() = default;

QString Tvn_dialog::selected_spectrum() const
{
    return my_spectra->currentText();
}

void Tvn_dialog::edit_spectrum(bool reference)
{
    const QString spectrum = selected_spectrum();
    if (!my_spectrum)
        my_spectrum = std::make_unique<Tgeneric_y_field>(reference ? this : nullptr);
    if (const xy_plotparameter_object* graphics = head_.get_graphics_by_name(spectrum))
        my_spectrum->plotpara.copy_from_object(*graphics);
    const QString file_name =
        reference ? head_.get_reference_filename(spectrum) : head_.get_correction_filename(spectrum);
    if (QFile::exists(local_path(file_name)))
        import_or_keep(*my_spectrum, [this, &file_name] { return my_spectrum->import_spc(file_name); });
    else if (!reference)
        std::fill(my_spectrum->y_data.begin(), my_spectrum->y_data.end(), 1.0f);
    my_spectrum->setWindowTitle(my_vn + (reference ? QStringLiteral(": Reference spectrum")
                                                   : QStringLiteral(": Correction spectrum")));
    my_spectrum->show();
    while (my_spectrum->isVisible() && !application_terminated)
        Delay(100);

    const QString target = selected_spectrum();
    if (reference) {
        my_spectrum->export_spc(head_.get_reference_filename(target));
        head_.load_reference_file(target);
    } else {
        my_spectrum->export_spc(head_.get_correction_filename(target));
        head_.load_correction_file(target);
    }
}
