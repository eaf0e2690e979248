// The separate operator display windows of the main window, one per further monitor.

#include "coating_line/line_image.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "frontend/external_image.h"
#include "frontend/tovra_main.h"

#include <algorithm>

namespace {

// No installation drives more monitors; a larger number in the settings creates no more windows.
constexpr int32_t most_external_images = 32;

const QString no_separate_display_message = QStringLiteral(
    "There is no separate operator display: the number of monitors to be used is 1 (Settings, \"Separate operator "
    "display\", \"Number of monitors to be used\").");

}  // namespace

// The number includes the main window's monitor, so 3 makes two windows, opened on pages 1 and 2.
// The existing windows are deleted first, so tabs chosen in them are lost. A number of 40 is
// stored as it is but makes 32 windows. New windows stay hidden until Show1Click.
void Tfrontend_tovra::update_number_of_monitors(int32_t number)
{
    number_of_monitors = number;
    delete_external_images();
    if (number - 1 > most_external_images)
        message_board_message(QStringLiteral("Number of monitors to be used: %1; only %2 separate operator displays "
                                             "are made, the most this window drives.")
                                  .arg(number)
                                  .arg(most_external_images));
    for (int32_t i = 0; i + 1 < number && i < most_external_images; ++i) {
        auto* window = new Texternal_image(this);
        // From the seventh window on the page exceeds 6, so that window starts with no tab chosen
        // and update_graph skips it.
        window->show_page(i + 1);
        // The handler is stored in the window it captures, so the pointer stays valid as long as
        // the handler can be called.
        window->on_image_mouse_down = [this, window](int32_t k, int32_t x, int32_t y) {
            const QImage& picture = window->images[size_t(k - 1)]->picture;
            process_operator_image_mousedown(x, y, picture.width(), picture.height(), k);
            update_graph();
        };
        external_images.push_back(window);
    }
}

void Tfrontend_tovra::delete_external_images()
{
    for (Texternal_image* window : external_images)
        delete window;
    // update_graph walks this list, so the deleted pointers must not remain in it.
    external_images.clear();
}

void Tfrontend_tovra::Show1Click()
{
    if (external_images.empty()) {
        show_message(no_separate_display_message);
        return;
    }
    for (Texternal_image* window : external_images)
        window->show();
}

void Tfrontend_tovra::Hide1Click()
{
    if (external_images.empty()) {
        show_message(no_separate_display_message);
        return;
    }
    for (Texternal_image* window : external_images)
        window->hide();
}

void Tfrontend_tovra::Numberofmonitorstobeused1Click()
{
    QString answer = QString::number(number_of_monitors);
    int32_t number = 0;
    // Asks again until the answer is a whole number of at least 1. Cancelling leaves the number
    // and the windows as they were, while confirming the same number still rebuilds the windows.
    // An answer of 1 removes them all.
    do {
        if (!dialogs().input_box(QStringLiteral("External operator displays"),
                                 QStringLiteral("Set total number of monitors to be used: "), answer))
            return;
    } while (!integer_from_string(answer, number) || number < 1);
    update_number_of_monitors(number);
}
