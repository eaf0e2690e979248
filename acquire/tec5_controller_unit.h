#pragma once

// The controllers of one tec5 system with two or three spectrometer channels: one Ttec5_slave per
// channel, the library initialized once for all of them, a button row per channel (sample,
// reference, dark, correction, integration time, averaging), the library's setup dialogs and the
// assignment of tec5 channel numbers to the rows. The three-channel form repeats the row of
// channel 2 twice below its panel.

#include "acquire/spectrometer_controller_unit.h"
#include "acquire/tec5_main_unit.h"

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QToolButton;

class Ttec5_spectrometer_controller : public Tspectrometer_controller {
    Q_OBJECT

public:
    explicit Ttec5_spectrometer_controller(QWidget* owner = nullptr);
    ~Ttec5_spectrometer_controller() override;

    // One row of channel buttons; several rows may act on one channel.
    struct channel_row {
        int32_t channel = 1;
        QLabel* label = nullptr;
        QToolButton* sample = nullptr;
        QToolButton* reference = nullptr;
        QToolButton* dark = nullptr;
        QToolButton* correction = nullptr;
        QToolButton* int_time = nullptr;
        QToolButton* averaging = nullptr;
    };

    Ttec5_slave* the_tec5_spectrometer_1 = nullptr;
    Ttec5_slave* the_tec5_spectrometer_2 = nullptr;
    QToolButton* SpeedButton2;
    QMenu* Options1;
    std::vector<QAction*> channel_assignment_items;
    std::vector<channel_row> rows;

    // The slave of channel k (from 1).
    Ttec5_slave& slave(int32_t k) const;
    size_t channel_count() const { return slaves_.size(); }

    // Loads and initializes the library for every channel.
    virtual void tec5_init();
    virtual void tec5_de_init();

    // The channel actions of channel k.
    void sample(int32_t k);
    void reference(int32_t k);
    void dark(int32_t k);
    void correction(int32_t k);
    void edit_integration_time(int32_t k);
    void edit_averaging(int32_t k);
    // "Setup": both setup dialogs of the library.
    void SpeedButton2Click();
    // The tec5 channel number that row k reads.
    void set_channel_assignment(int32_t k);

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    Ttec5_spectrometer_controller(QWidget* owner, int32_t channels, const QString& component_name);
    channel_row& add_row(QWidget& parent, int32_t channel);

private:
    void build(int32_t channels, const QString& component_name);
    // Asks for a whole number for the slave's field; a non-empty integer answer becomes the field
    // and is sent to the library for the slave's channel.
    void edit_setting(int32_t k, const QString& prompt, int32_t Ttec5_main::*field, const char* entry_point,
                      const std::function<void(int32_t, int32_t)>& send);
    std::vector<std::unique_ptr<Ttec5_slave>> slaves_;
};

class Ttec5_triple_spectrometer_controller : public Ttec5_spectrometer_controller {
    Q_OBJECT

public:
    explicit Ttec5_triple_spectrometer_controller(QWidget* owner = nullptr);

    Ttec5_slave* the_tec5_spectrometer_3 = nullptr;
};
