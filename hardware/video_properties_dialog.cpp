/*
 * Builds one row of label, slider and check box for each video property and ties it to the camera.
 * The constructor fills a row through show_video_property and only then connects its signals, so
 * later changes by the user write that row's value and automatic flag back to the source.
 * show_video_property can also refresh a row on its own, because it holds back the signals that
 * would write to the camera.
 */
#include "hardware/video_properties_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

bool show_video_property(video_frame_source& source, video_property property, QLabel& label, QSlider& track_bar,
                         QCheckBox& automatic)
{
    video_property_settings settings;
    const bool readable = source.property_settings(property, settings);
    label.setEnabled(readable);
    track_bar.setEnabled(readable);
    automatic.setEnabled(readable);
    if (!readable)
        return false;
    // Without the blockers, setRange and setValue could emit valueChanged and send a half-updated
    // pair of value and flag back to the camera.
    const QSignalBlocker track_bar_quiet(track_bar);
    const QSignalBlocker automatic_quiet(automatic);
    track_bar.setRange(settings.minimum, settings.maximum);
    track_bar.setTickInterval(settings.step);
    track_bar.setSingleStep(settings.step);
    track_bar.setValue(settings.actual);
    automatic.setChecked(settings.automatic);
    return true;
}

video_properties_dialog::video_properties_dialog(video_frame_source& source, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Video properties"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < video_property_count; ++i) {
        const auto property = static_cast<video_property>(i);
        row& r = rows[static_cast<size_t>(i)];
        r.label = new QLabel(video_property_name(property), this);
        r.track_bar = new QSlider(Qt::Horizontal, this);
        r.track_bar->setTickPosition(QSlider::TicksBothSides);
        r.track_bar->setMinimumWidth(218);
        r.automatic = new QCheckBox(QStringLiteral("Auto"), this);
        grid->addWidget(r.label, i, 0);
        grid->addWidget(r.track_bar, i, 1);
        grid->addWidget(r.automatic, i, 2);
        show_video_property(source, property, *r.label, *r.track_bar, *r.automatic);
        // Captures the source and the row by reference: the source must outlive the dialog, and
        // the row lives in the member array, whose elements don't move.
        const auto apply = [&source, property, &r] {
            source.set_property(property, r.track_bar->value(), r.automatic->isChecked());
        };
        connect(r.track_bar, &QSlider::valueChanged, this, apply);
        // clicked comes from the user's click only, not from setChecked.
        connect(r.automatic, &QCheckBox::clicked, this, apply);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A Close button has the reject role, so its click arrives as rejected; the dialog still ends
    // as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    grid->addWidget(buttons, video_property_count, 0, 1, 3);
}
