#pragma once

// The batch fit window "KELDO batch fit control": the batch workbook shown as a workbook window,
// with the batch's menus, its five tool buttons and the label of the sample being fitted. The
// batch itself (sheets, preparations, loop, input spectra) is batch_control's; this class joins it
// to the workbook window it works on.

#include "fitting/batch_control.h"
#include "views/report_w.h"

#include <functional>

class QLabel;
class TClock;
class QMenuBar;
class QToolButton;

class Tbatch_control : public Treport_window, public batch_control {
    Q_OBJECT

public:
    // Without an engine every batch operation does nothing.
    explicit Tbatch_control(QWidget* owner = nullptr, batch_engine* engine = nullptr);

    QMenuBar* menu_bar = nullptr;
    QLabel* sample_ID_label = nullptr;
    QToolButton* fp_to_kq2_button = nullptr;
    QToolButton* sp_to_kq2_button = nullptr;
    QToolButton* fp_sp_to_kq2_button = nullptr;
    QToolButton* kq2_to_wb_button = nullptr;
    QToolButton* acquire_button = nullptr;
    // Made at the first batch start.
    TClock* my_clock = nullptr;

    // The actions of the menus by caption (the first of equal captions); null for none.
    QAction* action(const QString& caption) const;

    // The workbook's cell-block functions on the batch workbook, "result average" over "Results",
    // and 42 for any other name.
    float evaluate_function(const QString& text) override;
    float result_average(const QString& definition) override { return batch_control::result_average(definition); }

protected:
    void sample_ID_changed() override;
    void show_batch_window() override;
    void hide_batch_window() override;
    void start_stopwatch() override;
    void stop_stopwatch() override;
    bool write_word_report(const QString& template_file, const QString& destination,
                           const std::vector<QByteArray>& pictures) override;

private:
    void build_menus();
    void build_tool_panel();
    // Acts on the current column when it is a sample column.
    void on_sample_column(const std::function<void(int32_t)>& act);
};
