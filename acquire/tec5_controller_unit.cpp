#include "acquire/tec5_controller_unit.h"

#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace tec5_controller_unit {

const QString button_hint = QStringLiteral("Modify plot parameters to change the graphics style");

QString channel_caption(int32_t k)
{
    return QStringLiteral("Channel ") + QString::number(k);
}

// Asks for a whole number; false when cancelled, empty or not a whole number.
bool ask_integer(int32_t k, const QString& prompt, int32_t current, int32_t& answer)
{
    QString text = QString::number(current);
    if (!dialogs().input_box(channel_caption(k), prompt, text) || text.isEmpty())
        return false;
    return integer_from_string(text, answer);
}

}  // namespace tec5_controller_unit
}  // namespace

Ttec5_spectrometer_controller::Ttec5_spectrometer_controller(QWidget* owner)
    : Ttec5_spectrometer_controller(owner, 2, QStringLiteral("tec5_spectrometer_controller"))
{
}

Ttec5_spectrometer_controller::Ttec5_spectrometer_controller(QWidget* owner, int32_t channels,
                                                             const QString& component_name)
    : Tspectrometer_controller(owner)
{
    build(channels, component_name);
    tec5_init();
}

Ttec5_spectrometer_controller::~Ttec5_spectrometer_controller()
{
    tec5_de_init();
}

void Ttec5_spectrometer_controller::build(int32_t channels, const QString& component_name)
{
    using namespace tec5_controller_unit;
    setObjectName(component_name);
    for (int32_t k = 1; k <= channels; ++k) {
        auto slave = std::make_unique<Ttec5_slave>(this);
        slave->setWindowTitle(component_name + QStringLiteral(" channel ") + QString::number(k));
        slave->my_channel = k;
        the_spectrometers.push_back(slave.get());
        slaves_.push_back(std::move(slave));
    }
    the_tec5_spectrometer_1 = slaves_[0].get();
    the_tec5_spectrometer_2 = slaves_[1].get();

    auto* grid = new QGridLayout(Panel2);
    SpeedButton2 = new QToolButton(Panel2);
    SpeedButton2->setText(QStringLiteral("Setup"));
    SpeedButton2->setToolTip(button_hint);
    grid->addWidget(SpeedButton2, 0, 0);
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    for (int32_t k = 1; k <= channels; ++k)
        add_row(*Panel2, k);

    Options1 = MainMenu1->addMenu(QStringLiteral("Options"));
    for (int32_t k = 1; k <= channels; ++k) {
        const QString text = QStringLiteral("Set channel assignment ") + QString::number(k) +
                             (k == 1 ? QStringLiteral(" ") : QString());
        QAction* item = Options1->addAction(text);
        connect(item, &QAction::triggered, this, [this, k] { set_channel_assignment(k); });
        channel_assignment_items.push_back(item);
    }
}

Ttec5_spectrometer_controller::channel_row& Ttec5_spectrometer_controller::add_row(QWidget& parent, int32_t channel)
{
    using namespace tec5_controller_unit;
    auto* grid = qobject_cast<QGridLayout*>(parent.layout());
    if (!grid)
        grid = new QGridLayout(&parent);
    const int32_t line = grid->rowCount();
    channel_row row;
    row.channel = channel;
    row.label = new QLabel(channel_caption(channel), &parent);
    grid->addWidget(row.label, line, 0);
    int32_t column = 1;
    const auto button = [&](const QString& text, void (Ttec5_spectrometer_controller::*action)(int32_t)) {
        auto* b = new QToolButton(&parent);
        b->setText(text);
        b->setToolTip(button_hint);
        grid->addWidget(b, line, column++);
        connect(b, &QToolButton::clicked, this, [this, action, channel] { (this->*action)(channel); });
        return b;
    };
    row.sample = button(QStringLiteral("Sample"), &Ttec5_spectrometer_controller::sample);
    row.reference = button(QStringLiteral("Reference"), &Ttec5_spectrometer_controller::reference);
    row.dark = button(QStringLiteral("Dark"), &Ttec5_spectrometer_controller::dark);
    row.correction = button(QStringLiteral("Correction"), &Ttec5_spectrometer_controller::correction);
    row.int_time = button(QStringLiteral("Int. time"), &Ttec5_spectrometer_controller::edit_integration_time);
    row.averaging = button(QStringLiteral("Averaging"), &Ttec5_spectrometer_controller::edit_averaging);
    rows.push_back(row);
    return rows.back();
}

Ttec5_slave& Ttec5_spectrometer_controller::slave(int32_t k) const
{
    return *slaves_.at(size_t(k - 1));
}

void Ttec5_spectrometer_controller::tec5_init()
{
    if (!load_tec5_library())
        return;
    if (tec5_initialize_by_mode())
        set_spectrometers_ready();
    else
        set_spectrometers_not_ready();
}

void Ttec5_spectrometer_controller::tec5_de_init()
{
    SDPROC32_Deinitialize_OE();
}

void Ttec5_spectrometer_controller::sample(int32_t k)
{
    slave(k).ReflectanceClick();
    update_plot();
}

void Ttec5_spectrometer_controller::reference(int32_t k)
{
    slave(k).BackgroundClick();
    update_plot();
}

void Ttec5_spectrometer_controller::dark(int32_t k)
{
    slave(k).DarkSpectrumClick();
    update_plot();
}

void Ttec5_spectrometer_controller::correction(int32_t k)
{
    slave(k).corr->show();
    update_plot();
}

void Ttec5_spectrometer_controller::edit_integration_time(int32_t k)
{
    edit_setting(k, QStringLiteral("Set integration time [ms]: "), &Ttec5_main::int_time, "SDPROC32_Set_Inttime",
                 [](int32_t channel, int32_t ms) {
                     const int32_t result = SDPROC32_Set_Inttime(channel, double(ms));
                     if (result != 0)
                         show_message(QString::number(result));
                 });
}

void Ttec5_spectrometer_controller::edit_averaging(int32_t k)
{
    edit_setting(k, QStringLiteral("Set averaging: "), &Ttec5_main::averaging, "SDPROC32_Set_AverageNumber",
                 [](int32_t channel, int32_t scans) { SDPROC32_Set_AverageNumber(channel, scans); });
}

void Ttec5_spectrometer_controller::edit_setting(int32_t k, const QString& prompt, int32_t Ttec5_main::*field,
                                                 const char* entry_point,
                                                 const std::function<void(int32_t, int32_t)>& send)
{
    Ttec5_slave& s = slave(k);
    int32_t value = 0;
    if (!tec5_controller_unit::ask_integer(k, prompt, s.*field, value))
        return;
    if (!tec5_bound(QLatin1String(entry_point))) {
        show_message(tec5_not_available_message());
        return;
    }
    s.*field = value;
    send(s.my_channel, value);
}

void Ttec5_spectrometer_controller::SpeedButton2Click()
{
    if (!tec5_bound({"SDPROC32_Call_Options_SetupEx", "SDPROC32_Call_Meas_SetupEx"})) {
        show_message(tec5_not_available_message());
        return;
    }
    const auto handle = [this](int32_t result, int32_t outcome) {
        if (result != 0)
            show_message(QStringLiteral("Error: A problem occurred while trying to show the tec5 parameter dialog!"));
        if (outcome == 1)
            set_spectrometers_ready();
    };
    int32_t outcome = 0;
    int32_t result = SDPROC32_Call_Options_SetupEx(outcome);
    handle(result, outcome);
    outcome = 0;
    result = SDPROC32_Call_Meas_SetupEx(2, outcome);
    handle(result, outcome);
}

void Ttec5_spectrometer_controller::set_channel_assignment(int32_t k)
{
    Ttec5_slave& s = slave(k);
    int32_t value = 0;
    if (tec5_controller_unit::ask_integer(k, QStringLiteral("Set tec5 channel: "), s.my_channel, value))
        s.my_channel = value;
}

void Ttec5_spectrometer_controller::store_config(QIODevice& stream)
{
    Tspectrometer_controller::store_config(stream);
    for (const auto& s : slaves_)
        s->store_config(stream);
}

void Ttec5_spectrometer_controller::load_config(QIODevice& stream)
{
    const float generation = file_object_version;
    Tspectrometer_controller::load_config(stream);
    for (const auto& s : slaves_) {
        file_object_version = generation;
        s->load_config(stream);
    }
    file_object_version = generation;
}

Ttec5_triple_spectrometer_controller::Ttec5_triple_spectrometer_controller(QWidget* owner)
    : Ttec5_spectrometer_controller(owner, 3, QStringLiteral("tec5_triple_spectrometer_controller"))
{
    the_tec5_spectrometer_3 = &slave(3);
    // Two further rows of channel 2 below the button panel.
    auto* extra = new QWidget(this);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(1, extra);
    add_row(*extra, 2);
    add_row(*extra, 2);
}
