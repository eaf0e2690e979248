#pragma once

// A separate operator display window for a further monitor: six tabs, tab k showing operator page
// k in its picture, chosen independently of the page the main window shows.

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QTabWidget;
class line_image;

class Texternal_image : public QWidget {
public:
    // A window of its owner (shown on its own, gone with the owner).
    explicit Texternal_image(QWidget* owner);

    QTabWidget* PageControl1;
    // operator_display1 .. operator_display6.
    std::array<QWidget*, 6> operator_displays{};
    // Image_1 .. Image_6.
    std::array<line_image*, 6> images{};
    // Told of a mouse press on picture k (1 to 6) at picture pixel (x, y).
    std::function<void(int32_t k, int32_t x, int32_t y)> on_image_mouse_down;

    // The page of the active tab, 1 to 6; 0 while no tab is chosen.
    int32_t active_page() const;
    // Tab page - 1 becomes active; outside 1..6 no tab is chosen until the user picks one.
    void show_page(int32_t page);

private:
    bool no_tab_ = false;
};
