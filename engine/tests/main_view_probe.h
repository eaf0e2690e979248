#pragma once

// What the main-view tests watch: a view element that answers hits on one side of a point and
// records its clicks and rescalings, a window that counts the operations the view commands and
// the presentation call, and a desktop handler that keeps the addresses it is asked to open.

#include "engine/keldo_98_main.h"
#include "engine/tests/engine_window_fixture.h"
#include "views/generic_view.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <array>
#include <functional>
#include <vector>

class probe_element final : public generic_view {
public:
    // Hit for x below (or from, when left_side is false) the border.
    int32_t border = 100;
    bool left_side = true;
    std::function<void()> on_click;
    std::vector<std::array<int32_t, 4>> rescaled;

    bool selected(int32_t x, int32_t) override { return left_side ? x < border : x >= border; }
    void click(int32_t, int32_t, bool mouse_move_flag) override
    {
        if (!mouse_move_flag && on_click)
            on_click();
    }
    void rescale(int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move) override
    {
        rescaled.push_back({x_scale, x_move, y_scale, y_move});
    }
};

class counting_window final : public TKELDO_98_main {
public:
    int acquisitions = 0;
    int global_starts = 0;
    int global_stops = 0;
    int presentations = 0;

    void acquire_spectra() override { ++acquisitions; }
    void global_start() override { ++global_starts; }
    void global_stop() override { ++global_stops; }
    void update_presentation() override { ++presentations; }
};

class recorded_addresses : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// The engine window fixture with a counting window in place of the plain one.
class counting_window_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        window.reset();
        window = std::make_unique<counting_window>();
        window->FormCreate();
        scripted_dialogs().clear();
    }

    counting_window& w() { return static_cast<counting_window&>(*window); }
};
