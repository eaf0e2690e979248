/*
 * Builds six tabs that each hold one picture, and reports mouse presses with the tab's number.
 * Drawing is left to the owner, which asks active_page and fills the matching entry of images.
 * Page numbers run from 1 to 6, array and tab indexes from 0 to 5.
 */
#include "frontend/external_image.h"

#include "coating_line/line_image.h"

#include <QTabWidget>
#include <QVBoxLayout>

Texternal_image::Texternal_image(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("TOVRA operator display"));
    resize(755, 483);
    QFont tahoma = font();
    tahoma.setFamily(QStringLiteral("Tahoma"));
    setFont(tahoma);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    const char* const captions[] = {"Operator display 1", "Operator display 2", "Operator display 3",
                                    "Operator display 4 ", "operator_display5", "operator_display6"};
    for (int32_t k = 1; k <= 6; ++k) {
        auto* tab = new QWidget;
        tab->setObjectName(QStringLiteral("operator_display%1").arg(k));
        auto* tab_layout = new QVBoxLayout(tab);
        tab_layout->setContentsMargins(0, 0, 0, 0);
        auto* panel = new QWidget(tab);
        panel->setObjectName(QStringLiteral("Panel%1").arg(k));
        tab_layout->addWidget(panel);
        auto* panel_layout = new QVBoxLayout(panel);
        panel_layout->setContentsMargins(0, 0, 0, 0);
        auto* image = new line_image(panel);
        image->setObjectName(QStringLiteral("Image_%1").arg(k));
        panel_layout->addWidget(image);
        image->on_mouse_down = [this, k](int32_t x, int32_t y) {
            // Looked up at the moment of the press, because the owner sets the handler after
            // construction; without one the press is ignored.
            if (on_image_mouse_down)
                on_image_mouse_down(k, x, y);
        };
        operator_displays[size_t(k - 1)] = tab;
        images[size_t(k - 1)] = image;
        PageControl1->addTab(tab, QString::fromLatin1(captions[k - 1]));
    }
    // A click is used rather than a change of the current tab, since picking the tab that is
    // already current changes nothing yet must still end the no-tab state.
    connect(PageControl1, &QTabWidget::tabBarClicked, this, [this] { no_tab_ = false; });
}

int32_t Texternal_image::active_page() const
{
    return no_tab_ ? 0 : int32_t(PageControl1->currentIndex()) + 1;
}

void Texternal_image::show_page(int32_t page)
{
    // The tab widget keeps its current tab in this state; just active_page tells the difference.
    // After show_page(7) it answers 0.
    no_tab_ = page < 1 || page > 6;
    if (!no_tab_)
        PageControl1->setCurrentIndex(page - 1);
}
