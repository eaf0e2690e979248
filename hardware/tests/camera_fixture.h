#pragma once

// Camera windows run against a synthetic video source made by the installed factory; waits run on
// manual ticks.

#include "platform/video/synthetic_video_source.h"
#include "test_support/manual_ticks.h"

#include <gtest/gtest.h>

#include <vector>

// Pictures given as the bytes of one row in memory (red, green, blue per pixel), repeated for rows.
inline QImage row_picture(const std::vector<int>& bytes, int rows = 1)
{
    QImage picture(static_cast<int>(bytes.size() / 3), rows, QImage::Format_RGB888);
    for (int y = 0; y < rows; ++y)
        for (size_t i = 0; i < bytes.size(); ++i)
            picture.scanLine(y)[i] = static_cast<uchar>(bytes[i]);
    return picture;
}

inline std::vector<int> row_bytes(const QImage& picture, int y = 0)
{
    const uchar* row = picture.constScanLine(y);
    return std::vector<int>(row, row + picture.width() * 3);
}

class camera_test : public ::testing::Test {
protected:
    camera_test()
    {
        previous_factory = install_video_frame_source_factory([this] {
            auto made = std::make_unique<synthetic_video_source>();
            made->cameras = cameras;
            made->frame_rate = 25.0;
            made->properties[static_cast<size_t>(video_property::contrast)] =
                video_property_settings{0, 200, 10, 100, 120, true};
            source = made.get();
            return made;
        });
        ticks.source().now = 5000;
    }
    ~camera_test() override { install_video_frame_source_factory(previous_factory); }

    QStringList cameras{QStringLiteral("left"), QStringLiteral("right")};
    synthetic_video_source* source = nullptr;
    video_frame_source_factory previous_factory;
    manual_ticks ticks;
};
