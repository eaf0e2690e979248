#pragma once

// The engine main window as the view pages see it at run time: a window that records what the
// pages ask of it (recomputation, drawing, its labels, its active element, master parameters) and
// hands out the real engine lists the test gives it. The fixture registers the library's element
// classes beside the test elements.

#include "views/tests/view_test_elements.h"

#include "foundation/timing.h"
#include "objects/generic_list.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/view_element_roles.h"
#include "views/view_elements.h"
#include "views/view_owner.h"

#include <QImage>

#include <map>
#include <vector>

namespace view_tests {

class engine_window : public QWidget, public view_owner {
public:
    std::map<view_source_list, generic_list*> lists;
    bool is_fitting = false;
    int fit_para_updates = 0;
    int data_updates = 0;
    // At each redraw: the tick count and the left edge of the watched element.
    std::vector<std::pair<int64_t, int32_t>> plots;
    generic_view* watched = nullptr;
    QString view_object_name = QStringLiteral("---");
    QString cursor_text = QStringLiteral("untouched");
    generic_view* active = nullptr;
    std::map<QString, float> masters;
    QString description;
    QString the_rating;
    float deviation = 0.0f;

    generic_list* source_list(view_source_list which) override
    {
        const auto found = lists.find(which);
        return found == lists.end() ? nullptr : found->second;
    }
    bool fitting() const override { return is_fitting; }
    void update_fit_para_list() override { ++fit_para_updates; }
    void update_data() override { ++data_updates; }
    void update_plot() override { plots.emplace_back(my_gettickcount(), watched ? watched->left : 0); }
    void set_view_object_name(const QString& text) override { view_object_name = text; }
    void set_cursor_position_text(const QString& text) override { cursor_text = text; }
    generic_view* active_view_object() const override { return active; }
    void set_active_view_object(generic_view* element) override { active = element; }
    bool set_master_parameter_by_name(const QString& name, float value) override
    {
        for (auto& [known, stored] : masters)
            if (known.compare(name, Qt::CaseInsensitive) == 0) {
                stored = value;
                return true;
            }
        return false;
    }
    QString sample_description() const override { return description; }
    void set_sample_description(const QString& text) override { description = text; }
    QString rating() const override { return the_rating; }
    float fit_deviation() override { return deviation; }
};

// A picture element (bitmap or metafile family) that notes what is done to it.
struct picture_box : filled_box, view_picture_element {
    picture_box() { type_spec.assign(QStringLiteral("Bitmap view")); }
    QStringList calls;
    void paste_action(int32_t, int32_t) override { calls << QStringLiteral("paste"); }
    void copy_action() override { calls << QStringLiteral("copy"); }
    void load_picture(const QString& file_name) override { calls << QStringLiteral("load ") + file_name; }
    void clear_picture() override { calls << QStringLiteral("clear"); }
};

struct active_grid : cell_grid, view_active_grid {
    active_grid() { type_spec.assign(QStringLiteral("Active Grid")); }
};

class view_runtime : public registered_elements {
protected:
    void SetUp() override
    {
        registered_elements::SetUp();
        register_view_elements();
        // The page tests draw and click the test box as their rectangle and snap to the test grid.
        register_view_element_class(QStringLiteral("rectangle"), [] { return std::make_unique<filled_box>(); });
        register_view_element_class(QStringLiteral("view_grid"), [] { return std::make_unique<cell_grid>(); });
        register_view_element_class(QStringLiteral("bitmap_view"), [] { return std::make_unique<picture_box>(); });
        register_view_element_class(QStringLiteral("active_view_grid"), [] { return std::make_unique<active_grid>(); });
        page.the_boss = &engine;
        set_pixel_factors(1000, 1000);
    }
    void TearDown() override
    {
        for (const char* name : {"bitmap_view", "active_view_grid"})
            unregister_view_element_class(QString::fromLatin1(name));
        unregister_view_elements();
        registered_elements::TearDown();
    }

    // A new element of the type on the page, named so.
    template <class Element = generic_view>
    Element& add(const char* type, const char* name)
    {
        generic_view* made = page.create_element(QString::fromLatin1(type));
        EXPECT_NE(made, nullptr) << type;
        made->object_name = QString::fromLatin1(name);
        auto* typed = dynamic_cast<Element*>(made);
        EXPECT_NE(typed, nullptr) << type;
        return *typed;
    }

    // The page drawn on a white picture of that size.
    static QImage render(TView_list& shown, int width = 400, int height = 300)
    {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(Qt::white);
        set_pixel_factors(width, height);
        QPainter painter(&picture);
        painter_drawing_target canvas(painter);
        shown.draw(canvas);
        painter.end();
        return picture;
    }

    // What the element draws on a recording target with the factors 0.1 (1000 x 1000 pixels).
    static std::vector<recorded_primitive> drawn(generic_view& element)
    {
        set_pixel_factors(1000, 1000);
        recording_drawing_target canvas;
        element.draw(canvas);
        return canvas.log;
    }
    static std::vector<recorded_primitive> of_kind(const std::vector<recorded_primitive>& log,
                                                   recorded_primitive::kind what)
    {
        std::vector<recorded_primitive> found;
        for (const recorded_primitive& entry : log)
            if (entry.what == what)
                found.push_back(entry);
        return found;
    }
    static QStringList texts_of(const std::vector<recorded_primitive>& log)
    {
        QStringList found;
        for (const recorded_primitive& entry : of_kind(log, recorded_primitive::kind::text))
            found << entry.text;
        return found;
    }

    // Pixels in the rectangle that are not white.
    static int inked(const QImage& picture, QRect area)
    {
        int found = 0;
        area = area.intersected(picture.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                found += picture.pixel(x, y) != qRgb(255, 255, 255);
        return found;
    }

    engine_window engine;
    TView_list page;
};

}  // namespace view_tests
