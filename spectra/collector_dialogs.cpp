/*
 * Provides the dialogs for a 3D plot's parameters and for its legend, plus the file format that
 * stores the plot parameters. The 3D dialog adds a third axis group to the two-axis dialog, and
 * its methods pass that axis on beside the base's parameters. Loading from a file only fills the
 * controls, and the caller's objects change when the dialog is accepted with valid entries. Edits
 * go to temporary objects or values first, so a cancelled or invalid dialog leaves the caller's
 * data alone.
 */
#include "spectra/collector_dialogs.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "objects/formats/safe_file_replacement.h"

#include <QBuffer>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <exception>

namespace {
namespace collector_dialogs_unit {

const QString open_filter = QStringLiteral("KELDO 3D plot parameters|*.3d");
const QString save_filter = QStringLiteral("KELDO 3d plot parameters|*.3d");

}  // namespace collector_dialogs_unit
}  // namespace

Tplotpara_dialog_3d::Tplotpara_dialog_3d(QWidget* owner)
    : Tplotparameter_dialog(owner), p_group(new QGroupBox(QStringLiteral("Parameter"), this))
{
    setWindowTitle(QStringLiteral("3D plot parameters"));
    x_group->setTitle(QStringLiteral("Spectral range"));
    y_group->setTitle(QStringLiteral("Spectrum"));
    p_controls = make_axis_group(p_group);
    axes->addWidget(p_group);
    // The list keeps the address of p_controls and not a copy, so that member must stay where it
    // is while the dialog is in use.
    axis_columns_.push_back(&p_controls);
    connect(p_controls.log, &QCheckBox::clicked, this, [this] { check_status(); });
}

void Tplotpara_dialog_3d::copy_parameters_3d(const xy_plotparameter_object& plot_para,
                                             const axis_object& parameter_axis)
{
    copy_axis(p_controls, parameter_axis);
    copy_parameters(plot_para);
}

bool Tplotpara_dialog_3d::set_new_parameters_3d(xy_plotparameter_object& plot_para, axis_object& parameter_axis)
{
    // Both results are taken before they are combined. Joining the calls with && would skip the
    // third axis whenever the first two are invalid. On false the targets may be partly changed,
    // so callers pass scratch objects.
    const bool plot_valid = set_new_parameters(plot_para);
    const bool axis_valid = set_axis(p_controls, parameter_axis);
    return plot_valid && axis_valid;
}

void Tplotpara_dialog_3d::load_buttonClick()
{
    int filter_index = 1;
    const QString file_name =
        dialogs().open_file_name(QString(), QString(), collector_dialogs_unit::open_filter, filter_index);
    // An empty name means that the user cancelled.
    if (file_name.isEmpty())
        return;
    // Read into local objects, so a failed load leaves the controls showing what the user had
    // entered.
    xy_plotparameter_object plot_para;
    axis_object parameter_axis;
    if (!load_3d_plot_parameters(file_name, plot_para, parameter_axis)) {
        show_message(QStringLiteral("Cannot open file \"") + file_name + QStringLiteral("\"."));
        return;
    }
    copy_parameters_3d(plot_para, parameter_axis);
}

void Tplotpara_dialog_3d::Save_buttonClick()
{
    int filter_index = 1;
    QString file_name =
        dialogs().save_file_name(QString(), QString(), collector_dialogs_unit::save_filter, filter_index);
    if (file_name.isEmpty())
        return;
    if (!file_name.contains(u'.'))
        file_name += QStringLiteral(".3d");
    xy_plotparameter_object plot_para;
    axis_object parameter_axis;
    // Invalid entries write no file, and an existing one keeps its content.
    if (set_new_parameters_3d(plot_para, parameter_axis))
        save_3d_plot_parameters(file_name, plot_para, parameter_axis);
}

bool save_3d_plot_parameters(const QString& file_name, const xy_plotparameter_object& plot_para,
                             const axis_object& parameter_axis)
{
    // Both parts are collected in memory first, so the target is replaced only once the data is
    // complete. The plot parameters come before the parameter axis, the order in which
    // load_3d_plot_parameters() reads them.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    plot_para.store_config(buffer);
    parameter_axis.store_config(buffer);
    return replace_file_safely(file_name, buffer.data());
}

bool load_3d_plot_parameters(const QString& file_name, xy_plotparameter_object& plot_para,
                             axis_object& parameter_axis)
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Written in the generation of this program, read the same way.
    const float saved = file_object_version;
    file_object_version = program_object_version;
    xy_plotparameter_object read_plot;
    axis_object read_axis;
    bool read = true;
    // The exception is caught here so that the version is restored on failure as well. A return or
    // throw from inside the block would skip that step.
    try {
        read_plot.load_config(file);
        read_axis.load_config(file);
    } catch (const std::exception&) {
        read = false;
    }
    file_object_version = saved;
    if (!read)
        return false;
    // Reached only when both objects were read completely, so on false the caller's objects are
    // unchanged.
    plot_para.copy_from_object(read_plot);
    parameter_axis.copy_from_object(read_axis);
    return true;
}

bool run_plotpara_dialog_3d(xy_plotparameter_object& plot_para, axis_object& parameter_axis, QWidget* owner)
{
    Tplotpara_dialog_3d dialog(owner);
    dialog.copy_parameters_3d(plot_para, parameter_axis);
    xy_plotparameter_object edited;
    // The working copies start from the current parameters, so settings without a control in the
    // dialog are not reset to defaults on acceptance.
    edited.copy_from_object(plot_para);
    axis_object edited_axis;
    edited_axis.copy_from_object(parameter_axis);
    // The same dialog runs again after an error, so the user's entries are still there to correct.
    // The loop ends with valid entries or a cancel.
    while (run_modal(dialog) == QDialog::Accepted) {
        if (dialog.set_new_parameters_3d(edited, edited_axis)) {
            plot_para.copy_from_object(edited);
            parameter_axis.copy_from_object(edited_axis);
            return true;
        }
        show_message(QStringLiteral("Error in graphics parameters - please correct!"));
    }
    return false;
}

// Edits six integers through one table of captions and targets. Returns true only if all six were
// accepted and written.
bool run_legend_dialog(legend_plotparameter& legend, int32_t& legend_pen, QWidget* owner)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("Legend parameters"));
    auto* form = new QFormLayout;
    // The position in this table links caption, edit box and parsed value: index 2 is the text
    // height in fields, edits and values alike. A new field needs a row here and a larger size in
    // all three arrays.
    const std::array<std::pair<const char*, int32_t*>, 6> fields{{
        {"Top position [mm]:", &legend.top},
        {"Left position [mm]:", &legend.left},
        {"Text height [mm]:", &legend.height},
        {"Mode:", &legend.mode},
        {"Width [mm]:", &legend.width},
        {"Pen for text output:", &legend_pen},
    }};
    std::array<QLineEdit*, 6> edits{};
    for (size_t i = 0; i < fields.size(); ++i) {
        edits[i] = new QLineEdit(longint_to_string(*fields[i].second, 0), &dialog);
        // The caption doubles as the object name, by which Qt's findChild() can locate the box.
        edits[i]->setObjectName(QString::fromLatin1(fields[i].first));
        form->addRow(QString::fromLatin1(fields[i].first), edits[i]);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    // The form and the button row were created without a parent; adding them here hands them to
    // the dialog's layout, which deletes them with the dialog.
    layout->addLayout(form);
    layout->addLayout(buttons);
    if (run_modal(dialog) != QDialog::Accepted)
        return false;
    // All boxes are parsed before anything is stored. If the fourth holds "abc", the first three
    // are not applied either. Unlike the 3D dialog, this one does not open again after an error.
    std::array<int32_t, 6> values{};
    for (size_t i = 0; i < fields.size(); ++i)
        if (!integer_from_string(edits[i]->text(), values[i])) {
            show_message(QStringLiteral("Error in dialog parameters"));
            return false;
        }
    for (size_t i = 0; i < fields.size(); ++i)
        *fields[i].second = values[i];
    return true;
}
