#pragma once

// A video source in process: a list of cameras, a start result, supported sizes, properties the
// camera has, and frames handed in by the owner (deliver) or drawn from a generator.

#include "platform/video/video_frame_source.h"

#include <array>
#include <optional>

class synthetic_video_source final : public video_frame_source {
public:
    QStringList cameras;
    // The result of the next starts; 0 lets them succeed.
    int32_t start_result = 0;
    QStringList sizes{QStringLiteral("640 x 480")};
    double frame_rate = 30.0;
    int32_t skip_count = 0;
    // Properties the camera lacks stay empty.
    std::array<std::optional<video_property_settings>, video_property_count> properties;
    // The device text of the last start.
    QString started_device;

    QStringList devices() override { return cameras; }
    int32_t start(const QString& device) override;
    void pause() override { paused_ = running_; }
    void resume() override { paused_ = false; }
    void stop() override;
    bool paused() const override { return paused_; }
    bool running() const override { return running_; }
    QStringList supported_sizes() override { return running_ ? sizes : QStringList(); }
    bool set_size_by_index(int index) override;
    int width() const override { return width_; }
    int height() const override { return height_; }
    double driver_frame_rate() const override { return frame_rate; }
    int32_t driver_skip_count() const override { return skip_count; }
    bool newest_frame(QImage& into) const override;
    bool property_settings(video_property property, video_property_settings& settings) override;
    bool set_property(video_property property, int32_t value, bool automatic) override;

    // Makes frame the newest frame and announces it, while running and not paused; false otherwise.
    bool deliver(const QImage& frame);
    // Reports the error as a failing device does, also after a stop (errors may still be on
    // their way then).
    void fail(int32_t error);

private:
    bool running_ = false;
    bool paused_ = false;
    int width_ = 0;
    int height_ = 0;
    QImage newest_;
};
