/*
 * Builds and runs a fixed-size modal dialog with a description, a frame for the controls of
 * derived dialogs, and two buttons. The constructor lays it out at the base size; after a derived
 * dialog has given Bevel1 a layout, fit_client_to_bevel can enlarge the window, and
 * set_client_size computes the positions from the outer size. Once the frame sits in a scroll
 * area, bevel_scroller_ takes its place in that layout.
 */
#include "foundation/basic_dialog.h"

#include "foundation/modal_dialog.h"
#include "foundation/sprachen.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int base_client_width = 381;
constexpr int base_client_height = 232;
constexpr int frame_left = 8;
constexpr int frame_top = 32;
// Room the frame leaves: to the right edge, and below it for the buttons.
constexpr int frame_right_margin = 5;
constexpr int frame_bottom_margin = 55;
constexpr int button_width = 75;
constexpr int button_height = 25;
constexpr int button_bottom_margin = 15;
constexpr int ok_left = 60;
constexpr int cancel_right_margin = 62;
// The room a desktop takes above a window's client area for its caption.
constexpr int caption_height = 40;

}  // namespace

TBasic_dialog::TBasic_dialog(QWidget* owner)
    : QDialog(owner),
      description_label(new QLabel(translate(QStringLiteral("This is a short description")), this)),
      Bevel1(new QFrame(this)),
      OK_button(new QPushButton(translate(QStringLiteral("OK")), this)),
      Cancel_button(new QPushButton(translate(QStringLiteral("Cancel")), this))
{
    setWindowTitle(translate(QStringLiteral("Basic dialog")));
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(silver);
    setAutoFillBackground(true);

    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(13);
    description_label->setFont(tahoma);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    OK_button->setDefault(true);
    connect(OK_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    // The label, the frame and the buttons must exist by now, as this call places them.
    set_client_size(base_client_width, base_client_height);
}

void TBasic_dialog::copy_original_values_to_dialog()
{
    setWindowTitle(my_caption);
    description_label->setText(my_description);
}

void TBasic_dialog::user_interaction()
{
    copy_original_values_to_dialog();
    centre_on_screen(*this);
    // The check runs only after OK, so a derived dialog that takes its controls back there leaves
    // its fields alone on Cancel.
    while (run_modal(*this) == QDialog::Accepted && !user_values_are_ok()) {
    }
}

bool TBasic_dialog::user_values_are_ok()
{
    return result() != QDialog::Rejected;
}

void TBasic_dialog::set_client_size(int width, int height)
{
    setFixedSize(width, height);
    description_label->setGeometry(frame_left, 8, width - 2 * frame_left, frame_top - 12);
    // Inside the scroll area the frame is sized by the scroller, so the scroller is what gets
    // placed. At the base size the frame is 368 x 145.
    QWidget* frame = bevel_scroller_ ? static_cast<QWidget*>(bevel_scroller_) : Bevel1;
    frame->setGeometry(frame_left, frame_top, width - frame_left - frame_right_margin,
                       height - frame_top - frame_bottom_margin);
    // At the base size the buttons start at 232 - 15 - 25 = 192, with Cancel at 381 - 62 - 75 =
    // 244 from the left.
    const int buttons_top = height - button_bottom_margin - button_height;
    OK_button->setGeometry(ok_left, buttons_top, button_width, button_height);
    Cancel_button->setGeometry(width - cancel_right_margin - button_width, buttons_top, button_width, button_height);
}

void TBasic_dialog::fit_client_to_bevel()
{
    // The frame's own sizeHint: its layout's with the frame's border around it.
    const QSize needed = Bevel1->layout() ? Bevel1->sizeHint() : QSize();
    // Without a layout the needed size is -1 x -1 and the base size wins; a frame needing 500 x
    // 300 gives 513 x 387.
    int width = std::max(base_client_width, needed.width() + frame_left + frame_right_margin);
    int height = std::max(base_client_height, needed.height() + frame_top + frame_bottom_margin);
    // A frame taller than the screen holds scrolls, so that the caption and the buttons stay on it.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int tallest = screen ? std::max(screen->availableGeometry().height() - caption_height, base_client_height)
                               : height;
    // The scroll area is created once; setWidget makes Bevel1 its child, and later calls reuse it.
    if (height > tallest && !bevel_scroller_) {
        bevel_scroller_ = new QScrollArea(this);
        bevel_scroller_->setObjectName(QStringLiteral("bevel_scroller"));
        bevel_scroller_->setFrameShape(QFrame::NoFrame);
        bevel_scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        bevel_scroller_->setWidgetResizable(true);
        bevel_scroller_->setWidget(Bevel1);
        // The vertical bar takes width from the frame, and with the horizontal bar off the lost
        // part could not be scrolled to.
        width += bevel_scroller_->verticalScrollBar()->sizeHint().width();
    }
    set_client_size(width, std::min(height, tallest));
}
