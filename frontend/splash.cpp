#include "frontend/splash.h"

#include "foundation/folders.h"
#include "foundation/modal_dialog.h"

#include <QFont>
#include <QLabel>

Tsplash* splash = nullptr;

namespace {

QLabel* transparent_label(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(37);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->adjustSize();
    return label;
}

}  // namespace

Tsplash::Tsplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(617, 357);
    setAutoFillBackground(true);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(silver);

    Image1 = new QLabel(this);
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setAlignment(Qt::AlignCenter);

    splash_text = transparent_label(this, QStringLiteral("Start ..."));
    splash_text->move(8, 8);

    program_name = transparent_label(this, application_name() + QStringLiteral("  "));
    const QRect image = Image1->geometry();
    program_name->move(image.left() + image.width() - program_name->width() - 10,
                       (height() - program_name->height()) / 2);

    activity_label = new QLabel(this);
    activity_label->move(208, 176);

    centre_on_screen(*this);
}
