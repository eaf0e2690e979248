#pragma once

// A spectrometer device whose channels are driver windows: the per-channel settings, acquisitions,
// signal checks and logging of scripts and automation go to the channel's window, and do nothing
// (checks answer -1, getters 0) for a channel the device has no window for.

#include "acquire/generic_spectrometer.h"
#include "acquire/main_unit.h"

class channel_window_spectrometer : public generic_spectrometer {
public:
    using generic_spectrometer::generic_spectrometer;

    // The window of a channel; null where the device has none.
    virtual Tmain* channel_window(int32_t channel) const = 0;
    // The same for a channel given as text: null unless it is an integer.
    Tmain* channel_window(const QString& channel) const;

    void set_tolerated_minimum_dark_average(const QString& channel, const QString& number) override;
    void set_tolerated_maximum_dark_average(const QString& channel, const QString& number) override;
    float get_tolerated_minimum_dark_average(const QString& channel) override;
    float get_tolerated_maximum_dark_average(const QString& channel) override;
    void set_tolerated_minimum_background_average(const QString& channel, const QString& number) override;
    void set_tolerated_maximum_background_average(const QString& channel, const QString& number) override;
    float get_tolerated_minimum_background_average(const QString& channel) override;
    float get_tolerated_maximum_background_average(const QString& channel) override;
    void set_check_range_minimum(const QString& channel, const QString& number) override;
    void set_check_range_maximum(const QString& channel, const QString& number) override;
    float get_check_range_minimum(const QString& channel) override;
    float get_check_range_maximum(const QString& channel) override;
    void set_overload_threshold(const QString& channel, const QString& number) override;
    float get_overload_threshold(const QString& channel) override;
    void acquire_dark_by_channel(int32_t channel) override;
    void acquire_background_by_channel(int32_t channel) override;
    void acquire_sample_by_channel(int32_t channel) override;
    int32_t dark_signal_check(int32_t channel) override;
    int32_t background_signal_check(int32_t channel) override;
    int32_t raw_signal_check(int32_t channel) override;
    void sample_logging_on(int32_t channel) override;
    void sample_logging_off(int32_t channel) override;

protected:
    // While the object tree is in use and the node belongs to a tree: the device's node under it
    // and, below that, a node per channel captioned with its recording name that opens the
    // channel's window.
    void create_treeview_item_with_channels(QTreeWidgetItem* parent_node, int32_t channels);
    // The value a text setter stores: the number, or NaN when it does not convert. A device that
    // keeps the old value instead answers false for such a text.
    virtual bool window_setting(const QString& number, float& value) const;

    // A window's raw counts and their x positions as lists of singles.
    static QVariantList raw_values(const Tmain& window);
    static QVariantList raw_positions(const Tmain& window);

private:
    void set_window_field(const QString& channel, const QString& number, float Tmain::*field);
    float window_field(const QString& channel, float Tmain::*field) const;
};
