#include "integral_quantities/virtual_tower.h"

#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"
#include "integral_quantities/main_window_service.h"
#include "objects/fields/color_factors.h"
#include "objects/fields/colour_conversions.h"
#include "objects/fields/generic_y_field.h"
#include "spectra/spectrum_simulation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

std::function<void(const QByteArray&, drawing_target&, const device_rect&)> draw_metafile_bytes;

namespace {
namespace virtual_tower_unit {

constexpr long double degrees = 180.0L / std::numbers::pi_v<long double>;

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void draw_picture(const QByteArray& metafile, drawing_target& canvas, const device_rect& bounds)
{
    if (!metafile.isEmpty() && draw_metafile_bytes)
        draw_metafile_bytes(metafile, canvas, bounds);
}

Tvector vector_of(long double x, long double y, long double z)
{
    return {x, y, z};
}

// a + f b
Tvector plus(const Tvector& a, long double f, const Tvector& b)
{
    Tvector out;
    add_vectors(1, f, a, b, out);
    return out;
}

QString vector_text(long double value)
{
    return single_to_string(static_cast<float>(value), 10, 8);
}

QLineEdit* edit_in(QGridLayout& grid, int row, int column, const QString& label)
{
    grid.addWidget(new QLabel(label), row, column);
    auto* edit = new QLineEdit;
    grid.addWidget(edit, row, column + 1);
    return edit;
}

}  // namespace virtual_tower_unit
}  // namespace

// ---- Tpara_new_lambert_grafx ----

Tpara_new_lambert_grafx::Tpara_new_lambert_grafx(QWidget* owner) : QDialog(owner)
{
    using virtual_tower_unit::edit_in;
    setWindowTitle(QStringLiteral("Rendered view parameters"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Observer:")), 0, 0);
    obsx = edit_in(*grid, 0, 1, QStringLiteral("x:"));
    obsy = edit_in(*grid, 0, 3, QStringLiteral("y:"));
    obsz = edit_in(*grid, 0, 5, QStringLiteral("z:"));
    grid->addWidget(new QLabel(QStringLiteral("Target:")), 1, 0);
    tarx = edit_in(*grid, 1, 1, QStringLiteral("x:"));
    tary = edit_in(*grid, 1, 3, QStringLiteral("y:"));
    tarz = edit_in(*grid, 1, 5, QStringLiteral("z:"));
    el1 = edit_in(*grid, 2, 0, QStringLiteral("Length vector 1:"));
    el2 = edit_in(*grid, 3, 0, QStringLiteral("Length vector 2:"));
    eobs_scr = edit_in(*grid, 4, 0, QStringLiteral("Observer-Screen:"));
    eangle = edit_in(*grid, 5, 0, QStringLiteral("Angle (Rotation):"));
    angle_label = qobject_cast<QLabel*>(grid->itemAtPosition(5, 0)->widget());
    eresx = edit_in(*grid, 6, 0, QStringLiteral("Pixels (vector 1):"));
    eresy = edit_in(*grid, 7, 0, QStringLiteral("Pixels (vector 2):"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    grid->addWidget(ok, 8, 1);
    grid->addWidget(cancel, 8, 3);
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    values_to_edits();
}

void Tpara_new_lambert_grafx::values_to_edits()
{
    using virtual_tower_unit::vector_text;
    obsx->setText(vector_text(observer.x));
    obsy->setText(vector_text(observer.y));
    obsz->setText(vector_text(observer.z));
    tarx->setText(vector_text(target_point.x));
    tary->setText(vector_text(target_point.y));
    tarz->setText(vector_text(target_point.z));
    el1->setText(single_to_string(l1, 10, 8));
    el2->setText(single_to_string(l2, 10, 8));
    eobs_scr->setText(single_to_string(dis_loc_obs, 10, 8));
    eangle->setText(single_to_string(alpha, 10, 3));
    eresx->setText(QString::number(x_steps));
    eresy->setText(QString::number(y_steps));
}

void Tpara_new_lambert_grafx::CancelBtnClick()
{
    values_to_edits();
    hide();
}

void Tpara_new_lambert_grafx::OKBtnClick()
{
    bool ok = true;
    const auto extended = [&ok](const QLineEdit* edit) {
        const long double value = float_from_text(edit->text(), 0);
        ok = ok && string_is_number(edit->text());
        return value;
    };
    const auto single = [&ok](const QLineEdit* edit) {
        float value = 0;
        ok = number_from_string(edit->text(), value) && ok;
        return value;
    };
    const auto whole = [&ok](const QLineEdit* edit) {
        int32_t value = 0;
        ok = integer_from_string(edit->text(), value) && ok;
        return value;
    };
    const Tvector new_observer{extended(obsx), extended(obsy), extended(obsz)};
    const Tvector new_target{extended(tarx), extended(tary), extended(tarz)};
    float new_l1 = single(el1);
    float new_l2 = single(el2);
    const float new_distance = single(eobs_scr);
    float new_alpha = single(eangle);
    int32_t new_x_steps = whole(eresx);
    int32_t new_y_steps = whole(eresy);
    if (!ok) {
        show_message(QStringLiteral("Error in vector parameters !"));
    } else {
        if (new_l1 == 0)
            new_l1 = 1;
        if (new_l2 == 0)
            new_l2 = 1;
        if (new_alpha < 0 || new_alpha > 360)
            new_alpha = 0;
        new_x_steps = std::max(new_x_steps, 20);
        new_y_steps = std::max(new_y_steps, 20);
        observer = new_observer;
        target_point = new_target;
        l1 = new_l1;
        l2 = new_l2;
        dis_loc_obs = new_distance;
        alpha = new_alpha;
        x_steps = new_x_steps;
        y_steps = new_y_steps;
    }
    CancelBtnClick();
}

// ---- Tpara_virtual_tower ----

Tpara_virtual_tower::Tpara_virtual_tower(QWidget* owner) : Tpara_new_lambert_grafx(owner)
{
    setWindowTitle(QStringLiteral("Parameters"));
    eangle->hide();
    angle_label->hide();
}

// ---- Tvirtual_tower ----

Tvirtual_tower::Tvirtual_tower(QWidget* owner) : Tgeneric_keldo_object(owner)
{
    using virtual_tower_unit::file_bytes;
    setWindowTitle(QStringLiteral("Virtual tower"));
    Update1->setText(QStringLiteral("&Build  tower"));
    Parameters1 = MainMenu1->addAction(QStringLiteral("Parameters"));
    Parameters1->setVisible(false);
    SaveBitmapAs1 = File1->addAction(QStringLiteral("Save Bitmap As ..."));
    CopytoClipboard1 = File1->addAction(QStringLiteral("Copy to Clipboard"));
    Backgroundimage1 = File1->addAction(QStringLiteral("Background image"));
    Backgroundimage1->setVisible(false);
    connect(Parameters1, &QAction::triggered, this, [this] { para->show(); });
    connect(SaveBitmapAs1, &QAction::triggered, this, [this] { SaveBitmapAs1Click(); });
    connect(CopytoClipboard1, &QAction::triggered, this, [this] { CopytoClipboard1Click(); });
    connect(Backgroundimage1, &QAction::triggered, this, [this] { Backgroundimage1Click(); });

    auto* column = new QVBoxLayout(this);
    column->setMenuBar(MainMenu1);
    auto* head = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Illumination:"));
    spectrum_selector = new QComboBox;
    spectrum_selector->addItems({QStringLiteral("A"), QStringLiteral("D65"), QStringLiteral("C")});
    spectrum_selector->setCurrentIndex(1);
    Label2 = new QLabel(QStringLiteral("L:"));
    Label2->hide();
    new_lstar = new QScrollBar(Qt::Horizontal);
    new_lstar->setValue(50);
    new_lstar->hide();
    head->addWidget(Label1);
    head->addWidget(spectrum_selector);
    head->addWidget(Label2);
    head->addWidget(new_lstar);
    head->addStretch();
    column->addLayout(head);
    Image1 = new QLabel;
    Image1->setMinimumSize(1, 1);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    column->addWidget(Image1, 1);

    const QString pictures = executable_directory() + QStringLiteral("/pictures/");
    meta_back = file_bytes(pictures + QStringLiteral("virtual_tower_background.emf"));
    meta_front = file_bytes(pictures + QStringLiteral("virtual_tower_foreground.emf"));

    para = std::make_unique<Tpara_virtual_tower>(this);
    para->x_steps = 481;
    para->y_steps = 736;
    para->observer = {-160, -350, 20};
    para->target_point = {200, 200, 0};
    para->l1 = 5;
    para->l2 = 5;
    para->dis_loc_obs = 14;
    para->alpha = 0;
    para->vec1 = {1, 0, 0};
    para->vec2 = {0, 0, 1};
    para->values_to_edits();
}

Tvirtual_tower::~Tvirtual_tower() = default;

void Tvirtual_tower::Update1Click()
{
    const QSize client = Image1->size();
    picture = QImage(std::max(client.width(), 1), std::max(client.height(), 1), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        painter_drawing_target canvas(picture);
        lets_plot(canvas, 0, 0, client.width(), client.height());
    }
    Image1->setScaledContents(false);
    Image1->setPixmap(QPixmap::fromImage(picture));
}

void Tvirtual_tower::SaveBitmapAs1Click()
{
    int filter = 1;
    const QString file = dialogs().save_file_name(QStringLiteral("Save Bitmap As ..."), QStringLiteral("*.bmp"),
                                                  QStringLiteral("Bitmaps|*.bmp"), filter);
    if (file.isEmpty())
        return;
    if (!picture.save(file, "BMP"))
        show_message(QStringLiteral("Error: ") + file + QStringLiteral(" could not be written!"));
}

void Tvirtual_tower::CopytoClipboard1Click()
{
    QGuiApplication::clipboard()->setImage(picture);
}

void Tvirtual_tower::Backgroundimage1Click()
{
    int filter = 1;
    const QString file = dialogs().open_file_name(QStringLiteral("Background image"), QString(),
                                                  QStringLiteral("Bitmap|*.bmp|All files|*.*"), filter);
    if (!file.isEmpty())
        meta_back = virtual_tower_unit::file_bytes(file);
}

void Tvirtual_tower::calc_screen_vectors()
{
    Tpara_virtual_tower& p = *para;
    Tvector d;
    add_vectors(1, -1, p.target_point, p.observer, d);
    normalize_vector(d);
    p.screen = virtual_tower_unit::plus(p.observer, p.dis_loc_obs, d);
    cross_product(d, virtual_tower_unit::vector_of(0, 0, 1), p.vec1);
    if (vector_length(p.vec1) < 0.0001L)
        p.vec1 = {1, 0, 0};
    cross_product(p.vec1, d, p.vec2);
    set_length_vector(p.vec1, p.l1);
    set_length_vector(p.vec2, p.l2);
    cross_product(p.vec1, p.vec2, norm);
    normalize_vector(norm);
}

bool Tvirtual_tower::hit_on_screen(const Tvector& point, long double& fx, long double& fy)
{
    const Tpara_virtual_tower& p = *para;
    fx = 0;
    fy = 0;
    Tvector v;
    add_vectors(1, -1, p.observer, point, v);
    const long double s = dot_product(v, norm);
    Tvector to_screen;
    add_vectors(1, -1, p.screen, point, to_screen);
    const long double t = std::abs(s) < 1e-20L ? -1 : dot_product(to_screen, norm) / s;
    if (t < 0) {
        null_vector(hit_point);
        return false;
    }
    hit_point = virtual_tower_unit::plus(point, t, v);
    Tvector r;
    add_vectors(1, -1, hit_point, p.screen, r);
    fx = dot_product(r, p.vec1) / dot_product(p.vec1, p.vec1);
    fy = dot_product(r, p.vec2) / dot_product(p.vec2, p.vec2);
    return std::abs(fx) <= 1 && std::abs(fy) <= 1;
}

void Tvirtual_tower::screen_pixel(long double fx, long double fy, int32_t& column, int32_t& row) const
{
    column = round_to_int32((fx + 1) / 2 * para->x_steps) + left_x;
    row = para->y_steps + top_y - round_to_int32((fy + 0.1L) / 2 * para->y_steps);
}

void Tvirtual_tower::draw_poly(drawing_target& canvas, const Tvector& lower_left, const Tvector& upper_left,
                               const Tvector& upper_right, const Tvector& lower_right)
{
    QPolygon corners;
    for (const Tvector* corner : {&lower_left, &upper_left, &upper_right, &lower_right}) {
        long double fx = 0;
        long double fy = 0;
        hit_on_screen(*corner, fx, fy);
        int32_t column = 0;
        int32_t row = 0;
        screen_pixel(fx, fy, column, row);
        corners << QPoint(column, row);
    }
    canvas.polygon(corners);
}

void Tvirtual_tower::draw_facade(drawing_target& canvas, bool first)
{
    using virtual_tower_unit::plus;
    const Tpara_virtual_tower& p = *para;
    const Tvector up{0, 0, 1};
    const Tvector facing = first ? Tvector{-1, 0, 0} : Tvector{0, -1, 0};
    const Tvector along = first ? Tvector{0, 1, 0} : Tvector{1, 0, 0};
    for (int32_t block = 0; block < p.blocks; ++block)
        for (int32_t floor = 0; floor < p.floors; ++floor) {
            const long double across = (block + 0.5L) * p.dblocks;
            const long double height = (floor + 0.5L) * p.dfloors;
            const Tvector centre = first ? Tvector{0, across, height} : Tvector{across, 0, height};
            Tvector sight;
            add_vectors(1, -1, p.observer, centre, sight);
            const long double angle =
                std::acos(dot_product(facing, sight) / vector_length(sight)) * virtual_tower_unit::degrees;
            const Tvector lower_left = plus(plus(centre, -0.5L * p.dfloors, up), -0.5L * p.dblocks, along);
            const Tvector lower_right = plus(lower_left, p.dblocks, along);
            the_keldo->fl_random_values();
            uint8_t r = 0;
            uint8_t g = 0;
            uint8_t b = 0;
            getRGB(mother, static_cast<float>(angle), r, g, b);
            canvas.select_brush({false, rgb_color(r, g, b)});
            draw_poly(canvas, lower_left, plus(lower_left, p.dfloors, up), plus(lower_right, p.dfloors, up),
                      lower_right);
        }
}

void Tvirtual_tower::lets_plot(drawing_target& the_canvas, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (!the_keldo) {
        show_message(QStringLiteral("Error! KELDO not found as main program!"));
        return;
    }
    the_keldo->fl_backup_values();
    para->x_steps = right - left;
    para->y_steps = bottom - top;
    left_x = left;
    top_y = top;
    const device_rect bounds{left_x, top_y, left_x + para->x_steps, top_y + para->y_steps};
    virtual_tower_unit::draw_picture(meta_back, the_canvas, bounds);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    calc_screen_vectors();
    draw_facade(the_canvas, true);
    draw_facade(the_canvas, false);
    QApplication::restoreOverrideCursor();
    virtual_tower_unit::draw_picture(meta_front, the_canvas, bounds);
    the_keldo->fl_restore_values();
    the_keldo->update_data();
}

void Tvirtual_tower::getRGB(integral_quantity* source, float la, uint8_t& lr, uint8_t& lg, uint8_t& lb)
{
    if (auto* tower = dynamic_cast<tvirtual_tower_object*>(source); tower && tower->the_spectrum_object) {
        tower->getRGB(la, lr, lg, lb);
        return;
    }
    const auto grey =
        static_cast<uint8_t>(std::clamp(round_to_int32(std::cos(la / virtual_tower_unit::degrees) * 255), 0, 255));
    lr = lg = lb = grey;
}

// ---- tvirtual_tower_object ----

tvirtual_tower_object::tvirtual_tower_object() : the_tower(std::make_unique<Tvirtual_tower>())
{
    type_spec.assign(QStringLiteral("Virtual tower"));
    the_tower->mother = this;
}

tvirtual_tower_object::~tvirtual_tower_object() = default;

void tvirtual_tower_object::edit()
{
    the_tower->show();
}

void tvirtual_tower_object::getRGB(float la, uint8_t& lr, uint8_t& lg, uint8_t& lb)
{
    auto* spectrum = dynamic_cast<TSpectrum_simulation*>(the_spectrum_object.get());
    if (!spectrum)
        return;
    const int32_t k = the_tower->spectrum_selector->currentIndex();
    const float remembered = spectrum->incidence_angle;
    spectrum->incidence_angle = la;
    spectrum->parameters_to_controls();
    spectrum->recalc();
    const Tgeneric_y_field* data = spectrum_data();
    if (data && the_color_factors && the_color_factors->holds(k, 0)) {
        const tristimulus_values sums = data->color_tristimulus(*the_color_factors, k, 0);
        lr = static_cast<uint8_t>(sR_from_XYZ(sums.x, sums.y, sums.z, 0));
        lg = static_cast<uint8_t>(sG_from_XYZ(sums.x, sums.y, sums.z, 0));
        lb = static_cast<uint8_t>(sB_from_XYZ(sums.x, sums.y, sums.z, 0));
    }
    the_tower->setWindowTitle(spectrum->name());
    spectrum->incidence_angle = remembered;
    spectrum->parameters_to_controls();
}
