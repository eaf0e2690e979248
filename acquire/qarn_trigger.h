#pragma once

// qarn_trigger: a device without hardware that, at the end of every automation step, evaluates
// its formula and runs the next script of one of two cyclic lists: the above list when the value
// lies strictly above the threshold, the below list otherwise. The two list positions advance on
// their own and are run-time state only.

#include "acquire/device_roles.h"
#include "acquire/generic_spectrometer.h"

#include <QStringList>

class qarn_trigger : public generic_spectrometer, public trigger_device, public view_trigger_device {
public:
    explicit qarn_trigger(QWidget* parent_window = nullptr);

    float value = 0.0f;
    float threshold = 0.0f;
    QString formula;
    bool active = true;
    int32_t trigger_count_above = 0;
    int32_t trigger_count_below = 0;
    QStringList scripts_above_threshold{QString()};
    QStringList scripts_below_threshold{QString()};

    int32_t trigger_count_above_max() const { return int32_t(scripts_above_threshold.size()); }
    int32_t trigger_count_below_max() const { return int32_t(scripts_below_threshold.size()); }
    // Resize the list to the count, keeping its first entries.
    void set_trigger_count_above_max(int32_t count);
    void set_trigger_count_below_max(int32_t count);

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The dialog, shown again until the threshold is a number.
    void edit() override;
    QString name_of_spectrum(int32_t recording) const override;
    // Only "activate", "wake up", "sleep", "stop" and "de-activate", the whole command.
    bool object_command(const QString& object, const QString& command) override;

    void trigger() override;
    // Both lists' names, without the empty ones.
    QStringList script_names() const override;
    bool counts_as_spectrometer() const override { return false; }
    bool trigger_active() const override { return active; }
    // The formula's value with every variable 0 into value; false (value unchanged, a board line)
    // when the formula cannot be parsed or evaluated.
    bool compute_value();

private:
    // Runs the script at the position (0 when it lies beyond the list), then moves the position on.
    void run_next(const QStringList& scripts, int32_t& position);
};
