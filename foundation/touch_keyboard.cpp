/*
 * Builds an on-screen keyboard of push buttons and sends their clicks to a line edit. Every key
 * reports to key_pressed, which edits the field and then ends the shift state. The case lives in
 * the key captions themselves: set_upper_case rewrites them, and a character key inserts the
 * caption it shows.
 */
#include "foundation/touch_keyboard.h"

#include "foundation/sprachen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const character_rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};

constexpr int key_size = 40;

const char* const keyboard_style =
    "QPushButton { color: black; border: 1px solid #6e6e6e; border-radius: 4px;"
    " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f7f7, stop:1 #a9a9a9); }"
    "QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #a9a9a9, stop:1 #e0e0e0); }"
    "QPushButton:checked { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #8c8c8c, stop:1 #cfcfcf); }";

}  // namespace

touch_keyboard::touch_keyboard(QWidget* parent, QLineEdit* target) : QWidget(parent), target_(target)
{
    setStyleSheet(QString::fromLatin1(keyboard_style));
    QFont key_font = font();
    key_font.setPixelSize(16);
    setFont(key_font);

    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    auto make_key = [&](const QString& text, int width) {
        auto* key = new QPushButton(text, this);
        // Without this a click would take the focus from the line edit that typed_into looks for.
        key->setFocusPolicy(Qt::NoFocus);
        key->setFixedSize(width, key_size);
        keys << key;
        connect(key, &QPushButton::clicked, this, [this, key] { key_pressed(key); });
        return key;
    };
    int row_number = 0;
    for (const char* characters : character_rows) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        // Each row starts a third of a key further right: 0, 13, 26 and 40 pixels in whole
        // numbers.
        row->addSpacing(row_number * key_size / 3);
        if (row_number == 3) {
            shift_key_ = make_key(translate(QStringLiteral("Shift")), 2 * key_size);
            shift_key_->setCheckable(true);
            row->addWidget(shift_key_);
        }
        for (const char* c = characters; *c; ++c)
            row->addWidget(make_key(QString(QLatin1Char(*c)), key_size));
        if (row_number == 0) {
            backspace_key_ = make_key(translate(QStringLiteral("Backspace")), 2 * key_size + 16);
            row->addWidget(backspace_key_);
        }
        row->addStretch();
        rows->addLayout(row);
        ++row_number;
    }
    auto* space_row = new QHBoxLayout;
    space_row->addStretch();
    space_key_ = make_key(translate(QStringLiteral("Space")), 7 * key_size);
    space_row->addWidget(space_key_);
    space_row->addStretch();
    rows->addLayout(space_row);
}

QPushButton* touch_keyboard::key(const QString& text) const
{
    // Compares the present captions, so "a" is found only in lower case and "A" only while shift
    // is on; the named keys are found by their translated text.
    for (QPushButton* k : keys)
        if (k->text() == text)
            return k;
    return nullptr;
}

void touch_keyboard::key_pressed(QPushButton* pressed)
{
    if (pressed == shift_key_) {
        // The click has already toggled the checkable key, so isChecked gives the new state.
        set_upper_case(shift_key_->isChecked());
        return;
    }
    if (QLineEdit* field = typed_into()) {
        if (pressed == backspace_key_)
            field->backspace();
        else if (pressed == space_key_)
            field->insert(QStringLiteral(" "));
        else
            field->insert(pressed->text());
    }
    // Comes after the insertion, which reads the caption. It also runs when no field was found, so
    // shift lasts for one key press in either case.
    set_upper_case(false);
}

QLineEdit* touch_keyboard::typed_into() const
{
    return target_ ? target_ : qobject_cast<QLineEdit*>(window()->focusWidget());
}

void touch_keyboard::set_upper_case(bool on)
{
    // setChecked does not emit clicked, so key_pressed is not entered again.
    shift_key_->setChecked(on);
    for (QPushButton* k : keys) {
        // The named keys keep their captions, which a change of case would spoil.
        if (k == shift_key_ || k == backspace_key_ || k == space_key_)
            continue;
        k->setText(on ? k->text().toUpper() : k->text().toLower());
    }
}
