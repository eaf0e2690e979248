#pragma once

// "Main view": a window of its own that shows the engine's current view page at the window's size,
// for a second screen. The page is drawn by its owner whenever the owner redraws and whenever the
// window changes its size.

#include <QImage>
#include <QWidget>

#include <functional>

class Texternal_main_view : public QWidget {
    Q_OBJECT

public:
    // Draws the page into a picture filled white.
    using page_drawer = std::function<void(QImage&)>;
    Texternal_main_view(QWidget* owner, page_drawer draw);

    // The page drawn again at the window's size (nothing while the window is hidden).
    void redraw();
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    page_drawer draw_;
    QImage picture_;
};
