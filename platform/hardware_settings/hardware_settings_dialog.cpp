/*
 * Builds a two-tab dialog from the stored library and serial port settings and, on "Ok", writes
 * back only the values that differ from those first shown. Each tab fills parallel vectors while
 * it creates its rows, and save() later walks them by index, so a choice, its shown text and its
 * layer or entry must stay aligned. The source label beside a layer and the check in save() both
 * interpret the text through instrument_source_from_value(). No setting is written before the
 * choices of all layers have passed that check.
 */
#include "platform/hardware_settings/hardware_settings_dialog.h"

#include "foundation/modal_dialog.h"
#include "foundation/user_dialogs.h"
#include "platform/serial/serial_port.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSerialPortInfo>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
namespace hardware_settings_unit {

// These texts serve both as items offered in a library choice and as the source text beside it, so
// a picked item and its description read alike.
const QString simulator_choice = QStringLiteral("simulator");
const QString none_choice = QStringLiteral("none");

// The layers without a library of their own: only the simulator or none.
bool without_library(const QString& layer)
{
    // Compared with the exact names that instrument_layers() gives. A layer named here gets no
    // "Browse..." button, and save() refuses a library file for it.
    return layer == QStringLiteral("nir") || layer == QStringLiteral("mint");
}

// An editable choice holding the value, with the given items offered below it.
QComboBox* editable_choice(QWidget* parent, const QStringList& items, const QString& value)
{
    auto* choice = new QComboBox(parent);
    choice->setEditable(true);
    choice->addItems(items);
    // A value that is not among the items is added at the end, so it can be picked again after
    // trying another one. An empty value adds nothing.
    if (!value.isEmpty() && choice->findText(value) < 0)
        choice->addItem(value);
    // Set after the items, because filling an empty box selects its first item, which would
    // otherwise stay shown in place of the value.
    choice->setCurrentText(value);
    choice->setMinimumContentsLength(32);
    return choice;
}

// What a layer's choice gives and where that comes from, e.g. "none, from the default".
QString source_text(const QString& value)
{
    // Works on the text given, not on the stored settings, so a value is described while it is
    // still being typed.
    const instrument_source source = instrument_source_from_value(value);
    QString text = source.kind == instrument_source_kind::library     ? QStringLiteral("the file ") + source.file
                   : source.kind == instrument_source_kind::simulator ? simulator_choice
                                                                      : none_choice;
    switch (instrument_source_origin_of_value(value)) {
    case instrument_source_origin::settings_file:
        return text + QStringLiteral(", from this dialog");
    case instrument_source_origin::environment:
        return text + QStringLiteral(", from the environment");
    // Leaves the switch instead of returning, so that the function has a result after it for every
    // path.
    case instrument_source_origin::default_choice:
        break;
    }
    return text + QStringLiteral(", from the default");
}

// The serial devices of this machine.
QStringList serial_devices()
{
    // The empty first item lets the user clear an entry's device from the list as well as by
    // deleting the text.
    QStringList devices{QString()};
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        devices << port.systemLocation();
    return devices;
}

}  // namespace hardware_settings_unit
}  // namespace

hardware_settings_dialog::hardware_settings_dialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Hardware settings"));
    pages = new QTabWidget(this);
    // The order of the tabs matters: show_page() picks them by index, 0 for the libraries and 1
    // for the serial ports.
    pages->addTab(make_library_page(), QStringLiteral("Instrument libraries"));
    pages->addTab(make_serial_page(), QStringLiteral("Serial ports"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // The dialog closes only after save() succeeds. A refused value or a failed write leaves it
    // open with the input intact.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);
}

QWidget* hardware_settings_dialog::make_library_page()
{
    using namespace hardware_settings_unit;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("For each instrument layer: a library file, \"simulator\" or \"none\" "
                                                "(no device); left empty, the layer follows TOVRA_INSTRUMENTS. "
                                                "Changes apply from the next start."),
                                 page));
    // One row per layer: its name, its choice, "Browse..." where it has a library, and its source.
    auto* rows = new QGridLayout;
    const std::map<QString, QString> values = read_instrument_libraries();
    int row = 0;
    for (const QString& layer : instrument_layers()) {
        // A layer without a stored value shows an empty text, under which the placeholder "not
        // set" appears.
        const auto found = values.find(layer);
        QComboBox* choice = editable_choice(page, {QString(), none_choice, simulator_choice},
                                            found == values.end() ? QString() : found->second);
        choice->lineEdit()->setPlaceholderText(QStringLiteral("not set"));
        auto* source = new QLabel(source_text(choice->currentText()), page);
        // The first text is set directly above, as this connection only reports later changes. The
        // label is also the context, so the connection ends when the label is destroyed.
        connect(choice, &QComboBox::currentTextChanged, source,
                [source](const QString& value) { source->setText(source_text(value)); });
        rows->addWidget(new QLabel(layer, page), row, 0);
        rows->addWidget(choice, row, 1);
        if (!without_library(layer)) {
            auto* browse = new QPushButton(QStringLiteral("Browse..."), page);
            // The pointer is captured by value because the variable ends with this pass of the
            // loop, while the box lives on with the page.
            connect(browse, &QPushButton::clicked, this, [this, choice] { browse_library(*choice); });
            rows->addWidget(browse, row, 2);
        }
        // Stays in column 3 even when column 2 has no button, so that the sources line up. The row
        // advances only here.
        rows->addWidget(source, row++, 3);
        // Each layer adds one element to each vector, without gaps, since save() finds the layer
        // by the same index in instrument_layers().
        library_choices.push_back(choice);
        library_sources.push_back(source);
        shown_libraries.push_back(choice->currentText());
    }
    rows->setColumnStretch(1, 1);
    rows->setColumnStretch(3, 1);
    layout->addLayout(rows);
    layout->addStretch();
    return page;
}

QWidget* hardware_settings_dialog::make_serial_page()
{
    using namespace hardware_settings_unit;
    // Made without a parent, because the scroll area below takes ownership of it in setWidget().
    auto* page = new QWidget;
    auto* rows = new QFormLayout(page);
    const QStringList devices = serial_devices();
    for (const QString& entry : serial_port::port_entries()) {
        // Entries without a name get no row, so an index into port_devices is not an index into
        // port_entries().
        if (entry.isEmpty())
            continue;
        QComboBox* device = editable_choice(page, devices, serial_port::device_of_entry(entry));
        // The object name carries the entry to save(), which uses it as the key for the changed
        // device.
        device->setObjectName(entry);
        rows->addRow(entry, device);
        port_devices.push_back(device);
        shown_devices.push_back(device->currentText());
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(page);
    // Lets the page follow the width of the scroll area; otherwise it would keep its own size.
    scroll->setWidgetResizable(true);
    return scroll;
}

void hardware_settings_dialog::browse_library(QComboBox& choice)
{
    int filter = 1;
    const QString file = dialogs().open_file_name(QStringLiteral("Instrument library"), QDir::homePath(),
                                                  QStringLiteral("Libraries|*.so;*.so.*|All files|*"), filter);
    // An empty name keeps the current choice. A chosen file also refreshes the source label,
    // through currentTextChanged.
    if (!file.isEmpty())
        choice.setCurrentText(file);
}

void hardware_settings_dialog::show_page(page which)
{
    pages->setCurrentIndex(which == page::instrument_libraries ? 0 : 1);
}

bool hardware_settings_dialog::save()
{
    using namespace hardware_settings_unit;
    std::map<QString, QString> layers;
    for (size_t i = 0; i < library_choices.size(); ++i) {
        const QString& layer = instrument_layers().at(qsizetype(i));
        const QString value = library_choices[i]->currentText().trimmed();
        // Checked before the comparison with the shown text, so a library file on such a layer
        // stops the save even if it was already there when the dialog opened.
        if (without_library(layer) && instrument_source_from_value(value).kind == instrument_source_kind::library) {
            show_message(QStringLiteral("The layer ") + layer +
                         QStringLiteral(" has no library: choose \"simulator\", \"none\" or nothing."));
            return false;
        }
        // Clearing a choice that showed "simulator" passes on an empty value, while typing
        // "simulator" again passes on nothing.
        if (value != shown_libraries[i])
            layers[layer] = value;
    }
    std::map<QString, QString> ports;
    for (size_t k = 0; k < port_devices.size(); ++k) {
        const QString device = port_devices[k]->currentText().trimmed();
        if (device != shown_devices[k])
            ports[port_devices[k]->objectName()] = device;
    }
    // The ports are written only once the libraries have been. The shown values are not updated on
    // failure, so another "Ok" sends all changes again.
    if (!write_instrument_libraries(layers) || !serial_port::set_devices_of_entries(ports)) {
        show_message(QStringLiteral("The hardware settings could not be saved in ") + instrument_libraries_file() +
                     QStringLiteral(" and ") + serial_port::map_file() + u'.');
        return false;
    }
    return true;
}

bool edit_hardware_settings(QWidget* parent, hardware_settings_dialog::page which)
{
    hardware_settings_dialog dialog(parent);
    dialog.show_page(which);
    // Accepted is reached only through a successful save(), so true also covers an "Ok" that had
    // nothing to change.
    return run_modal(dialog) == QDialog::Accepted;
}

QPushButton* make_serial_ports_button(QWidget& window)
{
    auto* button = new QPushButton(QStringLiteral("Serial ports..."), &window);
    button->setToolTip(QStringLiteral("The device of this machine each port stands for"));
    // The window is both the button's parent and the context of the connection, so the captured
    // reference is not used after the window is gone.
    QObject::connect(button, &QPushButton::clicked, &window,
                     [&window] { edit_hardware_settings(&window, hardware_settings_dialog::page::serial_ports); });
    return button;
}
