#include "acquire/avaspec_window.h"

#include "acquire/avantes_eeprom_window.h"
#include "acquire/avantes_io_windows.h"
#include "acquire/device_kinds.h"
#include "foundation/error_messages.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "platform/avaspec/avaspec_library.h"

#include <QButtonGroup>
#include <QChart>
#include <QCoreApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int grid_rows = avaspec_max_devices + 1;
// Added to a run's expected time before the wait gives up on the spectrometers.
constexpr int64_t response_margin_ms = 5000;

const QString no_response = QStringLiteral("No response from spectrometer hardware!");

QString cell(const QTableWidget* grid, int column, int row)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void set_cell(QTableWidget* grid, int column, int row, const QString& text)
{
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

void set_row(QTableWidget* grid, int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column)
        set_cell(grid, column, row, texts[column]);
}

void empty_row(QTableWidget* grid, int row)
{
    for (int column = 0; column < grid->columnCount(); ++column)
        set_cell(grid, column, row, QString());
}

QTableWidget* make_grid(int columns)
{
    auto* grid = new QTableWidget(grid_rows, columns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    return grid;
}

QString serial_of(const AvsIdentityType& identity)
{
    const auto end = std::find(identity.SerialNumber.begin(), identity.SerialNumber.end(), '\0');
    return QString::fromLatin1(identity.SerialNumber.data(), qsizetype(end - identity.SerialNumber.begin()));
}

double fit_wavelength(const DeviceConfigType& config, int32_t pixel)
{
    const auto& c = config.m_Detector_aFit;
    const double p = pixel;
    return double(c[0]) + double(c[1]) * p + double(c[2]) * p * p + double(c[3]) * p * p * p
           + double(c[4]) * p * p * p * p;
}

void add_error(const QString& text)
{
    error_messages_add(1, -1, text);
    show_message(text);
}

}  // namespace

avaspec_window::avaspec_window(avaspec_device_records& device_records, avs_calls& (*library)(), QWidget* owner)
    : QWidget(owner, Qt::Window), records(device_records), library_(library)
{
    build_window();
    records.m_NrOfDevices = 0;
    for (avaspec_device_record& record : records.m_Device)
        record.avsDeviceHandle = avs_no_device;
    connect_usb->setChecked(true);
}

avaspec_window::~avaspec_window()
{
    // The library measures on until it is told to stop; what it still sends is dropped, since the
    // window's id goes with the window.
    if (!run_active_)
        return;
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i)
        if (const int32_t handle = records.m_Device[size_t(i)].avsDeviceHandle; handle != avs_no_device)
            library().StopMeasure(handle);
}

avs_calls& avaspec_window::avaspec_calls()
{
    return avaspec();
}

void avaspec_window::build_window()
{
    auto* layout = new QVBoxLayout(this);

    auto* initialization = new QGroupBox(QStringLiteral("Initialization"));
    auto* init_layout = new QGridLayout(initialization);
    device_grid = make_grid(3);
    init_layout->addWidget(device_grid, 0, 0, 4, 1);
    auto* connect_box = new QGroupBox(QStringLiteral("Connect"));
    auto* connect_layout = new QVBoxLayout(connect_box);
    connect_usb = new QRadioButton(QStringLiteral("USB"));
    connect_ethernet = new QRadioButton(QStringLiteral("Ethernet"));
    connect_both = new QRadioButton(QStringLiteral("Both"));
    for (QRadioButton* button : {connect_usb, connect_ethernet, connect_both})
        connect_layout->addWidget(button);
    init_layout->addWidget(connect_box, 0, 1);
    btnCommunication = new QPushButton(QStringLiteral("Open Communication"));
    btnActivate = new QPushButton(QStringLiteral("Activate All"));
    btnActivate->setEnabled(false);
    init_layout->addWidget(btnCommunication, 1, 1);
    init_layout->addWidget(btnActivate, 2, 1);
    auto* auxiliary_layout = new QHBoxLayout;
    btnEEprom = new QPushButton(QStringLiteral("EEprom Settings"));
    btnAnalogIO = new QPushButton(QStringLiteral("Test Analog IO"));
    btnDigitalIO = new QPushButton(QStringLiteral("Test Digital IO"));
    for (QPushButton* button : {btnEEprom, btnAnalogIO, btnDigitalIO})
        auxiliary_layout->addWidget(button);
    init_layout->addLayout(auxiliary_layout, 3, 1);
    layout->addWidget(initialization);

    auto* prepare = new QGroupBox(QStringLiteral("Prepare Measurement Data"));
    auto* prepare_layout = new QGridLayout(prepare);
    settings_grid = make_grid(8);
    prepare_layout->addWidget(settings_grid, 0, 0, 1, 3);
    chkSynchronize = new QCheckBox(QStringLiteral("Synchronize"));
    chkSynchronize->setEnabled(false);
    master_list = new QComboBox;
    prepare_layout->addWidget(chkSynchronize, 1, 0);
    prepare_layout->addWidget(new QLabel(QStringLiteral("Master Spectrometer in SYNC mode = ")), 1, 1);
    prepare_layout->addWidget(master_list, 1, 2);
    layout->addWidget(prepare);

    auto* measurement = new QGroupBox(QStringLiteral("Measurement"));
    auto* measurement_layout = new QGridLayout(measurement);
    edtNrOfScans = new QLineEdit(QStringLiteral("1"));
    measurement_layout->addWidget(new QLabel(QStringLiteral("Nr Of Scans")), 0, 0);
    measurement_layout->addWidget(edtNrOfScans, 0, 1);
    measurement_layout->addWidget(new QLabel(QStringLiteral("(-1 = infinite)")), 0, 2);
    btnStartMeasurement = new QPushButton(QStringLiteral("Start Measurement"));
    btnStopMeasurement = new QPushButton(QStringLiteral("Stop Measurement"));
    btnStartMeasurement->setEnabled(false);
    btnStopMeasurement->setEnabled(false);
    measurement_layout->addWidget(btnStartMeasurement, 1, 0);
    measurement_layout->addWidget(btnStopMeasurement, 1, 1);
    chkPrescan = new QCheckBox(QStringLiteral("AvaSpec-3648 PreScan"));
    chkPrescan->setVisible(false);
    measurement_layout->addWidget(chkPrescan, 1, 2);
    btnTraining = new QPushButton(QStringLiteral("Training"));
    btnFindGap = new QPushButton(QStringLiteral("Find gap"));
    btnFindSample = new QPushButton(QStringLiteral("Find sample"));
    result_label = new QLabel;
    measurement_layout->addWidget(btnTraining, 2, 0);
    measurement_layout->addWidget(btnFindGap, 2, 1);
    measurement_layout->addWidget(btnFindSample, 2, 2);
    measurement_layout->addWidget(result_label, 3, 0, 1, 3);
    layout->addWidget(measurement);

    auto* statistics = new QGroupBox(QStringLiteral("Measurement Statistics"));
    auto* statistics_layout = new QGridLayout(statistics);
    elapsed_time = new QLabel;
    statistics_layout->addWidget(new QLabel(QStringLiteral("Elapsed Time since Start")), 0, 0);
    statistics_layout->addWidget(elapsed_time, 0, 1);
    edtUpdateEvery = new QLineEdit(QStringLiteral("1"));
    statistics_layout->addWidget(new QLabel(QStringLiteral("Update table below every")), 1, 0);
    statistics_layout->addWidget(edtUpdateEvery, 1, 1);
    statistics_layout->addWidget(new QLabel(QStringLiteral("scans")), 1, 2);
    timing_grid = make_grid(4);
    set_row(timing_grid, 0, {QStringLiteral("Serialnr"), QStringLiteral("NrOfScans"), QStringLiteral("Avg.Time [ms]"),
                             QStringLiteral("Last Scan [ms]")});
    statistics_layout->addWidget(timing_grid, 2, 0, 1, 3);
    layout->addWidget(statistics);

    chkDisableGraphics = new QCheckBox(QStringLiteral("Disable Graphical Output"));
    layout->addWidget(chkDisableGraphics);
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Scope Values"));
    auto* x_axis = new QValueAxis;
    auto* y_axis = new QValueAxis;
    chart->addAxis(x_axis, Qt::AlignBottom);
    chart->addAxis(y_axis, Qt::AlignLeft);
    for (QLineSeries*& line : series) {
        line = new QLineSeries;
        chart->addSeries(line);
        line->attachAxis(x_axis);
        line->attachAxis(y_axis);
        line->setVisible(false);
    }
    chart->legend()->hide();
    chart_view = new QChartView(chart);
    layout->addWidget(chart_view);
    auto* status_bar = new QStatusBar;
    for (QLabel*& panel : status_panels) {
        panel = new QLabel;
        status_bar->addWidget(panel, 1);
    }
    layout->addWidget(status_bar);
    write_grid_headers();

    connect(btnCommunication, &QPushButton::clicked, this, &avaspec_window::btnCommunicationClick);
    connect(btnActivate, &QPushButton::clicked, this, &avaspec_window::btnActivateClick);
    connect(btnEEprom, &QPushButton::clicked, this, [this] { open_auxiliary_window([] { return static_cast<QWidget*>(frmEEprom()); }); });
    connect(btnAnalogIO, &QPushButton::clicked, this, [this] { open_auxiliary_window([] { return static_cast<QWidget*>(frmAnIO()); }); });
    connect(btnDigitalIO, &QPushButton::clicked, this, [this] { open_auxiliary_window([] { return static_cast<QWidget*>(frmDigIO()); }); });
    connect(btnStartMeasurement, &QPushButton::clicked, this, &avaspec_window::btnStartMeasurementClick);
    connect(btnStopMeasurement, &QPushButton::clicked, this, &avaspec_window::btnStopMeasurementClick);
    connect(chkSynchronize, &QCheckBox::clicked, this, &avaspec_window::chkSynchronizeClick);
    connect(chkPrescan, &QCheckBox::clicked, this, &avaspec_window::chkPrescanClick);
    connect(settings_grid, &QTableWidget::currentCellChanged, this, &avaspec_window::update_start_buttons);
    connect(btnTraining, &QPushButton::clicked, this, [this] { start_search(avaspec_mode::training, 100); });
    connect(btnFindGap, &QPushButton::clicked, this, [this] {
        result_label->setText(find_next_gap(100, 0.01f) ? QStringLiteral("Gap detected")
                                                        : QStringLiteral("Error finding gap ..."));
    });
    connect(btnFindSample, &QPushButton::clicked, this, [this] {
        result_label->setText(find_next_sample(100, 0.01f) ? QStringLiteral("Sample detected")
                                                           : QStringLiteral("Error finding sample ..."));
    });
}

void avaspec_window::write_grid_headers()
{
    if (manner.usb_only_library)
        set_row(device_grid, 0, {QStringLiteral("SerialNr"), QStringLiteral("Status")});
    else
        set_row(device_grid, 0, {QStringLiteral("SerialNr"), QStringLiteral("Status"), QStringLiteral("IP Address")});
    set_row(settings_grid, 0,
            {QStringLiteral("Serialnr"), QStringLiteral("Det.Type"), QStringLiteral("TotalPixels"),
             QStringLiteral("Startpixel"), QStringLiteral("StopPixel"), QStringLiteral("Inttime"),
             QStringLiteral("Average"), QStringLiteral("NrSmoothpix")});
}

void avaspec_window::apply_manner()
{
    for (QWidget* search : std::initializer_list<QWidget*>{btnTraining, btnFindGap, btnFindSample, result_label})
        search->setVisible(manner.offers_searches);
    device_grid->setColumnCount(manner.usb_only_library ? 2 : 3);
    for (QRadioButton* button : {connect_usb, connect_ethernet, connect_both})
        button->parentWidget()->setVisible(!manner.usb_only_library);
    // The auxiliary windows work through the AvaSpec library.
    for (QPushButton* button : {btnEEprom, btnAnalogIO, btnDigitalIO})
        button->setVisible(!manner.usb_only_library);
    if (manner.usb_only_library) {
        connect_usb->setChecked(true);
        chart_view->chart()->axes(Qt::Vertical).constFirst()->setRange(0.0, 40000.0);
    }
    write_grid_headers();
}

QString avaspec_window::device_status_text(uint8_t status) const
{
    if (!manner.usb_only_library)
        return status_text(status);
    static const std::array<const char*, 4> texts{"UNKNOWN", "AVAILABLE", "IN_USE_BY_APPLICATION", "IN_USE_BY_OTHER"};
    return status < texts.size() ? QString::fromLatin1(texts[status]) : QStringLiteral("??????");
}

void avaspec_window::report_error(const QString& text, int32_t type, int32_t classification)
{
    if (manner.collects_errors)
        error_messages_add(type, classification, text);
    show_message(text);
}

int32_t avaspec_window::connect_port() const
{
    if (connect_ethernet->isChecked())
        return avs_port_ethernet;
    if (connect_both->isChecked())
        return avs_port_both;
    return avs_port_usb;
}

QString avaspec_window::status_text(uint8_t status)
{
    static const std::array<const char*, 8> texts{"UNKNOWN",           "USB_AVAILABLE",
                                                  "USB_IN_USE_BY_APPLICATION", "USB_IN_USE_BY_OTHER",
                                                  "ETH_AVAILABLE",     "ETH_IN_USE_BY_APPLICATION",
                                                  "ETH_IN_USE_BY_OTHER", "ETH_ALREADY_IN_USE_USB"};
    return status < texts.size() ? QString::fromLatin1(texts[status]) : QStringLiteral("??????");
}

QString avaspec_window::detector_name(uint8_t sensor_type)
{
    static const std::array<const char*, 27> names{
        nullptr,        "Ham8378_256", "Ham8378_1024", "Sony-ILX554", "Ham92xx",      "TCD1304",   "TSL1301",
        "TSL1401",      "Ham8378_512", "Ham9840",      "Sony-ILX511", "H2048x64LN",   "Ham2048x64", "Ham1024x122",
        "Ham1024x58",   "Ham2048x64",  "Hams11155",    "SU256LSB",    "SU512LDB",     nullptr,     nullptr,
        "HAMS11638",    "HAMS11639",   "HAMS12443",    "HAMG9208_512", "HAMG13913",   "HAMS13496"};
    return sensor_type < names.size() && names[sensor_type] ? QString::fromLatin1(names[sensor_type]) : QString();
}

void avaspec_window::btnCommunicationClick()
{
    wait_cursor hourglass;
    status_panels[0]->setText(QStringLiteral("Open Communication Busy"));
    library().Register(this);
    library().Done();
    const int32_t port = connect_port();
    if (library().Init(port) <= 0) {
        library().Done();
        status_panels[0]->setText(QStringLiteral("Open Communication Failed"));
        return;
    }
    status_panels[0]->setText(port == avs_port_usb        ? QStringLiteral("Connected: USB")
                              : port == avs_port_ethernet ? QStringLiteral("Connected: Ethernet")
                                                          : QStringLiteral("Connected: USB/Ethernet"));
    write_grid_headers();
    UpdateList();
}

void avaspec_window::UpdateList()
{
    for (int row = 1; row < grid_rows; ++row)
        empty_row(device_grid, row);
    records.m_NrOfDevices = std::clamp(library().GetNrOfDevices(), 0, avaspec_max_devices);
    if (records.m_NrOfDevices <= 0)
        return;
    std::array<AvsIdentityType, avaspec_max_devices> list{};
    uint32_t required = 0;
    const int32_t listed = library().GetList(records.m_NrOfDevices * avs_identity_size, required,
                                       std::span(list.data(), size_t(records.m_NrOfDevices)));
    records.m_NrOfDevices = std::clamp(listed, 0, avaspec_max_devices);
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        avaspec_device_record& record = records.m_Device[size_t(i)];
        record.avsID = list[size_t(i)];
        set_cell(device_grid, 0, i + 1, serial_of(record.avsID).left(10));
        set_cell(device_grid, 1, i + 1, device_status_text(record.avsID.Status));
        if (record.avsID.Status == USB_AVAILABLE || record.avsID.Status == ETH_AVAILABLE)
            btnActivate->setEnabled(true);
        avs_ip_config ip;
        if (!manner.usb_only_library && record.avsID.Status == ETH_IN_USE_BY_APPLICATION && connect_port() != avs_port_usb
            && AVS_GetIpConfig(record.avsDeviceHandle, ip) == 0)
            set_cell(device_grid, 2, i + 1,
                     QString::asprintf("%d.%d.%d.%d", int(ip.m_IpAddr & 0xFF), int((ip.m_IpAddr >> 8) & 0xFF),
                                       int((ip.m_IpAddr >> 16) & 0xFF), int((ip.m_IpAddr >> 24) & 0xFF)));
    }
}

void avaspec_window::btnActivateClick()
{
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        avaspec_device_record& record = records.m_Device[size_t(i)];
        const int32_t handle = library().Activate(record.avsID);
        if (handle == avs_no_device) {
            report_error(QStringLiteral("Error opening device ") + serial_of(record.avsID), 1, 1);
            continue;
        }
        record.avsDeviceHandle = handle;
        if (!manner.usb_only_library && AVS_UseHighResAdc(handle, true) != 0)
            report_error(QStringLiteral("High Res mode not supported"), 2, -1);
        library().SetSyncMode(handle, 0);
    }
    UpdateList();
    GetDeviceData();
}

void avaspec_window::GetDeviceData()
{
    write_grid_headers();
    double smallest = 10000.0;
    double largest = 0.0;
    bool prescan = false;
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        avaspec_device_record& record = records.m_Device[size_t(i)];
        uint32_t required = 0;
        int32_t result = library().GetParameter(record.avsDeviceHandle, 0, required, record.config);
        if (result == avs_error_invalid_size)
            result = library().GetParameter(record.avsDeviceHandle, required, required, record.config);
        if (result != 0) {
            report_error(QStringLiteral("Error reading eeprom structure device ") + serial_of(record.avsID), 2, 1);
            continue;
        }
        const MeasConfigType& stand_alone = record.config.m_StandAlone_Meas;
        record.lambda.assign(record.config.m_Detector_NrPixels, 0.0);
        library().GetLambda(record.avsDeviceHandle, record.lambda);
        const int row = i + 1;
        set_cell(settings_grid, avaspec_column::serial, row, serial_of(record.avsID));
        const uint8_t sensor = record.config.m_Detector_SensorType;
        const QString detector = manner.usb_only_library && sensor > 10 ? QString() : detector_name(sensor);
        if (!detector.isEmpty())
            set_cell(settings_grid, avaspec_column::detector, row, detector);
        set_cell(settings_grid, avaspec_column::total_pixels, row, QString::number(record.config.m_Detector_NrPixels));
        set_cell(settings_grid, avaspec_column::start_pixel, row, QString::number(stand_alone.m_StartPixel));
        set_cell(settings_grid, avaspec_column::stop_pixel, row, QString::number(stand_alone.m_StopPixel));
        set_cell(settings_grid, avaspec_column::integration_time, row,
                 QString::number(double(stand_alone.m_IntegrationTime), 'f', 2));
        set_cell(settings_grid, avaspec_column::averages, row, QString::number(stand_alone.m_NrAverages));
        set_cell(settings_grid, avaspec_column::smoothing_pixels, row,
                 QString::number(stand_alone.m_Smoothing_SmoothPix));
        set_cell(timing_grid, 0, row, serial_of(record.avsID));
        if (record.config.m_Detector_SensorType == 5) {
            prescan = true;
            library().SetPrescanMode(record.avsDeviceHandle, true);
        }
        for (const int32_t pixel : {int32_t(stand_alone.m_StartPixel), int32_t(stand_alone.m_StopPixel)}) {
            const double wavelength = fit_wavelength(record.config, pixel);
            smallest = std::min(smallest, wavelength);
            largest = std::max(largest, wavelength);
        }
    }
    chkPrescan->setVisible(prescan);
    if (prescan)
        chkPrescan->setChecked(true);
    for (int row = records.m_NrOfDevices + 1; row < grid_rows; ++row) {
        empty_row(settings_grid, row);
        empty_row(timing_grid, row);
    }
    for (int32_t i = 0; i < avaspec_max_devices; ++i) {
        series[size_t(i)]->setVisible(records.m_NrOfDevices > i);
        if (records.m_NrOfDevices > i)
            series[size_t(i)]->setName(serial_of(records.m_Device[size_t(i)].avsID));
    }
    if (largest > smallest)
        chart_view->chart()->axes(Qt::Horizontal).constFirst()->setRange(smallest, largest);
    chart_view->chart()->legend()->setVisible(records.m_NrOfDevices > 1);
    if (settings_grid->currentRow() < 1 && records.m_NrOfDevices > 0)
        settings_grid->setCurrentCell(1, 0);
    update_start_buttons();
}

void avaspec_window::open_auxiliary_window(QWidget* (*window)())
{
    const int row = std::max(device_grid->currentRow(), 1);
    const int32_t device = row - 1;
    if (device >= records.m_NrOfDevices || !row_is_in_use(row)
        || records.m_Device[size_t(device)].avsDeviceHandle == avs_no_device) {
        show_message(QStringLiteral("The spectrometer of the selected row is not activated: click \"Activate All\" first."));
        return;
    }
    if (create_avantes_auxiliary_windows)
        create_avantes_auxiliary_windows();
    QWidget* shown = window();
    if (!shown) {
        show_message(QStringLiteral("The auxiliary windows of the AvaSpec spectrometers are not available in this program."));
        return;
    }
    m_DeviceHandle = records.m_Device[size_t(device)].avsDeviceHandle;
    // A window still open for another device shows itself afresh: the EEPROM window reads the
    // record of the device it now acts on.
    shown->hide();
    shown->show();
    shown->raise();
}

bool avaspec_window::row_is_in_use(int row) const
{
    const QString status = cell(device_grid, 1, row);
    return status == QStringLiteral("USB_IN_USE_BY_APPLICATION") || status == QStringLiteral("ETH_IN_USE_BY_APPLICATION")
           || (manner.usb_only_library && status == QStringLiteral("IN_USE_BY_APPLICATION"));
}

void avaspec_window::update_start_buttons()
{
    const bool in_use = row_is_in_use(std::max(settings_grid->currentRow(), 1));
    btnStartMeasurement->setEnabled(in_use && !run_active_);
    btnStopMeasurement->setEnabled(in_use);
    chkSynchronize->setEnabled(in_use && records.m_NrOfDevices >= 2);
}

void avaspec_window::chkSynchronizeClick()
{
    master_list->clear();
    if (chkSynchronize->isChecked()) {
        for (int32_t i = 0; i < records.m_NrOfDevices; ++i)
            master_list->addItem(serial_of(records.m_Device[size_t(i)].avsID));
        master_list->setCurrentIndex(0);
        return;
    }
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i)
        library().SetSyncMode(records.m_Device[size_t(i)].avsDeviceHandle, 0);
}

void avaspec_window::chkPrescanClick()
{
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        const avaspec_device_record& record = records.m_Device[size_t(i)];
        if (record.config.m_Detector_SensorType != 5)
            continue;
        const int32_t result = library().SetPrescanMode(record.avsDeviceHandle, chkPrescan->isChecked());
        if (result != 0)
            report_error(QStringLiteral("Error in AVS_SetPreScanMode, code ") + QString::number(result), 2, 1);
    }
}

int32_t avaspec_window::number_of_scans() const
{
    return integer_from_string_null_as_default(edtNrOfScans->text().trimmed());
}

void avaspec_window::btnStartMeasurementClick()
{
    start_run(number_of_scans());
}

void avaspec_window::start_run(int32_t scans)
{
    // Scans of an earlier run that were still on their way belong to no run.
    run_active_ = false;
    QCoreApplication::sendPostedEvents(this, avaspec_message::event_type());
    run_active_ = true;
    records.m_TotalFailures = 0;
    btnStartMeasurement->setEnabled(false);
    chkSynchronize->setEnabled(false);
    const bool synchronised = chkSynchronize->isChecked();
    const int32_t master = synchronised ? std::max(master_list->currentIndex(), 0) : -1;
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        avaspec_device_record& record = records.m_Device[size_t(i)];
        record.m_Failures = 0;
        if (record.avsDeviceHandle == avs_no_device)
            continue;
        const int row = i + 1;
        MeasConfigType& m = record.PrepareMeasParam;
        m = MeasConfigType{};
        m.m_StartPixel = uint16_t(std::clamp(integer_from_string_null_as_default(cell(settings_grid, avaspec_column::start_pixel, row)), 0, 65535));
        m.m_StopPixel = uint16_t(std::clamp(integer_from_string_null_as_default(cell(settings_grid, avaspec_column::stop_pixel, row)), 0, 65535));
        float integration = 0.0f;
        number_from_string(cell(settings_grid, avaspec_column::integration_time, row).trimmed(), integration);
        m.m_IntegrationTime = integration;
        m.m_NrAverages = uint32_t(std::max(integer_from_string_null_as_default(cell(settings_grid, avaspec_column::averages, row)), 0));
        m.m_CorDynDark_ForgetPercentage = 100;
        m.m_Smoothing_SmoothPix = uint16_t(std::clamp(integer_from_string_null_as_default(cell(settings_grid, avaspec_column::smoothing_pixels, row)), 0, 65535));
        const bool triggered = synchronised && i != master;
        m.m_Trigger_Mode = triggered ? 1 : 0;
        m.m_Trigger_Source = triggered ? 1 : 0;
        if (i == master)
            library().SetSyncMode(record.avsDeviceHandle, 1);
        const int32_t result = library().PrepareMeasure(record.avsDeviceHandle, m);
        if (result != 0)
            report_error(QStringLiteral("error in AVS_PrepareMeasData, code ") + QString::number(result), 2, 1);
        record.NrMeas = 0;
    }
    records.m_StartTicks = my_gettickcount();
    run_scans_ = scans;
    run_update_every_ = integer_from_string_null_as_default(edtUpdateEvery->text().trimmed());
    const auto measure = [&](int32_t i) {
        const avaspec_device_record& record = records.m_Device[size_t(i)];
        if (record.avsDeviceHandle == avs_no_device)
            return;
        if (manner.announces_runs)
            message_board_message(QStringLiteral("avs_measure ") + QString::number(i) + QStringLiteral("    scans: ")
                                  + QString::number(scans));
        library().Measure(record.avsDeviceHandle, this, int16_t(std::clamp(scans, -1, 32767)));
    };
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i)
        if (i != master)
            measure(i);
    if (master >= 0 && master < records.m_NrOfDevices) {
        if (manner.usb_only_library)
            show_message(QStringLiteral("call measure"));
        measure(master);
    }
}

void avaspec_window::stop_open_devices()
{
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        const int32_t handle = records.m_Device[size_t(i)].avsDeviceHandle;
        if (handle == avs_no_device)
            continue;
        const int32_t result = library().StopMeasure(handle);
        if (result != 0)
            report_error(QStringLiteral("error in AVS_StopMeasure, code ") + QString::number(result), 2, 1);
    }
}

void avaspec_window::btnStopMeasurementClick()
{
    stop_open_devices();
    if (manner.stop_ends_wait)
        measurement_in_progress_flag = false;
    run_active_ = false;
    update_start_buttons();
    if (manner.offers_searches && operation_mode == avaspec_mode::training)
        result_label->setText(QStringLiteral("Max. signal: ") + QString::number(double(max_intensity)));
}

bool avaspec_window::event(QEvent* e)
{
    if (e->type() != avaspec_message::event_type())
        return QWidget::event(e);
    const auto* message = static_cast<const avaspec_message*>(e);
    switch (message->message) {
    case avs_message_data_ready:
        AVSDataIsHere(message->w_param, message->l_param);
        break;
    case avs_message_device_reset:
        HandleDeviceReset(message->w_param);
        break;
    case avs_message_device_change:
        OnDeviceChange(message->w_param, message->l_param);
        break;
    default:
        break;
    }
    return true;
}

float avaspec_window::signal_average(const double* values) const
{
    const MeasConfigType& m = records.m_Device[0].PrepareMeasParam;
    const int32_t h = (int32_t(m.m_StopPixel) - int32_t(m.m_StartPixel)) / 2;
    if (h < 0)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t k = h / 2; k <= h / 2 + h; ++k)
        sum += float(values[k]);
    return sum / float(h + 1);
}

void avaspec_window::AVSDataIsHere(int32_t w_param, int64_t l_param)
{
    if (w_param < 0 && manner.counts_failed_scans) {
        ++records.m_TotalFailures;
        status_panels[2]->setText(QStringLiteral("Failures: ") + QString::number(records.m_TotalFailures));
        return;
    }
    if (w_param != 0 || !run_active_)
        return;
    int32_t device = -1;
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i)
        if (records.m_Device[size_t(i)].avsDeviceHandle == l_param) {
            device = i;
            break;
        }
    if (device < 0) {
        if (manner.announces_runs)
            message_board_message(QStringLiteral("dataishere no device found"));
        return;
    }
    avaspec_device_record& record = records.m_Device[size_t(device)];
    if (message_board && manner.announces_runs)
        message_board_message(QStringLiteral("dataishere found device ") + QString::number(device)
                              + QStringLiteral("       scans: ") + QString::number(record.NrMeas));
    ++record.NrMeas;
    // Large enough for every listed device, since the searches read the scan over the first
    // device's range whichever device delivered it.
    size_t pixels = 1;
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i)
        pixels = std::max<size_t>(pixels, records.m_Device[size_t(i)].config.m_Detector_NrPixels);
    scope_.resize(pixels);
    uint32_t time_label = 0;
    if (library().GetScopeData(record.avsDeviceHandle, time_label, scope_) == 0) {
        const uint32_t difference = time_label - record.PreviousTimeStamp;
        record.PreviousTimeStamp = time_label;
        const double* values = scope_.data();
        const bool searching = operation_mode >= avaspec_mode::training && operation_mode <= avaspec_mode::sample_search;
        if (searching) {
            const float average = signal_average(values);
            if (operation_mode == avaspec_mode::training)
                training_step(average);
            else if (operation_mode == avaspec_mode::gap_search)
                gap_search_step(values, average);
            else
                sample_search_step(values, average);
        }
        // A search that ended with this scan keeps its result in the first device's slot.
        if (!searching || (manner.keeps_every_scan && run_active_)) {
            store_scan(device, values);
            scan_kept(device);
        }
        if (run_update_every_ > 0 && record.NrMeas % run_update_every_ == 0)
            write_timing_row(device, difference);
        if (!chkDisableGraphics->isChecked()) {
            draw_scan(device, values);
            if (searching && !manner.keeps_every_scan)
                store_scan(device, values);
        }
        if (measurement_in_progress_flag && max_scans_before_timeout >= 0
            && records.m_Device[0].NrMeas == max_scans_before_timeout) {
            scan_timeout = true;
            btnStopMeasurementClick();
        }
    }
    if (message_board && manner.announces_runs)
        message_board_message(QStringLiteral("device ") + QString::number(device) + QStringLiteral("       scans: ")
                              + QString::number(record.NrMeas));
    if (run_scans_ > 0 && run_is_complete()) {
        measurement_in_progress_flag = false;
        run_active_ = false;
        btnStartMeasurement->setEnabled(true);
        chkSynchronize->setEnabled(records.m_NrOfDevices >= 2);
    }
}

bool avaspec_window::run_is_complete() const
{
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i)
        if (records.m_Device[size_t(i)].NrMeas < run_scans_)
            return false;
    return true;
}

void avaspec_window::store_values(int32_t device, const double* values)
{
    const MeasConfigType& m = records.m_Device[size_t(device)].PrepareMeasParam;
    const int32_t count = std::max(int32_t(m.m_StopPixel) - int32_t(m.m_StartPixel) + 1, 0);
    my_np[size_t(device)] = count;
    my_spectral_data[size_t(device)].assign(values, values + count);
}

void avaspec_window::store_wavelengths(int32_t device)
{
    const avaspec_device_record& record = records.m_Device[size_t(device)];
    const int32_t start = record.PrepareMeasParam.m_StartPixel;
    std::vector<double>& wavelengths = my_wavelengths[size_t(device)];
    wavelengths.resize(size_t(my_np[size_t(device)]));
    for (size_t k = 0; k < wavelengths.size(); ++k)
        wavelengths[k] = start + k < record.lambda.size() ? record.lambda[start + k] : 0.0;
}

void avaspec_window::store_scan(int32_t device, const double* values)
{
    store_values(device, values);
    store_wavelengths(device);
}

void avaspec_window::write_timing_row(int32_t device, uint32_t difference)
{
    const int row = device + 1;
    const avaspec_device_record& record = records.m_Device[size_t(device)];
    const int64_t elapsed = my_gettickcount() - records.m_StartTicks;
    set_cell(timing_grid, 1, row, QString::number(record.NrMeas));
    const auto number = [this](double value) {
        return manner.fixed_timing ? QString::number(value, 'f', 2) : QString::number(value);
    };
    if (difference != 0 && record.NrMeas > 1)
        set_cell(timing_grid, 3, row, number(double(difference) / 100.0));
    set_cell(timing_grid, 2, row, number(double(elapsed) / double(record.NrMeas)));
    elapsed_time->setText(QString::number(std::llround(double(elapsed) / 1000.0)));
}

void avaspec_window::draw_scan(int32_t device, const double* values)
{
    const avaspec_device_record& record = records.m_Device[size_t(device)];
    const MeasConfigType& m = record.PrepareMeasParam;
    QList<QPointF> points;
    points.reserve(int32_t(m.m_StopPixel) - int32_t(m.m_StartPixel) + 1);
    for (int32_t k = 0; k <= int32_t(m.m_StopPixel) - int32_t(m.m_StartPixel); ++k) {
        const size_t pixel = size_t(m.m_StartPixel + k);
        points.append(QPointF(pixel < record.lambda.size() ? record.lambda[pixel] : 0.0, values[k]));
    }
    series[size_t(device)]->replace(points);
    chart_view->update();
}

void avaspec_window::training_step(float average)
{
    max_intensity = std::max(max_intensity, average);
}

void avaspec_window::end_search_with(const double* values)
{
    store_scan(0, values);
    btnStopMeasurementClick();
}

void avaspec_window::gap_search_step(const double* values, float average)
{
    const float m = max_intensity;
    if (std::fabs(average - m) / m < allowed_avg_signal_deviation) {
        if (average > max_intensity_gap_search) {
            store_values(0, values);
            max_intensity_gap_search = average;
            return;
        }
    } else if (!(max_intensity_gap_search > 0.0f)) {
        return;
    }
    // The stored candidate is the gap: its wavelengths with it, and the run ends.
    store_wavelengths(0);
    btnStopMeasurementClick();
}

void avaspec_window::sample_search_step(const double* values, float average)
{
    const float m = max_intensity;
    if (!((m - average) / m > allowed_avg_signal_deviation)) {
        sample_intensity = 0.0f;
        sample_count = 0;
        return;
    }
    if (sample_count != 0 && std::fabs(average - sample_intensity) / sample_intensity < allowed_avg_signal_deviation) {
        end_search_with(values);
        return;
    }
    sample_intensity = average;
    sample_count = 1;
}

int64_t avaspec_window::run_time_bound(int32_t scans) const
{
    double longest = 0.0;
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        const int row = i + 1;
        float integration = 0.0f;
        number_from_string(cell(settings_grid, avaspec_column::integration_time, row).trimmed(), integration);
        const int32_t averages = integer_from_string_null_as_default(cell(settings_grid, avaspec_column::averages, row));
        longest = std::max(longest, double(integration) * double(std::max(averages, 1)));
    }
    return std::llround(longest * double(std::max(scans, 1))) + response_margin_ms;
}

bool avaspec_window::wait_for_run(int32_t step_ms, int64_t bound_ms)
{
    const running_work waiting(QStringLiteral("the spectrometer's measurement"),
                               device ? std::vector<const void*>{this, device} : std::vector<const void*>{this});
    const int64_t end = my_gettickcount() + bound_ms;
    while (measurement_in_progress_flag && run_active_) {
        if (my_gettickcount() >= end || application_terminated) {
            btnStopMeasurementClick();
            add_error(no_response);
            measurement_in_progress_flag = false;
            return false;
        }
        Delay(step_ms);
    }
    // A run that a search result stopped may leave the flag to its waiting caller: this one.
    measurement_in_progress_flag = false;
    return true;
}

bool avaspec_window::do_a_measurement()
{
    measurement_in_progress_flag = true;
    const int32_t scans = std::max(number_of_scans(), 1);
    start_run(scans);
    return wait_for_run(10, run_time_bound(scans));
}

bool avaspec_window::start_search(int32_t mode, int32_t limit)
{
    if (mode != avaspec_mode::training && !(max_intensity > 0.0f)) {
        add_error(QStringLiteral("No glass gap signal trained yet: run the training before searching for a gap or a pane."));
        return false;
    }
    chkDisableGraphics->setChecked(true);
    edtNrOfScans->setText(QStringLiteral("-1"));
    max_scans_before_timeout = limit;
    scan_timeout = false;
    if (mode == avaspec_mode::training)
        max_intensity = 0.0f;
    else if (mode == avaspec_mode::gap_search)
        max_intensity_gap_search = 0.0f;
    else {
        sample_intensity = 0.0f;
        sample_count = 0;
    }
    operation_mode = mode;
    start_time_in_ms = my_gettickcount();
    measurement_in_progress_flag = true;
    btnStartMeasurementClick();
    return true;
}

bool avaspec_window::do_the_training(int32_t number_of_training_scans)
{
    start_search(avaspec_mode::training, number_of_training_scans);
    wait_for_run(20, run_time_bound(number_of_training_scans));
    return true;
}

bool avaspec_window::find_next_gap(int32_t number_of_timeout_scans, float signal_threshold)
{
    allowed_avg_signal_deviation = signal_threshold;
    if (!start_search(avaspec_mode::gap_search, number_of_timeout_scans))
        return false;
    return wait_for_run(20, run_time_bound(number_of_timeout_scans)) && !scan_timeout;
}

bool avaspec_window::find_next_sample(int32_t number_of_timeout_scans, float signal_threshold)
{
    allowed_avg_signal_deviation = 2.0f * signal_threshold;
    if (!start_search(avaspec_mode::sample_search, number_of_timeout_scans))
        return false;
    return wait_for_run(20, run_time_bound(number_of_timeout_scans)) && !scan_timeout;
}

void avaspec_window::HandleDeviceReset(int32_t w_param)
{
    static const std::array<const char*, 7> reasons{
        "Reason: PLL loss-of-lock ",  "Reason: PLL loss-of-clock ", "Reason: external reset ",
        "Reason: power-on reset ",    "Reason: watchdog reset ",    "Reason: software reset ",
        "Reason: low-voltage detect reset "};
    QString text = QStringLiteral("Reset indication received: ");
    for (size_t bit = 0; bit < reasons.size(); ++bit)
        if (w_param & (1 << bit))
            text += QString::fromLatin1(reasons[bit]);
    show_message(text);
}

void avaspec_window::OnDeviceChange(int32_t w_param, int64_t l_param)
{
    if (l_param != 5)
        return;
    if (w_param == avs_device_arrival)
        status_panels[1]->setText(QStringLiteral("Device arrival"));
    else if (w_param == avs_device_removal)
        status_panels[1]->setText(QStringLiteral("Device removed"));
    else
        return;
    for (int32_t i = 0; i < records.m_NrOfDevices; ++i) {
        avaspec_device_record& record = records.m_Device[size_t(i)];
        library().Deactivate(record.avsDeviceHandle);
        record.avsDeviceHandle = avs_no_device;
    }
    UpdateList();
    btnActivateClick();
}
