#include "acquire/hdr_dialog.h"

#include "foundation/modal_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

Thdr_dialog::Thdr_dialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("HDR parameters"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Number of dynamic ranges:"), this), 0, 0, 1, 2);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setRange(1, most_ranges);
    TrackBar1->setPageStep(1);
    grid->addWidget(TrackBar1, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Settings for HDR spectrum"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Integration time"), this), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Averaging"), this), 1, 2);
    for (int32_t k = 0; k < most_ranges; ++k) {
        range_labels[size_t(k)] = new QLabel(QString::number(k + 1), this);
        integration_time_edits[size_t(k)] = new QLineEdit(this);
        averaging_edits[size_t(k)] = new QLineEdit(this);
        grid->addWidget(range_labels[size_t(k)], k + 2, 0);
        grid->addWidget(integration_time_edits[size_t(k)], k + 2, 1);
        grid->addWidget(averaging_edits[size_t(k)], k + 2, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Maximum counts:"), this), most_ranges + 2, 0);
    max_counts_edit = new QLineEdit(this);
    grid->addWidget(max_counts_edit, most_ranges + 2, 1);
    ok_button = new QPushButton(QStringLiteral("OK"), this);
    cancel_button = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(ok_button, most_ranges + 3, 1);
    grid->addWidget(cancel_button, most_ranges + 3, 2);
    connect(ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    for (int32_t k = 1; k < most_ranges; ++k)
        for (QWidget* control : {static_cast<QWidget*>(range_labels[size_t(k)]), static_cast<QWidget*>(integration_time_edits[size_t(k)]),
                                 static_cast<QWidget*>(averaging_edits[size_t(k)])})
            control->setVisible(false);
    centre_on_screen(*this);
}

void Thdr_dialog::show_settings(int32_t max_counts, const std::vector<int32_t>& integration_time,
                                const std::vector<int32_t>& averaging, int32_t ranges)
{
    max_counts_edit->setText(QString::number(max_counts));
    for (size_t k = 0; k < size_t(most_ranges); ++k) {
        integration_time_edits[k]->setText(k < integration_time.size() ? QString::number(integration_time[k]) : QString());
        averaging_edits[k]->setText(k < averaging.size() ? QString::number(averaging[k]) : QString());
    }
    for (int32_t position = 1; position <= std::clamp(ranges, 1, int32_t(most_ranges)); ++position) {
        TrackBar1->setValue(position);
        TrackBar1Change();
    }
}

void Thdr_dialog::TrackBar1Change()
{
    const int32_t k = TrackBar1->value();
    const auto set_visible = [this](int32_t range, bool visible) {
        if (range < 1 || range > most_ranges)
            return;
        range_labels[size_t(range - 1)]->setVisible(visible);
        integration_time_edits[size_t(range - 1)]->setVisible(visible);
        averaging_edits[size_t(range - 1)]->setVisible(visible);
    };
    set_visible(k, true);
    set_visible(k + 1, false);
}
