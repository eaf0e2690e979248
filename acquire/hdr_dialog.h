#pragma once

// "HDR parameters": the number of dynamic ranges (a track bar from 1 to 10), the integration
// time and averaging of each range, and the detector's maximum counts. Moving the track bar to k
// shows the editors of range k and hides those of range k + 1.

#include <QDialog>

#include <array>
#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class Thdr_dialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int32_t most_ranges = 10;

    explicit Thdr_dialog(QWidget* parent = nullptr);

    QSlider* TrackBar1;
    QLineEdit* max_counts_edit;
    std::array<QLabel*, most_ranges> range_labels{};
    std::array<QLineEdit*, most_ranges> integration_time_edits{};
    std::array<QLineEdit*, most_ranges> averaging_edits{};
    QPushButton* ok_button;
    QPushButton* cancel_button;

    // The settings into the editors (ranges beyond the arrays stay empty), the track bar moved
    // through 1 to ranges.
    void show_settings(int32_t max_counts, const std::vector<int32_t>& integration_time,
                       const std::vector<int32_t>& averaging, int32_t ranges);
    void TrackBar1Change();
};
